#pragma once
// Measuring text in a font, the only thing paragraphs need of a canvas. The
// screen measures with the real fonts (editor/qt); the fixed-width measurer
// below stands in for it where there is no screen.

#include "editor/MyFont.h"

#include <cstdint>
#include <map>
#include <string_view>
#include <utility>

namespace kq {

struct TextMetrics {
    std::int32_t height = 0; // ascent + descent, pixels
    std::int32_t ascent = 0;
};

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Name, size (points), style bits; the position is not the canvas's.
    virtual void SetFont(const TMyFont& font) = 0;
    virtual TextMetrics GetMetrics() = 0;
    // Advance of a Windows-1252 text in the current font, pixels.
    virtual std::int32_t TextWidth(std::string_view text) = 0;
    // Width c adds after the character prev: the width of the pair less the
    // width of prev; with prev < 0 the width of c alone. Measurers with
    // caches answer it faster than through TextWidth.
    virtual std::int32_t CharAdvance(int prev, unsigned char c);
    // CharAdvance of every character of chars after its predecessor, the
    // first after prev, into widths[0 .. chars.size()).
    virtual void CharAdvances(int prev, std::string_view chars, std::int32_t* widths);
};

// Every character is `charWidth` pixels wide, plus one pixel when bold;
// the height is twice the size in points and the ascent three halves of it,
// so that tests can see which font measured a character. Pair adjustments
// (kerning) can be added to check that characters are measured in pairs.
class FixedWidthMeasurer : public TextMeasurer {
public:
    explicit FixedWidthMeasurer(std::int32_t charWidth = 8) : m_charWidth(charWidth) {}

    void SetFont(const TMyFont& font) override;
    TextMetrics GetMetrics() override;
    std::int32_t TextWidth(std::string_view text) override;
    std::int32_t CharAdvance(int prev, unsigned char c) override;
    void CharAdvances(int prev, std::string_view chars, std::int32_t* widths) override;

    void SetPairAdjust(char first, char second, std::int32_t delta);
    const TMyFont& Font() const { return m_font; }
    int FontChanges() const { return m_fontChanges; }

private:
    std::int32_t m_charWidth;
    std::int32_t m_each = m_charWidth;
    TMyFont m_font;
    int m_fontChanges = 0;
    std::map<std::pair<unsigned char, unsigned char>, std::int32_t> m_pairs;
};

} // namespace kq
