// The raw-HTML panel in every dialog of the main window that places it: its
// template files, the question before a template replaces the code, the
// marker buttons the host allows and the program's own pickers behind the
// reference buttons; and a generic object (an applet) edited with its size,
// per-cent flag and main reference, checked in the saved file.
#include "components/qt/CommandTable.h"
#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyVisual.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecord.h"
#include "model/ObjectRef.h"
#include "model/ObjectStates.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "platform/FileBytes.h"
#include "platform/GifCodec.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/model/PageTestSupport.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/support/XbkFileWalk.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/images/TFimmagini.h"
#include "writer/dialogs/links/TFCollega.h"
#include "writer/dialogs/links/TFLinkAction.h"
#include "writer/dialogs/links/TWrapperPanel.h"
#include "writer/dialogs/objects/TFcommenti.h"
#include "writer/dialogs/objects/TFmultimedia.h"
#include "writer/dialogs/pages/TFpropTesto.h"
#include "writer/dialogs/tables/TFnewTab.h"
#include "writer/dialogs/tables/TFtabelle.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Builds a small book and a folder of templates, opens the book in the main window and reaches the
// raw-HTML panel through the dialogs that hold it. A table of cases runs the same panel checks in
// five dialogs; the other tests work the code editor's menu and follow an applet's changed values
// into the saved file. The dialogs are modal, so a handler is set up before the command that opens
// one, does its checks inside, and has to close the dialog for the test to go on.
constexpr const char* kQuestion = "Caricando il nuovo modello le attuali modifiche andranno perdute. Sei sicuro?";
// These numbers follow the order of the addPage calls in the fixture's constructor: the cover
// takes 0, then come the script, the applet and the plain page. Changing that order means changing
// them too.
constexpr std::int32_t kScriptPage = 1;
constexpr std::int32_t kGenericPage = 2;
constexpr std::int32_t kPlainPage = 3;

// Puts four zero bytes before the text, the layout the saved-file test undoes when it skips four
// bytes. They are made by count because a "\0" literal would read as an empty string.
std::vector<std::uint8_t> wrapperStream(const std::string& text)
{
    const std::string stream = std::string(4, '\0') + text;
    return {stream.begin(), stream.end()};
}

// Eight lowercase digits with leading zeros, as the panel's markers write a reference: 26 gives
// 0000001a. The cast makes a negative value print as its 32-bit pattern, so -1 gives ffffffff; the
// ninth char is for the terminator.
std::string hex8(std::int32_t value)
{
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", std::uint32_t(value));
    return digits;
}

// A book with a script on page 1, an applet stored at 200 x 150 per cent
// whose main object is page 3, one picture in the album, and a folder of
// templates of every host's kind.
struct WrapperHosts : ::testing::Test {
    WrapperHosts()
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        book = config.folder() / "codice.xbk";
        // Lies under the folder that the data member has already set as XDG_DATA_HOME, so these
        // templates stand in for the user's own.
        const fs::path templates = config.folder() / "data" / "KQ" / "quorin" / "ModelliHtml";
        fs::create_directories(templates);
        // Each extension belongs to a kind of host. The .flo_txt, .img_txt and plain .txt files
        // are in no case's list, so a panel that ignores its mask shows them and fails.
        for (const char* name : {"uno.htm_txt", "due.hd_txt", "tre.tab_txt", "quattro.lk_txt", "cinque.ogg_txt",
                                 "sei.jav_txt", "sette.ocx_txt", "otto.flo_txt", "nove.img_txt", "altro.txt"})
            std::ofstream(templates / name) << "modello " << name;
        TXBKset set;
        set.New();
        const fs::path gif = config.folder() / "punto.gif";
        writeFileAtomically(gif, encodeGif(gifFromRgba(RgbaImage(4, 4, 0xFF2040u))));
        // The reference is kept for checkPanel, which picks this picture in the chooser and then
        // looks for the same number in the marker.
        picture = set.NewImageFromFile(gif.string(), false, 4, 4).Register()->GetRef();
        TXBKoggetto* script = test::addObject(set, shortObj, TFcommenti::kHtmlState);
        script->SetAuxContent(wrapperStream("<b>ciao</b>"));
        // The 5 passed here is expected back at byte 4 of the saved record.
        TXBKoggetto* applet = test::addObject(set, multiMedia, 5);
        auto m = applet->Record().Multimedia();
        m.SetWidth(200);
        m.SetHeight(150);
        m.SetSizeInPercent(1);
        // The reference is made from kind and index before that page exists; it becomes valid when
        // the fourth addPage below takes index 3.
        m.SetMedia(MakeRef(testoHtml, kPlainPage));
        m.SetAltPicture(-1);
        applet->SetAuxContent(wrapperStream("<applet code=a>"));
        views::addPage(set, views::pageMarkup("Copertina"));
        views::addPage(set, views::pageMarkup("Script " + test::refTag(script->GetRef()) + " fine"));
        views::addPage(set, views::pageMarkup("Oggetto " + test::refTag(applet->GetRef()) + " fine"));
        views::addPage(set, views::pageMarkup("Tabella qui"));
        // The book goes through the disk: the window loads its own copy, and the local set is gone
        // once the constructor ends.
        EXPECT_TRUE(set.SaveToFile(book));
        form->show();
        pump();
        EXPECT_TRUE(form->OpenFile(book));
        pump();
    }
    ~WrapperHosts() override
    {
        // The window goes first, then the deletions it left pending, while the recorder, the
        // environment setting and the folder still exist.
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TXBKbox* box() { return form->Editor().MainPageView() ? form->Editor().MainPageView()->Box() : nullptr; }
    void showPage(std::int32_t page)
    {
        form->Editor().SetMainPageNumber(page);
        pump();
        // Rendering the editor into a picture that is thrown away forces pending layout and
        // painting, so the object views are in place before a test clicks on them.
        form->Editor().grab();
        pump();
    }
    // A double click on the view of the page's object of that kind, as the author opens it.
    void doubleClickObject(std::uint8_t kind)
    {
        // The first view of that kind takes the double click and the search ends. A page without
        // one reports a failure here, which tells more than a dialog that never came.
        for (TMyyVisual* view : form->Editor().findChildren<TMyyVisual*>())
            if (view->Object() && view->Object()->Kind() == kind) {
                QTest::mouseDClick(view, Qt::LeftButton, {}, view->rect().center());
                return;
            }
        ADD_FAILURE() << "no view of kind " << int(kind);
    }
    // Selects the first five characters rather than a whole word: "Tabel" on the page that reads
    // "Tabella qui". The editor and the window are then told, so that a command triggered next
    // finds the selection.
    void selectWord()
    {
        TXBKbox* b = box();
        ASSERT_TRUE(b);
        const TXBKPos start = b->TextStartPos();
        TXBKPos end = start;
        end.character += 5;
        b->SetSelection(start, end);
        form->Editor().SelectionChanged(b);
        form->UpdateTextInterface();
    }

    test::TempConfig config;
    // Needs config to exist already and must be in force before the constructor body creates the
    // window, so its place between the two matters.
    test::ScopedEnv data {"XDG_DATA_HOME", (config.folder() / "data").string()};
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    // Not owned by the fixture; null until MakeScriptedWriter has run.
    test::ScriptedDialogServices* dialogs = nullptr;
    std::unique_ptr<writer::TMainForm> form;
    fs::path book;
    std::int32_t picture = -1;
};

// What one dialog's panel should offer. The name also picks the branch that opens the dialog, so
// it must match the text compared in the test. The picture and page buttons have no flag because
// checkPanel expects them in every case.
struct HostCase {
    const char* name;
    std::vector<std::string> templates; // listed after "Nessuno", sorted
    bool textButton;
    bool objectButtons;
    bool dimensions;
};

// What every host's panel must do, checked from inside its dialog.
void checkPanel(WrapperHosts& t, const HostCase& c, QDialog& dialog)
{
    // A failed ASSERT leaves only this function; the caller's handler goes on to reject the
    // dialog, so a failure does not leave it open.
    auto* panel = dialog.findChild<TWrapperPanel*>();
    ASSERT_TRUE(panel) << c.name;
    std::vector<std::string> listed;
    for (int i = 1; i < panel->CBmodelli->count(); ++i)
        listed.push_back(panel->CBmodelli->itemText(i).toStdString());
    // Sorted so that the order in which the folder was read does not matter; the expected lists
    // are written in sorted order.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, c.templates);
    EXPECT_EQ(panel->CBmodelli->itemText(0), QStringLiteral("Nessuno"));

    // Asks whether the widget would show if the panel did, so the answer holds even when the panel
    // sits on a tab that is not in front. A widget that does not exist counts as hidden.
    const auto shown = [panel](const char* name) {
        auto* w = panel->findChild<QWidget*>(QLatin1String(name));
        return w && w->isVisibleTo(panel);
    };
    EXPECT_TRUE(shown("BRifImg"));
    EXPECT_TRUE(shown("BRifLink"));
    EXPECT_EQ(shown("BRifTesto"), c.textButton);
    EXPECT_EQ(shown("BRifObj"), c.objectButtons);
    EXPECT_EQ(shown("BRifObjGen"), c.objectButtons);
    EXPECT_EQ(shown("PanelDim"), c.dimensions);

    // The image button opens the program's image chooser; the picture
    // chosen there becomes the marker's reference.
    {
        // Has to be in place before the click, since the chooser is modal and is worked from this
        // handler.
        test::WhenModalShows<TFimmagini> chooser([&t](TFimmagini& d) {
            EXPECT_EQ(d.Mode, 1);
            d.PageControl1->setCurrentWidget(d.TSinterno);
            d.XBKListViewImg->SelectByRef(t.picture);
            pump();
            d.BOk->click();
        });
        panel->findChild<QPushButton*>("BRifImg")->click();
        pump();
        EXPECT_TRUE(chooser.came());
    }
    EXPECT_NE(panel->Text().find("!RefI:" + hex8(t.picture)), std::string::npos) << panel->Text();
    // The page button opens the program's link dialog.
    {
        test::WhenModalShows<TFCollega> links([](TFCollega& d) {
            EXPECT_EQ(d.Mode, 4);
            d.Pages->ShowPage(kPlainPage);
            pump();
            d.BOk->click();
        });
        panel->findChild<QPushButton*>("BRifLink")->click();
        pump();
        EXPECT_TRUE(links.came());
    }
    // The page marker carries the full reference, kind and index together, not just the page
    // number 3.
    EXPECT_NE(panel->Text().find("!RefL:" + hex8(MakeRef(testoHtml, kPlainPage))), std::string::npos)
        << panel->Text();

    // A template chosen from the list asks first; No keeps the code.
    const std::string before = panel->Text();
    // The panel's question is recorded by the dialog services, not by the fixture's own boxes.
    // Earlier texts are cleared so that the comparison below demands exactly one question.
    t.dialogs->boxes.clear();
    t.dialogs->boxes.answer(kIdNo);
    ASSERT_GT(panel->CBmodelli->count(), 1);
    panel->CBmodelli->setCurrentIndex(1);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the signal
    // is sent by hand.
    emit panel->CBmodelli->activated(1);
    pump();
    ASSERT_EQ(t.dialogs->boxes.texts(), std::vector<std::string> {kQuestion});
    EXPECT_EQ(panel->Text(), before);
}

TEST_F(WrapperHosts, EveryHostSetsItsTemplatesQuestionButtonsAndPickers)
{
    // Multimedia is the only host that lists three kinds of template and the only one with the
    // object buttons and the size fields; the marker button for text is offered there and for
    // inserted objects.
    const std::vector<HostCase> cases = {
        {"inserted objects", {"uno.htm_txt"}, true, false, false},
        {"multimedia", {"cinque.ogg_txt", "sei.jav_txt", "sette.ocx_txt"}, true, true, true},
        {"special link", {"quattro.lk_txt"}, false, false, false},
        {"page properties", {"due.hd_txt"}, false, false, false},
        {"table properties", {"tre.tab_txt"}, false, false, false},
    };
    for (const HostCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        // Set inside the handlers, because each handler object ends with its branch. A case whose
        // name matches no branch leaves it false and fails at the end of the round.
        bool came = false;
        if (name == "inserted objects") {
            showPage(kScriptPage);
            test::WhenModalShows<TFcommenti> act([&](TFcommenti& d) {
                came = true;
                EXPECT_EQ(d.windowTitle(), QStringLiteral("Modifica Html/script"));
                checkPanel(*this, c, d);
                d.reject();
            });
            doubleClickObject(shortObj);
            pump();
        } else if (name == "multimedia") {
            showPage(kGenericPage);
            test::WhenModalShows<TFmultimedia> act([&](TFmultimedia& d) {
                came = true;
                checkPanel(*this, c, d);
                d.reject();
            });
            doubleClickObject(multiMedia);
            pump();
        } else if (name == "special link") {
            showPage(kPlainPage);
            // Gives the link command a text selection to work on.
            selectWord();
            test::WhenModalShows<TFLinkAction> act([&](TFLinkAction& d) {
                came = true;
                // The raw panel's tab is hidden, and so out of the keys' reach;
                // its pickers are checked as they work once it is shown.
                d.PageControl2->setTabEnabled(d.PageControl2->indexOf(d.TShtml1), true);
                checkPanel(*this, c, d);
                d.reject();
            });
            form->action("Collegamentospeciale1")->trigger();
            pump();
        } else if (name == "page properties") {
            showPage(kPlainPage);
            test::WhenModalShows<TFpropTesto> act([&](TFpropTesto& d) {
                came = true;
                checkPanel(*this, c, d);
                d.reject();
            });
            CommandAction(*form, "Meta1")->trigger();
            pump();
        } else if (name == "table properties") {
            showPage(kPlainPage);
            // Accepts the new-table dialog as it comes up: the plain page has no table of its own,
            // and the properties dialog needs one.
            test::WhenModalShows<TFnewTab> make([](TFnewTab& d) { d.BOk->click(); });
            CommandAction(*form, "Tabella1")->trigger();
            pump();
            ASSERT_TRUE(make.came());
            // Ends up as the last cell found; any cell will do, since it only has to make the
            // table current for the properties command.
            TXBKbox* cell = nullptr;
            for (TXBKbox* b : form->Editor().findChildren<TXBKbox*>())
                if (b->IsTableCell())
                    cell = b;
            ASSERT_TRUE(cell && cell->IsTableCell());
            cell->setFocus();
            form->Editor().SelectionChanged(cell);
            pump();
            test::WhenModalShows<TFtabelle> act([&](TFtabelle& d) {
                came = true;
                // As for the special link: the hidden raw tab, shown.
                d.PageControl1->setTabEnabled(d.PageControl1->indexOf(d.TShtml), true);
                checkPanel(*this, c, d);
                d.reject();
            });
            CommandAction(*form, "Propriet1")->trigger();
            pump();
        }
        EXPECT_TRUE(came);
    }
}

// The applet's page as stored, then changed to 320 x 240 in pixels with
// page 1 as its main object, and OK.
void editGeneric(TFmultimedia& d)
{
    // The values checked first are those the constructor stored: 200 x 150, per cent, page 3 as
    // main object.
    EXPECT_EQ(d.PageControl1->currentIndex(), TFmultimedia::kGeneric);
    auto* panel = d.findChild<TWrapperPanel*>();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->X->Value(), 200);
    EXPECT_EQ(panel->Y->Value(), 150);
    EXPECT_TRUE(panel->IsPercent());
    EXPECT_EQ(panel->FundamentalRef, MakeRef(testoHtml, kPlainPage));
    EXPECT_EQ(panel->Text(), "<applet code=a>");
    // Three patterns in one mask, which is why the multimedia case lists three templates.
    EXPECT_EQ(panel->Mask(), QStringLiteral("*.ogg_txt;*.jav_txt;*.ocx_txt"));
    auto* dimensions = panel->findChild<QWidget*>("PanelDim");
    auto* fundamental = panel->findChild<QPushButton*>("BRifObj");
    ASSERT_TRUE(dimensions && fundamental);
    // Plain isVisible is stricter than the test in checkPanel: the generic page must really be in
    // front.
    EXPECT_TRUE(dimensions->isVisible());
    EXPECT_TRUE(fundamental->isVisible());

    // Size, flag and main object all get values different from the stored ones, so a field that
    // was not written back shows up in the saved file.
    panel->X->SetValue(320);
    panel->Y->SetValue(240);
    panel->SetIsPercent(false);
    // The main object is chosen in the program's link dialog, starting
    // from the stored one.
    test::WhenModalShows<TFCollega> links([](TFCollega& l) {
        EXPECT_EQ(l.Mode, 4);
        ASSERT_TRUE(l.CurrentObject);
        EXPECT_EQ(l.CurrentObject->GetRef(), MakeRef(testoHtml, kPlainPage));
        l.Pages->ShowPage(kScriptPage);
        pump();
        l.BOk->click();
    });
    fundamental->click();
    pump();
    EXPECT_TRUE(links.came());
    EXPECT_EQ(panel->FundamentalRef, MakeRef(testoHtml, kScriptPage));
    // Reached only if no ASSERT above failed; otherwise the dialog is still open on return and the
    // calling test rejects it.
    QTest::mouseClick(d.BOk, Qt::LeftButton);
}

// A right click on the code opens the panel's menu; "Taglia" and "Copia" wait for
// something selected, "Undo" for a step to take back, in the buttons and the menu.
TEST_F(WrapperHosts, ARightClickOpensTheCodesMenuAndCutCopyUndoWaitForSomethingToDo)
{
    showPage(kScriptPage);
    test::WhenModalShows<TFcommenti> act([&](TFcommenti& d) {
        // A failed check still closes the dialog.
        struct Closing {
            TFcommenti& dialog;
            ~Closing() { dialog.reject(); }
        } closing{d};
        TWrapperPanel* p = d.findChild<TWrapperPanel*>();
        ASSERT_NE(p, nullptr);
        auto* cut = p->findChild<QPushButton*>(QStringLiteral("BTaglia"));
        auto* copy = p->findChild<QPushButton*>(QStringLiteral("BCopia"));
        auto* undo = p->findChild<QPushButton*>(QStringLiteral("BUndo"));
        ASSERT_TRUE(cut && copy && undo);
        EXPECT_EQ(p->Text(), "<b>ciao</b>");
        EXPECT_FALSE(cut->isEnabled());
        EXPECT_FALSE(copy->isEnabled());

        TXBKbox* code = p->Editor()->MainPageView() ? p->Editor()->MainPageView()->Box() : nullptr;
        ASSERT_NE(code, nullptr);
        // The click puts the caret in the code; Home and then Shift+End select the line, which
        // holds all of "<b>ciao</b>".
        QTest::mouseClick(code, Qt::LeftButton, {}, QPoint(4, 4));
        QTest::keyClick(code, Qt::Key_Home);
        QTest::keyClick(code, Qt::Key_End, Qt::ShiftModifier);
        EXPECT_TRUE(cut->isEnabled());
        EXPECT_TRUE(copy->isEnabled());

        // The pop-up's items follow the same rule.
        const auto popupItems = [&] {
            std::map<QString, bool> items;
            // Queued before the right click because a menu can run its own event loop and hold the
            // click until it closes. The timer fires while the menu is up, notes each item's state
            // and closes it. If no menu came, the map stays empty and the counts below fail. The
            // map is captured by reference, so the timer has to fire before the lambda returns;
            // pump sees to that.
            QTimer::singleShot(0, [&items] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                for (QAction* a : menu->actions())
                    items[a->text()] = a->isEnabled();
                menu->close();
            });
            QTest::mouseClick(code, Qt::RightButton, {}, QPoint(4, 4));
            pump();
            return items;
        };
        // A right click on the code opens the panel's own menu.
        std::map<QString, bool> items = popupItems();
        EXPECT_EQ(items.count(QStringLiteral("&Inserisci")), 1u);
        EXPECT_EQ(items.count(QStringLiteral("C&arica...")), 1u);
        ASSERT_EQ(items.count(QStringLiteral("&Taglia")), 1u);
        EXPECT_TRUE(items[QStringLiteral("&Taglia")]);
        EXPECT_TRUE(items[QStringLiteral("&Copia")]);

        cut->click();
        EXPECT_EQ(p->Text().find("ciao"), std::string::npos) << p->Text();
        // The menu is opened afresh, as the first map holds only the states from before the cut.
        items = popupItems();
        ASSERT_EQ(items.count(QStringLiteral("&Taglia")), 1u);
        EXPECT_FALSE(items[QStringLiteral("&Taglia")]);
        EXPECT_FALSE(items[QStringLiteral("&Copia")]);
        EXPECT_TRUE(items[QStringLiteral("&Incolla")]);
        EXPECT_FALSE(cut->isEnabled());
        EXPECT_FALSE(copy->isEnabled());
        // An ASSERT, since clicking a disabled button would do nothing and the next check would
        // then fail for a misleading reason.
        ASSERT_TRUE(undo->isEnabled());
        undo->click();
        EXPECT_NE(p->Text().find("<b>ciao</b>"), std::string::npos) << p->Text();
        // The steps run out: the loaded code is the first of them.
        for (int i = 0; i < 5 && undo->isEnabled(); ++i)
            undo->click();
        // The loop above stops after five clicks, so a button that never switched off fails here
        // instead of hanging the test.
        EXPECT_FALSE(undo->isEnabled());
    });
    doubleClickObject(shortObj);
    pump();
    ASSERT_TRUE(act.came());
}

TEST_F(WrapperHosts, AGenericObjectShowsAndStoresItsSizePerCentAndMainObject)
{
    showPage(kGenericPage);
    test::WhenModalShows<TFmultimedia> act([&](TFmultimedia& d) {
        editGeneric(d);
        // Still visible means that editGeneric returned early on a failed check; the dialog is
        // closed so that the test can end.
        if (d.isVisible())
            d.reject();
    });
    doubleClickObject(multiMedia);
    pump();
    ASSERT_TRUE(act.came());
    showPage(0);
    form->SaveDocumentAs(book, writer::kSaveNative, true, false);
    ASSERT_TRUE(form->saveSucceeded());

    const std::vector<std::uint8_t> bytes = readFileBytes(book);
    test::XbkFileWalk walk(bytes);
    ASSERT_TRUE(walk.problems().empty()) << walk.problems().front();
    ASSERT_EQ(walk.count(test::XbkFileWalk::kMedia), 1);
    // The fields are read from the raw record: main object at 17, width and height at 33 and 35,
    // the per-cent flag at 37, then the position and size of the code at 38 and 42.
    const std::size_t r = walk.recordAt(test::XbkFileWalk::kMedia, 0);
    EXPECT_EQ(walk.u8(r + 4), 5);
    EXPECT_EQ(walk.i32(r + 17), MakeRef(testoHtml, kScriptPage));
    EXPECT_EQ(walk.i16(r + 33), 320);
    EXPECT_EQ(walk.i16(r + 35), 240);
    EXPECT_EQ(walk.u8(r + 37), 0);
    // The stored position counts from the start of the content area. With that area at 1000, a
    // position of 64 and a size of 30, the stream covers 1064 to 1093 and the code itself starts
    // at 1068, after the four leading bytes.
    const std::size_t at = walk.contentAt() + std::size_t(walk.i32(r + 38));
    const std::size_t size = std::size_t(walk.i32(r + 42));
    // Both bounds come before the string is built: a size under 4 would put its start after its
    // end, and too large a size would read past the file.
    ASSERT_GE(size, 4u);
    ASSERT_LE(at + size, bytes.size());
    const std::string code(bytes.begin() + std::ptrdiff_t(at) + 4, bytes.begin() + std::ptrdiff_t(at + size));
    EXPECT_NE(code.find("<applet code=a>"), std::string::npos) << code;
    // The new main object must appear twice in the file, in the record's field and as a marker in
    // the code, both naming page 1.
    EXPECT_NE(code.find("!RefF:" + hex8(MakeRef(testoHtml, kScriptPage))), std::string::npos) << code;
}

} // namespace
