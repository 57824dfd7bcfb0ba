/*
 * Measures Cp1252 text with Qt's font metrics and remembers the results for each font. SetFont()
 * selects the Measured record that the other methods reach through m_current; both constructors
 * call it, so one is set from the start. CharAdvances() reads the table of pairs and falls back on
 * CharAdvance(), which fills a slot from TextWidth(), which keeps the widths of texts of one or
 * two bytes itself. Asking for a width can therefore write to these caches.
 */
#include "editor/qt/QtTextMeasurer.h"

#include "editor/qt/QtFonts.h"
#include "platform/Cp1252.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kq {

namespace {

constexpr size_t kPairSlots = 256 * 256;
// An advance is a difference of two widths and need not be positive, so the mark for an empty slot
// is the lowest value and not -1.
constexpr std::int32_t kUnmeasured = std::numeric_limits<std::int32_t>::min();

} // namespace

struct QtTextMeasurer::Measured {
    explicit Measured(const QFont& f) : font(f), metrics(f), height(metrics.height()), ascent(metrics.ascent())
    {
        singles.fill(-1);
    }
    QFont font;
    // Has to stay declared before height and ascent, which are initialised from it.
    QFontMetrics metrics;
    // Asked at every run: kept, as the metrics look them up each time.
    int height;
    int ascent;
    std::array<int, 256> singles;
    std::unordered_map<unsigned, int> pairs;
    // Advances after a predecessor, one slot per pair of bytes: paragraphs
    // ask for every character, so this is a look-up, not a hash. Made on
    // first use.
    std::unique_ptr<std::int32_t[]> advances;

    int measure(std::string_view text) const
    {
        QString s;
        s.reserve(qsizetype(text.size()));
        for (char c : text)
            s += QChar(cp1252ToUnicode((unsigned char)c));
        return metrics.horizontalAdvance(s);
    }
};

QtTextMeasurer::QtTextMeasurer()
{
    SetFont(TMyFont {});
}

QtTextMeasurer::QtTextMeasurer(double devicePixelsPerPixel) : m_scale(devicePixelsPerPixel > 0 ? devicePixelsPerPixel : 1.0)
{
    SetFont(TMyFont {});
}

QtTextMeasurer::~QtTextMeasurer() = default;

QFont ScaledFont(const TMyFont& font, double devicePixelsPerPixel)
{
    QFont f = ToQFont(font);
    // The size is rounded to screen pixels before it is scaled: 10 points are 13 pixels, which at
    // a ratio of 6.25 become 81, where the unrounded 13.33 would give 83.
    if (devicePixelsPerPixel != 1.0 && f.pixelSize() > 0)
        f.setPixelSize(std::max(1, int(std::lround(f.pixelSize() * devicePixelsPerPixel))));
    return f;
}

void QtTextMeasurer::SetFont(const TMyFont& font)
{
    const int bits = FontStylesToBits(font.style);
    // The colour is not compared, as it does not change a width. The name comes last, being the
    // dearest to compare.
    if (m_current && std::get<1>(m_currentAsked) == font.size && std::get<2>(m_currentAsked) == bits &&
        std::get<0>(m_currentAsked) == font.name)
        return;
    // This key holds points, the one for m_fonts pixels, so sizes that come to the same pixels
    // share one record: at ratio 1, both 0 and 1 point give 1 pixel.
    Key asked {font.name, font.size, bits};
    auto known = m_asked.find(asked);
    if (known == m_asked.end()) {
        const QFont f = ScaledFont(font, m_scale);
        Key key {font.name, f.pixelSize(), bits};
        auto it = m_fonts.find(key);
        if (it == m_fonts.end())
            it = m_fonts.emplace(std::move(key), std::make_unique<Measured>(f)).first;
        // The plain pointer stays good because m_fonts owns the record and drops none before the
        // measurer goes.
        known = m_asked.emplace(asked, it->second.get()).first;
    }
    m_current = known->second;
    m_currentAsked = std::move(asked);
}

TextMetrics QtTextMeasurer::GetMetrics()
{
    return {m_current->height, m_current->ascent};
}

std::int32_t QtTextMeasurer::TextWidth(std::string_view text)
{
    Measured& m = *m_current;
    if (text.size() == 1) {
        int& w = m.singles[(unsigned char)text[0]];
        if (w < 0)
            w = m.measure(text);
        return w;
    }
    if (text.size() == 2) {
        const unsigned key = (unsigned((unsigned char)text[0]) << 8) | (unsigned char)text[1];
        auto it = m.pairs.find(key);
        if (it == m.pairs.end())
            it = m.pairs.emplace(key, m.measure(text)).first;
        return it->second;
    }
    return m.measure(text);
}

std::int32_t QtTextMeasurer::CharAdvance(int prev, unsigned char c)
{
    Measured& m = *m_current;
    // A negative prev means no predecessor: the character gets its width alone, and the table is
    // not touched.
    if (prev < 0) {
        const char one[1] = {char(c)};
        return TextWidth(std::string_view(one, 1));
    }
    if (!m.advances) {
        m.advances = std::make_unique<std::int32_t[]>(kPairSlots);
        std::fill_n(m.advances.get(), kPairSlots, kUnmeasured);
    }
    std::int32_t& advance = m.advances[(unsigned(prev & 0xFF) << 8) | c];
    if (advance == kUnmeasured) {
        const char pair[2] = {char(prev), char(c)};
        // If a pair measures 17 and its first character 9, the second advances by 8.
        advance = TextWidth(std::string_view(pair, 2)) - TextWidth(std::string_view(pair, 1));
    }
    return advance;
}

void QtTextMeasurer::CharAdvances(int prev, std::string_view chars, std::int32_t* widths)
{
    if (chars.empty())
        return;
    Measured& m = *m_current;
    if (!m.advances) {
        m.advances = std::make_unique<std::int32_t[]>(kPairSlots);
        std::fill_n(m.advances.get(), kPairSlots, kUnmeasured);
    }
    // Known pairs straight from the table; the rest measured once.
    const std::int32_t* advances = m.advances.get();
    for (char c : chars) {
        const unsigned char u = (unsigned char)c;
        const std::int32_t known = prev < 0 ? kUnmeasured : advances[(unsigned(prev & 0xFF) << 8) | u];
        *widths++ = known != kUnmeasured ? known : QtTextMeasurer::CharAdvance(prev, u);
        prev = u;
    }
}

const QFont& QtTextMeasurer::CurrentFont() const
{
    return m_current->font;
}

} // namespace kq
