#include "writer/CommandRunner.h"

#include "writer/SilentAbort.h"

#include <exception>

namespace kq::writer {

namespace {

// Gives the editor its focus back however the command ended.
class RefocusOnExit {
public:
    explicit RefocusOnExit(const std::function<void()>& refocus) : m_refocus(refocus) {}
    ~RefocusOnExit()
    {
        if (!m_refocus)
            return;
        try {
            m_refocus();
        } catch (...) {
            // A window on its way out may refuse the focus; nothing to tell.
        }
    }
    RefocusOnExit(const RefocusOnExit&) = delete;
    RefocusOnExit& operator=(const RefocusOnExit&) = delete;

private:
    const std::function<void()>& m_refocus;
};

} // namespace

bool CommandRunner::run(const std::function<void()>& command) noexcept
{
    RefocusOnExit refocus(m_hooks.refocus);
    BusyScope busy(*this);
    try {
        command();
        return true;
    } catch (const SilentAbort&) {
    } catch (const std::exception& e) {
        const std::string text = e.what();
        report(text.empty() ? std::string(kUnknownErrorMessage) : text);
    } catch (...) {
        report(std::string(kUnknownErrorMessage));
    }
    return false;
}

void CommandRunner::report(const std::string& message) noexcept
{
    if (!m_hooks.showError)
        return;
    try {
        m_hooks.showError(message);
    } catch (...) {
        // The error box itself failed: nothing is left to tell the user with.
    }
}

} // namespace kq::writer
