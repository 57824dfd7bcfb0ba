// The file finder on a temporary tree with a folder-link loop, a dangling
// link and a deep document.
#include "writer/dialogs/search/TFTrovaFile.h"

#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/support/WhenModalShows.h"
#include "writer/dialogs/base/FileBrowser.h"
#include "writer/dialogs/search/FileFinder.h"
#include "writer/dialogs/search/FileFinderHook.h"

#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fstream>

using namespace kq;
using namespace kq::views;
namespace fs = std::filesystem;

namespace {

// Checks file-name masks on their own, then runs the finder dialog over a small tree built to trip
// a directory walk. A search goes on while events are pumped, and the caption of the search button
// is the running flag: tests start it, pump until the caption is back, then read the result list.
// The dialog is used both directly through a fixture and modally, as opened from the file browser.
TEST(FileFinder, MasksIgnoreCaseAndHtmFindsHtml)
{
    // Each row is a name, the masks and the expected answer. "*.htm" also takes "pagina.html" but
    // not "pagina.htmx", and "*.*" wants a real dot, so "qualsiasi" fails where "uno.due" passes.
    struct Case {
        const char* name;
        std::vector<std::string> masks;
        bool match;
    } cases[] = {
        {"Esempio.XBK", {"*.xbk"}, true},
        {"esempio.xbk", {"ESEMPIO.XBK"}, true},
        {"pagina.html", {"*.htm"}, true},
        {"pagina.htm", {"*.htm"}, true},
        {"pagina.htmx", {"*.htm"}, false},
        {"a.cus", {"*.CUS"}, true},
        {"a.txt", {"*.xbk"}, false},
        {"qualsiasi", {"*.*"}, false},
        {"uno.due", {"*.*"}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileFinder::MatchesMask(c.name, c.masks), c.match) << c.name;
}

// The link "giro" inside a/b points back to a, so following it blindly gives a/b/giro/b/giro and
// so on. "rotto.xbk" has a document's extension, but its target is never created.
struct Tree {
    Tree()
    {
        const fs::path deep = root.path() / "a" / "b" / "c";
        fs::create_directories(deep);
        // Plain text under a document's extension: the finder can list it by name, while loading
        // it for the preview fails.
        std::ofstream(deep / "Esempio.XBK") << "non un documento";
        std::ofstream(root.path() / "a" / "lib.cus") << "x";
        fs::create_directory_symlink(root.path() / "a", root.path() / "a" / "b" / "giro");
        fs::create_symlink(root.path() / "manca.xbk", root.path() / "rotto.xbk");
    }
    test::TempFolder root;
};

// The tree and the services are declared above the finder, so they outlive it on destruction.
struct FinderFixture {
    FinderFixture()
    {
        boxes = std::make_shared<MessageBoxRecorder>();
        docServices = std::make_shared<DocumentServices>(*test::servicesWith(boxes));
        InstallEditorPageViews(*docServices);
        finder = std::make_unique<TFTrovaFile>(services, docServices);
        finder->SetFolder(QString::fromStdString(tree.root.path().string()));
    }
    QListWidget& list() { return *finder->findChild<QListWidget*>(QStringLiteral("ListBox1")); }
    QPushButton& button(const char* name) { return *finder->findChild<QPushButton*>(QString::fromLatin1(name)); }
    // Waits for the caption to return to "&Cerca", for at most 500 rounds. It gives up silently,
    // so callers must check the list themselves.
    void waitEnd()
    {
        for (int i = 0; i < 500 && button("BCerca").text() != QStringLiteral("&Cerca"); ++i)
            pump(2);
    }

    Tree tree;
    test::ScriptedDialogServices services;
    std::shared_ptr<MessageBoxRecorder> boxes;
    std::shared_ptr<DocumentServices> docServices;
    std::unique_ptr<TFTrovaFile> finder;
};

TEST(TFTrovaFile, FindsTheDeepDocumentThroughALoopAndADanglingLink)
{
    FinderFixture f;
    f.finder->show();
    f.finder->BCercaClick();
    // The caption changes within the click itself, before any event is pumped; waitEnd relies on
    // this, or it would return at once.
    EXPECT_EQ(f.button("BCerca").text(), QStringLiteral("&Interrompi"));
    f.waitEnd();
    // Exactly one hit: the loop must not list the document again under a longer path, and the
    // dangling link must not appear.
    ASSERT_EQ(f.list().count(), 1);
    // A path through the loop would end in "giro/b/c/Esempio.XBK", so this suffix also proves the
    // direct route.
    EXPECT_TRUE(f.list().item(0)->text().endsWith(QStringLiteral("a/b/c/Esempio.XBK")));

    // A damaged document: the loader's message, and the finder goes on.
    f.list().setCurrentRow(0);
    EXPECT_TRUE(f.button("BApri").isEnabled());
    EXPECT_FALSE(f.boxes->calls().empty());
}

TEST(TFTrovaFile, OneFileByNameAndAPrototypeLibraryWithoutPreview)
{
    FinderFixture f;
    // Lower case on purpose: the file on disk is "Esempio.XBK".
    f.finder->SetSingleFile(QStringLiteral("esempio.xbk"));
    f.finder->show();
    f.finder->BCercaClick();
    f.waitEnd();
    EXPECT_EQ(f.list().count(), 1);

    // The same finder searches again, so a count of 1 also shows that the earlier hit was cleared.
    f.finder->SetSingleFile(QStringLiteral("*.cus"));
    f.finder->BCercaClick();
    f.waitEnd();
    ASSERT_EQ(f.list().count(), 1);
    f.list().setCurrentRow(0);
    EXPECT_TRUE(f.button("BApri").isEnabled());
    EXPECT_FALSE(f.finder->findChild<QWidget*>(QStringLiteral("InsiemeCornici1"))->isVisible());
    EXPECT_FALSE(f.finder->findChild<QWidget*>(QStringLiteral("Image1"))->isVisible());
}

TEST(TFTrovaFile, FileBrowserFindsThroughItInItsMode)
{
    FinderFixture f;
    const QString root = QString::fromStdString(f.tree.root.path().string());
    FileBrowser browser(f.docServices);
    browser.SetFinder(FileFinderHook(f.services, f.docServices), 3);
    int mode = -1;
    // Set up before the click below, since that click does not return until the modal finder has
    // closed.
    test::WhenModalShows<TFTrovaFile> act([&](TFTrovaFile& finder) {
        mode = finder.Mode;
        finder.SetFolder(root);
        finder.SetSingleFile(QStringLiteral("*.xbk"));
        finder.BCercaClick();
        auto& list = *finder.findChild<QListWidget*>(QStringLiteral("ListBox1"));
        auto& cerca = *finder.findChild<QPushButton*>(QStringLiteral("BCerca"));
        // The same wait as in the fixture, repeated because this finder is the one made by the
        // browser.
        for (int i = 0; i < 500 && cerca.text() != QStringLiteral("&Cerca"); ++i)
            pump(2);
        list.setCurrentRow(0);
        finder.findChild<QPushButton*>(QStringLiteral("BApri"))->click();
    });
    browser.SBtrovaFile->click();
    ASSERT_TRUE(act.came());
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(browser.SelectedFile(), root + QStringLiteral("/a/b/c/Esempio.XBK"));
}

TEST(TFTrovaFile, NothingArrivesAfterTheSearchStops)
{
    FinderFixture f;
    f.finder->show();
    f.finder->BCercaClick();
    // The same handler starts a search when idle and stops it when one is running.
    f.finder->BCercaClick(); // interrupted at once
    EXPECT_EQ(f.button("BCerca").text(), QStringLiteral("&Cerca"));
    const int kept = f.list().count();
    // Gives any result still queued a chance to arrive; the count, whatever it was at the stop,
    // must not move.
    pump(50);
    EXPECT_EQ(f.list().count(), kept);
}

} // namespace
