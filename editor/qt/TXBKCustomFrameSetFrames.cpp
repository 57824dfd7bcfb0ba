// The frame set's layouts: a page's frame map read into frames when the page
// is shown and written back when it is left, and layouts in streams and .frm
// files.

#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/qt/TXBKpage.h"
#include "model/FrameLayoutStream.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "model/uMsgDirBoxes.h"

#include <functional>

namespace kq {

namespace {

constexpr std::int32_t kMaxFrameMapIndex = 0xFFFFFF;

void ForEachLeaf(TXBKFrame* frame, const std::function<void(TXBKFrame*)>& visit)
{
    if (!frame->HasChildren()) {
        visit(frame);
        return;
    }
    for (TXBKFrame* child : frame->Children())
        ForEachLeaf(child, visit);
}

} // namespace

TXBKoggetto* TXBKCustomFrameSet::PageFrameMap(const TXBKoggetto* page) const
{
    if (!m_document || !page)
        return nullptr;
    const std::int32_t index = page->Record().Page().FrameLayout();
    if (index < 0 || index > kMaxFrameMapIndex)
        return nullptr;
    TXBKoggetto* map = m_document->GetObject(mappaFrame, index);
    return map && !map->IsFree() ? map : nullptr;
}

std::int32_t TXBKCustomFrameSet::SaveLayoutToFrameMap()
{
    TXBKoggetto* page = CurrentPageObject();
    TXBKoggetto* map = PageFrameMap(page);
    const bool split = m_root && m_root->HasChildren();
    if (!map) {
        if (!split || !m_document)
            return -1;
        auto made = m_document->MakeObjectOfKind(mappaFrame);
        made->Clear();
        made->SetInUse();
        map = TXBKoggetto::Register(std::move(made));
    } else if (!split) {
        map->Clear(); // the slot is free again
        return -1;
    }
    // An unchanged layout leaves its map untouched, so the file keeps its bytes.
    std::vector<std::uint8_t> content = WriteFrameLayoutRecords(m_root->SaveToNode(1));
    if (map->Record().FrameLayout().ReaderParam() == std::int32_t(kFrameRecordSize) && map->HasMainContent()
        && map->ReadMainContent() == content)
        return map->Index();
    map->Record().FrameLayout().SetReaderParam(std::int32_t(kFrameRecordSize));
    map->SetMainContent(std::move(content));
    return map->Index();
}

void TXBKCustomFrameSet::LeaveFrameLayout()
{
    if (!m_saveOnExit || !m_root || !m_document)
        return;
    TXBKoggetto* page = CurrentPageObject();
    if (!page) {
        if (m_root->HasChildren())
            m_document->Messages().ShowError("Nessuna cornice è stata registrata come master per la mappa cornici!");
        return;
    }
    // A layout page shown in one frame (frames hidden, or a spelling walk)
    // keeps its map unless the author split it.
    if (!m_builtFromMap && PageFrameMap(page) && !m_root->HasChildren())
        return;
    const std::int32_t layout = SaveLayoutToFrameMap();
    if (layout != page->Record().Page().FrameLayout())
        page->Record().Page().SetFrameLayout(layout);
}

bool TXBKCustomFrameSet::BuildFromFrameMap(TXBKoggetto* map)
{
    if (!map || !map->HasMainContent()) {
        if (m_document)
            m_document->Messages().ShowWarning("Map problem.");
        return false;
    }
    // Checked before anything is built: a bad map leaves the page in one frame.
    const FrameNode layout = ReadFrameLayoutRecords(map->ReadMainContent(), map->Record().FrameLayout().ReaderParam());
    createRootFrame();
    m_root->SetPanelReadOnly(m_readOnly);
    m_root->SetBarMode(m_showNested ? TXBKFramePanel::kBarBoth : TXBKFramePanel::kBarNone);
    m_root->LoadFromNode(layout);
    m_root->SetName("Pag" + std::to_string(m_mainPage));
    ShowLeafPages(m_root);
    return true;
}

void TXBKCustomFrameSet::ShowLeafPages(TXBKFrame* frame)
{
    if (!m_document || !frame)
        return;
    ForEachLeaf(frame, [this](TXBKFrame* leaf) {
        auto* page = dynamic_cast<TXBKtesto*>(m_document->GetObject(testoHtml, leaf->Record().PageNumber()));
        if (page && !page->IsFree())
            leaf->ShowPage(page);
        else if (!ShowFramesOnly())
            // A frame given no page is an empty page, as a frame just split off.
            leaf->ShowNewPage();
    });
}

std::vector<std::uint8_t> TXBKCustomFrameSet::SaveFramesToStream(int mode)
{
    if (!m_root) {
        if (m_document)
            m_document->Messages().ShowError("Errore in salvataggio frames.");
        return {};
    }
    if (!m_root->HasChildren())
        return {};
    return WriteFrameLayoutStream(m_root->SaveToNode(mode));
}

void TXBKCustomFrameSet::LoadFramesFromStream(std::span<const std::uint8_t> stream, int clearMode)
{
    if (stream.empty())
        return;
    FrameNode layout;
    try {
        layout = ReadFrameLayoutStream(stream);
    } catch (const FrameLayoutError& error) {
        // The shown layout stays as it was.
        if (m_document)
            m_document->Messages().ShowError(error.what());
        return;
    }
    TXBKFrame* old = m_root;
    m_root = nullptr;
    createRootFrame();
    m_root->SetPanelReadOnly(m_readOnly);
    m_root->SetBarMode(TXBKFramePanel::kBarBoth);
    m_root->LoadFromNode(layout);
    delete old;
    ForEachLeaf(m_root, [clearMode](TXBKFrame* leaf) {
        leaf->RemovePageView();
        if (clearMode == 1)
            leaf->Record().SetPageNumber(kNoFramePage);
    });
    m_activeControl = nullptr;
    m_scrollBox = nullptr;
}

std::unique_ptr<TXBKoggetto> TXBKCustomFrameSet::NewFrameMapObject()
{
    if (!m_root || !m_root->HasChildren() || !m_document)
        return nullptr;
    auto map = m_document->MakeObjectOfKind(mappaFrame);
    map->Clear();
    map->SetInUse();
    map->Record().FrameLayout().SetReaderParam(std::int32_t(kFrameRecordSize));
    map->SetMainContent(WriteFrameLayoutRecords(m_root->SaveToNode(0)));
    return map;
}

void TXBKCustomFrameSet::ReplaceFramePage(std::int32_t oldPage, std::int32_t newPage)
{
    if (!m_root)
        return;
    ForEachLeaf(m_root, [&](TXBKFrame* leaf) {
        if (leaf->Record().PageNumber() == oldPage)
            leaf->Record().SetPageNumber(newPage);
    });
}

} // namespace kq
