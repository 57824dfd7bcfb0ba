#include "platform/qt/QuitOnTerminate.h"
#include "writer/StartWriter.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kq::writer::kProgramName));
    auto run = kq::writer::StartWriter(kq::writer::ProgramArguments());
    if (run->mainForm()) {
        kq::closeWindowsOnTerminate();
        QApplication::exec();
    }
    return run->Finish();
}
