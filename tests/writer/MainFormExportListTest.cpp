// The export dialog's page list opened from the main window on the example
// book: a title edited in the list renames the page in the book, and the book
// then counts as changed, so leaving asks to save it; ticking a row changes
// no name and leaves the book as it was.
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/exchange/TFexp.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

struct ExportList : ::testing::Test {
    void SetUp() override
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        book = config.folder() / "esempio.xbk";
        fs::copy_file(test::exampleBook(), book);
        ASSERT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
        test::EditWithTheKeysInThePage(*form);
        form->mainXBKset().SetModified(false);
        ASSERT_FALSE(form->IsModified());
    }
    void TearDown() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The dialog's page list, as the person sees it.
    static QTreeWidget& pageList(TFexp& d)
    {
        auto* list = d.findChild<QTreeWidget*>(QStringLiteral("XBKListHtmlToTx1"));
        EXPECT_NE(list, nullptr);
        return *list;
    }

    // The list's row whose title is title, or null.
    static QTreeWidgetItem* rowTitled(QTreeWidget& list, const QString& title)
    {
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            if (list.topLevelItem(i)->text(0) == title)
                return list.topLevelItem(i);
        return nullptr;
    }

    // The live page named name, or null.
    TXBKoggetto* pageNamed(std::string_view name)
    {
        TXBKoggetto* found = nullptr;
        form->mainXBKset().ForEachLive(testoHtml, [&](TXBKoggetto& page) {
            if (!found && page.GetName() == name)
                found = &page;
        });
        return found;
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    test::ScriptedDialogServices* dialogs = nullptr;
    std::unique_ptr<writer::TMainForm> form;
    fs::path book;
};

TEST_F(ExportList, ATitleEditedInTheListRenamesThePageAndTheBookCountsAsChanged)
{
    const TXBKoggetto* page = pageNamed("Modulo");
    ASSERT_NE(page, nullptr);
    test::WhenModalShows<TFexp> exportDialog([](TFexp& d) {
        QTreeWidget& list = pageList(d);
        QTreeWidgetItem* row = rowTitled(list, QStringLiteral("Modulo"));
        ASSERT_NE(row, nullptr);
        list.setFocus();
        list.setCurrentItem(row);
        QTest::keyClick(&list, Qt::Key_F2);
        auto* editor = list.viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Modulo d'ordine"));
        QTest::keyClick(editor, Qt::Key_Return);
        pump();
        d.BAnnulla->click();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
    pump();
    ASSERT_TRUE(exportDialog.came());
    EXPECT_EQ(page->GetName(), "Modulo d'ordine");
    EXPECT_TRUE(form->IsModified());
}

TEST_F(ExportList, TickingRowsRenamesNothingAndLeavesTheBookUnchanged)
{
    test::WhenModalShows<TFexp> exportDialog([](TFexp& d) {
        QTreeWidgetItem* row = rowTitled(pageList(d), QStringLiteral("Modulo"));
        ASSERT_NE(row, nullptr);
        const Qt::CheckState was = row->checkState(0);
        row->setCheckState(0, was == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        row->setCheckState(0, was);
        pump();
        d.BAnnulla->click();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
    pump();
    ASSERT_TRUE(exportDialog.came());
    EXPECT_FALSE(form->IsModified());
}

} // namespace
