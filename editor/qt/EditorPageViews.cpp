/*
 * Puts a text page's working copy into an editable TXBKbox on a page view and turns the box's
 * content back into markup. Views arrive as plain QObject pointers, so each entry point casts
 * first and does nothing, or gives an empty result, when the object is of another class.
 * InstallEditorPageViews hands a document these views together with the frameset text writer.
 */
#include "editor/qt/EditorPageViews.h"

#include "editor/DocumentStyles.h"
#include "editor/Markup.h"
#include "editor/qt/PageBackground.h"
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

ViewHandle EditorPageViews::MakePageBox(TXBKtesto& instance, QObject* pageView)
{
    auto* page = qobject_cast<TXBKpage*>(pageView);
    if (!page)
        return {};
    // The box becomes a direct child of the page's view, which is where the object view factories
    // look for it; the caller gets only a weak handle.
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
    ShowPageBackground(*box, instance);
    box->setGeometry(0, 0, page->ClientSize().width(), page->height());
    return WeakView(box);
}

std::int32_t EditorPageViews::ReserveInlineView(TXBKoggetto& object, QObject* pageView)
{
    // Tables only: other views may act before the text shows them (they
    // start themselves, or are anchors).
    auto* page = qobject_cast<TXBKpage*>(pageView);
    return page && object.Kind() == tabellaHtml ? page->ReserveTableView(object) : -1;
}

void EditorPageViews::LoadPageText(QObject* object, TXBKtesto& instance)
{
    if (auto* box = qobject_cast<TXBKbox*>(object))
        box->LoadPageText(instance);
}

std::string PageBoxMarkup(const TXBKbox& box)
{
    const Paragraphs& ps = box.ParagraphList();
    std::string out;
    const auto count = std::int32_t(ps.size());
    // Header and footer paragraphs are skipped: with 10 paragraphs, 2 of header and 1 of footer,
    // indexes 2 to 8 are written.
    for (std::int32_t i = box.HeaderCount; i < count - box.FooterCount; ++i)
        ps[size_t(i)]->WriteMarkupAll(out, TMarkupMode::mmStore);
    // The NUL counts in the string's size, so a page without body paragraphs still gives one byte.
    out.push_back('\0');
    return out;
}

void EditorPageViews::SaveTextToPage(QObject* object, TXBKtesto& page)
{
    if (auto* box = qobject_cast<TXBKbox*>(object))
        box->SaveTextToPage(page);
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
