/*
 * Turns a control into a path of undo indices by walking up its parents, and finds the control
 * again from such a path. The path runs from the inside out: the control comes first, the page
 * next to last and the frame set last. ResolveTarget therefore reads it from the end, going
 * through the registry of each level. As indices are stored and not pointers, a rebuilt control is
 * found if it was registered under its old index.
 */
#include "editor/qt/UndoPath.h"

#include "editor/DocumentUndo.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/UndoTargets.h"
#include "model/TXBKset.h"

namespace kq {

namespace {

// Each break of the chain has its own message, each as it was written.
const char kChainBrokenAtFrameSet[] = "Errore nella catena undo list!";
const char kChainBrokenAtPage[] = "Error in undo list chain!";

UndoFrameSet* frameSetAbove(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (auto* fs = dynamic_cast<UndoFrameSet*>(w))
            return fs;
    return nullptr;
}

} // namespace

// A box 7 on page 2 of frame set 0 gives the path 7, 2, 0. Widgets of other types add no entry,
// but the walk goes on through them. The step is changed and marks are made only once a frame set
// with a document is reached, so a failure leaves both untouched.
bool RecordPath(TXBKbackup& step, QWidget* target, MarkPath mark)
{
    std::vector<std::int32_t> path;
    for (QWidget* w = target; w; w = w->parentWidget()) {
        if (auto* fs = dynamic_cast<UndoFrameSet*>(w)) {
            TXBKset* document = fs->LinkedXBKset();
            if (!document)
                return false;
            path.push_back(fs->UndoIndex());
            step.Path = std::move(path);
            step.SetDocument(document);
            if (mark == MarkPath::Modified)
                MarkPathModified(target);
            return true;
        }
        if (auto* page = dynamic_cast<UndoPageView*>(w))
            path.push_back(page->UndoIndex());
        else if (auto* box = qobject_cast<TXBKbox*>(w))
            path.push_back(box->UndoIndex());
        else if (auto* view = dynamic_cast<UndoObjectView*>(w))
            path.push_back(view->UndoIndex());
    }
    return false;
}

void MarkPathModified(QWidget* target)
{
    // The frame set itself is not marked, and object views on the way are passed over.
    for (QWidget* w = target; w && !dynamic_cast<UndoFrameSet*>(w); w = w->parentWidget()) {
        if (auto* page = dynamic_cast<UndoPageView*>(w))
            page->SetModified();
        else if (auto* box = qobject_cast<TXBKbox*>(w))
            box->SetModified();
    }
}

ResolvedTarget ResolveTarget(const TXBKbackup& step)
{
    ResolvedTarget r;
    const size_t n = step.Path.size();
    TXBKset* document = step.Document();
    if (n == 0 || !document)
        return r;
    UndoIndexRegistry* frameSets = DocumentUndo::Of(*document).FrameSets();
    QWidget* frameSet = frameSets ? frameSets->Get(step.Path[n - 1]) : nullptr;
    r.frameSet = dynamic_cast<UndoFrameSet*>(frameSet);
    // The step's target is the frame set itself; if it is gone, the control is null and no message
    // is shown.
    if (n == 1) {
        r.control = frameSet;
        return r;
    }
    if (!r.frameSet) {
        document->Messages().ShowError(kChainBrokenAtFrameSet);
        return {};
    }
    QWidget* page = r.frameSet->PageRegistry().Get(step.Path[n - 2]);
    // A missing page is likewise returned as null without a message when it is the target; only a
    // longer path reports it.
    if (n == 2) {
        r.control = page;
        return r;
    }
    r.page = dynamic_cast<UndoPageView*>(page);
    if (!r.page) {
        document->Messages().ShowError(kChainBrokenAtPage);
        return {};
    }
    // Controls in between (a table view on its cell's path) have their own
    // entries: the innermost index is enough.
    r.control = r.page->ControlRegistry().Get(step.Path[0]);
    return r;
}

void PageTextFreed(QWidget* pageView)
{
    auto* page = dynamic_cast<UndoPageView*>(pageView);
    // Views in other roles leave before any document is looked up.
    if (!page || page->Role() != PageViewRole::MainEditor)
        return;
    UndoFrameSet* fs = frameSetAbove(pageView);
    if (TXBKset* document = fs ? fs->LinkedXBKset() : nullptr)
        DocumentUndo::Of(*document).List().Clear();
}

} // namespace kq
