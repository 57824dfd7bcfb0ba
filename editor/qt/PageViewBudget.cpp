#include "editor/qt/PageViewBudget.h"

#include <algorithm>

namespace kq {

// Shared with the grants: a view may outlive the frame set that granted it
// while the widgets tear down.
struct PageViewBudget::Grant::Counts {
    int views = 0;
    std::int64_t bytes = 0;
};

PageViewBudget::Grant::Grant(std::shared_ptr<Counts> counts, std::int64_t bytes)
    : m_counts(std::move(counts))
    , m_bytes(bytes)
{
    ++m_counts->views;
    m_counts->bytes += m_bytes;
}

PageViewBudget::Grant::~Grant()
{
    --m_counts->views;
    m_counts->bytes -= m_bytes;
}

PageViewBudget::PageViewBudget() : m_counts(std::make_shared<Grant::Counts>()) {}

std::unique_ptr<PageViewBudget::Grant> PageViewBudget::Take(std::int64_t pageBytes)
{
    pageBytes = std::max<std::int64_t>(pageBytes, 0);
    if (m_counts->views >= kMaxViews)
        return nullptr;
    if (m_counts->views > 0 && m_counts->bytes + pageBytes > kMaxBytes)
        return nullptr;
    return std::unique_ptr<Grant>(new Grant(m_counts, pageBytes));
}

int PageViewBudget::ViewsInUse() const
{
    return m_counts->views;
}

} // namespace kq
