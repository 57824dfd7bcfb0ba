/*
 * Starts short real programs and checks when, how often and on which thread the end-of-program
 * callback runs. The callback arrives through the Qt event loop, so a test sees it only while it
 * pumps events, and a QCoreApplication must exist before the tests run.
 */
#include "components/qt/TProcDoneThread.h"

#include "platform/ProcessSpawn.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <vector>

namespace kq {
namespace {

// Asks done before each round of events and once more after the loop, so a condition met in the
// last round still counts. It can be asked many times and should only look, not change anything.
template <class Done>
bool runUntilTProcDoneThread(Done done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The condition is never true, so events are pumped for the whole time and a late or second
// callback would show.
void settle(int ms) { runUntilTProcDoneThread([] { return false; }, ms); }

pid_t spawn(std::vector<std::string> argv) { return SpawnProgram(argv, {}); }

TEST(TProcDoneThread, ProgramEndingAtOnceCallsOnceOnTheGuiThread)
{
    QObject receiver;
    int calls = 0;
    bool onGui = false;
    const pid_t pid = spawn({"/bin/true"});
    ASSERT_GT(pid, 0);
    auto watcher = TProcDoneThread::Create(pid, &receiver, [&] {
        ++calls;
        onGui = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    // Never from inside Create, even when the program is already gone.
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(runUntilTProcDoneThread([&] { return calls > 0; }, 5000));
    settle(100);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onGui);
}

TEST(TProcDoneThread, TwoProgramsCallEachAtItsOwnEnd)
{
    QObject receiver;
    std::vector<int> order;
    // The slower program is started first, so {2, 1} shows the order of ending, not of creation.
    auto slow = TProcDoneThread::Create(spawn({"sleep", "0.4"}), &receiver, [&] { order.push_back(1); });
    auto fast = TProcDoneThread::Create(spawn({"sleep", "0.05"}), &receiver, [&] { order.push_back(2); });
    ASSERT_TRUE(runUntilTProcDoneThread([&] { return order.size() == 2; }, 5000));
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST(TProcDoneThread, ReceiverGoneFirstIsNeverCalled)
{
    auto receiver = std::make_unique<QObject>();
    bool called = false;
    auto watcher = TProcDoneThread::Create(spawn({"sleep", "0.1"}), receiver.get(), [&] { called = true; });
    // Destroyed while the program still sleeps; the wait of 500 ms then covers its end at about
    // 100 ms.
    receiver.reset();
    settle(500);
    EXPECT_FALSE(called);
}

TEST(TProcDoneThread, DetachedWatcherStaysSilentWhileTheProgramRunsOn)
{
    QObject receiver;
    bool called = false;
    const pid_t pid = spawn({"sleep", "0.3"});
    auto watcher = TProcDoneThread::Create(pid, &receiver, [&] { called = true; });
    watcher->Detach();
    // Signal 0 delivers nothing and only checks that the process exists.
    EXPECT_EQ(::kill(pid, 0), 0) << "the program goes on";
    settle(700);
    EXPECT_FALSE(called);
}

TEST(TProcDoneThread, NoProcessEndsTheWaitAtOnce)
{
    QObject receiver;
    int calls = 0;
    auto watcher = TProcDoneThread::Create(-1, &receiver, [&] { ++calls; });
    ASSERT_TRUE(runUntilTProcDoneThread([&] { return calls > 0; }, 2000));
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace kq
