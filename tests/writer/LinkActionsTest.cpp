// Every special-link action and every kind of address, clicked in each
// window of the writer that follows links: the main editor's preview, a
// separate window, a pop-up and the examples viewer. The links go through
// the writer's own follower and windows; each case checks the window or
// dialog the click brings up.
#include "components/qt/HintText.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectStates.h"
#include "model/qt/ProgramServices.h"
#include "platform/qt/RecordingLauncher.h"
#include "tests/support/LinkActionTable.h"
#include "tests/support/TargetLinks.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/MainForm.h"
#include "writer/dialogs/SecondaryWindows.h"
#include "writer/dialogs/TFseparato.h"
#include "writer/TFabout.h"
#include "writer/dialogs/exchange/TFimp.h"
#include "writer/dialogs/search/TFcerca.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/WhenModalShows.h"
#include "writer/dialogs/user/TFdemo.h"

#include <QCursor>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <fstream>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

using namespace kq::test::links;

class LinkWindows : public ::testing::Test {
protected:
    LinkWindows()
    {
        // The recorder has to be in the services before the form is built from them, so that the
        // form's questions reach boxes.
        auto services = MakeProgramServices(writer::kProgramName);
        services->messages = boxes;
        form = std::make_unique<writer::TMainForm>(services);
        form->SetLauncher(launcher);
        auto scripted = std::make_unique<test::ScriptedDialogServices>();
        // The raw pointer is taken before the move, because afterwards the form owns the object
        // and scripted is empty.
        dialogs = scripted.get();
        form->SetDialogServices(std::move(scripted));
        form->resize(800, 600);
        book = config.folder() / "libro.xbk";
        WriteLinkBook(book);
        EXPECT_TRUE(form->OpenFile(book));
        // The button's state is set first and the click handler called by hand after it.
        // AutoImport uses the same pair with true to begin editing.
        form->SetEditButtonDown(false);
        form->EditButtonClick();
        form->Editor().SetMainPageNumber(kStartPage);
        pump();
    }
    ~LinkWindows() override
    {
        // The form goes first, while the launcher, the boxes and the temporary folder still exist.
        // Windows waiting on deleteLater are then deleted at once, so that none lives on into the
        // next test.
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TXBKbox* mainBox() { return form->Editor().MainPageView()->Box(); }
    TFseparato* windowNamed(const std::string& name) { return WindowNamed(form->secondaryWindows(), name); }

    // Declared first, so it is built before the form and destroyed after it; the book lies in its
    // folder.
    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    std::unique_ptr<writer::TMainForm> form;
    fs::path book;
    // Turns null by itself when the window is deleted, which is how the pop-up test knows that it
    // has closed.
    QPointer<TFseparato> popup;
    // Not owned: valid only as long as form lives.
    test::ScriptedDialogServices* dialogs = nullptr;
};

// The writer's own windows, as the table sees them.
class WriterProgram final : public LinkTableProgram {
public:
    WriterProgram(writer::TMainForm& form, const fs::path& book) : m_form(form), m_book(book) {}
    TXBKCustomFrameSet& MainSet() override { return m_form.Editor(); }
    SecondaryWindows& Windows() override { return m_form.secondaryWindows(); }
    TFcerca* Search() override { return m_form.searchWindow(); }
    bool MainClosed() override { return m_form.closed(); }
    TXBKCustomFrameSet* Examples() override
    {
        // The viewer opens the same book at the same page as the main editor, so one table of
        // links serves both.
        TFdemo& demo = m_form.demoViewer();
        demo.OpenDocument(m_book);
        demo.Preview().SetMainPageNumber(kStartPage);
        demo.show();
        pump();
        return &demo.Preview();
    }

private:
    writer::TMainForm& m_form;
    fs::path m_book;
};

// The parameter pairs an index into Rows() with the window in which the link is clicked.
class LinkActions : public LinkWindows, public ::testing::WithParamInterface<std::tuple<std::size_t, Where>> {};

TEST_P(LinkActions, TheWritersOwnFollowerOpensWhatTheLinkAsks)
{
    WriterProgram program(*form, book);
    RunLinkCase(program, Rows()[std::get<0>(GetParam())], std::get<1>(GetParam()), *launcher, *boxes, config.folder());
}

// Combine makes one test for each pair: 3 rows and 2 windows would give 6. The name joins row and
// window, and must be unique and hold only letters, digits and underscores for the test framework
// to accept it.
INSTANTIATE_TEST_SUITE_P(OgniFinestra, LinkActions,
                         ::testing::Combine(::testing::Range<std::size_t>(0, Rows().size()),
                                            ::testing::ValuesIn(kWheres)),
                         [](const ::testing::TestParamInfo<LinkActions::ParamType>& info) {
                             return std::string(Rows()[std::get<0>(info.param)].name) + "_" +
                                    nameOf(std::get<1>(info.param));
                         });

// --- auto-import links, followed while editing

struct ImportCase {
    const char* name;
    bool fileThere;
    // Matters only when fileThere is false, since no question is expected otherwise.
    int answer;           // to the question about a missing file
    bool chooseOther;     // a file chosen in the open dialog
    bool dialogExpected;
};

// Runs with the form switched back to editing, unlike the fixture's starting state.
class AutoImport : public LinkWindows, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(AutoImport, TheImportDialogBringsInTheLinkedPage)
{
    const ImportCase& c = GetParam();
    form->SetEditButtonDown(true);
    form->EditButtonClick();
    ASSERT_FALSE(form->Editor().ReadOnly());
    const fs::path linked = config.folder() / "capitolo.htm";
    const fs::path other = config.folder() / "altro.htm";
    // The other file is written in every case, the linked one only when the case wants it present.
    for (const fs::path& file : {linked, other})
        if (file != linked || c.fileThere)
            std::ofstream(file) << "<html><head><title>Capitolo</title></head><body><p>Testo importato</p></body></html>";
    TXBKoggetto* link = test::addSpecialLink(form->mainXBKset(), 6, 0, -1, -1, "");
    const std::string path = linked.string();
    // The link carries its path as plain bytes in its main content.
    link->SetMainContent(std::vector<std::uint8_t>(path.begin(), path.end()));
    // Answer and chosen file are set before the link is followed, because the question comes up
    // while it is being handled.
    boxes->answer(c.answer);
    if (c.chooseOther)
        dialogs->files = {other};
    // Serves twice below: as the count that must not change, and as the number of the page brought
    // in.
    const int pages = form->mainXBKset().ObjectCount(testoHtml);

    bool noticeShown = false;
    QStringList files;
    // Must be in place before the link is followed, as a modal dialog keeps control until it
    // closes. The callback reads the dialog while it is open, then presses BOk to let the import
    // go on.
    test::WhenModalShows<TFimp> import([&](TFimp& d) {
        noticeShown = d.PanelImp->isVisible();
        files = d.ChosenFiles();
        QTest::mouseClick(d.BOk, Qt::LeftButton);
    });
    form->Editor().PostLink(mainBox(), link);
    pump();

    EXPECT_EQ(boxes->calls().size(), c.fileThere ? 0u : 1u);
    if (!c.fileThere) {
        EXPECT_EQ(boxes->texts().front(), "Il collegamento richiama il file \"" + path +
                                              "\", non presente. Vuoi suggerire un altro nome?");
    }
    EXPECT_EQ(import.came(), c.dialogExpected);
    if (!c.dialogExpected) {
        // Answering no, or choosing no other file, must leave the book's pages as they were.
        EXPECT_EQ(form->mainXBKset().ObjectCount(testoHtml), pages);
        return;
    }
    EXPECT_TRUE(noticeShown);
    const fs::path expected = c.chooseOther ? other : linked;
    ASSERT_EQ(files.size(), 1);
    // The comparison ignores case, so a path that comes back in different case still matches;
    // compare gives 0 for equal.
    EXPECT_EQ(files[0].compare(QString::fromStdString(expected.string()), Qt::CaseInsensitive), 0);
    // The page came in and the editor shows it.
    EXPECT_EQ(form->mainXBKset().ObjectCount(testoHtml), pages + 1);
    // Pages count from zero: with 3 pages before, the new one is number 3.
    EXPECT_EQ(form->Editor().MainPageNumber(), pages);
}

// In MancanteSiAltro, for example, the linked file is missing, the answer is yes and altro.htm is
// chosen, so the dialog must list altro.htm alone.
INSTANTIATE_TEST_SUITE_P(File, AutoImport,
                         ::testing::Values(ImportCase{"Presente", true, kIdNo, false, true},
                                           ImportCase{"MancanteNo", false, kIdNo, false, false},
                                           ImportCase{"MancanteSiAnnulla", false, kIdYes, false, false},
                                           ImportCase{"MancanteSiAltro", false, kIdYes, true, true}),
                         [](const ::testing::TestParamInfo<ImportCase>& info) { return info.param.name; });

// --- pop-ups and the windows' own items

TEST_F(LinkWindows, AClickInAPopUpClosesItAndLeavesTheMainWindowAsItWas)
{
    QCursor::setPos(300, 300);
    form->EditorDoLink(mainBox(), PageLink(form->mainXBKset(), 1, 4, kTargetPage, -1, ""));
    pump();
    // The pop-up's link gives no window name, so it is found by its kind.
    for (TFseparato* w : form->secondaryWindows().Windows())
        if (w->Kind() == SeparateKind::Popup)
            popup = w;
    ASSERT_TRUE(popup);
    ASSERT_TRUE(popup->isVisible());
    TXBKbox* box = popup->Preview().MainPageView()->Box();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
    // The close comes through a chain of posted calls: until it has run.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // Each round of the wait carries out pending deletions itself, so popup falls to null as
        // soon as the window is really gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return popup.isNull();
    }));
    EXPECT_EQ(form->Editor().MainPageNumber(), kStartPage);
    EXPECT_FALSE(form->closed());
}

TEST_F(LinkWindows, TheWindowsAboutItemShowsTheAboutBox)
{
    form->EditorDoLink(mainBox(), PageLink(form->mainXBKset(), 1, 2, kStartPage, -1, "Finestra"));
    pump();
    TFseparato* w = windowNamed("Finestra");
    ASSERT_NE(w, nullptr);
    QAction* about = nullptr;
    for (QAction* a : w->menuBar()->findChildren<QAction*>())
        if (a->text() == QStringLiteral("&Informazioni..."))
            about = a;
    ASSERT_NE(about, nullptr);
    // Set up before the trigger, which would otherwise wait on the open modal box; reject closes
    // it.
    test::WhenModalShows<writer::TFabout> box([](writer::TFabout& d) { d.reject(); });
    about->trigger();
    EXPECT_TRUE(box.came());
}

TEST_F(LinkWindows, AHintUnderTheMouseShowsInTheWindowsStatusBar)
{
    form->EditorDoLink(mainBox(), PageLink(form->mainXBKset(), 1, 2, kStartPage, -1, "Finestra"));
    pump();
    TFseparato* w = windowNamed("Finestra");
    ASSERT_NE(w, nullptr);
    w->statusBar()->show();
    TXBKbox* box = w->Preview().MainPageView()->Box();
    QTest::mouseMove(box, QPoint(10, 10));
    pump();
    // The hint is applied only once the box counts as under the mouse, the situation this test is
    // about.
    ASSERT_TRUE(box->underMouse());
    // What the box does when the mouse comes over a link.
    ApplyHint(*box, QStringLiteral("Vai|Vai alla pagina seguente"));
    // Only the part after the bar reaches the status bar; the short "Vai" before it does not.
    EXPECT_EQ(w->statusBar()->currentMessage(), QStringLiteral("Vai alla pagina seguente"));
    // An empty hint, as when the mouse leaves a link, must clear the earlier message.
    ApplyHint(*box, QString());
    EXPECT_TRUE(w->statusBar()->currentMessage().isEmpty());
}

} // namespace
