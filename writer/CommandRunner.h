#pragma once
// The one entry every command of the main window goes through. Exceptions
// never cross Qt's event loop: a silent abort ends the command quietly, any
// other error is shown once; the idle flag is false while the command runs
// and, like the editor's focus, always comes back.

#include <functional>
#include <string>
#include <string_view>

namespace kq::writer {

// Shown for an error that carries no text of its own.
inline constexpr std::string_view kUnknownErrorMessage = "Errore imprevisto.";

class CommandRunner {
public:
    struct Hooks {
        std::function<void(const std::string&)> showError; // the error box
        std::function<void()> refocus;                    // focus back to the editor
    };

    explicit CommandRunner(Hooks hooks) : m_hooks(std::move(hooks)) {}

    // True while no command, dialog or load of the window is running and the
    // program is in the foreground; timers act only then.
    bool idle() const { return m_busyDepth == 0 && !m_background; }
    // The program lost (true) or regained (false) the focus. Kept apart from
    // the commands, so a command that ends in the background leaves the
    // window idle once it comes back, and never busy for good.
    void setInBackground(bool background) { m_background = background; }

    // Runs a command. True when it ended normally, false after an abort or an
    // error. Never throws.
    bool run(const std::function<void()>& command) noexcept;

    // Holds the window busy for a scope; a nested scope (a dialog's command
    // inside a command) leaves it busy when it ends.
    class BusyScope {
    public:
        explicit BusyScope(CommandRunner& runner) : m_runner(runner) { ++runner.m_busyDepth; }
        ~BusyScope() { --m_runner.m_busyDepth; }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        CommandRunner& m_runner;
    };

private:
    void report(const std::string& message) noexcept;

    Hooks m_hooks;
    int m_busyDepth = 0;
    bool m_background = false;
};

} // namespace kq::writer
