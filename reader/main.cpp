#include "editor/qt/EditorPageViews.h"
#include "editor/qt/ObjectViewFactories.h"
#include "model/qt/ProgramServices.h"
#include "platform/qt/QuitOnTerminate.h"
#include "reader/MainForm.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kq::reader::kProgramName));
    auto services = kq::InitProgramServices(kq::reader::kProgramName, true);
    kq::InstallEditorPageViews(*services);
    kq::RegisterObjectViewFactories(*services);
    kq::closeWindowsOnTerminate();
    kq::reader::TMainForm mainForm(services);
    mainForm.show();
    return QApplication::exec();
}
