#pragma once
// Recording a step's path from its control up to the frame set, and finding
// the control again from it.

#include "editor/TXBKbackup.h"

#include <cstdint>
#include <vector>

class QWidget;

namespace kq {

class UndoFrameSet;
class UndoPageView;

enum class MarkPath { Modified, Later };

// Records the path of target into the step and binds it to the frame set's
// document, marking the boxes and pages on the way modified (Later: a change
// that may still be cancelled marks them once it happens). False when the
// target lies in no frame set or the frame set shows no document.
bool RecordPath(TXBKbackup& step, QWidget* target, MarkPath mark = MarkPath::Modified);
// Marks the boxes and pages holding target modified, up to its frame set.
void MarkPathModified(QWidget* target);

struct ResolvedTarget {
    QWidget* control = nullptr;
    UndoFrameSet* frameSet = nullptr;
    UndoPageView* page = nullptr;
};

// The control of the step's path, nullptr when it is gone. A frame set or
// page missing on the way is told through the document's boxes.
ResolvedTarget ResolveTarget(const TXBKbackup& step);

// A page view freed its text: a main editor's view clears the undo list of
// its frame set's document; previews and print boxes leave it alone.
void PageTextFreed(QWidget* pageView);

} // namespace kq
