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
// Paragraphs read and laid out between two looks at the clock.
constexpr size_t kSliceStep = 32;

} // namespace

void TXBKbox::FinishReading()
{
    // Taken out first: what the reading calls sees no tail to finish.
    std::unique_ptr<PageTailReading> tail = m_paragraphs.TakeTail();
    if (!tail)
        return;
    Paragraphs& paragraphs = m_paragraphs.ReadSoFar();
    {
        HostUpdateLock lock(*this);
        tail->ReadAll(*this, paragraphs);
    }
    settleTail();
}

void TXBKbox::readTailSlice()
{
    // Out of the store while it reads, as in FinishReading.
    std::unique_ptr<PageTailReading> tail = m_paragraphs.TakeTail();
    if (!tail)
        return;
    Paragraphs& paragraphs = m_paragraphs.ReadSoFar();
    const auto until = std::chrono::steady_clock::now() + kSliceBudget;
    bool done = false;
    {
        HostUpdateLock lock(*this);
        // Read and laid out a few at a time, so that no slice and not the
        // last one breaks a long tail's lines all at once.
        while (!done && std::chrono::steady_clock::now() < until) {
            const size_t before = paragraphs.size();
            done = tail->ReadSome(*this, paragraphs, kSliceStep);
            if (m_layoutWidth == 0 || before == 0)
                continue;
            std::int32_t y = paragraphs[before - 1]->bottom + 1;
            for (size_t i = before; i < paragraphs.size(); ++i)
                y = paragraphs[i]->LayoutIfNeeded(y);
        }
    }
    if (!done) {
        m_paragraphs.SetTail(std::move(tail));
        QTimer::singleShot(0, this, &TXBKbox::readTailSlice);
        return;
    }
    // One change of the scroll range, to the measured height.
    settleTail();
}

void TXBKbox::settleTail()
{
    const Paragraphs& paragraphs = m_paragraphs.ReadSoFar();
    if (m_layoutWidth == 0 || !m_page || paragraphs.empty())
        return;
    InvalidateBatch batch(*this);
    // What a slice laid out keeps its lines; a tail read at once is broken now.
    std::int32_t y = paragraphs.front()->top;
    for (size_t i = 0; i < paragraphs.size(); ++i)
        y = paragraphs[i]->LayoutIfNeeded(y);
    if (m_widestExtent > m_layoutWidth)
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
