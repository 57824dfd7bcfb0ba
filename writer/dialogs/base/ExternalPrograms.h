#pragma once
// Editing a file in another program and learning when it ends: which program
// a file's extension asks for, starting it with the file as one argument in
// the file's folder, and the watcher that calls back on the GUI thread.

#include "components/qt/TProcDoneThread.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QObject;
class QWidget;

namespace kq {

class DialogServices;
class Launcher;

inline constexpr char kAskProgramTitle[] = "Scegli l'applicazione da usare:";

// The started program; pid 0 when nothing was started.
struct ProcessInformation {
    qint64 pid = 0;
};

// The user's choice of a program; nothing after Cancel.
using ProgramAsker = std::function<std::optional<QString>()>;

// The program and its arguments (the file among them); empty when none.
QStringList FindProgramForFile(const QString& file, const ProgramAsker& ask);
// The open dialog "Scegli l'applicazione da usare:".
std::optional<QString> AskProgramForFile(DialogServices& services, QWidget* parent);

using ProcessWatcher = std::shared_ptr<TProcDoneThread>;

// Starts the file's program in the file's folder; the handler runs on the GUI
// thread when it ends, while the receiver lives. Nothing when there is no
// program or it cannot start (info.pid 0).
ProcessWatcher RunAssociatedAndWait(Launcher& launcher, const QString& file, ProcessInformation& info,
                                    QObject* receiver, TProcDoneThread::Handler handler, const ProgramAsker& ask);
// The program with its parameters (split as a command line is, never by a
// shell) and the file in the file's folder; with no file or no parameters
// the program alone in its own folder.
ProcessWatcher RunProgramAndWait(Launcher& launcher, const QString& program, const QString& parameters,
                                 const QString& file, ProcessInformation& info, QObject* receiver,
                                 TProcDoneThread::Handler handler);
// The program with an argument list (each one passed as it is) and the file
// last, in the file's folder.
ProcessWatcher RunProgramWithArguments(Launcher& launcher, const QString& program, const QStringList& arguments,
                                       const QString& file, ProcessInformation& info, QObject* receiver,
                                       TProcDoneThread::Handler handler);
// No call comes any more; the program runs on. True when nothing was started
// or the process is still known.
bool StopProcessWait(ProcessInformation& info, const ProcessWatcher& watcher);

// One edit of a copy in another program, as the album and the image editor
// run it: the copy, whether a program is at work on it, whether its end is
// to be ignored, and the watcher that tells its end.
struct ExternalEdit {
    std::string file;
    bool idle = true;
    bool cancelled = false;
    ProcessInformation process;
    ProcessWatcher watcher;

    // Nothing runs and no copy is known.
    void Reset()
    {
        file.clear();
        idle = true;
        cancelled = false;
        watcher.reset();
        process = {};
    }
    // No end of the program reaches the dialog any more; the program runs on.
    void StopWaiting()
    {
        if (watcher || process.pid)
            StopProcessWait(process, watcher);
        watcher.reset();
    }
    // The program's end arrived: nothing to wait for.
    void Ended()
    {
        watcher.reset();
        process = {};
    }
    // Closed or cancelled while the program runs: its end is ignored.
    void Abandon()
    {
        cancelled = true;
        StopWaiting();
        idle = true;
    }
};

} // namespace kq
