/*
 * Runs an external program to its end, blocking the caller, and hands back its exit code and
 * output. No result means that the program was not found or did not start; once started, a crash
 * or timeout gives exit code -1 together with the output so far.
 */
#include "convert/qt/ProcessProgramRunner.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace kq {

std::optional<ProgramOutput> ProcessProgramRunner::Run(const std::string& program,
                                                       const std::vector<std::string>& arguments,
                                                       const std::string& workingFolder)
{
    const QString path = QStandardPaths::findExecutable(QString::fromStdString(program));
    if (path.isEmpty())
        return std::nullopt;
    QStringList list;
    for (const std::string& a : arguments)
        list << QString::fromStdString(a);
    QProcess process;
    // Error output arrives in the same stream, in the order of writing.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(QString::fromStdString(workingFolder));
    process.start(path, list);
    if (!process.waitForStarted())
        return std::nullopt;
    ProgramOutput result;
    if (!process.waitForFinished(m_timeoutMs)) {
        process.kill();
        // Waits for the killed process to end before its output is read.
        process.waitForFinished();
        result.exitCode = -1;
    } else {
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    result.output = process.readAll().toStdString();
    return result;
}

} // namespace kq
