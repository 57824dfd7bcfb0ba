/*
 * Exercises the tree list that shows what an HTML export makes: one row per page and, for the
 * default list type, one for the style sheet. A fixture builds a small document, links it to a
 * converter with a temporary export folder and links the list to that converter. FillList then
 * turns document and folder into rows, so the tests change pages, stamps or files first and fill
 * the list afterwards. The remaining tests work on the filled list: sorting by header clicks,
 * renaming a page by editing its caption, and selecting with the right button.
 */
#include "HtmlExportFixture.h"

#include "convert/qt/TXBKListHtmlToTx.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace kq::test {
namespace {

// Members are destroyed in reverse order, so list goes before the converter in e that it is linked
// to. Keep list declared after e.
struct ListFixture {
    HtmlExport e;
    TempFolder folder;
    TXBKListHtmlToTx list;
    TXBKoggetto* framed = nullptr;

    ListFixture()
    {
        // Pages are numbered in the order made: Uno 0, Due 1, Tre 2. The change stamps 3, 1 and 2
        // differ from that order but agree with the order of titles, which matters to the sorting
        // test.
        e.page("<Z S0 >uno", "Uno")->SetChangeStamp(3);
        framed = e.page("<Z S0 >due", "Due");
        framed->SetChangeStamp(1);
        e.page("<Z S0 >tre", "Tre")->SetChangeStamp(2);
        TXBKoggetto* gone = e.page("<Z S0 >via", "Via");
        // A page in this state must not be listed, so the tests count three pages although four
        // are made.
        gone->SetState(3);
        e.conv.filePrefix = "Book";
        e.conv.SetExportPath(folder.path().string());
        list.SetLinkedXBKtoHtml(&e.conv);
        list.resize(600, 300);
    }

    // One column's texts from top to bottom as the rows are sorted now, so comparing them checks
    // the order too.
    QStringList column(int c) const
    {
        QStringList out;
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            out << list.topLevelItem(i)->text(c);
        return out;
    }
    // Finds a row by its exact title, since sorting moves rows about; null when no row has it. The
    // pointer must be fetched again after each FillList.
    QTreeWidgetItem* row(const QString& title) const
    {
        const auto found = list.findItems(title, Qt::MatchExactly, TXBKListHtmlToTx::colTitle);
        return found.isEmpty() ? nullptr : found.first();
    }
};

TEST(TXBKListHtmlToTx, EmptyFolderShowsNamesWithoutSizes)
{
    ListFixture f;
    QSignalSpy reloads(&f.list, &TXBKListHtmlToTx::reloaded);
    f.list.FillList();
    EXPECT_EQ(reloads.count(), 1);
    // The style sheet and the three pages that are left.
    ASSERT_EQ(f.list.topLevelItemCount(), 4);
    QTreeWidgetItem* css = f.row(QStringLiteral("Stili del testo"));
    ASSERT_NE(css, nullptr);
    EXPECT_EQ(css->text(TXBKListHtmlToTx::colType), "CSS");
    EXPECT_EQ(css->text(TXBKListHtmlToTx::colFile), "book_style.css");
    EXPECT_EQ(css->text(TXBKListHtmlToTx::colSize), "");
    EXPECT_EQ(css->checkState(0), Qt::Checked);
    // No object stands behind the style-sheet row, and -1 says so.
    EXPECT_EQ(TXBKListHtmlToTx::RowRef(css), -1);
    QTreeWidgetItem* two = f.row(QStringLiteral("Due"));
    ASSERT_NE(two, nullptr);
    // The name joins the prefix "Book" in lower case with the page's index, 1 for "Due", in six
    // digits.
    EXPECT_EQ(two->text(TXBKListHtmlToTx::colFile), "book_000001.html");
    EXPECT_EQ(two->text(TXBKListHtmlToTx::colSize), "");
    EXPECT_EQ(two->text(TXBKListHtmlToTx::colFrameFile), "");
    EXPECT_EQ(two->checkState(0), Qt::Unchecked);
    EXPECT_EQ(TXBKListHtmlToTx::RowRef(two), f.framed->GetRef());
    EXPECT_EQ(f.row(QStringLiteral("Via")), nullptr);
}

TEST(TXBKListHtmlToTx, AfterAnExportRowsShowSizesAndFrameFiles)
{
    ListFixture f;
    // The field names "Due" as its frame page and is placed in "Uno" below, so the export has a
    // reason to write "Due" a second time as frame content.
    TXBKoggetto* frame = addObject(f.e.set(), inputStat, 18);
    frame->Record().StaticField().SetFramePage(f.framed->Index());
    frame->Record().view().setU8(116, 0);
    // The field's tag can enter the text only now, once the field has its reference. The content
    // is stored with a closing zero byte, added here by hand.
    f.e.set().GetObject(testoHtml, 0)->SetMainContent(
        [&] {
            std::string m = "<Z S0 >uno" + refTag(frame->GetRef());
            m += '\0';
            return std::vector<std::uint8_t>(m.begin(), m.end());
        }());
    // The list is filled after the export, so the sizes shown can be compared with the files on
    // disk.
    ASSERT_TRUE(f.e.conv.ExportPages({0, 1, 2}).ok);
    f.list.FillList();
    QTreeWidgetItem* css = f.row(QStringLiteral("Stili del testo"));
    EXPECT_EQ(css->text(TXBKListHtmlToTx::colSize).toLongLong(),
              std::filesystem::file_size(f.folder.path() / "book_style.css"));
    QTreeWidgetItem* two = f.row(QStringLiteral("Due"));
    EXPECT_EQ(two->text(TXBKListHtmlToTx::colSize).toLongLong(),
              std::filesystem::file_size(f.folder.path() / "book_000001.html"));
    // The frame file differs from the page file only by a hyphen in place of the underscore. It
    // belongs to the framed page "Due"; "Uno", which contains the frame, has none.
    EXPECT_EQ(two->text(TXBKListHtmlToTx::colFrameFile), "book-000001.html");
    EXPECT_EQ(two->text(TXBKListHtmlToTx::colFrameSize).toLongLong(),
              std::filesystem::file_size(f.folder.path() / "book-000001.html"));
    EXPECT_EQ(f.row(QStringLiteral("Uno"))->text(TXBKListHtmlToTx::colFrameFile), "");
}

TEST(TXBKListHtmlToTx, OtherListTypesShowPagesOnly)
{
    // Each type gets a fresh fixture. Neither has a style-sheet row, and the file column stays
    // empty.
    for (TOzListType type : {ltOneFile, ltManyFiles}) {
        ListFixture f;
        f.list.SetListType(type);
        f.list.FillList();
        ASSERT_EQ(f.list.topLevelItemCount(), 3);
        EXPECT_EQ(f.column(TXBKListHtmlToTx::colType), QStringList({"Pagina", "Pagina", "Pagina"}));
        EXPECT_EQ(f.column(TXBKListHtmlToTx::colFile), QStringList({"", "", ""}));
    }
}

TEST(TXBKListHtmlToTx, NoDocumentGivesAnEmptyListAndNoReload)
{
    MessageBoxRecorder boxes;
    // The converter is linked to the list but never gets a document set.
    TXBKtoHtml conv(boxes);
    TXBKListHtmlToTx list;
    list.SetLinkedXBKtoHtml(&conv);
    QSignalSpy reloads(&list, &TXBKListHtmlToTx::reloaded);
    list.FillList();
    EXPECT_EQ(list.topLevelItemCount(), 0);
    EXPECT_EQ(reloads.count(), 0);
}

TEST(TXBKListHtmlToTx, VersionColumnSortsAndFrameFileColumnDoesNot)
{
    ListFixture f;
    f.list.FillList();
    // The default order is by type: "CSS" before "Pagina", then by title.
    EXPECT_EQ(f.column(0), QStringList({"Stili del testo", "Due", "Tre", "Uno"}));
    // Five pixels in from the section's left edge, so the click lands on this column's header.
    const int x = f.list.header()->sectionViewportPosition(TXBKListHtmlToTx::colVersion) + 5;
    QTest::mouseClick(f.list.header()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    EXPECT_EQ(f.column(0), QStringList({"Stili del testo", "Due", "Tre", "Uno"}));
    // The stamps 1, 2 and 3 gave the same order as the titles. With 0 for "Uno" the order by
    // version becomes Uno, Due, Tre, which only a real sort by this column yields; the style sheet
    // stays on top.
    f.e.set().GetObject(testoHtml, 0)->SetChangeStamp(0);
    f.list.FillList();
    QTest::mouseClick(f.list.header()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    EXPECT_EQ(f.column(0), QStringList({"Stili del testo", "Uno", "Due", "Tre"}));
    const int frameX = f.list.header()->sectionViewportPosition(TXBKListHtmlToTx::colFrameFile) + 5;
    QTest::mouseClick(f.list.header()->viewport(), Qt::LeftButton, {}, QPoint(frameX, 5));
    EXPECT_EQ(f.column(0), QStringList({"Stili del testo", "Uno", "Due", "Tre"}));
}

TEST(TXBKListHtmlToTx, EqualVersionsSortBySizeText)
{
    // Both rows have version 7, so the sizes decide, and as text: "40" comes after "100". Sorting
    // by size itself compares numbers, 40 before 100; a negative criterion reverses the result,
    // and an unknown one such as 9 calls the rows equal.
    QTreeWidget view;
    auto* a = new QTreeWidgetItem(&view, {"a", "40", "", "", "", "", "7"});
    auto* b = new QTreeWidgetItem(&view, {"b", "100", "", "", "", "", "7"});
    EXPECT_GT(TXBKListHtmlToTx::ExportListCompare(a, b, fsVersion), 0);
    EXPECT_LT(TXBKListHtmlToTx::ExportListCompare(a, b, fsSize), 0);
    EXPECT_GT(TXBKListHtmlToTx::ExportListCompare(a, b, -fsSize), 0);
    EXPECT_EQ(TXBKListHtmlToTx::ExportListCompare(a, b, 9), 0);
}

TEST(TXBKListHtmlToTx, EditingACaptionRenamesThePage)
{
    ListFixture f;
    f.list.show();
    f.list.FillList();
    QTreeWidgetItem* two = f.row(QStringLiteral("Due"));
    f.list.setCurrentItem(two);
    // The open editor is a child widget of the list, which is how findChild reaches it.
    f.list.editItem(two, 0);
    auto* editor = f.list.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    editor->insert(QStringLiteral("Seconda \u00e8"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits through a queued call.
    QCoreApplication::processEvents();
    // The name is stored in Windows-1252, so the typed U+00E8 arrives as the single byte E8.
    EXPECT_EQ(f.framed->GetName(), "Seconda \xE8");
    // The style-sheet row has no object: nothing to rename.
    QTreeWidgetItem* css = f.row(QStringLiteral("Stili del testo"));
    EXPECT_FALSE(css->flags() & Qt::ItemIsEditable);
}

TEST(TXBKListHtmlToTx, RightButtonSelectsTheRowUnderTheCursor)
{
    ListFixture f;
    f.list.show();
    f.list.FillList();
    QTreeWidgetItem* three = f.row(QStringLiteral("Tre"));
    // The rectangle is in viewport coordinates, so the press goes to the viewport and not to the
    // list.
    const QRect rect = f.list.visualItemRect(three);
    QSignalSpy clicks(&f.list, &QTreeWidget::itemClicked);
    // Only a press is sent, with no release: current row, selection and the one itemClicked signal
    // all have to come from the press itself.
    QTest::mousePress(f.list.viewport(), Qt::RightButton, {}, rect.center());
    EXPECT_EQ(f.list.currentItem(), three);
    EXPECT_TRUE(three->isSelected());
    EXPECT_EQ(clicks.count(), 1);
}

} // namespace
} // namespace kq::test
