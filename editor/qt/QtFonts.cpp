#include "editor/qt/QtFonts.h"

#include "platform/Cp1252.h"

#include <algorithm>
#include <cmath>

namespace kq {

namespace {

constexpr int kResolution = 96;

QString familyOf(const std::string& name)
{
    return QString::fromStdU16String(cp1252ToUtf16(name));
}

std::string nameOf(const QFont& font)
{
    return utf16ToCp1252(font.family().toStdU16String());
}

FontStyles stylesOf(const QFont& font)
{
    FontStyles s;
    if (font.bold())
        s.insert(FontStyle::Bold);
    if (font.italic())
        s.insert(FontStyle::Italic);
    if (font.underline())
        s.insert(FontStyle::Underline);
    if (font.strikeOut())
        s.insert(FontStyle::StrikeOut);
    return s;
}

} // namespace

QColor ToQColor(std::int32_t colour)
{
    const auto c = std::uint32_t(colour);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

std::int32_t FromQColor(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return std::int32_t(std::uint32_t(rgb.red()) | (std::uint32_t(rgb.green()) << 8) |
                        (std::uint32_t(rgb.blue()) << 16));
}

int PointsToPixels(std::int32_t points)
{
    const double px = std::round(double(points) * kResolution / 72.0);
    return int(std::clamp(px, 1.0, 2000.0));
}

std::int32_t PointsOf(const QFont& font)
{
    if (font.pixelSize() > 0)
        return std::int32_t(std::lround(font.pixelSize() * 72.0 / kResolution));
    return std::int32_t(std::lround(font.pointSizeF()));
}

QFont ToQFont(const TMyFont& font)
{
    QFont f(familyOf(font.name));
    f.setPixelSize(PointsToPixels(font.size));
    f.setBold(font.style.contains(FontStyle::Bold));
    f.setItalic(font.style.contains(FontStyle::Italic));
    f.setUnderline(font.style.contains(FontStyle::Underline));
    f.setStrikeOut(font.style.contains(FontStyle::StrikeOut));
    // Each glyph is drawn where the widths measured before it put it, and a
    // character measured after the one before it would take their kerning
    // into its own width, behind its glyph instead of in front: the blank
    // after "VA" lost what the pair was kerned by.
    f.setKerning(false);
    return f;
}

void AssignTo(const TMyFont& source, ScreenFont& dest)
{
    // In the platform's order: name, size, style, colour.
    dest.font = ToQFont(source);
    dest.color = ToQColor(source.colour);
}

void AssignTo(const TXBKFontStyle& source, ScreenFont& dest)
{
    AssignTo(source.Font(), dest);
}

void AssignTo(const TXBKParaStyle& source, ScreenFont& dest)
{
    AssignTo(source.Font(), dest);
}

void Assign(TXBKFontStyle& dest, const ScreenFont& source)
{
    dest.SetColor(FromQColor(source.color));
    dest.SetName(nameOf(source.font));
    dest.SetStyle(std::uint8_t(FontStylesToBits(stylesOf(source.font))));
    dest.SetSize(PointsOf(source.font));
}

void Assign(TXBKParaStyle& dest, const ScreenFont& source)
{
    dest.SetColor(FromQColor(source.color));
    dest.SetFontName(nameOf(source.font));
    dest.SetFontStyle(std::uint8_t(FontStylesToBits(stylesOf(source.font))));
    dest.SetSize(PointsOf(source.font));
    Assign(dest.FontDelta(), source);
}

} // namespace kq
