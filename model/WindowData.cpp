/*
 * Converts window settings to and from a fixed 22-byte record. Both directions use one table of
 * offsets, so a field moved there moves for reading and writing alike, and toBytes goes through
 * write. The length is checked before a byte is touched.
 */
#include "model/WindowData.h"

#include "platform/RecordView.h"

#include <string>

namespace kq {

namespace {

// Field offsets; bytes 12 and 14 are spare and always written 0.
enum : size_t {
    // Six 16-bit values fill bytes 0 to 11, then come single bytes from 12 on; the last, at 21,
    // makes the size 22.
    OffLeft = 0,
    OffTop = 2,
    OffWidth = 4,
    OffHeight = 6,
    OffScreenX = 8,
    OffScreenY = 10,
    OffSpare1 = 12,
    OffDependent = 13,
    OffSpare2 = 14,
    OffFullScreen = 15,
    OffLocationBar = 16,
    OffMenuBar = 17,
    OffResizable = 18,
    OffScrollBars = 19,
    OffStatusBar = 20,
    OffToolBar = 21,
};

} // namespace

TWindowData TWindowData::read(std::span<const std::uint8_t> content)
{
    if (content.size() < Size)
        throw WindowDataError("Dati della finestra incompleti: servono 22 byte, ce ne sono "
                              + std::to_string(content.size()));
    // Longer content is accepted: of 30 bytes, the last 8 are ignored.
    const ConstRecordView r(content.first(Size));
    TWindowData d;
    d.Left = r.i16(OffLeft);
    d.Top = r.i16(OffTop);
    d.Width = r.i16(OffWidth);
    d.Height = r.i16(OffHeight);
    d.ScreenX = r.i16(OffScreenX);
    d.ScreenY = r.i16(OffScreenY);
    // A nonzero byte counts as set, so a 7 read here is written back as 1.
    d.Dependent = r.u8(OffDependent) != 0;
    d.FullScreen = r.u8(OffFullScreen) != 0;
    d.LocationBar = r.u8(OffLocationBar) != 0;
    d.MenuBar = r.u8(OffMenuBar) != 0;
    d.Resizable = r.u8(OffResizable) != 0;
    d.ScrollBars = r.u8(OffScrollBars) != 0;
    d.StatusBar = r.u8(OffStatusBar) != 0;
    d.ToolBar = r.u8(OffToolBar) != 0;
    return d;
}

void TWindowData::write(std::span<std::uint8_t> out) const
{
    // Checked first, so a short buffer is left untouched.
    if (out.size() < Size)
        throw WindowDataError("Spazio insufficiente per i dati della finestra");
    RecordView r(out.first(Size));
    r.setI16(OffLeft, Left);
    r.setI16(OffTop, Top);
    r.setI16(OffWidth, Width);
    r.setI16(OffHeight, Height);
    r.setI16(OffScreenX, ScreenX);
    r.setI16(OffScreenY, ScreenY);
    r.setU8(OffSpare1, 0);
    r.setU8(OffDependent, Dependent);
    r.setU8(OffSpare2, 0);
    r.setU8(OffFullScreen, FullScreen);
    r.setU8(OffLocationBar, LocationBar);
    r.setU8(OffMenuBar, MenuBar);
    r.setU8(OffResizable, Resizable);
    r.setU8(OffScrollBars, ScrollBars);
    r.setU8(OffStatusBar, StatusBar);
    r.setU8(OffToolBar, ToolBar);
}

std::vector<std::uint8_t> TWindowData::toBytes() const
{
    // Allocated at the full record size, so write's length check holds.
    std::vector<std::uint8_t> out(Size);
    write(out);
    return out;
}

} // namespace kq
