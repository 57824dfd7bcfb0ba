// The page commands on a shown window: the page box and its skipping of
// deleted pages, "Nessuna intestazione", the table commands through their
// dialog seam, and the commands that stay disabled until their dialog is there.
#include "components/qt/CommandTable.h"
#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecord.h"
#include "model/ObjectStates.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKtesto.h"
#include "platform/qt/PostedMessage.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/HostilePages.h"
#include "tests/writer/ScriptedWriter.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/LinkedWord.h"
#include "tests/support/WhenModalShows.h"
#include "editor/qt/TXBKFrame.h"
#include "editor/qt/TTigerSplit.h"
#include "model/FrameLayoutStream.h"
#include "model/TXBKset.h"
#include "writer/dialogs/pages/TFpropCorn.h"
#include "writer/dialogs/pages/TFpropTesto.h"
#include "writer/dialogs/links/TWrapperPanel.h"
#include "writer/dialogs/links/TFCollega.h"
#include "writer/dialogs/base/PageBrowser.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include "writer/MainForm.h"
#include "writer/dialogs/base/RadioGroup.h"
#include "writer/dialogs/tables/TFaggInTab.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Runs the page, table and page property commands of a shown main window, on small books written
// to a temporary folder and on a copy of the example book. PageCommands owns the window, the
// recorded message boxes and the configuration; two derived fixtures add their own way to open a
// book. A test typically opens a book, points the pop-up control at the box a command works on,
// sets up a callback for the expected dialog and then triggers the command. Results are read from
// the editor, the page records or a saved file. The event filter here counts page messages sent to
// the editor.
struct GoToPageCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (const WindowMessageEvent* m = AsWindowMessage(e); m && m->Message() == kMsgGoToPage)
            ++count;
        // Returning false passes the message on, so counting does not stop the page from being
        // shown again.
        return false;
    }
};

struct PageCommands : ::testing::Test {
    ~PageCommands() override
    {
        // Tests that open several books reset the window themselves; a second reset of an empty
        // pointer does nothing.
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A book of pages, those in deleted freed, shown on page current.
    void open(int pages, std::vector<int> deleted = {}, int current = 0)
    {
        // The new window is built before the assignment destroys an old one, so tests that open
        // more than once reset form first.
        form = test::MakeScriptedWriter(boxes, dialogs);
        const fs::path book = config.folder() / "pagine.xbk";
        TXBKset set;
        set.New();
        for (int i = 0; i < pages; ++i)
            views::addPage(set, views::pageMarkup("Pagina " + std::to_string(i)));
        // Freed after the pages are added, so the numbers in deleted match the loop's: with 5
        // pages and {3}, "Pagina 4" still has number 4.
        for (int i : deleted)
            set.GetObject(0, i)->SetState(PageStates::Free);
        ASSERT_TRUE(set.SaveToFile(book));
        form->show();
        pump();
        ASSERT_TRUE(form->OpenFile(book));
        pump();
        form->Editor().SetMainPageNumber(current);
        pump();
    }
    // Looked up at each call, since a test may have replaced the window. The cast gives null if
    // the command's box is of another type.
    TOzSpinEdit* box() { return qobject_cast<TOzSpinEdit*>(CommandBox(*form, "PageNumber")); }
    void type(int page)
    {
        box()->setText(QString::number(page));
        // The signal is emitted directly, so neither the keyboard focus nor an active window is
        // needed.
        emit box()->OnReturn();
        pump();
    }
    bool red() { return box()->palette().color(QPalette::Text) == QColor(255, 0, 0); }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
};

TEST_F(PageCommands, TypedNumbersSkipDeletedPagesInTheirDirection)
{
    struct Case {
        int pages;
        std::vector<int> deleted;
        int from;
        int typed;
        int shown;
        bool red;
    };
    // The expected page follows from the stride, typed minus from. From 2 to 4 is a stride of 2,
    // so with 4 deleted the next try is 6; from 2 to 3 it is 1, giving 4. Typing the current page
    // is a stride of 0, which would stay on the same deleted page for ever if it were repeated.
    // Five pages are numbered 0 to 4, so 7 is brought back to 5.
    const Case cases[] = {
        {5, {}, 0, 7, 5, true},      // past the end: a new page
        {5, {3}, 2, 3, 4, false},    // a deleted page skipped by one
        {8, {4}, 2, 4, 6, false},    // skipped by the same stride
        {5, {2}, 2, 2, 2, false},    // the deleted current page: no loop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        open(c.pages, c.deleted, c.from);
        type(c.typed);
        EXPECT_EQ(form->Editor().MainPageNumber(), c.shown);
        EXPECT_EQ(box()->text().toInt(), c.shown);
        EXPECT_EQ(red(), c.red);
        // The window and its deferred deletions are finished here, so the next case starts without
        // a trace of this one.
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PageCommands, StepsStayInsideTheDocument)
{
    open(4, {2}, 0);
    EXPECT_EQ(box()->text(), "0") << "the box follows the shown page";
    // A step back from page 0 has nowhere to go and stays there.
    form->action("Pagina12")->trigger();
    pump();
    EXPECT_EQ(form->Editor().MainPageNumber(), 0);
    // Two steps with no pump between them: the first reaches 1, the second passes the deleted 2
    // and reaches 3.
    form->action("Pagina11")->trigger();
    form->action("Pagina11")->trigger();
    pump();
    EXPECT_EQ(form->Editor().MainPageNumber(), 3) << "the deleted page 2 is stepped over";
    EXPECT_FALSE(red());
    form.reset();
    // Here 3 is the last page, so a step forward gives 4, the number of a page still to be made,
    // and the box turns red.
    open(4, {}, 3);
    form->action("Pagina11")->trigger();
    pump();
    EXPECT_EQ(form->Editor().MainPageNumber(), 4);
    EXPECT_TRUE(red());
}

TEST_F(PageCommands, NoHeaderStoresMinusTwoAndShowsThePageAgain)
{
    open(3, {}, 1);
    // Installed after the book is open, so messages from the opening are not counted.
    GoToPageCounter counter;
    form->Editor().installEventFilter(&counter);
    // Cleared so that a modified book afterwards can only come from the command.
    form->SetModified(false);
    // The handler is called without a menu being shown, so the box it works on has to be set by
    // hand, and is taken back right after the call.
    form->SetPopupControl(form->Editor().MainPageView()->Box());
    form->Nessunaintestazione1Click();
    form->SetPopupControl(nullptr);
    // The record is checked before events are pumped, so the command itself must write -2. The
    // message that shows the page again is counted after the pump.
    EXPECT_EQ(form->mainXBKset().GetObject(0, 1)->Record().Page().HeaderPage(), -2);
    EXPECT_TRUE(form->IsModified());
    pump();
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(form->mainXBKset().GetObject(0, 1)->Record().Page().HeaderPage(), -2) << "kept through the reload";
}

TEST_F(PageCommands, DialogCommandsWaitForTheirDialogs)
{
    open(2);
    // The program plugs in every dialog.
    for (const char* name : {"Slides1", "Albumimmaginiefiles1", "Cancellapagine1", "PropCorn", "Propriet1", "Aggiungi3",
                             "ProprietaImmag1", "Edita2"})
        EXPECT_TRUE(form->action(name)->isEnabled()) << name;
    // Starts at a value the check below does not expect, so a hook that is not called shows up as
    // a failure.
    int albumTab = -2;
    // Only the album hook is filled in. Triggering Cancellapagine1 must therefore arrive there,
    // and with tab 3.
    writer::PageDialogs plugged;
    plugged.album = [&](int tab) { albumTab = tab; };
    form->SetPageDialogs(std::move(plugged));
    EXPECT_TRUE(form->action("Cancellapagine1")->isEnabled());
    form->action("Cancellapagine1")->trigger();
    EXPECT_EQ(albumTab, 3);
    EXPECT_TRUE(form->action("Proprietaipertesto1")->isEnabled());
}

TEST_F(PageCommands, ChoosingAPageToShowKeepsTheBooksModifiedState)
{
    struct Case {
        bool modifiedBefore;
        bool ok;
        int shown;
    };
    // The book opens on page 1. OK moves to page 3 and cancelling stays on 1, while the modified
    // flag must come back as it was set, both when it was off and when it was on.
    const Case cases[] = {{false, true, 3}, {false, false, 1}, {true, true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "modified " << c.modifiedBefore << ", ok " << c.ok);
        open(4, {}, 1);
        form->SetModified(c.modifiedBefore);
        ASSERT_EQ(form->IsModified(), c.modifiedBefore);
        test::WhenModalShows<TFCollega> pick([&](TFCollega& d) {
            // The shown page is held by the editor: its preview is a copy made for the dialog.
            EXPECT_TRUE(d.LabelAggiornata->isVisibleTo(&d));
            d.Pages->ShowPage(3);
            if (c.ok)
                // Clicked as a person does: the search field loses the focus first.
                QTest::mouseClick(d.BOk, Qt::LeftButton);
            // This is how the cancelled case closes its dialog. After OK it acts only if the
            // dialog is still up, so the modal loop ends either way.
            if (d.isVisible())
                d.reject();
        });
        form->action("Paginedellipertesto1")->trigger();
        pump();
        EXPECT_TRUE(pick.came());
        EXPECT_EQ(form->Editor().MainPageNumber(), c.shown);
        EXPECT_EQ(form->IsModified(), c.modifiedBefore);
        form.reset();
    }
}

TEST_F(PageCommands, ALongPageIsShownBeforeItsTailIsRead)
{
    // What the window updates when a page opens (font box, status bar,
    // rulers) must not ask for the whole text before the first paint.
    form = test::MakeScriptedWriter(boxes, dialogs);
    const fs::path book = config.folder() / "lunga.xbk";
    TXBKset set;
    set.New();
    std::string markup;
    // The 20000 paragraphs are joined into one page, not spread over many.
    for (int i = 0; i < 20000; ++i)
        markup += views::pageMarkup("riga " + std::to_string(i) + " con un po' di testo per la pagina lunga");
    views::addPage(set, markup);
    ASSERT_TRUE(set.SaveToFile(book));
    form->show();
    pump();
    ASSERT_TRUE(form->OpenFile(book));
    // There is no pump after OpenFile: handling events lets the rest of the text be read, as the
    // loop at the end relies on.
    TXBKbox* box = form->Editor().MainPageView()->Box();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->TailUnread());
    // An event filter runs before the box handles the event, so this notes the state at the moment
    // the first paint arrives. The optional tells "not painted yet" from "painted with the text
    // fully read", and later paints leave the value alone.
    struct FirstPaint : QObject {
        TXBKbox* box = nullptr;
        std::optional<bool> tailUnread;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && !tailUnread)
                tailUnread = box->TailUnread();
            return false;
        }
    } firstPaint;
    firstPaint.box = box;
    box->installEventFilter(&firstPaint);
    // Events are handled one pass at a time so the loop can stop right after the first paint. The
    // deadline of ten seconds keeps a window that does not paint from hanging the test.
    for (QDeadlineTimer deadline(10000); !firstPaint.tailUnread && !deadline.hasExpired();)
        QCoreApplication::processEvents();
    ASSERT_TRUE(firstPaint.tailUnread.has_value());
    EXPECT_TRUE(*firstPaint.tailUnread);
    box->removeEventFilter(&firstPaint);
    // Reading goes on while events are pumped. Afterwards the whole text must be there: numbering
    // starts at 0, so the last of the 20000 paragraphs is "riga 19999".
    while (box->TailUnread())
        pump();
    EXPECT_EQ(box->ParagraphList().size(), size_t(20000));
    EXPECT_EQ(box->ParagraphList().back()->text, "riga 19999 con un po' di testo per la pagina lunga");
}

// Adds a page with a single table to the base fixture and keeps a pointer to the table's widget.
// The widget belongs to the editor's page, so the pointer is good only while that page stays
// shown.
struct TableCommands : PageCommands {
    // A page holding one table of one row and the given columns.
    void openTable(int columns)
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        const fs::path book = config.folder() / "tabella.xbk";
        {
            views::HostileDocument d;
            TXBKoggetto* t = d.table(1, columns);
            // One text per column: three columns give c0, c1 and c2.
            std::vector<std::string> cells;
            for (int c = 0; c < columns; ++c)
                cells.push_back("c" + std::to_string(c));
            views::addPage(d.doc, views::pageMarkup(views::HostileDocument::tableMarkup(t, cells)));
            ASSERT_TRUE(d.doc.SaveToFile(book));
        }
        form->show();
        pump();
        ASSERT_TRUE(form->OpenFile(book));
        pump();
        form->Editor().SetMainPageNumber(0);
        pump();
        // The search goes through the editor's children at any depth. Exactly one table is
        // required, so the first one found is the page's.
        const auto tables = form->Editor().findChildren<TMyyTable*>();
        ASSERT_EQ(tables.size(), 1);
        table = tables.front();
    }
    TMyyTable* table = nullptr;
};

TEST_F(TableCommands, AddedColumnsGoAfterTheCell)
{
    openTable(3);
    // A failed ASSERT in openTable leaves that helper but not the test, so the pointer is checked
    // before it is used.
    ASSERT_TRUE(table);
    // The cells are remembered as pointers, so the checks at the end follow the widgets themselves
    // and not their texts.
    TXBKbox* second = table->GetCell(0, 1);
    TXBKbox* third = table->GetCell(0, 2);
    test::WhenModalShows<TFaggInTab> answer([](TFaggInTab& dialog) {
        dialog.RGtipo->SetItemIndex(1); // columns
        dialog.RGposiz->SetItemIndex(1); // after the cell
        dialog.Enum->SetValue(3);
        dialog.BOk->click();
    });
    form->SetPopupControl(second);
    form->action("Aggiungi3")->trigger();
    pump();
    EXPECT_TRUE(answer.came());
    // Three columns and three new ones make six. The second cell stays at column 1, the new ones
    // take 2 to 4, and the old third cell moves from 2 to 5.
    EXPECT_EQ(table->ColumnCount(), 6);
    EXPECT_EQ(table->GetCell(0, 1), second);
    EXPECT_EQ(table->GetCell(0, 5), third);
}

TEST_F(TableCommands, AFiftyFirstColumnIsRefused)
{
    // Fifty columns are accepted, so one more is the first to go over the limit.
    openTable(50);
    ASSERT_TRUE(table);
    form->SetPopupControl(table->GetCell(0, 0));
    form->action("Aggiungicolonna2")->trigger();
    pump();
    EXPECT_EQ(table->ColumnCount(), 50);
    // The whole list is compared, so the refusal must be told once and with no other message.
    EXPECT_EQ(boxes->texts(), std::vector<std::string>{"Il numero massimo di colonne è limitato."});
}

// Opens a copy of the example book and finds its pages and frames by name, so the tests do not
// depend on their numbers.
struct ExampleBook : PageCommands {
    void openExample()
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        book = config.folder() / "esempio.xbk";
        // Working on a copy lets a test save over the book without changing the example itself.
        fs::copy_file(test::exampleBook(), book);
        form->show();
        pump();
        ASSERT_TRUE(form->OpenFile(book));
        pump();
    }
    // Gives the number of the first live page with this name, or -1. Freed entries are passed
    // over, even if they still carry the name.
    int pageNamed(const std::string& name)
    {
        TXBKset& doc = form->mainXBKset();
        for (int i = 0; i < doc.ObjectCount(0); ++i)
            if (TXBKoggetto* p = doc.GetObject(0, i); p && !p->IsFree() && p->GetName() == name)
                return i;
        return -1;
    }
    // Searches the frames that exist in the editor now, so the page laid out in frames has to be
    // shown first. Gives null when there is none of that name.
    TXBKFrame* frameNamed(const std::string& name)
    {
        for (TXBKFrame* frame : form->Editor().findChildren<TXBKFrame*>())
            if (frame->Record().Name() == name)
                return frame;
        return nullptr;
    }
    fs::path book;
};

TEST_F(ExampleBook, TheCoverMovesOnToTheContents)
{
    openExample();
    form->Editor().SetMainPageNumber(pageNamed("Copertina"));
    pump();
    form->SetPopupControl(form->Editor().MainPageView()->Box());
    // Filled inside the callback, while the dialog's widgets can be read, and checked once the
    // dialog has closed.
    QString next;
    QString delay;
    test::WhenModalShows<TFpropTesto> act([&](TFpropTesto& d) {
        next = d.Label8->text();
        delay = d.Ecambia->text();
        d.reject();
    });
    // One handler serves several commands. The action passed to it tells which was chosen, and so
    // which tab the dialog opens on.
    form->DiPagina1Click(form->action("Diapositive1"));
    EXPECT_TRUE(act.came());
    EXPECT_EQ(next, "Indice");
    EXPECT_EQ(delay, "8");
}

// The text a preview shows, paragraph by paragraph; empty without a page.
std::string previewText(TInsiemeCornici& preview)
{
    // Each paragraph gets a line end, the last one too, so a page of one line compares equal only
    // with the "\n" included.
    std::string text;
    if (TXBKpage* view = preview.MainPageView(); view && view->Box())
        for (const auto& paragraph : view->Box()->ParagraphList())
            text += paragraph->text + "\n";
    return text;
}

// Clicks the linked word in the preview; false when it is not shown as a link.
bool clickLink(TInsiemeCornici& preview, const std::string& word)
{
    TXBKpage* view = preview.MainPageView();
    if (!view || !view->Box())
        return false;
    // No point is found while the word is not laid out as a link. Callers therefore repeat the
    // call with qWaitFor until it succeeds.
    const std::optional<QPoint> at = test::pointOnLinkedWord(*view->Box(), word);
    if (!at)
        return false;
    QTest::mouseClick(view->Box(), Qt::LeftButton, {}, *at);
    // True means that the click was sent, not that the page has changed; callers wait for the new
    // page number separately.
    return true;
}

// Pixels of the widget that are neither white nor its window colour.
int inked(QWidget& widget)
{
    const QImage image = widget.grab().toImage();
    // rgb() gives an opaque colour, as qRgb does, so whole pixel values can be compared.
    const QRgb window = widget.palette().color(QPalette::Window).rgb();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != qRgb(255, 255, 255) && image.pixel(x, y) != window;
    return n;
}

TEST_F(ExampleBook, HeaderAndFooterPreviewsFollowLinksAndGoBack)
{
    openExample();
    const int contents = pageNamed("Indice");
    const int header = pageNamed("Intestazione");
    // The name is held in single bytes, where \xE8 is the accented e of Latin-1. Typed directly in
    // a UTF-8 source it would be two bytes and would not match. The space after it ends the hex
    // escape.
    const int footer = pageNamed("Pi\xE8 di pagina");
    const int cover = pageNamed("Copertina");
    ASSERT_GE(contents, 0);
    form->Editor().SetMainPageNumber(contents);
    pump();
    TXBKoggetto* page = form->mainXBKset().GetObject(0, contents);
    const auto before = page->Record().Image();
    form->SetModified(false);
    // The dialog is opened twice by the same route, first to be cancelled and then to be accepted.
    // The box is fetched anew each time, as the page may have been shown again in between.
    auto run = [&](auto act) {
        test::WhenModalShows<TFpropTesto> shows([&](TFpropTesto& d) {
            d.resize(900, 700);
            pump();
            act(d);
        });
        pump();
        form->SetPopupControl(form->Editor().MainPageView()->Box());
        form->DiPagina1Click(form->action("Testataepidipagina1"));
        EXPECT_TRUE(shows.came());
    };

    run([&](TFpropTesto& d) {
        EXPECT_EQ(d.PageControl1->currentWidget(), d.TShead);
        EXPECT_EQ(d.ICheader->MainPageNumber(), header) << "the document's header for \"globale\"";
        EXPECT_NE(previewText(*d.ICheader).find("Esempio di ipertesto"), std::string::npos);
        EXPECT_GT(inked(*d.ICheader), 20) << "the header's text is drawn";
        EXPECT_EQ(d.ICfooter->MainPageNumber(), footer);
        EXPECT_TRUE(d.ICheader->ReadOnly());
        // With KQ_SHOT set, a picture of the dialog is saved under that path; otherwise nothing is
        // written.
        if (const QByteArray shot = qgetenv("KQ_SHOT"); !shot.isEmpty())
            d.grab().save(QString::fromLocal8Bit(shot));

        // Two waits: the first tries until the link can be clicked and stops after one click, the
        // second gives the preview up to five seconds to reach the page.
        EXPECT_TRUE(QTest::qWaitFor([&] { return clickLink(*d.ICfooter, "Copertina"); }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.ICfooter->MainPageNumber() == cover; }, 5000));
        EXPECT_NE(previewText(*d.ICfooter).find("Esempio di ipertesto"), std::string::npos);
        EXPECT_EQ(d.RGfoot->checkedId(), 2) << "the page reached is the footer now";
        EXPECT_EQ(d.RGhead->checkedId(), 1);
        d.SpeedButton4->click();
        EXPECT_EQ(d.ICfooter->MainPageNumber(), footer);
        EXPECT_EQ(d.RGfoot->checkedId(), 1) << "back to the choice the page came with";
        // Another link is followed after going back, so the dialog is cancelled while its footer
        // differs from the stored one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return clickLink(*d.ICfooter, "Indice"); }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.ICfooter->MainPageNumber() == contents; }, 5000));
        d.reject();
    });
    EXPECT_EQ(page->Record().Image(), before) << "a cancelled look writes nothing";
    EXPECT_FALSE(form->IsModified());

    run([&](TFpropTesto& d) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return clickLink(*d.ICfooter, "Copertina"); }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.ICfooter->MainPageNumber() == cover; }, 5000));
        EXPECT_EQ(d.RGfoot->checkedId(), 2);
        d.findChild<QPushButton*>(QStringLiteral("BOk"))->click();
    });
    form->SetPopupControl(nullptr);
    pump();
    // Looked up again, so the check reads the page the book holds after OK and not a pointer taken
    // before.
    page = form->mainXBKset().GetObject(0, contents);
    // The record stores the page's reference, not its number. The header was left alone and keeps
    // -1, the book's own.
    EXPECT_EQ(page->Record().Page().FooterPage(), form->mainXBKset().GetObject(0, cover)->GetRef());
    EXPECT_EQ(page->Record().Page().HeaderPage(), -1);
    EXPECT_TRUE(form->IsModified());
}

TEST_F(ExampleBook, TheHeaderAndFooterPreviewsEachShowTheirOwnPage)
{
    openExample();
    form->Editor().SetMainPageNumber(pageNamed("Indice"));
    pump();
    const int header = pageNamed("Intestazione");
    const int footer = pageNamed("Pi\xE8 di pagina");
    QImage top, bottom;
    std::string topText, bottomText;
    test::WhenModalShows<TFpropTesto> shows([&](TFpropTesto& d) {
        d.resize(900, 700);
        pump();
        EXPECT_EQ(d.ICheader->MainPageNumber(), header);
        EXPECT_EQ(d.ICfooter->MainPageNumber(), footer);
        // Images of different sizes are unequal anyway, so equal sizes are needed for the
        // comparison further down to say something about what is drawn.
        EXPECT_EQ(d.ICheader->size(), d.ICfooter->size());
        topText = previewText(*d.ICheader);
        bottomText = previewText(*d.ICfooter);
        // Pictures and texts are taken inside the callback, because the previews are gone once the
        // dialog is.
        top = d.ICheader->grab().toImage();
        bottom = d.ICfooter->grab().toImage();
        if (const QByteArray shot = qgetenv("KQ_SHOT"); !shot.isEmpty())
            d.grab().save(QString::fromLocal8Bit(shot));
        d.reject();
    });
    form->SetPopupControl(form->Editor().MainPageView()->Box());
    form->DiPagina1Click(form->action("Testataepidipagina1"));
    ASSERT_TRUE(shows.came());
    // The header page's one line, without the footer the book puts under pages.
    EXPECT_EQ(topText, "Esempio di ipertesto\n");
    EXPECT_EQ(bottomText, "Copertina  \xB7  Indice\n");
    EXPECT_NE(top, bottom) << "the two previews look alike";
    // The header's line stands right, the footer's links in the middle.
    auto inkedColumns = [](const QImage& image) {
        // These starting values mark an image with no dark pixel: 300 columns of plain white give
        // {300, -1}, which the checks on last catch before the positions are compared.
        int first = image.width(), last = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return std::pair{first, last};
    };
    const auto [topFirst, topLast] = inkedColumns(top);
    const auto [bottomFirst, bottomLast] = inkedColumns(bottom);
    ASSERT_GE(topLast, 0);
    ASSERT_GE(bottomLast, 0);
    // The header's first dark column already lies in the right half. The footer has dark columns
    // on both sides of the middle, as centred text does.
    EXPECT_GT(topFirst, top.width() / 2) << "the right-aligned header line";
    EXPECT_LT(bottomFirst, bottom.width() / 2);
    EXPECT_GT(bottomLast, bottom.width() / 2) << "the centred footer links";
    form->SetPopupControl(nullptr);
}

// The next slide's preview is read-only: neither a page of one frame nor a
// page laid out in frames offers the creation bars there, and the page
// fills the preview from its corner.
TEST_F(ExampleBook, TheNextSlidePreviewShowsItsPagesWithoutCreationBars)
{
    openExample();
    const int cover = pageNamed("Copertina");
    const int framed = pageNamed("Due cornici");
    form->Editor().SetMainPageNumber(cover);
    pump();
    form->SetPopupControl(form->Editor().MainPageView()->Box());
    test::WhenModalShows<TFpropTesto> act([&](TFpropTesto& d) {
        d.resize(900, 700);
        pump();
        // Counts bars that are visible, not bars that exist, since a hidden bar in the preview is
        // fine.
        auto barsShown = [&] {
            int shown = 0;
            for (const TTigerSplit* bar : d.icCambia->findChildren<TTigerSplit*>())
                shown += bar->isVisible();
            return shown;
        };
        // Children of a hidden widget count as not visible, so without this check no bars would be
        // found in a preview that is not shown at all.
        ASSERT_TRUE(d.icCambia->isVisible());
        TXBKFrame* root = d.icCambia->RootFrame();
        ASSERT_TRUE(root && root->PageView());
        EXPECT_EQ(barsShown(), 0);
        // Its corner at the preview's own (0, 0) and an equal size together mean that the page
        // view covers the preview without a margin.
        EXPECT_EQ(root->PageView()->mapTo(d.icCambia, QPoint(0, 0)), QPoint(0, 0));
        EXPECT_EQ(root->PageView()->size(), d.icCambia->size());
        d.icCambia->SetMainPageNumber(framed);
        pump();
        // The layout must really have split into frames before the bars are counted, or the second
        // count would only repeat the first.
        ASSERT_TRUE(d.icCambia->RootFrame() && d.icCambia->RootFrame()->HasChildren());
        EXPECT_EQ(barsShown(), 0) << "a layout in the preview";
        d.reject();
    });
    form->DiPagina1Click(form->action("Diapositive1"));
    EXPECT_TRUE(act.came());
    form->SetPopupControl(nullptr);
}

TEST_F(ExampleBook, TheNextSlidePreviewChoosesTheLinkedPage)
{
    openExample();
    const int cover = pageNamed("Copertina");
    const int contents = pageNamed("Indice");
    const int framed = pageNamed("Due cornici");
    form->Editor().SetMainPageNumber(cover);
    pump();
    form->SetPopupControl(form->Editor().MainPageView()->Box());
    test::WhenModalShows<TFpropTesto> act([&](TFpropTesto& d) {
        d.resize(900, 700);
        pump();
        EXPECT_TRUE(d.icCambia->isVisible());
        // The preview starts on the slide already stored for the cover, the contents page.
        EXPECT_EQ(d.icCambia->MainPageNumber(), contents);
        EXPECT_NE(previewText(*d.icCambia).find("I capitoli"), std::string::npos);
        EXPECT_TRUE(QTest::qWaitFor([&] { return clickLink(*d.icCambia, "Due cornici"); }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.icCambia->MainPageNumber() == framed; }, 5000));
        EXPECT_EQ(d.Label8->text(), "Due cornici");
        d.BindietroC->click();
        EXPECT_EQ(d.icCambia->MainPageNumber(), contents);
        EXPECT_EQ(d.Label8->text(), "Indice");
        // The link is followed a second time, because the back button has just undone the choice
        // that OK is to store.
        EXPECT_TRUE(QTest::qWaitFor([&] { return clickLink(*d.icCambia, "Due cornici"); }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.icCambia->MainPageNumber() == framed; }, 5000));
        d.findChild<QPushButton*>(QStringLiteral("BOk"))->click();
    });
    form->DiPagina1Click(form->action("Diapositive1"));
    EXPECT_TRUE(act.came());
    // The editor's copy of the page, stored when the page is left.
    TXBKoggetto* page = form->Editor().MainPageView()->PageObject();
    EXPECT_EQ(page->Record().Page().NextSlide(), form->mainXBKset().GetObject(0, framed)->GetRef());

    test::WhenModalShows<TFpropTesto> off([&](TFpropTesto& d) {
        // Seen as visible first, so its disappearance below is due to the box being unticked.
        EXPECT_TRUE(d.icCambia->isVisible());
        d.CBchangepage->setChecked(false);
        EXPECT_FALSE(d.icCambia->isVisible()) << "no next slide, no preview";
        EXPECT_FALSE(d.BindietroC->isEnabled());
        d.reject();
    });
    pump();
    form->SetPopupControl(form->Editor().MainPageView()->Box());
    form->DiPagina1Click(form->action("Diapositive1"));
    form->SetPopupControl(nullptr);
    EXPECT_TRUE(off.came());
}

TEST_F(ExampleBook, TheScriptTabIsTheRawHtmlPanelAndAnUneditedOneKeepsTheStream)
{
    openExample();
    const int cover = pageNamed("Copertina");
    TXBKoggetto* page = form->mainXBKset().GetObject(0, cover);
    ASSERT_TRUE(page);
    const std::vector<std::uint8_t> script = {5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o'};
    // Set on the stored page before the editor shows it, so the dialog opens on a page that
    // already has the stream.
    page->SetAuxContent(script);
    form->Editor().SetMainPageNumber(cover);
    pump();
    form->SetPopupControl(form->Editor().MainPageView()->Box());
    bool panel = false;
    test::WhenModalShows<TFpropTesto> act([&](TFpropTesto& d) {
        panel = d.findChild<TWrapperPanel*>() != nullptr;
        // OK is pressed with nothing edited: the dialog does store the page, and the stream must
        // still come back byte for byte.
        d.findChild<QPushButton*>(QStringLiteral("BOk"))->click();
    });
    form->DiPagina1Click(form->action("Diapositive1"));
    form->SetPopupControl(nullptr);
    EXPECT_TRUE(act.came());
    EXPECT_TRUE(panel);
    // Fetched again after OK, and tested for a stream before the bytes are compared.
    TXBKoggetto* stored = form->mainXBKset().GetObject(0, cover);
    ASSERT_TRUE(stored && stored->AuxContent());
    EXPECT_EQ(*stored->AuxContent(), script);
}

TEST_F(ExampleBook, ThePagePropertiesShowTheirAccents)
{
    openExample();
    form->SetPopupControl(form->Editor().MainPageView()->Box());
    QString title;
    QStringList labels;
    test::WhenModalShows<TFpropTesto> act([&](TFpropTesto& d) {
        title = d.windowTitle();
        if (auto* panel = d.findChild<TWrapperPanel*>())
            for (QLabel* label : panel->findChildren<QLabel*>())
                labels << label->text();
        d.reject();
    });
    form->action("Proprietpagina3")->trigger();
    form->SetPopupControl(nullptr);
    EXPECT_TRUE(act.came());
    EXPECT_EQ(title, QStringLiteral("Proprietà pagina"));
    // Joined into one text, so the phrase may stand in whichever label of the panel holds it.
    const QString shown = labels.join(QLatin1Char('\n'));
    EXPECT_TRUE(shown.contains(QStringLiteral("che sarà inserito tra <HEAD> e </HEAD>"))) << shown.toStdString();
}

TEST_F(ExampleBook, AFramePercentIsSavedInTheLayout)
{
    openExample();
    const int framed = pageNamed("Due cornici");
    ASSERT_GE(framed, 0);
    form->Editor().SetMainPageNumber(framed);
    pump();
    // The frames exist once the page is shown, hence the pump before this search.
    TXBKFrame* upper = frameNamed("Sopra");
    ASSERT_TRUE(upper && upper->PageView());
    form->SetPopupControl(upper->PageView()->Box());
    bool frameTab = false;
    test::WhenModalShows<TFpropTesto> act([&](TFpropTesto& d) {
        // Finding "Sopra" in the title field shows that the dialog opened for the frame holding
        // the pop-up's box, and not for another.
        frameTab = d.PageControl1->currentWidget() == d.TScornici && d.EditTitCor->text() == "Sopra";
        // The kind of size is chosen before the number is typed, so that 40 is taken as a
        // percentage.
        d.RGdim->button(0)->click();
        d.EditPerc->setText("40");
        d.findChild<QPushButton*>(QStringLiteral("BOk"))->click();
    });
    form->DiPagina1Click(form->action("Sceglipaginaincornice1"));
    form->SetPopupControl(nullptr);
    EXPECT_TRUE(act.came());
    EXPECT_TRUE(frameTab);
    EXPECT_EQ(upper->Record().Percent(), 40);
    form->SaveDocumentAs(book, writer::kSaveNative, true, false);
    pump();
    // A fresh set reads the file back, so what follows is what was saved and not what the window
    // still holds.
    TXBKset saved;
    ASSERT_TRUE(saved.LoadFromFile(book));
    TXBKoggetto* page = saved.GetObject(0, framed);
    ASSERT_TRUE(page);
    // The page's record names its layout by number, and the layout is an object of its own kind in
    // the same book.
    TXBKoggetto* layout = saved.GetObject(mappaFrame, page->Record().Page().FrameLayout());
    ASSERT_TRUE(layout);
    const std::vector<std::uint8_t> records = layout->ReadMainContent();
    // Room for two records is the least a root with one child frame can take.
    ASSERT_GE(records.size(), 2 * kFrameRecordSize);
    const FrameNode root = ReadFrameLayoutRecords(records, std::int32_t(kFrameRecordSize));
    ASSERT_FALSE(root.children.empty());
    EXPECT_EQ(root.children.front().record.Name(), "Sopra");
    // Read from the record's raw bytes, which must hold the 40 typed in the dialog.
    EXPECT_EQ(root.children.front().record.Bytes()[38], 40);
}

// "Proprietà insieme cornici": Enter in "Dimensione" applies the size and
// the dialog stays, so what is typed next goes to the dialog.
TEST_F(ExampleBook, EnterInAFrameSizeAppliesItAndKeepsTheDialog)
{
    openExample();
    const int framed = pageNamed("Due cornici");
    ASSERT_GE(framed, 0);
    form->Editor().SetMainPageNumber(framed);
    pump();
    bool stayed = false;
    int applied = -1;
    test::WhenModalShows<TFpropCorn> frames([&](TFpropCorn& d) {
        TXBKFrame* upper = nullptr;
        // The dialog shows the layout in frames of its own, so the search starts from its widget
        // and not from the editor, where frameNamed looks.
        for (TXBKFrame* frame : d.InsiemeCorniciFrame->findChildren<TXBKFrame*>())
            if (frame->Record().Name() == "Sopra")
                upper = frame;
        ASSERT_TRUE(upper);
        d.InsiemeCorniciFrame->ClickFrame(upper);
        pump();
        d.RGdim->Click(kFrameSizePercent);
        d.EditPerc->setFocus();
        // Typing then replaces the old number. Without the selection, 40 typed behind a 50 would
        // read 5040.
        d.EditPerc->selectAll();
        QTest::keyClicks(d.EditPerc, "40");
        QTest::keyClick(d.EditPerc, Qt::Key_Return);
        pump();
        // Both results are noted before the dialog is cancelled, so they show what Enter alone
        // did.
        stayed = d.isVisible();
        applied = upper->Record().Percent();
        // If Enter closed the dialog there is nothing left to cancel, and the check on stayed
        // fails after the callback.
        if (!stayed)
            return;
        // The next key goes to the dialog, not to the page.
        EXPECT_EQ(QApplication::activeModalWidget(), &d);
        QTest::mouseClick(d.BAnnulla, Qt::LeftButton);
    });
    form->action("PropCorn")->trigger();
    pump();
    ASSERT_TRUE(frames.came());
    EXPECT_TRUE(stayed);
    EXPECT_EQ(applied, 40);
}

} // namespace

// Every page of the example takes the book's header and footer ("globale"):
// the pop-ups' "Vai a" items reach them, and Shift+F3 / Shift+F4, whose items
// are hidden, take them off the page shown.
TEST_F(ExampleBook, HeaderAndFooterCommandsOnPagesWithTheBooksOwn)
{
    openExample();
    // Shortcuts work in the active window, so the test waits for activation before sending keys.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const int contents = pageNamed("Indice");
    const int header = pageNamed("Intestazione");
    const int footer = pageNamed("Pi\xE8 di pagina");
    ASSERT_GE(contents, 0);
    ASSERT_GE(header, 0);
    ASSERT_GE(footer, 0);
    // Asks the editor at each call, because the page view may be another one after each change of
    // page.
    auto shownText = [&] { return form->Editor().MainPageView()->ShownPage(); };

    const struct {
        const char* item;
        int reached;
    } goes[] = {{"VaiATestata2", header}, {"VaiAPie2", footer}, {"VaiATestata1", header}, {"VaiAPie1", footer}};
    for (const auto& go : goes) {
        SCOPED_TRACE(go.item);
        // Each command starts from the contents page again, since the one before has left for the
        // header or the footer.
        form->Editor().SetMainPageNumber(contents);
        pump();
        ASSERT_EQ(std::as_const(*shownText()).Record().Page().HeaderPage(), -1) << "the book's header";
        form->action(go.item)->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->Editor().MainPageNumber() == go.reached; }, 3000));
    }

    const struct {
        Qt::Key key;
        bool header;
    } offs[] = {{Qt::Key_F3, true}, {Qt::Key_F4, false}};
    for (const auto& off : offs) {
        SCOPED_TRACE(off.header ? "Shift+F3" : "Shift+F4");
        form->Editor().SetMainPageNumber(contents);
        pump();
        // Cleared in each round, so that Shift+F4 has to set the flag by itself and does not
        // inherit it from Shift+F3.
        form->SetModified(false);
        auto shownCount = [&] {
            TXBKbox* box = form->Editor().MainPageView() ? form->Editor().MainPageView()->Box() : nullptr;
            // Without a box the answer is -1, so a moment when no page is up is not taken for a
            // page with no header or footer.
            return box ? (off.header ? box->HeaderCount : box->FooterCount) : -1;
        };
        // The page must first show a header or footer, or the wait for 0 at the end would prove
        // nothing.
        ASSERT_GT(shownCount(), 0);
        // The keys go to the page's box, so the editor gets the focus first.
        form->Editor().FocusActive();
        QTest::keyClick(form->Editor().MainPageView()->Box(), off.key, Qt::ShiftModifier);
        pump();
        const auto fields = std::as_const(*form->mainXBKset().GetObject(0, contents)).Record().Page();
        // -2 stands for none at all, unlike the -1 the page had before, which takes the book's
        // own.
        EXPECT_EQ(off.header ? fields.HeaderPage() : fields.FooterPage(), -2);
        EXPECT_TRUE(form->IsModified());
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownCount() == 0; }, 3000)) << "the page is shown again without it";
    }
    // After both rounds the page has neither a header nor a footer, so the "Vai a" items have no
    // target and must leave the contents page shown.
    form->Editor().SetMainPageNumber(contents);
    pump();
    for (const char* item : {"VaiATestata2", "VaiAPie2"}) {
        form->action(item)->trigger();
        pump();
        EXPECT_EQ(form->Editor().MainPageNumber(), contents) << item << " on a page with none";
    }
}
