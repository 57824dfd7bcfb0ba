// The album's "Pagine" tab opened with F12 on the example book: "Aggiungi..."
// and OK in the link dialog make a blank page, and the album lists it at
// once, selected, with its caption open for the name; the name typed is the
// page's, and the editor shows the new page.
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKcursor.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/images/TFalbum.h"
#include "writer/dialogs/links/TFCollega.h"

#include <QAbstractItemView>
#include <QAction>
#include <QImage>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Goes through each index below ObjectCount(testoHtml) and skips null and free entries, so the
// result can be lower than ObjectCount: three entries with one of them free give 2.
int livePages(const TXBKset& set)
{
    int live = 0;
    for (std::int32_t i = 0; i < set.ObjectCount(testoHtml); ++i)
        if (const TXBKoggetto* page = set.GetObject(testoHtml, i); page && !page->IsFree())
            ++live;
    return live;
}

// The album's tabs carry the pictures of what they list, "Alt" none; no
// two alike.
TEST(MainFormAlbumPages, TheTabsCarryTheirPictures)
{
    test::ScriptedWriterOnExample example;
    auto& [config, boxes, dialogs, form, book] = example;
    ASSERT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
    std::vector<QImage> pictures;
    int tabs = 0;
    // Has to exist before the command is triggered: the album's modal loop runs inside trigger(),
    // so the callback does its work there and must close the album before the test can go on.
    test::WhenModalShows<TFalbum> album([&](TFalbum& d) {
        tabs = d.TabControl1->count();
        for (int i = 0; i < tabs; ++i)
            pictures.push_back(d.TabControl1->tabIcon(i).pixmap(16, 16).toImage());
        d.reject();
    });
    form->action("Albumimmaginiefiles1")->trigger();
    pump();
    ASSERT_TRUE(album.came());
    // Fatal, because the checks below index the pictures up to 5, which would be out of range with
    // fewer than six tabs.
    ASSERT_EQ(tabs, 6);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(pictures[std::size_t(i)].isNull());
        // Compares with the earlier tabs only, so each pair is met once: 0 + 1 + 2 + 3 + 4 = 10
        // comparisons for the five tabs.
        for (int j = 0; j < i; ++j)
            EXPECT_NE(pictures[std::size_t(i)], pictures[std::size_t(j)]) << "tab " << j;
    }
    // A tab without an icon gives a null pixmap, and so a null image.
    EXPECT_TRUE(pictures[5].isNull()) << "Alt";
}

TEST(MainFormAlbumPages, AddedPageIsListedSelectedAndNamedInPlace)
{
    test::ScriptedWriterOnExample example;
    auto& [config, boxes, dialogs, form, book] = example;
    ASSERT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
    // F12 is sent further down to QApplication::focusWidget(), which would be null if no widget
    // held the focus.
    form->Editor().MainPageView()->Box()->setFocus();
    pump();
    const int pagesBefore = livePages(form->mainXBKset());

    int rowsBefore = -1, rowsAfter = -1, newPage = -1;
    bool linkCame = false, editing = false, caretHidden = false;
    std::string selectedName;
    test::WhenModalShows<TFalbum> album([&](TFalbum& d) {
        QTest::mouseClick(d.TabControl1, Qt::LeftButton, {}, d.TabControl1->tabRect(3).center());
        pump();
        rowsBefore = d.XBKListViewImg->Model().rowCount();
        // Answered once its show has ended: showing it reads the pages.
        test::WhenModalShows<TFCollega> link(
            [&](TFCollega& c) {
                linkCame = true;
                // OK is pressed with nothing chosen, so getting a blank page depends on the dialog
                // opening on this sheet.
                EXPECT_EQ(c.PageControl1->currentWidget(), c.TSvuota);
                QTest::mouseClick(c.BOk, Qt::LeftButton);
                // A dialog left open would keep its modal loop running, and the click on BAggiungi
                // would not return.
                if (c.isVisible())
                    c.reject();
            },
            true);
        // Returns only after the link dialog has been answered and closed, which is why its
        // callback is set up first.
        QTest::mouseClick(d.BAggiungi, Qt::LeftButton);
        pump();
        rowsAfter = d.XBKListViewImg->Model().rowCount();
        // The new page is expected at the last index; the name is read only if the selected object
        // has that same index.
        newPage = form->mainXBKset().ObjectCount(testoHtml) - 1;
        TXBKoggetto* selected = d.XBKListViewImg->SelectedObject();
        if (selected && selected->Index() == newPage)
            selectedName = selected->GetName();
        else
            ADD_FAILURE() << "the new page is not the one selected";
        // Read before any key is sent, since Return ends the edit.
        editing = d.XBKListViewImg->Editing();
        // No active box counts as hidden too; only a box whose cursor is active fails the check.
        TXBKbox* box = form->Editor().ActiveBox();
        caretHidden = !box || !box->Cursor().Active();
        QLineEdit* caption = nullptr;
        // Goes by visibility, as the list may also hold line edits that are not shown; with none
        // visible the caption stays null and the name check fails later.
        for (QLineEdit* edit : d.XBKListViewImg->findChildren<QLineEdit*>())
            if (edit->isVisible())
                caption = edit;
        if (caption) {
            // Typing replaces the selected text, so nothing of the proposed name is left in the
            // new one.
            caption->selectAll();
            QTest::keyClicks(caption, QStringLiteral("Capitolo nuovo"));
            QTest::keyClick(caption, Qt::Key_Return);
        }
        pump();
        // An edit left open would keep the album from closing.
        d.XBKListViewImg->CancelEdit();
        QTest::mouseClick(d.BOk, Qt::LeftButton);
        if (d.isVisible())
            d.reject();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    pump();

    ASSERT_TRUE(album.came());
    EXPECT_TRUE(linkCame);
    EXPECT_EQ(livePages(form->mainXBKset()), pagesBefore + 1);
    EXPECT_EQ(rowsAfter, rowsBefore + 1);
    EXPECT_FALSE(selectedName.empty());
    EXPECT_TRUE(editing);
    EXPECT_TRUE(caretHidden);
    ASSERT_GE(newPage, 0);
    const TXBKoggetto* made = form->mainXBKset().GetObject(testoHtml, newPage);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetName(), "Capitolo nuovo");
    EXPECT_EQ(form->Editor().MainPageNumber(), newPage);
    EXPECT_TRUE(form->IsModified());
    EXPECT_TRUE(boxes->texts().empty());
    // The form goes first, then the deletes its teardown deferred are run by hand, as no event
    // loop follows in this test to run them.
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
