#include "platform/qt/QuitOnTerminate.h"
#include "reader/StartReader.h"
#include "writer/StartWriter.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kq::reader::kProgramName));
    auto run = kq::reader::StartReader(kq::writer::ProgramArguments());
    if (run->mainForm()) {
        kq::closeWindowsOnTerminate();
        QApplication::exec();
    }
    return run->Finish();
}
