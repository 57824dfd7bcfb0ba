#pragma once
// Tells whoever shows a document that it is going away, so that a view never
// keeps a pointer to a freed document. Plain C++: the model knows no views.

#include <functional>
#include <map>

namespace kq {

class FreeNotifier {
public:
    using Handler = std::function<void()>;

    FreeNotifier() = default;
    FreeNotifier(const FreeNotifier&) = delete;
    FreeNotifier& operator=(const FreeNotifier&) = delete;

    // The handler runs once, when the owner is freed. The token unsubscribes.
    int Subscribe(Handler handler)
    {
        const int token = m_next++;
        m_handlers.emplace(token, std::move(handler));
        return token;
    }
    void Unsubscribe(int token) { m_handlers.erase(token); }

    // Each handler runs once; a handler may unsubscribe others.
    void NotifyFreed()
    {
        while (!m_handlers.empty()) {
            auto node = m_handlers.extract(m_handlers.begin());
            node.mapped()();
        }
    }

private:
    std::map<int, Handler> m_handlers;
    int m_next = 1;
};

} // namespace kq
