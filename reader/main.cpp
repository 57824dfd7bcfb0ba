/*
 * Runs the reader's process: the services and install steps go into a ReaderEnvironment,
 * StartReader does the start-up, and Finish gives the exit status after the event loop, if there
 * was one.
 */
#include "model/DocumentServices.h"
#include "model/qt/ProgramServices.h"
#include "model/uMsgDirFiles.h"
#include "platform/qt/QuitOnTerminate.h"
#include "reader/ReaderInstall.h"
#include "reader/StartReader.h"
#include "writer/StartWriter.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    kq::holdTerminateRequests();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kq::reader::kProgramName));
    const std::vector<std::string> args = kq::writer::ProgramArguments();
    kq::reader::ReaderEnvironment env;
    env.services = kq::InitProgramServices(kq::reader::kProgramName, true);
    // Copies the services and the document, so it outlives args; the paths are asked for only when
    // an install step runs.
    const auto context = [services = env.services, document = kq::reader::ReadReaderSwitches(args).document] {
        return kq::reader::ReaderInstallContext{QApplication::applicationFilePath().toStdString(), document,
                                                kq::GetTempDir(), services->messages.get()};
    };
    env.doInit = [context] { kq::reader::DoInit(context()); };
    env.doDeinst = [context] { return kq::reader::DoDeinst(context()); };
    kq::closeWindowsOnTerminate(); // a session may end us while we start
    auto run = kq::reader::StartReader(args, env);
    // Without a window, as after /DEINST, no closing window would end the loop.
    if (run->mainForm() && !kq::terminateRequested())
        QApplication::exec();
    return run->Finish();
}
