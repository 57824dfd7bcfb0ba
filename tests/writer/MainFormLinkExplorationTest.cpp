// Ipertesto > "Ricerche ipertestuali..." and "Esplorazione dei collegamenti...":
// the link exploration window from the main window's menu, its view buttons
// each switching the lists they name, a double click that still walks in the
// view chosen, and the picture between the diagram lists.
#include "editor/qt/TInsiemeCornici.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecord.h"
#include "model/ObjectRef.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/ObjectListModel.h"
#include "model/qt/TXBKListView.h"
#include "model/u3UtilsNumbers.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/search/TFricerca.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QAbstractItemView>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Builds a four-page linked document in a temporary folder, opens it in the writer's main window
// and drives the link exploration window from its menu items, with widgets looked up by object
// name. The fixture prepares the book and shows page 0; its open and openDiagram helpers return
// the exploration window or null, which each test checks before going on. Searches run in the
// background, so tests pump events until the lists hold their results. The view tests read what is
// on screen through shownAs, not a stored setting.
std::string linkTo(std::int32_t ref) { return "<$" + IntToHexLower(std::uint32_t(ref), 8) + ">qui<%>"; }

// Page 0 links to page 3; pages 1 and 2 link to page 0.
struct LinkExploration : ::testing::Test {
    // Only EXPECT checks stand here, because the ASSERT macros return from the function and can't
    // be used in a constructor.
    LinkExploration()
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        const fs::path book = config.folder() / "collegamenti.xbk";
        TXBKset set;
        set.New();
        // This reference names page 3 before that page is added. It holds only because pages are
        // numbered in the order they are added, so "fine" must stay the fourth one.
        views::addPage(set, views::pageMarkup("centro " + linkTo(MakeRef(testoHtml, 3))));
        for (int i = 1; i <= 2; ++i)
            views::addPage(set, views::pageMarkup("verso il centro " + linkTo(MakeRef(testoHtml, 0))));
        views::addPage(set, views::pageMarkup("fine"));
        const char* titles[] = {"centro", "primo", "secondo", "fine"};
        for (int i = 0; i < 4; ++i)
            set.GetObject(testoHtml, i)->Record().Page().SetTitle(titles[i]);
        EXPECT_TRUE(set.SaveToFile(book));
        // The window is shown before the file is opened, since showing it may open another book of
        // its own, and this one must be the last opened.
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        EXPECT_TRUE(form->OpenFile(book));
        pump();
        // The tests count links to and from page 0, so it is made the main page whatever page the
        // book opened on.
        form->Editor().SetMainPageNumber(MakeRef(testoHtml, 0));
        pump();
    }
    ~LinkExploration() override
    {
        // The window goes first, then the deletions it posted are carried out by hand, as no event
        // loop runs between tests to do it.
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The window the menu item shows, exposed; null when it shows none.
    TFricerca* open(const char* item)
    {
        // A missing action is recorded as a failure and returned as null, so the caller's
        // ASSERT_NE ends the test; ASSERT can't be used here because the function returns a value.
        QAction* action = form->action(item);
        EXPECT_NE(action, nullptr) << item;
        if (!action)
            return nullptr;
        action->trigger();
        pump();
        TFricerca* window = form->linkExploration();
        if (window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        return window;
    }
    // The name must be the object name of a list somewhere inside the window, since the result is
    // handed back as a reference.
    TXBKListView& list(TFricerca& w, const char* name)
    {
        auto* found = w.findChild<TXBKListView*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    // The diagram tab once its threads have listed the pages to the left and
    // right of page 0; null when it does not come.
    TFricerca* openDiagram()
    {
        TFricerca* w = open("Diagrammadeicollegamenti1");
        if (!w)
            return nullptr;
        // Waits for at least two pages on the left (1 and 2, which link to page 0) and one on the
        // right (page 3, which page 0 links to), giving up after 300 rounds. The exact checks that
        // follow also catch a list that holds too many.
        for (int i = 0; i < 300 && (list(*w, "XBKListViewDa").Model().rowCount() < 2
                                    || list(*w, "XBKListViewPer").Model().rowCount() < 1);
             ++i)
            pump(1);
        EXPECT_EQ(list(*w, "XBKListViewDa").Model().rowCount(), 2);
        EXPECT_EQ(list(*w, "XBKListViewPer").Model().rowCount(), 1);
        // EXPECT doesn't stop the function, so the counts are tested once more to turn a wrong
        // list into null for the caller.
        const bool listed = list(*w, "XBKListViewDa").Model().rowCount() == 2
                         && list(*w, "XBKListViewPer").Model().rowCount() == 1;
        return listed ? w : nullptr;
    }

    // Declared first and so destroyed last: the folder outlives the window that has a book from it
    // open.
    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
};

// How the list shows its items on screen.
std::string shownAs(const TXBKListView& list)
{
    // The report is a separate view from the icon view, so it is tested first; the modes below
    // apply only when the icon view is the visible one.
    if (list.ReportView().isVisible())
        return "report";
    const QListView& icons = list.IconView();
    if (!icons.isVisible())
        return "hidden";
    // Icon mode covers two looks, told apart by icon width: 32 pixels or more counts as large, 31
    // as plain icons.
    if (icons.viewMode() == QListView::IconMode)
        return icons.iconSize().width() >= 32 ? "large icons" : "icons";
    // Outside icon mode the flow decides: items running down make "list", items running across
    // make "small icons".
    return icons.flow() == QListView::TopToBottom ? "list" : "small icons";
}

TEST_F(LinkExploration, EachViewButtonSwitchesTheListsItNames)
{
    // One button press: the lists it must change and the look they must take. Lists left out of
    // switched must keep the look they had.
    struct Press {
        const char* button;
        std::vector<const char*> switched;
        const char* shown;
    };
    struct Tab {
        const char* item;
        std::vector<const char*> lists; // every list of the tab
        std::vector<Press> presses;     // from large icons, each press a change
    };
    // The order of presses matters. Starting from large icons they go to report, list and back to
    // large icons, so a button that did nothing would be noticed. On the first tab each group of
    // three acts on one list; on the diagram tab each button acts on both.
    const Tab tabs[] = {
        {"Ricercheipertestualiecancellazioni1",
         {"XBKListViewOgg", "XBKListViewTrov"},
         {{"SpeedButton3", {"XBKListViewOgg"}, "report"},
          {"SpeedButton2", {"XBKListViewOgg"}, "list"},
          {"SpeedButton1", {"XBKListViewOgg"}, "large icons"},
          {"BFileReport", {"XBKListViewTrov"}, "report"},
          {"BFileList", {"XBKListViewTrov"}, "list"},
          {"BFileIcons", {"XBKListViewTrov"}, "large icons"}}},
        {"Diagrammadeicollegamenti1",
         {"XBKListViewDa", "XBKListViewPer"},
         {{"SpeedButton7", {"XBKListViewDa", "XBKListViewPer"}, "report"},
          {"SpeedButton6", {"XBKListViewDa", "XBKListViewPer"}, "list"},
          {"SpeedButton5", {"XBKListViewDa", "XBKListViewPer"}, "large icons"}}},
    };
    for (const Tab& tab : tabs) {
        SCOPED_TRACE(tab.item);
        TFricerca* opened = open(tab.item);
        ASSERT_NE(opened, nullptr);
        TFricerca& w = *opened;
        // Holds the look due for each list of the tab and is carried from press to press, so an
        // earlier change must also survive the later ones.
        std::map<std::string, std::string> expected;
        for (const char* name : tab.lists)
            expected[name] = shownAs(list(w, name));
        for (const auto& [name, shown] : expected)
            EXPECT_EQ(shown, "large icons") << name;
        for (const Press& press : tab.presses) {
            SCOPED_TRACE(press.button);
            auto* button = w.findChild<QToolButton*>(QString::fromLatin1(press.button));
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(button->isVisible());
            QTest::mouseClick(button, Qt::LeftButton);
            pump();
            for (const char* name : press.switched)
                expected[name] = press.shown;
            // Checks the lists the button doesn't name as well. After SpeedButton3, XBKListViewOgg
            // must show "report" while XBKListViewTrov is still at "large icons".
            for (const auto& [name, shown] : expected)
                EXPECT_EQ(shownAs(list(w, name.c_str())), shown) << name;
        }
    }
}

// In the report view a double click in the diagram still walks on.
TEST_F(LinkExploration, ADoubleClickWalksInTheViewChosen)
{
    TFricerca* opened = openDiagram();
    ASSERT_NE(opened, nullptr);
    TFricerca& w = *opened;
    auto* report = w.findChild<QToolButton*>(QStringLiteral("SpeedButton7"));
    ASSERT_NE(report, nullptr);
    QTest::mouseClick(report, Qt::LeftButton);
    pump();
    TXBKListView& targets = list(w, "XBKListViewPer");
    QTreeView& view = targets.ReportView();
    ASSERT_TRUE(view.isVisible());
    // Page 0 has a single outgoing link, so row 0 is page 3. The rectangle is in viewport
    // coordinates, which is why the clicks go to the viewport and not to the view.
    const QRect item = view.visualRect(view.model()->index(0, 0));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, item.center());
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, item.center());
    pump();
    // The mask keeps the low 24 bits, so only the page index is compared with 3.
    EXPECT_EQ(form->Editor().MainPageNumber() & 0xFFFFFF, 3);
    auto* current = w.findChild<QLabel*>(QStringLiteral("Lcorrente"));
    ASSERT_NE(current, nullptr);
    // The label must follow the walk too: "fine" is the title the fixture gave page 3.
    EXPECT_EQ(current->text(), QStringLiteral("fine"));
}

// "Lista" shows the pages the diagram's searches found with their titles whole.
TEST_F(LinkExploration, TheDiagramsReportShowsTheTitlesWhole)
{
    TFricerca* opened = openDiagram();
    ASSERT_NE(opened, nullptr);
    TFricerca& w = *opened;
    auto* report = w.findChild<QToolButton*>(QStringLiteral("SpeedButton7"));
    ASSERT_NE(report, nullptr);
    QTest::mouseClick(report, Qt::LeftButton);
    pump();
    for (const char* name : {"XBKListViewDa", "XBKListViewPer"}) {
        QTreeView& view = list(w, name).ReportView();
        ASSERT_TRUE(view.isVisible()) << name;
        for (int r = 0; r < view.model()->rowCount(); ++r) {
            const QModelIndex at = view.model()->index(r, 0);
            SCOPED_TRACE(std::string(name) + " " + at.data().toString().toStdString());
            // The size hint is the width the title needs and the visual rectangle the width it is
            // given; a hint larger than the rectangle would mean a cut title.
            EXPECT_LE(view.sizeHintForIndex(at).width(), view.visualRect(at).width());
        }
    }
}

TEST_F(LinkExploration, APictureStandsBetweenTheDiagramLists)
{
    TFricerca* opened = openDiagram();
    ASSERT_NE(opened, nullptr);
    TFricerca& w = *opened;
    auto* picture = w.findChild<QLabel*>(QStringLiteral("DiagramPicture"));
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->isVisible());
    // The lists and the picture may have different parents, so all three rectangles are brought to
    // the window's coordinates before they are compared.
    const QRect from(list(w, "XBKListViewDa").mapTo(&w, QPoint(0, 0)), list(w, "XBKListViewDa").size());
    const QRect to(list(w, "XBKListViewPer").mapTo(&w, QPoint(0, 0)), list(w, "XBKListViewPer").size());
    const QRect at(picture->mapTo(&w, QPoint(0, 0)), picture->size());
    // QRect::right() is left plus width minus one. A list at 0 that is 100 wide ends at 99, so a
    // picture starting at 100 passes and one starting at 99 would overlap.
    EXPECT_LT(from.right(), at.left());
    EXPECT_LT(at.right(), to.left());
    // On screen: the arrow into the page on the left, the page white in the middle.
    const QImage shot = picture->grab().toImage();
    const QSize drawn = picture->pixmap().size();
    // The picture is taken as centred in its label, so the points below are offsets from the drawn
    // picture's corner. With a label 100 wide and a picture 80 wide, the corner is at x = 10.
    const QPoint corner((picture->width() - drawn.width()) / 2, (picture->height() - drawn.height()) / 2);
    const QColor arrow = shot.pixelColor(corner + QPoint(20, 28));
    // The arrow is checked by range, little red and plenty of blue, so its exact shade can change;
    // the page's white is checked exactly.
    EXPECT_LT(arrow.red(), 60);
    EXPECT_GT(arrow.blue(), 120);
    EXPECT_EQ(shot.pixelColor(corner + QPoint(56, 14)), QColor(Qt::white));
}

} // namespace

namespace {

// Another object chosen with the keys, after a search, empties the found list
// as a click does.
TEST_F(LinkExploration, AnotherObjectChosenByKeyEmptiesTheFoundPages)
{
    TFricerca* opened = open("Ricercheipertestualiecancellazioni1");
    ASSERT_NE(opened, nullptr);
    TFricerca& w = *opened;
    TXBKListView& objects = list(w, "XBKListViewOgg");
    TXBKListView& found = list(w, "XBKListViewTrov");
    // Page 0 is the object searched for, and pages 1 and 2 are the two that link to it.
    objects.SelectByRef(MakeRef(testoHtml, 0));
    auto* search = w.findChild<QPushButton*>(QStringLiteral("IniziaRicerca"));
    ASSERT_NE(search, nullptr);
    QTest::mouseClick(search, Qt::LeftButton);
    for (int i = 0; i < 300 && w.Busy(); ++i)
        pump(1);
    // Stops here if the search is still running after 300 rounds, so that a half-filled list isn't
    // judged.
    ASSERT_FALSE(w.Busy());
    // The list must hold something first, or finding it empty at the end would prove nothing.
    ASSERT_EQ(found.Model().rowCount(), 2);

    QAbstractItemView& view = objects.CurrentView();
    view.setFocus();
    const QModelIndex before = view.currentIndex();
    // The key is chosen so that the current item must move: from row 0 End goes to the last item,
    // from any other row Home goes to the first.
    QTest::keyClick(&view, before.row() == 0 ? Qt::Key_End : Qt::Key_Home);
    pump();
    ASSERT_NE(view.currentIndex(), before);
    EXPECT_EQ(found.Model().rowCount(), 0);
}

} // namespace
