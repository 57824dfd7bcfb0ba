// The export and import dialogs opened from the main window on the example
// book: the export list's view buttons show its rows as large icons, as a
// list of small icons and as the report again, each row with its icon; the
// folder box of both dialogs names the list's folder, and choosing a level
// in it moves the list and the folder field there; an export kind that
// browses with the file list shows the field's folder in it at once.
#include "components/qt/TOzDirTree.h"
#include "components/qt/TOzFileComboBox.h"
#include "components/qt/TOzFileListView.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/ItalianLocaleScope.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/exchange/ExportFolderPane.h"
#include "writer/dialogs/exchange/TFexp.h"
#include "writer/dialogs/exchange/TFimp.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <fstream>
#include <set>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

struct ExchangeBrowsers : ::testing::Test {
    void SetUp() override
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        book = config.folder() / "esempio.xbk";
        fs::copy_file(test::exampleBook(), book);
        ASSERT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
        if (TXBKpage* page = form->Editor().MainPageView(); page && page->Box())
            page->Box()->setFocus();
        pump();
        inner = config.folder() / "esportati" / "capitoli";
        fs::create_directories(inner);
    }
    void TearDown() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    test::ScriptedDialogServices* dialogs = nullptr;
    std::unique_ptr<writer::TMainForm> form;
    fs::path book;
    fs::path inner;
};

// The item view the tab shows its rows in (headers are item views too).
QAbstractItemView* shownRows(QWidget& tab)
{
    for (QAbstractItemView* view : tab.findChildren<QAbstractItemView*>())
        if (view->isVisible() && !qobject_cast<QHeaderView*>(view))
            return view;
    return nullptr;
}

// Pixels of the view's painted rows that are not its background.
int paintedPixels(QAbstractItemView& view, const QRect& area)
{
    const QImage image = view.viewport()->grab().toImage();
    const QRgb base = view.viewport()->palette().color(QPalette::Base).rgb();
    int painted = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            painted += image.pixel(x, y) != base;
    return painted;
}

// The folder box's item for folder (ending in "/"), -1 when it has none.
int itemOf(const TOzFileComboBox& box, const QString& folder)
{
    const QStringList codes = box.ItemCodes();
    for (int i = 0; i < codes.size(); ++i)
        if (codes[i].endsWith(QLatin1Char(':') + folder))
            return i;
    return -1;
}

// What both dialogs' folder boxes must do: name the list's folder after
// "Cerca", and move the list and the field to the upper level chosen.
void folderBoxFollowsAndLeads(QLineEdit& field, QToolButton& search, TOzFileComboBox& box, TOzFileListView& list,
                              const fs::path& inner)
{
    const QString innerFolder = QString::fromStdString(inner.string()) + QLatin1Char('/');
    const QString outerFolder = QString::fromStdString(inner.parent_path().string()) + QLatin1Char('/');
    field.setText(innerFolder);
    QTest::mouseClick(&search, Qt::LeftButton);
    pump();
    ASSERT_EQ(list.Directory(), innerFolder);
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.currentText(), QStringLiteral("capitoli"));
    const int current = itemOf(box, innerFolder);
    ASSERT_GE(current, 0) << box.ItemCodes().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(box.currentIndex(), current);
    EXPECT_TRUE(box.ItemCodes()[current].startsWith(QLatin1Char('T')));
    const int upper = itemOf(box, outerFolder);
    ASSERT_EQ(upper, current - 1);

    // One level up, chosen from the keyboard as from the open box.
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Up);
    pump();
    EXPECT_EQ(list.Directory(), outerFolder);
    EXPECT_EQ(field.text(), outerFolder);
    EXPECT_EQ(box.currentText(), QStringLiteral("esportati"));
    EXPECT_EQ(itemOf(box, innerFolder), -1);
}

// Each view button of the export list, and what the list then shows.
void viewButtonsShowTheirViews(TFexp& d)
{
    QAbstractItemView* report = shownRows(*d.TSexp);
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(qobject_cast<QTreeView*>(report));
    const int rows = report->model()->rowCount();
    ASSERT_GE(rows, 5);
    for (int row = 0; row < rows; ++row)
        EXPECT_FALSE(report->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>().isNull()) << row;
    const QModelIndex first = report->model()->index(0, 0);
    const Qt::CheckState tick = Qt::CheckState(first.data(Qt::CheckStateRole).toInt());

    struct Step {
        QToolButton* button;
        QListView::ViewMode mode;
        QListView::Flow flow;
        int side;
    };
    const Step steps[] = {{d.SpeedButton4, QListView::IconMode, QListView::LeftToRight, 32},
                          {d.SpeedButton5, QListView::ListMode, QListView::TopToBottom, 16}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.button->toolTip().toStdString());
        QTest::mouseClick(step.button, Qt::LeftButton);
        pump();
        auto* icons = qobject_cast<QListView*>(shownRows(*d.TSexp));
        ASSERT_NE(icons, nullptr);
        EXPECT_FALSE(report->isVisible());
        EXPECT_EQ(icons->viewMode(), step.mode);
        EXPECT_EQ(icons->flow(), step.flow);
        EXPECT_EQ(icons->iconSize(), QSize(step.side, step.side));
        ASSERT_EQ(icons->model()->rowCount(), rows);
        // The same rows, ticked as before, each drawn with its icon.
        const QModelIndex item = icons->model()->index(0, 0);
        EXPECT_EQ(Qt::CheckState(item.data(Qt::CheckStateRole).toInt()), tick);
        const QRect cell = icons->visualRect(item);
        EXPECT_GE(cell.height(), step.side);
        const QRect iconArea = step.mode == QListView::IconMode
            ? QRect(cell.left(), cell.top(), cell.width(), step.side)
            : QRect(cell.left(), cell.top(), step.side * 3, cell.height());
        EXPECT_GT(paintedPixels(*icons, iconArea), step.side * 2);
    }
    QTest::mouseClick(d.SpeedButton6, Qt::LeftButton);
    pump();
    EXPECT_EQ(shownRows(*d.TSexp), report);
}

// HTML browses with the folder tree; "RTF ...: un solo file", two entries
// below, with the file list and its box, which start at the folder the
// field names.
void rtfKindBrowsesWithTheFolderBox(TFexp& d, const fs::path& inner)
{
    QTest::mouseClick(d.Tabs->tabBar(), Qt::LeftButton, {}, d.Tabs->tabBar()->tabRect(1).center());
    pump();
    ASSERT_EQ(d.Tabs->currentWidget(), d.TSpath);
    ASSERT_TRUE(d.Browser->TreeMode());
    d.CBformato->setFocus();
    QTest::keyClick(d.CBformato, Qt::Key_Down);
    QTest::keyClick(d.CBformato, Qt::Key_Down);
    pump();
    ASSERT_EQ(d.CurrentKind(), kExpRtfOne);
    ASSERT_FALSE(d.Browser->TreeMode());
    EXPECT_EQ(d.Browser->OzFileListView1->Directory(), d.Edit1->text());
    folderBoxFollowsAndLeads(*d.Edit1, *d.BCerca, *d.Browser->OzFileComboBox1, *d.Browser->OzFileListView1, inner);
}

// The checks run inside the dialog, which is cancelled whatever they find.
TEST_F(ExchangeBrowsers, ExportViewButtonsShowTheRowsAsLargeIconsSmallIconsAndTheReport)
{
    test::WhenModalShows<TFexp> exportDialog([](TFexp& d) {
        viewButtonsShowTheirViews(d);
        d.BAnnulla->click();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
    pump();
    EXPECT_TRUE(exportDialog.came());
}

TEST_F(ExchangeBrowsers, ExportFolderBoxNamesTheListsFolderAndMovesIt)
{
    test::WhenModalShows<TFexp> exportDialog([this](TFexp& d) {
        rtfKindBrowsesWithTheFolderBox(d, inner);
        d.BAnnulla->click();
    });
    form->action("Esporta1")->trigger();
    pump();
    EXPECT_TRUE(exportDialog.came());
}

// A folder renamed in the export tree after its subfolders showed: choosing
// one of them names it under the new name, and the pages are exported there,
// not into a folder made again under the old name.
TEST_F(ExchangeBrowsers, ExportTreeFolderRenamedLeadsItsSubfoldersToTheNewName)
{
    const fs::path outer = inner.parent_path();
    const fs::path renamed = outer.parent_path() / "finale";
    test::WhenModalShows<TFexp> exportDialog([&](TFexp& d) {
        QTest::mouseClick(d.Tabs->tabBar(), Qt::LeftButton, {}, d.Tabs->tabBar()->tabRect(1).center());
        pump();
        ASSERT_TRUE(d.Browser->TreeMode());
        TOzDirTree& tree = *d.Browser->OzDirTree1;
        d.Edit1->setText(QString::fromStdString(inner.string()));
        QTest::mouseClick(d.BCerca, Qt::LeftButton);
        pump();
        ASSERT_EQ(tree.GetDirectory(), QString::fromStdString(inner.string()) + QLatin1Char('/'));
        QTreeWidgetItem* capitoli = tree.currentItem();
        QTreeWidgetItem* esportati = capitoli->parent();
        ASSERT_NE(esportati, nullptr);

        // Renamed in place, as F2 and typing do.
        tree.setCurrentItem(esportati);
        QTest::keyClick(tree.viewport(), Qt::Key_F2);
        auto* editor = tree.findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("finale"));
        QTest::keyClick(editor, Qt::Key_Return);
        pump();
        ASSERT_TRUE(fs::is_directory(renamed / "capitoli"));

        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(capitoli).center());
        pump();
        EXPECT_EQ(d.Edit1->text(), QString::fromStdString((renamed / "capitoli").string()) + QLatin1Char('/'));
        d.BOk->click();
    });
    form->action("Esporta1")->trigger();
    pump();
    EXPECT_TRUE(exportDialog.came());
    EXPECT_FALSE(fs::exists(outer));
    EXPECT_TRUE(fs::exists(renamed / "capitoli" / "index.htm"));
}

TEST_F(ExchangeBrowsers, ImportFolderBoxNamesTheListsFolderAndMovesIt)
{
    test::WhenModalShows<TFimp> importDialog([this](TFimp& d) {
        folderBoxFollowsAndLeads(*d.Edit1, *d.BCerca, *d.OzFileComboBox1, *d.OzFileListView1, inner);
        d.BAnnulla->click();
    });
    form->action("Importa1")->trigger();
    pump();
    EXPECT_TRUE(importDialog.came());
}

// A text file's kind reads whole in the import list at the dialog's own size.
TEST_F(ExchangeBrowsers, ImportListShowsTheFilesKindWhole)
{
    const fs::path texts = config.folder() / "testi";
    fs::create_directories(texts);
    std::ofstream(texts / "nota.txt") << "ciao\n";
    // The kinds named as the program names them, in Italian.
    test::ItalianLocaleScope italian;
    test::WhenModalShows<TFimp> importDialog([&texts](TFimp& d) {
        const int ascii = d.CBformato->findData(4);
        ASSERT_GE(ascii, 0);
        d.CBformato->setCurrentIndex(ascii);
        emit d.CBformato->activated(ascii);
        d.Edit1->setText(QString::fromStdString((texts / "").string()));
        d.BCerca->click();
        pump();
        QTreeView& report = d.OzFileListView1->ReportView();
        ASSERT_TRUE(report.isVisible());
        ASSERT_EQ(report.model()->rowCount(report.rootIndex()), 1);
        const QModelIndex kind = report.model()->index(0, 2, report.rootIndex());
        const QString text = kind.data().toString();
        ASSERT_FALSE(text.isEmpty());
        const QRect cell = report.visualRect(kind);
        EXPECT_GE(cell.width(), report.sizeHintForIndex(kind).width()) << text.toStdString();
        EXPECT_LE(cell.right(), report.viewport()->width()) << text.toStdString() << " ends at " << cell.right();
        d.BAnnulla->click();
    });
    form->action("Importa1")->trigger();
    pump();
    EXPECT_TRUE(importDialog.came());
}

// Long file names leave every caption of the import list whole inside the
// view at the dialog's own size; the names are cut instead.
TEST_F(ExchangeBrowsers, ImportListWithLongNamesShowsEveryCaptionWhole)
{
    const fs::path texts = config.folder() / "testi lunghi";
    fs::create_directories(texts);
    const std::string longName(90, 'n');
    for (const char* end : {"_primo.txt", "_secondo.txt"})
        std::ofstream(texts / (longName + end)) << "ciao\n";
    test::ItalianLocaleScope italian;
    test::WhenModalShows<TFimp> importDialog([&texts](TFimp& d) {
        const int ascii = d.CBformato->findData(4);
        ASSERT_GE(ascii, 0);
        d.CBformato->setCurrentIndex(ascii);
        emit d.CBformato->activated(ascii);
        d.Edit1->setText(QString::fromStdString((texts / "").string()));
        d.BCerca->click();
        pump();
        QTreeView& report = d.OzFileListView1->ReportView();
        ASSERT_TRUE(report.isVisible());
        ASSERT_EQ(report.model()->rowCount(report.rootIndex()), 2);
        const QHeaderView* header = report.header();
        const QFontMetrics metrics(header->font());
        for (int column = 0; column < header->count(); ++column) {
            const QString caption = report.model()->headerData(column, Qt::Horizontal).toString();
            const int left = header->sectionViewportPosition(column);
            const int width = header->sectionSize(column);
            EXPECT_GE(left, 0) << caption.toStdString();
            EXPECT_LE(left + width, report.viewport()->width()) << caption.toStdString() << " ends at " << left + width;
            EXPECT_GE(width, metrics.horizontalAdvance(caption)) << caption.toStdString();
        }
        // The size and the kind of each file read whole.
        for (int column : {1, 2}) {
            const QModelIndex cell = report.model()->index(0, column, report.rootIndex());
            EXPECT_GE(report.visualRect(cell).width(), report.sizeHintForIndex(cell).width())
                << cell.data().toString().toStdString();
        }
        EXPECT_EQ(report.horizontalScrollBar()->maximum(), 0);
        d.BAnnulla->click();
    });
    form->action("Importa1")->trigger();
    pump();
    EXPECT_TRUE(importDialog.came());
}

} // namespace
