// The keyboard of a text box: typing, deleting, caret moves with and
// without Shift, and following the link at the caret.
#include "editor/qt/TXBKbox.h"

#include "editor/qt/TXBKcursor.h"
#include "model/TOggettiHel.h"
#include "model/DocumentServices.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/uMsgDirBoxes.h"
#include "platform/Cp1252.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include <algorithm>

namespace kq {

namespace {

// Lines a Page Up or Page Down moves.
constexpr int kPageLines = 11;
// Pixels the arrows scroll a page that is not edited.
constexpr int kTXBKboxKeysArrowScroll = 10;

// Addresses the desktop may open itself; anything else (a path, a program)
// is followed as a link inside the program.
bool opensOnDesktop(const std::string& address)
{
    std::string lower = address;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* scheme : {"http://", "https://", "ftp://", "mailto:"})
        if (lower.starts_with(scheme))
            return true;
    return false;
}

// Picks the end of a highlighted selection that an unshifted move lands on: the backward keys give
// its start. Right, Down, End and Page Down fall through to its end.
bool collapsesToStart(int key)
{
    return key == Qt::Key_PageUp || key == Qt::Key_Home || key == Qt::Key_Left || key == Qt::Key_Up;
}

} // namespace

// Inserts one code page 1252 byte at the caret. Bytes below 0x20 are dropped, so a carriage return
// in typed or composed text does not split a paragraph; KeyDown does that for the Enter keys.
void TXBKbox::KeyPress(unsigned char key)
{
    if (Locked() || key < 0x20 || ReadOnly() || Inactive())
        return;
    // Read before InsertChar, because the test at the end needs the state from before the
    // character went in.
    const bool pending = m_textAttributes.Pending();
    if (!m_textAttributes.InsertChar(key))
        return;
    m_selection.caretVisible = true;
    CaretRight();
    Cursor().SetActive(hasFocus());
    m_selection.keyboardSelection = false;
    SetModified();
    // By De Morgan, the frame set is told when no attributes were pending or when the caret is on
    // an object. It is skipped for a character typed with pending attributes away from an object.
    if (!(pending && !CaretOnObject()))
        if (FrameSetEvents* fs = GetFrameSet())
            fs->SelectionChanged(this);
}

void TXBKbox::TypeText(const QString& text)
{
    // Working on UTF-32 makes a surrogate pair one code. Typing "a", an emoji and "b" inserts "a",
    // beeps once for the emoji and goes on with "b".
    const std::u32string codes = text.toStdU32String();
    for (const char32_t c : codes) {
        const int byte = unicodeToCp1252(c);
        if (byte < 0) {
            // Typed text is never changed behind the author's back.
            QApplication::beep();
            continue;
        }
        KeyPress(static_cast<unsigned char>(byte));
    }
}

void TXBKbox::keyPressEvent(QKeyEvent* e)
{
    // KeyDown goes first and returns true also for keys it swallows without acting, such as
    // Ctrl+Backspace, so those do not turn into text below.
    if (KeyDown(e->key(), e->modifiers())) {
        e->accept();
        return;
    }
    const Qt::KeyboardModifiers mods = e->modifiers();
    // Ctrl forms are commands; Ctrl with Alt is how some keyboards type.
    const bool command = (mods & Qt::ControlModifier) && !(mods & Qt::AltModifier);
    // Without the command test a Ctrl combination that carries a control character as its text
    // would be accepted here. KeyPress would drop the character, and the base class would not see
    // the key.
    if (!command && !e->text().isEmpty() && !ReadOnly() && !Inactive() && !Locked()) {
        TypeText(e->text());
        e->accept();
        return;
    }
    TDragCustomControl::keyPressEvent(e);
}

void TXBKbox::inputMethodEvent(QInputMethodEvent* e)
{
    // Only committed text is typed; the composition still in progress is ignored. The box's state
    // is checked later, for each character, in KeyPress.
    if (!e->commitString().isEmpty())
        TypeText(e->commitString());
    e->accept();
}

// Returns true when the key is used up and false when keyPressEvent may still treat it as text or
// pass it on. A locked box uses up every key.
bool TXBKbox::KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (Locked())
        return true;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool alt = modifiers & Qt::AltModifier;
    if (ReadOnly() || Inactive()) {
        if (!m_page)
            return false;
        // Taken here, so that the page and the frame set do not scroll too.
        switch (key) {
        case Qt::Key_Left: m_page->SetHorzPos(m_page->HorzPos() - kTXBKboxKeysArrowScroll); return true;
        case Qt::Key_Right: m_page->SetHorzPos(m_page->HorzPos() + kTXBKboxKeysArrowScroll); return true;
        case Qt::Key_Up: m_page->SetVertPos(m_page->VertPos() - kTXBKboxKeysArrowScroll); return true;
        case Qt::Key_Down: m_page->SetVertPos(m_page->VertPos() + kTXBKboxKeysArrowScroll); return true;
        default: return false;
        }
    }
    // The move functions report through EdgeCode that they ran into an edge. It is cleared first
    // so that what afterMove reads belongs to this key.
    EdgeCode = TXBKedge::None;
    const TXBKPos caret = ResolvePosition(m_selection.caret);
    switch (key) {
    case Qt::Key_Backspace: {
        if (ctrl || shift || alt)
            return true;
        // Backspace is a step left followed by a forward delete: from character 5 the caret goes
        // to 4 and the character there is removed. If CharLeft reports an edge there is nothing to
        // step over and nothing is deleted. An active selection is deleted as it is, without
        // moving the caret.
        const TXBKPos left = CharLeft(caret);
        const bool moved = EdgeCode == TXBKedge::None;
        EdgeCode = TXBKedge::None;
        if (moved && !m_selection.selectionActive) {
            m_selection.caret = left;
            Cursor().MoveTo(left);
        }
        if (moved || m_selection.selectionActive)
            DeleteAtCaret();
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_textAttributes.InsertParagraph();
        SetModified();
        if (FrameSetEvents* fs = GetFrameSet())
            fs->SelectionChanged(this);
        return true;
    case Qt::Key_Delete:
        if (ctrl || alt)
            return true;
        if (shift)
            CutToClipboard();
        else
            DeleteAtCaret();
        return true;
    case Qt::Key_F2:
        FollowLinkAtCaret();
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // The eleven line steps work on a local position, and navigate runs once with the result,
        // so selection, caret and repainting are updated a single time.
        TXBKPos pos = caret;
        for (int i = 0; i < kPageLines; ++i)
            pos = key == Qt::Key_PageUp ? LineUp(pos) : LineDown(pos);
        navigate(key, pos, shift);
        return true;
    }
    case Qt::Key_End:
        navigate(key, ctrl ? TextEndPos() : LineEnd(caret), shift);
        return true;
    case Qt::Key_Home:
        navigate(key, ctrl ? TextStartPos() : LineStart(caret), shift);
        return true;
    case Qt::Key_Left:
        // The target is computed before navigate is entered, so an edge met on the way is still in
        // EdgeCode when afterMove looks at it.
        navigate(key, ctrl ? WordLeft(caret, false) : CharLeft(caret), shift);
        return true;
    case Qt::Key_Right:
        navigate(key, ctrl ? WordRight(caret, false) : CharRight(caret), shift);
        return true;
    case Qt::Key_Up:
        navigate(key, ctrl ? ParagraphUp(caret) : LineUp(caret), shift);
        return true;
    case Qt::Key_Down:
        navigate(key, ctrl ? ParagraphDown(caret) : LineDown(caret), shift);
        return true;
    default:
        return false;
    }
}

// Carries out each caret move of KeyDown. With Shift it stretches a selection from a fixed anchor
// to pos, without Shift it drops the selection and puts the caret at pos, and afterMove then
// handles edges and notification.
void TXBKbox::navigate(int key, TXBKPos pos, bool shift)
{
    pos = ResolvePosition(pos);
    const TXBKPos old = ResolvePosition(m_selection.caret);
    if (shift) {
        // The anchor is set only when a selection begins. From character 3, two Shift+Right
        // presses give 3 to 4 and then 3 to 5. Mouse selections set keyboardSelection too, so
        // Shift with an arrow extends them from the anchor the mouse left.
        if (!(m_selection.keyboardSelection && m_selection.selectionActive)) {
            HideSelection();
            m_input.anchor = old;
            TXBKPos at = pos;
            const TXBKparag* p = ParagraphAt(at);
            m_input.startKind = p ? p->kind : 0;
        }
        SetSelectionRange(m_input.anchor, pos);
        m_selection.caret = pos;
        m_selection.keyboardSelection = true;
        m_selection.caretVisible = false;
        Cursor().SetActive(false);
        Cursor().StorePosition(pos);
        keepCaretInView();
        InvalidateRange(old, pos, true);
        ShowSelection();
        // Cleared so that a move with Shift does not carry the caret into another cell or a table;
        // afterMove then just notifies the frame set.
        EdgeCode = TXBKedge::None;
    } else {
        // A highlighted selection replaces the computed target: with characters 2 to 7 selected,
        // Left goes to 2 and Right to 7. The ends have to be read before HideSelection and
        // SetSelection below change them.
        if (m_selection.selectionActive && m_selection.highlight) {
            pos = collapsesToStart(key) ? GetSelStart() : GetSelEnd();
            EdgeCode = TXBKedge::None;
        }
        HideSelection();
        SetSelection(pos, pos);
        m_selection.caret = pos;
        if (!ReadOnly() && !Inactive()) {
            m_selection.caretVisible = true;
            Cursor().SetActive(hasFocus());
        }
        Cursor().MoveTo(pos);
        keepCaretInView();
    }
    afterMove(shift);
}

// Codes 1 to 4 mean the caret ran into a side of the box, and 5 and above that it met a table to
// enter. Outside a table cell the first group has no meaning and counts as an ordinary move.
void TXBKbox::afterMove(bool /*shift*/)
{
    m_textAttributes.ResetPending();
    const TXBKedge code = EdgeCode;
    const auto n = int(code);
    if (n >= 1 && n <= 4 && !IsTableCell())
        EdgeCode = TXBKedge::None;
    if (EdgeCode == TXBKedge::None) {
        if (FrameSetEvents* fs = GetFrameSet())
            fs->SelectionChanged(this);
        return;
    }
    // Cleared before control passes to another box; the local copies keep the value for the calls
    // below.
    EdgeCode = TXBKedge::None;
    if (n >= 5) {
        EnterTable(code);
        return;
    }
    CellTable* table = OwnerTable();
    // The neighbour decides the outcome: another cell takes the caret at the matching edge, this
    // same box as the answer means the caret leaves the table, and null leaves it where it is.
    TXBKbox* next = table ? table->AdjacentCell(*this, n) : nullptr;
    if (!next)
        return;
    if (next != this)
        next->EnterFromEdge(code);
    else
        LeaveTable(code);
}

// Deletes the selection or, without one, selects the single place after the caret and deletes
// that, so both ways end in DeleteSelection.
void TXBKbox::DeleteAtCaret()
{
    if (ReadOnly() || Locked())
        return;
    FrameSetEvents* fs = GetFrameSet();
    if (m_selection.selectionActive) {
        m_textAttributes.DeleteSelection();
        m_textAttributes.EndRuns();
        SetModified();
        if (fs)
            fs->SelectionChanged(this);
        m_selection.keyboardSelection = false;
        return;
    }
    const TXBKPos caret = ResolvePosition(m_selection.caret);
    if (caret.paragraph < 0 || size_t(caret.paragraph) >= m_paragraphs.size())
        return;
    TXBKPos to = caret;
    // At a paragraph's end the range reaches to character 0 of the next one, which joins the two:
    // from paragraph 4, character 10, it runs to paragraph 5, character 0. In the last editable
    // paragraph there is nothing to join.
    if (AtParagraphEnd(caret)) {
        if (InLastEditableParagraph(caret))
            return;
        m_textAttributes.EndRuns();
        to.paragraph = caret.paragraph + 1;
        to.character = 0;
    } else {
        ++to.character;
    }
    // Asked before DeleteSelection, so the frame set hears of the first deletion of a run and not
    // of each one that continues it.
    const bool runBefore = m_textAttributes.DeletingRun();
    SetSelectionRange(caret, ResolvePosition(to));
    m_textAttributes.DeleteSelection();
    SetModified();
    if (!runBefore && fs)
        fs->SelectionChanged(this);
}

void TXBKbox::FollowLinkAtCaret()
{
    const std::int32_t link = LinkAt(ResolvePosition(m_selection.caret));
    if (link == -1)
        return;
    TXBKoggetto* object = ResolveLocalLink(link);
    if (!object)
        return;
    FrameSetEvents* fs = GetFrameSet();
    // Only an editable box opens such an address directly, leaving selection and caret untouched.
    // A read-only box, and any other kind of link, goes through the frame set below.
    if (object->Kind() == internetLink && !ReadOnly()) {
        const std::string address = object->GetName();
        if (opensOnDesktop(address)) {
            // The document's opener, the one a link dispatcher uses too.
            const TXBKset* document = object->Set();
            if (document && document->Services().openAddress)
                document->Services().openAddress(address);
            else
                Messages().ShowError(std::string(kOpenFileError) + cp1252ToUtf8(address));
            return;
        }
    }
    Deselect();
    m_selection.caretVisible = false;
    Cursor().SetActive(false);
    if (fs && fs->LinksEnabled())
        fs->PostLink(this, object);
}

// Follows a link given by number, as the mouse code does. Selection and caret are cleared even if
// the link does not resolve or links are disabled; unlike FollowLinkAtCaret, addresses are not
// opened here but posted like other links.
void TXBKbox::FollowLink(std::int32_t link)
{
    HideSelection();
    Deselect();
    m_selection.caretVisible = false;
    Cursor().SetActive(false);
    TXBKoggetto* object = ResolveLocalLink(link);
    FrameSetEvents* fs = GetFrameSet();
    if (object && fs && fs->LinksEnabled())
        fs->PostLink(this, object);
}

} // namespace kq
