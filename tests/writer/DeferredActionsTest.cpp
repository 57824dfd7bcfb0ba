/*
 * Checks work the writer's window puts off to timers: a next action, a save reminder and the
 * closing of a splash screen. Window supplies callbacks that record calls and answer from plain
 * flags, so a test sets a flag, ticks and reads what was recorded. Some tests call the timer
 * handlers directly, which needs no event loop; others start the real timers and wait for the
 * result. DeferredActions is built on a CommandRunner, and its idle state decides whether a
 * reminder may ask.
 */
#include "writer/DeferredActions.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace kq::writer {
namespace {

// A main window stand-in: fake actions that only record what ran.
struct Window {
    std::vector<std::string> ran;
    std::vector<std::string> errors;
    std::vector<std::string> questions;
    bool modified = false;
    bool viewer = false;
    bool searching = false;
    bool answerYes = true;
    int saves = 0;
    // Must stay declared before timers, which is built from it: members are initialised in
    // declaration order. The callbacks capture this, so a copied Window would still record into
    // the one it was copied from.
    CommandRunner commands{{[this](const std::string& t) { errors.push_back(t); }, {}}};
    DeferredActions timers{commands,
                           {[this] { ran.push_back("detectWord"); }, [this] { ran.push_back("print"); }},
                           {[this] { return viewer; }, [this] { return searching; }, [this] { return modified; },
                            [this](std::string_view q) {
                                // The view is turned into a string of its own, since the text
                                // behind it need not outlive the call.
                                questions.emplace_back(q);
                                return answerYes;
                            },
                            [this] { ++saves; }}};
};

TEST(DeferredActions, PrintSwitchRunsPrintAfterShow)
{
    Window w;
    QWidget form;
    QElapsedTimer clock;
    form.show();
    // The clock starts only once the window is exposed, so a slow show does not count towards the
    // delay measured below.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    clock.start();
    w.timers.setNextAction(FirstNextAction(ReadStartSwitches({"/PRINT", "libro.xbk"})));
    w.timers.startNextActionTimer();
    EXPECT_EQ(w.timers.nextActionTimer().interval(), 300);
    EXPECT_TRUE(w.timers.nextActionTimer().isSingleShot());
    QTRY_COMPARE_WITH_TIMEOUT(w.ran.size(), size_t(1), 5000);
    // Five percent of 300 is 15, so the earliest expected tick is at 285 ms; 280 leaves a little
    // to spare.
    EXPECT_GE(clock.elapsed(), 280); // a coarse timer may fire 5 % early
    EXPECT_EQ(w.ran, std::vector<std::string>{"print"}); // no word-processor detection first
    EXPECT_EQ(w.timers.nextAction(), NextAction::Idle);
    EXPECT_TRUE(w.commands.idle());
}

TEST(DeferredActions, FirstTickWithoutSwitchDetects)
{
    Window w;
    w.timers.setNextAction(FirstNextAction(ReadStartSwitches({"a.xbk"})));
    w.timers.TimerNextActionTimer();
    w.timers.TimerNextActionTimer(); // idle afterwards: nothing more runs
    EXPECT_EQ(w.ran, std::vector<std::string>{"detectWord"});
}

TEST(DeferredActions, ThrowingActionLeavesIdle)
{
    CommandRunner::Hooks hooks;
    std::vector<std::string> errors;
    hooks.showError = [&](const std::string& t) { errors.push_back(t); };
    CommandRunner commands(hooks);
    // The detection action and the reminder callbacks stay empty, as this test ticks only the
    // print action.
    DeferredActions timers(commands, {{}, [] { throw std::runtime_error("Stampante non disponibile"); }}, {});
    timers.setNextAction(NextAction::Print);
    // The exception has to end inside this call: if it got out, the checks below would not run.
    timers.TimerNextActionTimer();
    EXPECT_EQ(timers.nextAction(), NextAction::Idle);
    EXPECT_TRUE(commands.idle());
    EXPECT_FALSE(timers.nextActionTimer().isActive());
    EXPECT_EQ(errors, std::vector<std::string>{"Stampante non disponibile"});
}

TEST(DeferredActions, ReminderAsksOnlyAboutChanges)
{
    Window w;
    w.timers.applySaveReminder(60000);
    w.timers.TimerSaveTimer(); // unchanged: silent, and counting again
    EXPECT_TRUE(w.questions.empty());
    EXPECT_TRUE(w.timers.saveTimer().isActive());
    EXPECT_EQ(w.timers.saveTimer().interval(), 60000);

    w.modified = true;
    w.timers.TimerSaveTimer();
    EXPECT_EQ(w.questions, std::vector<std::string>{"Promemoria: vuoi salvare?"});
    EXPECT_EQ(w.saves, 1);
    w.answerYes = false;
    w.timers.TimerSaveTimer();
    EXPECT_EQ(w.saves, 1);
    EXPECT_TRUE(w.timers.saveTimer().isActive());
    EXPECT_TRUE(w.commands.idle());
}

TEST(DeferredActions, ReminderSkipsBusyWindow)
{
    struct Case {
        const char* what;
        bool viewer;
        bool searching;
    };
    for (const Case& c : {Case{"viewer mode", true, false}, Case{"search running", false, true}}) {
        // A new window for each case, with changes pending, so that only the one flag set can
        // explain the silence.
        Window w;
        w.modified = true;
        w.viewer = c.viewer;
        w.searching = c.searching;
        w.timers.applySaveReminder(60000);
        w.timers.TimerSaveTimer();
        EXPECT_TRUE(w.questions.empty()) << c.what;
    }
}

TEST(DeferredActions, ReminderDoesNothingDuringModalDialog)
{
    Window w;
    w.modified = true;
    QWidget form;
    form.show();
    w.timers.applySaveReminder(10);
    int ticksDuringDialog = 0;
    // The runner counts as busy until the dialog's loop returns, so reminder ticks arrive
    // meanwhile but must not ask.
    w.commands.run([&] {
        QDialog dialog(&form);
        // The reminder fires several times while the dialog runs its own loop;
        // the dialog ends after its fifth tick, however long that takes.
        const QMetaObject::Connection counting =
            QObject::connect(&w.timers.saveTimer(), &QTimer::timeout, &dialog, [&] {
                if (++ticksDuringDialog == 5)
                    dialog.accept();
            });
        dialog.exec();
        QObject::disconnect(counting);
    });
    EXPECT_GT(ticksDuringDialog, 3);
    EXPECT_TRUE(w.questions.empty());
    EXPECT_TRUE(w.timers.saveTimer().isActive()); // it was not stopped either
    w.answerYes = false;
    QTRY_VERIFY_WITH_TIMEOUT(!w.questions.empty(), 5000); // idle again: the next tick asks
}

TEST(DeferredActions, ReminderOffAndRestart)
{
    Window w;
    w.timers.applySaveReminder(std::nullopt);
    EXPECT_FALSE(w.timers.saveTimer().isActive());
    w.timers.applySaveReminder(0);
    EXPECT_FALSE(w.timers.saveTimer().isActive());
    w.timers.restartSaveTimer(); // a save does not switch an off reminder on
    EXPECT_FALSE(w.timers.saveTimer().isActive());
    w.timers.applySaveReminder(60000);
    w.timers.restartSaveTimer();
    EXPECT_TRUE(w.timers.saveTimer().isActive());
    // Allows up to a second for the lines since the restart, out of the full 60000 ms.
    EXPECT_EQ(w.timers.saveTimer().remainingTime() > 59000, true);
}

TEST(DeferredActions, SplashClosesOnce)
{
    Window w;
    int closed = 0;
    w.timers.startSplashTimer([&] { ++closed; });
    EXPECT_EQ(w.timers.splashTimer().interval(), 1500);
    // Called by hand long before the 1500 ms are over; the second call must find nothing left to
    // close.
    w.timers.CloseSplash();
    w.timers.CloseSplash();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(w.timers.splashTimer().isActive());
}

} // namespace
} // namespace kq::writer
