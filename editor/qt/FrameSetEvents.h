#pragma once
// What page controls ask of the frame set that shows them: the events that
// announce editing and selection changes, and the flags they read. The frame
// set implements it; tests use stand-ins.

class QWidget;

namespace kq {

class FrameSetEvents {
public:
    virtual ~FrameSetEvents() = default;
    // A control became, or stopped being, the edited one.
    virtual void DoEditStart(QWidget* control) = 0;
    virtual void DoEditStop(QWidget* control) = 0;
    virtual void DoRulerPosChanged(QWidget* control) = 0;
    virtual void SelectionChanged(QWidget* control) = 0;
    // The page whose box has the focus becomes the scrolled one.
    virtual void SetScrollBox(QWidget* control) = 0;
    virtual void SetModified() = 0;
    // Spell marks are dropped when a box becomes read-only.
    virtual bool ClearSpellMarks() const = 0;
    // Frames of cells and tables are drawn while editing.
    virtual bool ShowBoundaries() const { return true; }
    virtual bool FrameSetReadOnly() const { return false; }
    // Straight quotes typed become typographic ones (AutoEngQuote).
    virtual bool TypographicQuotes() const { return false; }
    // The frame set edits code (Wrapper): pasted text comes in as code.
    virtual bool PastesAsCode() const { return false; }
};

// A widget that knows its frame set (the page view); page controls placed on
// it take theirs from it.
class FrameSetSource {
public:
    virtual ~FrameSetSource() = default;
    virtual FrameSetEvents* FrameSet() const = 0;
};

} // namespace kq
