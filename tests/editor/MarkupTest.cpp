/*
 * Reads one styled paragraph from NUL-ended markup and checks that writing it back drops the NUL.
 */
#include "tests/editor/MarkupTestHost.h"

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::testing;

TEST(Markup, Smoke)
{
    TestHost host;
    auto ps = readBlock(host, std::string_view("<Z S0 >abc\0", 11));
    ASSERT_EQ(ps.size(), 1u);
    EXPECT_EQ(ps[0]->text, "abc");
    EXPECT_EQ(writeBlock(ps), "<Z S0 >abc");
}
