// A test's bash script run on a virtual screen against the real programs,
// with the test's own settings and data folders: its exit code and output.
#pragma once

#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <string>

namespace kq::test {

struct DesktopRun {
    int exitCode = -1; // -1: it did not start or did not end in time
    std::string output;
};

// Runs folder/drive.sh with the arguments; the folder holds "config" and "data".
inline DesktopRun RunDesktopScript(const std::filesystem::path& folder, const QStringList& arguments,
                                   int timeoutMs = 120000)
{
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("KQ_CONFIG_ROOT"), QString::fromStdString((folder / "config").string()));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((folder / "data").string()));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    QStringList all {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"),
                     QStringLiteral("bash"), QString::fromStdString((folder / "drive.sh").string())};
    all += arguments;
    run.start(QStringLiteral("xvfb-run"), all);
    DesktopRun result;
    if (!run.waitForStarted(10000))
        return result;
    const bool finished = run.waitForFinished(timeoutMs);
    result.output = run.readAll().toStdString();
    if (finished)
        result.exitCode = run.exitCode();
    return result;
}

} // namespace kq::test
