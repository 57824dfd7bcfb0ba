#include "editor/qt/EditorPageViews.h"

#include "editor/DocumentStyles.h"
#include "editor/Markup.h"
#include "editor/qt/QtTextMeasurer.h"
#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/DocumentServices.h"
#include "model/TNonVisCornice.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "model/qt/WeakView.h"

namespace kq {

namespace {

constexpr std::uint8_t kMarkupTextVersion = 2;

void readBlock(TXBKbox& box, Paragraphs& out, const TXBKoggetto* page, std::uint8_t kind)
{
    if (!page || !page->HasMainContent())
        return;
    const std::vector<std::uint8_t> bytes = page->ReadMainContent();
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    MarkupStream stream(data);
    const size_t before = out.size();
    ReadParagraphBlock(box, out, stream, true);
    for (size_t i = before; i < out.size(); ++i)
        out[i]->kind = kind;
}

} // namespace

ViewHandle EditorPageViews::MakePageBox(TXBKtesto& instance, QObject* pageView)
{
    auto* page = qobject_cast<TXBKpage*>(pageView);
    if (!page)
        return {};
    auto* box = new TXBKbox(page->View());
    box->SetPage(page);
    BoxTextServices services;
    services.messages = instance.Set() ? &instance.Set()->Messages() : nullptr;
    if (TXBKCustomFrameSet* set = page->OwnerSet()) {
        services.canvas = &set->Canvas();
        services.styles = set->Styles();
    }
    box->SetTextServices(services);
    box->UndoIndex();
    box->SetReadOnly(page->ReadOnly());
    const auto fields = std::as_const(instance).Record().Page();
    box->BackgroundPicture = instance.GetImageObject();
    box->BackgroundColour = fields.BackgroundColour();
    box->FixedBackground = fields.FixedBackground() == 1;
    box->setGeometry(0, 0, page->ClientSize().width(), page->height());
    return WeakView(box);
}

void EditorPageViews::LoadPageText(QObject* object, TXBKtesto& instance)
{
    auto* box = qobject_cast<TXBKbox*>(object);
    if (!box)
        return;
    if (!instance.HasMainContent())
        instance.SetInUse();
    if (std::as_const(instance).Record().Page().TextVersion() == 1) {
        instance.Messages().ShowError("baco; testo ver 1 ancora pres in xbkBox!");
        return;
    }
    Paragraphs paragraphs;
    readBlock(*box, paragraphs, instance.HeaderInstance(), 1);
    box->HeaderCount = std::int32_t(paragraphs.size());
    readBlock(*box, paragraphs, &instance, 0);
    const size_t beforeFooter = paragraphs.size();
    readBlock(*box, paragraphs, instance.FooterInstance(), 2);
    box->FooterCount = std::int32_t(paragraphs.size() - beforeFooter);
    box->SetParagraphs(std::move(paragraphs));
    auto* page = dynamic_cast<TXBKpage*>(box->Page());
    const QSize client = page ? page->ClientSize() : box->size();
    box->SetBounds(0, 0, client.width(), client.height());
    const TXBKPos start = box->TextStartPos();
    box->SetSelection(start, start);
    if (TXBKCustomFrameSet* set = page ? page->OwnerSet() : nullptr) {
        set->SelectionChanged(box);
        set->DoRulerPosChanged(box);
    }
    box->TextLoaded = true;
}

std::string PageBoxMarkup(const TXBKbox& box)
{
    const Paragraphs& ps = box.ParagraphList();
    std::string out;
    const auto count = std::int32_t(ps.size());
    for (std::int32_t i = box.HeaderCount; i < count - box.FooterCount; ++i)
        ps[size_t(i)]->WriteMarkupAll(out, TMarkupMode::mmStore);
    out.push_back('\0');
    return out;
}

void EditorPageViews::SaveTextToPage(QObject* object, TXBKtesto& page)
{
    auto* box = qobject_cast<TXBKbox*>(object);
    if (!box)
        return;
    const std::string markup = PageBoxMarkup(*box);
    page.SetMainContent(std::vector<std::uint8_t>(markup.begin(), markup.end()));
    page.Record().Page().SetTextVersion(kMarkupTextVersion);
}

TXBKoggetto* EditorPageViews::GetUndoIndexObject(QObject* object, std::int32_t index)
{
    auto* box = qobject_cast<TXBKbox*>(object);
    EmbeddedObject* embedded = box && box->Page() ? box->Page()->ObjectOfControl(index) : nullptr;
    return embedded ? embedded->Object() : nullptr;
}

void InstallEditorPageViews(DocumentServices& services)
{
    services.pageViews = std::make_shared<EditorPageViews>();
    InstallFramesetTextWriter(services);
}

} // namespace kq
