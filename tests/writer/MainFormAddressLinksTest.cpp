// Text linked to web addresses through the link dialog's address book, as an
// author does it: the saved book holds each distinct address once and no
// address that is only its prefix.
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "editor/TXBKTextAttributes.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecordEmbeddedKinds.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/support/XbkFileWalk.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/links/TFCollega.h"
#include "writer/dialogs/links/TFLinkAction.h"

#include <QAbstractItemView>
#include <QAction>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Links words of a small book to web addresses through the link dialog, saves the book and checks
// what reached the file. The fixture writes a three-page book, opens it in the writer and shows
// page 1. A test then selects a word by character offsets, adds or picks an address book entry,
// and saves. XbkFileWalk reads the saved bytes directly, so the entries and the references in the
// page markup are checked apart from the program's own loading code.
struct AddressLinks : ::testing::Test {
    AddressLinks()
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        book = config.folder() / "libro.xbk";
        TXBKset set;
        set.New();
        // The words of this line fix the offsets the tests pass to select: "Pagina" is 0 to 6,
        // "numero" 7 to 13 and "uno" 14 to 17.
        for (int i = 0; i < 3; ++i)
            views::addPage(set, views::pageMarkup("Pagina numero uno due tre"));
        EXPECT_TRUE(set.SaveToFile(book));
        form->show();
        pump();
        EXPECT_TRUE(form->OpenFile(book));
        pump();
        form->Editor().SetMainPageNumber(1);
        pump();
    }
    ~AddressLinks() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TXBKbox* box() { return form->Editor().MainPageView()->Box(); }
    void select(int from, int to)
    {
        // Both offsets count from the start of the page's text, and the second lies just past the
        // last selected character.
        TXBKPos start = box()->TextStartPos();
        TXBKPos end = start;
        start.character += from;
        end.character += to;
        box()->SetSelection(start, end);
        form->Editor().SelectionChanged(box());
        form->UpdateTextInterface();
    }
    // Names the address book entry just added (its caption edit renames it).
    static void name(TFCollega& d, const char* address)
    {
        // A new entry opens with its caption being edited. That edit is ended first and the name
        // set on the object, then the entry is selected again by its reference and the OK button
        // brought up to date.
        ASSERT_TRUE(d.XBKListViewInt->Editing());
        d.XBKListViewInt->CancelEdit();
        TXBKoggetto* entry = d.XBKListViewInt->SelectedObject();
        ASSERT_NE(entry, nullptr);
        entry->SetName(address);
        d.XBKListViewInt->SelectByRef(entry->GetRef());
        d.UpdateOk();
    }
    TXBKoggetto* entryNamed(const std::string& address)
    {
        TXBKoggetto* found = nullptr;
        form->mainXBKset().ForEachLive(internetLink, [&](TXBKoggetto& o) {
            if (o.GetName() == address)
                found = &o;
        });
        return found;
    }
    // Links the selection through Inserisci > "Collegamento..." with act.
    void link(const std::function<void(TFCollega&)>& act)
    {
        // A dialog left open would keep the trigger from returning, so each failure is reported
        // without ending the test and the dialog is cancelled. An OK that picks nothing shows up
        // as a dialog still visible after the click.
        test::WhenModalShows<TFCollega> dialog([&](TFCollega& d) {
            d.ActivateTab(CollegaTab::Internet);
            act(d);
            if (!d.BOk->isEnabled()) {
                ADD_FAILURE() << "OK is not enabled";
                d.BAnnulla->click();
                return;
            }
            d.BOk->click();
            if (d.isVisible()) {
                ADD_FAILURE() << "OK chose nothing";
                d.BAnnulla->click();
            }
        });
        form->action("Collegamento1")->trigger();
        ASSERT_TRUE(dialog.came());
        pump();
        ASSERT_NE(box()->GetTextAttributes()->GetLink(), nullptr);
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
    fs::path book;
};

TEST_F(AddressLinks, EachDistinctAddressIsStoredOnceAndNoneIsEmpty)
{
    // The empty book starts an entry to name; a second one comes from
    // "Aggiungi" (one left unnamed); the third link takes the first again.
    select(0, 6);
    link([](TFCollega& d) { name(d, "http://www.uno.it/"); });
    select(7, 13);
    link([](TFCollega& d) {
        // The first added entry is abandoned without a name and the second gets one. The abandoned
        // one must not turn up among the addresses in the saved file.
        d.BAggiungi->click();
        d.XBKListViewInt->CancelEdit();
        d.BAggiungi->click();
        name(d, "http://www.due.it/");
    });
    // The reference, rather than the object, is kept to pick the same entry again in a later
    // dialog.
    const std::int32_t first = entryNamed("http://www.uno.it/")->GetRef();
    select(14, 17);
    link([first](TFCollega& d) {
        d.XBKListViewInt->SelectByRef(first);
        d.UpdateOk();
    });
    form->SaveDocumentAs(book, writer::kSaveNative, true, false);
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(boxes->calls().empty()) << boxes->texts().front();

    std::ifstream in(book, std::ios::binary);
    const test::XbkFileWalk walk(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
    EXPECT_TRUE(walk.problems().empty()) << walk.problems().front();
    std::map<std::string, int> addresses;
    for (std::int32_t i = 0; i < walk.count(test::XbkFileWalk::kLink); ++i)
        if (walk.live(test::XbkFileWalk::kLink, i))
            ++addresses[walk.shortString(walk.recordAt(test::XbkFileWalk::kLink, i) + 5)];
    EXPECT_EQ(addresses, (std::map<std::string, int>{{"http://www.due.it/", 1}, {"http://www.uno.it/", 1}}));
    // The three linked words name those two.
    std::set<std::uint32_t> named;
    for (std::int32_t page = 0; page < walk.count(test::XbkFileWalk::kPage); ++page)
        if (walk.live(test::XbkFileWalk::kPage, page))
            for (const std::uint32_t ref : walk.markupReferences(page))
                if (ref >> 24 == test::XbkFileWalk::kLink)
                    named.insert(ref);
    EXPECT_EQ(named.size(), 2u);
}

// An address already linked on a page that was stored since, linked again
// on another page: the second page names the address book's entry too.
TEST_F(AddressLinks, AnAddressLinkedOnTwoPagesInTurnIsNamedByBoth)
{
    select(0, 6);
    link([](TFCollega& d) { name(d, "http://www.uno.it/"); });
    const std::int32_t entry = entryNamed("http://www.uno.it/")->GetRef();
    // Page 1 was linked first; going on to page 2 and then to page 0 means leaving a linked page
    // before the same entry is used again.
    for (const int page : {2, 0}) {
        SCOPED_TRACE(page);
        form->Editor().SetMainPageNumber(page);
        pump();
        select(7, 13);
        link([entry](TFCollega& d) {
            d.XBKListViewInt->SelectByRef(entry);
            d.UpdateOk();
        });
    }
    form->action("FileSaveItem")->trigger();
    pump();
    EXPECT_EQ(boxes->texts(), std::vector<std::string>{});

    std::ifstream in(book, std::ios::binary);
    const test::XbkFileWalk walk(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
    EXPECT_EQ(walk.problems(), std::vector<std::string>{});
    for (const int page : {1, 2, 0}) {
        const std::vector<std::uint32_t> refs = walk.markupReferences(page);
        // The whole list is compared, so a page must hold exactly one reference, and it must be
        // the entry's own, not that of a copy.
        EXPECT_EQ(refs, std::vector<std::uint32_t>{std::uint32_t(entry)}) << "page " << page;
    }
}

// A special link that shows an address (Collegamento speciale, the address
// picked in the link dialog): once saved and read again, the link still
// leads to the address, as the reader follows it.
TEST_F(AddressLinks, ASpecialLinkToAnAddressStillLeadsThereOnceSaved)
{
    select(0, 6);
    test::WhenModalShows<TFLinkAction> action([](TFLinkAction& d) {
        d.PageControl1->setCurrentWidget(d.TSnormal);
        d.BOk->click();
    });
    test::WhenModalShows<TFCollega> pick([](TFCollega& d) {
        d.ActivateTab(CollegaTab::Internet);
        name(d, "http://www.tre.it/");
        d.BOk->click();
    });
    form->action("Collegamentospeciale1")->trigger();
    pump();
    ASSERT_TRUE(action.came());
    ASSERT_TRUE(pick.came());
    TXBKoggetto* link = box()->GetTextAttributes()->GetLink();
    ASSERT_NE(link, nullptr);
    // The word carries a special link, not the address entry itself; the address is reached
    // through the link's target.
    ASSERT_EQ(link->Kind(), speclink);
    form->action("FileSaveItem")->trigger();
    pump();
    EXPECT_EQ(boxes->texts(), std::vector<std::string>{});

    std::ifstream in(book, std::ios::binary);
    const test::XbkFileWalk walk(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
    EXPECT_EQ(walk.problems(), std::vector<std::string>{});
    TXBKset read;
    // Loading into a fresh set makes the link rely on what was saved, not on objects still held by
    // the form.
    ASSERT_TRUE(read.LoadFromFile(book));
    int links = 0;
    read.ForEachLive(speclink, [&](TXBKoggetto& o) {
        ++links;
        // The stored target is a reference that has to be resolved from the link object that holds
        // it.
        const TXBKoggetto* target = o.ResolveFromHere(std::as_const(o).Record().SpecialLink().Target());
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->Kind(), internetLink);
        EXPECT_EQ(target->GetName(), "http://www.tre.it/");
    });
    // Without this count the checks inside the loop would pass unnoticed if no special link had
    // been saved.
    EXPECT_EQ(links, 1);
}

} // namespace
