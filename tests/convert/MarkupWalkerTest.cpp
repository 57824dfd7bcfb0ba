// The markup walk the text, RTF and HTML writers share.
#include "convert/MarkupWalker.h"
#include "tests/convert/ConvertTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kq;
using namespace kq::test;

namespace {

// Writes down what the walk meets, one token per entry.
class Recorder : public MarkupVisitor {
public:
    // The tokens give the order of events, and the other lists hold the details in the same order,
    // so the second Z token belongs to paragraphs[1].
    std::vector<std::string> tokens;
    std::vector<MarkupParagraphTag> paragraphs;
    std::vector<MarkupRunTag> runs;
    std::vector<TXBKoggetto*> objects;

    // The view is copied into a string, because the markup walked is often a temporary that is
    // gone when the tokens are compared.
    void Text(std::string_view bytes) override { tokens.push_back("text:" + std::string(bytes)); }
    // Decoded entities arrive here one character at a time, apart from plain text, so the
    // different prefix shows which way a character came.
    void Char(char c) override { tokens.push_back(std::string("char:") + c); }
    void Paragraph(const MarkupParagraphTag& tag) override
    {
        tokens.push_back("Z");
        paragraphs.push_back(tag);
    }
    void Run(const MarkupRunTag& tag) override
    {
        tokens.push_back("Y");
        runs.push_back(tag);
    }
    void ObjectTag(std::int32_t ref, TXBKoggetto* object) override
    {
        tokens.push_back("$" + hex8(ref));
        // A reference that resolves to nothing is kept as a null pointer, which keeps this list in
        // step with the $ tokens.
        objects.push_back(object);
    }
    void LinkEnd() override { tokens.push_back("%"); }
    void CellEnd() override { tokens.push_back("T"); }
    void KeptTable() override { tokens.push_back("@"); }
    void OtherTag(std::string_view tag) override { tokens.push_back("other:" + std::string(tag)); }
};

// By default no reference can be resolved and whatever stands before the first tag is skipped.
Recorder walk(std::string_view markup, const MarkupObjectResolver& objects = {}, bool fromFirstTag = true)
{
    Recorder r;
    WalkMarkup(markup, r, objects, fromFirstTag);
    return r;
}

using Tokens = std::vector<std::string>;

TEST(MarkupWalker, SplitsTextEntitiesAndTags)
{
    struct Case {
        std::string markup;
        Tokens tokens;
    };
    // Text between D and d, F and f or R and r is hidden, and a D that is never closed hides the
    // rest. The length 17 is given because the string holds a zero byte, which would otherwise cut
    // the literal; the walk itself stops at that byte. A tag cut off by the end of the markup is
    // still reported, and a malformed reference gives ffffffff.
    const Case cases[] = {
        {"before<Z S0 >Uno", {"Z", "text:Uno"}},
        {"<Z S0 >&lt;b&gt;", {"Z", "char:<", "text:b", "char:>"}},
        {"<Z S0 >a<%>b<T>c<@>", {"Z", "text:a", "%", "text:b", "T", "text:c", "@"}},
        {"<Z S0 >a<D>hidden<d>b<F x>f<f>c<R>r<r>", {"Z", "text:a", "text:b", "text:c"}},
        {"<Z S0 >a<D>never closed", {"Z", "text:a"}},
        {"<Z S0 >a<!marker>b", {"Z", "text:a", "other:<!marker>", "text:b"}},
        {std::string("<Z S0 >a\0<Z S0 >b", 17), {"Z", "text:a"}},
        {"<Z S0 >cut<Y c", {"Z", "text:cut", "Y"}},
        {"<Z S0 ><$0b000002>x<$1>", {"Z", "$0b000002", "text:x", "$ffffffff"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(walk(c.markup).tokens, c.tokens) << c.markup;
    // With the flag false the text in front of the first tag is reported as well.
    EXPECT_EQ(walk("before<Z S0 >", {}, false).tokens, (Tokens {"text:before", "Z"}));
}

TEST(MarkupWalker, ReadsParagraphAttributesInOrder)
{
    // Letter case and place both matter: S at the front is the paragraph style, but S after C is
    // the link size; likewise s and y are the text's size and style bits, and Y is the link style.
    const Recorder r = walk("<Z S3 c0000FF F\"Courier New\" s10 y3 p2 P1 A2 N6 M0 L20 I-5 l1 r2 t3 b4 C00FF00 S-1 Y4 >");
    ASSERT_EQ(r.paragraphs.size(), 1u);
    const MarkupParagraphTag& t = r.paragraphs[0];
    EXPECT_EQ(t.style, 3);
    EXPECT_EQ(t.colour, 0xFF0000);  // blue, stored BGR
    EXPECT_EQ(t.fontName, "Courier New");
    // Comparing whole lists makes a failure print all thirteen values at once, which shows a shift
    // by one attribute directly.
    EXPECT_EQ((std::vector<std::int32_t> {t.size, t.fontStyle, t.position, t.flagP, t.alignment, t.numbering, t.units,
                                          t.lineHeight, t.indent, t.marginLeft, t.marginRight, t.marginTop,
                                          t.marginBottom}),
              (std::vector<std::int32_t> {10, 3, 2, 1, 2, 6, 0, 20, -5, 1, 2, 3, 4}));
    EXPECT_EQ(t.linkColour, 0x00FF00);
    EXPECT_EQ(t.linkSize, -1);
    EXPECT_EQ(t.linkStyle, 4);
    EXPECT_FALSE(t.truncated);
}

TEST(MarkupWalker, AttributesOutOfOrderOrCutAreAbsent)
{
    // s before c: c is not read, and nothing after the one out of order.
    const MarkupParagraphTag outOfOrder = walk("<Z S0 s10 c000000 >").paragraphs.at(0);
    EXPECT_EQ(outOfOrder.size, 10);
    EXPECT_EQ(outOfOrder.colour, kMarkupAbsent);
    // Once A has been read, an s behind it comes too late: the alignment counts, the size stays
    // absent.
    const MarkupParagraphTag reversed = walk("<Z S0 A1 s10 >").paragraphs.at(0);
    EXPECT_EQ(reversed.alignment, 1);
    EXPECT_EQ(reversed.size, kMarkupAbsent);

    // The number runs into the end of the markup, so it may be incomplete. It is dropped and
    // truncated is set, whereas the long numbers in the next test end with a blank and are kept at
    // the limit.
    const MarkupParagraphTag cut = walk("<Z S0 s1234567890123456").paragraphs.at(0);
    EXPECT_EQ(cut.size, kMarkupAbsent);
    EXPECT_TRUE(cut.truncated);
    const MarkupRunTag name = walk("<Z S0 ><Y F\"Arial").runs.at(0);
    // A font name without its closing quote is dropped as a whole, not kept as far as it goes.
    EXPECT_FALSE(name.fontName);
    EXPECT_TRUE(name.truncated);

    // No style: the paragraph still starts, nothing else is read.
    const MarkupParagraphTag noStyle = walk("<Z c000000 >").paragraphs.at(0);
    EXPECT_EQ(noStyle.style, kMarkupAbsent);
    EXPECT_EQ(noStyle.colour, kMarkupAbsent);
}

TEST(MarkupWalker, NumbersSaturateAndFontNamesStayWhole)
{
    EXPECT_EQ(walk("<Z S0 s99999999999 >").paragraphs.at(0).size, 2147483647);
    // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int,
    // so the plain negative literal would have a wider type.
    EXPECT_EQ(walk("<Z S0 s-9999999999 >").paragraphs.at(0).size, -2147483647 - 1);
    const std::string longName(40, 'x');
    // The two kinds of tag differ: a paragraph keeps the first 32 characters of a font name, a run
    // keeps all 40.
    EXPECT_EQ(walk("<Z S0 F\"" + longName + "\" >").paragraphs.at(0).fontName, std::string(32, 'x'));
    EXPECT_EQ(walk("<Z S0 ><Y F\"" + longName + "\" >").runs.at(0).fontName, longName);
    // Runs have flags of their own for italic (i) and bold (g) beside the style bits in y. An
    // explicit 0 is read as 0, not as absent.
    const MarkupRunTag run = walk("<Z S0 ><Y c00FF00 s14 i1 g0 y5 p1 >").runs.at(0);
    EXPECT_EQ((std::vector<std::int32_t> {run.colour, run.size, run.italic, run.bold, run.fontStyle, run.position}),
              (std::vector<std::int32_t> {0x00FF00, 14, 1, 0, 5, 1}));
}

TEST(MarkupWalker, ResolvesReferencesByKind)
{
    NewDocument doc;
    TXBKoggetto* table = addTable(doc.set, 1, 1);
    TXBKoggetto* page = addPage(doc.set, "");
    TXBKoggetto* link = addObject(doc.set, internetLink);
    // A page-local reference is an index into this list, so the link is number 0.
    page->PageLocalObjects().push_back(link);
    TXBKoggetto* control = addPlaceholder(doc.set, 22, 1);
    // Each kind of reference has its own source: the page's list, a function for inline controls
    // that knows just number 7, and the document's set.
    const MarkupObjectResolver all {page, [&](std::int32_t i) { return i == 7 ? control : nullptr; }, &doc.set};

    // The last two references have no target: the function returns null for 8, and 0x50000001
    // finds no object. They still produce an entry each, so five tags give five results.
    const std::string markup = "<Z S0 >" + refTag(table->GetRef()) + refTag(MakePageLocalRef(0))
                               + refTag(MakeInlineRef(7)) + refTag(MakeInlineRef(8)) + refTag(0x50000001);
    EXPECT_EQ(walk(markup, all).objects, (std::vector<TXBKoggetto*> {table, link, control, nullptr, nullptr}));
    // Without a page or a registry those references name nothing.
    EXPECT_EQ(walk(markup, MarkupObjectResolver {nullptr, nullptr, &doc.set}).objects,
              (std::vector<TXBKoggetto*> {table, nullptr, nullptr, nullptr, nullptr}));
}

} // namespace
