#pragma once
// How many page views, and how much page text, one shown page may open in
// all: its frames, the floating frames on it and every view nested in those.
// A small file can name the same page from hundreds of frames or fan out
// floating frames at every level; past the budget a frame shows its empty
// placeholder, so memory and time follow what is shown, not what is named.

#include <cstdint>
#include <memory>

namespace kq {

class PageViewBudget {
public:
    static constexpr int kMaxViews = 64;
    static constexpr std::int64_t kMaxBytes = std::int64_t(2) << 20;

    // One page view's share; handed back when it goes.
    class Grant {
    public:
        ~Grant();
        Grant(const Grant&) = delete;
        Grant& operator=(const Grant&) = delete;

    private:
        friend class PageViewBudget;
        struct Counts;
        Grant(std::shared_ptr<Counts> counts, std::int64_t bytes);
        std::shared_ptr<Counts> m_counts;
        std::int64_t m_bytes;
    };

    PageViewBudget();
    // A share for a view of a page of that many bytes; nullptr past the
    // budget. A page larger than the whole budget still gets the first view.
    std::unique_ptr<Grant> Take(std::int64_t pageBytes);
    int ViewsInUse() const;

private:
    std::shared_ptr<Grant::Counts> m_counts;
};

} // namespace kq
