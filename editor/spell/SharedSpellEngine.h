#pragma once
// One engine used by the interactive check on the user-interface thread and
// by background checks on their worker: every call goes through one lock.
// Held by shared pointer, so a worker that still runs keeps the engine alive
// after the checker closed it.

#include "editor/spell/SpellEngine.h"

#include <memory>
#include <mutex>

namespace kq {

class SharedSpellEngine {
public:
    explicit SharedSpellEngine(std::unique_ptr<SpellEngine> engine) : m_engine(std::move(engine)) {}

    template <typename F>
    decltype(auto) With(F&& f)
    {
        std::lock_guard lock(m_mutex);
        return f(*m_engine);
    }

private:
    std::mutex m_mutex;
    std::unique_ptr<SpellEngine> m_engine;
};

} // namespace kq
