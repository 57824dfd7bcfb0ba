// Both programs' command tables walked on their shown windows: every item
// and button a user can see runs a command, what the programs hide stays
// hidden, a sub-menu with nothing to offer is disabled, and no key is held
// by two items.
#include "components/qt/CommandTable.h"
#include "model/MessageBoxRecorder.h"
#include "model/qt/ProgramServices.h"
#include "platform/qt/RecordingLauncher.h"
#include "reader/ReaderMenus.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"
#include "writer/MainMenus.h"
#include "writer/StartWriter.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <span>
#include <string>

namespace {

namespace fs = std::filesystem;
using kq::CommandEntry;
using kq::CommandKind;

// Items shown without a command of their own, each with its reason.
const std::map<std::string_view, const char*> kWriterWithoutCommand = {};
// While this is empty no item is excused. Only the names are looked up; the reasons are for the
// reader of the table.
const std::map<std::string_view, const char*> kReaderWithoutCommand = {};

// Items hidden in the table that a program shows when something holds.
const std::map<std::string_view, const char*> kShownWhen = {
    {"Esempiineditor1", "the writer shows it when the examples folder exists"},
    {"Help1", "the writer shows it in place of the examples item, with F1"},
    {"N37", "the visited pages' separator, shown once a page was visited"},
    {"N39", "the visited pages' separator, shown once a page was visited"},
    {"Ricaricapagina1", "the writer shows it in preview only"},
    {"Userdata1", "the reader shows it at creation"},
};

// Shown to a user: the item and every menu above it visible.
bool shownToUser(const QWidget& window, std::span<const CommandEntry> table, const CommandEntry& e)
{
    // Starts from the item itself and then climbs by parent names. An entry without an action in
    // the window counts as not shown.
    const QAction* a = kq::CommandAction(window, e.name);
    if (!a || !a->isVisible())
        return false;
    // The climb ends at the first parent that is not in the table or is not a menu, so a button
    // outside the menus needs only to be visible itself.
    for (const CommandEntry* up = kq::FindCommand(table, e.parent); up && up->kind == CommandKind::Menu;
         up = kq::FindCommand(table, up->parent)) {
        const QMenu* menu = kq::CommandMenu(window, up->name);
        if (!menu || !menu->menuAction()->isVisible())
            return false;
    }
    return true;
}

std::vector<std::string> shownWithoutCommand(const QWidget& window, std::span<const CommandEntry> table,
                                             const std::map<std::string_view, const char*>& excused)
{
    std::vector<std::string> missing;
    for (const CommandEntry& e : table) {
        if (e.kind != CommandKind::Item && e.kind != CommandKind::Button)
            continue;
        // Being shown is tested first, and that guarantees an action exists, so the line below can
        // use it without a null check.
        if (!shownToUser(window, table, e) || excused.count(e.name))
            continue;
        // An action on which "bound" was not set gives an invalid value, which reads as false, so
        // it is listed as missing.
        if (!kq::CommandAction(window, e.name)->property("bound").toBool())
            missing.push_back(e.name);
    }
    return missing;
}

std::vector<std::string> hiddenButShown(const QWidget& window, std::span<const CommandEntry> table)
{
    std::vector<std::string> shown;
    for (const CommandEntry& e : table) {
        // Entries the programs may reveal are left out by name, whatever state they are in now.
        if (!(e.flags & kq::kHidden) || kShownWhen.count(e.name))
            continue;
        // Only the item's own visibility counts here: a hidden item turned visible is reported
        // even when the menu above it is hidden.
        if (const QAction* a = kq::CommandAction(window, e.name); a && a->isVisible())
            shown.push_back(e.name);
    }
    return shown;
}

// Sub-menus whose shown items are all disabled while the sub-menu is not.
std::vector<std::string> emptyButEnabledSubMenus(const QWidget& window, std::span<const CommandEntry> table)
{
    std::vector<std::string> wrong;
    for (const CommandEntry& e : table) {
        // Menus without a parent are the top-level ones and are not judged.
        if (e.kind != CommandKind::Menu || !*e.parent)
            continue;
        QMenu* menu = kq::CommandMenu(window, e.name);
        if (!menu || !menu->menuAction()->isVisible() || !menu->menuAction()->isEnabled())
            continue;
        bool any = false;
        // One visible, enabled action is enough, and separators do not count as something to
        // offer.
        for (const QAction* a : menu->actions())
            any = any || (!a->isSeparator() && a->isVisible() && a->isEnabled());
        if (!any)
            wrong.push_back(e.name);
    }
    return wrong;
}

std::vector<std::string> keysHeldTwice(const QWidget& window)
{
    // Maps each key to the first action found with it.
    std::map<QString, QString> holder;
    std::vector<std::string> twice;
    // The search covers actions at any depth below the window, including hidden and disabled ones.
    for (const QAction* a : window.findChildren<QAction*>())
        for (const QKeySequence& key : a->shortcuts()) {
            if (key.isEmpty())
                continue;
            const QString text = key.toString(QKeySequence::PortableText);
            // An existing entry is not replaced by emplace, so a third action with the same key is
            // again reported against the first.
            if (const auto [it, fresh] = holder.emplace(text, a->objectName()); !fresh)
                twice.push_back((text + QStringLiteral(" on ") + it->second + QStringLiteral(" and ") +
                                 a->objectName())
                                    .toStdString());
        }
    return twice;
}

// Comparing with an empty list makes a failure print the offending names, and all four checks run
// even when an earlier one fails.
void walk(const QWidget& window, std::span<const CommandEntry> table,
          const std::map<std::string_view, const char*>& excused)
{
    EXPECT_EQ(shownWithoutCommand(window, table, excused), std::vector<std::string>{});
    EXPECT_EQ(hiddenButShown(window, table), std::vector<std::string>{});
    EXPECT_EQ(emptyButEnabledSubMenus(window, table), std::vector<std::string>{});
    EXPECT_EQ(keysHeldTwice(window), std::vector<std::string>{});
}

class WriterWalk : public testing::Test {
protected:
    kq::test::TempConfig config;
    kq::test::StoredUserName userName;
    // Uses the folder of config, which therefore has to be declared first; being destroyed in
    // reverse order, the variable is restored before that folder's owner goes.
    kq::test::ScopedEnv data{"XDG_DATA_HOME", (config.folder() / "data").string()};
};

TEST_F(WriterWalk, EditAndPreviewOnTheExample)
{
    const fs::path book = config.folder() / "esempio.xbk";
    fs::copy_file(kq::test::exampleBook(), book);
    kq::writer::WriterEnvironment env;
    auto services = kq::MakeProgramServices(kq::writer::kProgramName);
    // Boxes go to a recorder, so that none waits for an answer in a test without a user. This and
    // the launcher must be in place before StartWriter.
    services->messages = std::make_shared<kq::MessageBoxRecorder>();
    env.services = services;
    env.launcher = std::make_shared<kq::RecordingLauncher>();
    auto run = kq::writer::StartWriter({book.string()}, env);
    auto& form = *run->mainForm();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    {
        SCOPED_TRACE("editing");
        walk(form, kq::writer::WriterCommands(), kWriterWithoutCommand);
    }
    QAction* edit = kq::CommandAction(form, "EditButton");
    ASSERT_TRUE(edit);
    // Pressing the button takes the same window from editing to preview, and the pending events
    // are handled before its items are walked again.
    edit->trigger();
    QCoreApplication::processEvents();
    {
        SCOPED_TRACE("preview");
        walk(form, kq::writer::WriterCommands(), kWriterWithoutCommand);
    }
    // Ends the writer while its environment and settings folder still exist; the form reference
    // must not be used after this.
    run.reset();
    // Objects left to deleteLater would wait for an event loop that the test does not run, so they
    // are deleted now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Adds nothing to the fixture but a suite name of its own for this walk.
class ReaderWalk : public kq::test::ReaderFixture {};

TEST_F(ReaderWalk, TheExampleShown)
{
    kq::reader::TMainForm& form = start({exampleCopy().string()});
    walk(form, kq::reader::ReaderCommands(), kReaderWithoutCommand);
}

} // namespace
