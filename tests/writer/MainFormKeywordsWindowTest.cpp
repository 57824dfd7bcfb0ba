// The keywords window opened from the main window keeps working on the page
// it shows when the editor stores that page again (storing a page puts a
// new page object in its place).
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecord.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/dialogs/search/TFKeywords.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Works the keywords window by its controls, found by object name, and checks the outcome both in
// the document's records and in the window's lists. The constructor opens a copy of the example
// book, so the tests store into a file of their own. The helpers fetch their objects from the live
// document on every call, because a page stored by the editor is held by another object
// afterwards. Key presses and clicks are followed by pump() where their effect comes through the
// event loop.
struct KeywordsWindow : testing::Test {
    KeywordsWindow()
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        book = config.folder() / "esempio.xbk";
        // copy_file throws if the target exists, so the settings folder must not already hold an
        // esempio.xbk.
        fs::copy_file(test::exampleBook(), book);
        EXPECT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
    }
    ~KeywordsWindow() override
    {
        // The form goes first, while the members it was built with still live; the call below then
        // runs the deletions Qt had put off, before the next test starts.
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TXBKset& doc() { return form->mainXBKset(); }
    TXBKoggetto* firstKeyword()
    {
        // The count takes in null and freed entries, so an index below it need not be a live
        // keyword.
        for (int i = 0; i < doc().ObjectCount(keyword); ++i)
            if (TXBKoggetto* key = doc().GetObject(keyword, i); key && !key->IsFree())
                return key;
        return nullptr;
    }
    bool holds(int page, const TXBKoggetto& key)
    {
        auto fields = doc().GetObject(testoHtml, page)->Record().Page();
        // A page names its keywords by index in twenty slots. The page itself must exist, as its
        // object is used unchecked.
        for (int slot = 0; slot < 20; ++slot)
            if (fields.Keyword(slot) == key.Index())
                return true;
        return false;
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    test::ScriptedDialogServices* dialogs = nullptr;
    std::unique_ptr<writer::TMainForm> form;
    fs::path book;
};

TEST_F(KeywordsWindow, AKeywordAddedAfterThePageWasStoredGoesToTheStoredPage)
{
    TXBKoggetto* key = firstKeyword();
    ASSERT_NE(key, nullptr);
    const int page = doc().GetContentsPage();
    // Without this the last check on the page could pass though nothing was added.
    ASSERT_FALSE(holds(page, *key));
    form->Editor().SetMainPageNumber(page);
    pump();
    TXBKbox* box = form->Editor().MainPageView()->Box();
    box->setFocus();
    box->SetSelection(box->TextStartPos(), box->TextStartPos());
    form->Editor().SelectionChanged(box);
    form->action("Parolechiave1")->trigger();
    pump();
    auto* window = form->findChild<TFKeywords*>();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());

    // The page is typed into and stored: a new object holds it.
    QTest::keyClicks(box, "Zebra ");
    // Kept for comparing addresses; the object is not read again once the page has been stored.
    const TXBKoggetto* typedInto = doc().GetObject(testoHtml, page);
    form->FlushCurrentPage();
    pump();
    ASSERT_NE(doc().GetObject(testoHtml, page), typedInto);

    window->findChild<TXBKListView*>(QStringLiteral("XBKListViewKW"))->SelectByRef(key->GetRef());
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("AddKeyGloToPage")), Qt::LeftButton);
    EXPECT_TRUE(holds(page, *key));
    EXPECT_EQ(window->findChild<QListWidget*>(QStringLiteral("KeyList"))->count(), 1);
}

// Delete in the page's list removes the keyword from the page and leaves the
// keyword chosen in the document's list where it was.
TEST_F(KeywordsWindow, DeleteInThePageListLeavesTheChosenKeywordAlone)
{
    const int page = doc().GetContentsPage();
    form->Editor().SetMainPageNumber(page);
    pump();
    form->action("Parolechiave1")->trigger();
    pump();
    auto* window = form->findChild<TFKeywords*>();
    ASSERT_NE(window, nullptr);
    // A second keyword, made in the window.
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("NuovaParolaGlobale")), Qt::LeftButton);
    pump();
    // A new keyword may leave a name editor with the focus; Escape ends it before the lists are
    // used.
    if (QWidget* editing = QApplication::focusWidget())
        QTest::keyClick(editing, Qt::Key_Escape);
    pump();
    std::vector<TXBKoggetto*> keys;
    for (int i = 0; i < doc().ObjectCount(keyword) && keys.size() < 2; ++i)
        if (TXBKoggetto* key = doc().GetObject(keyword, i); key && !key->IsFree())
            keys.push_back(key);
    ASSERT_EQ(keys.size(), 2u);
    auto* global = window->findChild<TXBKListView*>(QStringLiteral("XBKListViewKW"));
    auto* onPage = window->findChild<QListWidget*>(QStringLiteral("KeyList"));
    auto* add = window->findChild<QPushButton*>(QStringLiteral("AddKeyGloToPage"));
    // The page may have keywords already, so counts are relative: had + 2 after adding both, had +
    // 1 after the delete.
    const int had = onPage->count();
    for (TXBKoggetto* key : keys) {
        global->SelectByRef(key->GetRef());
        QTest::mouseClick(add, Qt::LeftButton);
    }
    ASSERT_EQ(onPage->count(), had + 2);
    const QString first = QString::fromStdString(keys[0]->GetName());
    const QList<QListWidgetItem*> items = onPage->findItems(first, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    onPage->setFocus();
    QTest::mouseClick(onPage->viewport(), Qt::LeftButton, {}, onPage->visualItemRect(items[0]).center());
    pump();
    // The click chose the same keyword in the document's list, so a Delete reaching the wrong list
    // would have something to remove.
    ASSERT_EQ(global->SelectedObject(), keys[0]);

    QTest::keyClick(onPage, Qt::Key_Delete);
    pump();
    EXPECT_FALSE(holds(page, *keys[0]));
    EXPECT_FALSE(keys[0]->IsFree());
    EXPECT_EQ(onPage->count(), had + 1);
    EXPECT_EQ(global->SelectedObject(), keys[0]);
    auto* listaPag = window->findChild<QCheckBox*>(QStringLiteral("CBListaPag"));
    EXPECT_EQ(listaPag->text(), QStringLiteral("Pagine che contengono \"%1\"").arg(first));
}

} // namespace
