/*
 * Checks how the stored Cursors option decides which pointer pictures are used. Each test writes
 * the option into a temporary configuration, lets LoadCursorSet carry it into a ScreenCursors, and
 * then reads names, the text cursor's number or pixmap sizes back. The write has to come before
 * the load, because the pictures follow the value found at that moment.
 */
#include "writer/dialogs/options/CursorSet.h"

#include "editor/qt/ScreenCursors.h"
#include "model/u3UtilsOptions.h"
#include "tests/support/TempConfig.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(CursorSet, LoadsTheSetOfTheStoredValue)
{
    struct Case {
        const char* stored;
        const char* prefix;
        int textNumber;
    };
    // Values 1, 2 and 3 bring a prefix and their own text cursor; 0, an unlisted 7 and an empty
    // value all fall back to bare names and the I-beam.
    const Case cases[] = {{"1", "B", ScreenCursor::TextCursor}, {"2", "S", ScreenCursor::TextCursor},
                          {"3", "G", ScreenCursor::TextCursor}, {"0", "", ScreenCursor::IBeam},
                          {"7", "", ScreenCursor::IBeam},       {"", "", ScreenCursor::IBeam}};
    for (const Case& c : cases) {
        test::TempConfig config;
        WriteOption("Cursors", c.stored);
        ScreenCursors cursors;
        LoadCursorSet(cursors);
        const std::string p = c.prefix;
        EXPECT_EQ(cursors.Name(ScreenCursor::HandPoint), p + "HANDPNT") << c.stored;
        EXPECT_EQ(cursors.Name(ScreenCursor::EditHand), p + "EDITHAND") << c.stored;
        EXPECT_EQ(cursors.Name(ScreenCursor::DefaultHand), p + "DEFMANO") << c.stored;
        EXPECT_EQ(cursors.Name(ScreenCursor::DefaultHandZ), p + "DEFMANOZ") << c.stored;
        EXPECT_EQ(cursors.TextCursorNumber(), c.textNumber) << c.stored;
        if (c.textNumber == ScreenCursor::TextCursor) {
            EXPECT_EQ(cursors.Name(ScreenCursor::TextCursor), p + "EDIT") << c.stored;
        }
        // Grab and Fist keep one name in all sets, so no prefix is expected here.
        EXPECT_EQ(cursors.Name(ScreenCursor::Grab), "GRABBR") << c.stored;
        EXPECT_EQ(cursors.Name(ScreenCursor::Fist), "FIST") << c.stored;
    }
}

TEST(CursorSet, LargeSetsDrawLarger)
{
    test::TempConfig config;
    ScreenCursors cursors;
    WriteOption("Cursors", "0");
    LoadCursorSet(cursors);
    const QSize plain = cursors.Cursor(ScreenCursor::HandPoint).pixmap().size();
    // The same object is loaded twice: the second load must replace the pictures of the first.
    WriteOption("Cursors", "3");
    LoadCursorSet(cursors);
    EXPECT_GT(cursors.Cursor(ScreenCursor::HandPoint).pixmap().width(), plain.width());
}

} // namespace
} // namespace kq
