// Secondary viewer windows: found and made by name, placed, shown with their
// window record, freed after they close, and kept on their hypertext when
// the main document changes.
#include "model/ObjectStates.h"
#include "platform/qt/RecordingLauncher.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/dialogs/SecondaryWindows.h"
#include "writer/dialogs/TFseparato.h"

#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QEnterEvent>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::views;

namespace {

class FakeHost final : public SecondaryWindowHost {
public:
    FakeHost()
    {
        doc.New();
        boxes = std::make_shared<MessageBoxRecorder>();
        // Services are changed before the pages are added, so message boxes go to the recorder and
        // pages have their editor views from the start.
        test::changeServices(doc, [&](DocumentServices& s) {
            s.messages = boxes;
            InstallEditorPageViews(s);
        });
        // Four pages with indexes 0 to 3, where the text of page n is "Pagina n", so page(n) and
        // the page number shown by a preview can be compared directly.
        for (int i = 0; i < 4; ++i)
            addPage(doc, pageMarkup("Pagina " + std::to_string(i)));
        // The size that a window opened without a record is expected to take over.
        main.resize(640, 480);
        // The document reports both sides of a change, so the windows can react before its content
        // goes and again once the new content is there.
        doc.SetOnBeforeNew([this](TXBKset&) { windows.MainDocumentBeforeNew(); });
        doc.SetOnAfterNew([this](TXBKset&) { windows.MainDocumentAfterNew(); });
    }
    ~FakeHost() override
    {
        // Members are destroyed in reverse order, so windows goes before doc. With the hooks left
        // in place, a late call from doc would reach a destroyed object.
        doc.SetOnBeforeNew({});
        doc.SetOnAfterNew({});
    }

    TXBKset& MainDocument() override { return doc; }
    QWidget* MainWindow() override { return &main; }
    // There is no main editor here; the windows have to work with a null one.
    TXBKCustomFrameSet* MainEditor() override { return nullptr; }
    // Links handed to the main window are only noted, in order, so a test can tell that a window
    // passed one on instead of following it itself.
    void FollowLink(TXBKoggetto* obj, const LinkClick&) override { followed.push_back(obj); }
    void RunProgramLink(const std::string& address, TXBKoggetto*) override { programs.push_back(address); }
    Launcher& LinkLauncher() override { return launcher; }
    DialogServices& HostDialogs() override { return dialogs; }

    TXBKoggetto* page(int n) { return doc.GetObject(testoHtml, n); }

    TXBKset doc;
    std::shared_ptr<MessageBoxRecorder> boxes;
    QWidget main;
    RecordingLauncher launcher;
    test::ScriptedDialogServices dialogs;
    std::vector<TXBKoggetto*> followed;
    std::vector<std::string> programs;
    // Declared last: it gets a reference to this host, so the document, main window and dialogs
    // already exist when it is built and still exist while it is destroyed.
    SecondaryWindows windows{*this};
};

// Runs the events that close a window and then the deletion it posted. Processing events outside a
// running event loop does not carry out a deferred delete, so that event type has to be sent
// explicitly.
void freeClosed()
{
    pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(SecondaryWindows, NamesFindWindowsWithoutRegardToCaseButNewAndPopAlwaysMakeOne)
{
    FakeHost h;
    TFseparato* info = h.windows.FindOrCreateWindow("info");
    info->ApplyWindowData(nullptr, "info");
    EXPECT_EQ(h.windows.FindOrCreateWindow("Info"), info);
    EXPECT_EQ(h.windows.FindOrCreateWindow("INFO"), info);
    // These two names are requests and not identities: a second call with the same text must give
    // another window even though the first one is still open.
    TFseparato* a = h.windows.FindOrCreateWindow("<<<new");
    a->ApplyWindowData(nullptr, "<<<new");
    TFseparato* b = h.windows.FindOrCreateWindow("<<<new");
    EXPECT_NE(a, b);
    EXPECT_NE(h.windows.FindOrCreateWindow("<<<pop"), h.windows.FindOrCreateWindow("<<<pop"));
    // One window for the three spellings of "info", two for "<<<new" and two for "<<<pop" make
    // five.
    EXPECT_EQ(h.windows.Windows().size(), 5u);
}

TEST(SecondaryWindows, AClosedWindowIsFreedAfterItsMessage)
{
    FakeHost h;
    // A QPointer turns null when its object is destroyed, which lets the test tell a window that
    // is closed from one that is freed.
    QPointer<TFseparato> w = h.windows.FindOrCreateWindow("Info");
    w->ApplyWindowData(nullptr, "Info");
    w->ShowLinkTarget(nullptr, h.page(1), -1, SeparateKind::Separate, 0);
    ASSERT_TRUE(w->isVisible());
    h.windows.CloseNamedWindow("INFO");
    // Closing has two stages. Right after the call the object still exists, marked as closing and
    // with its preview already detached from the document; it is gone only after the posted
    // deletion runs.
    EXPECT_TRUE(w->Closing());
    EXPECT_EQ(w->Preview().LinkedXBKset(), nullptr);
    freeClosed();
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(h.windows.Windows().empty());
}

TEST(SecondaryWindows, ARecordPlacesAndFixesTheWindow)
{
    FakeHost h;
    // Fields not set here keep the record's defaults. Only the status bar is asked for, which is
    // why the toolbar panel and menu bar are expected to be hidden below.
    TWindowData d;
    d.Left = 10;
    d.Top = 20;
    d.Width = 300;
    d.Height = 200;
    d.Resizable = false;
    d.StatusBar = true;
    const std::vector<std::uint8_t> record = d.toBytes();
    TFseparato* w = h.windows.FindOrCreateWindow("Fissa");
    w->ApplyWindowData(&record, "Fissa");
    w->ShowLinkTarget(nullptr, h.page(2), -1, SeparateKind::Separate, 0);
    // The position and size are read after pending events have run, so the window has settled.
    pump();
    EXPECT_EQ(w->pos(), QPoint(10, 20));
    EXPECT_EQ(w->size(), QSize(300, 200));
    // A window that may not be resized has its minimum and maximum both equal to its size, and
    // loses the maximize button as well.
    EXPECT_EQ(w->minimumSize(), QSize(300, 200));
    EXPECT_EQ(w->maximumSize(), QSize(300, 200));
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(w->Panel1()->isVisible());
    EXPECT_FALSE(w->menuBar()->isVisible());
    EXPECT_TRUE(w->statusBar()->isVisible());
    EXPECT_EQ(w->Preview().MainPageNumber(), 2);
    // Only the end of the title is compared, the part that carries the window name in quotes.
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("; Finestra:\"Fissa\"")));
}

TEST(SecondaryWindows, WithoutARecordEveryBarShowsAndTheMainWindowsSizeIsTaken)
{
    FakeHost h;
    TFseparato* w = h.windows.FindOrCreateWindow("Libera");
    // A null record means free choice: no bar is hidden, resizing is allowed and the size comes
    // from the host's main window.
    w->ApplyWindowData(nullptr, "Libera");
    w->show();
    EXPECT_EQ(w->size(), QSize(640, 480));
    EXPECT_TRUE(w->Panel1()->isVisible());
    EXPECT_TRUE(w->ToolbarHistory()->isVisible());
    EXPECT_TRUE(w->menuBar()->isVisible());
    EXPECT_TRUE(w->WindowData().Resizable);
}

// PopupPlace is plain arithmetic on rectangles, so it is tested on a made-up 1000 by 800 screen
// without opening a window. Horizontally, 300 - 50 = 250 fits; 30 - 50 would be negative, so x
// falls back to the click at 30 and not to 0; 950 - 50 + 200 = 1100 passes 1000, so x becomes 1000
// - 200 = 800. Vertically, 700 + 150 = 850 passes 800, so the window goes above the click with a
// 10 px gap: 700 - 150 - 10 = 540.
TEST(SecondaryWindows, APopUpIsPlacedLeftOfTheClickInsideTheScreen)
{
    const QRect screen(0, 0, 1000, 800);
    const struct {
        QPoint click;
        QSize size;
        QPoint place;
        int height;
    } cases[] = {
        {{300, 100}, {200, 150}, {250, 100}, 150},  // 50 px left of the click
        {{30, 100}, {200, 150}, {30, 100}, 150},    // near the left edge: at the click
        {{950, 100}, {200, 150}, {800, 100}, 150},  // ends at the right edge
        {{300, 700}, {200, 150}, {250, 540}, 150},  // above the click when it would pass the bottom
        {{300, 700}, {200, 900}, {250, 0}, 800},    // taller than the screen: cut
    };
    for (const auto& c : cases) {
        // The height is handed back through the pointer because it can differ from the one asked
        // for: 900 is cut to the 800 of the screen, with the top at 0.
        int h = 0;
        EXPECT_EQ(PopupPlace(c.click, c.size, screen, &h), c.place) << c.click.x() << "," << c.click.y();
        EXPECT_EQ(h, c.height);
    }
}

TEST(SecondaryWindows, APopUpIsBorderlessAndClosesWhenDeactivated)
{
    FakeHost h;
    QPointer<TFseparato> w = h.windows.FindOrCreateWindow("<<<pop");
    w->ApplyWindowData(nullptr, "");
    w->ShowLinkTarget(nullptr, h.page(1), -1, SeparateKind::Popup, 0);
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(w->Panel1()->isVisible());
    // The pop-up has to be active first, otherwise activating the main window would not take the
    // activation away from it, and that loss is what closes it.
    QApplication::setActiveWindow(w);
    pump();
    h.main.show();
    QApplication::setActiveWindow(&h.main);
    freeClosed();
    EXPECT_TRUE(w.isNull());
}

TEST(SecondaryWindows, ALinkInAPopUpIsFollowedByTheMainWindow)
{
    FakeHost h;
    QPointer<TFseparato> w = h.windows.FindOrCreateWindow("<<<pop");
    w->ShowLinkTarget(nullptr, h.page(1), -1, SeparateKind::Popup, 0);
    ASSERT_NE(w->Preview().MainPageView(), nullptr);
    // A pop-up does not change its own page: the link goes to the host's FollowLink, and the
    // pop-up then closes and is freed.
    w->PreviewDoLink(w->Preview().MainPageView()->Box(), h.page(3));
    EXPECT_EQ(h.followed, std::vector<TXBKoggetto*>{h.page(3)});
    freeClosed();
    EXPECT_TRUE(w.isNull());
}

TEST(SecondaryWindows, HistoryInsertsAfterTheCurrentEntryAndKeepsTheLaterOnes)
{
    FakeHost h;
    TFseparato* w = h.windows.FindOrCreateWindow("Storia");
    w->ApplyWindowData(nullptr, "Storia");
    w->ShowLinkTarget(nullptr, h.page(0), -1, SeparateKind::Separate, 0);
    // Follows a link as a click in the shown page would. The page view is asked for again on each
    // call, since the page shown changes between calls.
    auto follow = [&](int n) { w->PreviewDoLink(w->Preview().MainPageView()->Box(), h.page(n)); };
    follow(1);
    follow(2);
    QComboBox* combo = w->HistoryCombo();
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("quil://|0"));
    EXPECT_EQ(w->Preview().MainPageNumber(), 2);
    EXPECT_TRUE(w->BPrecedente()->isEnabled());
    EXPECT_FALSE(w->Bseguente()->isEnabled());
    // Two steps back from index 2 lead to index 0, where only the forward button remains usable.
    w->BPrecedente()->trigger();
    w->BPrecedente()->trigger();
    EXPECT_EQ(w->Preview().MainPageNumber(), 0);
    EXPECT_FALSE(w->BPrecedente()->isEnabled());
    EXPECT_TRUE(w->Bseguente()->isEnabled());
    // The current entry is index 0, so page 3 goes in at index 1 and pages 1 and 2 move along
    // behind it: 0, 1, 2 becomes 0, 3, 1, 2. Nothing is cut off, unlike the history of a usual
    // browser.
    follow(3);
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    EXPECT_EQ(entries, QStringList({"quil://|0", "quil://|3", "quil://|1", "quil://|2"}));
    EXPECT_EQ(combo->currentIndex(), 1);
}

TEST(SecondaryWindows, AWindowKeepsItsHypertextWhenTheMainDocumentChanges)
{
    QTemporaryDir dir;
    const std::filesystem::path first = dir.filePath("primo.xbk").toStdString();
    const std::filesystem::path second = dir.filePath("secondo.xbk").toStdString();
    FakeHost h;
    // Both files hold the same four pages, so the file name, not the text, tells which of them the
    // window shows afterwards.
    ASSERT_TRUE(h.doc.SaveToFile(second));
    ASSERT_TRUE(h.doc.SaveToFile(first));
    h.doc.SetXBKFileName(first);
    TFseparato* w = h.windows.FindOrCreateWindow("Tiene");
    w->ApplyWindowData(nullptr, "Tiene");
    w->ShowLinkTarget(nullptr, h.page(2), -1, SeparateKind::Separate, 0);
    // Until the main document changes, the window shares it and has no copy of its own.
    ASSERT_EQ(w->Preview().LinkedXBKset(), &h.doc);

    // The window must now stand on its own set under the first file's name, still on page 2 and
    // with a live page view, while the main document goes on to the second file.
    h.doc.SetXBKFileName(second);
    EXPECT_EQ(w->Preview().LinkedXBKset(), &w->XBKset1());
    EXPECT_EQ(w->XBKset1().XBKFileName(), first);
    EXPECT_EQ(w->Preview().MainPageNumber(), 2);
    ASSERT_NE(w->Preview().MainPageView(), nullptr);
}

} // namespace

namespace {

// The status bar shows the hint of what the pointer is over: a toolbar
// button's caption, "URL" over the history.
TEST(SecondaryWindows, TheStatusBarShowsTheHintUnderThePointer)
{
    FakeHost h;
    TFseparato* w = h.windows.FindOrCreateWindow("Libera");
    w->ApplyWindowData(nullptr, "Libera");
    w->show();
    pump();
    // Sends the enter event straight to the widget, so the result does not depend on where the
    // real pointer is.
    auto hover = [](QWidget* widget) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(widget, &enter);
    };
    auto* combo = w->findChild<QComboBox*>(QStringLiteral("HistoryCombo"));
    ASSERT_TRUE(combo);
    hover(combo);
    EXPECT_EQ(w->statusBar()->currentMessage(), QStringLiteral("URL"));
    auto* bar = qobject_cast<QToolBar*>(w->findChild<QWidget*>(QStringLiteral("ToolbarFile")));
    ASSERT_TRUE(bar);
    QAction* cover = w->findChild<QAction*>(QStringLiteral("CoverButton"));
    ASSERT_TRUE(cover);
    // An action is not a widget and receives no enter event; the event has to go to the tool
    // button that the bar made for it.
    hover(bar->widgetForAction(cover));
    EXPECT_EQ(w->statusBar()->currentMessage(), QStringLiteral("Copertina"));
}

} // namespace
