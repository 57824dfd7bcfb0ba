// A window command made through the writer's own menu and dialogs, saved,
// then read: the reader opens the window the command names on one page and
// closes it on another.
#include "ReaderFixture.h"

#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "reader/MainForm.h"
#include "reader/ReaderLinks.h"
#include "tests/support/LinkActionTable.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/WhenModalShows.h"
#include "tests/support/XbkFileWalk.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/dialogs/TDatiFinPanel.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/links/TFCollega.h"
#include "writer/dialogs/objects/TFcommenti.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using kq::views::pump;

// Page numbers in the book that WriteLinkBook makes: the window opens on reaching page 1, closes
// on reaching page 2, and shows page 3.
constexpr int kOpenOn = 1;
constexpr int kCloseOn = 2;
constexpr int kShown = 3;

// Inserisci > Funzioni di pagina > "Lancia/chiudi finestre..." on page, the
// dialog filled by fill.
void insertWindowCommand(kq::writer::TMainForm& form, int page, const std::function<void(kq::TFcommenti&)>& fill)
{
    // The page has to be the main one before its box is fetched, because Box() is taken from the
    // main page's view.
    form.Editor().SetMainPageNumber(page);
    pump();
    kq::TXBKbox* box = form.Editor().MainPageView()->Box();
    // Start and end are the same position, so the command goes in at the start of the text and
    // replaces none of it.
    box->SetSelection(box->TextStartPos(), box->TextStartPos());
    form.Editor().SelectionChanged(box);
    // Armed before the trigger: the menu action blocks in the modal dialog, and this callback is
    // what fills it in and presses BOk.
    kq::test::WhenModalShows<kq::TFcommenti> act([&](kq::TFcommenti& d) {
        // The menu entry must bring the dialog up on its window tab, since fill works on that
        // tab's controls without choosing it.
        EXPECT_EQ(d.PageControl1->currentIndex(), kq::TFcommenti::kWindow);
        fill(d);
        d.BOk->click();
    });
    form.action("Lanciafinestre1")->trigger();
    EXPECT_TRUE(act.came());
    pump();
}

class WindowCommand : public kq::test::ReaderFixture {};

TEST_F(WindowCommand, MadeInTheWriterOpensAndClosesItsWindowInTheReader)
{
    const fs::path book = config.folder() / "libro.xbk";
    // The writing half runs in the writer's edition; it is switched back before start() so that
    // the book is read as a reader would read it.
    kq::setReaderEdition(false);
    kq::test::links::WriteLinkBook(book);
    {
        kq::test::ScriptedDialogServices* dialogs = nullptr;
        auto writerBoxes = std::make_shared<kq::MessageBoxRecorder>();
        auto form = kq::test::MakeScriptedWriter(writerBoxes, dialogs);
        form->show();
        pump();
        ASSERT_TRUE(form->OpenFile(book));
        pump();
        insertWindowCommand(*form, kOpenOn, [](kq::TFcommenti& d) {
            // Tab 0 of PCfinestra holds the command that opens a window, tab 1 the one that closes
            // it.
            d.PCfinestra->setCurrentIndex(0);
            d.RBseparata->click();
            // A second modal dialog opens on top of the first, so its callback is armed inside the
            // first one's, just before the click that shows it.
            kq::test::WhenModalShows<kq::TFCollega> pick([](kq::TFCollega& c) {
                c.ActivateTab(kq::CollegaTab::LinkInterno);
                c.Pages->ShowPage(kShown);
                c.BOk->click();
            });
            d.BscegliPag->click();
            EXPECT_TRUE(pick.came());
            // The name ties the two commands together: the closing one below finds its window by
            // "Altra", not by page.
            d.DatiFinPanel1->SetNome("Altra");
        });
        insertWindowCommand(*form, kCloseOn, [](kq::TFcommenti& d) {
            d.PCfinestra->setCurrentIndex(1);
            d.EfinNome->setEditText(QStringLiteral("Altra"));
        });
        form->SaveDocumentAs(book, kq::writer::kSaveNative, true, false);
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(writerBoxes->calls().empty()) << writerBoxes->texts().front();
        form.reset();
        // Qt holds deleteLater() objects back until control returns to an event loop; sending
        // these events by hand destroys what the writer left before the reader starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Each command's special link is stored and the command names it.
    std::ifstream in(book, std::ios::binary);
    const kq::test::XbkFileWalk walk(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
    EXPECT_TRUE(walk.problems().empty()) << walk.problems().front();
    // Slots of deleted links can stay in the file, so only live ones are counted: one for the
    // opening command and one for the closing command make 2.
    int liveLinks = 0;
    for (std::int32_t i = 0; i < walk.count(kq::test::XbkFileWalk::kSpecial); ++i)
        liveLinks += walk.live(kq::test::XbkFileWalk::kSpecial, i) ? 1 : 0;
    EXPECT_EQ(liveLinks, 2);

    kq::setReaderEdition(true);
    kq::reader::TMainForm& reader = start({book.string()});
    pump();
    kq::SecondaryWindows& windows = reader.Links().Windows();
    // Looked up before any page change, so that the window found later is known to come from
    // reaching page 1.
    EXPECT_EQ(kq::test::links::WindowNamed(windows, "Altra"), nullptr);
    reader.Editor().SetMainPageNumber(kOpenOn);
    kq::test::pumpEvents(50);
    kq::TFseparato* opened = kq::test::links::WindowNamed(windows, "Altra");
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->isVisible());
    // The window shows the page picked in the link dialog, while the main window stays on the page
    // that holds the command.
    EXPECT_EQ(opened->Preview().MainPageNumber(), kShown);
    reader.Editor().SetMainPageNumber(kCloseOn);
    kq::test::pumpEvents(50);
    // A closed window may still be waiting for its deferred deletion; it is carried out here so
    // that the lookup below sees the final state.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(kq::test::links::WindowNamed(windows, "Altra"), nullptr);
    EXPECT_TRUE(boxes->calls().empty()) << boxes->texts().front();
}

} // namespace

namespace {

// A copy of the example whose cover opens a separate window on "Modulo"
// (made through the writer's menu), opened in the reader: the window opens
// and the main window stays on the cover, Back disabled. Only the cover's
// own slide timer, with the cover's delay, may move it on; a cover that
// names no next slide stays.
class CoverWindowCommand : public kq::test::ReaderFixture {};

// Each pass makes the cover command in the writer, saves, and opens the result in the reader. The
// first pass reads the book as saved, the second a copy whose cover has lost its next slide, so
// the two differ in that one value.
TEST_F(CoverWindowCommand, TheReaderStaysOnTheCoverUnlessItsSlideMovesOn)
{
    for (const bool slide : {true, false}) {
        SCOPED_TRACE(slide ? "cover with its slide" : "cover without a slide");
        const fs::path book = exampleCopy(slide ? "con.xbk" : "senza.xbk");
        // Kept outside the writer's block because the reader's timer interval is compared with it
        // after the writer is gone.
        std::int16_t delay = 0;
        {
            kq::setReaderEdition(false);
            kq::test::ScriptedDialogServices* dialogs = nullptr;
            auto writerBoxes = std::make_shared<kq::MessageBoxRecorder>();
            auto form = kq::test::MakeScriptedWriter(writerBoxes, dialogs);
            form->show();
            pump();
            ASSERT_TRUE(form->OpenFile(book));
            pump();
            const int modulo = page(*form, "Modulo")->Index();
            kq::TXBKoggetto* cover = form->mainXBKset().GetObject(kq::testoHtml, form->mainXBKset().GetCoverPage());
            ASSERT_NE(cover, nullptr);
            // as_const selects the const Record(), so the delay is read without asking for a
            // record to change.
            delay = std::as_const(*cover).Record().Page().SlideDelay();
            insertWindowCommand(*form, cover->Index(), [&](kq::TFcommenti& d) {
                d.PCfinestra->setCurrentIndex(0);
                d.RBseparata->click();
                kq::test::WhenModalShows<kq::TFCollega> pick([&](kq::TFCollega& c) {
                    c.ActivateTab(kq::CollegaTab::LinkInterno);
                    c.Pages->ShowPage(modulo);
                    c.BOk->click();
                });
                d.BscegliPag->click();
                EXPECT_TRUE(pick.came());
                d.DatiFinPanel1->SetNome("Modulo");
            });
            form->SaveDocumentAs(book, kq::writer::kSaveNative, true, false);
            EXPECT_TRUE(writerBoxes->calls().empty()) << writerBoxes->texts().front();
            form.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Switched back only after the writer and its deferred deletions are done, so that no
            // part of the writer runs in the reader's edition.
            kq::setReaderEdition(true);
        }
        // With a delay of 1 the interval would equal the unit itself, and the interval check below
        // could not tell whether the delay was counted.
        ASSERT_GT(delay, 1);
        {
            // The block closes the stream before the same book is loaded again below.
            std::ifstream in(book, std::ios::binary);
            const kq::test::XbkFileWalk walk(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
            EXPECT_TRUE(walk.problems().empty()) << walk.problems().front();
        }
        fs::path read = book;
        if (!slide) {
            // The writer's edition saves; the reader's does not.
            kq::setReaderEdition(false);
            kq::TXBKset set;
            ASSERT_TRUE(set.LoadFromFile(book));
            // Only the next slide is taken away and the delay stays, so the second pass shows that
            // a delay alone does not start the timer.
            set.GetObject(kq::testoHtml, set.GetCoverPage())->Record().Page().SetNextSlide(-1);
            // Saved under a name of its own beside the book, which stays as the writer left it.
            read = book.parent_path() / "ferma.xbk";
            ASSERT_TRUE(set.SaveToFile(read));
            kq::setReaderEdition(true);
        }

        kq::reader::TMainForm& reader = start({read.string()});
        reader.show();
        // Long enough for the window command to run, and for a wrong move off the cover to show in
        // the page number and the history.
        kq::test::pumpEvents(300);
        kq::TFseparato* opened = kq::test::links::WindowNamed(reader.Links().Windows(), "Modulo");
        ASSERT_NE(opened, nullptr);
        EXPECT_TRUE(opened->isVisible());
        EXPECT_EQ(reader.Editor().MainPageNumber(), reader.mainXBKset().GetCoverPage());
        // One entry, the cover itself: opening the separate window adds no step to the history, so
        // there is nowhere to go back to.
        EXPECT_EQ(reader.HistoryCombo()->count(), 1);
        EXPECT_FALSE(reader.action("BPrecedente")->isEnabled());
        EXPECT_EQ(reader.Editor().SlideTimerActive(), slide);
        if (slide) {
            // The delay counts units, not milliseconds: a delay of 5 must give five times
            // SlideUnit().
            EXPECT_EQ(reader.Editor().SlideInterval(), delay * reader.Editor().SlideUnit());
        }
        EXPECT_TRUE(boxes->calls().empty()) << boxes->texts().front();
        // This pass's reader and its windows must be gone before the next pass, or a leftover
        // "Modulo" window could be mistaken for the new one.
        run.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
