#pragma once
// The one way the programs start other programs or hand a file or address to
// the desktop: a program gets its arguments as a list, never through a shell;
// a file or address goes to the desktop's opener as one argument.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kq {

class Launcher {
public:
    // Called from the event loop when the opener, once started, ends with an
    // error status (nothing can open the address); never after the launcher
    // is gone.
    using OpenFailed = std::function<void()>;

    virtual ~Launcher() = default;
    // Opens a file (a path) or an address (with a scheme, as "http://...")
    // with the program the desktop associates with it and returns at once.
    // False when nothing could be started: the file is missing, or there is
    // no opener; a later failure of the opener calls `failed`.
    virtual bool openWithDesktop(const QString& target, OpenFailed failed = {}) = 0;
    // Starts the program with the arguments in the working folder (empty: the
    // current one) and returns at once; false when it could not be started.
    virtual bool startProgram(const QString& program, const QStringList& args, const QString& folder) = 0;
    // The same for a program whose end is waited for: it is our child, in a
    // session of its own; its process id, or -1 when it could not be started.
    virtual qint64 startWatchedProgram(const QString& /*program*/, const QStringList& /*args*/,
                                       const QString& /*folder*/)
    {
        return -1;
    }
};

// The desktop's opener (xdg-open, or the program given) and detached processes.
class DesktopLauncher final : public Launcher {
public:
    explicit DesktopLauncher(QString opener = QStringLiteral("xdg-open"));
    bool openWithDesktop(const QString& target, OpenFailed failed = {}) override;
    bool startProgram(const QString& program, const QStringList& args, const QString& folder) override;
    qint64 startWatchedProgram(const QString& program, const QStringList& args, const QString& folder) override;

private:
    QString m_opener;
    // Openers still running hold it weakly: their reports die with us.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace kq
