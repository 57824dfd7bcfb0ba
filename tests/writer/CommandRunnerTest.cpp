/*
 * Checks that a command runner returns to idle and gives the focus back however a command ends,
 * and that it turns exceptions into a false result and at most one error text. The cases also
 * cover nesting, the separate background state and callbacks that throw themselves.
 */
#include "writer/CommandRunner.h"
#include "writer/SilentAbort.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kq::writer {
namespace {

// The callbacks capture this, so a Runner must stay where it was built and not be copied or moved.
struct Runner {
    std::vector<std::string> errors;
    int refocused = 0;
    CommandRunner commands{{[this](const std::string& t) { errors.push_back(t); }, [this] { ++refocused; }}};
};

TEST(CommandRunner, EndsEveryCommandIdleAndFocused)
{
    struct Case {
        const char* what;
        std::function<void()> body;
        bool ok;
        std::vector<std::string> errors;
    };
    // An empty text and a thrown int both end in the general message, while a silent abort reports
    // nothing.
    const std::vector<Case> cases = {
        {"normal end", [] {}, true, {}},
        {"silent abort", [] { throw SilentAbort(); }, false, {}},
        {"error with its text", [] { throw std::runtime_error("File non trovato: a.xbk"); }, false, {"File non trovato: a.xbk"}},
        {"error without text", [] { throw std::runtime_error(""); }, false, {"Errore imprevisto."}},
        {"not an exception class", [] { throw 42; }, false, {"Errore imprevisto."}},
    };
    for (const Case& c : cases) {
        Runner r;
        // Starts as true so that a body that never ran fails the check below.
        bool idleInside = true;
        // The state is read before the body, which may throw.
        EXPECT_EQ(r.commands.run([&] { idleInside = r.commands.idle(); c.body(); }), c.ok) << c.what;
        EXPECT_FALSE(idleInside) << c.what;
        EXPECT_TRUE(r.commands.idle()) << c.what;
        EXPECT_EQ(r.refocused, 1) << c.what;
        EXPECT_EQ(r.errors, c.errors) << c.what;
    }
}

TEST(CommandRunner, NestedCommandLeavesOuterBusy)
{
    Runner r;
    bool idleAfterInner = true;
    r.commands.run([&] {
        // The inner run handles its own exception, so the outer body goes on to the next line. A
        // plain busy flag cleared here would wrongly read as idle.
        r.commands.run([] { throw std::runtime_error("interno"); }); // a dialog's command inside a command
        idleAfterInner = r.commands.idle();
    });
    EXPECT_FALSE(idleAfterInner);
    EXPECT_TRUE(r.commands.idle());
    // Told once, by the inner run; the outer one ends normally.
    EXPECT_EQ(r.errors, std::vector<std::string>{"interno"});
}

TEST(CommandRunner, BackgroundAndBusyAreKeptApart)
{
    Runner r;
    r.commands.setInBackground(true);
    EXPECT_FALSE(r.commands.idle());
    r.commands.setInBackground(false);
    EXPECT_TRUE(r.commands.idle());

    // The program goes to the background while a dialog runs, the command
    // ends there, and the window is idle once the program comes back.
    r.commands.run([&] { r.commands.setInBackground(true); });
    // The command is over, but the background state alone still keeps the runner from being idle.
    EXPECT_FALSE(r.commands.idle());
    r.commands.setInBackground(false);
    EXPECT_TRUE(r.commands.idle());

    // ...and comes back before the command ends: busy until it does.
    r.commands.setInBackground(true);
    // Here the background state is cleared inside the command, so only the running command can
    // make this false.
    bool idleBeforeEnd = true;
    r.commands.run([&] {
        r.commands.setInBackground(false);
        idleBeforeEnd = r.commands.idle();
    });
    EXPECT_FALSE(idleBeforeEnd);
    EXPECT_TRUE(r.commands.idle());
}

TEST(CommandRunner, FailingErrorBoxOrFocusNeverEscapes)
{
    // Three exceptions meet in one run: the command's own, the box's while telling it, and the
    // focus callback's. None may reach the caller or leave the runner busy.
    CommandRunner commands({[](const std::string&) { throw std::runtime_error("box"); },
                            [] { throw std::runtime_error("focus"); }});
    EXPECT_FALSE(commands.run([] { throw std::runtime_error("x"); }));
    EXPECT_TRUE(commands.idle());
}

} // namespace
} // namespace kq::writer
