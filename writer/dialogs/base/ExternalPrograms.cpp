/*
 * Chooses the program for a file and starts it under watch. A command is a list with the program
 * first and its arguments after; an empty list means there is nothing to run. The functions that
 * run a program each build such a list and a working folder and pass them to start, which puts the
 * process id in the caller's info and returns the watcher, or null on failure. StopProcessWait
 * later gives up the watch without ending the program.
 */
#include "writer/dialogs/base/ExternalPrograms.h"

#include "model/u3UtilsOptions.h"
#include "platform/DesktopDefaultApp.h"
#include "platform/qt/Launcher.h"
#include "writer/dialogs/base/DialogServices.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>

namespace kq {

namespace {

constexpr int kAskUser = 0;
constexpr int kDesktopDefault = 2;
constexpr int kConfigured = 3;

QStringList programWithFile(const QString& program, const QString& file)
{
    // Without this check the list would hold an empty program and the file, and would no longer
    // read as nothing to run.
    if (program.isEmpty())
        return {};
    return {program, file};
}

QStringList desktopDefault(const QString& file, const ProgramAsker& ask)
{
    const QString type = QMimeDatabase().mimeTypeForFile(file).name();
    const DefaultApp app = DefaultApplicationFor(type.toStdString(), file.toStdString());
    switch (app.answer) {
    case DefaultAppAnswer::Found: {
        QStringList command;
        for (const std::string& a : app.command)
            command << QString::fromStdString(a);
        // The lookup was given the file as well as its type, so its command is used as it comes
        // and the file is not added here.
        return command;
    }
    case DefaultAppAnswer::NoDefault:
        // A missing asker and a cancelled question both end as an empty program, hence an empty
        // list.
        return programWithFile(ask ? ask().value_or(QString()) : QString(), file);
    case DefaultAppAnswer::Unusable:
        break;
    }
    return {};
}

ProcessWatcher start(Launcher& launcher, const QStringList& command, const QString& folder, ProcessInformation& info,
                     QObject* receiver, TProcDoneThread::Handler handler)
{
    // Cleared before anything can fail, so a failed start never leaves the id of an earlier
    // process in info.
    info.pid = 0;
    if (command.isEmpty() || command.front().isEmpty())
        return nullptr;
    const qint64 pid = launcher.startWatchedProgram(command.front(), command.mid(1), folder);
    if (pid <= 0)
        return nullptr;
    info.pid = pid;
    return TProcDoneThread::Create(static_cast<pid_t>(pid), receiver, std::move(handler));
}

} // namespace

QStringList FindProgramForFile(const QString& file, const ProgramAsker& ask)
{
    const QString suffix = QFileInfo(file).suffix();
    // Only the part after the last dot counts: "a.tar.gz" is looked up as ".gz", and a name
    // without a suffix as an empty string, not as ".".
    const std::string extension = suffix.isEmpty() ? std::string() : "." + suffix.toStdString();
    const int behaviour = GetExtCompOption(extension, kDesktopDefault);
    switch (behaviour) {
    case kAskUser:
        return programWithFile(ask ? ask().value_or(QString()) : QString(), file);
    case 1:
    case kDesktopDefault:
        return desktopDefault(file, ask);
    case kConfigured:
        return programWithFile(QString::fromStdString(GetExtAppPath(extension)), file);
    default:
        return {};
    }
}

std::optional<QString> AskProgramForFile(DialogServices& services, QWidget* parent)
{
    const auto chosen = services.ChooseOpenFile(parent, QString::fromUtf8(kAskProgramTitle),
                                                QStringLiteral("Tutti i files (*.*)|*"), {});
    if (!chosen || chosen->empty())
        return std::nullopt;
    return QString::fromStdString(chosen->string());
}

ProcessWatcher RunAssociatedAndWait(Launcher& launcher, const QString& file, ProcessInformation& info,
                                    QObject* receiver, TProcDoneThread::Handler handler, const ProgramAsker& ask)
{
    info.pid = 0;
    // This may put a question to the user through ask, so the call can last as long as the answer
    // takes.
    const QStringList command = FindProgramForFile(file, ask);
    return start(launcher, command, QFileInfo(file).absolutePath(), info, receiver, std::move(handler));
}

ProcessWatcher RunProgramAndWait(Launcher& launcher, const QString& program, const QString& parameters,
                                 const QString& file, ProcessInformation& info, QObject* receiver,
                                 TProcDoneThread::Handler handler)
{
    info.pid = 0;
    if (program.isEmpty())
        return nullptr;
    QStringList command{program};
    QString folder;
    if (!file.isEmpty() && !parameters.isEmpty()) {
        // splitCommand respects double quotes: -x "a b" gives the two arguments -x and a b. The
        // file is added afterwards as one argument, so spaces in its path do no harm. If either
        // the file or the parameters are empty, the program starts alone in its own folder.
        command << QProcess::splitCommand(parameters) << file;
        folder = QFileInfo(file).absolutePath();
    } else {
        folder = QFileInfo(program).absolutePath();
    }
    return start(launcher, command, folder, info, receiver, std::move(handler));
}

ProcessWatcher RunProgramWithArguments(Launcher& launcher, const QString& program, const QStringList& arguments,
                                       const QString& file, ProcessInformation& info, QObject* receiver,
                                       TProcDoneThread::Handler handler)
{
    info.pid = 0;
    if (program.isEmpty())
        return nullptr;
    QStringList command{program};
    // These arguments are already separate and are passed on without splitting.
    command << arguments << file;
    return start(launcher, command, QFileInfo(file).absolutePath(), info, receiver, std::move(handler));
}

bool StopProcessWait(ProcessInformation& info, const ProcessWatcher& watcher)
{
    if (watcher)
        watcher->Detach();
    const qint64 pid = info.pid;
    // Clearing the id makes a second call return true at once.
    info.pid = 0;
    if (pid == 0)
        return true;
    // The program is left running: the author may still be saving in it.
    return pid > 0;
}

} // namespace kq
