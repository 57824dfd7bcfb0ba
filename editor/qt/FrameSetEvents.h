#pragma once
// What page controls ask of the frame set that shows them: the events that
// announce editing and selection changes, and the flags they read. The frame
// set implements it; tests use stand-ins.

class QWidget;

namespace kq {

class TXBKoggetto;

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
    // In wrapper mode the clipboard carries text only.
    virtual bool WrapperMode() const { return false; }
    // The application's image object for a bitmap on the clipboard, or
    // nullptr.
    virtual void DoImageFromClip(QWidget* /*control*/, TXBKoggetto*& object) { object = nullptr; }
    // A paste registered new paragraph styles.
    virtual void DoAddStyle() {}
};

// A widget that knows its frame set (the page view); page controls placed on
// it take theirs from it.
class FrameSetSource {
public:
    virtual ~FrameSetSource() = default;
    virtual FrameSetEvents* FrameSet() const = 0;
};

} // namespace kq
