// A long page's unread tail: read in idle slices after the first paint, or
// at once when anything needs the whole text.
#include "editor/qt/TXBKbox.h"

#include <QTimer>

#include <algorithm>
#include <chrono>

namespace kq {

namespace {

// One idle slice: short enough that typing and scrolling stay smooth.
constexpr std::chrono::milliseconds kSliceBudget {4};

} // namespace

void TXBKbox::FinishReading()
{
    if (!m_tail)
        return;
    // Taken out first: what the reading calls sees no tail to finish.
    std::unique_ptr<PageTailReading> tail = std::move(m_tail);
    m_paragraphs.SetTailUnread(false);
    Paragraphs& paragraphs = m_paragraphs.ReadSoFar();
    {
        HostUpdateLock lock(*this);
        tail->ReadAll(*this, paragraphs);
    }
    settleTail();
}

void TXBKbox::readTailSlice()
{
    if (!m_tail)
        return;
    Paragraphs& paragraphs = m_paragraphs.ReadSoFar();
    bool done = false;
    {
        HostUpdateLock lock(*this);
        done = m_tail->ReadSome(*this, paragraphs, kSliceBudget);
    }
    if (!done) {
        QTimer::singleShot(0, this, &TXBKbox::readTailSlice);
        return;
    }
    m_tail.reset();
    m_paragraphs.SetTailUnread(false);
    // Laid out at the end, as one change of the scroll range.
    settleTail();
}

void TXBKbox::settleTail()
{
    const Paragraphs& paragraphs = m_paragraphs.ReadSoFar();
    if (m_layoutWidth == 0 || !m_page || paragraphs.empty() || Locked())
        return;
    InvalidateBatch batch(*this);
    const std::int32_t widest = m_widestExtent;
    std::int32_t y = paragraphs.front()->top;
    // The first screen keeps its lines; the tail is broken now.
    for (size_t i = 0; i < paragraphs.size(); ++i)
        y = paragraphs[i]->LayoutIfNeeded(y);
    if (m_widestExtent != widest)
        applyWidestExtent();
    m_page->SetVertRange(y);
    const int wanted = std::max(y, m_page->ClientSize().height());
    if (wanted != height())
        setTextBounds(x(), this->y(), width(), wanted);
    InvalidateRows(0, wanted);
}

const Paragraphs& TXBKbox::paragraphsReaching(std::int32_t paragraph) const
{
    const Paragraphs& read = m_paragraphs.ReadSoFar();
    if (m_paragraphs.TailUnread() && paragraph >= 0 && size_t(paragraph) + 1 < read.size())
        return read;
    return m_paragraphs.Whole();
}

} // namespace kq
