// Random input through the reader: its main window on the example e-book,
// and every dialog its commands open, each opened from its command on the
// place of the book it works on. The reader never writes the book: its
// file must be byte for byte as it was after each window.
#include "components/qt/CommandTable.h"
#include "model/qt/ProgramServices.h"
#include "platform/Edition.h"
#include "platform/qt/RecordingLauncher.h"
#include "reader/ReaderMenus.h"
#include "reader/StartReader.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/UserName.h"
#include "tests/windowfuzz/ProgramPlaces.h"
#include "tests/windowfuzz/WindowRun.h"

#include <QAction>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace kq;
using namespace kq::test;
namespace fs = std::filesystem;

constexpr double kMainWindowSeconds = 30;
constexpr double kDialogSeconds = 3;

// Pop-ups and the places their commands work on; menu bar items work on the text.
const std::pair<const char*, Place> kPopupPlaces[] = {
    {"PopupMenuCornice", Place::ChildFrame}, {"PopupMenuCorniceUnica", Place::Text},
    {"PopupMenuImmagine", Place::Picture},   {"PopupMenuTabella", Place::Table},
    {"PopupMenuZona", Place::Zone},          {"PopupMenuInput", Place::Field},
    {"PopupMenuButton", Place::Button},      {"PopupSpecLink", Place::SpecialLink},
    {"PopupMenuCommento", Place::Text},      {"PopupMenuEmbed", Place::Text},
    {"PopupMenuFloating", Place::Text},
};

// One command to run and where: item is the name looked up with form->action, and place matters
// only when popup is true, since only then is a spot of the book right-clicked first.
struct Opener {
    std::string item;
    Place place;
    bool popup;
};

// Binary mode keeps line ends untranslated, so the comparison is byte for byte; a file that cannot
// be opened reads as an empty string.
std::string bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Lists menu items whose caption ends in "...", each with its place, then the toolbar-style
// buttons whose handler no item has.
std::vector<Opener> readerOpeners()
{
    const auto table = reader::ReaderCommands();
    std::vector<Opener> out;
    // Holds the handlers of all items, with or without "...", before any button is looked at, so a
    // button that repeats a menu command is left out.
    std::set<std::string> handlers;
    for (const CommandEntry& e : table)
        if (e.kind == CommandKind::Item)
            handlers.insert(e.handler);
    for (const CommandEntry& e : table)
        if (e.kind == CommandKind::Item && std::string_view(e.caption).ends_with("...")) {
            Place place = Place::Text;
            bool popup = false;
            std::string parent = e.parent;
            // Climbs from the item's parent to the nearest pop-up. An item in a submenu of
            // PopupMenuTabella first meets the submenu, then the pop-up, and ends as Place::Table
            // with popup true. A pop-up missing from kPopupPlaces keeps Place::Text; an item with
            // no pop-up above it stays a menu bar item.
            while (const CommandEntry* up = FindCommand(table, parent)) {
                if (up->kind == CommandKind::Popup) {
                    popup = true;
                    for (const auto& [name, where] : kPopupPlaces)
                        if (parent == name)
                            place = where;
                    break;
                }
                if (!*up->parent)
                    break;
                parent = up->parent;
            }
            out.push_back({e.name, place, popup});
        }
    // The insert also drops a second button with the same handler, and buttons without a handler
    // are passed over.
    for (const CommandEntry& e : table)
        if (e.kind == CommandKind::Button && *e.handler && handlers.insert(e.handler).second)
            out.push_back({e.name, Place::Text, false});
    return out;
}

// Each test gets its own copy of the example book and a running reader on it. The constructor
// records the bytes before the reader starts; checkBook compares against them after a window and
// restarts the reader if its form is gone.
class ReaderWindows : public testing::Test {
protected:
    ReaderWindows()
    {
        setReaderEdition(true);
        book = run.folder() / "esempio.xbk";
        fs::copy_file(exampleBook(), book);
        original = bytesOf(book);
        start();
    }
    // The reader goes first, then the objects it left to deleteLater, and only then is the edition
    // switched back.
    ~ReaderWindows() override
    {
        readerRun.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setReaderEdition(false);
    }

    // Also serves as a restart, so the old reader and its deferred deletions are finished before a
    // new one opens the same book. The ASSERT lines leave only this function; callers go on unless
    // they check for a fatal failure.
    void start()
    {
        readerRun.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        reader::ReaderEnvironment env;
        auto services = MakeProgramServices(reader::kProgramName);
        services->messages = run.boxes;
        env.services = services;
        env.launcher = launcher;
        readerRun = reader::StartReader({book.string()}, env);
        form = readerRun->mainForm();
        ASSERT_NE(form, nullptr);
        // File, printer and other dialogs are answered from run.rng, the same generator for all
        // three.
        form->SetDialogServices(std::make_unique<RandomDialogServices>(run.rng, *run.boxes, run.files,
                                                                       Product::Reader));
        form->SetFileChooser(std::make_unique<RandomFileChooser>(run.rng, run.files));
        form->SetPrinterDialog(std::make_unique<RandomPrinterDialog>(run.rng, run.files));
        form->resize(900, 700);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        run.places.keep(book);
        pumpOnce();
    }

    // The book file as it was; a window the input closed gives way to a new one.
    void checkBook(const std::string& name)
    {
        // Compared inside EXPECT_TRUE, a mismatch does not print the whole book.
        EXPECT_TRUE(bytesOf(book) == original) << name << ": the reader changed the book";
        if (!form || !form->isVisible())
            start();
    }

    void openFrom(const Opener& opener)
    {
        if (!form)
            return;
        // The right click comes before the enabled check, so the check sees the command's state at
        // that place.
        if (opener.popup)
            rightClickPlace(opener.place, form->Editor(), form->mainXBKset(), 0);
        QAction* action = form->action(opener.item.c_str());
        if (!action || !action->isEnabled()) {
            InputLog::instance().add("%s is disabled here", opener.item.c_str());
            return;
        }
        action->trigger();
    }

    WindowRun run;
    StoredUserName userName;
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    std::unique_ptr<reader::ReaderRun> readerRun;
    // Turns null when the form is deleted, which checkBook and openFrom test for.
    QPointer<reader::TMainForm> form;
    fs::path book;
    std::string original;
};

TEST_F(ReaderWindows, MainWindow)
{
    run.scene("Velmar main window", form, {}, kMainWindowSeconds,
              [this](const std::string& name) { checkBook(name); });
}

TEST_F(ReaderWindows, EveryDialog)
{
    const std::vector<Opener> openers = readerOpeners();
    // With an empty list the loop would pass without opening anything.
    ASSERT_FALSE(openers.empty());
    for (const Opener& opener : openers) {
        run.scene("Velmar " + opener.item, form, [this, opener] { openFrom(opener); }, kDialogSeconds,
                  [this](const std::string& name) { checkBook(name); });
        // A failed restart in checkBook returns only from start, so the loop has to stop here
        // itself.
        if (HasFatalFailure())
            return;
    }
}

} // namespace
