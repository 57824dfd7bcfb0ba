/*
 * Shows another page inside a view by driving a nested frame set from the values in the object's
 * record. InitFromObject copies the menus and the linked document from the outer set, then
 * UpdateFromObject hands over the page number, or -1 when the nesting checks refuse it. The stored
 * size is either in pixels, applied by UpdateFromObject, or in percent, applied by
 * SetAvailableWidth once there is a width to relate it to. EndResize writes the new size back in
 * the same unit.
 */
#include "editor/qt/TMyyFloating.h"

#include "editor/FormRecordOffsets.h"
#include "editor/qt/ObjectViewSupport.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKoggetto.h"

#include <algorithm>

namespace kq {

TMyyFloating::TMyyFloating(QWidget* parent) : TMyyVisual(parent), m_nested(new TInsiemeCornici(this))
{
    UndoCaption = "Modifica cornice indipendente";
    HandleGroup()->SetMode(kHandleResize);
    FocusByMessage = false;
    m_nested->SetReadOnly(true);
    m_nested->SetSaveOnExit(false);
    m_nested->setGeometry(rect());
    m_nested->setFocusPolicy(Qt::TabFocus);
    // The outer set is looked up when a link fires, not when the view is built, so the view may
    // join its frame set later. Without an outer set the link is dropped.
    connect(m_nested, &TXBKCustomFrameSet::OnDoLink, this, [this](QObject* source, TXBKoggetto* target) {
        if (TXBKCustomFrameSet* outer = FrameSetOf())
            outer->PostLink(source, target);
    });
}

TMyyFloating::~TMyyFloating()
{
    // The page's list of nested sets holds guarded pointers. The nested
    // pages go before the view's own parts, and take no focus on the way:
    // a focus change would walk the half-freed page around the frame.
    m_nested->setFocusPolicy(Qt::NoFocus);
    m_nested->SetLinkedXBKset(nullptr);
}

void TMyyFloating::SetOwnerPageAndRegister(TXBKpage* page)
{
    SetOwnerPage(page);
    if (page)
        page->AddNestedSet(m_nested);
}

int TMyyFloating::Depth() const
{
    int depth = 0;
    // The walk starts at this view, so an outermost frame has depth 1. With a limit of 4, a fifth
    // level counts 5 and stays empty.
    for (const QWidget* w = this; w; w = w->parentWidget())
        if (qobject_cast<const TMyyFloating*>(w))
            ++depth;
    return depth;
}

bool TMyyFloating::EnclosingShows(std::int32_t page) const
{
    const QWidget* start = parentWidget() ? static_cast<const QWidget*>(parentWidget()) : OwnerPage();
    for (const QWidget* w = start; w; w = w->parentWidget())
        if (auto* view = qobject_cast<const TXBKpage*>(w); view && view->PageNumber() == page)
            return true;
    // Before the view sits in its page, the page that owns it counts too.
    return OwnerPage() && OwnerPage()->PageNumber() == page;
}

bool TMyyFloating::percent() const
{
    return Object() && FormRecord::Byte(Object()->Record(), FormRecord::kFramePercent) != 0;
}

int TMyyFloating::visibleHeight() const
{
    TXBKbox* box = ParentBox();
    // Percent heights relate to the cell inside a table and to the page's client area elsewhere.
    // The 0 returned without a page means there is nothing to relate to, and EndResize tests for
    // it.
    if (box && box->IsTableCell())
        return box->height();
    if (OwnerPage())
        return OwnerPage()->ClientSize().height();
    return 0;
}

void TMyyFloating::applySettings()
{
    const ObjectRecord& r = std::as_const(*Object()).Record();
    m_nested->SetAutoJump(FormRecord::Byte(r, FormRecord::kFrameAutoJump) == 1);
    m_nested->SetShowNested(FormRecord::Byte(r, FormRecord::kFrameShowNested) != 0);
    m_nested->SetSaveOnExit(false);
    if (TXBKCustomFrameSet* outer = FrameSetOf())
        m_nested->ActivePreview = outer->ActivePreview && outer->ReadOnly();
}

void TMyyFloating::InitFromObject()
{
    TXBKCustomFrameSet* outer = FrameSetOf();
    if (outer) {
        OwnPopup = outer->Popup(FramePopup::Floating);
        SetPopupMenu(OwnPopup);
        // These menus of the nested set all become the floating frame's own, so a menu opened on
        // its contents acts on the frame.
        for (FramePopup which : {FramePopup::Image, FramePopup::Table, FramePopup::TableChild, FramePopup::FrameChild,
                                 FramePopup::Frame, FramePopup::Floating})
            m_nested->SetPopup(which, OwnPopup);
    }
    if (!Object())
        return;
    applySettings();
    if (outer)
        m_nested->SetLinkedXBKset(outer->LinkedXBKset());
    UpdateFromObject();
}

void TMyyFloating::UpdateFromObject()
{
    if (!Object())
        return;
    const ObjectRecord& r = std::as_const(*Object()).Record();
    // A stored size of 0 or less becomes 1 pixel. Percent sizes are left to SetAvailableWidth.
    if (!percent())
        resize(std::max<int>(FormRecord::Int16(r, FormRecord::kFrameWidth), 1),
               std::max<int>(FormRecord::Int16(r, FormRecord::kFrameHeight), 1));
    applySettings();
    if (!parentWidget())
        return;
    const std::int32_t page = FormRecord::Int32(r, FormRecord::kFramePage);
    // A frame that would show itself, a page around it or nest too deep
    // stays empty: nothing recurses without end.
    const bool allowed = Depth() <= kMaxFloatingDepth && !EnclosingShows(page);
    m_nested->SetMainPageNumber(allowed ? page : -1);
}

void TMyyFloating::SetAvailableWidth(std::int32_t width)
{
    TMyyVisual::SetAvailableWidth(width);
    if (!percent() || !parentWidget())
        return;
    const ObjectRecord& r = std::as_const(*Object()).Record();
    // With 600 pixels available and 50 stored, the width is 600 * 50 / 100 = 300. The product is
    // taken in 64 bits and clamped, so the result stays within what the 16-bit record field can
    // hold.
    const std::int64_t w = std::int64_t(AvailableWidth()) * FormRecord::Int16(r, FormRecord::kFrameWidth) / 100;
    const std::int64_t h = std::int64_t(visibleHeight()) * FormRecord::Int16(r, FormRecord::kFrameHeight) / 100;
    resize(int(std::clamp<std::int64_t>(w, 1, 32767)), int(std::clamp<std::int64_t>(h, 1, 32767)));
}

bool TMyyFloating::FollowsVisibleHeight() const
{
    const TXBKbox* box = ParentBox();
    return percent() && !(box && box->IsTableCell());
}

void TMyyFloating::BeginResize()
{
    // Recorded before the drag, while the record still holds the old size.
    RecordViewUndo(*this, "Dimensiona cornice indipendente");
    TMyyVisual::BeginResize();
}

void TMyyFloating::EndResize()
{
    if (Object()) {
        ObjectRecord& r = Object()->Record();
        if (!percent()) {
            FormRecord::SetInt16(r, FormRecord::kFrameWidth, std::int16_t(width()));
            FormRecord::SetInt16(r, FormRecord::kFrameHeight, std::int16_t(height()));
        } else if (AvailableWidth() > 0 && visibleHeight() > 0) {
            // Without a width or height to relate to, the stored size stays.
            FormRecord::SetInt16(r, FormRecord::kFrameWidth, std::int16_t(width() * 100 / AvailableWidth()));
            FormRecord::SetInt16(r, FormRecord::kFrameHeight, std::int16_t(height() * 100 / visibleHeight()));
        }
    }
    TMyyVisual::EndResize();
}

void TMyyFloating::resizeEvent(QResizeEvent* e)
{
    TMyyVisual::resizeEvent(e);
    m_nested->setGeometry(rect());
}

} // namespace kq
