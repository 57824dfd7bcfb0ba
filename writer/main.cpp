/*
 * Starts the writer, runs its event loop and returns the exit code from Finish. Termination
 * requests are held before QApplication exists, and closing windows on them is switched on just
 * before StartWriter.
 */
#include "model/DocumentServices.h"
#include "model/qt/ProgramServices.h"
#include "model/uMsgDirFiles.h"
#include "platform/qt/QuitOnTerminate.h"
#include "writer/StartWriter.h"
#include "writer/WriterInstall.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    kq::holdTerminateRequests();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kq::writer::kProgramName));
    const std::vector<std::string> args = kq::writer::ProgramArguments();
    kq::writer::WriterEnvironment env;
    env.services = kq::InitProgramServices(kq::writer::kProgramName, false);
    // Captures the services by value and builds the context at each call, so the paths are read
    // when needed.
    const auto context = [services = env.services] {
        return kq::writer::WriterInstallContext{QApplication::applicationFilePath().toStdString(), kq::GetTempDir(),
                                                services->messages.get()};
    };
    const bool install = kq::writer::ReadStartSwitches(args).install();
    env.doInit = [context, install] { return kq::writer::DoInit(install, context()); };
    env.doDeinst = [context] { return kq::writer::DoDeinst(context()); };
    env.hooks.detectWordAtStart = true;
    kq::closeWindowsOnTerminate(); // a session may end us while we start
    auto run = kq::writer::StartWriter(args, env);
    // Without a main form, or with a termination request already in, the loop is skipped but
    // Finish still runs.
    if (run->mainForm() && !kq::terminateRequested())
        QApplication::exec();
    return run->Finish();
}
