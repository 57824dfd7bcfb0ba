/*
 * Pins down the 22-byte record that a TWindowData is stored as. One hand-written image of the
 * defaults serves as the base. The tests change single fields or bytes of it, pass the result
 * through read and toBytes or write, and compare whole records, so a shift in a neighbouring field
 * shows as well. Short input, short output and odd bytes are covered at the end.
 */
#include "model/WindowData.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace kq {
namespace {

using WindowDataBytes = std::vector<std::uint8_t>;

// 16-bit values lie low byte first: 0x90 0x01 is a width of 400 and 0x2C 0x01 a height of 300. The
// pair 0xE0 0xB1 is what NotSet is written as, here in Left and in ScreenX.
const WindowDataBytes kDefaultBytes = {0xE0, 0xB1, 0, 0, 0x90, 0x01, 0x2C, 0x01, 0xE0, 0xB1, 0,
                             0,    0,    0, 0, 0,    0,    0,    0,    0,    0,    0};

TEST(WindowData, DefaultsAreTheDialogs)
{
    const TWindowData d;
    EXPECT_FALSE(d.hasPosition());
    EXPECT_TRUE(d.hasSize());
    EXPECT_FALSE(d.hasScreenPosition());
    EXPECT_EQ(d.toBytes(), kDefaultBytes);
    EXPECT_EQ(TWindowData::read(kDefaultBytes), d);
}

TEST(WindowData, FieldOffsets)
{
    struct Case {
        const char* field;
        std::function<void(TWindowData&)> set;
        size_t offset;
        WindowDataBytes bytes;
    };
    const std::vector<Case> cases = {
        {"Left", [](TWindowData& d) { d.Left = 0x1234; }, 0, {0x34, 0x12}},
        {"Top", [](TWindowData& d) { d.Top = -2; }, 2, {0xFE, 0xFF}},
        {"Width", [](TWindowData& d) { d.Width = 0x0102; }, 4, {0x02, 0x01}},
        {"Height", [](TWindowData& d) { d.Height = 0x0304; }, 6, {0x04, 0x03}},
        {"ScreenX", [](TWindowData& d) { d.ScreenX = 0x0506; }, 8, {0x06, 0x05}},
        {"ScreenY", [](TWindowData& d) { d.ScreenY = 0x0708; }, 10, {0x08, 0x07}},
        {"Dependent", [](TWindowData& d) { d.Dependent = true; }, 13, {1}},
        {"FullScreen", [](TWindowData& d) { d.FullScreen = true; }, 15, {1}},
        {"LocationBar", [](TWindowData& d) { d.LocationBar = true; }, 16, {1}},
        {"MenuBar", [](TWindowData& d) { d.MenuBar = true; }, 17, {1}},
        {"Resizable", [](TWindowData& d) { d.Resizable = true; }, 18, {1}},
        {"ScrollBars", [](TWindowData& d) { d.ScrollBars = true; }, 19, {1}},
        {"StatusBar", [](TWindowData& d) { d.StatusBar = true; }, 20, {1}},
        {"ToolBar", [](TWindowData& d) { d.ToolBar = true; }, 21, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        TWindowData d;
        c.set(d);
        WindowDataBytes expected = kDefaultBytes;
        // Only the field's own bytes are replaced, so the comparison also proves that its
        // neighbours keep their defaults. Top = -2, for example, must give 0xFE 0xFF at offset 2.
        std::copy(c.bytes.begin(), c.bytes.end(), expected.begin() + std::ptrdiff_t(c.offset));
        const WindowDataBytes written = d.toBytes();
        EXPECT_EQ(written, expected);
        EXPECT_EQ(TWindowData::read(written), d);
    }
}

TEST(WindowData, RoundTripsByteIdentical)
{
    // Spare bytes 12 and 14 are zero and flags are 0 or 1 in these records, because writing
    // normalises anything else. The third holds the 16-bit limits 32767 and -32768, the last holds
    // second values beside unset first ones.
    const std::vector<WindowDataBytes> records = {
        kDefaultBytes,
        WindowDataBytes(22, 0),
        {10, 0, 20, 0, 0x20, 0x03, 0x58, 0x02, 0xFF, 0x7F, 0x00, 0x80, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1},
        {0xE0, 0xB1, 20, 0, 0xE0, 0xB1, 7, 0, 0xE0, 0xB1, 9, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0},
    };
    for (const WindowDataBytes& r : records)
        EXPECT_EQ(TWindowData::read(r).toBytes(), r);
}

TEST(WindowData, NotSetKeepsTheSecondValue)
{
    WindowDataBytes r = kDefaultBytes;
    r[0] = 10;
    r[1] = 0;
    r[2] = 20;
    TWindowData d = TWindowData::read(r);
    EXPECT_TRUE(d.hasPosition());
    EXPECT_EQ(d.Left, 10);
    EXPECT_EQ(d.Top, 20);
    // Marking Left alone takes the position away; Top is still written and read as 20.
    d.Left = TWindowData::NotSet;
    const WindowDataBytes w = d.toBytes();
    EXPECT_EQ(w[0], 0xE0);
    EXPECT_EQ(w[1], 0xB1);
    EXPECT_EQ(w[2], 20);
    EXPECT_FALSE(TWindowData::read(w).hasPosition());
    EXPECT_EQ(TWindowData::read(w).Top, 20);
}

TEST(WindowData, ShortContentIsRefused)
{
    const WindowDataBytes full = TWindowData{}.toBytes();
    for (size_t n = 0; n < TWindowData::Size; ++n)
        EXPECT_THROW(TWindowData::read(std::span(full).first(n)), WindowDataError) << n;

    // One byte less than the record needs, so the size has to be checked before the first byte is
    // stored.
    WindowDataBytes out(21, 0x55);
    EXPECT_THROW(TWindowData{}.write(out), WindowDataError);
    EXPECT_EQ(out, WindowDataBytes(21, 0x55)); // nothing half-written
}

TEST(WindowData, OddBytesAreNormalisedOnWriting)
{
    WindowDataBytes r = kDefaultBytes;
    r[12] = 7;  // spare
    r[14] = 9;  // spare
    r[13] = 2;  // a flag that is not 0 or 1
    r.push_back(0x42); // content longer than the record
    const TWindowData d = TWindowData::read(r);
    EXPECT_TRUE(d.Dependent);
    WindowDataBytes expected = kDefaultBytes;
    expected[13] = 1;
    EXPECT_EQ(d.toBytes(), expected);

    // A larger buffer is accepted, and the bytes from 22 on stay as they were.
    WindowDataBytes big(30, 0x55);
    d.write(big);
    EXPECT_EQ(WindowDataBytes(big.begin(), big.begin() + 22), expected);
    EXPECT_EQ(big[22], 0x55);
}

} // namespace
} // namespace kq
