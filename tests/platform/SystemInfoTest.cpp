/*
 * Checks the system values the program reads and that an override replaces them for a limited
 * time.
 */
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(SystemInfo, ModernDefaultsAndOverride)
{
    EXPECT_EQ(systemInfo().pixelsPerInch, 96);
    EXPECT_GT(systemInfo().majorVersion, 4);
    EXPECT_FALSE(systemInfo().userName.empty());
    {
        SystemInfo low = systemInfo();
        low.majorVersion = 4;
        low.freeResourcesPercent = 3;
        // Works from a changed copy; leaving the block ends the override, and 100 percent is
        // reported again.
        SystemInfoOverride guard(low);
        EXPECT_EQ(systemInfo().freeResourcesPercent, 3);
    }
    EXPECT_EQ(systemInfo().freeResourcesPercent, 100);
}

} // namespace
} // namespace kq
