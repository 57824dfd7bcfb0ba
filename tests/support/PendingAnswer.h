// The answer a walk's row arranges for the modal dialog its item opens, and
// whether it came.
#pragma once

#include <functional>
#include <memory>

namespace kq::test {

struct PendingAnswer {
    std::shared_ptr<void> watcher;
    std::function<bool()> came;
};

inline PendingAnswer& pending()
{
    static PendingAnswer answer;
    return answer;
}

// Whether the answer arranged last came; it is forgotten either way.
inline bool answered()
{
    const bool came = pending().came && pending().came();
    pending() = {};
    return came;
}

} // namespace kq::test
