// The main window follows links: pages with their history, other documents,
// programs through the launcher, secondary windows, and the toolbars that
// fit the edited control.
#include "editor/qt/CellTable.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyVisual.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectStates.h"
#include "model/qt/ProgramServices.h"
#include "platform/qt/RecordingLauncher.h"
#include "tests/support/TargetLinks.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/MainForm.h"
#include "writer/MainFormLinks.h"
#include "writer/dialogs/SecondaryWindows.h"
#include "writer/dialogs/TFseparato.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <fstream>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// A document of n pages saved as file.
void writeBookMainFormLinks(const fs::path& file, int pages)
{
    TXBKset set;
    set.New();
    // Each page's text carries its index, from "Pagina 0" up to n - 1.
    for (int i = 0; i < pages; ++i)
        views::addPage(set, views::pageMarkup("Pagina " + std::to_string(i)));
    // A failed ASSERT returns from this helper only; the caller goes on, and its own check on
    // opening the file fails next.
    ASSERT_TRUE(set.SaveToFile(file));
}

// Main window on a five-page book, with a two-page one beside it in the same folder. Message boxes
// and the launcher are recorders, so questions get scripted answers and programs or addresses are
// noted instead of started. The window isn't shown unless a test does so itself.
struct Writer : ::testing::Test {
    Writer()
    {
        auto services = MakeProgramServices(writer::kProgramName);
        // The recorder goes into the services before the window is made from them, so that even a
        // question asked while it is being built reaches the recorder.
        services->messages = boxes;
        form = std::make_unique<writer::TMainForm>(services);
        form->SetLauncher(launcher);
        form->resize(800, 600);
        book = config.folder() / "libro.xbk";
        writeBookMainFormLinks(book, 5);
        writeBookMainFormLinks(config.folder() / "altro.xbk", 2);
        EXPECT_TRUE(form->OpenFile(book));
        // Links are followed in preview.
        form->SetEditButtonDown(false);
        // The button's state is set first and its handler run after, as a click would do; the
        // first test checks that the editor is then read-only.
        form->EditButtonClick();
    }
    ~Writer() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Looks in whichever document the main window holds now, so the same n means another page
    // after another book is opened.
    TXBKoggetto* page(int n) { return form->mainXBKset().GetObject(testoHtml, n); }
    // Asked anew at each call, so it gives the box of the page shown at that moment; null when the
    // editor has no page view.
    TXBKbox* box() { return form->Editor().MainPageView() ? form->Editor().MainPageView()->Box() : nullptr; }
    // Takes the editor's posted path and pumps, so the link has been followed on return. Tests
    // that call EditorDoLink skip the posting and see the effect at once.
    void click(TXBKoggetto* obj)
    {
        form->Editor().PostLink(box(), obj);
        pump();
    }
    QStringList history()
    {
        QStringList entries;
        QComboBox* combo = form->links().HistoryCombo();
        for (int i = 0; i < combo->count(); ++i)
            entries << combo->itemText(i);
        return entries;
    }
    QString entry(int n) { return QString::fromStdString("quil://" + book.string() + "|" + std::to_string(n)); }
    // In these tests mode 2 gives a window found again by its name, 3 a new window at each use and
    // 4 a pop-up. Without a record the link keeps the content addSpecialLink gave it.
    TXBKoggetto* special(int action, int mode, std::int32_t target, std::int32_t anchor, const std::string& name,
                         const std::optional<TWindowData>& record = std::nullopt)
    {
        TXBKoggetto* link = test::addSpecialLink(form->mainXBKset(), action, mode, target, anchor, name);
        if (record)
            link->SetMainContent(record->toBytes());
        return link;
    }

    // First among the members and so destroyed last, after the window that uses the folder.
    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    std::unique_ptr<writer::TMainForm> form;
    fs::path book;
};

TEST_F(Writer, PageLinksMakeAHistoryThatBackAndForwardWalk)
{
    ASSERT_TRUE(form->Editor().ReadOnly());
    // The cover's number is read and not assumed; opening the book has already made it the first
    // entry of the history.
    const int cover = form->Editor().MainPageNumber();
    EXPECT_EQ(history(), QStringList{entry(cover)});
    EXPECT_FALSE(form->CanGoBack());

    click(page(2));
    click(page(3));
    EXPECT_EQ(form->Editor().MainPageNumber(), 3);
    EXPECT_EQ(history(), QStringList({entry(cover), entry(2), entry(3)}));
    click(page(3)); // the selected entry: nothing new
    EXPECT_EQ(history().size(), 3);
    EXPECT_TRUE(form->CanGoBack());
    EXPECT_FALSE(form->CanGoForward());

    // Two steps back from the third entry reach the first, which leaves nothing to go back to and
    // two entries ahead.
    form->BPrecedenteClick();
    form->BPrecedenteClick();
    EXPECT_EQ(form->Editor().MainPageNumber(), cover);
    EXPECT_FALSE(form->CanGoBack());
    EXPECT_TRUE(form->CanGoForward());
    // The toolbar buttons and the menu items follow.
    EXPECT_FALSE(form->action("BPrecedente")->isEnabled());
    EXPECT_FALSE(form->action("Indietro1")->isEnabled());
    EXPECT_TRUE(form->action("Bseguente")->isEnabled());
    click(page(4));
    // A new page goes in right after the current entry and the later ones are kept: from the
    // cover, page 4 turns cover, 2, 3 into cover, 4, 2, 3. Forward then leads to page 2.
    EXPECT_EQ(history(), QStringList({entry(cover), entry(4), entry(2), entry(3)}));
    EXPECT_EQ(form->links().HistoryCombo()->currentIndex(), 1);
    form->BseguenteClick();
    EXPECT_EQ(form->Editor().MainPageNumber(), 2);
    // The box shows the page part of an entry, not only its scheme.
    const QComboBox* box = form->links().HistoryCombo();
    // A path of ordinary length is measured instead of the temporary folder's own, whose length
    // varies from one machine to another.
    const QString named = QStringLiteral("quil:///home/utente/") + QString::fromStdString(book.filename().string()) + "|2";
    EXPECT_GE(box->sizeHint().width(), box->fontMetrics().horizontalAdvance(named));
}

TEST_F(Writer, AQuilLinkOpensTheOtherDocumentsCoverAskingFirstWhenModified)
{
    form->SetModified(true);
    // The answer is queued before the call, because the question is asked and answered inside
    // OpenQuilLink.
    boxes->answer(kIdCancel);
    form->OpenQuilLink("quil:altro.xbk|");
    ASSERT_EQ(boxes->calls().size(), 1u);
    // rfind from position 0 can match only at the start, so this tests that the message begins
    // with these words, whatever follows them.
    EXPECT_EQ(boxes->texts()[0].rfind("Sto per caricare un altro file:", 0), 0u);
    EXPECT_EQ(form->currentFile(), book);

    // Cancel kept the book; No goes on to the other document. The bare file name is found in the
    // current book's folder, and with no number after the bar the cover is shown.
    boxes->answer(kIdNo);
    form->OpenQuilLink("quil:altro.xbk|");
    EXPECT_EQ(form->currentFile(), config.folder() / "altro.xbk");
    EXPECT_EQ(form->Editor().MainPageNumber(), form->mainXBKset().GetCoverPage());
}

TEST_F(Writer, AQuilLinkToAMissingFileDoesNothing)
{
    form->OpenQuilLink("quil:manca.xbk|1");
    EXPECT_EQ(form->currentFile(), book);
    // Even the question about another file isn't asked when the file isn't there.
    EXPECT_TRUE(boxes->calls().empty());
}

TEST_F(Writer, AddressesAndProgramsGoThroughTheLauncher)
{
    TXBKoggetto* web = test::addObject(form->mainXBKset(), internetLink, 1);
    web->Record().Link().SetAddress("http://www.example.org/");
    // Calls the window's handler directly, so the launcher's record can be read without pumping
    // events.
    form->EditorDoLink(box(), web);
    EXPECT_EQ(launcher->opened, std::vector<QString>{"http://www.example.org/"});
    EXPECT_TRUE(launcher->started.empty());
    // A program beside the document starts in the document's folder.
    const fs::path script = config.folder() / "prova.sh";
    // The temporary stream is destroyed at the end of this statement, so the file is written and
    // closed before its permissions change and the link runs it.
    std::ofstream(script) << "#!/bin/sh\n";
    // The add option keeps the permissions the file already had and only gives its owner the right
    // to run it.
    fs::permissions(script, fs::perms::owner_exec, fs::perm_options::add);
    TXBKoggetto* run = test::addObject(form->mainXBKset(), internetLink, 1);
    run->Record().Link().SetAddress("run:prova.sh");
    form->EditorDoLink(box(), run);
    ASSERT_EQ(launcher->started.size(), 1u);
    EXPECT_EQ(launcher->started[0].program, QString::fromStdString(script.string()));
    EXPECT_EQ(launcher->started[0].folder, QString::fromStdString(config.folder().string()));
    // A "prog:" link's parameter file goes to the desktop only as a document.
    TXBKoggetto* sheet = test::addObject(form->mainXBKset(), internetLink, 1);
    sheet->Record().Link().SetAddress("prog:scheda.txt");
    form->EditorDoLink(box(), sheet);
    // The web address was the first thing opened and the parameter file is the second; the .pyz
    // link below must leave the count at 2 and show an error naming the whole address.
    ASSERT_EQ(launcher->opened.size(), 2u);
    EXPECT_EQ(fs::path(launcher->opened[1].toStdString()).filename(), "params.txt");
    TXBKoggetto* zipApp = test::addObject(form->mainXBKset(), internetLink, 1);
    zipApp->Record().Link().SetAddress("prog:scheda.pyz");
    form->EditorDoLink(box(), zipApp);
    EXPECT_EQ(launcher->opened.size(), 2u);
    EXPECT_EQ(boxes->texts(), std::vector<std::string>{"Errore nell'apertura file: prog:scheda.pyz"});
    // What an editable text box opens by itself goes the same way.
    form->mainXBKset().Services().openAddress("file:///tmp/a b.txt");
    // The space in the name must arrive as it is, not escaped.
    EXPECT_EQ(launcher->opened.back(), "file:///tmp/a b.txt");
}

TEST_F(Writer, AFixedSeparateWindowTakesItsRecord)
{
    TWindowData d;
    d.Left = 10;
    d.Top = 20;
    d.Width = 300;
    d.Height = 200;
    d.Resizable = false;
    // The record asks for a place, a size and a fixed frame, and each is checked on the window
    // below.
    form->EditorDoLink(box(), special(SpecialLinkStates::ToTarget, 2, page(2)->GetRef(), -1, "Info", d));
    const auto windows = form->secondaryWindows().Windows();
    ASSERT_EQ(windows.size(), 1u);
    TFseparato* w = windows[0];
    pump();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->pos(), QPoint(10, 20));
    EXPECT_EQ(w->size(), QSize(300, 200));
    // A maximum equal to the present size is what keeps the window from being enlarged.
    EXPECT_EQ(w->maximumSize(), QSize(300, 200));
    EXPECT_EQ(w->Preview().MainPageNumber(), 2);
    // The main editor stays where it was.
    EXPECT_NE(form->Editor().MainPageNumber(), 2);
    // "Info" is the window "info".
    EXPECT_EQ(form->FindOrCreateWindow("iNFO"), w);
}

// The link's record gives a size and no place: the window asks for none, so
// the window manager places it (over the main window's menus and toolbars
// only when it finds no room elsewhere); without one it stands at the
// screen's corner as before.
TEST_F(Writer, ASeparateWindowWithoutAPlaceIsPlacedByTheWindowManager)
{
    // Shown on screen, as the author sees it: showing opens the last book,
    // so the book is opened again, in preview.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_TRUE(form->OpenFile(book));
    form->SetEditButtonDown(false);
    form->EditButtonClick();
    pump();
    // Opening the book again must have given both a page to aim at and a box for the link to start
    // from.
    ASSERT_TRUE(page(2) && box());
    TWindowData d;
    // The record is left at its defaults, which hold no place; the window then comes up at 400 by
    // 300.
    ASSERT_FALSE(d.hasPosition());
    form->EditorDoLink(box(), special(SpecialLinkStates::ToTarget, 2, page(2)->GetRef(), -1, "Info", d));
    const auto windows = form->secondaryWindows().Windows();
    ASSERT_EQ(windows.size(), 1u);
    TFseparato* w = windows[0];
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    pump();
    EXPECT_EQ(w->Preview().MainPageNumber(), 2);
    EXPECT_EQ(w->size(), QSize(400, 300));
    // Qt sets this attribute once a widget is given an explicit position, so finding it clear
    // shows that none was asked for.
    EXPECT_FALSE(w->testAttribute(Qt::WA_Moved)) << "placed at " << w->x() << "," << w->y();
    // Shown again for another page, it keeps the place it was given.
    w->move(300, 200);
    pump();
    // The same name, "Info", leads back to the window already open, so w is checked again instead
    // of looking for a new one.
    form->EditorDoLink(box(), special(SpecialLinkStates::ToTarget, 2, page(3)->GetRef(), -1, "Info", d));
    pump();
    EXPECT_EQ(w->Preview().MainPageNumber(), 3);
    EXPECT_EQ(w->pos(), QPoint(300, 200));
}

TEST_F(Writer, NewWindowLinksOpenOneEachAndAClosedOneIsFreed)
{
    TXBKoggetto* link = special(SpecialLinkStates::ToTarget, 3, page(1)->GetRef(), -1, "");
    form->EditorDoLink(box(), link);
    form->EditorDoLink(box(), link);
    auto windows = form->secondaryWindows().Windows();
    ASSERT_EQ(windows.size(), 2u);
    // A QPointer turns null when its object is destroyed, so it can tell a freed window from one
    // that is merely closed.
    QPointer<TFseparato> first = windows[0];
    first->close();
    pump();
    // Closing only posts the deletion, and plain event processing may leave it pending, so it is
    // carried out here before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(form->secondaryWindows().Windows().size(), 1u);
}

TEST_F(Writer, APopUpOpensBorderlessInsideTheScreenAndItsLinksAreTheMainWindows)
{
    TWindowData d;
    d.Width = 200;
    d.Height = 100;
    d.Resizable = true;
    QCursor::setPos(400, 300); // the click
    form->EditorDoLink(box(), special(SpecialLinkStates::ToTarget, 4, page(1)->GetRef(), -1, "", d));
    auto windows = form->secondaryWindows().Windows();
    ASSERT_EQ(windows.size(), 1u);
    QPointer<TFseparato> popup = windows[0];
    EXPECT_EQ(popup->Kind(), SeparateKind::Popup);
    EXPECT_TRUE(popup->windowFlags() & Qt::FramelessWindowHint);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(popup->geometry().topLeft()));
    // The cursor was put at 400, 300: the pop-up opens 50 pixels to its left and level with it.
    EXPECT_EQ(popup->pos(), QPoint(350, 300));

    ASSERT_NE(popup->Preview().MainPageView(), nullptr);
    // The link starts in the pop-up's own box, yet page 4 must appear in the main editor, and the
    // pop-up is then closed and freed.
    popup->PreviewDoLink(popup->Preview().MainPageView()->Box(), page(4));
    EXPECT_EQ(form->Editor().MainPageNumber(), 4);
    pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull());
}

TEST_F(Writer, ASeparateWindowKeepsItsPageWhenTheMainWindowLoadsAnotherBook)
{
    form->EditorDoLink(box(), special(SpecialLinkStates::ToTarget, 2, page(3)->GetRef(), -1, "Tiene"));
    TFseparato* w = form->FindOrCreateWindow("Tiene");
    // At first the window shares the main window's document. This is checked so that the change to
    // a document of its own, after the other book is loaded, is seen to happen.
    ASSERT_EQ(w->Preview().LinkedXBKset(), &form->mainXBKset());
    ASSERT_TRUE(form->OpenFile(config.folder() / "altro.xbk"));
    EXPECT_EQ(w->Preview().LinkedXBKset(), &w->XBKset1());
    EXPECT_EQ(w->XBKset1().XBKFileName(), book);
    // The other book has only pages 0 and 1, so page 3 can come only from the window's own copy of
    // the first book.
    EXPECT_EQ(w->Preview().MainPageNumber(), 3);
    EXPECT_NE(w->Preview().MainPageView(), nullptr);
}

TEST_F(Writer, ACloseLinkForTheMainWindowClosesItThroughItsQuery)
{
    form->EditorDoLink(box(), special(SpecialLinkStates::CloseWindow, 0, -1, -2, ""));
    EXPECT_FALSE(form->closed()); // not on the link's own stack
    pump();
    EXPECT_TRUE(form->closed());

    // A main window made later in the process is not closing: its save
    // brings its page back.
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto services = MakeProgramServices(writer::kProgramName);
    services->messages = boxes;
    form = std::make_unique<writer::TMainForm>(services);
    ASSERT_TRUE(form->OpenFile(book));
    ASSERT_NE(form->Editor().MainPageView(), nullptr);
    form->Editor().SetModified();
    form->action("FileSaveItem")->trigger();
    pump();
    EXPECT_NE(form->Editor().MainPageView(), nullptr);
}

TEST_F(Writer, TheSavePageQuestionAnsweredYesOnlyStoresThePage)
{
    form->Editor().SetModified();
    // Yes stores the page, but the link isn't followed on that same click: one question is asked
    // and no window opens.
    boxes->answer(kIdYes);
    form->EditorDoLink(box(), special(SpecialLinkStates::ToTarget, 3, page(1)->GetRef(), -1, ""));
    EXPECT_EQ(boxes->texts(), std::vector<std::string>{"Salva modifiche a pagina corrente?"});
    EXPECT_TRUE(form->secondaryWindows().Windows().empty());
}

// A table that ignores size changes. It is there only to give a text box an owner, which is how
// the window recognises a table cell.
struct NoCells final : CellTable {
    void CellWidthChanged(TXBKbox&) override {}
    void CellHeightChanged(TXBKbox&) override {}
};

TEST_F(Writer, EditingATableCellAfterAnImageBringsBackTheTableToolbarAndMenu)
{
    QAction* insert = form->action("Inserisci1");
    ASSERT_NE(insert, nullptr);
    auto menuShown = [&](const char* name) { return form->action(name)->isVisible(); };
    // Both toolbars start disabled, so one found enabled below must have been enabled by
    // EditorEditStart.
    for (const char* name : {"ToolbarTable", "ToolBarImage"})
        form->toolbar(name)->setEnabled(false);

    TMyyVisual image;
    // The image is made by hand and not by a page, so it needs its page and its object set before
    // editing starts.
    image.SetOwnerPage(form->Editor().MainPageView());
    image.SetObject(test::addObject(form->mainXBKset(), immagineNew, 1));
    form->EditorEditStart(&image);
    EXPECT_FALSE(form->toolbar("ToolbarTable")->isEnabled());
    EXPECT_TRUE(form->toolbar("ToolBarImage")->isEnabled());
    EXPECT_TRUE(menuShown("Immagine2"));
    EXPECT_FALSE(insert->isVisible());

    // Declared before the cell that points to it, so it is destroyed after it.
    NoCells cells;
    TXBKbox cell;
    cell.SetOwnerTable(&cells);
    form->EditorEditStart(&cell);
    EXPECT_TRUE(form->toolbar("ToolbarTable")->isEnabled());
    EXPECT_FALSE(form->toolbar("ToolBarImage")->isEnabled());
    // The insert menu was hidden while the image was edited; moving straight to a cell must bring
    // it back and put the image's menu away.
    EXPECT_TRUE(insert->isVisible());
    for (const char* name : {"Immagine2", "Cornicelibera1", "Bottone2"})
        EXPECT_FALSE(menuShown(name)) << name;
    EXPECT_TRUE(menuShown("Tabella2"));
}

} // namespace
