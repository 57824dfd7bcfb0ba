// The Help menu: the help book in a viewer instance of the writer or in the
// editor, the examples viewer, and the maker's web pages; also the binding
// of these commands and of "N&uovo da..." to their items.
#include "writer/MainForm.h"

#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKset.h"
#include "model/u3UtilsOptions.h"
#include "model/uMsgDirBoxes.h"
#include "platform/qt/Launcher.h"
#include "writer/HelpFiles.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

namespace kq::writer {

namespace fs = std::filesystem;

namespace {

// The maker's list of its programs is asked for in Italian.
constexpr const char* kLanguageQuery = "lang";
constexpr const char* kItalian = "1040";

} // namespace

CommandHandlers TMainForm::helpCommandHandlers()
{
    return {
        {"Nuovoda1Click", [this](QAction&) { RunDialogCommand([this] { Nuovoda1Click(); }); }},
        {"HelpContents", runCommand(&TMainForm::HelpContents)},
        {"HelpSearch", runCommand(&TMainForm::HelpSearch)},
        {"Help1Click", runCommand(&TMainForm::Help1Click)},
        {"Esempi1Click", runCommand(&TMainForm::Esempi1Click)},
        {"Esempiineditor1Click", runCommand(&TMainForm::Esempiineditor1Click)},
        {"LealtreversionidiQuil1Click", runCommand(&TMainForm::LealtreversionidiQuil1Click)},
        {"Contactus1Click", runCommand(&TMainForm::Contactus1Click)},
    };
}

std::vector<fs::path> TMainForm::examplesFolders() const
{
    return m_hooks.examplesFolders.empty() ? ExamplesFolders() : m_hooks.examplesFolders;
}

// The writer has no help index or search of its own: the items stay hidden
// and only give the editor its focus back.
void TMainForm::HelpContents() { m_editor->FocusActive(); }

void TMainForm::HelpSearch() { m_editor->FocusActive(); }

void TMainForm::HelpHowToUse() { m_editor->FocusActive(); }

void TMainForm::Help1Click()
{
    const ExampleFile help = HelpDocument(examplesFolders());
    if (!help.found) {
        m_services->Messages().ShowInfo(ExamplesMissingMessage(help.path));
        return;
    }
    if (!m_launcher)
        m_launcher = std::make_shared<DesktopLauncher>();
    // A second writer, run as a viewer of the help book.
    const QString program = QCoreApplication::applicationFilePath();
    m_launcher->startProgram(program, {QStringLiteral("/HELP"), QString::fromStdString(help.path.string())},
                             QCoreApplication::applicationDirPath());
}

void TMainForm::Esempi1Click()
{
    if (m_viewerMode)
        return;
    const ExampleFile examples = ExamplesDocument(examplesFolders());
    if (!examples.found) {
        m_services->Messages().ShowInfo(ExamplesMissingMessage(examples.path));
        return;
    }
    if (showExamples)
        showExamples(examples.path);
}

void TMainForm::Esempiineditor1Click()
{
    if (m_viewerMode)
        return;
    const ExampleFile help = HelpDocument(examplesFolders());
    if (!help.found) {
        m_services->Messages().ShowInfo(ExamplesMissingMessage(help.path));
        return;
    }
    OpenAnyFile(help.path, true);
}

void TMainForm::LealtreversionidiQuil1Click()
{
    const std::string address = ReadOption(kOtherProgramsOption);
    if (address.empty())
        return;
    QUrl url(QString::fromStdString(address));
    QUrlQuery query(url);
    query.removeAllQueryItems(QString::fromLatin1(kLanguageQuery));
    query.addQueryItem(QString::fromLatin1(kLanguageQuery), QString::fromLatin1(kItalian));
    url.setQuery(query);
    OpenWithDesktop(url.toString(QUrl::FullyEncoded));
}

void TMainForm::Contactus1Click()
{
    const std::string address = ReadOption(kContactOption);
    if (address.empty())
        return;
    OpenWithDesktop(QString::fromStdString(address));
}

void TMainForm::OpenWithDesktop(const QString& target)
{
    if (!m_launcher)
        m_launcher = std::make_shared<DesktopLauncher>();
    // The opener may fail long after it started (no browser): the user is
    // told then, once, while this window is still there.
    QPointer<TMainForm> self(this);
    const std::string text = std::string(kOpenFileError) + target.toStdString();
    const auto failed = [self, text] {
        if (self)
            self->m_services->Messages().ShowError(text);
    };
    if (!m_launcher->openWithDesktop(target, failed))
        failed();
}

} // namespace kq::writer
