// The Help menu and "N&uovo da...": the help book in a viewer instance or
// in the editor, the examples, the maker's pages, and new hypertexts from
// templates, copies or nothing.
#include "components/qt/FileListModel.h"
#include "components/qt/TOzFileListView.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "model/u3UtilsOptions.h"
#include "platform/FileBytes.h"
#include "model/qt/ProgramServices.h"
#include "platform/qt/DataFolders.h"
#include "platform/qt/RecordingLauncher.h"
#include "model/XBKheader.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/HelpFiles.h"
#include "writer/MainForm.h"
#include "writer/dialogs/base/FileBrowser.h"
#include "writer/dialogs/pages/TFNewHyp.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kq;
namespace fs = std::filesystem;

namespace {

// Saves a new book with the given number of pages, titled "Pagina 0", "Pagina 1" and so on. It
// returns void because ASSERT_TRUE needs that. A failed save marks the test as failed but returns
// only from this helper, so the caller still runs on.
void writeBookMainFormHelp(const fs::path& file, int pages)
{
    // Lets callers name a folder that does not exist yet, and does no harm when it already does.
    fs::create_directories(file.parent_path());
    TXBKset set;
    set.New();
    for (int i = 0; i < pages; ++i)
        views::addPage(set, views::pageMarkup("Pagina " + std::to_string(i)));
    ASSERT_TRUE(set.SaveToFile(file));
}

// Common ground of the tests: a main window with one three-page book open, whose message boxes and
// launches are recorded instead of shown or run. Tests trigger menu actions by name and then read
// boxes, launcher and the form's own state.
struct MainFormHelp : ::testing::Test {
    // Runs after the members are initialised, so XDG_DATA_HOME already points into the temporary
    // folder. The recorder must be in the services before the form is built from them. Checks here
    // are EXPECT, since ASSERT cannot be used in a constructor.
    MainFormHelp()
    {
        auto services = MakeProgramServices(writer::kProgramName);
        services->messages = boxes;
        writer::MainFormHooks hooks;
        // The order matters: the user's folder comes first, the installed one last. The message
        // about missing examples names the installed one.
        hooks.examplesFolders = {data("es_xbk"), installed()};
        form = std::make_unique<writer::TMainForm>(services, writer::StartSwitches{}, std::move(hooks));
        auto scripted = std::make_unique<test::ScriptedDialogServices>();
        // The raw pointer is taken before the next line moves ownership to the form.
        dialogs = scripted.get();
        form->SetDialogServices(std::move(scripted));
        form->resize(800, 600);
        form->SetLauncher(launcher);
        book = config.folder() / "libro.xbk";
        writeBookMainFormHelp(book, 3);
        EXPECT_TRUE(form->OpenFile(book));
    }
    // The form goes first, while the recorders and the temporary folder still exist. Objects it
    // left to deleteLater are then destroyed explicitly, as no event loop runs here to do it.
    ~MainFormHelp() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The user's data folder of the writer.
    fs::path data(const char* sub) const { return config.folder() / "data" / "KQ" / "quorin" / sub; }
    // What each help command shows when the examples are missing.
    // Where the program's own examples would be; the tests leave it empty.
    fs::path installed() const { return config.folder() / "programma" / "es_xbk"; }

    // Declared first because xdgData's initialiser reads its folder, and because members are
    // destroyed in reverse order, which keeps the folder until last.
    test::TempConfig config;
    test::ScopedEnv xdgData{"XDG_DATA_HOME", (config.folder() / "data").string()};
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    std::unique_ptr<writer::TMainForm> form;
    // Not owned: the form holds the object.
    test::ScriptedDialogServices* dialogs = nullptr;
    fs::path book;
};

// With both books present indexE.xbk is chosen; index.xbk serves when it is alone. Triggering the
// command twice must give two equal starts, so a second help request does not reuse the first.
TEST_F(MainFormHelp, HelpStartsAViewerOfTheHelpBookEachTime)
{
    struct Case {
        std::vector<const char*> files;
        const char* opened;
    };
    const Case cases[] = {
        {{"index.xbk", "indexE.xbk"}, "indexE.xbk"},
        {{"index.xbk"}, "index.xbk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opened);
        // Without this, indexE.xbk from the first case would remain and win in the second.
        fs::remove_all(data("es_xbk"));
        for (const char* name : c.files)
            writeBookMainFormHelp(data("es_xbk") / name, 1);
        launcher->started.clear();
        form->action("Help1")->trigger();
        form->action("Help1")->trigger();
        const QString path = QString::fromStdString((data("es_xbk") / c.opened).lexically_normal().string());
        // The viewer is this same executable, started with /HELP and the book's path.
        const RecordingLauncher::Start start{QCoreApplication::applicationFilePath(), {QStringLiteral("/HELP"), path},
                                             QCoreApplication::applicationDirPath()};
        EXPECT_EQ(launcher->started, (std::vector<RecordingLauncher::Start>{start, start}));
    }
    EXPECT_TRUE(boxes->calls().empty());
}

// Neither examples folder holds a book here. The path reported is the one in the installed folder,
// and it is index.xbk even for Help1, which would prefer indexE.xbk.
TEST_F(MainFormHelp, WithoutTheExamplesEachCommandSaysWhereItLooked)
{
    struct Case {
        const char* command;
        const char* lookedFor;
    };
    const Case cases[] = {
        {"Help1", "index.xbk"},
        {"Esempi1", "index.xbk"},
        {"Esempiineditor1", "index.xbk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Emptied for each command, so that the count of one below belongs to this command alone.
        boxes->clear();
        form->action(c.command)->trigger();
        ASSERT_EQ(boxes->texts().size(), 1u);
        EXPECT_EQ(boxes->texts().front(), writer::ExamplesMissingMessage((installed() / c.lookedFor).lexically_normal()));
        EXPECT_EQ(boxes->calls().front().icon, MessageIcon::Information);
    }
    // A failed lookup must launch nothing and leave the user's book open.
    EXPECT_TRUE(launcher->started.empty());
    EXPECT_EQ(form->currentFile(), book);
}

TEST_F(MainFormHelp, ExamplesInTheEditorAreMarkedAndNeverRecent)
{
    writeBookMainFormHelp(data("es_xbk") / "index.xbk", 2);
    form->action("Esempiineditor1")->trigger();
    EXPECT_TRUE(boxes->calls().empty());
    EXPECT_EQ(form->currentFile(), (data("es_xbk") / "index.xbk").lexically_normal());
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("index.xbk [esempio] - ")));
    for (const std::string& recent : form->recentFiles().files())
        EXPECT_EQ(recent.find("es_xbk"), std::string::npos) << recent;
}

TEST_F(MainFormHelp, TheExamplesGoToTheViewerSeam)
{
    writeBookMainFormHelp(data("es_xbk") / "index.xbk", 2);
    fs::path shown;
    // The lambda refers to a local variable, so the hook must not be called once the test body has
    // ended.
    form->showExamples = [&shown](const fs::path& document) { shown = document; };
    form->action("Esempi1")->trigger();
    EXPECT_EQ(shown, (data("es_xbk") / "index.xbk").lexically_normal());
}

TEST_F(MainFormHelp, TheMakersPagesOpenTheirSettingsAndHideWhenEmpty)
{
    form->show();
    EXPECT_FALSE(form->action("LealtreversionidiQuil1")->isVisible());
    EXPECT_FALSE(form->action("Contactus1")->isVisible());
    // The handlers are called directly, past the hidden menu items: with empty settings they must
    // still open nothing.
    form->LealtreversionidiQuil1Click();
    form->Contactus1Click();
    EXPECT_TRUE(launcher->opened.empty());

    // The settings are written after the window was built, and the commands must pick them up
    // without a new window.
    WriteOption(writer::kOtherProgramsOption, "http://www.example.org/programmi");
    WriteOption(writer::kContactOption, "http://www.example.org/contatti?da=quorin");
    form->action("LealtreversionidiQuil1")->trigger();
    form->action("Contactus1")->trigger();
    // Only the other programs' address gains "?lang=1040". The contact address is opened exactly
    // as it was set, here with its own query.
    EXPECT_EQ(launcher->opened, (std::vector<QString>{QStringLiteral("http://www.example.org/programmi?lang=1040"),
                                                      QStringLiteral("http://www.example.org/contatti?da=quorin")}));
}

TEST_F(MainFormHelp, AnAddressNothingCanOpenIsReportedWithTheAddress)
{
    // An opener that starts and fails, as xdg-open does without a browser;
    // and one that cannot even start.
    const struct {
        const char* opener;
        const char* item;
        const char* address;
    } cases[] = {
        {"false", "Contactus1", "http://www.example.org/contatti"},
        {"/nonexistent/opener", "LealtreversionidiQuil1", "http://www.example.org/programmi?lang=1040"},
    };
    WriteOption(writer::kContactOption, "http://www.example.org/contatti");
    WriteOption(writer::kOtherProgramsOption, "http://www.example.org/programmi");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opener);
        // A message left from the previous case would end the wait below at once.
        boxes->clear();
        // Replaces the recorder with the real launcher, so that a process start is truly
        // attempted.
        form->SetLauncher(std::make_shared<DesktopLauncher>(QString::fromLatin1(c.opener)));
        form->action(c.item)->trigger();
        // The failure may be reported only after the trigger returns, so events are pumped until a
        // message arrives, at most 500 times.
        for (int i = 0; i < 500 && boxes->texts().empty(); ++i)
            views::pump(10);
        EXPECT_EQ(boxes->texts(), std::vector<std::string>{std::string("Errore nell'apertura file: ") + c.address});
    }
}

// --- "N&uovo da..." (the dialog itself is covered in TFNewHypTest)

struct NewFrom : MainFormHelp {
    NewFrom()
    {
        form->show();
        EXPECT_TRUE(form->OpenFile(book));
        writeBookMainFormHelp(data("HypTemplates") / "Modello.xbk", 4);
        // Kept to prove later, byte by byte, that using the template did not write to it.
        templateBytes = readFileBytes(data("HypTemplates") / "Modello.xbk");
        TXBKset copy;
        EXPECT_TRUE(copy.LoadFromFile(data("HypTemplates") / "Modello.xbk"));
        // Counted from the saved file rather than assumed to be the 4 pages added.
        templatePages = copy.ObjectCount(testoHtml);
    }
    // Runs the dialog's act once the window's own new-hypertext dialog waits
    // in its modal loop: its show loads the previews, which lets timers run
    // before the show has ended.
    void whenShown(const std::function<void(TFNewHyp&)>& act)
    {
        // A child of the form, so it goes with the form if the dialog never appears.
        auto* timer = new QTimer(form.get());
        QObject::connect(timer, &QTimer::timeout, [this, timer, act] {
            // Besides being visible, the dialog must be in its own loop: pumping events does not
            // raise the loop level, while exec does. Until then the tick does nothing and the
            // timer tries again.
            TFNewHyp* d = form->findChild<TFNewHyp*>();
            if (!d || !d->isVisible() || QThread::currentThread()->loopLevel() == 0)
                return;
            // Deletion is deferred, so the lambda and its captures stay valid while act runs.
            // Stopping the timer keeps a nested event loop from running act twice.
            timer->deleteLater();
            timer->stop();
            shown = true;
            act(*d);
            // A dialog the act could not close fails the test, never hangs it.
            if (d->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                // Cancelling ends the modal loop, so the trigger that opened the dialog can
                // return.
                d->BAnnulla->click();
            }
        });
        timer->start(10);
    }
    // Runs "N&uovo da..." with the dialog answered by act.
    void newFrom(const std::function<void(TFNewHyp&)>& act)
    {
        // Reset because one test may call this several times.
        shown = false;
        // Must be armed before the trigger, which blocks until the dialog closes.
        whenShown(act);
        form->action("Nuovoda1")->trigger();
        EXPECT_TRUE(shown);
    }
    bool shown = false;
    std::vector<std::uint8_t> templateBytes;
    std::int32_t templatePages = 0;
};

// The result is a new document with the template's pages: untitled, unmodified, and with the
// template absent from the recent files.
TEST_F(NewFrom, ATemplateOpensUntitledAndTheTemplateStaysAsItWas)
{
    ASSERT_TRUE(form->action("Nuovoda1")->isEnabled());
    newFrom([](TFNewHyp& d) {
        EXPECT_EQ(d.PageControl1->currentWidget(), d.TSmodel);
        EXPECT_TRUE(d.BOk->isEnabled()) << d.TemplateFolder().toStdString();
        // The shipped templates are listed too: the user's is chosen.
        d.Modelli->EditFile->setText(QStringLiteral("Modello.xbk"));
        // Typing the name selects nothing by itself; the search and the tab update are run by hand
        // before OK.
        d.Modelli->Search();
        d.UpdateTemplateTab();
        d.PageControl1->setFocus();
        d.BOk->click();
    });
    EXPECT_EQ(form->currentFile(), fs::path(writer::kUntitled));
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("Senza titolo")));
    EXPECT_EQ(form->mainXBKset().ObjectCount(testoHtml), templatePages);
    EXPECT_FALSE(form->IsModified());
    EXPECT_EQ(readFileBytes(data("HypTemplates") / "Modello.xbk"), templateBytes);
    for (const std::string& recent : form->recentFiles().files())
        EXPECT_EQ(recent.find("Modello"), std::string::npos) << recent;
}

TEST_F(NewFrom, NuovoGivesANewDocumentAndCancelKeepsTheOpenOne)
{
    // Cancel is tried first, while the book is still open and can be seen to survive.
    newFrom([](TFNewHyp& d) { d.BAnnulla->click(); });
    EXPECT_EQ(form->currentFile(), book);

    newFrom([](TFNewHyp& d) {
        d.PageControl1->setCurrentWidget(d.TSnuovo);
        d.BOk->click();
    });
    EXPECT_EQ(form->currentFile(), fs::path(writer::kUntitled));
    // A blank document has fewer pages than the template, which shows that the tab chosen, not the
    // template list, decided the result.
    EXPECT_LT(form->mainXBKset().ObjectCount(testoHtml), templatePages) << "not the template";
}

// Here the hook is called directly instead of the menu. It returns the path chosen in the dialog,
// which must arrive with the document already selected and previewed.
TEST_F(NewFrom, ACopyOfADocumentPresetsItOnDaEsistente)
{
    ASSERT_TRUE(form->openCopyOfDocument);
    whenShown([&](TFNewHyp& d) {
        EXPECT_EQ(d.PageControl1->currentWidget(), d.TSdaEsis);
        EXPECT_NE(d.PreviewAI->CurrentPageObject(), nullptr);
        d.FilesAI->OzFileListView1->CurrentView().setFocus();
        d.BOk->click();
    });
    const std::optional<fs::path> chosen = form->openCopyOfDocument(book);
    EXPECT_TRUE(shown);
    ASSERT_TRUE(chosen);
    // Canonical paths are compared, so a symbolic link in the temporary folder's path makes no
    // difference.
    EXPECT_EQ(fs::canonical(*chosen), fs::canonical(book));
}

} // namespace

namespace {

// After "Salva come modello..." the user's folder exists: the shipped
// templates are still listed beside the user's, and any of them is chosen
// with a click in the icons the list starts in.
TEST_F(NewFrom, TheUsersAndTheShippedTemplatesAreChosenInTheIcons)
{
    // The first candidate is used as the user's folder and the last as the shipped one.
    const std::vector<fs::path> folders = DataFolderCandidates("quorin", "HypTemplates");
    const fs::path shipped = folders.back() / "Presentazione.xbk";
    // Stops the test at once if the shipped template is not installed where the program looks.
    ASSERT_TRUE(fs::is_regular_file(shipped)) << shipped;
    writeBookMainFormHelp(folders.front() / "Mio.xbk", 2);
    TXBKset expected;
    ASSERT_TRUE(expected.LoadFromFile(shipped));
    newFrom([&](TFNewHyp& d) {
        TOzFileListView& list = *d.Modelli->OzFileListView1;
        QStringList names;
        for (const FileListEntry& e : list.Entries())
            names << e.caption;
        for (const char* name : {"Mio.xbk", "Libro.xbk", "Presentazione.xbk"})
            EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name << " in " << names.join(',').toStdString();
        EXPECT_EQ(&list.CurrentView(), static_cast<QAbstractItemView*>(&list.IconView()));
        // The position among the entries is used as the model row below, so both must keep the
        // same order.
        const int row = int(names.indexOf(QStringLiteral("Presentazione.xbk")));
        // A failure here leaves only the lambda. The dialog is then still open, and whenShown
        // cancels it.
        ASSERT_GE(row, 0);
        QAbstractItemView& icons = list.CurrentView();
        // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
        // view.
        QTest::mouseClick(icons.viewport(), Qt::LeftButton, {}, icons.visualRect(list.Model().index(row, 0)).center());
        EXPECT_EQ(d.Modelli->SelectedFile().toStdString(), fs::path(shipped).lexically_normal().string());
        EXPECT_NE(d.PreviewMod->CurrentPageObject(), nullptr);
        EXPECT_TRUE(d.BOk->isEnabled());
        QTest::mouseClick(d.BOk, Qt::LeftButton);
    });
    std::error_code ec;
    // The error code overload does not throw if the file cannot be removed.
    fs::remove(folders.front() / "Mio.xbk", ec);
    EXPECT_EQ(form->currentFile(), fs::path(writer::kUntitled));
    EXPECT_EQ(form->mainXBKset().ObjectCount(testoHtml), expected.ObjectCount(testoHtml));
    // Page counts could agree by chance; the title in the header ties the new document to this
    // template.
    EXPECT_EQ(std::as_const(form->mainXBKset()).Header().shortString(XBKheader::TitleAt, XBKheader::TitleMax),
              std::as_const(expected).Header().shortString(XBKheader::TitleAt, XBKheader::TitleMax));
}

} // namespace
