/*
 * Shows a paragraph style through a private document that holds one style object and one page of
 * sample text. The constructor builds and links that document but shows no page. SetStyle streams
 * a style into the held object and brings up page 0, GetStyle streams it back out, and NewStyle
 * resets it and hides the page again. The held object is altered in place and not replaced, so
 * m_style keeps pointing at it.
 */
#include "editor/qt/TXBKstyleView.h"

#include "editor/qt/EditorPageViews.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/DocumentServices.h"
#include "model/TXBKtesto.h"

#include <QRandomGenerator>

#include <limits>

namespace kq {

const char TXBKstyleView::kSampleText[] =
    "<Z S2 >The quick brown fox jumps over the lazy dog. The quick <$00000000>brown<%> fox jumps over the lazy "
    "dog. The quick brown fox jumps over the lazy dog.<Z S2 >The quick brown fox jumps over the lazy dog. The "
    "quick brown fox <$00000000>jumps over the lazy dog. The quick brown fox jumps<%> over the lazy dog,  "
    "1234567890 times. The quick brown fox jumps over the lazy dog.<Z S2 >The quick brown fox jumps over the "
    "lazy dog. The quick <$00000000>brown<%> fox jumps over the lazy dog. The quick brown fox jumps over the "
    "lazy dog.";

namespace {

std::vector<std::uint8_t> StreamOf(TXBKoggetto& object)
{
    std::vector<std::uint8_t> bytes;
    object.SaveToStream(bytes);
    return bytes;
}

} // namespace

TXBKstyleView::TXBKstyleView(QWidget* parent) : TXBKCustomFrameSet(parent)
{
    SetShowNested(false);
    SetReadOnly(true);
    SetSaveOnExit(false);
    auto services = std::make_shared<DocumentServices>();
    InstallEditorPageViews(*services);
    m_doc = std::make_unique<TXBKset>(services);
    m_doc->New();
    auto style = m_doc->MakeObjectOfKind(stileParagrafo);
    style->Clear();
    style->SetInUse();
    m_style = TXBKoggetto::Register(std::move(style));
    auto page = std::make_unique<TXBKtesto>(m_doc.get());
    page->Clear();
    page->SetInUse();
    std::vector<std::uint8_t> text(std::begin(kSampleText), std::end(kSampleText)); // with its NUL
    page->SetMainContent(std::move(text));
    TXBKoggetto::Register(std::move(page));
    SetLinkedXBKset(m_doc.get());
    SetMainPageNumber(-1);
}

TXBKstyleView::~TXBKstyleView()
{
    // The link must go here: m_doc is destroyed before the base class destructor runs, which would
    // otherwise still hold a pointer to it.
    Clear();
    SetLinkedXBKset(nullptr);
}

void TXBKstyleView::SetStyle(TXBKoggetto& style)
{
    const std::vector<std::uint8_t> bytes = StreamOf(style);
    (void)m_style->LoadFromStream(bytes);
    // The first call after construction or NewStyle moves from page -1 to page 0. Later calls find
    // page 0 already set and ask for a new layout instead.
    if (MainPageNumber() != 0)
        SetMainPageNumber(0);
    else
        RelayoutFrameBoxes(); // measured again: another style has other widths
    emit OnStyleChange(this);
}

void TXBKstyleView::GetStyle(TXBKoggetto& style) const
{
    (void)style.LoadFromStream(StreamOf(*m_style));
}

void TXBKstyleView::NewStyle()
{
    m_style->Clear();
    m_style->SetInUse();
    // bounded(10000) gives a number from 0 to 9999.
    m_style->SetName("Nuovo stile " + std::to_string(QRandomGenerator::global()->bounded(10000)));
    SetMainPageNumber(-1);
}

} // namespace kq
