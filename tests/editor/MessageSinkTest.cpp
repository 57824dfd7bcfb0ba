/*
 * Shows an error and an info message through StandardMessages, which isn't handed the recorder:
 * having a MessageBoxRecorder alive must be enough to catch both in order.
 */
#include "editor/MessageSink.h"
#include "model/MessageBoxRecorder.h"

#include <gtest/gtest.h>

using namespace kq;

TEST(MessageSink, StandardMessagesUseTheProgramsBoxes)
{
    MessageBoxRecorder boxes;
    StandardMessages sink;
    sink.ShowError("Truncated line!");
    sink.ShowInfo("Truncated line!");
    ASSERT_EQ(boxes.calls().size(), 2u);
    EXPECT_EQ(boxes.calls()[0].icon, MessageIcon::Error);
    EXPECT_EQ(boxes.calls()[0].text, "Truncated line!");
    EXPECT_EQ(boxes.calls()[1].icon, MessageIcon::Information);
}
