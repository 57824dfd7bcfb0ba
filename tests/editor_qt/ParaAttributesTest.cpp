// Paragraph formats of the selected paragraphs: each change one undo step
// with its caption, lengths in each paragraph's own unit.
#include "editor/TXBKParaAttributes.h"
#include "editor/TXBKTextAttributes.h"
#include "model/ObjectRecord.h"
#include "model/TOggettiHel.h"
#include "model/uConvert.h"
#include "tests/editor_qt/UndoStandIns.h"
#include "tests/editor_qt/TextPlaces.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace kq;
using namespace kq::testing;

namespace {

// Each test builds a world of its own, so the undo list starts empty and captions() lists just
// that test's steps, oldest first.
struct Paras {
    UndoWorld w;
    TXBKParaAttributes& pa() { return *w.box->GetParaAttributes(); }
    const TXBKParaStyle& style(size_t i) { return w.box->ParagraphList().at(i)->style; }
    std::vector<std::string> captions()
    {
        std::vector<std::string> out;
        for (size_t i = 0; i < w.list().Count(); ++i)
            out.push_back(w.list().Step(i).Caption());
        return out;
    }
};

TEST(ParaAttributes, NumberingOnAndOffInCentimetres)
{
    Paras t;
    t.w.load("<Z S0 M0 >uno");
    const std::string before = t.w.markup();
    t.w.box->SetSelection(at(0, 1), at(0, 1));
    const float margin = t.pa().GetMarginLeft();
    // Turning numbering on makes a hanging indent: the margin grows by 1 cm and the indent drops
    // to -1, so the first line stays where it was. The tolerance leaves room for lengths rounded
    // to whole pixels.
    t.pa().SetNumbering(6);
    EXPECT_EQ(t.pa().GetNumbering(), 6);
    EXPECT_NEAR(t.pa().GetIndent(), -1.0f, 0.02f);
    EXPECT_NEAR(t.pa().GetMarginLeft(), margin + 1.0f, 0.02f);
    // Bullets after numbers keep the indents.
    t.pa().SetNumbering(10);
    EXPECT_NEAR(t.pa().GetIndent(), -1.0f, 0.02f);
    EXPECT_NEAR(t.pa().GetMarginLeft(), margin + 1.0f, 0.02f);
    // Off again adds the indent back into the margin, (margin + 1) + (-1), and leaves an indent of
    // 0.
    t.pa().SetNumbering(0);
    EXPECT_NEAR(t.pa().GetIndent(), 0.0f, 0.001f);
    EXPECT_NEAR(t.pa().GetMarginLeft(), margin, 0.02f);
    EXPECT_EQ(t.captions(), (std::vector<std::string> {"Numerazione 6", "Numerazione 10", "Numerazione 0"}));
    t.w.list().UndoOne();
    t.w.list().UndoOne();
    t.w.list().UndoOne();
    EXPECT_EQ(t.w.markup(), before);
}

TEST(ParaAttributes, NumberingOffFoldsAFirstLineIndentIntoTheMargin)
{
    Paras t;
    t.w.load("<Z S0 M0 I38 >uno");
    t.w.box->SetSelection(at(0, 0), at(0, 0));
    const std::int32_t margin = t.style(0).GetMarginLeftPx();
    // The paragraph has no numbering to remove, yet the call still folds its indent of 38 pixels
    // into the margin; the first line keeps its place and the other lines move in to it.
    t.pa().SetNumbering(0);
    EXPECT_EQ(t.style(0).GetIndentPx(), 0);
    EXPECT_EQ(t.style(0).GetMarginLeftPx(), margin + 38);
}

TEST(ParaAttributes, ALengthIsTakenInEachParagraphsUnit)
{
    Paras t;
    t.w.load("<Z S0 M0 >cm<Z S0 M2 >pollici");
    const std::string before = t.w.markup();
    t.w.box->SetSelection(at(0, 1), at(1, 2));
    // One value goes to two paragraphs: it is 2 cm in the first and 2 inches in the second, so
    // their pixel margins differ. Both changes share one step and one undo.
    t.pa().SetMarginLeft(2.0f);
    EXPECT_EQ(t.style(0).GetMarginLeftPx(), std::int32_t(std::lround(ConvertUnit(UnitCentimeter, UnitPixel, 2))));
    EXPECT_EQ(t.style(1).GetMarginLeftPx(), std::int32_t(std::lround(ConvertUnit(UnitInch, UnitPixel, 2))));
    EXPECT_EQ(t.captions(), std::vector<std::string> {"Margine sx 2"});
    t.w.list().UndoOne();
    EXPECT_EQ(t.w.markup(), before);
}

TEST(ParaAttributes, CaptionsOfTheSetters)
{
    // Under a locale with a decimal comma the captions keep the point.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because the string setlocale returns may be overwritten by the next call, and it is
    // needed to restore the locale at the end.
    const std::string saved = old ? old : "C";
    // If this locale isn't installed, the call fails and leaves the locale as it was; the captions
    // must be the same either way.
    std::setlocale(LC_NUMERIC, "it_IT.UTF-8");
    struct Case {
        const char* caption;
        std::function<void(TXBKParaAttributes&)> set;
    };
    // Numbers appear in a short form: 3.0f gives 3 and 0.1f gives 0.1. The link style caption ends
    // in a space, and 0x0000FF is named red because the low byte is the red one.
    const Case cases[] = {
        {"Allinea a sinistra", [](TXBKParaAttributes& p) { p.SetAlignment(0); }},
        {"Allinea a destra", [](TXBKParaAttributes& p) { p.SetAlignment(1); }},
        {"Centra", [](TXBKParaAttributes& p) { p.SetAlignment(2); }},
        {"Margine sx 2.54", [](TXBKParaAttributes& p) { p.SetMarginLeft(2.54f); }},
        {"Margine dx 0.5", [](TXBKParaAttributes& p) { p.SetMarginRight(0.5f); }},
        {"Margine sup 1.25", [](TXBKParaAttributes& p) { p.SetSpaceAbove(1.25f); }},
        {"Margine inf 3", [](TXBKParaAttributes& p) { p.SetSpaceBelow(3.0f); }},
        {"Margine indent -1", [](TXBKParaAttributes& p) { p.SetIndent(-1.0f); }},
        {"Altezza linea 0.1", [](TXBKParaAttributes& p) { p.SetLineHeight(0.1f); }},
        {"Colore link Rosso", [](TXBKParaAttributes& p) { p.SetLinkColor(0x0000FF); }},
        {"Dimensione link 12", [](TXBKParaAttributes& p) { p.SetLinkSize(12); }},
        {"Stile link Grassetto ", [](TXBKParaAttributes& p) { p.SetLinkStyle(fsBold); }},
        {"Stile Titolo", [](TXBKParaAttributes& p) { p.ApplyStyle("Titolo"); }},
    };
    for (const Case& c : cases) {
        Paras t;
        t.w.styles.At(1).Name = "Titolo";
        t.w.load("<Z S0 M0 >uno<Z S0 M0 >due");
        const std::string before = t.w.markup();
        t.w.box->SetSelection(at(0, 1), at(1, 1));
        c.set(t.pa());
        EXPECT_EQ(t.captions(), std::vector<std::string> {c.caption});
        t.w.list().UndoOne();
        EXPECT_EQ(t.w.markup(), before) << c.caption;
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ParaAttributes, AnAlignmentBeyondCentreAndAUnitChangeRecordNothing)
{
    Paras t;
    t.w.load("<Z S0 A2 >uno<Z S0 >due");
    const std::string before = t.w.markup();
    t.w.box->SetSelection(at(0, 1), at(1, 1));
    EXPECT_EQ(t.pa().GetAlignment(), 2);
    // The alignments set in these tests run from 0 to 2; 3 is ignored and leaves no step behind.
    t.pa().SetAlignment(3);
    EXPECT_EQ(t.w.markup(), before);
    EXPECT_EQ(t.w.list().Count(), 0u);

    t.pa().SetAlignment(1);
    // The unit changes without a step, so the list still ends with the alignment.
    t.pa().SetUnits(2);
    EXPECT_EQ(t.pa().GetUnits(), 2);
    EXPECT_EQ(t.captions(), std::vector<std::string> {"Allinea a destra"});
    // The next undo undoes the change before the unit.
    t.w.list().UndoOne();
    EXPECT_EQ(t.w.markup(), before);
}

TEST(ParaAttributes, TheSameStyleAgainDropsRunsAnotherKeepsThem)
{
    for (const bool same : {true, false}) {
        Paras t;
        t.w.styles.At(0).Name = "Normale";
        t.w.styles.At(1).Name = "Titolo";
        t.w.load("<Z S0 A1 >uno <Y y1 >due<Y y0 > tre");
        t.w.box->SetSelection(at(0, 1), at(0, 1));
        // Names are matched without regard to case: "normale" finds style 0. Applying the style
        // the paragraph already has clears its font runs, another style keeps them, and both drop
        // the paragraph's own alignment.
        t.pa().ApplyStyle(same ? "normale" : "Titolo");
        const TXBKparag& p = *t.w.box->ParagraphList()[0];
        EXPECT_EQ(p.fonts.empty(), same);
        EXPECT_FALSE(p.style.Overrides(ParaField::Alignment));
        EXPECT_EQ(p.style.Base()->StyleIndex(), same ? 0 : 1);
        EXPECT_EQ(t.pa().GetStyleName(), same ? "Normale" : "Titolo");
    }
}

TEST(ParaAttributes, AnUnknownStyleRecordsItsStepAndChangesNothing)
{
    Paras t;
    t.w.load("<Z S0 A1 >uno");
    const std::string before = t.w.markup();
    // The step is recorded even though the name isn't found, and its caption carries the name as
    // given.
    t.pa().ApplyStyle("Nessuno");
    EXPECT_EQ(t.w.markup(), before);
    EXPECT_EQ(t.captions(), std::vector<std::string> {"Stile Nessuno"});
}

TEST(ParaAttributes, ANewStyleObjectClampsAndRoundsItsLengths)
{
    Paras t;
    t.w.load("<Z S0 A2 N6 M5 l40000 r-40000 t7 >uno");
    t.w.box->SetSelection(at(0, 1), at(0, 1));
    std::unique_ptr<TXBKoggetto> style = t.pa().NewStyleObject();
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->Kind(), stileParagrafo);
    const auto f = style->Record().Style();
    // Lengths are held to the signed 16-bit range: 40000 becomes 32767 and -40000 becomes -32768,
    // while 7 passes unchanged.
    EXPECT_EQ(f.LeftMargin(), 32767);
    EXPECT_EQ(f.RightMargin(), -32768);
    EXPECT_EQ(f.SpaceAbove(), 7);
    EXPECT_EQ(f.Alignment(), 2);
    EXPECT_EQ(f.Numbering(), 6);
    EXPECT_EQ(f.Unit(), 5);
    EXPECT_EQ(f.VPosition(), 0);
    EXPECT_EQ(t.w.list().Count(), 0u);
}

TEST(ParaAttributes, QueriesWithoutACaretParagraph)
{
    Paras t;
    t.w.load("<Z S0 >uno");
    // Only paragraph 0 exists, so a caret at 5 belongs to none and the length getter falls back to
    // 0.
    t.w.box->SetSelection(at(5, 0), at(5, 0));
    EXPECT_TRUE(t.pa().NoParagraph());
    EXPECT_EQ(t.pa().GetIndent(), 0.0f);
}

TEST(ParaAttributes, AssignCopiesTheCaretParagraphsValuesStepByStep)
{
    Paras t;
    t.w.load("<Z S0 A2 N6 M1 l50 >uno<Z S0 >due");
    t.w.box->SetSelection(at(0, 1), at(0, 1));
    TXBKbox other(t.w.page);
    other.SetPage(t.w.page);
    other.SetTextServices(t.w.services());
    t.w.box->SetSelection(at(1, 1), at(1, 1));
    // The same box as source and target: paragraph 1 takes its own values.
    const std::string before = t.w.markup();
    t.pa().Assign(t.pa());
    // Setters record a step even when the value is the same, so the count tells how many Assign
    // called while the markup stays as it was.
    EXPECT_EQ(t.w.list().Count(), 11u); // every setter but the unit's
    EXPECT_EQ(t.w.markup(), before);
}

} // namespace
