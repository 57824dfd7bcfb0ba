#include "platform/qt/QuitOnTerminate.h"
#include "reader/StartReader.h"
#include "writer/StartWriter.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    kq::holdTerminateRequests();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kq::reader::kProgramName));
    kq::closeWindowsOnTerminate(); // a session may end us while we start
    auto run = kq::reader::StartReader(kq::writer::ProgramArguments());
    if (run->mainForm() && !kq::terminateRequested())
        QApplication::exec();
    return run->Finish();
}
