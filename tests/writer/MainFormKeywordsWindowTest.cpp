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
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

struct KeywordsWindow : testing::Test {
    KeywordsWindow()
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        book = config.folder() / "esempio.xbk";
        fs::copy_file(test::exampleBook(), book);
        EXPECT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
    }
    ~KeywordsWindow() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TXBKset& doc() { return form->mainXBKset(); }
    TXBKoggetto* firstKeyword()
    {
        for (int i = 0; i < doc().ObjectCount(keyword); ++i)
            if (TXBKoggetto* key = doc().GetObject(keyword, i); key && !key->IsFree())
                return key;
        return nullptr;
    }
    bool holds(int page, const TXBKoggetto& key)
    {
        auto fields = doc().GetObject(testoHtml, page)->Record().Page();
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
    const TXBKoggetto* typedInto = doc().GetObject(testoHtml, page);
    form->FlushCurrentPage();
    pump();
    ASSERT_NE(doc().GetObject(testoHtml, page), typedInto);

    window->findChild<TXBKListView*>(QStringLiteral("XBKListViewKW"))->SelectByRef(key->GetRef());
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("AddKeyGloToPage")), Qt::LeftButton);
    EXPECT_TRUE(holds(page, *key));
    EXPECT_EQ(window->findChild<QListWidget*>(QStringLiteral("KeyList"))->count(), 1);
}

} // namespace
