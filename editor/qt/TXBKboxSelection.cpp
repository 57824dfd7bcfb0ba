// The selection of a box: ranges, the snapshot kept across printing and
// re-reading, and the caret's place after a change.
#include "editor/qt/TXBKbox.h"

#include "editor/qt/TXBKcursor.h"

#include <algorithm>

namespace kq {

// Asks only for the paragraphs up to the first one behind the header, so a long page's unread tail
// can stay unread. The index is clamped: with HeaderCount 2 and five paragraphs it is 2, and with
// only two paragraphs it is 1.
TXBKPos TXBKbox::TextStartPos() const
{
    TXBKPos p;
    const Paragraphs& paragraphs = paragraphsReaching(HeaderCount);
    p.paragraph = std::clamp<std::int32_t>(HeaderCount, 0, std::max<std::int32_t>(0, std::int32_t(paragraphs.size()) - 1));
    return kq::ResolvePosition(paragraphs, p);
}

TXBKPos TXBKbox::TextEndPos() const
{
    TXBKPos p;
    if (m_paragraphs.empty())
        return ResolvePosition(p);
    // Steps back over the footer: ten paragraphs with a FooterCount of 2 give paragraph 7. The
    // clamp keeps the index valid when the footer is all there is.
    p.paragraph = std::clamp<std::int32_t>(std::int32_t(m_paragraphs.size()) - FooterCount - 1, 0,
                                           std::int32_t(m_paragraphs.size()) - 1);
    p.character = std::int32_t(m_paragraphs[size_t(p.paragraph)]->text.size());
    return ResolvePosition(p);
}

// The caret goes to a as it was passed, before the ends are put in order. A selection made
// backwards, from paragraph 5 to paragraph 3, has its start in 3 and its end in 5 but its caret in
// 5. Nothing is repainted here for the range; SetSelection does that around this call.
void TXBKbox::SetSelectionRange(const TXBKPos& a, const TXBKPos& b)
{
    m_selection.start = a;
    m_selection.end = b;
    m_selection.caret = ResolvePosition(a);
    if (m_cursor)
        m_cursor->SetPosition(m_selection.caret, false);
    // An empty range only drops the highlight. Whether the caret shows is left to the caller, and
    // SetSelection decides it from focus and read-only state.
    if (a.SamePlace(b)) {
        m_selection.selectionActive = m_selection.highlight = false;
        return;
    }
    m_selection.selectionActive = m_selection.highlight = true;
    m_selection.caretVisible = false;
    // The highlight alone shows where the text is: a caret blinking at its
    // start would paint over it.
    if (m_cursor)
        m_cursor->SetActive(false);
    const bool ordered = !b.Before(a);
    m_selection.start = ResolvePosition(ordered ? a : b);
    m_selection.end = ResolvePosition(ordered ? b : a);
}

// Marks whole paragraphs, from the top of the first selected one to the bottom of the last. It
// relies on start not lying after end, and does nothing without an active selection, so it can be
// called on both sides of a change.
void TXBKbox::invalidateSelection()
{
    if (!m_selection.selectionActive)
        return;
    const auto rowsOf = [&](std::int32_t paragraph) -> std::pair<std::int32_t, std::int32_t> {
        const Paragraphs& paragraphs = paragraphsReaching(paragraph);
        if (paragraph < 0 || size_t(paragraph) >= paragraphs.size())
            return {0, 0};
        return {paragraphs[size_t(paragraph)]->top, paragraphs[size_t(paragraph)]->bottom + 1};
    };
    InvalidateRows(rowsOf(m_selection.start.paragraph).first, rowsOf(m_selection.end.paragraph).second);
}

void TXBKbox::SetSelection(const TXBKPos& a, const TXBKPos& b)
{
    InvalidateBatch batch(*this);
    m_selection.caretVisible = false;
    // The old rows must be marked before the range changes, since afterwards nothing tells where
    // the old highlight was. The call at the end marks the new ones.
    invalidateSelection();
    SetSelectionRange(a, b);
    // A box that lost the focus to a toolbar keeps its caret as it was: the
    // caret's blink brings the focus back.
    if (!ReadOnly() && !Inactive() && hasFocus() && !m_selection.selectionActive) {
        // SetActive scrolls to the cursor's own position, so it has to come after
        // SetSelectionRange has moved the cursor there.
        m_selection.caretVisible = true;
        if (m_cursor)
            m_cursor->SetActive(true);
    }
    invalidateSelection();
}

// Sets the selection's fields only: unlike SetSelection it neither marks rows for repaint nor
// touches m_cursor. In a text without characters both ends are the same place, so no range becomes
// active and the caret's visibility is kept.
void TXBKbox::SelectAll()
{
    const TXBKPos a = TextStartPos();
    const TXBKPos b = TextEndPos();
    m_selection.start = a;
    m_selection.end = b;
    m_selection.caret = a;
    const bool range = !a.SamePlace(b);
    m_selection.selectionActive = m_selection.highlight = range;
    if (range)
        m_selection.caretVisible = false;
}

// Collapses the selection onto the caret, which for a backwards selection is its later end.
void TXBKbox::Deselect()
{
    if (!m_selection.selectionActive)
        return;
    SetSelection(m_selection.caret, m_selection.caret);
}

void TXBKbox::SaveSelectionState(std::string& out) const
{
    kq::SaveSelectionState(m_selection, out);
}

bool TXBKbox::RestoreSelectionState(std::string_view bytes)
{
    InvalidateBatch batch(*this);
    invalidateSelection();
    if (!kq::RestoreSelectionState(bytes, m_paragraphs, m_selection))
        return false;
    invalidateSelection();
    return true;
}

// Fits the stored positions to a text that may have become shorter. A visible caret is clamped
// alone; otherwise both ends are clamped, put in order, and the caret is set to the earlier one.
// Only the paragraphs up to the furthest position are asked for, so a long tail is not read
// without need.
void TXBKbox::RestoreCaret()
{
    if (m_selection.caretVisible) {
        m_selection.caret = ClampPosition(paragraphsReaching(m_selection.caret.paragraph), m_selection.caret);
        keepCaretInView();
        return;
    }
    const Paragraphs& paragraphs =
        paragraphsReaching(std::max(m_selection.start.paragraph, m_selection.end.paragraph));
    TXBKPos a = ClampPosition(paragraphs, m_selection.start);
    TXBKPos b = ClampPosition(paragraphs, m_selection.end);
    if (b.Before(a))
        std::swap(a, b);
    m_selection.start = a;
    m_selection.end = b;
    m_selection.caret = a;
    keepCaretInView();
}

void TXBKbox::keepCaretInView()
{
    const TXBKPos& c = m_selection.caret;
    // The cursor is told not to scroll, because the scrolling is done below. A negative lineHeight
    // means that the position has no place on screen yet, so there is nothing to scroll to.
    if (m_cursor)
        m_cursor->SetPosition(c, false);
    if (c.lineHeight < 0 || !hasFocus() || ReadOnly() || Inactive())
        return;
    ScrollToRect(this, c.x, c.y, c.lineHeight, 3);
}

void TXBKbox::UpdateSelectionState()
{
    if (!m_selection.selectionActive && hasFocus()) {
        m_selection.caretVisible = !ReadOnly() && !Inactive();
        if (m_cursor) {
            // SetActive places the caret at the position the cursor has stored, so the resolved
            // one is handed over first.
            m_cursor->StorePosition(ResolvePosition(m_selection.caret));
            m_cursor->SetActive(m_selection.caretVisible);
        }
    }
    // Pending attributes are dropped with or without focus, but only the focused box reports to
    // the frame set, so that another box cannot overwrite what the toolbar and ruler show.
    m_textAttributes.ResetPending();
    if (hasFocus()) {
        if (FrameSetEvents* fs = GetFrameSet()) {
            fs->SelectionChanged(this);
            fs->DoRulerPosChanged(this);
        }
    }
}

void TXBKbox::SetModified()
{
    if (FrameSetEvents* fs = GetFrameSet())
        fs->SetModified();
    if (m_page)
        m_page->SetModified();
}

} // namespace kq
