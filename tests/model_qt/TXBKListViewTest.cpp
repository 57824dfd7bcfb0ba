/*
 * Checks the list widget that shows a document's objects: loading, sorting, selecting, renaming,
 * deleting, dragging and searching by text. Objects are registered in a TXBKset, Reload() turns
 * them into rows of the model, and the tests compare these rows or send mouse and key events to
 * the report view. Rows refer to objects by reference, so objects and even the whole document may
 * go while the list still exists. Tests that click, type or measure pixels must first show the
 * widget and wait until it is exposed.
 */
#include "model/qt/ListViewFindText.h"
#include "model/qt/ObjectRefsMime.h"
#include "model/qt/TXBKListView.h"

#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "tests/model/ModelTestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kq {
namespace {

// Builds an object of the given kind and registers it. Ownership passes on through Register, so
// the returned pointer is only for looking and must not be deleted.
TXBKoggetto* addNamed(TXBKset& set, std::uint8_t kind, const std::string& name, std::size_t size = 0)
{
    auto object = test::makeObject(&set, kind);
    object->SetInUse();
    // A keyword without a name is free: it is named before it is placed.
    object->SetName(name);
    // Pages get content even at size 0, other kinds only when a size is asked for.
    if (size > 0 || kind == testoHtml)
        object->SetMainContent(std::vector<std::uint8_t>(size, 'x'));
    return TXBKoggetto::Register(std::move(object));
}

class ListViewTest : public testing::Test {
protected:
    // Declared before the view, so it is destroyed after it. Tests that need the opposite order
    // reset it themselves.
    std::unique_ptr<TXBKset> set = std::make_unique<TXBKset>();
    TXBKListView view;

    void SetUp() override
    {
        view.resize(500, 300);
        view.SetViewStyle(ListViewStyle::Report);
        // Linking comes before any object exists, so a test must call Reload() after adding its
        // objects to see them as rows.
        view.SetLinkedXBKset(set.get());
    }

    // Read from the model in row order, so the result shows the sorting as well as the content.
    std::vector<std::string> captions() const
    {
        std::vector<std::string> result;
        for (int row = 0; row < view.Model().Count(); ++row)
            result.push_back(view.Model().Item(row).caption);
        return result;
    }

    void selectRows(std::initializer_list<int> rows)
    {
        QItemSelectionModel* selection = view.ReportView().selectionModel();
        selection->clearSelection();
        // Without the Rows flag only the first cell would be selected, and Qt's selectedRows()
        // returns only rows that are selected in full.
        for (const int row : rows)
            selection->select(view.Model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    void clickHeader(int column)
    {
        QHeaderView* header = view.ReportView().header();
        // Aims at the middle of the section, away from its edges, where a press would begin to
        // resize the column.
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
};

TEST_F(ListViewTest, PagesListBySizeWithTheirIndex)
{
    addNamed(*set, testoHtml, "Trecento", 300);
    addNamed(*set, testoHtml, "Dodici", 12);
    addNamed(*set, testoHtml, "Quattromila", 4000);
    // Has to exist before Reload(), as a spy sees only signals sent after its creation. One signal
    // is expected for the whole list, not one for each row.
    QSignalSpy reloaded(&view, &TXBKListView::OnReload);
    view.Reload();
    EXPECT_EQ(captions(), (std::vector<std::string>{"Dodici", "Trecento", "Quattromila"}));
    EXPECT_EQ(reloaded.count(), 1);
    // Column 0 shows the caption and column n shows subItems[n - 1]. So the size 4000 is in column
    // 1, and the page's index 2, as the third one added, stands under the header of column 3.
    EXPECT_EQ(view.Model().Item(2).subItems, (std::vector<std::string>{"4000", "", "2", "000002"}));
    const QAbstractItemModel& model = view.Model();
    EXPECT_EQ(model.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QString::fromUtf8("n° pag."));
    EXPECT_EQ(model.headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), QString());
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("12"));
}

// A page list with a vertical scroll bar, only titles and page numbers
// shown: the title column takes what the number leaves of the list's width,
// so the number's caption ends beside the scroll bar, at any width that
// holds the titles; narrower, the titles stay whole and the list scrolls.
TEST_F(ListViewTest, TheTitlesFillTheWidthBesideTheScrollBar)
{
    // Forty rows are more than 300 pixels can hold, which forces the vertical scroll bar this test
    // depends on.
    for (int i = 0; i < 40; ++i)
        addNamed(*set, testoHtml, "Pagina di prova numero " + std::to_string(i), std::size_t(10 + i));
    QTreeView& report = view.ReportView();
    // Leaves columns 0 and 3 visible, the titles and the page numbers.
    for (const int hidden : {1, 2, 4})
        report.setColumnHidden(hidden, true);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.Reload();
    QHeaderView* header = report.header();
    // QTreeView makes sizeHintForColumn protected while its base class has it public, hence the
    // cast.
    const int titles = static_cast<QAbstractItemView&>(report).sizeHintForColumn(0);
    // The widths shrink and then grow again, so a title column that only ever narrowed would fail
    // at the last one.
    for (const int width : {500, 320, 260, 400}) {
        SCOPED_TRACE(width);
        view.resize(width, 300);
        // Lets the resize and layout events run; before that the sections still have their old
        // widths.
        QApplication::processEvents();
        ASSERT_TRUE(report.verticalScrollBar()->isVisible());
        // The viewport's width already leaves out the scroll bar, so its right edge is where the
        // last column should end.
        const int room = report.viewport()->width();
        const int end = header->sectionViewportPosition(3) + header->sectionSize(3);
        EXPECT_GE(header->sectionSize(0), titles) << "titles whole";
        // Two outcomes are possible: if titles and numbers fit, the columns fill the room exactly;
        // if not, the title column stops shrinking at the width of its longest title.
        if (titles + header->sectionSize(3) <= room) {
            EXPECT_EQ(end, room) << "the last column ends at the scroll bar";
        } else {
            EXPECT_EQ(header->sectionSize(0), titles);
        }
    }
}

TEST_F(ListViewTest, HeaderClicksSortButTheFifthColumn)
{
    struct Picture {
        const char* name;
        const char* file;
    };
    for (const Picture& p : {Picture{"Uno", "c.gif"}, Picture{"due", "A.gif"}, Picture{"Tre", "b.gif"}}) {
        TXBKoggetto* picture = addNamed(*set, immagine, p.name);
        picture->Record().Picture().SetFileName(p.file);
    }
    // Chooses the kind of object to list; without this the rows would be pages, as in the other
    // tests.
    view.SetObjects(immagine);
    view.Reload();
    QSignalSpy columnClicks(&view, &TXBKListView::OnColumnClick);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    clickHeader(2);
    EXPECT_EQ(captions(), (std::vector<std::string>{"due", "Tre", "Uno"}));
    // Ignoring case gives due, Tre, Uno. A plain byte comparison would put the lower-case name
    // last.
    clickHeader(0);
    EXPECT_EQ(captions(), (std::vector<std::string>{"due", "Tre", "Uno"}));
    // A negative column sorts in descending order. The rows are turned round first because the
    // next click must leave them as they are, and that shows only if they differ from the
    // ascending order.
    view.Model().Sort([](const ObjectListItem& a, const ObjectListItem& b) { return ListViewCompare(a, b, -2) < 0; });
    EXPECT_EQ(captions(), (std::vector<std::string>{"Uno", "Tre", "due"}));
    clickHeader(4);
    EXPECT_EQ(captions(), (std::vector<std::string>{"Uno", "Tre", "due"}));
    // The fifth column reports its click although it does not sort; the direct Sort() call adds no
    // signal.
    ASSERT_EQ(columnClicks.count(), 3);
    EXPECT_EQ(columnClicks.at(2).at(0).toInt(), 4);
}

TEST(ListViewCompareTest, ColumnsCompareAsTheirKind)
{
    // The values separate the ways to compare: as text "10" comes before "9", as a number after
    // it, and by bytes Z comes before y, without regard to case after it.
    const ObjectListItem a{"abc", {"9", "Z.gif", "10"}, {}, 1};
    const ObjectListItem b{"ABD", {"10", "y.gif", "9"}, {}, 2};
    const ObjectListItem noSub{"abc", {}, {}, 3};
    struct Case {
        int column;
        int expected;
    };
    // Column 0 is the caption and column n is sub item n, with a minus sign for the reverse: 9 <
    // 10 gives -1 in column 1 and 1 in column -1. Columns 4 and 7 have no sub item here and count
    // as equal.
    for (const Case c : {Case{0, -1}, Case{1, -1}, Case{-1, 1}, Case{2, 1}, Case{3, 1}, Case{4, 0}, Case{7, 0}})
        EXPECT_EQ(ListViewCompare(a, b, c.column), c.expected) << c.column;
    // A sub item missing on one side makes the pair equal, whatever the other side holds.
    EXPECT_EQ(ListViewCompare(a, noSub, 1), 0);
    EXPECT_EQ(ListViewCompare(a, noSub, 3), 0);
    const ObjectListItem text{"t", {"12a"}, {}, 4};
    EXPECT_EQ(ListViewCompare(text, noSub, 1), 0); // not a number, and a missing one: equal
    EXPECT_EQ(ListViewCompare(text, a, 1), -1);    // not a number counts as 0
}

TEST_F(ListViewTest, SelectionAnswersByReference)
{
    addNamed(*set, testoHtml, "Prima");
    TXBKoggetto* second = addNamed(*set, testoHtml, "Seconda");
    TXBKoggetto* third = addNamed(*set, testoHtml, "Terza");
    view.Reload();
    EXPECT_EQ(view.SelectedRef(), kNoRef);
    EXPECT_EQ(view.SelectedObject(), nullptr);

    selectRows({0, 1, 2});
    std::vector<TXBKoggetto*> objects;
    view.GetSelectedObjects(objects);
    // Row 0 has reference 0. GetSelectedObjects leaves its object out, while SelectedRef() reports
    // 0 for it, so 0 has to be kept apart from kNoRef.
    EXPECT_EQ(objects, (std::vector<TXBKoggetto*>{second, third}));
    EXPECT_EQ(view.SelectedRef(), 0);

    view.SelectByRef(third->GetRef());
    EXPECT_EQ(view.SelectedObject(), third);
    // The icon style shows the same selection.
    view.SetViewStyle(ListViewStyle::Icon);
    EXPECT_EQ(view.SelectedRef(), third->GetRef());

    // A deleted object leaves its item without object.
    third->SetName("");
    third->Clear();
    // The list is not reloaded, so the item is still there and selected; looking up its reference
    // no longer finds an object.
    EXPECT_EQ(view.SelectedRef(), kNoRef);
    EXPECT_EQ(view.SelectedObject(), nullptr);
}

TEST_F(ListViewTest, FreeingTheDocumentEmptiesTheList)
{
    addNamed(*set, testoHtml, "Pagina");
    view.Reload();
    ASSERT_EQ(view.Model().Count(), 1);
    // The view learns of the end of the document by itself: the link becomes null and the rows go.
    // A later Reload() without a document is allowed and lists nothing.
    set.reset();
    EXPECT_EQ(view.LinkedXBKset(), nullptr);
    EXPECT_EQ(view.Model().Count(), 0);
    view.Reload();
    EXPECT_EQ(view.SelectedRef(), kNoRef);
}

// Pixels of the first row that differ from the viewport's background.
int paintedInFirstRow(QTreeView& report)
{
    const QImage image = report.viewport()->grab().toImage();
    const QColor background = report.viewport()->palette().color(QPalette::Base);
    // An empty list has no height for row 0 and Qt returns -1. The lower bound of 1 makes the loop
    // look at real pixels, so that a count of 0 does not come from a loop that never ran.
    const int rowHeight = std::max(1, report.sizeHintForRow(0));
    int painted = 0;
    for (int y = 0; y < std::min(rowHeight, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != background)
                ++painted;
    return painted;
}

TEST_F(ListViewTest, FreedDocumentLeavesNothingOnScreen)
{
    addNamed(*set, testoHtml, "Pagina con un titolo lungo");
    view.Reload();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Makes sure the title was drawn at all; otherwise the 0 after the reset would prove nothing.
    EXPECT_GT(paintedInFirstRow(view.ReportView()), 20);
    set.reset();
    EXPECT_EQ(paintedInFirstRow(view.ReportView()), 0);
}

TEST_F(ListViewTest, ReloadLeavesOutDocumentLinksAndForeignDataObjects)
{
    addNamed(*set, internetLink, "http://a.it");
    TXBKoggetto* docLink = addNamed(*set, internetLink, "altro.xbk");
    // This state is what makes Reload() leave the link out; the other two links keep theirs.
    docLink->SetState(6);
    addNamed(*set, internetLink, "mailto:b@c.it");
    view.SetObjects(internetLink);
    view.Reload();
    EXPECT_EQ(captions(), (std::vector<std::string>{"http://a.it", "mailto:b@c.it"}));

    // The filter gets each candidate and answers through accept. Setting an empty function, as
    // further down, removes it.
    view.SetOnFilter([](TXBKListView&, TXBKoggetto& object, bool& accept) {
        accept = object.GetName().starts_with("mailto");
    });
    view.Reload();
    EXPECT_EQ(captions(), (std::vector<std::string>{"mailto:b@c.it"}));

    view.SetOnFilter({});
    TXBKoggetto* data11 = addNamed(*set, dbloc, "dati");
    // Of the two data objects only the one with sub type 11 is listed; sub type 1 is left out.
    data11->Record().DataObject().SetSubType(11);
    addNamed(*set, dbloc, "altri")->Record().DataObject().SetSubType(1);
    view.SetObjects(dbloc);
    view.Reload();
    EXPECT_EQ(captions(), (std::vector<std::string>{"dati"}));

    // Search results take document links, shown by their address.
    view.AddObjectItem(docLink);
    // A null object is ignored, so the count rises by one for the two calls. Adding a single item
    // also bypasses the rules Reload() applies to links and kinds.
    view.AddObjectItem(nullptr);
    EXPECT_EQ(view.Model().Count(), 2);
    EXPECT_EQ(view.Model().Item(1).subItems.size(), 2u);
}

// Renames as the in-place editor commits a caption.
void typeCaption(TXBKListView& view, int row, const QString& text)
{
    view.Model().setData(view.Model().index(row, 0), text, Qt::EditRole);
}

TEST_F(ListViewTest, RenamingFollowsTheNameRules)
{
    addNamed(*set, keyword, "alfa");
    TXBKoggetto* beta = addNamed(*set, keyword, "beta");
    view.SetObjects(keyword);
    view.Reload();
    QSignalSpy starts(&view, &TXBKListView::OnEditStart);
    QSignalSpy stops(&view, &TXBKListView::OnEditStop);

    // Looked up by reference because the list sorts its rows, so the position need not follow the
    // order of adding.
    const int betaRow = view.Model().RowOfRef(beta->GetRef());
    typeCaption(view, betaRow, QStringLiteral("ALFA"));
    // Names are compared without regard to case, so ALFA collides with alfa and gets a number.
    EXPECT_EQ(beta->GetName(), "ALFA 1");
    EXPECT_EQ(view.Model().Item(betaRow).caption, "ALFA 1");
    typeCaption(view, betaRow, QStringLiteral("alfa 1"));
    EXPECT_EQ(beta->GetName(), "alfa 1"); // only the case changed
    // Each rename sends one start and one stop, also when the name was changed to make it unique.
    EXPECT_EQ(starts.count(), 2);
    EXPECT_EQ(stops.count(), 2);

    // A unique variant of a name at the field's full length still fits it.
    const std::string longName(79, 'k');
    typeCaption(view, view.Model().RowOfRef(beta->GetRef()), QString::fromStdString(longName));
    TXBKoggetto* gamma = addNamed(*set, keyword, "gamma");
    view.Reload();
    // The name is taken and already fills the 79 characters. Adding " 1" would make 81, so the
    // text has to be cut to make room for the number.
    typeCaption(view, view.Model().RowOfRef(gamma->GetRef()), QString::fromStdString(longName));
    EXPECT_LE(gamma->GetName().size(), 79u);
    EXPECT_NE(gamma->GetName(), beta->GetName());
}

TEST_F(ListViewTest, PageTitlesTakeTheTypedCaption)
{
    TXBKoggetto* page = addNamed(*set, testoHtml, "Introduzione");
    addNamed(*set, testoHtml, "Capitolo");
    view.Reload();
    const int row = view.Model().RowOfRef(page->GetRef());
    typeCaption(view, row, QStringLiteral("INTRODUZIONE"));
    EXPECT_EQ(page->GetName(), "INTRODUZIONE");
    typeCaption(view, row, QString::fromUtf8("Capitolo è"));
    // The object stores one byte for the accented letter while the view works in Unicode, so the
    // text is converted on the way in and back again for display.
    EXPECT_EQ(page->GetName(), "Capitolo \xE8"); // pages are not made unique
    EXPECT_EQ(view.Model().index(row, 0).data().toString(), QString::fromUtf8("Capitolo è"));
}

TEST_F(ListViewTest, EditorCommitsAndCancelLeavesTheName)
{
    TXBKoggetto* page = addNamed(*set, testoHtml, "Vecchio");
    view.Reload();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QModelIndex item = view.Model().index(0, 0);

    view.EditCaption(item);
    // The in-place editor is found through the keyboard focus, which is why the window had to be
    // exposed first.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Nuovo"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the editor commits after its own key handling
    EXPECT_EQ(page->GetName(), "Nuovo");

    view.EditCaption(item);
    // Fetched again because the first editor was closed by its commit and the old pointer must not
    // be used any more.
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Scartato"));
    view.CancelEdit();
    QApplication::processEvents();
    // Cancelling must leave both sides alone: the object keeps its name and the row its caption.
    EXPECT_EQ(page->GetName(), "Nuovo");
    EXPECT_EQ(view.Model().Item(0).caption, "Nuovo");
}

TEST_F(ListViewTest, DeleteKeyAsksAndRemovesOnlyTheItem)
{
    TXBKoggetto* page = addNamed(*set, testoHtml, "Pagina");
    addNamed(*set, testoHtml, "Altra");
    view.Reload();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.SelectByRef(page->GetRef());
    QSignalSpy afterDel(&view, &TXBKListView::OnAfterDel);

    QTest::keyClick(&view.ReportView(), Qt::Key_Delete);
    EXPECT_EQ(view.Model().Count(), 2); // nobody allows it

    int asked = 0;
    // Refuses the first request and allows the second, so both answers are tested with one
    // handler.
    view.SetOnDel([&](TXBKListView& sender, const QModelIndex& item, bool& del) {
        ++asked;
        EXPECT_EQ(sender.ItemObject(item), page);
        del = asked > 1;
    });
    // With Shift held the key must not even ask: three presses follow the handler's installation,
    // yet it is called only twice.
    QTest::keyClick(&view.ReportView(), Qt::Key_Delete, Qt::ShiftModifier);
    QTest::keyClick(&view.ReportView(), Qt::Key_Delete);
    EXPECT_EQ(view.Model().Count(), 2);
    QTest::keyClick(&view.ReportView(), Qt::Key_Delete);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(captions(), (std::vector<std::string>{"Altra"}));
    EXPECT_EQ(afterDel.count(), 1);
    EXPECT_FALSE(page->IsFree()); // the object stays in the document
}

TEST_F(ListViewTest, RightButtonSelectsTheItemUnderTheCursor)
{
    addNamed(*set, testoHtml, "Prima");
    TXBKoggetto* second = addNamed(*set, testoHtml, "Seconda");
    view.Reload();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy clicks(&view, &TXBKListView::OnClick);
    QTreeView& report = view.ReportView();
    // visualRect gives viewport coordinates, so the mouse events have to go to the viewport and
    // not to the tree view itself.
    const QPoint at = report.visualRect(view.Model().index(1, 0)).center();

    view.SetRightMouseSelect(false);
    QTest::mousePress(report.viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(report.viewport(), Qt::RightButton, {}, at);
    EXPECT_EQ(view.SelectedRef(), kNoRef);

    view.SetRightMouseSelect(true);
    QTest::mousePress(report.viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(report.viewport(), Qt::RightButton, {}, at);
    EXPECT_EQ(view.SelectedObject(), second);
    // The spy watched both right clicks, so only one of the two was reported.
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ListViewTest, DragCarriesTheSelectedReferences)
{
    addNamed(*set, testoHtml, "Prima");
    TXBKoggetto* second = addNamed(*set, testoHtml, "Seconda");
    TXBKoggetto* third = addNamed(*set, testoHtml, "Terza");
    view.Reload();
    // Row 1 is given twice, through two of its columns, and after row 2. The drag data must still
    // name each object once and in row order.
    const QModelIndexList indexes{view.Model().index(2, 0), view.Model().index(1, 3), view.Model().index(1, 0)};
    // The caller owns what mimeData() returns, hence the unique_ptr.
    std::unique_ptr<QMimeData> data(view.Model().mimeData(indexes));
    EXPECT_EQ(ObjectRefsFromMime(data.get()), (std::vector<std::int32_t>{second->GetRef(), third->GetRef()}));
}

class FindTextTest : public ListViewTest {
protected:
    void SetUp() override
    {
        // The base class must run first, as it links the set that Reload() reads below.
        ListViewTest::SetUp();
        // All five pages have size 0, so sorting by size keeps the order of adding, and the tests
        // can count on Abaco 0, zeta 1, abete 2, Cabala 3, ultima 4.
        for (const char* name : {"Abaco", "zeta", "abete", "Cabala", "ultima"})
            addNamed(*set, testoHtml, name);
        view.Reload();
    }
    int selectedRow() const
    {
        const QModelIndex item = view.SelectedItem();
        return item.isValid() ? item.row() : -1;
    }
};

TEST_F(FindTextTest, SearchesFromTheItemAfterTheSelection)
{
    struct Case {
        int selected; // -1 none
        const char* text;
        int found;    // -1 nothing, and no selection
    };
    // For short text a start wins over a match inside: from row 2, "AB" passes over Cabala, wraps
    // round and finds Abaco. Only when no caption starts with the text does a match inside count,
    // so "et" after row 1 finds abete. With three letters there is no wrapping, and "aba" after
    // row 3 misses Abaco.
    const Case cases[] = {
        {-1, "ab", 0},    // nothing selected: the first item counts
        {0, "ab", 2},     // after the selection
        {2, "AB", 0},     // short text wraps round to the top
        {-1, "bal", 3},   // longer text: contained
        {3, "aba", -1},   // longer text does not wrap
        {4, "xyz", -1},
        {-1, "ma", 4},    // short text not at a start: contained
        {1, "et", 2},
    };
    for (const Case& c : cases) {
        // Each case sets its own starting point, because the search before it has changed the
        // selection.
        if (c.selected >= 0)
            selectRows({c.selected});
        else
            view.ReportView().selectionModel()->clearSelection();
        ListViewFindText(view, QString::fromUtf8(c.text));
        EXPECT_EQ(selectedRow(), c.found) << c.selected << " " << c.text;
        // The item found must replace the earlier selection and not be added to it.
        EXPECT_LE(view.ReportView().selectionModel()->selectedRows().size(), 1);
    }
}

TEST_F(FindTextTest, WorksOnAnyListView)
{
    QListView plain;
    // The model is shared, but setModel gives the list a selection model of its own, so the search
    // must use the selection of the view it was handed.
    plain.setModel(&view.Model());
    ListViewFindText(plain, QStringLiteral("ze"));
    // Stops here if nothing was found; the loop below would otherwise pass without checking
    // anything.
    ASSERT_FALSE(plain.selectionModel()->selectedIndexes().empty());
    for (const QModelIndex& index : plain.selectionModel()->selectedIndexes())
        EXPECT_EQ(index.row(), 1);
}

} // namespace
} // namespace kq
