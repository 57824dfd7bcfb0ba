// The reader follows links: clicks on the example's contents with the page
// history, addresses and programs through the launcher, and a close link
// that ends the reader.
#include "ReaderFixture.h"

#include "editor/TXBKPos.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyZona.h"
#include "editor/qt/TXBKFrame.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/FrameLayoutStream.h"
#include "model/ObjectStates.h"
#include "model/TOggettiHel.h"
#include "model/TXBKset.h"
#include "reader/ReaderLinks.h"
#include "platform/qt/Launcher.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/support/LinkedWord.h"
#include "tests/support/OneLinkBook.h"
#include "tests/support/TargetLinks.h"
#include "writer/dialogs/SecondaryWindows.h"
#include "writer/dialogs/TFseparato.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <optional>

namespace {

namespace fs = std::filesystem;
using kq::reader::TMainForm;
using kq::test::pumpEvents;

// Drives the reader as a user would. linkPlace() finds a link in the shown text and clickAt()
// sends the mouse events for it, while follow() skips the mouse and posts a link object straight
// to the editor. Both ways end in pumpEvents(), because a link is followed by a posted message and
// not inside the call.
class ReaderLinks : public kq::test::ReaderFixture {
protected:
    // Null when no main page is shown. The box belongs to the page on screen, so the tests ask for
    // it again after moving to another page.
    kq::TXBKbox* box(TMainForm& form)
    {
        kq::TXBKpage* view = form.Editor().MainPageView();
        return view ? view->Box() : nullptr;
    }

    // The n-th place of the shown page that starts a link, in text order.
    std::optional<kq::TXBKPos> linkPlace(kq::TXBKbox& b, int n)
    {
        // Holds the link of the character before, -1 for none. A link counts when it differs from
        // that, so its further characters are passed over. With links -1, 5, 5, -1, 7 and n = 1,
        // link 5 lowers n to 0 and the place of 7 is returned. The value carries over from one
        // paragraph to the next, so a link running across the break counts once.
        std::int32_t previous = -1;
        for (std::int32_t p = 0; p < std::int32_t(b.ParagraphList().size()); ++p) {
            for (std::int32_t c = 0; c < std::int32_t(b.ParagraphList()[size_t(p)]->text.size()); ++c) {
                kq::TXBKPos at;
                at.paragraph = p;
                at.character = c;
                // Fills in the x and y that clickAt() needs later.
                at = b.ResolvePosition(at);
                const std::int32_t link = b.LinkAt(at);
                // The order of the tests matters: n is lowered only when a new link starts, as the
                // earlier conditions stop the evaluation for the other characters.
                if (link != -1 && link != previous && n-- == 0)
                    return at;
                previous = link;
            }
        }
        return std::nullopt;
    }

    // A click of the left button where the box shows that place.
    void clickAt(kq::TXBKbox& b, const kq::TXBKPos& place)
    {
        // A few pixels in from the place's corner, so that the click lands on the character and
        // not on its edge.
        const QPoint point(place.x + 3, place.y + 2);
        // The buttons held are the left one during the press and none at the release, as Qt
        // reports a real click.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, point, b.mapToGlobal(point), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            // sendEvent delivers at once, so the event can live on the stack.
            QApplication::sendEvent(&b, &e);
        }
        pumpEvents();
    }

    QString entry(TMainForm& form, int page)
    {
        return QString::fromStdString("quil://" + form.mainXBKset().XBKFileName().string() + "|" +
                                      std::to_string(page));
    }

    // A link object of the shown document, followed as a click in the main page would be.
    void follow(TMainForm& form, kq::TXBKoggetto* link)
    {
        form.Editor().PostLink(box(form), link);
        pumpEvents();
    }
};

TEST_F(ReaderLinks, ContentsLinksShowTheirChapterAndBackAndForwardWalkTheHistory)
{
    TMainForm& form = start({exampleCopy().string()});
    // Clicks go by pixel position, so the window gets its size and is laid out before places are
    // taken.
    form.resize(900, 700);
    form.show();
    pumpEvents();
    kq::TInsiemeCornici& editor = form.Editor();
    const int cover = editor.MainPageNumber();
    form.SummaryButtonClick();
    const int contents = editor.MainPageNumber();
    // If the summary were the cover itself, the comparisons below would prove nothing.
    ASSERT_NE(contents, cover);

    kq::TXBKbox* page = box(form);
    ASSERT_NE(page, nullptr);
    const auto first = linkPlace(*page, 0);
    ASSERT_TRUE(first) << "the contents page links its chapters";
    clickAt(*page, *first);
    const int chapter = editor.MainPageNumber();
    EXPECT_NE(chapter, contents);
    QComboBox* combo = form.HistoryCombo();
    // Cover, contents and chapter, in the order visited, with the last one current.
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(2), entry(form, chapter));
    EXPECT_EQ(combo->currentIndex(), 2);

    // Going back moves the current entry and keeps the later ones, so Forward becomes possible.
    form.BPrecedenteClick();
    EXPECT_EQ(editor.MainPageNumber(), contents);
    EXPECT_TRUE(form.CanGoForward());
    EXPECT_TRUE(form.action("Avanti1")->isEnabled());

    // Back again, then another link: the new page goes right after the cover.
    form.BPrecedenteClick();
    EXPECT_EQ(editor.MainPageNumber(), cover);
    const auto onCover = linkPlace(*box(form), 0);
    ASSERT_TRUE(onCover);
    clickAt(*box(form), *onCover);
    const int other = editor.MainPageNumber();
    EXPECT_NE(other, cover);
    // The new page is inserted at index 1 and the entries after it are kept, not cut off: cover,
    // other, contents, chapter.
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->itemText(0), entry(form, cover));
    EXPECT_EQ(combo->itemText(1), entry(form, other));
    EXPECT_EQ(combo->itemText(2), entry(form, contents));
    EXPECT_EQ(combo->itemText(3), entry(form, chapter));
    EXPECT_EQ(combo->currentIndex(), 1);
    // Moving between pages must not mark the book as changed.
    EXPECT_FALSE(editor.Modified());
}

TEST_F(ReaderLinks, ProgramsStartAsListsAndAddressesGoToTheDesktop)
{
    const fs::path book = exampleCopy();
    std::ofstream(config.folder() / "strumento.exe") << "x";
    // The program lies beside the book and may be executed, so the "run:" link that names just
    // this file can start it.
    fs::permissions(config.folder() / "strumento.exe", fs::perms::owner_exec, fs::perm_options::add);
    TMainForm& form = start({book.string()});
    kq::TXBKset& doc = form.mainXBKset();
    kq::TXBKoggetto* web = kq::test::addObject(doc, kq::internetLink);
    web->SetName("http://www.example.org/");
    kq::TXBKoggetto* program = kq::test::addObject(doc, kq::internetLink);
    // The whole text after "run:" is not the name of a file in the folder, so nothing may start,
    // although its first part is one.
    program->SetName("run:strumento.exe; rm -rf ~");
    kq::TXBKoggetto* tool = kq::test::addObject(doc, kq::internetLink);
    tool->SetName("run:strumento.exe");

    follow(form, web);
    EXPECT_EQ(launcher->opened, std::vector<QString>{"http://www.example.org/"});
    follow(form, program);
    EXPECT_TRUE(launcher->started.empty()) << "no shell ever sees the rest of the address";
    // Still the web address alone: a refused program is not passed to the desktop's opener
    // instead.
    EXPECT_EQ(launcher->opened.size(), 1u);
    follow(form, tool);
    ASSERT_EQ(launcher->started.size(), 1u);
    EXPECT_EQ(fs::path(launcher->started[0].program.toStdString()).filename(), "strumento.exe");
    EXPECT_TRUE(launcher->started[0].args.isEmpty());
    // The program runs in the book's folder. The expected side is resolved too, in case the temp
    // folder is reached through a link.
    EXPECT_EQ(fs::path(launcher->started[0].folder.toStdString()), fs::weakly_canonical(book).parent_path());
}

// A book's "prog:" link without "\" writes the link's attributes, bytes of
// the book, to a file of the extension the book chose and hands it to the
// desktop's opener: a document is opened; any other kind (desktop entry,
// script, program, package, archive, shortcut, a file of no extension) and
// an extension with the link's own characters are refused with the link's
// message.
TEST_F(ReaderLinks, AProgramLinkHandsTheDesktopOnlyADocumentToOpen)
{
    struct Case {
        const char* address;
        std::string attrs;
        const char* opened; // the parameter file's name; nothing when refused
    };
    // Harmless content, so where a case with it is refused, the address must be the reason and not
    // the bytes.
    const std::string plain = "nome=\"Anna\" eta=\"7\"";
    // The table varies two things, the extension in the address and the bytes of the attributes.
    // Letter case does not get round the check, as "X.SH" is refused, and it is kept in the file's
    // name, as "foto.PNG" gives "params.PNG". The last two cases pair an accepted extension with
    // bytes that make them refused.
    const Case cases[] = {
        {"prog:nota.txt", plain, "params.txt"},
        {"prog:scheda.pdf", plain, "params.pdf"},
        {"prog:pagina.html", plain, "params.html"},
        {"prog:foglio.odt", plain, "params.odt"},
        {"prog:foto.PNG", plain, "params.PNG"},
        {"prog:brano.mp3", plain, "params.mp3"},
        {"prog:x.desktop", "[Desktop Entry]\nType=Application\nExec=sh -c 'touch PWNED'\n", nullptr},
        {"prog:x.sh", "#!/bin/sh\ntouch PWNED\n", nullptr},
        {"prog:X.SH", plain, nullptr},
        {"prog:x.py", plain, nullptr},
        {"prog:x.pl", plain, nullptr},
        {"prog:x.exe", plain, nullptr},
        {"prog:x.bat", plain, nullptr},
        {"prog:x.jar", plain, nullptr},
        {"prog:x.AppImage", plain, nullptr},
        {"prog:x.flatpakref", plain, nullptr},
        {"prog:x.pyz", plain, nullptr},
        {"prog:x.pkg", plain, nullptr},
        {"prog:x.apk", plain, nullptr},
        {"prog:x.zip", plain, nullptr},
        {"prog:x.url", plain, nullptr},
        {"prog:x.docm", plain, nullptr},
        // No extension: the opener goes by what the file holds.
        {"prog:x", "#!/bin/sh\ntouch PWNED\n", nullptr},
        {"prog:x", plain, nullptr},
        {"prog:x.", plain, nullptr},
        {"prog:x.desktop?a", plain, nullptr},
        {"prog:x.txt|1", plain, nullptr},
        // A document's name over a program's bytes.
        {"prog:x.txt", "#!/bin/sh\ntouch PWNED\n", nullptr},
        {"prog:x.txt", "[Desktop Entry]\nType=Application\nExec=sh\n", nullptr},
    };
    // One reader serves the whole table, which is why the records and the leftover file are
    // cleared before each case.
    TMainForm& form = start({exampleCopy().string()});
    kq::TXBKset& doc = form.mainXBKset();
    const fs::path temp = doc.GetTempDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        launcher->opened.clear();
        boxes->clear();
        // The extension as the address gives it: "prog:x.txt|1" leads to "params.txt|1" and
        // "prog:x" to plain "params".
        const std::string written = "params" + fs::path(c.address).extension().string();
        fs::remove(temp / written); // an earlier case's
        kq::TXBKoggetto* link = kq::test::addObject(doc, kq::internetLink);
        link->SetName(c.address);
        // The attributes start after four bytes in the auxiliary content; the file compared below
        // holds the attributes without them.
        std::vector<std::uint8_t> aux(4, 0);
        aux.insert(aux.end(), c.attrs.begin(), c.attrs.end());
        link->SetAuxContent(std::move(aux));
        follow(form, link);
        // Holds for accepted and refused links alike: a document goes to the opener and is not
        // started as a program.
        EXPECT_TRUE(launcher->started.empty());
        if (c.opened) {
            EXPECT_TRUE(boxes->texts().empty());
            ASSERT_EQ(launcher->opened.size(), 1u);
            const fs::path params = launcher->opened[0].toStdString();
            EXPECT_EQ(params.filename(), c.opened);
            EXPECT_EQ(kq::test::fileBytes(params), c.attrs);
            continue;
        }
        EXPECT_TRUE(launcher->opened.empty());
        // Exactly one message, naming the full address.
        EXPECT_EQ(boxes->texts(), std::vector<std::string>{"Errore nell'apertura file: " + std::string(c.address)});
        // A refusal must leave no parameter file behind in the temp folder.
        EXPECT_FALSE(fs::exists(temp / written)) << written;
    }
}

TEST_F(ReaderLinks, ACloseLinkOfTheMainWindowEndsTheReader)
{
    TMainForm& form = start({exampleCopy().string()});
    kq::TXBKoggetto* close = kq::test::addObject(form.mainXBKset(), kq::speclink, kq::SpecialLinkStates::CloseWindow);
    auto fields = close->Record().SpecialLink();
    fields.SetAnchor(-2);
    // Posted from a timer so that the link is followed once exec() below is running; a request to
    // quit made before that would be lost.
    QTimer::singleShot(0, &form, [&] { form.Editor().PostLink(box(form), close); });
    // A guard, should the reader run on; it goes with the test, or it would
    // end a later test's dialog.
    QTimer guard;
    guard.setSingleShot(true);
    // Code 7 differs from the 0 expected, so a reader that does not end fails the test after five
    // seconds instead of hanging it.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(5000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(form.isVisible());
    // The run's own result must agree with the event loop's.
    EXPECT_EQ(run->Finish(), 0);
}

// "Esci" ends the reader, whether the separate window a link opened was
// closed first or is still on screen, which then goes with it.
TEST_F(ReaderLinks, ExitEndsTheReaderAfterASeparateWindowOpened)
{
    // Both passes use the same link and the same command; they differ in whether the separate
    // window is gone before the reader is asked to end.
    for (const bool closeWindowFirst : {true, false}) {
        SCOPED_TRACE(closeWindowFirst ? "window closed first" : "window still open");
        TMainForm& form = start({exampleCopy().string()});
        form.show();
        pumpEvents();
        kq::TXBKoggetto* page = form.mainXBKset().GetObject(kq::testoHtml, 1);
        ASSERT_NE(page, nullptr);
        kq::TXBKoggetto* link = kq::test::addSpecialLink(form.mainXBKset(), kq::SpecialLinkStates::ToTarget,
                                                         int(kq::ShowMode::InSeparateWindow), page->GetRef(), -1,
                                                         "finestra1");
        follow(form, link);
        const std::vector<kq::TFseparato*> opened = form.Links().Windows().Windows();
        ASSERT_EQ(opened.size(), 1u);
        // The window may be deleted when it closes or together with the reader. The guarded
        // pointer then turns null, and the check after the loop accepts either a null or a hidden
        // window.
        QPointer<kq::TFseparato> window = opened.front();
        ASSERT_TRUE(window->isVisible());
        if (closeWindowFirst) {
            window->close(); // its title bar's button
            pumpEvents();
        }
        int ended = -1;
        QTimer guard; // should the reader run on
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        // The command and the guard start inside the event loop, so the ten seconds count from the
        // moment "Esci" is triggered.
        QTimer::singleShot(0, &form, [&] {
            form.action("FileExitItem")->trigger();
            guard.start(10000);
        });
        ended = QApplication::exec();
        EXPECT_EQ(ended, 0);
        EXPECT_FALSE(form.isVisible());
        EXPECT_TRUE(!window || !window->isVisible());
        EXPECT_EQ(run->Finish(), 0);
        // The first reader has to be gone before the second pass starts its own; its pending
        // deletions are sent by hand because no event loop is running here. The form reference is
        // dead from this line on.
        run.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A window opened by a link shows its toolbars on the reader's dock picture,
// as the main window does, around and between the buttons.
TEST_F(ReaderLinks, ANewWindowsToolbarsLieOnTheDockPicture)
{
    TMainForm& form = start({exampleCopy().string()});
    form.show();
    pumpEvents();
    kq::TXBKoggetto* page = form.mainXBKset().GetObject(kq::testoHtml, 1);
    ASSERT_NE(page, nullptr);
    kq::TXBKoggetto* link = kq::test::addSpecialLink(form.mainXBKset(), kq::SpecialLinkStates::ToTarget,
                                                     int(kq::ShowMode::InNewWindow), page->GetRef(), -1, "");
    follow(form, link);
    const std::vector<kq::TFseparato*> opened = form.Links().Windows().Windows();
    ASSERT_EQ(opened.size(), 1u);
    kq::TFseparato& window = *opened.front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWidget* panel = window.Panel1();
    ASSERT_TRUE(panel->isVisible());
    // The main window's own background label supplies the picture, so the test compares the two
    // windows and needs no stored image.
    const QImage tile = form.findChild<QLabel*>(QStringLiteral("ImageBg"))->pixmap().toImage();
    ASSERT_FALSE(tile.isNull());
    // The window is drawn into an image, and coordinates below are therefore the window's, not the
    // panel's.
    const QImage shot = window.grab().toImage();
    const QPoint origin = panel->mapTo(&window, QPoint(0, 0));
    // Starts as the whole panel and loses the rectangle of each visible widget sitting directly in
    // a toolbar. What remains are the gaps around and between the buttons, where the picture
    // should show.
    QRegion free(QRect(origin, panel->size()));
    for (QToolBar* bar : panel->findChildren<QToolBar*>())
        for (QWidget* w : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible())
                free -= QRect(w->mapTo(&window, QPoint(0, 0)), w->size());
    int pixels = 0, matching = 0;
    for (const QRect& r : free)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                ++pixels;
                // The picture repeats from the window's top left corner: with a tile 64 pixels
                // wide, x = 130 is compared with column 2. The comparison adds 1 for a match and 0
                // otherwise.
                matching += shot.pixelColor(x, y) == tile.pixelColor(x % tile.width(), y % tile.height());
            }
    // Without enough free pixels the share measured next would say little.
    ASSERT_GT(pixels, 500);
    // More than nine tenths must match, so of 600 pixels at least 541; the rest leaves room for
    // details the toolbars draw themselves.
    EXPECT_GT(matching, pixels * 9 / 10) << matching << " of " << pixels;
}

TEST_F(ReaderLinks, AnUnknownKindIsNotSupported)
{
    TMainForm& form = start({exampleCopy().string()});
    // Drops anything reported while starting, so the list below holds just the link's message.
    boxes->clear();
    // A picture object posted as if it were a link: the follower has no action for that kind and
    // has to say so.
    follow(form, kq::test::addObject(form.mainXBKset(), kq::immagine));
    EXPECT_EQ(boxes->texts(), std::vector<std::string>{"Non definito o non supportato."});
}

} // namespace

namespace {

// Finds a page with a clickable zone, records that zone as the control the pop-up belongs to, and
// runs the menu's command. The command takes its target from the recorded control, so no menu
// needs to be opened.
TEST_F(ReaderLinks, TheZonePopupFollowsTheZoneItWasOpenedOn)
{
    TMainForm& form = start({exampleCopy().string()});
    form.resize(900, 700);
    form.show();
    kq::TInsiemeCornici& editor = form.Editor();
    kq::TMyyZona* zone = nullptr;
    int shown = -1;
    // Page numbers may have gaps, so missing ones are skipped; the search stops at the first page
    // with a zone.
    for (int page = 0; page < 40 && !zone; ++page) {
        if (!form.mainXBKset().GetObject(kq::testoHtml, page))
            continue;
        editor.SetMainPageNumber(page);
        // The zones are widgets of the shown page, so they can be looked for only after the page
        // has been built.
        pumpEvents();
        const auto zones = editor.findChildren<kq::TMyyZona*>();
        if (!zones.isEmpty()) {
            zone = zones.front();
            shown = page;
        }
    }
    ASSERT_NE(zone, nullptr) << "the example has a picture with zones";
    // Must come before the command, which has no argument to tell it which zone is meant.
    form.SetPopupControl(zone);
    form.SeguiCollZoneClick();
    pumpEvents();
    EXPECT_NE(editor.MainPageNumber(), shown);
    EXPECT_FALSE(editor.Modified());
}

} // namespace

namespace {

TEST_F(ReaderLinks, TheSpecialLinkPopupFollowsTheLinkItWasOpenedOn)
{
    TMainForm& form = start({exampleCopy().string()});
    form.resize(900, 700);
    form.show();
    kq::TInsiemeCornici& editor = form.Editor();
    // A chapter's "Pagina successiva" is a special link to the next page of its group.
    std::optional<kq::TXBKPos> place;
    int shown = -1;
    // The loop ends as soon as a place is found, without showing another page, so the page on
    // screen afterwards is still the one that holds it.
    for (int page = 0; page < 40 && !place; ++page) {
        if (!form.mainXBKset().GetObject(kq::testoHtml, page))
            continue;
        editor.SetMainPageNumber(page);
        pumpEvents();
        kq::TXBKbox* b = box(form);
        for (std::int32_t p = 0; b && p < std::int32_t(b->ParagraphList().size()) && !place; ++p)
            if (const auto at = b->ParagraphList()[size_t(p)]->text.find("Pagina successiva"); at != std::string::npos) {
                kq::TXBKPos pos;
                pos.paragraph = p;
                // Two characters into the words, well inside the link and not on its border, where
                // the character may belong to the text before.
                pos.character = std::int32_t(at) + 2;
                place = b->ResolvePosition(pos);
                shown = page;
            }
    }
    ASSERT_TRUE(place) << "the example's chapters end with a link to the next one";
    kq::TXBKbox& b = *box(form);
    // As the frame set records it when it raises the special link's pop-up.
    kq::TXBKoggetto* link = b.ResolveLocalLink(b.LinkAt(*place));
    ASSERT_TRUE(link && link->Kind() == kq::speclink);
    editor.SetCurrentLinkObject(link, &b);
    form.SetPopupControl(&b);
    // Goes through the menu's action, so its connection to the command is tested too.
    form.action("Seguicollegamento1")->trigger();
    pumpEvents();
    EXPECT_NE(editor.MainPageNumber(), shown);
    EXPECT_FALSE(editor.Modified());
}

} // namespace

namespace {

// A book's link that would start a shell, clicked once in the reader with
// the desktop's own launcher: the reader says its setting is empty and
// starts nothing.
TEST_F(ReaderLinks, AProgramLinkOfABookStartsNothingAndSaysSo)
{
    const fs::path book = config.folder() / "libro" / "ostile.xbk";
    fs::create_directories(book.parent_path());
    // The address ends in one backslash, which sets it apart from the "prog:" links that write a
    // parameter file. Run by a shell, it would create a file called PWNED, and that file is what
    // the test looks for.
    const std::string address = "prog:/bin/sh?-c touch${IFS}PWNED;exit;\\";
    kq::setReaderEdition(false); // the writer saves books
    // The result is kept and asserted after the edition is switched back, so a failed save does
    // not leave the writer edition set.
    const bool saved = kq::test::SaveOneLinkBook(book, address);
    kq::setReaderEdition(true);
    ASSERT_TRUE(saved);
    kq::reader::ReaderEnvironment env = environment();
    // Replaces the recording launcher, so a program started by mistake would really run. The test
    // therefore looks at what is left on disk and not at a list of recorded calls.
    env.launcher = std::make_shared<kq::DesktopLauncher>();
    run = kq::reader::StartReader({book.string()}, env);
    TMainForm& form = *run->mainForm();
    form.resize(900, 700);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    pumpEvents();
    kq::TXBKbox* page = box(form);
    ASSERT_NE(page, nullptr);
    // The click is aimed at the linked word itself, taking the full path from mouse to launcher.
    const auto at = kq::test::pointOnLinkedWord(*page, "example");
    ASSERT_TRUE(at);
    boxes->clear();
    QTest::mouseClick(page, Qt::LeftButton, {}, *at);
    pumpEvents(500); // time for a started shell to leave its mark
    EXPECT_EQ(boxes->texts(), std::vector<std::string>{"La chiave di registro indicata risulta vuota! (" + address + ")"});
    // PWNED is a relative name, so it would land in the folder the shell ran in: the book's or the
    // test's own.
    for (const fs::path& folder : {book.parent_path(), fs::current_path()})
        EXPECT_FALSE(fs::exists(folder / "PWNED")) << folder;
}

} // namespace

namespace {

TEST_F(ReaderLinks, ALeftClickOnThePageBackgroundOpensNoMenuTheRightOneDoes)
{
    TMainForm& form = start({exampleCopy().string()});
    form.resize(900, 700);
    form.show();
    pumpEvents();
    kq::TXBKbox* page = box(form);
    ASSERT_NE(page, nullptr);
    // Below the last line of the cover: the page's background.
    const QPoint background(page->width() / 2, page->height() - 5);
    const int shown = form.Editor().MainPageNumber();
    QTest::mouseClick(page, Qt::LeftButton, {}, background);
    pumpEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // The left click must not have followed a link either, which also confirms that the point lies
    // on none.
    EXPECT_EQ(form.Editor().MainPageNumber(), shown);
    QTest::mouseClick(page, Qt::RightButton, {}, background);
    pumpEvents();
    // The cast gives null both when no pop-up is open and when the open one is not a menu.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // Left open, it would remain the active pop-up after the test's last check.
    menu->close();
    pumpEvents();
}

} // namespace

// A link on the cover to an anchor far down page 1, a page laid out as a top
// frame showing page 1 itself over a rest frame showing page 2: the reader
// shows the layout, with the caret on the anchor in the frame showing page 1.
TEST_F(ReaderLinks, ALinkToAnAnchorOfAFramedPageShowsItInTheFrameShowingThatPage)
{
    // The book is built here piece by piece: the cover becomes page 0, the target page 1 and the
    // lower frame's page 2. The links between them go by reference and index, so a page must exist
    // before anything can point to it.
    const fs::path book = config.folder() / "ancora.xbk";
    {
        // The writer saves books.
        struct WriterEdition {
            // The destructor brings the reader edition back even when the ASSERT on saving leaves
            // the test early.
            WriterEdition() { kq::setReaderEdition(false); }
            ~WriterEdition() { kq::setReaderEdition(true); }
        } writer;
        auto services = std::make_shared<kq::DocumentServices>();
        auto recorder = std::make_shared<kq::MessageBoxRecorder>();
        services->messages = recorder;
        kq::TXBKset doc(services);
        doc.New();
        kq::TXBKtesto* cover = kq::views::addPage(doc, kq::views::pageMarkup("copertina"));
        kq::TXBKoggetto* anchor = kq::test::addObject(doc, kq::shortObj, kq::ShortObjectStates::Anchor);
        // The anchor is known by this value; the link made below asks for the same 4.
        anchor->Record().ShortObject().SetValue(4);
        std::string text;
        for (int i = 0; i < 120; ++i)
            text += "<Z S0 >riga " + std::to_string(i);
        text += "<Z S0 >qui" + kq::test::refTag(anchor->GetRef());
        kq::TXBKtesto* target = kq::views::addPage(doc, text);
        kq::views::addPage(doc, kq::views::pageMarkup("cornice in alto"));
        kq::TXBKoggetto* link = kq::test::addSpecialLink(doc, kq::SpecialLinkStates::ToTarget, 5,
                                                        target->GetRef(), 4, "");
        // The cover's text is set only now, because its tag needs the link, and the link needs the
        // target page. The cover itself was added first so that it gets index 0.
        std::string linked = kq::views::pageMarkup(kq::test::refTag(link->GetRef()) + "vai all'ancora<%>");
        // The content is stored with a closing zero byte.
        linked.push_back('\0');
        cover->SetMainContent(std::vector<std::uint8_t>(linked.begin(), linked.end()));
        doc.Header().setI32(kq::XBKheader::CoverPageAt, cover->Index());

        // The layout is a small tree: a root with id 1 and two children, ids 2 and 3, which name
        // it as their parent. The upper child is 300 pixels high and shows the target page itself;
        // the other takes the remaining height and shows page 2.
        kq::FrameNode layout {kq::FrameRecord::Defaults(1), {}};
        layout.record.SetKind(kq::kFrameLeft);
        layout.record.SetHasChildren(true);
        kq::FrameRecord top = kq::FrameRecord::Defaults(2);
        top.SetParentId(1);
        top.SetKind(kq::kFrameTop);
        top.SetPageNumber(target->Index());
        top.SetSizeKind(kq::kFrameSizePixels);
        top.SetPixels(300);
        kq::FrameRecord rest = kq::FrameRecord::Defaults(3);
        rest.SetParentId(1);
        rest.SetKind(kq::kFrameRestBelow);
        rest.SetPageNumber(2);
        rest.SetSizeKind(kq::kFrameSizeRest);
        // The order counts: the check at the end takes the first child for the top frame.
        layout.children = {{top, {}}, {rest, {}}};
        auto made = doc.MakeObjectOfKind(kq::mappaFrame);
        made->Clear();
        made->SetInUse();
        made->Record().FrameLayout().SetReaderParam(std::int32_t(kq::kFrameRecordSize));
        made->SetMainContent(kq::WriteFrameLayoutRecords(layout));
        // Registering hands the object over to the book, and the page then refers to it by the
        // index it was given.
        target->Record().Page().SetFrameLayout(kq::TXBKoggetto::Register(std::move(made))->Index());
        ASSERT_TRUE(doc.SaveToFile(book)) << (recorder->texts().empty() ? "" : recorder->texts().back());
    }
    TMainForm& form = start({book.string()});
    form.resize(900, 700);
    form.show();
    pumpEvents();
    kq::TInsiemeCornici& editor = form.Editor();
    // The link lies on the cover, so the book has to open there.
    ASSERT_EQ(editor.MainPageNumber(), 0);
    const auto place = linkPlace(*box(form), 0);
    ASSERT_TRUE(place);
    clickAt(*box(form), *place);

    // The main page is the target, although its text is shown inside a frame of its own layout.
    ASSERT_EQ(editor.MainPageNumber(), 1);
    kq::TXBKFrame* root = editor.RootFrame();
    ASSERT_TRUE(root);
    ASSERT_EQ(root->Children().size(), 2u);
    // The frame showing the target page; the other one shows page 2 and has no such anchor.
    kq::TXBKpage* shown = root->Children()[0]->PageView();
    ASSERT_TRUE(shown && shown->Box());
    EXPECT_EQ(shown->PageNumber(), 1);
    // The caret on the anchor's line, that line in sight.
    kq::TXBKbox& text = *shown->Box();
    // The paragraph of the line "qui", counted from 0 after the 120 filler lines.
    EXPECT_EQ(text.Cursor().Position().paragraph, 120);
    // The caret's height within the text, moved by the box's own position and less the distance
    // scrolled. With the box at 0, a caret at 2000 and 1800 scrolled away, it stands at 200,
    // inside a frame 300 high; unscrolled it would be at 2000 and fail.
    const int onScreen = text.y() + text.Cursor().Position().y - shown->VertPos();
    EXPECT_GE(onScreen, 0);
    EXPECT_LT(onScreen, shown->ClientSize().height());
}
