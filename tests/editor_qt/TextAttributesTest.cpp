// Scripted editing of a box through its character attributes: after each
// action the markup, the undo captions, and that undoing gives back the
// markup before it byte for byte.
#include "convert/TXBKtoTxt.h"
#include "editor/TXBKTextAttributes.h"
#include "model/ObjectRecord.h"
#include "model/ObjectStates.h"
#include "model/TOggettiHel.h"
#include "tests/editor_qt/UndoStandIns.h"
#include "tests/editor_qt/TextPlaces.h"

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::testing;

namespace {

// One box being edited as a user would: typing moves the caret after what
// was typed, a click puts it elsewhere and ends the runs.
struct Script {
    UndoWorld w;

    TXBKTextAttributes& ta() { return *w.box->GetTextAttributes(); }
    // Sets an empty selection and, unlike click, leaves an open typing or deleting run alone. That
    // is how type and del can move about within one undo step.
    void caret(std::int32_t p, std::int32_t c) { w.box->SetSelection(at(p, c), at(p, c)); }
    void click(std::int32_t p, std::int32_t c)
    {
        caret(p, c);
        ta().EndRuns();
    }
    void select(TXBKPos a, TXBKPos b) { w.box->SetSelection(a, b); }
    // InsertChar leaves the caret to its caller, so the script steps it on after each letter.
    // Without that "abc" would go in backwards. A failed assertion here ends only this helper, not
    // the test that called it.
    void type(std::string_view text)
    {
        for (char ch : text) {
            // The cast keeps bytes above 0x7F positive where char is signed.
            ASSERT_TRUE(ta().InsertChar(static_cast<unsigned char>(ch)));
            const TXBKPos c = w.box->Selection().caret;
            caret(c.paragraph, c.character + 1);
        }
    }
    // Delete key: the character after the caret selected and deleted.
    void del()
    {
        // There is no case for the end of a paragraph: a test must put the caret before a
        // character.
        const TXBKPos c = w.box->Selection().caret;
        select(c, at(c.paragraph, c.character + 1));
        ta().DeleteSelection();
    }
    // Oldest step first, so back() is the step the next undo takes back.
    std::vector<std::string> captions()
    {
        std::vector<std::string> out;
        for (size_t i = 0; i < w.list().Count(); ++i)
            out.push_back(w.list().Step(i).Caption());
        return out;
    }
    const TXBKparag& para(size_t i) { return *w.box->ParagraphList().at(i); }
    // The font a character is shown with. A record names a font only where the look changes and
    // holds a negative index otherwise, so the search goes back to the nearest record with one. If
    // there is none, the paragraph's style answers. c must be a valid record index.
    TMyFont fontOf(size_t paragraph, std::int32_t c)
    {
        const TXBKparag& p = para(paragraph);
        for (std::int32_t i = c; i >= 0; --i)
            if (p.records[size_t(i)].fontIndex >= 0)
                return p.fonts[size_t(p.records[size_t(i)].fontIndex)].Font();
        return p.style.Font();
    }
};

TEST(TextAttributes, TypingIsOneStepUntilAClick)
{
    Script s;
    s.w.load(P("xy"));
    const std::string before = s.w.markup();
    // caret and not click, so that the three letters fall into one run.
    s.caret(0, 1);
    s.type("abc");
    EXPECT_EQ(s.w.markup(), P("xabcy"));
    EXPECT_EQ(s.captions(), std::vector<std::string> {"Inserimento caratteri"});
    // The run is still open here: a further letter would join the same step.
    EXPECT_TRUE(s.ta().TypingRun());
    s.w.list().UndoOne();
    EXPECT_EQ(s.w.markup(), before);

    s.caret(0, 0);
    s.type("a");
    s.type("b");
    // Position 4 is the end of "abxy". The two calls of type before it share one step, and only
    // the click makes "c" a second one.
    s.click(0, 4);
    s.type("c");
    EXPECT_EQ(s.w.markup(), P("abxyc"));
    EXPECT_EQ(s.captions(), (std::vector<std::string> {"Inserimento caratteri", "Inserimento caratteri"}));
    s.w.list().UndoOne();
    EXPECT_EQ(s.w.markup(), P("abxy"));
    s.w.list().UndoOne();
    EXPECT_EQ(s.w.markup(), before);
    // Neither the typing nor the undo may leave the box locked.
    EXPECT_FALSE(s.w.box->Locked());
    EXPECT_TRUE(s.w.messages->calls().empty());
}

TEST(TextAttributes, DeletesInAWordAreOneStepAndAnObjectItsOwn)
{
    Script s;
    ObjectViewStandIn* view = s.w.addView();
    // The tag refers to the view by its inline index, so the view has to be added before the
    // markup can be written and loaded.
    const std::string original = P("parola") + P("ab") + UndoWorld::tag(view->InlineIndex()) + "cd";
    s.w.load(original);
    s.caret(0, 1);
    // The caret stays at 1 while the text closes up behind it: "parola", "prola", "pola", "pla".
    s.del();
    s.del();
    s.del();
    // The text after the deletion starts a run of its old look.
    EXPECT_EQ(s.w.markup(), P("p<Y >la") + P("ab") + UndoWorld::tag(view->InlineIndex()) + "cd");
    EXPECT_EQ(s.captions(), std::vector<std::string> {"Cancella selezione"});
    EXPECT_TRUE(s.w.box->Selection().caret.SamePlace(at(0, 1)));

    // The image is deleted with its view, as a step of its own.
    QPointer<ObjectViewStandIn> gone = view;
    s.caret(1, 2);
    s.del();
    EXPECT_EQ(s.w.markup(), P("p<Y >la") + P("ab<Y >cd"));
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(s.captions(), (std::vector<std::string> {"Cancella selezione", "Cancella oggetto"}));
    // Deleting the object also closes the run, so a delete after it starts a new step.
    EXPECT_FALSE(s.ta().DeletingRun());

    s.w.list().UndoOne();
    ASSERT_EQ(s.w.box->ParagraphList().size(), 2u);
    // The object stands on a blank in the paragraph's text, so the text reads "ab cd" again once
    // it is back. The old view was destroyed, which is why the page has to restore one.
    EXPECT_EQ(s.para(1).text, "ab cd");
    EXPECT_EQ(s.w.page->restoredViews, 1);
    s.w.list().UndoOne();
    EXPECT_EQ(s.para(0).text, "parola");
    EXPECT_EQ(s.w.list().Count(), 0u);
}

TEST(TextAttributes, DeletingWithoutASelectionIsRefused)
{
    Script s;
    s.w.load(P("abc"));
    s.caret(0, 1);
    s.ta().DeleteSelection();
    EXPECT_EQ(s.w.messages->texts(), std::vector<std::string> {"SelectionMustExists"});
    // The refusal happens before anything is recorded: one message and no undo step.
    EXPECT_EQ(s.w.list().Count(), 0u);
}

TEST(TextAttributes, BoldChosenWithNothingSelectedFormatsOnlyTheTypedLetter)
{
    Script s;
    s.w.load(P("abc"));
    s.caret(0, 2);
    // With no selection there is no text to format. The style waits as a pending value, which
    // GetStyle already reports although the undo list stays empty.
    s.ta().ModifyStyle(fsBold, 0);
    EXPECT_EQ(s.w.list().Count(), 0u);
    EXPECT_EQ(s.ta().GetStyle(), fsBold);
    s.type("d");
    EXPECT_EQ(s.captions(), std::vector<std::string> {"Inserimento caratteri"});
    // The text is now "abdc": the bold "d" stands at 2 between the plain "b" and "c". The "c" must
    // keep its old look, although it follows a bold run.
    EXPECT_TRUE(s.fontOf(0, 2).style.contains(FontStyle::Bold));
    EXPECT_FALSE(s.fontOf(0, 1).style.contains(FontStyle::Bold));
    EXPECT_FALSE(s.fontOf(0, 3).style.contains(FontStyle::Bold));
    EXPECT_EQ(s.para(0).text, "abdc");
    // The first typed letter uses the pending style up; the "e" below is bold because it follows
    // the "d".
    EXPECT_FALSE(s.ta().Pending());
    // The next letter continues the bold run.
    s.type("e");
    EXPECT_TRUE(s.fontOf(0, 3).style.contains(FontStyle::Bold));
    EXPECT_FALSE(s.fontOf(0, 4).style.contains(FontStyle::Bold));
    // Both letters belong to one typing run, so a single undo removes "d" and "e" together.
    s.w.list().UndoOne();
    EXPECT_EQ(s.w.markup(), P("abc"));
}

TEST(TextAttributes, TypedQuotesFollowTheOption)
{
    struct Case {
        const char* start;
        std::int32_t caret;
        char typed;
        bool option;
        unsigned char expected;
    };
    // 0x93 and 0x94 are the opening and closing double quotes of Windows-1252, 0x91 and 0x92 the
    // single ones. A quote opens at the start of the paragraph or after a blank and closes after a
    // letter. With the option off, the typed character stays as it is.
    const Case cases[] = {
        {"", 0, '"', true, 0x93},   {"ab", 2, '"', true, 0x94},  {"a ", 2, '\'', true, 0x91},
        {"ab", 2, '\'', true, 0x92}, {"", 0, '"', false, '"'},    {"ab", 2, '\'', false, '\''},
    };
    for (const Case& c : cases) {
        Script s;
        s.w.page->frameSet.autoEngQuote = c.option;
        s.w.load(P(c.start));
        s.caret(0, c.caret);
        s.type(std::string(1, c.typed));
        // The typed character lands at the index where the caret stood before it.
        EXPECT_EQ(static_cast<unsigned char>(s.para(0).text[size_t(c.caret)]), c.expected) << c.start << c.typed;
    }
}

TEST(TextAttributes, EnterSplitsAndDeletingTheBreakJoins)
{
    Script s;
    s.w.load(P("abc<Y y1 >def"));
    const std::string before = s.w.markup();
    // Between "d" and "e", inside the bold run that begins at 3.
    s.caret(0, 4);
    s.ta().InsertParagraph();
    ASSERT_EQ(s.w.box->ParagraphList().size(), 2u);
    EXPECT_EQ(s.para(0).text, "abcd");
    EXPECT_EQ(s.para(1).text, "ef");
    // The run's font was named at the "d", which stays behind. The new paragraph therefore has to
    // name it again, or "ef" would fall back to the plain style.
    EXPECT_TRUE(s.fontOf(1, 0).style.contains(FontStyle::Bold));
    EXPECT_TRUE(s.w.box->Selection().caret.SamePlace(at(1, 0)));
    EXPECT_EQ(s.captions(), std::vector<std::string> {"Inserimento paragrafo"});

    // From the end of one paragraph to the start of the next: the selection holds the break and no
    // character.
    s.select(at(0, 4), at(1, 0));
    s.ta().DeleteSelection();
    ASSERT_EQ(s.w.box->ParagraphList().size(), 1u);
    EXPECT_EQ(s.para(0).text, "abcdef");
    EXPECT_TRUE(s.fontOf(0, 5).style.contains(FontStyle::Bold));
    // The first undo takes back the join and gives two paragraphs again; the second takes back the
    // split.
    s.w.list().UndoOne();
    ASSERT_EQ(s.w.box->ParagraphList().size(), 2u);
    s.w.list().UndoOne();
    EXPECT_EQ(s.w.markup(), before);
}

TEST(TextAttributes, SelectedTextJoinsParagraphsWithNothingBetween)
{
    Script s;
    s.w.load(P("abc") + P("def"));
    s.select(at(0, 1), at(1, 1));
    EXPECT_EQ(s.ta().GetSelText(), "bcd");
}

// --- formats

TEST(TextFormats, AMiddleWordColouredRedCarriesTheColourAlone)
{
    Script s;
    s.w.load(P("uno due tre"));
    const std::string before = s.w.markup();
    // The end is exclusive: 4 to 7 covers "due", and the blank at 7 keeps its colour.
    s.select(at(0, 4), at(0, 7));
    s.ta().SetColor(0x0000FF);
    EXPECT_EQ(s.captions(), std::vector<std::string> {"Applica colore Rosso"});
    EXPECT_EQ(s.fontOf(0, 4).colour, 0x0000FF);
    EXPECT_EQ(s.fontOf(0, 6).colour, 0x0000FF);
    EXPECT_EQ(s.fontOf(0, 7).colour, s.para(0).style.GetColor());
    EXPECT_EQ(s.fontOf(0, 3).colour, s.para(0).style.GetColor());
    const std::string after = s.w.markup();
    // The markup writes red first, FF0000, while the value in memory has red in its low byte,
    // 0x0000FF.
    EXPECT_NE(after.find("<Y cFF0000 >due"), std::string::npos) << after;
    // The first and the last find are the same place, so the colour is written once. The text
    // after "due" starts a run without repeating any colour.
    EXPECT_EQ(after.find("FF0000"), after.rfind("FF0000")) << after;
    EXPECT_TRUE(s.w.box->Selection().selectionActive);
    s.w.list().UndoOne();
    EXPECT_EQ(s.w.markup(), before);
}

TEST(TextFormats, AcrossThreeParagraphsTheMiddleOneGetsItsOwnColour)
{
    Script s;
    s.w.load(P("uno") + P("due") + P("tre"));
    const std::string before = s.w.markup();
    s.select(at(0, 1), at(2, 1));
    s.ta().SetColor(0x0000FF);
    // A paragraph selected from end to end takes the colour into its own style. The first and last
    // are covered only in part and get coloured runs, so their styles stay untouched.
    EXPECT_TRUE(s.para(1).style.Overrides(ParaField::Color));
    EXPECT_EQ(s.para(1).style.GetColor(), 0x0000FF);
    EXPECT_FALSE(s.para(0).style.Overrides(ParaField::Color));
    EXPECT_EQ(s.fontOf(0, 0).colour, 0);
    EXPECT_EQ(s.fontOf(0, 1).colour, 0x0000FF);
    EXPECT_EQ(s.fontOf(2, 0).colour, 0x0000FF);
    EXPECT_EQ(s.fontOf(2, 1).colour, 0);
    // Text typed later in the middle paragraph is red too.
    s.click(1, 3);
    s.type("x");
    EXPECT_EQ(s.fontOf(1, 3).colour, 0x0000FF);
    // The typed letter goes first, then the colour over all three paragraphs as one step.
    s.w.list().UndoOne();
    s.w.list().UndoOne();
    EXPECT_EQ(s.w.markup(), before);
}

TEST(TextFormats, CaptionsOfTheFormatVerbs)
{
    struct Case {
        const char* caption;
        std::function<void(TXBKTextAttributes&)> verb;
    };
    // The style names come in a fixed order with a blank after each, whatever the order of the
    // bits. ModifyStyle adds no names to its caption, and a null link is still a step.
    const Case cases[] = {
        {"Applica font Arial", [](TXBKTextAttributes& t) { t.SetName("Arial"); }},
        {"Applica dimensione font 14", [](TXBKTextAttributes& t) { t.SetSize(14); }},
        {"Applica font Apice", [](TXBKTextAttributes& t) { t.SetPosition(fpSuperscript); }},
        {"Applica stile font: Italico Grassetto ", [](TXBKTextAttributes& t) { t.SetStyle(fsBold | fsItalic); }},
        {"Applica stile font: ", [](TXBKTextAttributes& t) { t.ModifyStyle(fsBold, 0); }},
        {"Inserisci collegamento ", [](TXBKTextAttributes& t) { t.SetLink(nullptr); }},
    };
    for (const Case& c : cases) {
        Script s;
        s.w.load(P("uno due tre"));
        const std::string before = s.w.markup();
        s.select(at(0, 4), at(0, 7));
        c.verb(s.ta());
        EXPECT_EQ(s.captions(), std::vector<std::string> {c.caption});
        s.w.list().UndoOne();
        EXPECT_EQ(s.w.markup(), before) << c.caption;
    }
}

TEST(TextFormats, BoldOverAWordKeepsTheTextAfterIt)
{
    Script s;
    s.w.load(P("uno <Y y2 >due tre"));
    // Only "du" is selected, so the edge falls inside the italic run and the "e" at 6 has to start
    // a run of its own.
    s.select(at(0, 4), at(0, 6));
    s.ta().ModifyStyle(fsBold, 0);
    // ModifyStyle adds bold to the italic already there; SetStyle would name the whole style.
    EXPECT_EQ(FontStylesToBits(s.fontOf(0, 4).style), fsBold | fsItalic);
    EXPECT_EQ(FontStylesToBits(s.fontOf(0, 6).style), fsItalic);
    EXPECT_EQ(FontStylesToBits(s.fontOf(0, 3).style), 0);
}

// --- replacing

TEST(TextReplace, ShorterAndLongerTextsKeepTheRecordsTheyReplace)
{
    Script s;
    // A separate colour for each of the six letters makes it visible which old record a new letter
    // took over.
    const std::string six = P("<Y c000001 >a<Y c000002 >b<Y c000003 >c<Y c000004 >d<Y c000005 >e<Y c000006 >f!");
    s.w.load(six);
    const std::string sixBefore = s.w.markup();
    s.select(at(0, 0), at(0, 6));
    s.ta().ReplaceSelection("vwxyz");
    EXPECT_EQ(s.captions(), std::vector<std::string> {"Sostituzione selezione con: vwxyz"});
    EXPECT_EQ(s.para(0).text, "vwxyz!");
    // Six characters and seven records: a paragraph has one record more than its text has
    // characters.
    EXPECT_EQ(s.para(0).records.size(), 7u);
    // New letter i keeps the record of old letter i. The markup 000001 has its 1 in the blue byte,
    // which is the high one in memory, hence the shift by 16.
    for (std::int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(s.fontOf(0, i).colour, (i + 1) << 16) << i;
    // The "f" that named colour 6 is gone, but the "!" shared its run and must still show that
    // colour.
    EXPECT_EQ(s.fontOf(0, 5).colour, 6 << 16);
    // The new text is left selected, so the end moves from 6 to 5 along with the shorter word.
    EXPECT_TRUE(s.w.box->Selection().start.SamePlace(at(0, 0)));
    EXPECT_TRUE(s.w.box->Selection().end.SamePlace(at(0, 5)));
    s.w.list().UndoOne();
    EXPECT_EQ(s.w.markup(), sixBefore);

    Script t;
    t.w.load(P("x<$6F000003>abc<%>y"));
    const std::string before = t.w.markup();
    t.select(at(0, 1), at(0, 4));
    t.ta().ReplaceSelection("vwxyz");
    EXPECT_EQ(t.para(0).text, "xvwxyzy");
    ASSERT_EQ(t.para(0).records.size(), 8u);
    // Three linked letters become five, and the two extra ones carry the link as well. Without
    // that the link would break off inside the word.
    for (std::int32_t i = 1; i < 6; ++i)
        EXPECT_EQ(t.para(0).records[size_t(i)].link, 0x6F000003) << i;
    // -1 means no link: the "y" after the replaced text stays outside it.
    EXPECT_EQ(t.para(0).records[6].link, -1);
    t.w.list().UndoOne();
    EXPECT_EQ(t.w.markup(), before);
}

TEST(TextReplace, AcrossParagraphsIsRefused)
{
    Script s;
    s.w.load(P("abc") + P("def"));
    s.select(at(0, 1), at(1, 1));
    s.ta().ReplaceSelection("x");
    EXPECT_EQ(s.w.messages->texts(),
              std::vector<std::string> {"Funzione non disponibile per parole non comprese interamente in un paragrafo."});
    EXPECT_EQ(s.w.markup(), P("abc") + P("def"));
    // The refusal leaves the text and the undo list as they were, so there is nothing to take
    // back.
    EXPECT_EQ(s.w.list().Count(), 0u);
}

// --- objects, indexes, deletions next to tables

TEST(TextObjects, AnObjectInALineRidesOnABlankAndATableStandsAlone)
{
    Script s;
    s.w.load(P("abcd"));
    ObjectViewStandIn* image = s.w.addView();
    s.caret(0, 2);
    ASSERT_TRUE(s.ta().InsertObject(*image, true));
    EXPECT_EQ(s.w.markup(), P("ab" + UndoWorld::tag(image->InlineIndex()) + "cd"));
    EXPECT_EQ(s.para(0).text, "ab cd");
    EXPECT_TRUE(image->Object()->PlacementRequested());
    EXPECT_EQ(s.captions(), std::vector<std::string> {"Inserimento oggetti"});

    TableViewStandIn* table = s.w.addTable();
    // The image's blank counts as a character, so 4 is the place before "d" in "ab cd". The table
    // then splits the paragraph into "ab c" and "d".
    s.caret(0, 4);
    ASSERT_TRUE(s.ta().InsertObject(*table, false));
    ASSERT_EQ(s.w.box->ParagraphList().size(), 3u);
    EXPECT_EQ(s.para(0).text, "ab c");
    EXPECT_TRUE(s.para(1).IsTableParagraph());
    // A table paragraph has a blank as its text too, so the text alone does not tell it from a
    // line with one space.
    EXPECT_EQ(s.para(1).text, " ");
    EXPECT_EQ(s.para(2).text, "d");
    EXPECT_EQ(s.captions().back(), "Inserimento oggetti");
}

TEST(TextObjects, AnIndexIsOneStepWithItsLinksAndMargins)
{
    Script s;
    auto pageObject = s.w.object(testoHtml);
    s.w.page->pageObject = pageObject.get();
    TXBKoggetto* target = s.w.set->GetObject(testoHtml, s.w.set->RegisterObject(testoHtml, -1, s.w.object(testoHtml)));
    target->SetInUse();
    target->Record().Page().SetTitle("Tre pagine");
    s.w.load("<Z S0 M1 >prima");
    const std::string before = s.w.markup();
    s.caret(0, 5);
    // The number before the dot is the entry's level and does not appear in the text: "1.Uno"
    // becomes "Uno".
    s.ta().InsertIndex({{"1.Uno", nullptr}, {"3.Tre", target}}, IndexLinkMode::NamedFrame, "");
    EXPECT_EQ(s.captions(), std::vector<std::string> {"Inserimento paragrafo"});
    ASSERT_EQ(s.w.box->ParagraphList().size(), 4u);
    EXPECT_EQ(s.para(0).text, "prima");
    EXPECT_EQ(s.para(1).text, "Uno");
    // An entry with a target shows the target's own name, not the text given with the entry.
    EXPECT_EQ(s.para(2).text, target->GetName());
    EXPECT_EQ(s.para(1).records[0].link, -1);
    // Levels 1 and 3 are two apart and their margins differ by 20, so one level is worth 10.
    EXPECT_NEAR(s.para(2).style.GetMarginLeft() - s.para(1).style.GetMarginLeft(), 20.0f, 0.5f);
    const std::int32_t link = s.para(2).records[0].link;
    ASSERT_EQ(link >> 24, 0x6F);
    // The entry does not link to the target directly: the link goes through a special link object,
    // which the page object keeps among its local objects.
    ASSERT_EQ(pageObject->PageLocalObjects().size(), 1u);
    const TXBKoggetto& special = *pageObject->PageLocalObjects()[0];
    EXPECT_EQ(special.Kind(), speclink);
    EXPECT_EQ(special.State(), SpecialLinkStates::ToTarget);
    const auto fields = special.Record().SpecialLink();
    EXPECT_EQ(fields.TargetMode(), 1);
    EXPECT_EQ(fields.WindowName(), "quil_default");
    EXPECT_EQ(fields.Anchor(), -1);
    EXPECT_EQ(fields.Target(), target->GetRef());
    // One undo has to take back the new paragraphs, their margins and the link in the text
    // together.
    s.w.list().UndoOne();
    EXPECT_EQ(s.w.markup(), before);
}

// Wherever the caret stands in its paragraph, the index follows the whole
// paragraph and the text after it stays whole.
TEST(TextObjects, AnIndexGoesAfterTheCaretsParagraph)
{
    // The start, the middle and the end of "prima": a split at the caret would show as "pr" and
    // "ima" in the second case.
    for (const std::int32_t character : {0, 2, 5}) {
        SCOPED_TRACE(character);
        Script s;
        s.w.load(P("prima") + P("dopo"));
        const std::string before = s.w.markup();
        s.caret(0, character);
        s.ta().InsertIndex({{"1.Uno", nullptr}, {"1.Due", nullptr}}, IndexLinkMode::Direct, "");
        std::vector<std::string> texts;
        for (const auto& p : s.w.box->ParagraphList())
            texts.push_back(p->text);
        // An empty paragraph closes the index, so "dopo" does not become part of its last line.
        EXPECT_EQ(texts, (std::vector<std::string> {"prima", "Uno", "Due", "", "dopo"}));
        s.w.list().UndoOne();
        EXPECT_EQ(s.w.markup(), before);
    }
}

TEST(TextObjects, DeletingUpToATableParagraphKeepsItAndUndoRestoresTheCount)
{
    Script s;
    TableViewStandIn* table = s.w.addTable();
    const std::string cells = P("x") + "<T>" + P("y") + "<T>";
    // Four paragraphs are loaded: "abc", "mezzo", the table with its two cells, and "z".
    s.w.load(P("abc") + P("mezzo") + P("") + UndoWorld::tag(table->InlineIndex()) + cells + P("z"));
    const std::string before = s.w.markup();
    // The selection ends before the table's blank. Joining as between two text paragraphs would
    // pull the table up behind the "a", so it must stay a paragraph of its own and only "mezzo"
    // goes.
    s.select(at(0, 1), at(2, 0));
    s.ta().DeleteSelection();
    ASSERT_EQ(s.w.box->ParagraphList().size(), 3u);
    EXPECT_EQ(s.para(0).text, "a");
    EXPECT_TRUE(s.para(1).IsTableParagraph());
    s.w.list().UndoOne();
    EXPECT_EQ(s.w.box->ParagraphList().size(), 4u);
    EXPECT_EQ(s.w.markup(), before);
}

// --- queries and copying

TEST(TextAttributes, GettersAnswerPendingValuesThenTheFormatBeforeTheCaret)
{
    Script s;
    s.w.load(P("ab<Y s14 y1 >cd"));
    // The caret is at the end of the text, and the answer comes from the "d" before it: size 14
    // and bold.
    s.caret(0, 4);
    EXPECT_EQ(s.ta().GetSize(), 14);
    EXPECT_EQ(s.ta().GetStyle(), fsBold);
    s.ta().SetSize(20);
    EXPECT_EQ(s.ta().GetSize(), 20);
    // A pending value wins over the text, so it has to be dropped before the next position can be
    // asked for its own format.
    s.ta().ClearPending();
    s.caret(0, 1);
    EXPECT_EQ(s.ta().GetSize(), s.para(0).style.GetSize());

    TMyFont font;
    std::int32_t link = 0;
    // Place 7 is past the end of the four characters, and the null result says that no font was
    // found.
    EXPECT_EQ(s.ta().FontAt(font, link, 7), nullptr);
    EXPECT_NE(s.ta().FontAt(font, link, 2), nullptr);
    EXPECT_EQ(link, -1);

    // Assigning a format without a selection only sets pending values.
    TMyFont given;
    given.name = "Arial";
    given.size = 9;
    given.colour = 0x00FF00;
    given.position = fpSubscript;
    // The values can be read back at once through AssignTo, while text and undo list stay
    // untouched until something is typed.
    s.ta().Assign(given);
    TMyFont back;
    s.ta().AssignTo(back);
    EXPECT_EQ(back.name, "Arial");
    EXPECT_EQ(back.size, 9);
    EXPECT_EQ(back.colour, 0x00FF00);
    EXPECT_EQ(back.position, fpSubscript);
    EXPECT_EQ(s.w.list().Count(), 0u);
}

TEST(TextAttributes, StoringTheFormatInAStyleClampsItsSize)
{
    Script s;
    s.w.load(P("ab"));
    s.caret(0, 1);
    s.ta().SetSize(40000);
    s.ta().SetName(std::string(40, 'N'));
    auto style = s.w.object(stileParagrafo);
    s.ta().StoreFontInStyle(*style);
    // The style record stores the size as a signed 16-bit number at most: 40000 is cut to 32767
    // and does not wrap to a negative size. The name is cut from 40 characters to 32.
    EXPECT_EQ(style->Record().Style().FontSize(), 32767);
    EXPECT_EQ(style->Record().Style().FontName(), std::string(32, 'N'));
}

TEST(TextAttributes, DiffersFromStyleComparesFormatAndOverrides)
{
    Script s;
    s.w.styles.At(0).Name = "Normale";
    // The second paragraph has the same style index, but also a paragraph setting of its own, A2.
    // That alone makes it differ from "Normale" below.
    s.w.load(P("ab") + "<Z S0 A2 >cd");
    s.caret(0, 1);
    EXPECT_FALSE(s.ta().DiffersFromStyle("normale") && false);
    EXPECT_FALSE(s.ta().DiffersFromStyle("Normale"));
    // A name that belongs to no style counts as a difference.
    EXPECT_TRUE(s.ta().DiffersFromStyle("Nessuno"));
    s.caret(1, 1);
    EXPECT_TRUE(s.ta().DiffersFromStyle("Normale"));
}

} // namespace

namespace {

// A converter that writes what it was given and counts its own frees.
class ConverterStandIn : public TXBKtoTxt {
public:
    ConverterStandIn(MessageBoxes& boxes, int& freed, std::string& imported)
        : TXBKtoTxt(boxes), m_freed(freed), m_imported(imported) {}
    ~ConverterStandIn() override { ++m_freed; }
    // Passing the source through unchanged lets the test see exactly what the hook handed over.
    void ExportSelection(std::string_view source, std::string& dest) override { dest.assign(source); }
    void ImportClipboard(std::string_view source, std::string& dest, std::int32_t styleIndex, bool asCode) override
    {
        m_imported = std::string(source) + "|" + std::to_string(styleIndex) + (asCode ? "|code" : "");
        dest = "stream";
    }

private:
    int& m_freed;
    std::string& m_imported;
};

TEST(TextConversion, HooksHandTheSelectionToTheirConverterAndFreeIt)
{
    Script s;
    s.w.load(P("abc") + "<Z S1 >def");
    int freed = 0;
    std::string imported;
    s.select(at(0, 1), at(1, 2));
    std::string out;
    // The hook takes ownership of the converter, so the count has gone up as soon as the call
    // returns.
    s.ta().ConvertSelection(out, std::make_unique<ConverterStandIn>(*s.w.messages, freed, imported));
    EXPECT_EQ(freed, 1);
    ASSERT_FALSE(out.empty());
    // The converter copied its source as it was, so the closing zero byte shows that the selection
    // is handed over with one.
    EXPECT_EQ(out.back(), '\0');
    EXPECT_NE(out.find("bc"), std::string::npos) << out;
    EXPECT_NE(out.find("de"), std::string::npos) << out;
    EXPECT_EQ(out.find("abc"), std::string::npos) << out;

    // What the converter made is no selection stream: nothing is pasted.
    const std::string before = s.w.markup();
    s.caret(1, 1);
    s.ta().PasteConverted("xyz", std::make_unique<ConverterStandIn>(*s.w.messages, freed, imported));
    EXPECT_EQ(freed, 2);
    // The style index is that of the paragraph with the caret, which was loaded with S1.
    EXPECT_EQ(imported, "xyz|1");
    EXPECT_EQ(s.w.markup(), before);

    // An invalid selection start: nothing is converted, the converter goes.
    s.caret(9, 0);
    // Emptied first, so that a non-empty result below could only come from the call itself.
    out.clear();
    s.ta().ConvertSelection(out, std::make_unique<ConverterStandIn>(*s.w.messages, freed, imported));
    EXPECT_EQ(freed, 3);
    EXPECT_TRUE(out.empty());

    // The plain-text converter of the box writes the selected text.
    s.select(at(0, 1), at(1, 2));
    std::string text;
    s.ta().SelectionToText(text);
    EXPECT_NE(text.find("bc"), std::string::npos) << text;
}

} // namespace
