#include "model/qt/ProgramServices.h"
#include "platform/qt/QuitOnTerminate.h"
#include "writer/MainForm.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kq::writer::kProgramName));
    kq::InitProgramServices(kq::writer::kProgramName, false);
    kq::closeWindowsOnTerminate();
    kq::writer::TMainForm mainForm;
    mainForm.show();
    return QApplication::exec();
}
