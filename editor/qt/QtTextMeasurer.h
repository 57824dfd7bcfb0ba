#pragma once
// Measuring with the real screen fonts, at the 96 pixels per inch of document
// lengths. Widths are cached per font, for single characters and for pairs,
// since paragraphs measure every character after its predecessor.

#include "editor/TextMeasurer.h"

#include <QFont>
#include <QFontMetrics>

#include <array>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

namespace kq {

class QtTextMeasurer : public TextMeasurer {
public:
    QtTextMeasurer();
    // Measures for a device with `devicePixelsPerPixel` device pixels per
    // screen pixel (a printer), fonts sized for that device.
    explicit QtTextMeasurer(double devicePixelsPerPixel);
    ~QtTextMeasurer() override;

    void SetFont(const TMyFont& font) override;
    TextMetrics GetMetrics() override;
    std::int32_t TextWidth(std::string_view text) override;
    std::int32_t CharAdvance(int prev, unsigned char c) override;
    void CharAdvances(int prev, std::string_view chars, std::int32_t* widths) override;

    const QFont& CurrentFont() const;

private:
    struct Measured;
    using Key = std::tuple<std::string, int, int>; // name, pixel size, style bits
    std::map<Key, std::unique_ptr<Measured>> m_fonts;
    // The measured font of each font asked for (name, points, style bits):
    // reading markup asks at every run, and making a QFont costs more than
    // measuring the run's characters.
    std::map<Key, Measured*> m_asked;
    Key m_currentAsked;
    Measured* m_current = nullptr;
    double m_scale = 1.0;
};

// The screen font of `font` with its pixel size scaled for a device.
QFont ScaledFont(const TMyFont& font, double devicePixelsPerPixel);

} // namespace kq
