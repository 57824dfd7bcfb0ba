/*
 * Builds pages in a TXBKset and checks what the model makes of their markup: query results,
 * automatic titles, the upgrade of version-1 text and the links of automatic imports. Pages get
 * their markup, and where needed a title or text version, before the method under test runs,
 * because its outcome depends on that state. Results are compared as whole strings, so blanks and
 * the order of tags count. The small tag builders in the middle spell out the markup that the
 * upgrade is expected to write.
 */
#include "PageTestSupport.h"

#include "ModelTestSupport.h"

#include "model/PageMarkup.h"
#include "model/PageUpgrade.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

using test::addPage;
using test::markupOf;
using test::refTag;

// Built by count, because a string made from the literal "\0" would be empty. It is the 0 byte
// that ends a page's text.
const std::string kNul(1, '\0');

// A query holds when A holds or, failing that, B; a pair with two words needs both of them. The
// answer is the first word of the pair that held, or an empty string.
struct FindCase {
    const char* a1;
    const char* a2;
    const char* b1;
    const char* b2;
    int flags;
    const char* expected;
};

TEST(FindText, QueriesOverCurrentMarkup)
{
    TXBKset set;
    // The searchable text of this page is a line break, "Il Gatto nerosalta", another line break
    // and "fine &amp; basta". That is why "nero\r\nfine" is missing while "salta\r\nfine" is
    // found.
    TXBKtesto* page = addPage(set, "<Z S0 >Il Gatto nero<Y c0000FF >salta<D>nascosto<d><Z S0 >fine &amp; basta" + kNul);
    const FindCase cases[] = {
        {"cane", "", "gatto", "", 0, "gatto"},       // A fails, B holds
        {"cane", "", "NERO", "", 2, ""},            // case-sensitive: the page says "nero"
        {"", "", "NERO", "", 0, "nero"},
        {"gatto", "fine", "", "", 0, "gatto"},
        {"gatto", "cane", "", "", 0, ""},           // A2 given and missing
        {"gatto", "cane", "salta", "", 0, "salta"},
        {"", "salta", "", "", 0, "salta"},          // A2 moves into A1
        {"", "", "", "fine", 0, "fine"},            // B2 moves into B1, then B into A
        {"nascosto", "", "", "", 0, ""},            // "<D>" blocks are skipped
        {"c0000ff", "", "", "", 0, ""},             // tags are not text
        {"nerosalta", "", "", "", 0, "nerosalta"},  // a run tag joins its neighbours
        {"nero\r\nfine", "", "", "", 0, ""},
        {"salta\r\nfine", "", "", "", 0, "salta\r\nfine"},  // a paragraph is a line break
        {"&amp;", "", "", "", 0, "&amp;"},          // entities stay as written
        {"", "", "", "", 0, ""},
    };
    // With flags 0 the answer comes back in lower case: "gatto" though the page has "Gatto", and
    // "nero" though the query was "NERO". Flag 2 makes the case count.
    for (const FindCase& c : cases)
        EXPECT_EQ(page->FindText(c.a1, c.a2, c.b1, c.b2, c.flags), c.expected)
            << c.a1 << "|" << c.a2 << "|" << c.b1 << "|" << c.b2;
}

TEST(FindText, VersionOneTextAndEmptyPages)
{
    TXBKset set;
    TXBKtesto* old = addPage(set, "<B>Ciao</B> <FONT SIZE=3>mondo<P>" + kNul);
    // The version has to be set before the search, since it decides how tags are read. In version
    // 1 they vanish without a line break, and "size" stands just inside a tag, so it is not found.
    old->Record().Page().SetTextVersion(1);
    EXPECT_EQ(old->FindText("ciao mondo", "", "", "", 0), "ciao mondo");
    EXPECT_EQ(old->FindText("size", "", "", "", 0), "");

    TXBKtesto* empty = addPage(set, "");
    // Leaves the page with no content at all, which is different from empty markup. The search
    // must answer with an empty string here too.
    empty->DropMainContent();
    EXPECT_EQ(empty->FindText("a", "", "", "", 0), "");
    EXPECT_EQ(SearchableText("<Z S0 >a<D>b", false), "\r\na");   // an unclosed block ends the text
    EXPECT_EQ(SearchableText("a<Y c00", false), "a");
}

struct TitleCase {
    std::string markup;
    std::string title;
};

TEST(AutoTitle, TakesTheStartOfTheText)
{
    // Three blanks in a row end a title, and so does a paragraph once there is enough text: "Primo
    // paragrafo" stops there, while the short "Hi" goes on with a blank in place of the break.
    // Longer text is cut at 36 characters. Ampersands turn into "+", with "&&" giving a single
    // one, and angle brackets into square ones. Blanks and control characters at the start are
    // skipped.
    const TitleCase cases[] = {
        {"<Z S0 ><Y c000000 >Capitolo   primo e altro", "Capitolo"},
        {"<Z S0 >Hi<Z S0 >there friend", "Hi there friend"},
        {"<Z S0 >Primo paragrafo<Z S0 >Secondo", "Primo paragrafo"},
        {"<Z S0 >" + std::string(50, 'x'), std::string(36, 'x')},
        {"<Z S0 >A &amp; B &lt;c&gt; && d", "A + B [c] + d"},
        {"<Z S0 >Il \"re\"", "Il \x94re\x94"},
        {"<Z S0 >   \x01titolo", "titolo"},
        {"<Z S0 >ab   cd", "ab"},
        {"<Z S0 >a   cd", "a   cd"},  // three blanks right after the first character stay
    };
    for (const TitleCase& c : cases) {
        TXBKset set;
        TXBKtesto* page = addPage(set, c.markup + kNul);
        // AutoTitle replaces just a placeholder title like this one, so without this line the
        // cases would not test the text rules.
        page->Record().Page().SetTitle("Senza titolo 12");
        page->AutoTitle();
        EXPECT_EQ(page->Record().Page().Title(), c.title) << c.markup;
    }
}

TEST(AutoTitle, OnlyUntitledPagesWithText)
{
    TXBKset set;
    TXBKtesto* named = addPage(set, "<Z S0 >Testo" + kNul);
    named->Record().Page().SetTitle("Indice");
    named->AutoTitle();
    EXPECT_EQ(named->Record().Page().Title(), "Indice");

    // Two paragraph tags and two blanks leave nothing to make a title from, so the placeholder
    // stays rather than becoming empty.
    TXBKtesto* blank = addPage(set, "<Z S0 ><Z S0 >  " + kNul);
    blank->Record().Page().SetTitle("Senza titolo 3");
    blank->AutoTitle();
    EXPECT_EQ(blank->Record().Page().Title(), "Senza titolo 3");
}

// --- version-1 text

const std::string kStart = "<Z S0 C0000FF >";
// Spells a run tag exactly as the upgrade writes it, down to the blank before ">". Style 1 is
// bold, 2 italic and 3 both. With the defaults it gives <Y c000000 F"Times New Roman" s12 y0 p0 >.
std::string run(std::string_view colour = "000000", std::string_view font = "Times New Roman", int size = 12,
                int style = 0)
{
    return "<Y c" + std::string(colour) + " F\"" + std::string(font) + "\" s" + std::to_string(size) + " y"
           + std::to_string(style) + " p0 >";
}
// A paragraph tag followed by a plain run tag, since the upgrade states the font again after a
// paragraph. Alignment 0 is left, 1 right and 2 centred. The indent is left out when it is 0, so
// para(0, 0, 40) starts with "<Z S0 A0 l40 C0000FF >". A paragraph that keeps a bold font can't be
// built with this and is spelled out in its case.
std::string para(int cells, int align, int indent = 0)
{
    std::string tag = "<Z S" + std::to_string(cells) + " A" + std::to_string(align) + " ";
    if (indent > 0)
        tag += "l" + std::to_string(indent) + " ";
    return tag + "C0000FF >" + run();
}

struct UpgradeCase {
    std::string old;
    std::string expected;  // without the opening paragraph tag and the 0 byte
};

// Stands in for the lookup of objects in a set: a reference resolves to itself and its own kind.
// Tables also carry 1 and 2, which gives them the two cells that the table cases count down.
UpgradedRef fakeResolve(std::int32_t ref)
{
    switch (RefKind(ref)) {
    case tabellaHtml: return {ref, tabellaHtml, 1, 2};
    default: return {ref, RefKind(ref)};
    }
}

// Font changes are held back until something needs them, so "<B></B><I>" writes nothing. Text and
// placed objects such as <$10000001> get the pending run tag first, but the link <$01000002> goes
// out before it.
TEST(UpgradeText, VersionOneTags)
{
    // In the table cases the reference gets a paragraph of its own before it, and the first cell
    // starts with S1 A1. "<TF>" and "<TE>" both write "<T>" and a new paragraph. After "<TE>" that
    // paragraph takes the running alignment, 2 under "<CENTER>", and S falls to 0 once both cells
    // are closed.
    const UpgradeCase cases[] = {
        {"<B>Titolo</B>", run("000000", "Times New Roman", 12, 1) + "Titolo"},
        {"a<BR>b", "a" + para(0, 0) + "b"},
        {"a<B", "a" + para(0, 0)},  // a tag without its ">" runs to the end
        {"<CENTER>x</CENTER>", para(0, 2) + "x"},
        {"<DIV ALIGN=RIGHT>x", para(0, 1) + "x"},
        {"<DIV ALIGN=LEFT>x", para(0, 0) + "x"},
        {"<DIV>x", para(0, 0) + "x"},  // too short for its 12th character
        {"<FONT COLOR=#FF8000>x", run("FF8000") + "x"},
        {"<FONT COLOR=#FF80>x", "x"},  // too short: not a colour
        {"<FONT COLOR=#GG8000>x", "x"},
        {"<FONT SIZE=5>x", run("000000", "Times New Roman", 19) + "x"},
        {"<FONT SIZE=1>x<FONT SIZE=7>y", run("000000", "Times New Roman", 8) + "x" + run("000000", "Times New Roman", 34) + "y"},
        {"<FONT SIZE=9>x", "x"},
        {"<FONT S>x", "x"},
        {"<FONT SIZE>x", "x"},
        {"<I>a</I>b", run("000000", "Times New Roman", 12, 2) + "a" + run() + "b"},
        {"<B><I>a</B>b", run("000000", "Times New Roman", 12, 3) + "a" + run("000000", "Times New Roman", 12, 2) + "b"},
        {"<PRE>a</PRE>b", run("000000", "Courier New") + "a" + run() + "b"},
        {"<TT>a</TT>b", run("000000", "Courier New") + "a" + run() + "b"},
        {"<UL><LI>a</UL>b", para(0, 0, 40) + para(0, 0, 40) + "a" + para(0, 0) + "b"},
        {"</UL>a", para(0, 0) + "a"},  // the indent never goes below 0
        {"a\x01\x1f" "b", "ab"},
        {"x<%>", "x<%>"},
        {"<b>x<XYZ>y</TD>z", "xyz"},  // lower case and unknown tags are dropped
        {"a &amp; b", "a &amp; b"},
        {"<B></B><I>", ""},  // a font change without text writes nothing
        {"<B><$01000002>x", "<$01000002>" + run("000000", "Times New Roman", 12, 1) + "x"},
        {"<B><$10000001>x", run("000000", "Times New Roman", 12, 1) + "<$10000001>x"},
        {"<$0100>x", "x"},  // not a reference
        {"x<$08000003>a<TF>b<TE>c",
         "x" + para(0, 0) + "<$08000003>" + para(1, 1) + "a<T>" + para(1, 1) + "b<T>" + para(0, 0) + "c"},
        // Two cells: after one cell end one is still open.
        {"<CENTER><$08000003>a<TE>b", para(0, 2) + "<$08000003>" + para(1, 1) + "a<T>" + para(1, 2) + "b"},
        // The paragraph before the table keeps the running font; the cells start plain.
        {"<B>x<$08000003>a", run("000000", "Times New Roman", 12, 1) + "x<Z S0 A0 C0000FF >"
                                 + run("000000", "Times New Roman", 12, 1) + "<$08000003>" + para(1, 1) + "a"},
        {"<TE>a", "<T>" + para(0, 0) + "a"},  // a cell end outside any table
    };
    // The arguments are black text and a link colour of 0xFF0000, which is blue and appears as
    // "C0000FF" in kStart. The input has no 0 byte; the upgrade adds it.
    for (const UpgradeCase& c : cases)
        EXPECT_EQ(UpgradeVersion1Markup(c.old, 0, 0xFF0000, fakeResolve), kStart + c.expected + kNul) << c.old;
}

// Pure red, 0x0000FF, shows the swap by coming out as "FF0000"; green reads the same both ways.
// The markup holds no references, so no resolver is needed.
TEST(UpgradeText, ColoursOfThePage)
{
    // Colours are kept as 0x00BBGGRR and written red first.
    EXPECT_EQ(UpgradeVersion1Markup("<B>x", 0x0000FF, 0x00FF00, nullptr),
              "<Z S0 C00FF00 ><Y cFF0000 F\"Times New Roman\" s12 y1 p0 >x" + kNul);
}

TEST(UpgradeText, ConvertsThePageAndItsObjects)
{
    TXBKset set;
    TXBKoggetto* file = test::addObject(set, genLink);
    // Just the packed file 4 gets a successor. Number 5 is left out on purpose, to show what
    // becomes of a reference that has none.
    set.AddOldToNew(MakeRef(zipLink, 4), file->GetRef());
    TXBKoggetto* picture = test::addObject(set, immagine);
    picture->Record().Picture().SetName("foto");
    TXBKoggetto* field = test::addObject(set, inputStat, 12);
    TXBKoggetto* table = test::addObject(set, tabellaHtml);
    table->Record().Table().SetRows(2);
    table->Record().Table().SetColumns(1);
    TXBKtesto* page = addPage(set, "<B>a</B>" + refTag(MakeRef(zipLink, 4)) + refTag(MakeRef(zipLink, 5))
                                       + refTag(picture->GetRef()) + refTag(field->GetRef()) + "b" + kNul);
    // Without version 1 the page would count as current and UpgradeText would leave it alone. The
    // two colours after it match those in kStart.
    page->Record().Page().SetTextVersion(1);
    page->Record().Page().SetTextColour(0);
    page->Record().Page().SetLinkColour(0xFF0000);

    page->UpgradeText();
    EXPECT_EQ(page->Record().Page().TextVersion(), 2);
    ASSERT_EQ(set.ObjectCount(immagineNew), 1);
    // The old picture stays as it is and a new placed picture points to it by index. The input
    // field is instead replaced by a short object, and its own slot is freed.
    TXBKoggetto* placed = set.GetObject(immagineNew, 0);
    EXPECT_EQ(placed->Record().PlacedPicture().Picture(), picture->Index());
    ASSERT_EQ(set.ObjectCount(shortObj), 1);
    TXBKoggetto* converted = set.GetObject(shortObj, 0);
    EXPECT_EQ(converted->State(), ShortObjectStates::Html);
    EXPECT_TRUE(field->IsFree());
    // The packed file that was not converted names nothing, not page 0.
    EXPECT_EQ(markupOf(*page), kStart + run("000000", "Times New Roman", 12, 1) + "a" + refTag(file->GetRef())
                                   + refTag(kNoRef) + run() + refTag(placed->GetRef()) + refTag(converted->GetRef())
                                   + "b" + kNul);

    // Current text is left alone.
    const std::string current = markupOf(*page);
    // The page now has version 2, which is what stops a second pass. Run again as version 1, the
    // new tags would be dropped as unknown ones.
    page->UpgradeText();
    EXPECT_EQ(markupOf(*page), current);
}

// --- automatic imports

TEST(AutoImports, SpecialLinksOfState6FindTheirPages)
{
    TXBKset set;
    TXBKtesto* target = addPage(set, "<Z S0 >capitolo" + kNul);
    // The import name sits behind four zero bytes and its length as a little-endian 32-bit number:
    // 12, the length of "Capitolo.htm".
    std::vector<std::uint8_t> aux = {0, 0, 0, 0, 12, 0, 0, 0};
    for (char c : std::string("Capitolo.htm"))
        aux.push_back(std::uint8_t(c));
    target->SetAuxContent(aux);
    EXPECT_EQ(target->GetImportName(), "Capitolo.htm");
    EXPECT_EQ(set.FindPageByImportName("CAPITOLO.HTM"), target);
    // Pages without an import name must not match an empty one.
    EXPECT_EQ(set.FindPageByImportName(""), nullptr);

    TXBKoggetto* import = test::addObject(set, speclink, 6);
    import->SetMainContent(test::bytesOf("capitolo.htm" + kNul));
    TXBKoggetto* lost = test::addObject(set, speclink, 6);
    lost->SetMainContent(test::bytesOf("manca.htm" + kNul));
    // A link whose page exists resolves to that page, whatever the case of the name. One whose
    // page is missing resolves to itself, so callers still get an object.
    EXPECT_EQ(import->ResolveAutoImport(), target);
    EXPECT_EQ(lost->ResolveAutoImport(), lost);

    TXBKoggetto* picture = test::addObject(set, immagineNew);
    picture->Record().PlacedPicture().SetZoneLink(0, import->GetRef());
    // The set holds no such internet link, so this zone ends up as kNoRef. The unresolved import
    // in zone 2 does exist and keeps its reference.
    picture->Record().PlacedPicture().SetZoneLink(1, MakeRef(internetLink, 40));
    picture->Record().PlacedPicture().SetZoneLink(2, lost->GetRef());
    TXBKtesto* page = addPage(set, "<Z S0 >" + refTag(import->GetRef()) + "x<%>" + refTag(lost->GetRef()) + "y<%>"
                                       + refTag(picture->GetRef()) + kNul);
    TXBKtesto* empty = addPage(set, "");
    empty->DropMainContent();

    set.ResolveAutoImports();
    EXPECT_EQ(markupOf(*page), "<Z S0 >" + refTag(target->GetRef()) + "x<%>" + refTag(lost->GetRef()) + "y<%>"
                                   + refTag(picture->GetRef()) + kNul);
    EXPECT_EQ(picture->Record().PlacedPicture().ZoneLink(0), target->GetRef());
    EXPECT_EQ(picture->Record().PlacedPicture().ZoneLink(1), kNoRef);
    EXPECT_EQ(picture->Record().PlacedPicture().ZoneLink(2), lost->GetRef());
    // The page that had no content gets an empty paragraph and its 0 byte from the pass.
    EXPECT_EQ(markupOf(*empty), "<Z S0 >" + kNul);
}

} // namespace
} // namespace kq
