#include "editor/qt/EditorPageViews.h"
#include "editor/qt/ObjectViewFactories.h"
#include "model/qt/ProgramServices.h"
#include "platform/qt/QuitOnTerminate.h"
#include "writer/MainForm.h"
#include "writer/StartSwitches.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kq::writer::kProgramName));
    auto services = kq::InitProgramServices(kq::writer::kProgramName, false);
    kq::InstallEditorPageViews(*services);
    kq::RegisterObjectViewFactories(*services);
    kq::closeWindowsOnTerminate();
    kq::writer::TMainForm mainForm(services);
    mainForm.show();
    std::vector<std::string> params;
    for (const QString& arg : QApplication::arguments().mid(1))
        params.push_back(arg.toStdString());
    if (const std::string document = kq::writer::ReadStartSwitches(params).document; !document.empty())
        mainForm.OpenFile(document);
    return QApplication::exec();
}
