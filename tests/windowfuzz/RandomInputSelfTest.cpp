// The random input itself: a seed gives the same inputs again, a loop that
// does not answer ends the run with its stack and inputs, and a window that
// has become a child (a docked toolbar) gets no native window of its own.
#include "tests/windowfuzz/InputLog.h"
#include "tests/windowfuzz/LoopWatchdog.h"
#include "tests/windowfuzz/RandomInput.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

namespace {

using namespace kq::test;

std::unique_ptr<QWidget> smallWindow()
{
    auto window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    layout->addWidget(new QLineEdit);
    layout->addWidget(new QCheckBox(QStringLiteral("Scelta")));
    layout->addWidget(new QPushButton(QStringLiteral("Ok")));
    window->resize(300, 200);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
}

std::string inputsOf(std::uint64_t seed)
{
    auto window = smallWindow();
    FuzzRng rng{seed};
    RandomInput input(rng);
    RandomInput::Scene scene;
    scene.name = "finestra";
    scene.base = window.get();
    scene.seconds = 3600;
    scene.maxSteps = 40; // fewer than the log keeps
    InputLog::instance().setHeading("replay");
    input.run(scene);
    return InputLog::instance().text();
}

TEST(RandomInput, ASeedGivesTheSameInputsAgain)
{
    const std::string first = inputsOf(WindowSeed(7, "finestra"));
    EXPECT_NE(first.find("40 "), std::string::npos) << first; // the 41st line: the end
    EXPECT_EQ(inputsOf(WindowSeed(7, "finestra")), first);
    EXPECT_NE(inputsOf(WindowSeed(8, "finestra")), first);
}

TEST(RandomInput, ACommandThatKeepsTheLoopBusyIsCaught)
{
    auto window = smallWindow();
    std::atomic<long> worked = -1;
    LoopWatchdog watchdog(std::chrono::milliseconds(300), [&worked](long, long workedMs) { worked = workedMs; });
    watchdog.arm(true);
    FuzzRng rng{1};
    RandomInput input(rng);
    RandomInput::Scene scene;
    scene.name = "bloccata";
    scene.base = window.get();
    scene.maxSteps = 3;
    scene.seconds = 60;
    // The scene's command works without returning to the loop until caught
    // (or for ten seconds of the clock).
    scene.open = [&worked] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (worked < 0 && std::chrono::steady_clock::now() < end) {
        }
    };
    input.run(scene);
    watchdog.arm(false);
    EXPECT_GE(worked.load(), 0) << "the busy command was not caught";
}

// A floating toolbar the input before has docked is a child again: the
// inputs meant for it are left out. Made native instead, it would make every
// toolbar of the window native, and those keep their native windows through
// docking and floating, flushed by the main window's backing store and their own.
TEST(RandomInput, AWindowThatBecameAChildGetsNoNativeWindow)
{
    QMainWindow main;
    auto* moved = new QToolBar(QStringLiteral("Spostata"), &main);
    auto* other = new QToolBar(QStringLiteral("Ferma"), &main);
    moved->addAction(QStringLiteral("Uno"));
    other->addAction(QStringLiteral("Due"));
    main.addToolBar(moved);
    main.addToolBar(other);
    main.setCentralWidget(new QLineEdit);
    main.resize(400, 300);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    // Floated and docked again with the flags a drag gives it.
    moved->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    moved->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(moved));
    EXPECT_EQ(InputWindowOf(moved), moved->windowHandle());
    moved->setWindowFlags(Qt::Widget);
    moved->show();
    ASSERT_FALSE(moved->isWindow());

    EXPECT_EQ(InputWindowOf(moved), nullptr);
    for (QWidget* w : {static_cast<QWidget*>(moved), static_cast<QWidget*>(other), main.centralWidget()}) {
        EXPECT_FALSE(w->testAttribute(Qt::WA_NativeWindow)) << w->windowTitle().toStdString();
        EXPECT_EQ(w->windowHandle(), nullptr) << w->windowTitle().toStdString();
    }
}

} // namespace
