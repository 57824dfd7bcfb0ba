#pragma once
// What page controls ask of the frame set that shows them: the events that
// announce editing and selection changes, and the flags they read. The frame
// set implements it; tests use stand-ins.

#include <cstdint>

#include <QStringList>

class QMenu;
class QObject;
class QWidget;

namespace kq {

class TOzSpellChecker;
class TXBKbox;
class TXBKoggetto;

// The frame set's menus a text box pops up.
enum class BoxPopupKind : std::uint8_t { Spell, SpecialLink, GenLink, Inactive, Drop };

class ScreenCursors;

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
    // The window's cursor pictures for the boxes; nullptr: the fixed ones.
    virtual const ScreenCursors* Cursors() const { return nullptr; }
    // Wrapper mode: the clipboard carries text only and pasted text comes
    // in as code.
    virtual bool WrapperMode() const { return false; }
    // The application's image object for a bitmap on the clipboard, or
    // nullptr.
    virtual void DoImageFromClip(QWidget* /*control*/, TXBKoggetto*& object) { object = nullptr; }
    // A paste registered new paragraph styles.
    virtual void DoAddStyle() {}

    // --- what the text box's input asks for
    // Links are followed only while the frame set is enabled.
    virtual bool LinksEnabled() const { return true; }
    virtual void PostLink(QObject* /*source*/, TXBKoggetto* /*obj*/) {}
    // Dropped files; box is null when a read-only box passes a document on.
    virtual void DoDropFile(const QStringList& /*files*/, QWidget* /*box*/) {}
    // A menu the frame set holds for the box, nullptr when not assigned.
    virtual QMenu* BoxPopup(BoxPopupKind /*kind*/) const { return nullptr; }
    // The generic or special link a popup acts on, and the control whose
    // text holds it: the link is forgotten when that control goes (a copy
    // goes with its page's text). No holder: a document object.
    virtual void SetCurrentLinkObject(TXBKoggetto* /*obj*/, QWidget* /*holder*/) {}
    virtual TOzSpellChecker* LinkedSpellChecker() const { return nullptr; }
    virtual void SpellCheckPage(TXBKbox* /*box*/, int /*startParagraph*/, int /*startOffset*/) {}
    virtual void FocusActive() {}
    // A press in a read-only box: the keys go to the frame set.
    virtual void TakeFocus() {}
};

// A widget that knows its frame set (the page view); page controls placed on
// it take theirs from it.
class FrameSetSource {
public:
    virtual ~FrameSetSource() = default;
    virtual FrameSetEvents* FrameSet() const = 0;
};

} // namespace kq
