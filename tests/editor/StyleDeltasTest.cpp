/*
 * Checks how paragraph and font styles are layered over a base style. Setting a value compares it
 * with the base at that moment: a different one is stored and flagged as an override, an equal one
 * only clears the flag, and unflagged values are read from the base at each call. The fixture
 * shares one base and one paragraph style, so tests often change the base between a setter and a
 * getter to see which of the two answers. The last tests cover the base values themselves and the
 * catalog that supplies them.
 */
#include "editor/StyleDeltas.h"

#include <gtest/gtest.h>

using namespace kq;

namespace {

// The paragraph style keeps a pointer to the base, not a copy. The base is declared first and so
// is destroyed last, and it outlives the style that points to it.
struct StyleDeltas : ::testing::Test {
    StyleBaseValues base {3};
    TXBKParaStyle para;
    void SetUp() override { para.SetBase(&base); }
};

} // namespace

TEST_F(StyleDeltas, OverrideFollowsDifferenceFromTheBaseAndUnflaggedValuesAreLive)
{
    base.Set(ParaField::Size, 10);
    para.SetSize(12);
    EXPECT_TRUE(para.Overrides(ParaField::Size));
    EXPECT_EQ(para.GetSize(), 12);
    para.SetSize(10); // equal to the base: flag cleared, the stored 12 no longer read
    EXPECT_FALSE(para.Overrides(ParaField::Size));
    EXPECT_EQ(para.GetSize(), 10);
    // With the flag cleared the getter goes to the base, so the change is seen without touching
    // the paragraph.
    base.Set(ParaField::Size, 14);
    EXPECT_EQ(para.GetSize(), 14);
}

// Had SetSize stored the 12 as an override, the later change of the base to 14 would not show.
TEST_F(StyleDeltas, ValueEqualToTheBaseIsNotStored)
{
    base.Set(ParaField::Size, 12);
    para.SetSize(12);
    base.Set(ParaField::Size, 14);
    EXPECT_FALSE(para.Overrides(ParaField::Size));
    EXPECT_EQ(para.GetSize(), 14);
}

// Each value in the table must differ from the base's, or setting it would raise no flag. FontName
// is not in the table, which holds integers; it has a test of its own below.
TEST_F(StyleDeltas, EveryValueOverridesAloneAndFallsBackAlone)
{
    const struct {
        ParaField field;
        std::int32_t value;
    } cases[] = {
        {ParaField::Color, 0x00FF00},    {ParaField::Size, 30},          {ParaField::FontStyle, 5},
        {ParaField::Position, 2},        {ParaField::FlagP, 77},         {ParaField::Alignment, 2},
        {ParaField::Numbering, 6},       {ParaField::Units, 3},          {ParaField::LineHeight, 40},
        {ParaField::Indent, -25},        {ParaField::MarginLeft, 33},    {ParaField::MarginRight, 1},
        {ParaField::MarginTop, 7},       {ParaField::MarginBottom, 9},   {ParaField::LinkStyle, 1},
        {ParaField::LinkColor, 0x0000FF}, {ParaField::LinkSize, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.field));
        TXBKParaStyle d;
        d.SetBase(&base);
        d.Set(c.field, c.value);
        // Runs over all the fields, so a setter that raised a neighbour's flag would be caught
        // too.
        for (size_t f = 0; f < kParaFieldCount; ++f)
            EXPECT_EQ(d.Overrides(ParaField(f)), ParaField(f) == c.field) << f;
        EXPECT_EQ(d.Get(c.field), c.value);
        d.Set(c.field, base.Value(c.field));
        EXPECT_FALSE(d.Overrides(c.field));
    }
}

// The base returns its 16 bits sign-extended, and the comparison is made on full integers. 65535
// and -1 are both FFFF in 16 bits but count as different, and the override reads back as 65535.
TEST_F(StyleDeltas, SixteenBitFieldsCompareSignExtended)
{
    base.Set(ParaField::LinkSize, -1);
    para.SetLinkSize(65535); // the same 16 bits, another number
    EXPECT_TRUE(para.Overrides(ParaField::LinkSize));
    EXPECT_EQ(para.GetLinkSize(), 65535);
    para.SetLinkSize(-1);
    EXPECT_FALSE(para.Overrides(ParaField::LinkSize));
    // A cleared record's line height is -32000.
    EXPECT_EQ(para.GetLineHeightPx(), -32000);
}

TEST_F(StyleDeltas, ByteValuesAreCutToEightBits)
{
    para.SetAlignment(2);
    // 262 is 0x106; the low byte, 6, is what remains.
    para.Set(ParaField::Numbering, 256 + 6);
    EXPECT_EQ(para.GetNumbering(), 6);
    EXPECT_TRUE(para.Overrides(ParaField::Numbering));
}

// The comparison is case-sensitive: the same font name in lower case is an override, and the
// base's exact spelling removes it.
TEST_F(StyleDeltas, FontNameComparesExactly)
{
    para.SetFontName("times new roman");
    EXPECT_TRUE(para.Overrides(ParaField::FontName));
    EXPECT_EQ(para.GetFontName(), "times new roman");
    para.SetFontName("Times New Roman");
    EXPECT_FALSE(para.Overrides(ParaField::FontName));
}

// Changing the base does not compare again. Size was flagged against the old base's 12 and stays
// flagged even though the new base also has 20. The left margin was never stored, so it follows
// the new base. The font delta inside the paragraph style is moved to the new base as well.
TEST_F(StyleDeltas, SetBaseKeepsFlagsAndOwnValues)
{
    StyleBaseValues other(4);
    other.Set(ParaField::Size, 20);
    para.SetSize(20);            // differs from 12
    para.SetMarginLeftPx(10);    // equals the base's 10
    para.SetBase(&other);
    EXPECT_TRUE(para.Overrides(ParaField::Size)); // now equal to the base, still its own
    EXPECT_EQ(para.GetSize(), 20);
    other.Set(ParaField::MarginLeft, 44);
    EXPECT_EQ(para.GetMarginLeftPx(), 44);
    EXPECT_EQ(para.FontDelta().Base(), &other);
}

TEST_F(StyleDeltas, ClearOverridesLeavesTheFontDeltaAlone)
{
    para.SetColor(0x0000FF);
    para.SetMarginTopPx(50);
    // Set on the inner font delta, which has its own flags, separate from those of the paragraph.
    para.FontDelta().SetSize(30);
    para.ClearOverrides();
    for (size_t f = 0; f < kParaFieldCount; ++f)
        EXPECT_FALSE(para.Overrides(ParaField(f)));
    EXPECT_EQ(para.GetColor(), 0);
    EXPECT_EQ(para.GetMarginTopPx(), 0);
    EXPECT_EQ(para.FontDelta().GetSize(), 30);
}

// Lengths are converted with the unit in force when the setter is called, so SetUnits comes first.
// At 96 pixels to the inch, half an inch is 48, and 2.54 cm, one inch, is 96.
TEST_F(StyleDeltas, LengthsInTheUnitOfMeasure)
{
    para.SetUnits(2); // inches
    para.SetIndent(0.5f);
    EXPECT_EQ(para.GetIndentPx(), 48);
    EXPECT_FLOAT_EQ(para.GetIndent(), 0.5f);
    para.SetUnits(0); // centimetres
    para.SetMarginLeft(2.54f);
    EXPECT_EQ(para.GetMarginLeftPx(), 96);
    para.SetUnits(5); // pixels: halves go to the even neighbour
    para.SetMarginRight(2.5f);
    EXPECT_EQ(para.GetMarginRightPx(), 2);
    para.SetMarginRight(3.5f);
    EXPECT_EQ(para.GetMarginRightPx(), 4);
}

// The copy starts on another base to show that Assign replaces it, in the inner font delta too.
// Lengths pass through the source's unit and are rounded back to whole pixels.
TEST_F(StyleDeltas, AssignFromAnotherDeltaTakesItsBaseAndRoundsLengthsThroughItsUnit)
{
    StyleBaseValues otherBase(7);
    TXBKParaStyle source;
    source.SetBase(&otherBase);
    source.SetUnits(0);           // centimetres
    source.SetIndentPx(-37);      // -0.979 cm, back to -37 px
    source.SetMarginLeftPx(10);   // equal to the base
    source.SetColor(0x00FF00);
    source.SetLinkSize(16);
    // Brings the paragraph's font values into its own font delta; the green checked on the copy's
    // font delta further down comes from here.
    source.FontDelta().Assign(source);

    TXBKParaStyle copy;
    copy.SetBase(&base);
    copy.Assign(source);
    EXPECT_EQ(copy.Base(), &otherBase);
    EXPECT_EQ(copy.FontDelta().Base(), &otherBase);
    EXPECT_EQ(copy.GetIndentPx(), -37);
    EXPECT_FALSE(copy.Overrides(ParaField::MarginLeft));
    EXPECT_TRUE(copy.Overrides(ParaField::Color));
    EXPECT_EQ(copy.GetLinkSize(), 16);
    EXPECT_EQ(copy.FontDelta().GetColor(), 0x00FF00);
    EXPECT_EQ(copy.GetUnits(), 0);
}

TEST_F(StyleDeltas, FontDeltaAssignAndAssignTo)
{
    TXBKFontStyle run;
    run.SetBase(&base);
    TMyFont f;
    f.name = "Arial";
    f.size = 12; // the base's size: not overridden
    f.style = {FontStyle::Italic};
    f.colour = 0x00FF00;
    f.position = fpSuperscript;
    run.Assign(f);
    // A plain font record has no base to offer, so the run keeps the one it had.
    EXPECT_EQ(run.Base(), &base);
    EXPECT_FALSE(run.Overrides(FontField::Size));
    EXPECT_TRUE(run.Overrides(FontField::Name));
    // The whole font compares equal although its size is read from the base, which has the same
    // 12.
    EXPECT_EQ(run.Font(), f);

    TXBKFontStyle copy;
    copy.Assign(run);
    EXPECT_EQ(copy.Base(), &base);
    EXPECT_EQ(copy.Font(), f);

    para.SetSize(30);
    copy.Assign(para);
    EXPECT_EQ(copy.GetSize(), 30);
    // Assigning from the paragraph replaces everything: the superscript that came from the run is
    // gone.
    EXPECT_EQ(copy.GetPosition(), fpNormal);
}

TEST_F(StyleDeltas, ParagraphAssignFromFontDeltaAndRecord)
{
    TXBKFontStyle run;
    StyleBaseValues otherBase(9);
    run.SetBase(&otherBase);
    run.SetStyle(fsBold);
    // Takes the run's base and puts its values both in the paragraph's own fields and in its inner
    // font delta.
    para.Assign(run);
    EXPECT_EQ(para.Base(), &otherBase);
    EXPECT_EQ(para.GetFontStyle(), fsBold);
    EXPECT_EQ(para.FontDelta().GetStyle(), fsBold);

    TMyFont f;
    f.name = "Courier New";
    f.position = fpSubscript;
    para.Assign(f);
    EXPECT_EQ(para.Base(), &otherBase);
    TMyFont out;
    para.AssignTo(out);
    EXPECT_EQ(out.name, "Courier New");
    EXPECT_EQ(out.position, fpSubscript);
    // The size was not set on the font record above, so its default of 10 arrives and overrides
    // the base.
    EXPECT_EQ(out.size, 10);
    EXPECT_EQ(para.FontDelta().GetName(), "Courier New");
}

// 16-bit fields stop at their limits, while byte fields keep only the low byte: 258 is 0x102 and
// becomes 2. Names are cut to 32 characters.
TEST(StyleBase, RecordValuesAreClampedAndNamesCut)
{
    StyleBaseValues s;
    s.Set(ParaField::MarginLeft, 70000);
    EXPECT_EQ(s.Value(ParaField::MarginLeft), 32767);
    s.Set(ParaField::Indent, -70000);
    EXPECT_EQ(s.Value(ParaField::Indent), -32768);
    s.Set(ParaField::Alignment, 258);
    EXPECT_EQ(s.Value(ParaField::Alignment), 2);
    s.SetFontName(std::string(40, 'x'));
    EXPECT_EQ(s.FontName().size(), 32u);
    EXPECT_EQ(ClampToInt16(-5), -5);
}

// An index the catalog does not hold, whether too high or negative, gets style 0, so the result
// can be used here without a null check.
TEST(StyleBase, CatalogFallsBackToStyleZero)
{
    StyleValuesCatalog catalog;
    EXPECT_EQ(catalog.StyleOrDefault(1)->StyleIndex(), 1);
    EXPECT_EQ(catalog.StyleOrDefault(1)->Value(ParaField::MarginLeft), 0);
    EXPECT_EQ(catalog.StyleOrDefault(55)->StyleIndex(), 0);
    EXPECT_EQ(catalog.StyleOrDefault(-1)->StyleIndex(), 0);
}
