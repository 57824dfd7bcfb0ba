/*
 * Paints one paragraph onto a QPainter: hatching, list label, then each line the target wants,
 * with its links, selection, embedded objects and spelling marks. Fonts, the measuring canvas and
 * the selection come from a ParagraphPaintTarget, so the same routine serves the text box and
 * other targets. The character records hold the widths that place everything, and painting
 * corrects them when the font measures otherwise. Font and link state carries over from character
 * to character and line to line, so lines are taken in text order and the state is rebuilt after
 * skipped ones.
 */
#include "editor/qt/ParagraphPaint.h"

#include "editor/qt/QtFonts.h"
#include "editor/qt/TXBKbox.h"
#include "platform/Cp1252.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QPalette>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <exception>

namespace kq {

namespace {

// The two GetNumbering values that get a label; paintNumbering returns at once for other values.
constexpr std::uint8_t kNumbered = 6;
constexpr std::uint8_t kBullets = 10;
// A bullet sits this far left of the margin when the indent leaves room.
constexpr std::int32_t kBulletGap = 10;
// An indent from 0 up to this value, scaled by DeviceX, puts the bullet kBulletGap left of the
// margin; a larger one leaves it at the margin.
constexpr std::int32_t kBulletIndentAtMargin = 9;

// A cp1252 character is one byte and one UTF-16 unit, so the string keeps the indices of the
// records, which drawGlyphs relies on when it pairs glyphs with widths.
QString screenText(std::string_view bytes)
{
    const std::u16string u = cp1252ToUtf16(bytes);
    return QString::fromUtf16(u.data(), qsizetype(u.size()));
}

class ParagraphPainter {
public:
    // Without a palette both highlight colours stay invalid QColors, so a target that reports
    // selected lines has to supply one.
    ParagraphPainter(QPainter& painter, ParagraphPaintTarget& box, TXBKparag& p, std::int32_t index)
        : m_painter(painter)
        , m_box(box)
        , m_p(p)
        , m_index(index)
        , m_canvas(box.Canvas())
        , m_textTop(p.top + deviceY(p, p.style.GetMarginTopPx()))
    {
        if (const QPalette* palette = box.Palette()) {
            m_highlight = palette->color(QPalette::Highlight);
            m_highlightText = palette->color(QPalette::HighlightedText);
        }
    }

    void Paint(std::int32_t listNumber);

private:
    void applyFont(const TMyFont& font);
    void restoreRunFont() { applyFont(m_runFont); }
    void applyLink();
    void startHighlight();
    void endHighlight();
    void paintNumbering(std::int32_t listNumber);
    void paintLine(const TXBKline& l);
    void resumeAt(const TXBKline& l);
    void followFormat(const TXBKcharRecord& r);
    void drawRun(std::int32_t from, std::int32_t to, std::int32_t& x, const TXBKline& l, std::int32_t baseline);
    void drawChar(std::int32_t i, std::int32_t x, const TXBKline& l, std::int32_t baseline);
    void drawGlyphs(std::int32_t from, std::int32_t to, std::int32_t x, std::int32_t baseline);
    void drawDecoration(std::int32_t x, std::int32_t width, std::int32_t baseline);
    void placeObject(EmbeddedObject& object, std::int32_t i, std::int32_t x, const TXBKline& l);
    void paintSpellMarks(const TXBKline& l, std::int32_t baseline);
    void fillBand(std::int32_t x, std::int32_t width, const TXBKline& l);
    QColor penColour() const { return m_highlighted ? m_highlightText : m_fontColour; }
    // Text stands with its top at the baseline less the record's ascent, so
    // that a superscript (whose record has the taller ascent) is raised.
    std::int32_t glyphBaseline(std::int32_t i, std::int32_t baseline) const
    {
        // With baseline 100, font ascent 12, record ascent 16 and no position offset this gives
        // 96: the character stands 4 higher than its neighbours.
        return baseline + m_subscript - m_p.records[size_t(i)].ascent + m_fontAscent;
    }

    // A paragraph without a box has its measures used unscaled.
    static std::int32_t deviceX(const TXBKparag& p, std::int32_t v) { return p.box ? p.box->DeviceX(v) : v; }
    static std::int32_t deviceY(const TXBKparag& p, std::int32_t v) { return p.box ? p.box->DeviceY(v) : v; }

    QPainter& m_painter;
    ParagraphPaintTarget& m_box;
    TXBKparag& m_p;
    std::int32_t m_index;
    TextMeasurer& m_canvas;
    std::int32_t m_textTop;
    QColor m_highlight;
    QColor m_highlightText;

    TMyFont m_runFont;
    QColor m_fontColour;
    std::int32_t m_subscript = 0;
    std::int32_t m_fontAscent = 0;
    // The character before the one being measured, handed to MeasureChar; applyFont clears it,
    // since a pair across two fonts means nothing.
    PairMemory m_pair;
    std::int32_t m_linkColour = 0;
    std::int32_t m_linkSize = 0;
    std::uint8_t m_linkStyle = 0;
    // The link of the character last formatted, with -1 for none. A run may continue only while
    // the records carry this same value.
    std::int32_t m_currentLink = -1;
    std::int32_t m_appliedLink = -1;
    bool m_hasSelection = false;
    TXBKPos m_selStart;
    TXBKPos m_selEnd;
    LineSelection m_state = LineSelection::None;
    bool m_highlighted = false;
    // Cleared when an object without a view cuts a line short; with m_skippedAny it decides
    // whether Paint may set runsChecked.
    bool m_complete = true;
    bool m_skippedAny = false;
    // Points at the object the target returned, which has to stay alive until the next applyFont.
    const QRawFont* m_raw = nullptr;
    bool m_underline = false;
    bool m_strikeOut = false;
    QList<QPointF> m_positions;
};

// Characters from..to-1 in one output, each glyph where its record puts it,
// so that the text lines up with the caret, the selection and the hit test.
void ParagraphPainter::drawGlyphs(std::int32_t from, std::int32_t to, std::int32_t x, std::int32_t baseline)
{
    const QString text = screenText(std::string_view(m_p.text).substr(size_t(from), size_t(to - from)));
    // Without a usable raw font Qt lays out the text itself. The return also keeps drawDecoration
    // from being reached, as that reads its measures from m_raw.
    if (!m_raw || !m_raw->isValid()) {
        m_painter.drawText(QPoint(x, baseline), text);
        return;
    }
    QGlyphRun run;
    run.setRawFont(*m_raw);
    run.setGlyphIndexes(m_raw->glyphIndexesForString(text));
    m_positions.resize(to - from);
    // Widths 6, 7 and 5 give glyph positions 0, 6 and 13, and the final 18 is the width of the
    // underline.
    qreal at = 0;
    for (std::int32_t i = from; i < to; ++i) {
        m_positions[i - from] = QPointF(at, 0);
        at += m_p.records[size_t(i)].width;
    }
    run.setPositions(m_positions);
    m_painter.drawGlyphRun(QPointF(x, baseline), run);
    drawDecoration(x, std::int32_t(at), baseline);
}

// Underline and strike-out of glyphs drawn as a run. The run's own
// decoration is not used: Qt places it through the painter's transformation
// twice, so that a box painted away from its window's origin (and every
// printed box) had its underline that far below its line.
void ParagraphPainter::drawDecoration(std::int32_t x, std::int32_t width, std::int32_t baseline)
{
    if ((!m_underline && !m_strikeOut) || width <= 0)
        return;
    const std::int32_t thickness = std::max(1, int(std::lround(m_raw->lineThickness())));
    const QColor colour = m_painter.pen().color();
    // The inner max keeps the upper bound at 1 or more, as std::clamp needs: descent 1 and
    // thickness 2 would otherwise give 0. With descent 4 and thickness 1, an underline position of
    // 6 is pulled up to 4.
    if (m_underline) {
        // Just under the baseline, never below the descent.
        const std::int32_t below = std::clamp(int(std::lround(m_raw->underlinePosition())), 1,
                                              std::max(1, int(std::lround(m_raw->descent())) - thickness + 1));
        m_painter.fillRect(QRect(x, baseline + below, width, thickness), colour);
    }
    // A third of the ascent above the baseline: 4 up for an ascent of 12.
    if (m_strikeOut)
        m_painter.fillRect(QRect(x, baseline - int(std::lround(m_raw->ascent() / 3)), width, thickness), colour);
}

// Sets everything that depends on the font in one go, so that glyphs, decoration, colour and
// baseline agree. The canvas needs its font before GetMetrics is asked, and it is left on the last
// font applied when painting ends.
void ParagraphPainter::applyFont(const TMyFont& font)
{
    m_painter.setFont(m_box.PaintFont(font));
    m_raw = &m_box.PaintRawFont(font);
    m_underline = font.style.contains(FontStyle::Underline);
    m_strikeOut = font.style.contains(FontStyle::StrikeOut);
    m_fontColour = ToQColor(font.colour);
    m_canvas.SetFont(font);
    m_pair.Clear();
    const TextMetrics metrics = m_canvas.GetMetrics();
    m_subscript = TXBKparag::PositionOffset(font.position, metrics.height);
    m_fontAscent = metrics.ascent;
}

void ParagraphPainter::applyLink()
{
    // Starts from the run font, not the font in force, so applying a link twice does not toggle
    // its styles back. The exclusive or means an underlining link removes the underline from text
    // that already has one, and adds it to bold text, which stays bold. A link size of 0 keeps the
    // run's size.
    TMyFont f = m_runFont;
    f.style = BitsToFontStyles(FontStylesToBits(f.style) ^ (m_linkStyle & kFontStyleMask));
    f.colour = m_linkColour;
    if (m_linkSize > 0)
        f.size = m_linkSize;
    applyFont(f);
}

void ParagraphPainter::startHighlight()
{
    m_highlighted = true;
}

void ParagraphPainter::endHighlight()
{
    m_highlighted = false;
}

// The band has the height of the line, not of the characters, so runs of different sizes join into
// one even strip. It has to be filled before the glyphs go on top.
void ParagraphPainter::fillBand(std::int32_t x, std::int32_t width, const TXBKline& l)
{
    if (m_highlighted && width > 0)
        m_painter.fillRect(QRect(x, m_textTop + l.top, width, l.height), m_highlight);
}

void ParagraphPainter::paintNumbering(std::int32_t listNumber)
{
    const std::uint8_t numbering = m_p.style.GetNumbering();
    if ((numbering != kNumbered && numbering != kBullets) || m_p.lines.empty())
        return;
    const TXBKline& first = m_p.lines.front();
    if (!m_box.PaintsLine(m_p, first, m_textTop + first.top))
        return;
    const std::int32_t baseline = m_textTop + first.top + first.maxAscent;
    const std::int32_t margin = deviceX(m_p, m_p.style.GetMarginLeftPx());
    const std::int32_t indent = deviceX(m_p, m_p.style.GetIndentPx());
    m_painter.setPen(m_fontColour);
    if (numbering == kNumbered) {
        const QString label = QString::number(listNumber) + QStringLiteral(". ");
        const int w = QFontMetrics(m_painter.font()).horizontalAdvance(label);
        // With margin 40 and a label 18 wide, an indent of -20 puts the label at 20, an indent of
        // 10 is too narrow and gives 22, and an indent of 30 gives 40.
        const std::int32_t x = indent < 0 ? margin + indent : indent < w ? margin - w : margin;
        m_painter.drawText(QPoint(x, baseline), label);
    } else {
        // At a scale of one and margin 40, an indent of -15 gives 25, 5 gives 30 and 12 gives 40.
        const std::int32_t x = indent < 0                               ? margin + indent
                               : indent > deviceX(m_p, kBulletIndentAtMargin) ? margin
                                                                          : margin - deviceX(m_p, kBulletGap);
        m_painter.drawText(QPoint(x, baseline), QString(QChar(kBulletChar)));
    }
}

void ParagraphPainter::Paint(std::int32_t listNumber)
{
    // Drawn first so that the text lies over it. QRect includes both corner points: top 20 and
    // bottom 30 hatch rows 18 to 31.
    if (const std::int32_t hatch = m_box.HatchWidth(m_p); hatch > 0 && m_box.Palette())
        PaintHatch(m_painter, QRect(QPoint(0, m_p.top - 2), QPoint(hatch, m_p.bottom + 1)), *m_box.Palette());
    m_runFont = m_p.style.Font();
    applyFont(m_runFont);
    m_linkColour = m_p.style.GetLinkColor();
    m_linkSize = m_p.style.GetLinkSize();
    m_linkStyle = m_p.style.GetLinkStyle();
    // A selection whose ends fall on the same place counts as none, so paintLine can rely on the
    // start and end being different.
    if (m_box.SelectionRange(m_selStart, m_selEnd))
        m_hasSelection = !m_selStart.SamePlace(m_selEnd);
    // Comes after the run font is set, which the label uses, and before the return for empty text,
    // so that a list item with no text still shows its label.
    paintNumbering(listNumber);
    if (m_p.text.empty())
        return;
    bool skipped = false;
    for (const TXBKline& l : m_p.lines) {
        if (!m_box.PaintsLine(m_p, l, m_textTop + l.top)) {
            skipped = m_skippedAny = true;
            continue;
        }
        // The first painted line after a gap cannot use the state left by the last painted one,
        // because fonts and links may have changed in between.
        if (std::exchange(skipped, false))
            resumeAt(l);
        try {
            paintLine(l);
        } catch (const std::exception&) {
            // A line that cannot be painted ends the paragraph, not the box.
            return;
        }
    }
    // Drifting runs were corrected: what the records say is now what the
    // font measures, and later paints need not measure again.
    if (m_complete && !m_skippedAny)
        m_p.runsChecked = true;
}

void ParagraphPainter::drawRun(std::int32_t from, std::int32_t to, std::int32_t& x, const TXBKline& l,
                               std::int32_t baseline)
{
    const std::string_view bytes = std::string_view(m_p.text).substr(size_t(from), size_t(to - from));
    std::int64_t stored = 0;
    for (std::int32_t i = from; i < to; ++i)
        stored += m_p.records[size_t(i)].width;
    m_painter.setPen(penColour());
    // Runs are measured on the first paint after a layout only.
    const std::int64_t measured = m_p.runsChecked ? stored : m_canvas.TextWidth(bytes);
    if (std::abs(measured - stored) > kRunDriftTolerance) {
        // The font no longer measures as the records say: each character
        // is measured again and its record takes the new width.
        for (std::int32_t i = from; i < to; ++i)
            m_p.records[size_t(i)].width = TXBKparag::MeasureChar(m_canvas, (unsigned char)m_p.text[size_t(i)], m_pair);
        // Summed again because the band and the advance of x have to follow the corrected widths.
        stored = 0;
        for (std::int32_t i = from; i < to; ++i)
            stored += m_p.records[size_t(i)].width;
    }
    fillBand(x, std::int32_t(stored), l);
    drawGlyphs(from, to, x, glyphBaseline(from, baseline));
    x += std::int32_t(stored);
    // Lets a run measured after this one, in the same font, see the character it follows.
    m_pair.previous = (unsigned char)bytes.back();
}

void ParagraphPainter::drawChar(std::int32_t i, std::int32_t x, const TXBKline& l, std::int32_t baseline)
{
    fillBand(x, m_p.records[size_t(i)].width, l);
    m_painter.setPen(penColour());
    drawGlyphs(i, i + 1, x, glyphBaseline(i, baseline));
    m_pair.previous = (unsigned char)m_p.text[size_t(i)];
}

void ParagraphPainter::placeObject(EmbeddedObject& object, std::int32_t i, std::int32_t x, const TXBKline& l)
{
    // The top lies the record's ascent above the line's baseline: text top 100, line top 20,
    // largest ascent 30 and object ascent 24 give 126.
    m_box.PaintObject(object, x, m_textTop + l.top + l.maxAscent - m_p.records[size_t(i)].ascent,
                      m_state == LineSelection::Whole || m_state == LineSelection::Ends);
}

void ParagraphPainter::paintLine(const TXBKline& l)
{
    std::int32_t x = l.alignmentOffset + l.xStart;
    const std::int32_t baseline = m_textTop + l.top + l.maxAscent;
    // The range is cut to what both the text and the records hold: first 10 and count 5 on a text
    // of 12 characters paint 10 and 11. Adding in size_t keeps a large count from overflowing.
    const std::int32_t from = std::max(l.first, 0);
    const std::int32_t to = std::int32_t(
        std::min({size_t(std::max(l.first, 0)) + size_t(std::max(l.count, 0)), m_p.text.size(), m_p.records.size()}));
    // The index comes from the address, so the argument has to be an element of m_p.lines and not
    // a copy.
    const std::int32_t lineIndex = std::int32_t(&l - m_p.lines.data());
    m_state = m_hasSelection ? m_box.LineSelectionState(m_index, lineIndex) : LineSelection::None;
    m_highlighted = m_state == LineSelection::Whole || m_state == LineSelection::Ends;

    // The state moves on as the selection's edges are passed. For a selection from 3 to 6 within
    // one line it starts as Inside, turns to Ends at 3 and to None at 6, so 3, 4 and 5 are
    // highlighted. A line where the selection begins and runs on goes from Begins to Whole.
    for (std::int32_t i = from; i < to;) {
        switch (m_state) {
        case LineSelection::Inside:
            if (i == m_selStart.character) {
                m_state = LineSelection::Ends;
                startHighlight();
            }
            break;
        case LineSelection::Ends:
            if (i == m_selEnd.character) {
                m_state = LineSelection::None;
                endHighlight();
            }
            break;
        case LineSelection::Begins:
            if (i == m_selStart.character) {
                m_state = LineSelection::Whole;
                startHighlight();
            }
            break;
        default: break;
        }
        const TXBKcharRecord& r = m_p.records[size_t(i)];
        const bool startsFont = r.fontIndex >= 0 && size_t(r.fontIndex) < m_p.fonts.size();
        EmbeddedObject* object = m_p.ObjectAt(size_t(i));
        // While an edge may still come, characters are drawn singly so that the highlight can
        // switch between any two. In None and Whole no edge is left, and whole runs can go out at
        // once.
        const bool stepwise = m_state != LineSelection::None && m_state != LineSelection::Whole;
        if (!stepwise && !startsFont && !object && r.link == m_currentLink) {
            std::int32_t j = i + 1;
            // The run stops before a character that names a font or an object or has another link;
            // the next turn of the outer loop handles that one.
            while (j < to && m_p.records[size_t(j)].fontIndex < 0 && m_p.records[size_t(j)].objectIndex < 0 &&
                   m_p.records[size_t(j)].link == m_currentLink)
                ++j;
            drawRun(i, j, x, l, baseline);
            i = j;
            continue;
        }
        followFormat(r);
        if (object) {
            // The rest of this line is left out, and clearing m_complete makes the next paint
            // measure the runs again.
            if (!object->HasView()) {
                m_complete = false;
                return;
            }
            placeObject(*object, i, x, l);
        } else {
            drawChar(i, x, l, baseline);
        }
        x += r.width;
        ++i;
    }
    // Follows the text because drawRun may just have changed the widths by which the marks are
    // placed.
    if (!m_p.spellMask.empty() && m_box.PaintsSpellMarks())
        paintSpellMarks(l, baseline);
}

// The run font or link that starts at a character.
void ParagraphPainter::followFormat(const TXBKcharRecord& r)
{
    const bool startsFont = r.fontIndex >= 0 && size_t(r.fontIndex) < m_p.fonts.size();
        if (startsFont) {
            m_runFont = m_p.fonts[size_t(r.fontIndex)].Font();
            // Inside a link with its own size this font would be replaced at once by applyLink
            // below, so setting it is spared.
            if (!(r.link != -1 && m_linkSize > 0))
                applyFont(m_runFont);
        }
        // A new run font within the same link comes through here too: the link's look is built on
        // m_runFont, which therefore has to be updated first.
        if (r.link != m_currentLink || startsFont) {
            m_currentLink = r.link;
            if (r.link == -1) {
                restoreRunFont();
            } else {
                if (m_appliedLink != -1)
                    restoreRunFont();
                applyLink();
            }
            m_appliedLink = r.link;
        }
}

// The run font and link in force where a line starts, as painting every
// line before it would have left them.
void ParagraphPainter::resumeAt(const TXBKline& l)
{
    const size_t from = size_t(std::max(l.first, 0));
    const auto startsFont = [&](size_t i) {
        const std::int32_t f = m_p.records[i].fontIndex;
        return f >= 0 && size_t(f) < m_p.fonts.size();
    };
    // The nearest run font before the line; most paragraphs change font
    // often, a plain one is walked back once per paint.
    std::int32_t font = -1;
    // Starts at the character before the line. With fonts starting at 0 and 40 and a line at 60,
    // the font of 40 is found; one starting at 60 itself is left to followFormat.
    for (size_t i = std::min(from, m_p.records.size()); i-- > 0;)
        if (startsFont(i)) {
            font = std::int32_t(i);
            break;
        }
    m_runFont = font >= 0 ? m_p.fonts[size_t(m_p.records[size_t(font)].fontIndex)].Font() : m_p.style.Font();
    // Taking the link of the character just before lets a link that runs on into this line
    // continue without a change, while a new one is noticed by followFormat.
    const std::int32_t link = from > 0 && from <= m_p.records.size() ? m_p.records[from - 1].link : -1;
    m_currentLink = m_appliedLink = link;
    if (link == -1)
        restoreRunFont();
    else
        applyLink();
}

void ParagraphPainter::paintSpellMarks(const TXBKline& l, std::int32_t baseline)
{
    const std::int32_t from = std::max(l.first, 0);
    const std::int32_t to = std::int32_t(
        std::min({size_t(from) + size_t(std::max(l.count, 0)), m_p.text.size(), m_p.records.size()}));
    // A mask shorter than the text leaves the remaining characters unmarked.
    const auto marked = [&](std::int32_t i) {
        return size_t(i) < m_p.spellMask.size() && m_p.spellMask[size_t(i)] == '!';
    };
    std::int32_t x = l.alignmentOffset + l.xStart;
    std::int32_t segment = x;
    bool inMark = false;
    // Neighbouring marked characters share one wave: for marks on the second and third of four
    // characters, each 6 wide, it runs from 6 to 18.
    for (std::int32_t i = from; i < to; ++i) {
        if (marked(i) != inMark) {
            if (inMark)
                PaintSpellMark(m_painter, segment, x, baseline);
            segment = x;
            inMark = !inMark;
        }
        x += m_p.records[size_t(i)].width;
    }
    // A mark that reaches the end of the line has no unmarked character to close it.
    if (inMark)
        PaintSpellMark(m_painter, segment, x, baseline);
}

// The text box as a paint target: its selection, spelling marks, hatching
// and views placed where painting first reaches them.
class BoxPaintTarget final : public ParagraphPaintTarget {
public:
    BoxPaintTarget(TXBKbox& box, const QRect& exposed) : m_box(box), m_exposed(exposed) {}
    TextMeasurer& Canvas() override { return m_box.Canvas(); }
    const QFont& PaintFont(const TMyFont& font) override { return m_box.PaintFont(font); }
    const QRawFont& PaintRawFont(const TMyFont& font) override { return m_box.PaintRawFont(font); }
    std::int32_t HatchWidth(const TXBKparag& p) const override
    {
        // Paint takes 0 as no hatching, so read-only boxes and table cells show none for these
        // kinds either.
        return (p.kind == 1 || p.kind == 2) && !m_box.ReadOnly() && !m_box.IsTableCell() ? m_box.width() : 0;
    }
    const QPalette* Palette() const override { return &m_box.palette(); }
    bool SelectionRange(TXBKPos& start, TXBKPos& end) const override
    {
        // On false the two positions are left untouched, and the caller does not read them.
        const SelectionState& sel = m_box.Selection();
        if (!sel.highlight || !sel.selectionActive)
            return false;
        start = m_box.GetSelStart();
        end = m_box.GetSelEnd();
        return true;
    }
    LineSelection LineSelectionState(std::int32_t paragraph, std::int32_t line) const override
    {
        return m_box.LineSelectionState(paragraph, line);
    }
    bool PaintsSpellMarks() const override { return true; }
    bool PaintsLine(const TXBKparag&, const TXBKline& l, std::int32_t top) override
    {
        // QRect's bottom is its last row, inside the rectangle. With rows 100 to 149 exposed, a
        // line at 149 is painted and one at 150 is not; one at 80 with height 20 ends just above
        // and is skipped. A height of 0 counts as 1.
        return top <= m_exposed.bottom() && top + std::max(l.height, 1) > m_exposed.top();
    }
    void PaintObject(EmbeddedObject& object, std::int32_t x, std::int32_t top, bool inSelection) override
    {
        // Placing happens when the object asks for it, but the selection mark is passed on at each
        // paint, since the selection can change while the view stays put.
        if (object.NeedsPlacing())
            object.PlaceView(m_box, x, top);
        object.SetInSelection(inSelection);
    }

private:
    TXBKbox& m_box;
    QRect m_exposed;
};

} // namespace

LineSelection ParagraphPaintTarget::LineSelectionState(std::int32_t, std::int32_t) const
{
    // A target that does not override this paints its lines without highlight.
    return LineSelection::None;
}

void PaintParagraph(QPainter& painter, TXBKbox& box, const QRect& exposed, TXBKparag& p, std::int32_t index,
                    std::int32_t listNumber)
{
    // Target and painter last for one paragraph, so font, link and selection state start afresh
    // with the next.
    BoxPaintTarget target(box, exposed);
    ParagraphPainter(painter, target, p, index).Paint(listNumber);
}

void PaintParagraph(QPainter& painter, ParagraphPaintTarget& target, TXBKparag& p, std::int32_t index,
                    std::int32_t listNumber)
{
    ParagraphPainter(painter, target, p, index).Paint(listNumber);
}

void PaintHatch(QPainter& painter, const QRect& rect, const QPalette& palette)
{
    // In the painter's default background mode a pattern brush fills just its strokes, so the
    // second pass crosses the first instead of covering it.
    painter.fillRect(rect, QBrush(palette.color(QPalette::Light), Qt::FDiagPattern));
    painter.fillRect(rect, QBrush(palette.color(QPalette::Dark), Qt::BDiagPattern));
}

void PaintSpellMark(QPainter& painter, std::int32_t x0, std::int32_t x1, std::int32_t baseline)
{
    // Dots of two pixels with gaps of two; the upper row fills the lower
    // row's gaps, which makes the wave.
    const QColor red(255, 0, 0);
    // From 10 to 17 the lower row covers 10, 11, 14 and 15, and the upper one 12, 13 and 16; the
    // min cuts the last dot at x1.
    for (std::int32_t x = x0; x < x1; x += 4)
        painter.fillRect(QRect(x, baseline + 2, std::min(2, x1 - x), 1), red);
    for (std::int32_t x = x0 + 2; x < x1; x += 4)
        painter.fillRect(QRect(x, baseline + 1, std::min(2, x1 - x), 1), red);
}

} // namespace kq
