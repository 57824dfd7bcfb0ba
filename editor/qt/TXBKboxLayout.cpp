// Laying out a box: whole, by range after an edit, re-parsing, sizing and the
// page's scroll ranges.
#include "editor/qt/TXBKbox.h"

#include "editor/Markup.h"

#include <algorithm>

namespace kq {

// Keeps a running maximum. It is not lowered here; LayoutParagraphs and SetBounds start it again
// at the layout width before they lay out the text.
void TXBKbox::NoteWidth(std::int32_t extent)
{
    m_widestExtent = std::max(m_widestExtent, extent);
}

QRect TXBKbox::visibleBand() const
{
    if (IsTableCell() || !m_page)
        return rect();
    const QSize client = m_page->ClientSize();
    // The box lies in the page's content; the view shows the client area
    // from the scroll positions.
    const QRect shown(m_page->HorzPos() - x(), m_page->VertPos() - y(), client.width(), client.height());
    return shown.intersected(rect());
}

// Collects rows to repaint in one bounding rectangle: 10 to 20 and then 50 to 60 inside a batch
// become 10 to 60. Outside a batch each call is flushed at once.
void TXBKbox::InvalidateRows(std::int32_t top, std::int32_t bottom)
{
    const QRect band(0, top, std::max(width(), 1), std::max(bottom - top, 0));
    m_dirty = m_dirty.isNull() ? band : m_dirty.united(band);
    if (m_batch == 0)
        flushInvalidation();
}

void TXBKbox::flushInvalidation()
{
    // Clipping waits until the flush, so it uses the scroll position that holds after the layout.
    // m_dirty is emptied before the repaint request, so rows reported during that call start a new
    // rectangle.
    const QRect r = m_dirty.intersected(visibleBand());
    m_dirty = QRect();
    if (!r.isEmpty())
        InvalidateTransRect(this, r);
}

// Chains the paragraphas from the top of the first one: each gets the y where the one before it
// ended and returns where the next begins. The result is the end of the text read so far, or 0
// when nothing is read.
std::int32_t TXBKbox::layoutAll()
{
    // What is read: an unread tail is laid out when it is read.
    const Paragraphs& paragraphs = m_paragraphs.ReadSoFar();
    if (paragraphs.empty())
        return 0;
    std::int32_t y = paragraphs.front()->top;
    // By index: nothing a layout calls may leave a stale iterator behind.
    for (size_t i = 0; i < paragraphs.size(); ++i)
        y = paragraphs[i]->LayoutIfNeeded(y);
    return y;
}

// Marks the paragraphs that hold an object sized by the visible height, so the next layoutAll does
// not skip them. The result tells SetBounds whether a layout is needed at all.
bool TXBKbox::markHeightFollowers()
{
    bool found = false;
    for (const auto& p : m_paragraphs.ReadSoFar())
        for (const EmbeddedObject* object : p->objects)
            if (object && object->FollowsVisibleHeight()) {
                p->MarkChanged();
                found = true;
                break;
            }
    return found;
}

// With a read part 1000 high and 0.75 of the markup unread, the estimate is 1000 / 0.25 = 4000.
// The 0.999 cap prevents a division by zero, and the 1e9 cap keeps the result inside 32 bits.
std::int32_t TXBKbox::estimatedTextEnd(std::int32_t readEnd) const
{
    const PageTailReading* tail = m_paragraphs.Tail();
    if (!tail)
        return readEnd;
    // The unread markup is taken to be as tall a byte as the read part.
    const double unread = std::min(tail->UnreadShare(), 0.999);
    return std::int32_t(std::min(double(readEnd) / (1.0 - unread), 1e9));
}

void TXBKbox::setTextBounds(int left, int top, int width, int height)
{
    // Goes straight to the base class: this class's own SetBounds could start another layout while
    // one is under way.
    TDragCustomControl::SetBounds(left, top, std::max(width, 1), std::max(height, 1));
}

void TXBKbox::LayoutParagraphs(int left, int top)
{
    if (Locked() || !m_page || m_paragraphs.empty())
        return;
    InvalidateBatch batch(*this);
    // Reset before the layout, since it then holds the larger of the layout width and the widest
    // extent noted, which becomes the box's width.
    m_widestExtent = m_layoutWidth;
    const std::int32_t next = layoutAll();
    setTextBounds(left, top, m_widestExtent, next + m_cellMargin);
    RestoreCaret();
}

// Lays out paragraphs from to to, starting at top, and moves those after them by the change in
// height. With top 100, oldEnd 160 and a new end of 180, the following paragraphs shift down by
// 20.
void TXBKbox::RelayoutRange(std::int32_t from, std::int32_t to, bool select, std::int32_t oldEnd, std::int32_t top)
{
    if (m_paragraphs.empty())
        return;
    from = std::max(from, 0);
    to = std::min(to, std::int32_t(m_paragraphs.size()) - 1);
    if (from > to)
        return;
    InvalidateBatch batch(*this);
    if (m_ownerTable)
        m_ownerTable->CellTextChanged();
    // Compared after the loop, so the bounds and the horizontal scroll range are touched only when
    // the layout changed the widest extent.
    const std::int32_t widest = m_widestExtent;
    std::int32_t y = top;
    for (std::int32_t i = from; i <= to; ++i)
        y = m_paragraphs[size_t(i)]->Layout(y);
    if (m_widestExtent != widest)
        applyWidestExtent();
    if (select) {
        TXBKPos a, b;
        a.paragraph = from;
        b.paragraph = to;
        b.character = std::int32_t(m_paragraphs[size_t(to)]->text.size());
        SetSelectionRange(a, b);
    }
    if (y != oldEnd)
        shiftFollowing(y - oldEnd, to + 1);
    for (std::int32_t i = from; i <= to; ++i)
        m_paragraphs[size_t(i)]->Invalidate();
}

void TXBKbox::RelayoutParagraphs(std::int32_t a, std::int32_t b)
{
    RelayoutParagraphsKeepCaret(a, b);
    RestoreCaret();
}

void TXBKbox::RelayoutParagraphsKeepCaret(std::int32_t a, std::int32_t b)
{
    if (m_paragraphs.empty())
        return;
    // Both ends are clamped into the text, so a range past it still lays out the last paragraph:
    // with 5 paragraphs, 7 to 9 becomes 4 to 4.
    a = std::clamp<std::int32_t>(a, 0, std::int32_t(m_paragraphs.size()) - 1);
    b = std::clamp<std::int32_t>(b, 0, std::int32_t(m_paragraphs.size()) - 1);
    if (a > b)
        return;
    // A paragraph's bottom is its last row, so the text after it starts one further down: bottom
    // 59 means an old end of 60. Both values are read before the layout overwrites them.
    RelayoutRange(a, b, false, m_paragraphs[size_t(b)]->bottom + 1, m_paragraphs[size_t(a)]->top);
}

void TXBKbox::RebuildSelection()
{
    const std::int32_t a = GetSelStart().paragraph;
    const std::int32_t b = GetSelEnd().paragraph;
    for (std::int32_t i = std::max(a, 0); i <= b && i < std::int32_t(m_paragraphs.size()); ++i)
        m_paragraphs[size_t(i)]->MarkChanged();
    RelayoutParagraphs(a, b);
    update();
}

void TXBKbox::applyWidestExtent()
{
    if (IsTableCell()) {
        setTextBounds(x(), y(), m_widestExtent, height());
        m_ownerTable->CellWidthChanged(*this);
    } else if (m_page) {
        if (m_widestExtent > m_layoutWidth) {
            // The scroll position is saved and set again because changing the range may move it.
            const int pos = m_page->HorzPos();
            m_page->SetHorzRange(m_widestExtent);
            m_page->SetHorzPos(pos);
        } else {
            m_page->SetHorzRange(0);
        }
    }
    if (hasFocus() && !ReadOnly() && !m_selection.selectionActive)
        keepCaretInView();
}

void TXBKbox::shiftFollowing(std::int32_t dy, std::int32_t from)
{
    // Taken before the paragraphs move, as the rows to clear are measured from the old end.
    const std::int32_t oldEnd = TextEnd();
    // What the text leaves when it gets shorter.
    if (!IsTableCell() && dy < 0)
        InvalidateRows(oldEnd + dy, oldEnd);
    for (size_t i = size_t(std::max(from, 0)); i < m_paragraphs.size(); ++i)
        m_paragraphs[i]->ShiftBy(dy);
    const std::int32_t end = TextEnd();
    if (IsTableCell()) {
        setTextBounds(x(), y(), width(), end + m_cellMargin);
        m_ownerTable->CellHeightChanged(*this);
    } else if (m_page) {
        // The scroll position moves with the text's growth, which keeps its distance to the end:
        // range 1000, position 400 and a new end of 1020 give 420. Both values are read before the
        // new range is set.
        const int range = m_page->VertRange();
        const int pos = m_page->VertPos();
        m_page->SetVertRange(end);
        if (range > 0)
            m_page->SetVertPos(std::max(0, pos + (end - range)));
        // The box fills at least the client area, so a click below a short text still reaches it
        // and mousePressEvent can put the caret at the end.
        const int wanted = std::max(end, m_page->ClientSize().height());
        if (wanted != height())
            setTextBounds(x(), y(), width(), wanted);
    }
    if (size_t(std::max(from, 0)) < m_paragraphs.size())
        InvalidateRows(m_paragraphs[size_t(std::max(from, 0))]->top, end);
}

// Writes the range out as markup and reads it back into new paragraphs in the same slots, so the
// number of paragraphs stays the same. It does no layout; RebuildAll does that afterwards.
void TXBKbox::ReparseParagraphs(std::int32_t a, std::int32_t b)
{
    if (m_paragraphs.empty())
        return;
    a = std::max(a, 0);
    b = std::min(b, std::int32_t(m_paragraphs.size()) - 1);
    if (a > b)
        return;
    HostUpdateLock lock(*this);
    std::string markup;
    for (std::int32_t i = a; i <= b; ++i)
        m_paragraphs[size_t(i)]->WriteMarkupAll(markup, TMarkupMode::mmReparse);
    markup.push_back('\0');
    // Kept for the new paragraphs, which have not been laid out: RelayoutParagraphsKeepCaret takes
    // the range's start and old end from exactly these two values.
    const std::int32_t firstTop = m_paragraphs[size_t(a)]->top;
    const std::int32_t lastBottom = m_paragraphs[size_t(b)]->bottom;
    MarkupStream stream(markup);
    const auto count = std::int32_t(m_paragraphs.size());
    for (std::int32_t i = a; i <= b; ++i) {
        // The embedded objects and their views live on in the new paragraph.
        m_paragraphs[size_t(i)]->objects.clear();
        auto fresh = std::make_unique<TXBKparag>(this);
        // The kind follows from the position alone: the first HeaderCount paragraphs get 1 and the
        // last FooterCount get 2. With 10 paragraphs and a footer of one, only index 9 is greater
        // than 8.
        if (i < HeaderCount)
            fresh->kind = 1;
        else if (i > count - FooterCount - 1)
            fresh->kind = 2;
        fresh->ReadMarkup(stream, true, MarkupRemap {});
        // A paragraph keeps at least one character record even when its markup yields none.
        if (fresh->records.empty())
            fresh->records.push_back(TXBKcharRecord {});
        m_paragraphs[size_t(i)] = std::move(fresh);
    }
    m_paragraphs[size_t(a)]->top = firstTop;
    m_paragraphs[size_t(b)]->bottom = lastBottom;
}

// The table cells are refreshed between parsing and layout, so the paragraphs that hold them are
// measured with their new contents.
void TXBKbox::RebuildAll()
{
    if (m_paragraphs.empty())
        return;
    HostUpdateLock lock(*this);
    ReparseParagraphs(0, std::int32_t(m_paragraphs.size()) - 1);
    for (auto& p : m_paragraphs)
        if (MarkupTable* table = p->TableView())
            table->RefreshCells();
    RelayoutParagraphs(0, std::int32_t(m_paragraphs.size()) - 1);
}

// A page's box lays its text out again when its width or the client width changes, or when the
// client height changes and an object follows it. A table cell just passes the bounds on.
void TXBKbox::SetBounds(int left, int top, int width, int height)
{
    const bool pageBox = !IsTableCell() && m_page;
    bool relaid = false;
    std::int32_t textEnd = 0;
    if (pageBox) {
        width = std::max(width, 2 * Margin2);
        const int client = m_page->ClientSize().width();
        const int clientHeight = m_page->ClientSize().height();
        const bool laidOut = !Locked() && !m_paragraphs.ReadSoFar().empty();
        relaid = (width != this->width() || client != m_layoutWidth) && laidOut;
        // Views sized by the page's height take the new one before the text's
        // height decides the scroll bar: decided on their old size, the bar
        // would go and come back, laying every view out twice.
        if (!relaid && laidOut && clientHeight != m_layoutHeight) {
            m_layoutHeight = clientHeight;
            relaid = markHeightFollowers();
        }
        if (relaid) {
            m_layoutHeight = clientHeight;
            HostUpdateLock lock(*this);
            // The client width becomes the layout width and the starting point for the widest
            // extent, so both must be set before layoutAll.
            m_layoutWidth = m_widestExtent = client;
            int candidate = client;
            textEnd = estimatedTextEnd(layoutAll());
            // If the text fits, the width the scroll bar took is given back: a page width of 800
            // and a client width of 783 make the candidate 800. Otherwise the box grows to the
            // estimated end of the text.
            if (height >= textEnd) {
                // The text needs no vertical scroll bar: its room is the box's.
                if (textEnd < m_page->ClientSize().height())
                    candidate += m_page->PageWidth() - client;
            } else {
                height = textEnd;
            }
            if (m_widestExtent > m_layoutWidth) {
                m_page->SetHorzRange(m_widestExtent);
            } else {
                m_page->SetHorzRange(0);
                m_page->SetHorzPos(0);
            }
            width = std::max({width, m_widestExtent, candidate});
        }
    }
    TDragCustomControl::SetBounds(left, top, width, height);
    if (relaid) {
        // Done after the box has its new size. The position keeps its distance to the end, as in
        // shiftFollowing, but against an estimated end while part of the text is unread.
        const int range = m_page->VertRange();
        m_page->SetVertRange(textEnd);
        // Without an earlier range there is no distance to keep.
        if (range > 0)
            m_page->SetVertPos(std::max(0, m_page->VertPos() + (textEnd - range)));
        RestoreCaret();
        update();
    }
    if (hasFocus())
        if (FrameSetEvents* fs = GetFrameSet())
            fs->DoRulerPosChanged(this);
}

// Scrolls by the least amount that shows the rectangle, given in the control's coordinates. With
// the view at 100, 200 high, a rectangle at 280 that is 50 high ends at 330, so the view moves to
// 130.
void TXBKbox::ScrollToRect(QWidget* control, int x, int y, int height, int width)
{
    if (!m_page || !control)
        return;
    QWidget* view = m_page->View();
    // Up through the parents to the page's content.
    for (QWidget* w = control; w && w != view; w = w->parentWidget()) {
        x += w->x();
        y += w->y();
    }
    const QSize client = m_page->ClientSize();
    const int h = m_page->HorzPos();
    if (x < h)
        m_page->SetHorzPos(x);
    else if (x + width > h + client.width())
        m_page->SetHorzPos(x + width - client.width());
    const int v = m_page->VertPos();
    if (y < v)
        m_page->SetVertPos(y);
    else if (y + height > v + client.height())
        m_page->SetVertPos(y + height - client.height());
}

} // namespace kq
