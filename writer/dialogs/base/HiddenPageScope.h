#pragma once
// Hides the shown page, which stores its text into the document, for the
// length of a scope, and shows a page again when the scope ends, however it
// ends: the one hidden unless another was named meanwhile. show(-1) hides;
// an empty show does nothing.

#include <functional>
#include <utility>

namespace kq {

class HiddenPageScope {
public:
    HiddenPageScope(int shown, std::function<void(int page)> show) : m_page(shown), m_show(std::move(show))
    {
        if (m_show)
            m_show(-1);
    }
    ~HiddenPageScope()
    {
        if (m_show)
            m_show(m_page);
    }
    HiddenPageScope(const HiddenPageScope&) = delete;
    HiddenPageScope& operator=(const HiddenPageScope&) = delete;

    void ShowAtEnd(int page) { m_page = page; }

private:
    int m_page;
    std::function<void(int)> m_show;
};

} // namespace kq
