/*
 * Checks that document fonts turn into Qt fonts and back, and that text is measured with those
 * same Qt fonts. Sizes go from points to pixels at 96 per inch, and colours from an integer with
 * red in its low byte to QColor. The measurer tests build a QFontMetrics from the converted font
 * and compare with it, so they hold no fixed pixel widths. The last test puts the measurer behind
 * a paragraph reader, to show that the widths and heights stored in the records come from it too.
 */
#include "editor/qt/QtFonts.h"
#include "editor/qt/QtTextMeasurer.h"
#include "tests/editor/MarkupTestHost.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <gtest/gtest.h>

using namespace kq;

namespace {

// Colour and position keep the defaults of TMyFont, so a test that needs them sets them
// afterwards.
TMyFont font(const char* name, std::int32_t size, FontStyles style = {})
{
    TMyFont f;
    f.name = name;
    f.size = size;
    f.style = style;
    return f;
}

} // namespace

TEST(QtFonts, PointsBecomePixelsAtNinetySixPerInch)
{
    const QFont f = ToQFont(font("Arial", 12, {FontStyle::Bold, FontStyle::StrikeOut}));
    // 12 points * 96 / 72 = 16 pixels. PointsOf goes the other way below, 16 * 72 / 96 = 12.
    EXPECT_EQ(f.pixelSize(), 16);
    EXPECT_EQ(f.family(), "Arial");
    EXPECT_TRUE(f.bold());
    EXPECT_FALSE(f.italic());
    EXPECT_FALSE(f.underline());
    EXPECT_TRUE(f.strikeOut());
    EXPECT_EQ(PointsOf(f), 12);
    // Damaged sizes stay within what a screen font can be.
    EXPECT_EQ(ToQFont(font("Arial", -5)).pixelSize(), 1);
    // The pixel size is held between 1 and 2000, so a negative size and a huge one both still give
    // a usable QFont.
    EXPECT_EQ(ToQFont(font("Arial", 2000000000)).pixelSize(), 2000);
}

TEST(QtFonts, AssignToScreenFontDropsThePosition)
{
    TMyFont f = font("Courier New", 9, {FontStyle::Italic});
    f.colour = 0x0000FF; // red
    // ScreenFont is checked for face, size, style and colour only. The position is lost on this
    // way out, which is why the next test checks that it survives the way in.
    f.position = fpSubscript;
    ScreenFont screen;
    AssignTo(f, screen);
    EXPECT_EQ(screen.font.family(), "Courier New");
    EXPECT_EQ(screen.font.pixelSize(), 12);
    EXPECT_TRUE(screen.font.italic());
    EXPECT_EQ(screen.color, QColor(255, 0, 0));
    EXPECT_EQ(FromQColor(screen.color), 0x0000FF);
}

TEST(QtFonts, AssignFromScreenFontKeepsBaseAndPosition)
{
    StyleBaseValues base;
    TXBKFontStyle run;
    run.SetBase(&base);
    run.SetPosition(fpSuperscript);
    ScreenFont screen {ToQFont(font("Times New Roman", 12, {FontStyle::Underline})), QColor(0, 0, 255)};
    Assign(run, screen);
    EXPECT_EQ(run.Base(), &base);
    EXPECT_EQ(run.GetPosition(), fpSuperscript);
    EXPECT_FALSE(run.Overrides(FontField::Name)); // the style's own face and size
    EXPECT_FALSE(run.Overrides(FontField::Size));
    EXPECT_EQ(run.GetStyle(), fsUnderline);
    // Blue sits in the high byte of the document's colour, so QColor(0, 0, 255) becomes 0xFF0000.
    EXPECT_EQ(run.GetColor(), 0xFF0000);

    TXBKParaStyle para;
    para.SetBase(&base);
    Assign(para, ScreenFont {ToQFont(font("Arial", 20)), QColor(0, 255, 0)});
    EXPECT_EQ(para.GetFontName(), "Arial");
    EXPECT_EQ(para.GetSize(), 20);
    // The delta holds the size itself, 20, and not its distance from the size of the base.
    EXPECT_EQ(para.FontDelta().GetSize(), 20);
    ScreenFont back;
    AssignTo(para, back);
    // 20 * 96 / 72 = 26.67, rounded to the nearest pixel and not cut off to 26.
    EXPECT_EQ(back.font.pixelSize(), 27);
    EXPECT_EQ(back.color, QColor(0, 255, 0));
}

TEST(QtTextMeasurer, MeasuresWithTheScreenFonts)
{
    QtTextMeasurer m;
    m.SetFont(font("Liberation Serif", 12));
    const QFontMetrics fm(ToQFont(font("Liberation Serif", 12)));
    EXPECT_EQ(m.GetMetrics().height, fm.height());
    EXPECT_EQ(m.GetMetrics().ascent, fm.ascent());
    EXPECT_EQ(m.TextWidth("W"), fm.horizontalAdvance("W"));
    // The pair is measured in one call, so kerning between the two letters counts just as it does
    // in Qt's own advance.
    EXPECT_EQ(m.TextWidth("AV"), fm.horizontalAdvance("AV"));
    // Text bytes are read as Windows-1252, where 0x80 is U+20AC. In Latin-1 the same byte would be
    // a control character.
    EXPECT_EQ(m.TextWidth("\x80"), fm.horizontalAdvance(QString(QChar(0x20AC)))); // the euro sign
    EXPECT_GT(m.TextWidth("WWW"), m.TextWidth("iii"));

    // Widths come from the font set last, also after the cache has it.
    m.SetFont(font("Liberation Serif", 24));
    const int big = m.TextWidth("W");
    m.SetFont(font("Liberation Serif", 12));
    // "W" has been measured at 12 and then at 24 by now. A cache keyed by the character alone
    // would give the wrong one of the two here.
    EXPECT_EQ(m.TextWidth("W"), fm.horizontalAdvance("W"));
    EXPECT_GT(big, m.TextWidth("W"));
}

// Both names are measured and compared with each other, so the test depends on the fonts the
// system resolves them to and not on known widths.
TEST(QtTextMeasurer, DocumentFacesResolveToTheMetricCompatibleFonts)
{
    QtTextMeasurer named;
    QtTextMeasurer liberation;
    const struct {
        const char* document;
        const char* installed;
    } faces[] = {{"Times New Roman", "Liberation Serif"}, {"Arial", "Liberation Sans"},
                 {"Courier New", "Liberation Mono"}};
    for (const auto& f : faces) {
        SCOPED_TRACE(f.document);
        named.SetFont(font(f.document, 12));
        liberation.SetFont(font(f.installed, 12));
        EXPECT_EQ(named.GetMetrics().height, liberation.GetMetrics().height);
        EXPECT_EQ(named.TextWidth("Hamburgefonstiv"), liberation.TextWidth("Hamburgefonstiv"));
    }
}

TEST(QtTextMeasurer, ParagraphsReadWithScreenMetrics)
{
    struct Host : kq::testing::TestHost {
        QtTextMeasurer screen;
        TextMeasurer& Canvas() override { return screen; }
    } host;
    // The zero byte is added as a char so that it counts in the string's length; inside the
    // literal it would be dropped.
    auto ps = kq::testing::readBlock(host, std::string("<Z S0 >Tx<Y s24 >W") + '\0');
    ASSERT_EQ(ps.size(), 1u);
    const QFontMetrics small(ToQFont(font("Times New Roman", 12)));
    const QFontMetrics large(ToQFont(font("Times New Roman", 24)));
    const auto& r = ps[0]->records;
    EXPECT_EQ(r[0].width, small.horizontalAdvance("T"));
    // A record's width is what its character adds to the text before it. "x" gets the advance of
    // "Tx" less that of "T", so kerning is included and the widths of a run add up to its full
    // advance.
    EXPECT_EQ(r[1].width, small.horizontalAdvance("Tx") - small.horizontalAdvance("T"));
    EXPECT_EQ(r[1].height, small.height());
    EXPECT_EQ(r[2].width, large.horizontalAdvance("W"));
    EXPECT_EQ(r[2].height, large.height());
    // The default height follows the paragraph's own 12 point font, even though the line holds a
    // 24 point letter.
    EXPECT_EQ(ps[0]->defaultLineHeight, small.height());
}
