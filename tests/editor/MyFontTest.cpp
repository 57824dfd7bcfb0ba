/*
 * Pins the starting values of a font record and the direction of AssignTo, from the object into
 * its argument.
 */
#include "editor/MyFont.h"

#include <gtest/gtest.h>

using namespace kq;

TEST(MyFont, NewRecordHasTheDefaults)
{
    const TMyFont f;
    EXPECT_EQ(f.name, "");
    EXPECT_TRUE(f.style.empty());
    EXPECT_EQ(f.colour, 0);
    EXPECT_EQ(f.size, 10);
    EXPECT_EQ(f.position, fpNormal);
}

TEST(MyFont, AssignToAnotherRecordCopiesThePositionToo)
{
    TMyFont a;
    // All five fields differ from their defaults, so one left uncopied fails the comparison.
    a.name = "Arial";
    a.style = {FontStyle::Bold, FontStyle::Underline};
    a.colour = 0x123456;
    a.size = 17;
    a.position = fpSubscript;
    TMyFont b;
    a.AssignTo(b);
    EXPECT_EQ(b, a);
}
