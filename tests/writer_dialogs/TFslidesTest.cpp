// The slide-show editor on a document of five pages: the chain it lists,
// the adding buttons, dropping pages, the keys, the preview, and the chain
// OK writes back, the last slide included.
#include "writer/dialogs/pages/TFslides.h"

#include "components/qt/TOzSpinEdit.h"
#include "model/ObjectRecord.h"
#include "model/qt/ObjectRefsMime.h"
#include "model/qt/TXBKListView.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/options/WriterSettings.h"
#include "writer/dialogs/pages/SlideList.h"

#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <tuple>

using namespace kq;
using namespace kq::views;

namespace {

// Name, "Tempo" and "N." of each listed slide.
using Row = std::tuple<std::string, std::string, int>;

// The pages get the titles Inizio, A, B, C and D for the indexes 0 to 4, so a test can name a
// slide by title and a page by index. The usual course is to write a chain into the page records
// with link(), open the dialog on a start page, work its controls, and compare either the listed
// rows or, after ok(), the records.
struct Slides : ::testing::Test {
    Slides() : d(5)
    {
        const char* names[] = {"Inizio", "A", "B", "C", "D"};
        for (int i = 0; i < 5; ++i)
            d.doc.GetObject(testoHtml, i)->Record().Page().SetTitle(names[i]);
    }
    TXBKoggetto* page(int i) { return d.doc.GetObject(testoHtml, i); }
    PageFields<ObjectRecordView> fields(int i) { return page(i)->Record().Page(); }
    // from -> to after delay seconds.
    void link(int from, int to, int delay = 5)
    {
        fields(from).SetNextSlide(to < 0 ? -1 : page(to)->GetRef());
        fields(from).SetSlideDelay(std::int16_t(delay));
    }
    // start is a page index. The new dialog is built before the assignment destroys the previous
    // one, so a test that needs the old one gone first calls dialog.reset().
    TFslides& open(int start = 0)
    {
        dialog = std::make_unique<TFslides>(services, d.doc, page(start));
        dialog->resize(700, 500);
        dialog->show();
        pump();
        return *dialog;
    }
    std::vector<Row> listed() const
    {
        std::vector<Row> rows;
        for (int i = 0; i < dialog->ListView1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem& item = *dialog->ListView1->topLevelItem(i);
            // The third column is the page's index, not its place in the list: C shows 3 even when
            // it stands second.
            rows.emplace_back(item.text(0).toStdString(), item.text(1).toStdString(), item.text(2).toInt());
        }
        return rows;
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const Row& r : listed())
            out.push_back(std::get<0>(r));
        return out;
    }
    void selectSlide(int row)
    {
        QTreeWidgetItem* item = dialog->ListView1->topLevelItem(row);
        ASSERT_TRUE(item);
        const QRect r = dialog->ListView1->visualItemRect(item);
        // A real click in the middle of the row is sent, so the dialog's own click handling runs
        // as well as the change of selection. The row must be inside the visible part of the list.
        QTest::mouseClick(dialog->ListView1->viewport(), Qt::LeftButton, {}, r.center());
    }
    void selectPage(int i) { dialog->XBKListViewPag->SelectByRef(page(i)->GetRef()); }
    // Gives -1 when no slide is current.
    int current() const { return dialog->ListView1->indexOfTopLevelItem(dialog->ListView1->currentItem()); }
    void ok()
    {
        dialog->BOk->click();
        pump();
    }

    test::TempConfig config;
    ShownDocument d;
    test::ScriptedDialogServices services;
    // Declared last and so destroyed first, while the document, services and configuration it
    // works with still exist.
    std::unique_ptr<TFslides> dialog;
};

// The page list's view buttons switch it; a page picked in any view is added.
TEST_F(Slides, ThePageListViewButtonsSwitchIt)
{
    open();
    struct Press {
        const char* button;
        ListViewStyle style;
        int added;
    };
    // The last number serves twice, as the index of the page to pick and as the expected number of
    // rows. Pages added in earlier rounds stay listed, so adding page 2 gives two rows and adding
    // page 3 gives three.
    for (const Press& press : {Press{"BFileIcons", ListViewStyle::Icon, 1}, Press{"BFileList", ListViewStyle::SmallIcon, 2},
                               Press{"BFileReport", ListViewStyle::Report, 3}}) {
        SCOPED_TRACE(press.button);
        auto* button = dialog->findChild<QToolButton*>(QString::fromLatin1(press.button));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        pump();
        EXPECT_EQ(dialog->XBKListViewPag->ViewStyle(), press.style);
        EXPECT_TRUE(dialog->XBKListViewPag->CurrentView().isVisible());
        selectPage(press.added);
        dialog->BAddPage->click();
        EXPECT_EQ(names().size(), std::size_t(press.added));
    }
}

TEST_F(Slides, TheChainIsListedFromTheStartPage)
{
    struct Case {
        const char* what;
        std::vector<std::tuple<int, int, int>> links; // from, to, delay
        std::vector<Row> rows;
    };
    // A row shows the delay kept in its own page. In the first case the start page's 7 therefore
    // appears nowhere, A shows its 5, and B, which has no next slide, shows 0 although its record
    // holds 5. The walk stops when it comes back to the start page or to a slide already listed;
    // the last slide of such a loop keeps its delay, 6 here. A negative delay on A shows as 0 and
    // B is not reached.
    const Case cases[] = {
        {"start -> A (5 s) -> B", {{0, 1, 7}, {1, 2, 5}}, {{"A", "5", 1}, {"B", "0", 2}}},
        {"start -> A -> B -> start", {{0, 1, 5}, {1, 2, 4}, {2, 0, 6}}, {{"A", "4", 1}, {"B", "6", 2}}},
        {"start -> A -> B -> A", {{0, 1, 5}, {1, 2, 4}, {2, 1, 6}}, {{"A", "4", 1}, {"B", "6", 2}}},
        {"a negative delay ends the walk", {{0, 1, 5}, {1, 2, -1}, {2, 3, 5}}, {{"A", "0", 1}}},
        {"no next slide", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The document is shared by the cases, so the links of the previous one are cut before the
        // new ones are written.
        for (int i = 0; i < 5; ++i)
            link(i, -1);
        for (const auto& [from, to, delay] : c.links)
            link(from, to, delay);
        open();
        EXPECT_EQ(dialog->LpagCorr->text(), QStringLiteral("Inizio"));
        EXPECT_EQ(listed(), c.rows);
        dialog.reset();
    }
}

TEST_F(Slides, OkWritesTheChainAndTheLastSlideEndsItUnlessItLoops)
{
    // start -> A -> B -> C; C removed: B now ends the chain with its own delay.
    link(0, 1);
    link(1, 2, 4);
    link(2, 3, 6);
    open();
    ASSERT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
    selectSlide(2);
    dialog->BCanc->click();
    EXPECT_EQ(current(), 1) << "the one before the last is selected";
    ok();
    EXPECT_EQ(fields(0).NextSlide(), page(1)->GetRef());
    EXPECT_EQ(fields(1).NextSlide(), page(2)->GetRef());
    // Without this -1 the records would still lead from B to the removed C. B keeps the 6 seconds
    // it had when C followed it.
    EXPECT_EQ(fields(2).NextSlide(), -1);
    EXPECT_EQ(fields(2).SlideDelay(), 6);
    EXPECT_TRUE(d.doc.Modified());

    // start -> A -> B -> start: OK keeps the loop.
    link(2, 0, 6);
    open();
    ok();
    // The start page is not among the rows, so the return to it has to be remembered from the
    // chain that was read.
    EXPECT_EQ(fields(2).NextSlide(), page(0)->GetRef());
    EXPECT_EQ(fields(2).SlideDelay(), 6);

    // B removed from start -> A -> B: A's next becomes -1.
    link(0, 1);
    // Puts back a plain chain of two. B's next must be reset to -1 because the step before left it
    // pointing at the start page.
    link(1, 2);
    link(2, -1);
    open();
    selectSlide(1);
    QTest::keyClick(dialog->ListView1, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(names().size(), 2u) << "Delete with shift removes nothing";
    QTest::keyClick(dialog->ListView1, Qt::Key_Delete);
    EXPECT_EQ(names(), std::vector<std::string>{"A"});
    ok();
    EXPECT_EQ(fields(1).NextSlide(), -1);
}

TEST_F(Slides, TheDelayEditWritesTheSelectedSlideAndTextStoresOne)
{
    link(0, 1);
    link(1, 2, 4);
    open();
    selectSlide(0);
    // The 4 comes from A's own record, the time before B follows. The start page's 5 is not what
    // is edited here.
    EXPECT_EQ(dialog->EtempoCorr->text(), QStringLiteral("4"));
    dialog->EtempoCorr->setText(QStringLiteral("x"));
    // The typed text goes into the row as it is, with no check. It becomes a number only at OK,
    // where text that is not a number is stored as 1.
    EXPECT_EQ(std::get<1>(listed()[0]), "x");
    // Choosing another slide moves the edit to that row, so the 12 belongs to B and A keeps its x.
    selectSlide(1);
    dialog->EtempoCorr->setText(QStringLiteral("12"));
    ok();
    EXPECT_EQ(fields(1).SlideDelay(), 1);
    EXPECT_EQ(fields(1).NextSlide(), page(2)->GetRef());
    EXPECT_EQ(fields(2).SlideDelay(), 12) << "the last slide's delay is stored";
}

TEST_F(Slides, AddingInsertsBeforeTheSelectionAndAListedPageIsOnlySelected)
{
    link(0, 1);
    link(1, 2);
    open();
    // Etempo gives the delay for slides about to be added, whereas EtempoCorr changes the selected
    // one. The 9 turns up in C's row below.
    dialog->Etempo->SetValue(9);
    selectSlide(1);
    selectPage(3);
    dialog->BAddPage->click();
    // B was selected in row 1, so C takes that row and B moves to row 2. The current slide is then
    // C, the one just added.
    EXPECT_EQ(listed(), (std::vector<Row>{{"A", "5", 1}, {"C", "9", 3}, {"B", "0", 2}}));
    EXPECT_EQ(current(), 1);
    selectPage(2);
    dialog->BAddPage->click();
    EXPECT_EQ(names().size(), 3u);
    EXPECT_EQ(current(), 2) << "B, already listed, is selected";

    // The start page only closes a loop: refused as the first slide.
    dialog->BtutteClick();
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C", "D"}));
    // With the list empty the start page would become the first slide, which is refused, so the
    // list stays empty.
    dialog->ListView1->clear();
    selectPage(0);
    dialog->BAddPage->click();
    EXPECT_TRUE(names().empty());
}

TEST_F(Slides, AllPagesByIndexOrByTitle)
{
    // The new titles make index order and title order differ. By index the pages are now Inizio,
    // Zeta, B, Alfa, D.
    page(1)->Record().Page().SetTitle("Zeta");
    page(3)->Record().Page().SetTitle("Alfa");
    open(2);
    dialog->Btutte->click();
    // The start page has index 2, so only the indexes 3 and 4 are listed, in that order.
    EXPECT_EQ(names(), (std::vector<std::string>{"Alfa", "D"}));
    // Sorting by title takes pages from the whole document, including those before the start page,
    // and replaces the rows listed so far.
    dialog->SpeedButton4->click();
    // "B" is the start page: it comes after "Alfa", so it is listed.
    EXPECT_EQ(names(), (std::vector<std::string>{"Alfa", "B", "D", "Inizio", "Zeta"}));
    dialog.reset();

    open(4);
    dialog->Btutte->click();
    EXPECT_TRUE(names().empty()) << "nothing follows the last page";
    // The title order does not depend on where the start page stands, so the last page as start
    // still gives all five.
    dialog->SpeedButton4->click();
    EXPECT_EQ(names(), (std::vector<std::string>{"Alfa", "B", "D", "Inizio", "Zeta"}));
}

TEST_F(Slides, CtrlQAndCtrlAMoveTheSelectedSlide)
{
    link(0, 1);
    link(1, 2);
    link(2, 3);
    open();
    selectSlide(2);
    // Moves C from row 2 to row 1, and the selection goes with it. The second press below brings
    // it to the top and the third changes nothing, as there is no row above.
    QTest::keyClick(dialog->ListView1, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(current(), 1);
    QTest::keyClick(dialog->ListView1, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(dialog->ListView1, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(names(), (std::vector<std::string>{"C", "A", "B"}));
    // Here the key moves the slide down one row. A Qt item view normally takes Ctrl+A as select
    // all, so the dialog must use up the key first; the last check of this test proves it.
    QTest::keyClick(dialog->ListView1, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "C", "B"}));
    dialog->Bdown->click();
    // The first click has already put C at the bottom, so this one must leave the order alone.
    dialog->Bdown->click();
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(dialog->ListView1->selectedItems().size(), 1) << "Ctrl+A selects nothing more";
}

TEST_F(Slides, APageDroppedOnASlideGoesBeforeIt)
{
    link(0, 1);
    link(1, 2);
    open();
    QTreeWidgetItem* target = dialog->ListView1->topLevelItem(1);
    const QPoint at = dialog->ListView1->visualItemRect(target).center();
    // Drag events do not take ownership of their data, so the test holds it until the last event
    // has been sent.
    std::unique_ptr<QMimeData> data(NewObjectRefsMime({page(4)->GetRef()}));
    // As a drag from the page list arrives: enter, move, drop.
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    // The events go to the viewport, because that is where a scroll area in Qt receives drags and
    // drops.
    QApplication::sendEvent(dialog->ListView1->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(dialog->ListView1->viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(dialog->ListView1->viewport(), &drop);
    // D takes the place of B, the slide under the pointer, and becomes the current one.
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "D", "B"}));
    EXPECT_EQ(current(), 1);

    // Not onto an item: refused.
    QDragEnterEvent again(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(dialog->ListView1->viewport(), &again);
    // Three pixels above the lower edge of the viewport lies well under the three short rows, so
    // there is no slide at that point.
    QDragMoveEvent below(QPoint(5, dialog->ListView1->viewport()->height() - 3), Qt::CopyAction, data.get(),
                         Qt::LeftButton, {});
    QApplication::sendEvent(dialog->ListView1->viewport(), &below);
    EXPECT_FALSE(below.isAccepted());
    // Ends the second drag without a drop, so the list is not left in the middle of one.
    QDragLeaveEvent leave;
    QApplication::sendEvent(dialog->ListView1->viewport(), &leave);
}

TEST_F(Slides, ThePreviewFollowsTheClickedSlideWhileChecked)
{
    link(0, 1);
    link(1, 2);
    open();
    // The box is set outright, so the test does not depend on the state it comes up with.
    dialog->CBpreview->setChecked(false);
    selectSlide(1);
    EXPECT_EQ(dialog->Preview->MainPageNumber(), -1);
    dialog->CBpreview->click();
    // The slide was clicked while the box was off, yet it is remembered: row 1 is B, the page with
    // index 2.
    EXPECT_EQ(dialog->Preview->MainPageNumber(), 2) << "the last chosen slide";
    selectSlide(0);
    EXPECT_EQ(dialog->Preview->MainPageNumber(), 1);
    // A page shown through the browser reaches the same preview, so it replaces the slide.
    // Switching the box off then empties the preview, which reads as -1.
    dialog->Browser->ShowPage(3);
    EXPECT_EQ(dialog->Preview->MainPageNumber(), 3);
    dialog->CBpreview->click();
    EXPECT_EQ(dialog->Preview->MainPageNumber(), -1);
    selectPage(4);
    dialog->Browser->ShowSelected();
    EXPECT_EQ(dialog->Preview->MainPageNumber(), -1) << "unchecked, the page list shows nothing";

    // The box is kept as a setting.
    dialog->CBpreview->setChecked(true);
    // The dialog is destroyed before the setting is read, so it counts whether it is stored on the
    // click or at the end. The dialog opened next has to read it back.
    dialog.reset();
    EXPECT_TRUE(writer::SettingOn("SlidePreview"));
    open();
    EXPECT_TRUE(dialog->CBpreview->isChecked());
}

TEST_F(Slides, WithoutAStartPageTheDialogEndsAtOnceAndEmptyOkChangesNothing)
{
    TFslides none(services, d.doc, nullptr);
    // No click is queued here. If the dialog did not end by itself, exec() would block the test.
    EXPECT_EQ(none.exec(), DialogBase::kResultCancel);
    EXPECT_FALSE(none.isVisible());

    link(0, 1, 8);
    link(1, 2, 4);
    // Cleared after the links are written, so the flag checked at the end can only come from the
    // dialog.
    d.doc.SetModified(false);
    open();
    // An emptied list does not mean "remove the chain": OK leaves the links from the start page to
    // A and from A to B in the records and does not mark the document as modified.
    dialog->ListView1->clear();
    ok();
    EXPECT_EQ(fields(0).NextSlide(), page(1)->GetRef());
    EXPECT_EQ(fields(1).NextSlide(), page(2)->GetRef());
    EXPECT_FALSE(d.doc.Modified());
}

} // namespace
