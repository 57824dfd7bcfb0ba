// A test's bash script run on a virtual screen against the real programs,
// with the test's own settings and data folders: its exit code and output.
#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QtGlobal>
#include <QString>
#include <QStringList>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/types.h>
#include <unistd.h>

namespace kq::test {

// Shell functions a script may source from beside itself: . "$(dirname "$0")/desktop.sh"
inline constexpr const char* kDesktopFunctions = R"sh(
# The menus and toolbars settle after the window shows with every menu: the
# menu bar is taken as settled once it has changed and then looked the same
# four times in a row, half a second apart (or, not changing, after eight
# seconds by the clock: a grab alone can take two on a loaded machine).
settle() {
  first=""; last=""; same=0; start=$SECONDS
  for _ in $(seq 60); do
    sleep 0.5
    now=$(import -window "$1" -crop 800x24+0+0 png:- 2>/dev/null | md5sum)
    [ -n "$first" ] || first="$now"
    if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; fi
    if [ "$same" -ge 4 ] && { [ "$now" != "$first" ] || [ $((SECONDS - start)) -ge 8 ]; }; then return; fi
    last="$now"
  done
}
)sh";

// The virtual screen's server options. The server stays up while programs
// come and go: a bare Xvfb resets when its last client leaves and drops a
// program still connecting, such as the copy a program starts as it ends.
// Keys do not repeat: xdotool lets go of ctrl+s's Ctrl before the s, and a
// loaded machine may pause it there longer than the repeat delay, so the
// server would type plain s's into the program.
inline QString XvfbServerOptions(const char* screen = "1024x768x24")
{
    return QStringLiteral("-noreset -r -screen 0 ") + QString::fromLatin1(screen);
}

// Starts a desktop run in a process group of its own: the server, the
// script and the programs it starts are all in it.
inline void StartInOwnGroup(QProcess& run, const QString& program, const QStringList& arguments)
{
    run.setChildProcessModifier([] { ::setpgid(0, 0); });
    run.start(program, arguments);
}

// Ends a run's whole group: asked first, so the server takes its lock file
// away, then killed, as a program asking to save its work does not end.
inline void EndGroup(QProcess& run)
{
    const pid_t group = static_cast<pid_t>(run.processId());
    if (group <= 0)
        return;
    ::kill(-group, SIGTERM);
    QElapsedTimer asked;
    asked.start();
    while (::kill(-group, 0) == 0 && asked.elapsed() < 3000) {
        run.waitForFinished(100);
        QThread::msleep(50);
    }
    ::kill(-group, SIGKILL);
    run.waitForFinished(5000);
}

// The sanitizer build runs the programs about three times as slowly (its
// tests get KQ_WORK_SLOWDOWN): watchdogs on a whole program's work, never
// its pauses, are scaled by it.
inline int WorkSlowdown()
{
    const int factor = qEnvironmentVariableIntValue("KQ_WORK_SLOWDOWN");
    return factor > 0 ? factor : 1;
}

struct DesktopRun {
    int exitCode = -1; // -1: it did not start or did not end in time
    std::string output;
};

// Runs folder/drive.sh with the arguments; the folder holds "config" and "data".
inline DesktopRun RunDesktopScript(const std::filesystem::path& folder, const QStringList& arguments,
                                   int timeoutMs = 120000)
{
    std::ofstream(folder / "desktop.sh") << kDesktopFunctions;
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("KQ_CONFIG_ROOT"), QString::fromStdString((folder / "config").string()));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((folder / "data").string()));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    QStringList all {QStringLiteral("-a"), QStringLiteral("-s"), XvfbServerOptions(),
                     QStringLiteral("bash"), QString::fromStdString((folder / "drive.sh").string())};
    all += arguments;
    StartInOwnGroup(run, QStringLiteral("xvfb-run"), all);
    DesktopRun result;
    if (!run.waitForStarted(10000))
        return result;
    const bool finished = run.waitForFinished(timeoutMs);
    if (!finished)
        EndGroup(run);
    result.output = run.readAll().toStdString();
    if (finished)
        result.exitCode = run.exitCode();
    return result;
}

// A box a script printed as "<name> <w> <h> +<x> +<y>" (ImageMagick's trim
// geometry); none when the name was not printed.
struct Box {
    int w = 0, h = 0, x = -1, y = -1;
};

inline Box boxOf(const std::string& output, const std::string& name)
{
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(name + " ", 0) == 0) {
            Box box;
            char sign = 0;
            std::istringstream fields(line.substr(name.size() + 1));
            if (fields >> box.w >> box.h >> sign >> box.x >> sign >> box.y)
                return box;
        }
    return {};
}

} // namespace kq::test
