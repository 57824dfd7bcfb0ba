// Effect plug-ins from the settings: the two menus, the arguments a text
// effect gets, and the windows and toolbar lists of the Tools menu.
#include "components/qt/CommandTable.h"
#include "components/qt/TOzToolBar97.h"
#include "editor/MyFont.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "model/qt/ProgramServices.h"
#include "model/u3UtilsOptions.h"
#include "platform/Registry.h"
#include "platform/qt/RecordingLauncher.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/EffectPlugins.h"
#include "writer/MainForm.h"
#include "writer/dialogs/images/TFeditImg.h"
#include "writer/dialogs/base/RadioGroup.h"
#include "writer/dialogs/user/TTipForm.h"
#include "writer/dialogs/windows/TFFinestre.h"
#include "writer/dialogs/windows/TFtoolbar.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPointer>
#include <QListWidget>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Writes one effect's subkey below the given kind. Call it before the window is made, which is
// when the menus are filled. A null name leaves effectName out altogether, which differs from
// writing an empty one.
void addPlugin(const char* kind, const char* subkey, const char* name, const char* program, const char* pars)
{
    RegKey key = RegKey::create(RegRoot::CurrentUser, std::string("SOFTWARE\\KQ\\quil\\") + kind + "\\" + subkey);
    if (name)
        key.writeString("effectName", name);
    key.writeString("effectPath", program);
    key.writeString("effectPars", pars);
}

TEST(EffectPluginWords, SplitAtBlanksOutsideQuotes)
{
    struct Case {
        const char* params;
        std::vector<std::string> words;
    };
    // Blanks in a row make no empty words, and quotes are dropped even inside a word, as in
    // /t="due parole". An empty pair of quotes does give an empty word, and a quote left open runs
    // to the end of the text.
    const Case cases[] = {
        {"", {}},
        {"  -a   -b ", {"-a", "-b"}},
        {"\"C:\\Programmi\\Effetti 3D\" /x", {"C:\\Programmi\\Effetti 3D", "/x"}},
        {"/t=\"due parole\"", {"/t=due parole"}},
        {"\"\" x", {"", "x"}},
        {"\"aperta a metà", {"aperta a metà"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(writer::SplitPluginWords(c.params), c.words) << c.params;
}

TEST(EffectPluginWords, TheSelectedTextIsOneArgumentAsItIs)
{
    writer::TextEffectInput input;
    input.params = "-q \"x y\"";
    input.text = "dice \"ciao\" a te";
    input.font = "Times New Roman";
    input.size = 9;
    input.colour = 0x0000FF; // red, stored blue-green-red
    // The bytes change places on the way out: 10 20 30 becomes #302010, just as 0000FF becomes
    // #FF0000.
    input.background = 0x102030;
    input.bold = true;
    // The settings' own words come first and are split. The caption follows whole, with its blanks
    // and quotes untouched, and italic, never set here, is still passed as 0.
    EXPECT_EQ(writer::TextPluginArguments(input),
              (std::vector<std::string>{"-q", "x y", "/Icaption=dice \"ciao\" a te", "/Ifont=Times New Roman",
                                        "/Isize=9", "/Icolor=#FF0000", "/Ibg=#302010", "/Ib=1", "/Ii=0"}));
}

struct Plugins : ::testing::Test {
    ~Plugins() override
    {
        // The window is destroyed before the settings folder, the recorder and the launcher go,
        // and its deferred deletions are carried out at once.
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The window made after the settings, shown on a page reading text.
    void open(const std::string& text = "abc")
    {
        auto services = MakeProgramServices(writer::kProgramName);
        services->messages = boxes;
        form = std::make_unique<writer::TMainForm>(services);
        // With this launcher the starts are noted in a list the tests can read.
        form->SetLauncher(launcher);
        form->resize(800, 600);
        const fs::path book = config.folder() / "libro.xbk";
        TXBKset set;
        set.New();
        views::addPage(set, views::pageMarkup(text));
        // An ASSERT in a helper leaves just the helper; the test that called open() goes on.
        ASSERT_TRUE(set.SaveToFile(book));
        form->show();
        pump();
        ASSERT_TRUE(form->OpenFile(book));
        pump();
        form->Editor().SetMainPageNumber(0);
        pump();
        ASSERT_TRUE(box());
        form->Editor().SelectionChanged(box());
    }
    // Looked up at each call, and null while no page is shown.
    TXBKbox* box() { return form->Editor().MainPageView() ? form->Editor().MainPageView()->Box() : nullptr; }
    QStringList items(QMenu* menu)
    {
        QStringList out;
        for (QAction* a : menu->actions())
            out << a->text();
        return out;
    }
    // Chooses the menu's item; the dialog it opens is closed once it started its program.
    void choose(QMenu* menu, int item)
    {
        // Starts from earlier choices stay in the list, so the wait below looks for growth and not
        // for a first entry.
        const std::size_t before = launcher->started.size();
        test::WhenModalShows<TFeditImg> closer([&](TFeditImg& dialog) {
            QElapsedTimer clock;
            clock.start();
            // The effect starts while its dialog is up, so events are handled here until it does.
            // After three seconds the dialog is closed anyway, and the test then fails on the
            // number of starts instead of hanging.
            while (launcher->started.size() == before && clock.elapsed() < 3000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            dialog.reject();
        });
        // The item is a position in the menu, which is not the number of the subkey.
        menu->actions().at(item)->trigger();
        pump();
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    std::unique_ptr<writer::TMainForm> form;
};

TEST_F(Plugins, NoTextEntryHidesTheTextButton)
{
    addPlugin("PluginImage", "1", "Rilievo", "/opt/rilievo", "");
    open();
    EXPECT_FALSE(form->action("BPluginText")->isVisible());
    EXPECT_TRUE(form->action("BPluginImg")->isVisible());
    EXPECT_EQ(items(form->PopupMenuPluginI()), QStringList{QStringLiteral("Rilievo")});
    // addPlugin wrote below PluginImage alone, so this key can have come just from making the
    // window.
    EXPECT_TRUE(RegKey::exists(RegRoot::CurrentUser, "SOFTWARE\\KQ\\quil\\PluginText")) << "made when missing";
}

TEST_F(Plugins, NamelessEntryIsLeftOutAndEachItemRunsItsOwnProgram)
{
    addPlugin("PluginText", "1", "Ombra", "/opt/ombra", "-o");
    addPlugin("PluginText", "2", nullptr, "/opt/nessuno", "");
    addPlugin("PluginText", "3", "Onda", "/opt/onda", "-w");
    open();
    EXPECT_TRUE(form->action("BPluginText")->isVisible());
    QMenu* menu = form->PopupMenuPluginT();
    // The nameless subkey 2 takes no place, so position 1 in the menu is subkey 3. A program
    // looked up by position among the subkeys would be the wrong one.
    ASSERT_EQ(items(menu), (QStringList{QStringLiteral("Ombra"), QStringLiteral("Onda")}));
    box()->SelectAll();
    // Chosen in reverse order, so that items which all ran the first or the last entry would be
    // found out.
    choose(menu, 1);
    choose(menu, 0);
    ASSERT_EQ(launcher->started.size(), 2u);
    EXPECT_EQ(launcher->started[0].program, QStringLiteral("/opt/onda"));
    EXPECT_EQ(launcher->started[0].args.front(), QStringLiteral("-w"));
    EXPECT_EQ(launcher->started[1].program, QStringLiteral("/opt/ombra"));
    EXPECT_EQ(launcher->started[1].args.front(), QStringLiteral("-o"));
}

TEST_F(Plugins, NothingSelectedStartsNothing)
{
    addPlugin("PluginText", "1", "Ombra", "/opt/ombra", "");
    open();
    // Triggered directly and not through choose(), because a message is expected here and no
    // effect dialog.
    form->PopupMenuPluginT()->actions().at(0)->trigger();
    pump();
    EXPECT_EQ(boxes->texts(), std::vector<std::string>{"Seleziona un blocco di testo."});
    EXPECT_TRUE(launcher->started.empty());
}

TEST_F(Plugins, TextEffectGetsTheSelectionAndItsFormat)
{
    addPlugin("PluginText", "1", "Ombra", "/opt/ombra", "");
    open();
    // The selection comes first: the name, size, colour and style set below are meant for the
    // selected text.
    box()->SelectAll();
    TXBKTextAttributes& text = *box()->GetTextAttributes();
    text.SetName("Arial");
    text.SetSize(12);
    text.SetColor(0);
    text.SetStyle(fsItalic);
    box()->BackgroundColour = 0xC0C0C0;
    choose(form->PopupMenuPluginT(), 0);
    ASSERT_EQ(launcher->started.size(), 1u);
    QStringList args = launcher->started[0].args;
    // Seven format arguments and a file name. The entry's empty parameters add no word in front of
    // them.
    ASSERT_EQ(args.size(), 8);
    // The file's path is not fixed in advance, so its ending is checked and it is taken off before
    // the rest is compared whole.
    const QString file = args.takeLast();
    EXPECT_TRUE(file.endsWith(QStringLiteral(".gif"))) << file.toStdString();
    EXPECT_EQ(args, (QStringList{"/Icaption=abc", "/Ifont=Arial", "/Isize=12", "/Icolor=#000000", "/Ibg=#C0C0C0",
                                 "/Ib=0", "/Ii=1"}));
}

TEST_F(Plugins, ToolbarsHidesImmaginiAndWindowsListsASecondaryWindow)
{
    open();
    // A widget without a parent is a window of its own. The list must show it although the writer
    // did not make it, and must leave out the main window.
    QWidget secondary;
    secondary.setWindowTitle(QStringLiteral("Finestra di prova"));
    secondary.show();
    pump();
    QStringList listed;
    test::WhenModalShows<TFFinestre> windows([&](TFFinestre& dialog) {
        for (int i = 0; i < dialog.ListBox1->count(); ++i)
            listed << dialog.ListBox1->item(i)->text();
        dialog.reject();
    });
    form->action("Finestre1")->trigger();
    pump();
    EXPECT_TRUE(windows.came());
    EXPECT_TRUE(listed.contains(QStringLiteral("Finestra di prova")));
    EXPECT_FALSE(listed.contains(form->windowTitle()));

    auto* images = form->toolbar("ToolBarImage");
    ASSERT_TRUE(images);
    test::WhenModalShows<TFtoolbar> toolbars([&](TFtoolbar& dialog) {
        const auto found = dialog.ListaTool->findItems(QStringLiteral("Immagini"), Qt::MatchExactly);
        // If the list has no such row nothing is clicked, and the mode checked after the dialog
        // fails the test.
        if (found.size() == 1) {
            dialog.ListaTool->setCurrentItem(found.front());
            // Passes the mode's value as the button's number, so the radio group has to keep the
            // order of the VisibleMode values.
            dialog.RGsel->Click(int(TOzToolBar97::vmEverInvisible));
        }
        // The dialog is cancelled on purpose: the toolbar's mode is expected to change at the
        // click and to stay.
        dialog.reject();
    });
    form->action("Toolbars1")->trigger();
    pump();
    EXPECT_TRUE(toolbars.came());
    EXPECT_EQ(qobject_cast<TOzToolBar97*>(images)->VisibleMode(), TOzToolBar97::vmEverInvisible);
    EXPECT_FALSE(images->isVisible());
}

TEST_F(Plugins, AltZeroOpensTheWindowListAndTypesNothing)
{
    open();
    form->activateWindow();
    box()->setFocus();
    pump();
    test::WhenModalShows<TFFinestre> windows([](TFFinestre& dialog) { dialog.reject(); });
    QTest::keyClick(box(), Qt::Key_0, Qt::AltModifier);
    pump();
    EXPECT_TRUE(windows.came());
    // Selecting the whole page and reading it back shows a typed zero wherever it might have
    // landed.
    box()->SelectAll();
    EXPECT_EQ(box()->GetTextAttributes()->GetSelText(), "abc");
}

TEST_F(Plugins, TipsWindowIsKeptAsSuggerimentiUnlessHiddenByOption)
{
    for (const char* autoHide : {"0", "1"}) {
        SCOPED_TRACE(autoHide);
        // Written before the tips and the window are made, so that both start with the option in
        // place.
        WriteOption("autoHideTip", autoHide);
        // A QPointer turns null when its window is deleted, which is how the hidden case is
        // recognised below without touching a dead object.
        QPointer<TTipForm> tip = ShowLoadingTips(nullptr);
        auto services = MakeProgramServices(writer::kProgramName);
        services->messages = boxes;
        form = std::make_unique<writer::TMainForm>(services);
        form->SetTipWindow(tip);
        form->show();
        pump();
        if (std::string(autoHide) == "1") {
            EXPECT_TRUE(tip.isNull());
        } else {
            ASSERT_FALSE(tip.isNull());
            EXPECT_EQ(tip->windowTitle(), QStringLiteral("Suggerimenti"));
            // The surviving window is deleted here so that the next round starts without it.
            delete tip.data();
        }
        form.reset();
    }
}

} // namespace
