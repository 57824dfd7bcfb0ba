#pragma once
// The one way the programs start other programs or hand a file or address to
// the desktop: a program gets its arguments as a list, never through a shell;
// a file or address goes to the desktop's opener as one argument.

#include <QString>
#include <QStringList>

namespace kq {

class Launcher {
public:
    virtual ~Launcher() = default;
    // Opens a file (a path) or an address (with a scheme, as "http://...")
    // with the program the desktop associates with it. False when nothing
    // opened it: the file is missing, or no opener took it.
    virtual bool openWithDesktop(const QString& target) = 0;
    // Starts the program with the arguments in the working folder (empty: the
    // current one) and returns at once; false when it could not be started.
    virtual bool startProgram(const QString& program, const QStringList& args, const QString& folder) = 0;
};

// The desktop's opener (xdg-open) and detached processes.
class DesktopLauncher final : public Launcher {
public:
    bool openWithDesktop(const QString& target) override;
    bool startProgram(const QString& program, const QStringList& args, const QString& folder) override;
};

} // namespace kq
