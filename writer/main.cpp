#include "model/qt/ProgramServices.h"
#include "platform/qt/QuitOnTerminate.h"
#include "writer/MainForm.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kq::writer::kProgramName));
    auto services = kq::InitProgramServices(kq::writer::kProgramName, false);
    kq::closeWindowsOnTerminate();
    kq::writer::TMainForm mainForm(services);
    mainForm.show();
    // Every parameter joined by blanks names the document to open.
    const QStringList args = QApplication::arguments().mid(1);
    if (!args.isEmpty())
        mainForm.OpenFile(args.join(QLatin1Char(' ')).toStdString());
    return QApplication::exec();
}
