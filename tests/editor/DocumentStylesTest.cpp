/*
 * Checks that DocumentStyles offers a document's paragraph style records as the bases that
 * paragraph styles build on. The fixture fills the document with the default styles before each
 * test makes its catalogue. The tests then go from reading single values, through a delta whose
 * base record is edited under it, to markup read and written against the same records. Throughout,
 * a value set on a paragraph wins over its style's, and the rest shows through from the record.
 */
#include "editor/DocumentStyles.h"
#include "editor/StyleDeltas.h"
#include "model/TXBKset.h"
#include "tests/editor/MarkupTestHost.h"

#include <gtest/gtest.h>

using namespace kq;

namespace {

struct DocumentStylesTest : ::testing::Test {
    TXBKset document;
    void SetUp() override { document.CreateDefaultStyles(); }
    // Dereferences without a check, so index must name an existing paragraph style.
    TXBKoggetto& style(int index) { return *document.GetObject(stileParagrafo, index); }
};

} // namespace

TEST_F(DocumentStylesTest, ValuesComeFromTheStyleRecords)
{
    DocumentStyles styles(document);
    const StyleBase* s0 = styles.StyleOrDefault(0);
    ASSERT_NE(s0, nullptr);
    EXPECT_EQ(s0->StyleIndex(), 0);
    EXPECT_EQ(s0->FontName(), "Times New Roman");
    EXPECT_EQ(s0->Value(ParaField::Size), 12);
    EXPECT_EQ(s0->Value(ParaField::LineHeight), -32000); // sign-extended
    EXPECT_EQ(s0->Value(ParaField::LinkSize), -1);
    EXPECT_EQ(s0->Value(ParaField::LinkColor), 0xFF0000);
    EXPECT_EQ(s0->Value(ParaField::LinkStyle), 4);
    EXPECT_EQ(s0->Value(ParaField::MarginLeft), 10);
    EXPECT_EQ(s0->Value(ParaField::Units), 1);
    EXPECT_EQ(styles.StyleOrDefault(1)->Value(ParaField::MarginLeft), 0);
    EXPECT_EQ(styles.StyleOrDefault(1), styles.StyleOrDefault(1)); // one base per style
    // An unknown index gives the base of style 0 here, while FindStyle below gives null, so a
    // caller can tell a missing style from the default.
    EXPECT_EQ(styles.StyleOrDefault(77), s0);
    EXPECT_EQ(styles.FindStyle(77), nullptr);
    EXPECT_EQ(styles.FindStyle(-1), nullptr);
}

TEST_F(DocumentStylesTest, DeltasFollowEditsOfTheStyleObject)
{
    DocumentStyles styles(document);
    TXBKParaStyle delta;
    delta.SetBase(styles.StyleOrDefault(0));
    // 12 is already the base's size, so it does not count as a value of the delta's own and the
    // later 18 shows through. The margin 40 differs from the base's 10 and therefore outlasts the
    // change to 5.
    delta.SetSize(12);
    delta.SetMarginLeftPx(40);
    style(0).Record().Style().SetFontSize(18);
    style(0).Record().Style().SetLeftMargin(5);
    style(0).Record().Style().SetFontName("Arial");
    EXPECT_EQ(delta.GetSize(), 18);
    EXPECT_EQ(delta.GetMarginLeftPx(), 40);
    EXPECT_EQ(delta.GetFontName(), "Arial");
}

TEST_F(DocumentStylesTest, MarkupReadsAgainstTheDocumentsStyles)
{
    struct Host : kq::testing::TestHost {
        explicit Host(const TXBKset& d) : documentStyles(d) {}
        DocumentStyles documentStyles;
        const StyleCatalog& Styles() const override { return documentStyles; }
    } host(document);
    auto ps = kq::testing::readBlock(host, std::string("<Z S1 l20 >a<Z S9 >b<Z S0 l10 >c") + '\0');
    ASSERT_EQ(ps.size(), 3u);
    EXPECT_EQ(ps[0]->style.Base()->StyleIndex(), 1);
    EXPECT_EQ(ps[0]->LeftIndent(), 20);
    EXPECT_EQ(ps[1]->style.Base()->StyleIndex(), 0);
    EXPECT_EQ(ps[1]->LeftIndent(), 10);
    // l20 is written because style 1 has margin 0; l10 is left out because style 0 already has 10.
    // The unknown S9 was read as style 0 and is written as S0.
    EXPECT_EQ(kq::testing::writeBlock(ps), "<Z S1 l20 >a<Z S0 >b<Z S0 >c");
}
