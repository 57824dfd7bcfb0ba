// The box's caret and selection helpers: the carets it owns, moving the
// caret, ordering and testing the selection and repainting a range of text.
#include "editor/qt/TXBKbox.h"

#include "editor/qt/TXBKcursor.h"

#include <algorithm>

namespace kq {

// Creates the box's two carets on first use, moves the caret, orders the selection's ends and
// repaints a range of text. The shared state is m_selection: the caret, a start and end that may
// stand in either order, and the flags for an active, highlighted or visible state. Moves resolve
// the stored position, write the result back and then hand it to the cursor. Hiding and showing
// set the highlight flag first and then pass both ends to InvalidateRange, which joins the touched
// lines into one rectangle.
TXBKcursor& TXBKbox::Cursor()
{
    if (!m_cursor)
        m_cursor = std::make_unique<TXBKcursor>(this);
    return *m_cursor;
}

// A second caret, so a drag within one box can mark the drop point while the box's own caret stays
// where it is.
TXBKcursor& TXBKbox::DropCursor()
{
    if (!m_dropCursor)
        m_dropCursor = std::make_unique<TXBKcursor>(this);
    return *m_dropCursor;
}

void TXBKbox::CaretRight()
{
    m_selection.caret = CharRight(ResolvePosition(m_selection.caret));
    Cursor().MoveTo(m_selection.caret);
}

void TXBKbox::CaretLineUp()
{
    m_selection.caret = LineUp(ResolvePosition(m_selection.caret));
    Cursor().MoveTo(m_selection.caret);
}

TXBKbox* TXBKbox::CaretHome()
{
    HideSelection();
    const TXBKPos start = TextStartPos();
    m_selection.caret = start;
    SetSelectionRange(start, start);
    Cursor().MoveTo(start);
    const Paragraphs& paragraphs = paragraphsReaching(0);
    if (!paragraphs.empty() && paragraphs.front()->IsTableParagraph())
        if (auto* table = qobject_cast<TXBKbox*>(paragraphs.front()->ObjectAt(0)->ViewObject()))
            if (auto* cell = table->findChild<TXBKbox*>(QString(), Qt::FindDirectChildrenOnly))
                return cell->CaretHome();
    return nullptr;
}

// When a table opens the text, its first cell takes over and the return keeps this box from
// showing a caret of its own.
void TXBKbox::FocusHome()
{
    HideSelection();
    if (focusPolicy() != Qt::NoFocus && !ReadOnly() && !Inactive() && !hasFocus())
        setFocus(Qt::OtherFocusReason);
    const TXBKPos start = TextStartPos();
    SetSelectionRange(start, start);
    const Paragraphs& paragraphs = paragraphsReaching(0);
    if (!paragraphs.empty() && paragraphs.front()->IsTableParagraph()) {
        if (auto* table = qobject_cast<TXBKbox*>(paragraphs.front()->ObjectAt(0)->ViewObject()))
            if (auto* cell = table->findChild<TXBKbox*>(QString(), Qt::FindDirectChildrenOnly)) {
                cell->FocusHome();
                return;
            }
    }
    if (hasFocus()) {
        m_selection.caretVisible = true;
        Cursor().SetActive(true);
    }
    Cursor().MoveTo(start);
}

void TXBKbox::FocusShowCaret()
{
    if (!ReadOnly() && !Inactive() && focusPolicy() != Qt::NoFocus && !hasFocus())
        setFocus(Qt::OtherFocusReason);
    m_selection.caretVisible = true;
    Cursor().StorePosition(ResolvePosition(m_selection.caret));
    Cursor().SetActive(true);
}

TXBKPos TXBKbox::GetSelStart() const
{
    // Equal records: the second for the start, the first for the end.
    return m_selection.start.Before(m_selection.end) ? m_selection.start : m_selection.end;
}

// Makes the same test as GetSelStart with the results swapped. A selection made backwards from
// paragraph 3 to 1 starts at 1 and ends at 3.
TXBKPos TXBKbox::GetSelEnd() const
{
    return m_selection.start.Before(m_selection.end) ? m_selection.end : m_selection.start;
}

std::pair<std::int32_t, std::int32_t> TXBKbox::SelStartIndex() const
{
    const TXBKPos p = m_selection.selectionActive ? GetSelStart() : m_selection.caret;
    // A negative index counts as 0, so (-1, -1) gives (0, 0).
    return {std::max(p.paragraph, 0), std::max(p.character, 0)};
}

std::pair<std::int32_t, std::int32_t> TXBKbox::SelEndIndex() const
{
    const TXBKPos p = m_selection.selectionActive ? GetSelEnd() : m_selection.caret;
    return {std::max(p.paragraph, 0), std::max(p.character, 0)};
}

// Both ends count as inside. The test does not look at selectionActive, so callers check that
// first.
bool TXBKbox::InSelection(const TXBKPos& pos) const
{
    TXBKPos p = pos;
    if (!ParagraphAt(p))
        return false;
    return !pos.Before(GetSelStart()) && !GetSelEnd().Before(pos);
}

// Only the highlight goes: the range and selectionActive stay, so ShowSelection can bring it back.
void TXBKbox::HideSelection()
{
    m_selecting = false;
    m_selection.keyboardSelection = false;
    if (m_selection.selectionActive || m_selection.highlight) {
        m_selection.highlight = false;
        InvalidateRange(m_selection.start, m_selection.end, true);
    }
}

void TXBKbox::ShowSelection()
{
    if (!m_selection.selectionActive)
        return;
    m_selection.highlight = true;
    InvalidateRange(m_selection.start, m_selection.end, false);
}

void TXBKbox::InvalidateRange(const TXBKPos& pa, const TXBKPos& pb, bool erase)
{
    TXBKPos a = ResolvePosition(pa);
    TXBKPos b = ResolvePosition(pb);
    if (b.Before(a))
        std::swap(a, b);
    if (a.lineHeight < 0 || b.lineHeight < 0)
        return;
    QRect dirty;
    const auto add = [&](int left, int top, int right, int height) {
        // A QRect built from two corners includes both, hence the -1. Left 10, right 50, top 20
        // and height 16 cover columns 9 to 51 and rows 20 to 35.
        dirty = dirty.united(QRect(QPoint(left - 1, top), QPoint(right + 1, top + height - 1)));
    };
    const auto lineRect = [&](const TXBKparag& p, const TXBKline& l) {
        const int left = l.xStart + l.alignmentOffset;
        add(left, p.top + p.style.GetMarginTopPx() + l.top, left + l.usedWidth, l.height);
    };
    if (a.paragraph == b.paragraph && a.line == b.line) {
        add(a.x, a.y, b.x, a.lineHeight);
    } else {
        // The rest of a's line, and b's line up to b.
        add(a.x, a.y, width(), a.lineHeight);
        add(0, b.y, b.x, b.lineHeight);
        const QRect band = visibleBand();
        for (std::int32_t n = a.paragraph; n <= b.paragraph; ++n) {
            const TXBKparag& p = *m_paragraphs[size_t(n)];
            if (p.bottom < band.top() || p.top > band.bottom())
                continue;
            const size_t from = n == a.paragraph ? size_t(a.line) + 1 : 0;
            const size_t to = n == b.paragraph ? size_t(b.line) : p.lines.size();
            for (size_t i = from; i < to; ++i)
                lineRect(p, p.lines[i]);
        }
    }
    if (dirty.isEmpty())
        return;
    if (erase)
        InvalidateTransRect(this, dirty);
    else
        update(dirty);
}

} // namespace kq
