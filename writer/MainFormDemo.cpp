// The examples and presentation viewer seen from the main window: the
// guided presentation shown modally at the first start, under /INIT and
// from the Help menu, and the examples viewer kept after its first use.
#include "writer/MainForm.h"

#include "writer/HelpFiles.h"

#include "components/qt/TOzToolBar97.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/DocumentServices.h"
#include "model/TXBKset.h"
#include "model/uMsgDirBoxes.h"
#include "model/u3UtilsOptions.h"
#include "platform/qt/DataFolders.h"
#include "writer/MainFormLinks.h"
#include "writer/dialogs/user/TFdemo.h"


namespace kq::writer {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileNotFound = "File non trovato: ";

} // namespace

TFdemo* TMainForm::demo() const { return m_demo.data(); }

TFdemo& TMainForm::demoViewer()
{
    if (!m_demo)
        m_demo = new TFdemo(secondaryWindows(), dialogServices(), this);
    return *m_demo;
}

void TMainForm::Mostrademo1Click() { ShowPresentation(); }

void TMainForm::ShowPresentation()
{
    CommandRunner::BusyScope busy(m_commands);
    // Shown or not, the presentation is not offered again at the next start.
    struct MarkShown {
        ~MarkShown() { WriteOption("demoShown", "1"); }
    } markShown;

    const ExampleFile presentation = PresentationDocument(examplesFolders());
    if (!presentation.found) {
        m_services->messages->ShowWarning(kFileNotFound + presentation.path.string());
        return;
    }
    const fs::path& file = presentation.path;

    const bool made = !m_demo;
    TFdemo& viewer = demoViewer();
    // A viewer made for this show goes with it, also when the show fails.
    struct FreeMade {
        QPointer<TFdemo> viewer;
        bool made;
        ~FreeMade()
        {
            if (made)
                delete viewer.data();
        }
    } freeMade{&viewer, made};

    // Hidden first: closing the viewer empties it.
    if (viewer.isVisible())
        viewer.hide();
    try {
        viewer.OpenDocument(file);
    } catch (const std::exception&) {
        return; // the document has told what was wrong with it
    }
    viewer.Preview().GoCoverPage();
    viewer.ToolbarFile()->show();
    viewer.exec();
}

void TMainForm::ShowExamples(const fs::path& document)
{
    TFdemo& viewer = demoViewer();
    try {
        viewer.OpenDocument(document);
    } catch (const std::exception&) {
        return; // the document has told what was wrong with it
    }
    viewer.setWindowTitle(QStringLiteral("Help - Examples"));
    viewer.ToolbarFile()->hide();
    viewer.Preview().GoCoverPage();
    viewer.show();
    viewer.raise();
}

} // namespace kq::writer
