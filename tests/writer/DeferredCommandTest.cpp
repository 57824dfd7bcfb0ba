#include "writer/DeferredCommand.h"

#include "platform/qt/RecordingLauncher.h"

#include <gtest/gtest.h>

namespace kq::writer {
namespace {

TEST(DeferredCommand, RunsOnlyWithParams)
{
    RecordingLauncher launcher;
    EXPECT_FALSE(RunDeferredCommand({"/tmp/vostrun", {}}, launcher));
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_TRUE(RunDeferredCommand({"/tmp/vostrun", {"/home/a/Quorin con spazi"}}, launcher));
    ASSERT_EQ(launcher.started.size(), 1u);
    // The folder goes whole as one argument, and no working folder is given.
    EXPECT_EQ(launcher.started[0], (RecordingLauncher::Start{"/tmp/vostrun", {"/home/a/Quorin con spazi"}, QString()}));
    launcher.startResult = false;
    EXPECT_FALSE(RunDeferredCommand({"/tmp/vostrun", {"x"}}, launcher));
}

} // namespace
} // namespace kq::writer
