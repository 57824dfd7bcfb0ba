// The main window's side of the dialogs: the dialog command's shape, the
// cache it owns, the services dialogs call back, and the program options
// dialog's effects on the settings and the book.
#include "components/qt/TOzSpinEdit.h"
#include "editor/DocumentUndo.h"
#include "editor/TXBKundoList.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "editor/spell/SpellLocales.h"
#include "editor/spell/TOzSpellChecker.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/ProgramServices.h"
#include "model/XBKheader.h"
#include "model/u3UtilsOptions.h"
#include "platform/SystemInfo.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/writer/ScriptedWriter.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer_dialogs/TestDialog.h"
#include "writer/MainForm.h"
#include "writer/dialogs/base/PerUseDialog.h"
#include "writer/dialogs/options/TFopzProg.h"
#include "writer/dialogs/search/TFcerca.h"
#include "writer/dialogs/search/TFricerca.h"
#include "tests/support/WhenModalShows.h"
#include "editor/qt/ScreenCursors.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

using namespace kq;
namespace fs = std::filesystem;

namespace {

struct Cached1 : test::TestDialog { using TestDialog::TestDialog; };
struct Cached2 : test::TestDialog { using TestDialog::TestDialog; };

struct MainFormDialogs : ::testing::Test {
    MainFormDialogs()
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        book = config.folder() / "libro.xbk";
        TXBKset set;
        set.New();
        for (int i = 0; i < 3; ++i)
            views::addPage(set, views::pageMarkup("Pagina " + std::to_string(i)));
        EXPECT_TRUE(set.SaveToFile(book));
        EXPECT_TRUE(form->OpenFile(book));
    }
    ~MainFormDialogs() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TXBKbox* box() { return form->Editor().MainPageView() ? form->Editor().MainPageView()->Box() : nullptr; }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
    fs::path book;
};

TEST_F(MainFormDialogs, APerUseDialogWhoseOkThrowsShowsTheErrorOnceAndIsFreed)
{
    QPointer<test::TestDialog> variable;
    bool busyInside = false;
    EXPECT_TRUE(form->RunDialogCommand([&] {
        busyInside = !form->idle();
        auto dialog = std::make_unique<test::TestDialog>("TFancora", form->dialogServices(), form.get());
        variable = dialog.get();
        dialog->throwOnOk = true;
        QTimer::singleShot(0, dialog.get(), [&] {
            variable->BOk->click();
            variable->BAnnulla->click();
        });
        EXPECT_EQ(RunPerUseDialog(std::move(dialog)), DialogBase::kResultCancel);
    }));
    EXPECT_TRUE(busyInside);
    EXPECT_TRUE(variable.isNull());
    EXPECT_EQ(dialogs->boxes.texts(), std::vector<std::string>{"Nome non valido."});
    EXPECT_TRUE(boxes->texts().empty());
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(MainFormDialogs, AnErrorOfTheCommandIsShownOnceAndTheRefreshStillRuns)
{
    ASSERT_NE(box(), nullptr);
    form->Editor().SelectionChanged(box());
    ASSERT_TRUE(form->StatusPanel(2)->text().isEmpty());
    // The command changed the page before it failed.
    EXPECT_FALSE(form->RunDialogCommand([&] {
        box()->SetModified();
        throw std::runtime_error("Pagina mancante.");
    }));
    EXPECT_EQ(boxes->texts(), std::vector<std::string>{"Pagina mancante."});
    // The panels follow the selection once the command is over.
    EXPECT_EQ(form->StatusPanel(2)->text(), QStringLiteral("P modificata"));
}

TEST_F(MainFormDialogs, LowResourcesAskOrStopTheCommand)
{
    const std::string few = "Poche risorse di sistema disponibili. Chiudere qualche applicazione.";
    struct Case { int free; int answer; bool opens; std::string text; };
    const Case cases[] = {
        {6, kIdNo, false, few + "\nSe continui, il sistema potrebbe non rispondere. Continui?"},
        {6, kIdYes, true, few + "\nSe continui, il sistema potrebbe non rispondere. Continui?"},
        {4, kIdYes, false, few},
        {50, kIdYes, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.free);
        SystemInfo info = systemInfo();
        info.majorVersion = 4;
        info.freeResourcesPercent = c.free;
        SystemInfoOverride guard(info);
        boxes->clear();
        boxes->answer(c.answer);
        bool opened = false;
        form->RunDialogCommand([&] { opened = true; });
        EXPECT_EQ(opened, c.opens);
        if (c.text.empty())
            EXPECT_TRUE(boxes->texts().empty());
        else
            EXPECT_EQ(boxes->texts(), std::vector<std::string>{c.text});
    }
}

TEST_F(MainFormDialogs, CachedDialogsComeFromTheWindowsCache)
{
    QPointer<Cached1> one;
    bool enabledInside = true;
    bool busyInside = false;
    Cached1& first = form->GetCachedDialog(one, [&] {
        enabledInside = form->isEnabled();
        busyInside = !form->idle();
        return new Cached1("TFCollega", form->dialogServices(), form.get());
    });
    EXPECT_FALSE(enabledInside);
    EXPECT_TRUE(busyInside);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(&form->GetCachedDialog(one, [&]() -> Cached1* { throw std::logic_error("made twice"); }), &first);

    QPointer<Cached2> two;
    EXPECT_THROW(form->GetCachedDialog(two, [&]() -> Cached2* { throw std::runtime_error("no"); }),
                 std::runtime_error);
    EXPECT_TRUE(two.isNull());
    EXPECT_TRUE(form->isEnabled());

    form->close();
    EXPECT_TRUE(one.isNull());
}

TEST_F(MainFormDialogs, TheSearchWindowStaysOnTopWhenCercaTopIsOne)
{
    for (const char* value : {"1", "0"}) {
        WriteOption("CercaTop", value);
        QPointer<Cached1> search;
        Cached1& window = form->GetCachedDialog(search, [&] {
            return new Cached1("TFcerca", form->dialogServices(), form.get());
        });
        EXPECT_EQ(bool(window.windowFlags() & Qt::WindowStaysOnTopHint), std::string(value) == "1") << value;
        delete search.data();
    }
}

TEST_F(MainFormDialogs, PickReferenceLeavesUnknownCodesAndRegistersANewImage)
{
    std::int32_t reference = 0x01000002;
    form->PickReference(nullptr, 25, reference);
    EXPECT_EQ(reference, 0x01000002);
    // The chooser cancelled: nothing changes either.
    writer::ReferencePickers cancelled;
    cancelled.image = [](std::int32_t) -> std::optional<writer::PickedImage> { return std::nullopt; };
    form->SetReferencePickers(std::move(cancelled));
    form->PickReference(nullptr, 21, reference);
    EXPECT_EQ(reference, 0x01000002);

    std::int32_t preselected = 0;
    TXBKoggetto* registered = nullptr;
    writer::ReferencePickers pickers;
    pickers.image = [&](std::int32_t pre) -> std::optional<writer::PickedImage> {
        preselected = pre;
        auto image = std::make_unique<TXBKoggetto>(&form->mainXBKset());
        (void)image->SetType(immagine);
        writer::PickedImage picked;
        picked.unregistered = std::move(image);
        return picked;
    };
    pickers.page = [&](TXBKoggetto*) -> TXBKoggetto* { return nullptr; }; // Cancel
    form->SetReferencePickers(std::move(pickers));
    form->PickReference(nullptr, 21, reference);
    EXPECT_EQ(preselected, 0x01000002);
    EXPECT_EQ(reference >> 24, 5);
    registered = form->mainXBKset().ObjectByRef(reference);
    ASSERT_NE(registered, nullptr);
    EXPECT_TRUE(registered->Registered());
    EXPECT_EQ(registered->Kind(), immagine);

    const std::int32_t before = reference;
    form->PickReference(nullptr, 22, reference);
    EXPECT_EQ(reference, before);
}

TEST_F(MainFormDialogs, TheCurrentPageAndText)
{
    EXPECT_EQ(form->GetCurrentText(), nullptr); // no active control, no pop-up target
    // Shown first: the show handler starts the window on a book of its own.
    form->show();
    ASSERT_TRUE(form->OpenFile(book));
    ASSERT_NE(box(), nullptr);
    TXBKpage* page = form->Editor().MainPageView();
    QTest::mouseClick(box(), Qt::LeftButton, {}, QPoint(10, 10));
    views::pump();
    if (form->Editor().ActiveControl()) {
        EXPECT_EQ(form->GetCurrentPage(), page);
        EXPECT_EQ(form->GetCurrentText(), page->ShownPage());
    }
    // A control inside the box (an object view, a zone in its image) gives the box's page.
    auto* inside = new QWidget(box());
    form->SetPopupControl(inside);
    EXPECT_EQ(form->GetCurrentPage(), page);
    ASSERT_NE(page->ShownPage(), nullptr);
    EXPECT_EQ(form->GetCurrentText(), page->ShownPage());
    // A control of no page view answers the page remembered.
    QWidget loose;
    form->SetPopupControl(&loose);
    EXPECT_EQ(form->GetCurrentPage(), page);
    form->ForgetCurrentPage();
    EXPECT_EQ(form->GetCurrentPage(), nullptr);
    EXPECT_EQ(form->DeleteObjects({}), 0);
}

} // namespace

namespace {

// The options command on a shown window: enabled, opens on "Editor", and
// what OK stores takes effect at once.
TEST_F(MainFormDialogs, ProgramOptionsTakeEffectAtOnce)
{
    form->show();
    QAction* item = form->action("Opzionidelprogramma1");
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    QWidget* strip = form->findChild<QWidget*>("PanelBordo");
    ASSERT_TRUE(strip);
    EXPECT_FALSE(strip->isVisible());
    bool onEditor = false;
    test::WhenModalShows<TFopzProg> act([&](TFopzProg& d) {
        auto* pages = d.findChild<QTabWidget*>("PageControl1");
        onEditor = pages && pages->currentWidget()->objectName() == "TSeditor";
        d.findChild<QCheckBox*>("CBbordo")->setChecked(true);
        d.findChild<QRadioButton*>("RGcursors2")->setChecked(true);
        d.findChild<QPushButton*>("BOk")->click();
    });
    item->trigger();
    EXPECT_TRUE(act.came());
    EXPECT_TRUE(onEditor);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->width(), 9);
    EXPECT_EQ(ReadOption("BordoSx"), "1");
    EXPECT_EQ(form->screenCursors().Name(ScreenCursor::HandPoint), "SHANDPNT");
    // The editor's boxes show the window's table.
    auto* editor = form->findChild<TXBKCustomFrameSet*>(QStringLiteral("Editor"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Cursors(), &form->screenCursors());
    EXPECT_TRUE(form->idle());
}

// A smaller undo depth chosen in the options reaches the open document's
// list at once: the oldest steps beyond it go, and no more are kept.
TEST_F(MainFormDialogs, UndoDepthFromTheOptionsReachesTheOpenDocument)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    TXBKundoList& undo = DocumentUndo::Of(form->mainXBKset()).List();
    ASSERT_EQ(undo.Depth(), 20);
    auto* box = form->findChild<TXBKbox*>();
    ASSERT_NE(box, nullptr);
    box->setFocus();
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(box, Qt::Key_X);
        QTest::keyClick(box, Qt::Key_Left);
    }
    ASSERT_GT(undo.Count(), std::size_t(5));

    test::WhenModalShows<TFopzProg> act([&](TFopzProg& d) {
        d.findChild<TOzSpinEdit*>("EundoDeep")->setText("5");
        d.findChild<QPushButton*>("BOk")->click();
    });
    form->action("Opzionidelprogramma1")->trigger();
    ASSERT_TRUE(act.came());
    EXPECT_EQ(ReadOption("undoDeep"), "5");
    EXPECT_EQ(undo.Depth(), 5);
    EXPECT_LE(undo.Count(), std::size_t(5));
}

// "finestra cerca sempre in primo piano" reaches the search windows already
// open: the link exploration stays on screen, now on top; the search window
// waits hidden for its next command, on top as well.
TEST_F(MainFormDialogs, CercaTopReachesTheSearchWindowsAlreadyOpen)
{
    form->show();
    WriteOption("CercaTop", "0");
    form->action("Diagrammadeicollegamenti1")->trigger();
    form->action("Cercasostituisci1")->trigger();
    TFricerca* exploration = form->linkExploration();
    TFcerca* search = form->searchWindow();
    ASSERT_TRUE(exploration && search);
    ASSERT_TRUE(exploration->isVisible() && search->isVisible());
    EXPECT_FALSE(exploration->windowFlags() & Qt::WindowStaysOnTopHint);

    test::WhenModalShows<TFopzProg> act([&](TFopzProg& d) {
        d.findChild<QCheckBox*>("CBcercaTop")->setChecked(true);
        d.findChild<QPushButton*>("BOk")->click();
    });
    form->action("Opzionidelprogramma1")->trigger();
    ASSERT_TRUE(act.came());
    EXPECT_EQ(ReadOption("CercaTop"), "1");
    EXPECT_TRUE(exploration->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(exploration->isVisible());
    EXPECT_TRUE(search->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(search->isVisible());
}

// Yes to the reset: the placements are gone and stay gone when the window closes.
TEST_F(MainFormDialogs, ResetWindowSettingsStopsTheMainWindowsPlacement)
{
    form->show();
    WriteSubOption("forms", "TFopzProg", "x");
    dialogs->boxes.answer(kIdYes);
    test::WhenModalShows<TFopzProg> act([&](TFopzProg& d) {
        d.findChild<QPushButton*>("BdelReg")->click();
        d.findChild<QPushButton*>("BAnnulla")->click();
    });
    form->Opzionidelprogramma1Click();
    EXPECT_TRUE(act.came());
    EXPECT_EQ(ReadSubOption("forms", "TFopzProg"), "");
    form->close();
    EXPECT_EQ(ReadSubOption("forms", "TMainForm"), "");
}

// Strumenti > Opzioni del programma, tab "Estensioni/applicazioni": ".zip"
// selected and set to run a program, "Aggiungi", the new extension named in
// place, Ok: ".zip" keeps its action and program, the new one asks the user.
TEST_F(MainFormDialogs, AddingAnExtensionLeavesTheSelectedOneAsItWas)
{
    form->show();
    WriteSubOption("ext\\.zip", "comp", "1");
    WriteSubOption("ext\\.pdf", "comp", "2");
    // Every step checked inside the dialog; a failed one still closes it.
    const auto steps = [&](TFopzProg& d) {
        // The keys go to the dialog once the desktop has made it the active window.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &d; }));
        auto* pages = d.findChild<QTabWidget*>("PageControl1");
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center());
        ASSERT_EQ(pages->currentWidget()->objectName(), "TShelper");
        auto* list = d.findChild<QListWidget*>("ListViewExt");
        const auto zip = list->findItems(QStringLiteral(".zip"), Qt::MatchExactly);
        ASSERT_EQ(zip.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(zip.front()).center());
        ASSERT_EQ(list->currentItem(), zip.front());
        // On its round button, left of the caption.
        auto* run = d.findChild<QRadioButton*>("RGcomp3");
        QTest::mouseClick(run, Qt::LeftButton, {}, QPoint(6, run->height() / 2));
        ASSERT_TRUE(run->isChecked());
        auto* program = d.findChild<QLineEdit*>("EappPath");
        program->setFocus();
        QTest::keyClicks(program, QStringLiteral("/usr/bin/unzip"));
        QTest::mouseClick(d.findChild<QPushButton*>("BAggiungi"), Qt::LeftButton);
        // The new caption is being edited in place: the keys name it.
        auto* caption = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(caption && list->isAncestorOf(caption));
        caption->selectAll();
        QTest::keyClicks(caption, QStringLiteral(".mp3"));
        QTest::keyClick(caption, Qt::Key_Return);
        EXPECT_TRUE(d.findChild<QRadioButton*>("RGcomp0")->isChecked());
        QTest::mouseClick(d.findChild<QPushButton*>("BOk"), Qt::LeftButton);
    };
    test::WhenModalShows<TFopzProg> act([&](TFopzProg& d) {
        steps(d);
        if (d.isVisible())
            d.reject();
    });
    form->action("Opzionidelprogramma1")->trigger();
    ASSERT_TRUE(act.came());
    EXPECT_EQ(ReadSubOption("ext\\.zip", "comp"), "3");
    EXPECT_EQ(ReadSubOption("ext\\.zip", "appPath"), "/usr/bin/unzip");
    EXPECT_EQ(ReadSubOption("ext\\.mp3", "comp"), "0");
    EXPECT_EQ(ReadSubOption("ext\\.pdf", "comp"), "2");
}

// The checker could not open at start: no dictionary for the language of
// the settings, only a Swiss Italian one. The options dialog opens it in that
// language, the spell check command comes on, and the book is checked in
// that language from then on, as its saved file says.
TEST_F(MainFormDialogs, OptionsThatOpenTheCheckerGiveTheBookItsLanguage)
{
    test::TempFolder dictionaries;
    std::ofstream(dictionaries.path() / "it_CH.aff") << "SET UTF-8\n";
    std::ofstream(dictionaries.path() / "it_CH.dic") << "2\ngatto\ncane\n";
    test::ScopedEnv folder("KQ_HUNSPELL_DIR", dictionaries.path().string());
    WriteSubOption("orto", "lang", std::to_string(kLangItalian));
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Editor().LinkedSpellChecker() != nullptr; }, 20000));
    // Opened once the start-up's own new book is there.
    ASSERT_TRUE(form->OpenFile(book));
    views::pump();
    ASSERT_FALSE(form->OzSpellChecker1().IsOpen());
    const auto language = [&] { return std::as_const(form->mainXBKset()).Header().u16(XBKheader::LanguageAt); };
    ASSERT_NE(language(), kLangItalianSwiss);
    QAction* spelling = form->action("Controlloortografia1");
    ASSERT_FALSE(spelling->isEnabled());
    bool panel = false;
    test::WhenModalShows<TFopzProg> act([&](TFopzProg& d) {
        if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == &d; })) {
            ADD_FAILURE() << "the dialog never became the active window";
            d.reject();
            return;
        }
        auto* pages = d.findChild<QTabWidget*>("PageControl1");
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(2).center());
        panel = d.findChild<QWidget*>("PanelOrto")->isVisible();
        QTest::mouseClick(d.findChild<QPushButton*>("BAnnulla"), Qt::LeftButton);
    });
    form->action("Opzionidelprogramma1")->trigger();
    ASSERT_TRUE(act.came());
    EXPECT_TRUE(panel);
    EXPECT_TRUE(form->OzSpellChecker1().IsOpen());
    EXPECT_EQ(form->OzSpellChecker1().Language(), kLangItalianSwiss);
    EXPECT_EQ(language(), kLangItalianSwiss);
    EXPECT_TRUE(spelling->isEnabled()) << "the open checker's command stays off";
    form->FileSave();
    TXBKset saved;
    ASSERT_TRUE(saved.LoadFromFile(book));
    EXPECT_EQ(std::as_const(saved).Header().u16(XBKheader::LanguageAt), kLangItalianSwiss);
}

} // namespace
