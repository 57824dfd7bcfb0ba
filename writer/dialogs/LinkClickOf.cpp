/*
 * Works out which kind of control raised a link and which page it was showing. The control's class
 * decides the kind; the parent chain then yields the enclosing text box, and from that the page
 * view whose working page the link follower resolves targets against. Controls of other classes,
 * and frame sets, come back without box, page view or page.
 */
#include "writer/dialogs/LinkClickOf.h"

#include "editor/qt/TMyyVisual.h"
#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"

namespace kq {

namespace {

// A zone lies on its image's view; the view lies in a box.
constexpr int kZoneDepth = 3;

TXBKpage* pageViewAbove(QObject* o)
{
    for (; o; o = o->parent())
        if (auto* page = qobject_cast<TXBKpage*>(o))
            return page;
    return nullptr;
}

TXBKbox* boxAbove(QObject* o, int depth)
{
    // The object itself is level 0, so with depth 3 a zone is searched as zone, image view, box,
    // and no higher.
    for (int level = 0; o && level < depth; ++level, o = o->parent())
        if (auto* box = qobject_cast<TXBKbox*>(o))
            return box;
    return nullptr;
}

} // namespace

LinkSource LinkSourceOf(QObject* control)
{
    LinkSource s;
    if (!control)
        return s;
    if (qobject_cast<TXBKbox*>(control)) {
        s.click.kind = ClickedKind::TextBox;
    } else if (qobject_cast<TMyyVisual*>(control)) {
        s.click.kind = ClickedKind::ObjectView;
    } else if (qobject_cast<TXBKCustomFrameSet*>(control)) {
        s.click.kind = ClickedKind::FrameSet;
    } else if (qobject_cast<TXBKpage*>(control)) {
        // Tested last, since a zone is known only by its parent being an object view.
        s.click.kind = ClickedKind::PageView;
    } else if (control->parent() && qobject_cast<TMyyVisual*>(control->parent())) {
        s.click.kind = ClickedKind::Zone;
    }
    if (s.click.kind == ClickedKind::Other || s.click.kind == ClickedKind::FrameSet)
        return s;
    s.box = boxAbove(control, kZoneDepth);
    s.pageView = s.box ? pageViewAbove(s.box) : pageViewAbove(control);
    s.click.hasBox = s.box != nullptr;
    s.click.page = s.pageView ? s.pageView->WorkingPage() : nullptr;
    return s;
}

} // namespace kq
