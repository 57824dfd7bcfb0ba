#pragma once
// A view the model remembers without owning it. Whoever makes the view
// gives a handle that answers the view while it lives and nothing once it
// is destroyed (a QPointer on the Qt side), so freeing a view never leaves
// a dangling pointer in the model.

#include <functional>
#include <utility>

class QObject;

namespace kq {

class ViewHandle {
public:
    using Resolver = std::function<QObject*()>;

    ViewHandle() = default;
    explicit ViewHandle(Resolver resolve) : m_resolve(std::move(resolve)) {}

    // The view, nullptr when there is none or it was destroyed.
    QObject* get() const { return m_resolve ? m_resolve() : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

private:
    Resolver m_resolve;
};

} // namespace kq
