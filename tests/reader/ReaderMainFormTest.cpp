// The reader's window: recent files, drops, the history of visited pages,
// the viewer set-up of the menus and what it keeps in its settings.
#include "ReaderFixture.h"

#include "components/qt/CommandTable.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKset.h"
#include "model/u3UtilsOptions.h"
#include "writer/FileChooser.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegion>
#include <QToolBar>
#include <QTest>

namespace {

namespace fs = std::filesystem;
using kq::reader::TMainForm;

// Drives the reader's main form through its own methods and checks what it then shows or stores:
// title, menu actions, history box, page number and settings. The tests use the shared fixture's
// start call, mostly with a copy of the example book. Settings that the form takes up at its start
// are written before that call, and those it saves are read back after the run has ended. The
// helpers turn the history box and the recent list into plain values, so that whole sequences can
// be compared, order included.
class ReaderWindow : public kq::test::ReaderFixture {
protected:
    QStringList history(TMainForm& form)
    {
        QStringList entries;
        for (int i = 0; i < form.HistoryCombo()->count(); ++i)
            entries << form.HistoryCombo()->itemText(i);
        return entries;
    }
    QString entry(TMainForm& form, int page)
    {
        return QString::fromStdString("quil://" + form.mainXBKset().XBKFileName().string() + "|" +
                                      std::to_string(page));
    }
    std::vector<std::string> recent(TMainForm& form) { return form.recentFiles().files(); }
};

TEST_F(ReaderWindow, SixDistinctOpensKeepTheLastFiveAndReopeningMovesToTheEnd)
{
    TMainForm& form = start({});
    std::vector<std::string> files;
    for (int i = 0; i < 6; ++i) {
        const fs::path file = exampleCopy("libro" + std::to_string(i) + ".xbk");
        // The canonical name is kept because the list is compared as plain strings, and a
        // differently spelled path to the same file would not match.
        files.push_back(fs::weakly_canonical(file).string());
        ASSERT_TRUE(form.LoadDocument(file));
    }
    // Six opens, libro0 to libro5, leave libro1 to libro5: the oldest entry drops out at the
    // front.
    EXPECT_EQ(recent(form), std::vector<std::string>(files.begin() + 1, files.end()));
    // Another name of the same file is the same entry.
    ASSERT_TRUE(form.LoadDocument(fs::path(files[2]).parent_path() / "." / "libro2.xbk"));
    // libro2 leaves its place and goes to the end, so 1, 2, 3, 4, 5 becomes 1, 3, 4, 5, 2 and the
    // count stays at five.
    EXPECT_EQ(recent(form), (std::vector<std::string>{files[1], files[3], files[4], files[5], files[2]}));
    // The File menu lists them after its separator, oldest first.
    QMenu* menu = kq::CommandMenu(form, "FileMenu");
    ASSERT_NE(menu, nullptr);
    QStringList shown;
    // The recentFile property tells these entries from the menu's fixed commands.
    for (QAction* a : menu->actions())
        if (a->property("recentFile").isValid())
            shown << a->text();
    EXPECT_EQ(shown.size(), 5);
    EXPECT_EQ(shown.back().toStdString(), files[2]);
    EXPECT_TRUE(form.action("Nrecent")->isVisible());

    // Kept at the end of the run, and the entries beyond the list go.
    kq::WriteSubOption("RecentFile", "7", "/vecchio.xbk");
    // Ending the run writes the list to the settings, so the results can be read only after this.
    // The form must not be used from here on.
    run.reset();
    // Five files take the keys 0 to 4, so the newest one is under 4.
    EXPECT_EQ(kq::ReadSubOption("RecentFile", "4"), files[2]);
    EXPECT_EQ(kq::ReadSubOption("RecentFile", "7"), "");
    EXPECT_EQ(kq::ReadOption("LastFile"), files[2]);
}

// The dock picture lies under the toolbars as one surface, around their
// buttons and in the dock beside them; it is the hidden ImageBg's picture.
TEST_F(ReaderWindow, TheDockPictureLiesUnderTheToolbars)
{
    TMainForm& form = start({exampleCopy().string()});
    // Positions and colours are read below, so the window has to be laid out and on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* holder = form.findChild<QLabel*>(QStringLiteral("ImageBg"));
    ASSERT_NE(holder, nullptr);
    EXPECT_FALSE(holder->isVisible());
    const QImage tile = holder->pixmap().toImage();
    ASSERT_FALSE(tile.isNull());
    const QImage shot = form.grab().toImage();
    // The strip between the menu and the pages, less what sits on the toolbars.
    const int top = form.menuBar()->geometry().bottom() + 1;
    const int bottom = form.centralWidget()->geometry().top() - 1;
    ASSERT_GT(bottom, top + 10);
    // Both top and bottom are rows inside the strip, hence the + 1 in the height.
    QRegion free(QRect(0, top, form.width(), bottom - top + 1));
    for (QToolBar* bar : form.findChildren<QToolBar*>())
        for (QWidget* w : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible())
                free -= QRect(w->mapTo(&form, QPoint(0, 0)), w->size());
    // The picture is expected to repeat from the form's own corner, not from each toolbar's. With
    // a tile 64 wide, column 130 of the window is compared with column 2 of the tile.
    int pixels = 0, matching = 0;
    for (const QRect& r : free)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                ++pixels;
                matching += shot.pixelColor(x, y) == tile.pixelColor(x % tile.width(), y % tile.height());
            }
    // Without enough free pixels the share tested next would mean little.
    ASSERT_GT(pixels, 500);
    // Up to a tenth may differ, which leaves room for what the toolbars draw themselves: of 1000
    // pixels at least 901 must match.
    EXPECT_GT(matching, pixels * 9 / 10) << matching << " of " << pixels;
}

TEST_F(ReaderWindow, ADeletedLastFileFailsAndLeavesTheWindowUntitled)
{
    const fs::path gone = exampleCopy("sparito.xbk");
    const std::string name = fs::weakly_canonical(gone).string();
    // Both settings name the file before the start, so a start without arguments tries to open it
    // again.
    kq::WriteOption("LastFile", name);
    kq::WriteSubOption("RecentFile", "0", name);
    fs::remove(gone);
    TMainForm& form = start({});
    EXPECT_EQ(form.windowTitle(), "Senza titolo");
    EXPECT_FALSE(boxes->calls().empty()) << "the loader says why";
    EXPECT_TRUE(recent(form).empty());
    // With no document loaded the page number is -1, as 0 is already a real page.
    EXPECT_EQ(form.Editor().MainPageNumber(), -1);
}

TEST_F(ReaderWindow, OnlyAFirstDroppedEbookOpens)
{
    TMainForm& form = start({});
    const fs::path book = exampleCopy();
    std::ofstream(config.folder() / "nota.txt") << "testo";
    // The book comes second here, and the first name alone decides, so nothing opens. The last
    // drop has the same two files in the other order.
    form.EditorDropFile({QString::fromStdString((config.folder() / "nota.txt").string()),
                         QString::fromStdString(book.string())});
    EXPECT_EQ(form.windowTitle(), "Senza titolo");
    // This differs from the copied book only in case, so it names no file where the file system
    // tells upper from lower case.
    form.EditorDropFile({QString::fromStdString((config.folder() / "ESEMPIO.XBK").string())});
    EXPECT_EQ(form.windowTitle(), "Senza titolo") << "a missing file opens nothing";
    boxes->clear();
    form.EditorDropFile({QString::fromStdString(book.string()),
                         QString::fromStdString((config.folder() / "nota.txt").string())});
    EXPECT_EQ(form.windowTitle(), "esempio.xbk - KQ FREE Velmar");
}

TEST_F(ReaderWindow, TheViewerHidesTheEditingCommandsAndOffersPrintSearchAndCopy)
{
    TMainForm& form = start({exampleCopy().string()});
    for (const char* hidden : {"Opzioni1", "Vaiapagina1", "Mostracornici1", "Taglia1", "Incolla1", "ProprietImmag1",
                               "ProprietaTabella", "Taglia3"})
        EXPECT_FALSE(form.action(hidden)->isVisible()) << hidden;
    for (const char* enabled : {"FilePrintItem", "PrintButton", "CercaKeyButton", "EditCopyItem", "Copia1"})
        EXPECT_TRUE(form.action(enabled)->isEnabled()) << enabled;
    EXPECT_TRUE(form.action("EditMenu")->isEnabled());
    EXPECT_TRUE(form.action("Userdata1")->isVisible());
    EXPECT_EQ(form.action("Ipertesto1")->text(), "&Ebook");
    EXPECT_EQ(form.action("Ripetinellipertesto1")->text(), "Search again in the ebook...");
    // No writer address has been set here, so the panel stays empty; the next test sets one.
    EXPECT_EQ(form.StatusPanel(2)->text(), "");
}

TEST_F(ReaderWindow, TheStatusBarInvitesToTheWriterAtTheAddressSet)
{
    // Written before the start so that the form finds it when it fills the panel.
    kq::WriteOption("WriterAddress", "http://www.example.org/quorin");
    TMainForm& form = start({exampleCopy().string()});
    EXPECT_EQ(form.StatusPanel(2)->text(), "Prendi Quorin GRATIS a http://www.example.org/quorin");
}

TEST_F(ReaderWindow, PagesShownMakeAHistoryThatBackAndForwardWalk)
{
    TMainForm& form = start({exampleCopy().string()});
    kq::TInsiemeCornici& editor = form.Editor();
    const int cover = editor.MainPageNumber();
    // Loading the book already counts as a visit, so the history begins with one entry, and there
    // is nowhere to go back or forward to.
    EXPECT_EQ(history(form), QStringList{entry(form, cover)});
    EXPECT_FALSE(form.CanGoBack());
    EXPECT_FALSE(form.CanGoForward());

    form.SummaryButtonClick();
    const int contents = editor.MainPageNumber();
    // The entries expected below need two different pages here.
    ASSERT_NE(contents, cover);
    editor.SetMainPageNumber(contents + 1);
    EXPECT_EQ(history(form), QStringList({entry(form, cover), entry(form, contents), entry(form, contents + 1)}));
    EXPECT_TRUE(form.CanGoBack());
    EXPECT_FALSE(form.CanGoForward());

    // Going back moves the selection from the third entry to the second and leaves the list as it
    // is.
    form.BPrecedenteClick();
    EXPECT_EQ(editor.MainPageNumber(), contents);
    EXPECT_TRUE(form.CanGoForward());
    EXPECT_TRUE(form.action("Avanti1")->isEnabled());
    // A new page goes after the selected entry; the later ones stay.
    editor.SetMainPageNumber(contents + 2);
    // The second entry was selected, so the new page lands at index 2 and contents + 1 moves from
    // index 2 to 3. Forward then leads to it.
    EXPECT_EQ(history(form), QStringList({entry(form, cover), entry(form, contents), entry(form, contents + 2),
                                          entry(form, contents + 1)}));
    EXPECT_EQ(form.HistoryCombo()->currentIndex(), 2);
    form.BseguenteClick();
    EXPECT_EQ(editor.MainPageNumber(), contents + 1);
    // The box itself: choosing an entry shows its page.
    form.HistoryCombo()->setCurrentIndex(0);
    // Qt does not report an index set from code as a choice by the user, so the handler is called
    // directly.
    form.HistoryComboClick();
    EXPECT_EQ(editor.MainPageNumber(), cover);
    // Walking by buttons or by the box adds no entries.
    EXPECT_EQ(history(form).size(), 4);
}

TEST_F(ReaderWindow, QuilAddressesOpenTheirDocumentAndMissingFilesDoNothing)
{
    TMainForm& form = start({exampleCopy().string()});
    const fs::path other = exampleCopy("altro.xbk");
    // The missing file leaves the open book in place and, unlike a failed start, shows no message.
    form.OpenQuilLink("quil:" + (config.folder() / "manca.xbk").string() + "|2");
    EXPECT_EQ(form.windowTitle(), "esempio.xbk - KQ FREE Velmar");
    EXPECT_TRUE(boxes->calls().empty());
    // A bare name without a folder is enough to find the second copy; the number after the bar is
    // the page to show.
    form.OpenQuilLink("quil:altro.xbk|2");
    EXPECT_EQ(form.windowTitle(), "altro.xbk - KQ FREE Velmar");
    EXPECT_EQ(form.Editor().MainPageNumber(), 2);
}

TEST_F(ReaderWindow, TheNewsletterIsAskedForOnlyWithAnAddressAndWithoutOptingOut)
{
    EXPECT_EQ(kq::reader::NewsletterRequest(), "");
    kq::WriteOption("NewsletterAddress", "http://127.0.0.1:9");
    kq::WriteSubOption("reg", "email", "a b@c.it");
    kq::WriteSubOption("reg", "nome", "Anna");
    kq::WriteSubOption("reg", "cognome", "Rossi");
    // The blank in the mail address becomes a plus sign while the at sign stays as it is.
    EXPECT_EQ(kq::reader::NewsletterRequest(),
              "http://127.0.0.1:9/1r/ml_r.dll?ac=1&si=7&ml=a+b@c.it&fname=Anna&lname=Rossi");
    kq::WriteSubOption("reg", "nl", "1");
    EXPECT_EQ(kq::reader::NewsletterRequest(), "");
    // Opting out is taken back first, so the empty result below can come only from the prereg
    // value.
    kq::WriteSubOption("reg", "nl", "0");
    kq::WriteSubOption("reg", "prereg", "1212");
    EXPECT_EQ(kq::reader::NewsletterRequest(), "");
}

} // namespace

namespace {

TEST_F(ReaderWindow, EnterInTheHistoryBoxOpensTheEntryItsTextNames)
{
    TMainForm& form = start({exampleCopy().string()});
    const int cover = form.Editor().MainPageNumber();
    form.SummaryButtonClick();
    const int contents = form.Editor().MainPageNumber();
    QComboBox* combo = form.HistoryCombo();
    ASSERT_EQ(combo->count(), 2);
    // No entry has this text, so Enter must leave the contents page showing.
    combo->lineEdit()->setText(QStringLiteral("quil://nessuno|4"));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(form.Editor().MainPageNumber(), contents);
    combo->lineEdit()->setText(entry(form, cover));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(form.Editor().MainPageNumber(), cover);
    EXPECT_EQ(combo->currentIndex(), 0);
    // An editable Qt combo box by default adds typed text as a new item on Enter; the count shows
    // that neither text was added.
    EXPECT_EQ(combo->count(), 2);
    // The first entry is now selected and the contents page lies after it, so forward is open
    // again.
    EXPECT_TRUE(form.CanGoForward());
}

} // namespace
