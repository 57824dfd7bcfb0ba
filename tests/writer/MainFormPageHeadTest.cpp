// Inserisci > Funzioni di pagina > "&Meta..." and "Ad &inizio pagina..."
// open the page properties on the Script/Meta tab, with the page's head
// script in the editor; what is typed there is the page's after save and
// reload.
#include "components/qt/CommandTable.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/links/TWrapperPanel.h"
#include "writer/dialogs/pages/TFpropTesto.h"

#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Builds a page's head script as the book stores it: four zero bytes, then the text. "<meta
// name=a>" has 13 characters and so gives 17 bytes.
std::vector<std::uint8_t> headStream(const std::string& text)
{
    std::vector<std::uint8_t> bytes(4, 0);
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

// The way back from headStream(): skips the first four bytes. A missing stream, or one with
// nothing after those four, gives an empty string.
std::string streamText(const std::vector<std::uint8_t>* bytes)
{
    return bytes && bytes->size() > 4 ? std::string(bytes->begin() + 4, bytes->end()) : std::string();
}

TEST(PageHead, BothMenuItemsEditTheHeadScriptOfThePage)
{
    // Each menu item gets a window, a folder and a book of its own, so the second pass cannot find
    // the first one's "Z".
    for (const char* name : {"Meta1", "Adiniziopagina1"}) {
        SCOPED_TRACE(name);
        test::TempConfig config;
        auto boxes = std::make_shared<MessageBoxRecorder>();
        test::ScriptedDialogServices* dialogs = nullptr;
        auto form = test::MakeScriptedWriter(boxes, dialogs);
        const fs::path book = config.folder() / "testa.xbk";
        {
            TXBKset set;
            set.New();
            views::addPage(set, views::pageMarkup("Pagina zero"));
            views::addPage(set, views::pageMarkup("Pagina uno"));
            // Only page 1 has a head script, so finding this text in the dialog shows that the
            // item opened the properties of the page on view, not of the cover.
            set.GetObject(testoHtml, 1)->SetAuxContent(headStream("<meta name=a>"));
            ASSERT_TRUE(set.SaveToFile(book));
        }
        form->show();
        pump();
        ASSERT_TRUE(form->OpenFile(book));
        pump();
        form->Editor().SetMainPageNumber(1);
        pump();
        QAction* item = CommandAction(*form, name);
        ASSERT_TRUE(item);
        ASSERT_TRUE(CommandMenu(*form, "DiPagina1")->actions().contains(item));
        // Armed before the trigger, which returns only when the dialog has closed.
        test::WhenModalShows<TFpropTesto> act([](TFpropTesto& d) {
            EXPECT_EQ(d.PageControl1->currentWidget(), d.TSjavaScript);
            auto* panel = d.TSjavaScript->findChild<TWrapperPanel*>();
            ASSERT_TRUE(panel);
            EXPECT_EQ(panel->Text(), "<meta name=a>");
            TXBKbox* box = panel->Editor()->MainPageView()->Box();
            ASSERT_TRUE(box);
            // The box takes the focus before the key goes to it. "Z" is not in the script yet, so
            // finding it later proves that the typing arrived.
            box->setFocus();
            QTest::keyClicks(box, "Z");
            QTest::mouseClick(d.findChild<QPushButton*>("BOk"), Qt::LeftButton);
        });
        item->trigger();
        pump();
        ASSERT_TRUE(act.came());
        // Leaves the edited page before the save, so the script has to outlast a change of page
        // too.
        form->Editor().SetMainPageNumber(0);
        pump();
        form->SaveDocumentAs(book, writer::kSaveNative, true, false);
        // A second set reads the file, so the checks see what was written and not what the window
        // still holds.
        TXBKset reread;
        ASSERT_TRUE(reread.LoadFromFile(book));
        const std::string head = streamText(reread.GetObject(testoHtml, 1)->AuxContent());
        // Finding the old script in one piece and the "Z" somewhere shows that the typing added to
        // the script without replacing or splitting it.
        EXPECT_NE(head.find("<meta name=a>"), std::string::npos) << head;
        EXPECT_NE(head.find('Z'), std::string::npos) << head;
        // The window and its queued deletions are finished within the pass, before its temporary
        // folder goes.
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
