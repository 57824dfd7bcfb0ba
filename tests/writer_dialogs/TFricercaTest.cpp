// The link exploration window: the object search and the diagram of the
// pages linking to the editor's page, delivered in batches and never after
// the window stopped or closed.
#include "writer/dialogs/search/TFricerca.h"

#include "model/u3UtilsNumbers.h"
#include "model/qt/ObjectListModel.h"
#include "model/qt/TXBKListView.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/dialogs/search/TOzSearchThread.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::views;

namespace {

// The reference is written as eight lower-case hex digits, so 26 becomes 0000001a. The cast to
// unsigned gives a negative reference its plain bit pattern instead of a minus sign.
std::string linkTo(std::int32_t ref) { return "<$" + IntToHexLower(std::uint32_t(ref), 8) + ">qui<%>"; }

// Page 0 is the target; `linking` pages link to it, then `others` that do not.
struct LinkedDocument {
    LinkedDocument(int linking, int others)
    {
        // The target must be added first, because the linking pages carry its reference in their
        // markup.
        target = addPage(d.doc, pageMarkup("bersaglio"));
        for (int i = 0; i < linking; ++i)
            addPage(d.doc, pageMarkup("vai " + linkTo(target->GetRef())));
        for (int i = 0; i < others; ++i)
            addPage(d.doc, pageMarkup("niente"));
    }
    ShownDocument d;
    TXBKoggetto* target = nullptr;
};

TEST(TOzSearchThreadDa, ReportsLinkingPagesFiveAtATime)
{
    LinkedDocument doc(12, 30);
    std::vector<std::size_t> batches;
    bool ended = false;
    // Nothing here deletes the search, since it frees itself. Its callbacks hold references to
    // locals of this test, so the test waits for ended before leaving.
    new TOzSearchThreadDa(
        doc.d.doc, doc.target->GetRef(), [&] { ended = true; },
        [&](TOzSearchThreadDaPer& sender) { batches.push_back(sender.Found().size()); }, nullptr);
    // The limit of 200 rounds turns a search that never ends into a failed ASSERT instead of a
    // hang.
    for (int i = 0; i < 200 && !ended; ++i)
        pump(1);
    ASSERT_TRUE(ended);
    // Found() holds just the current batch: 12 linking pages arrive as 5, 5 and a rest of 2. A
    // running total would read 5, 10, 12. The 30 other pages add no empty batches.
    EXPECT_EQ(batches, (std::vector<std::size_t>{5, 5, 2}));
}

TEST(TOzSearchThreadDa, DetachedSearchDeliversNothing)
{
    LinkedDocument doc(12, 0);
    int reports = 0;
    bool ended = false;
    // The QPointer turns null when the search deletes itself, which is how the last check can tell
    // without touching freed memory.
    QPointer<TOzSearchThreadDaPer> thread = new TOzSearchThreadDa(
        doc.d.doc, doc.target->GetRef(), [&] { ended = true; }, [&](TOzSearchThreadDaPer&) { ++reports; },
        nullptr);
    // Detaching cuts both callbacks, so the end that follows Terminate() is not reported either.
    // The 20 rounds give a stray report time to show up.
    thread->Detach();
    thread->Terminate();
    pump(20);
    EXPECT_EQ(reports, 0);
    EXPECT_FALSE(ended);
    EXPECT_TRUE(thread.isNull()); // it freed itself
}

struct RicercaFixture {
    RicercaFixture(int linking, int others) : doc(linking, others)
    {
        RicercaHost host;
        host.document = &doc.d.doc;
        host.editor = &doc.d.set;
        host.closed = [this](QWidget*) { ++closedReports; };
        form = new TFricerca(services, host);
    }
    // A destructor's body runs before the members are destroyed, so the window goes while the
    // document and services it uses still exist. If the window is already gone, the QPointer is
    // null and the delete does nothing.
    ~RicercaFixture() { delete form.data(); }
    TXBKListView& list(const char* name) { return *form->findChild<TXBKListView*>(QString::fromLatin1(name)); }
    int rows(const char* name) { return list(name).Model().rowCount(); }

    LinkedDocument doc;
    test::ScriptedDialogServices services;
    QPointer<TFricerca> form;
    int closedReports = 0;
};

TEST(TFricerca, DiagramListsTheLinkingPagesAndClosingStopsIt)
{
    RicercaFixture f(12, 3);
    f.doc.d.set.SetMainPageNumber(f.doc.target->GetRef());
    f.form->BuildDiagram();
    for (int i = 0; i < 100 && f.rows("XBKListViewDa") < 12; ++i)
        pump(1);
    EXPECT_EQ(f.rows("XBKListViewDa"), 12);

    // Closing during a build: nothing arrives afterwards, the close is reported once.
    f.form->BuildDiagram();
    EXPECT_EQ(f.rows("XBKListViewDa"), 0);
    f.form->show();
    f.form->close();
    f.form->close();
    // Thirty rounds leave time for batches of the stopped build. The second close() above must not
    // raise the count of reports.
    pump(30);
    EXPECT_EQ(f.rows("XBKListViewDa"), 0);
    EXPECT_EQ(f.closedReports, 1);
}

TEST(TFricerca, ObjectSearchFindsThePagesAndInterruptKeepsThem)
{
    RicercaFixture f(12, 2);
    // The list is loaded first, so that SelectByRef has rows in which to find the target.
    f.list("XBKListViewOgg").Reload();
    f.list("XBKListViewOgg").SelectByRef(f.doc.target->GetRef());
    f.form->IniziaRicercaClick();
    // The click only starts the search. It advances while events are pumped, so it must still be
    // busy here.
    EXPECT_TRUE(f.form->Busy());
    for (int i = 0; i < 200 && f.form->Busy(); ++i)
        pump(1);
    EXPECT_FALSE(f.form->Busy());
    // The 12 linking pages are found; the target itself and the two pages without a link are not.
    EXPECT_EQ(f.rows("XBKListViewTrov"), 12);

    // Interrupted before its first slice: nothing found, the search ends.
    f.form->IniziaRicercaClick();
    // No events have been pumped since the click, so no slice has run. The 12 results of the
    // previous search are gone and nothing has replaced them.
    f.form->BInterrompiClick();
    pump(10);
    EXPECT_FALSE(f.form->Busy());
    EXPECT_EQ(f.rows("XBKListViewTrov"), 0);
}

} // namespace
