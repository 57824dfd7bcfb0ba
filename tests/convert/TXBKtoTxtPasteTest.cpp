// Clipboard text pasted as paragraphs, with placeholder codes in code mode.
// What the paste produces is read here field by field, as the selection
// stream reader will take it.
#include "convert/TXBKtoTxt.h"
#include "model/MessageBoxRecorder.h"
#include "tests/convert/ConvertTestSupport.h"

#include <gtest/gtest.h>

#include <span>

using namespace kq;
using namespace kq::test;

namespace {

// Pastes text through ImportClipboard and decodes the stream it writes into plain fields the tests
// can compare. The stream holds three 32-bit numbers, a count of embedded objects, each object
// with its kind and index, the paragraph count, and the markup ended by NULs. The fixture's
// paste() joins both steps, and the linked document matters too, because code mode adds a
// paragraph style to it. The last test closes the circle by pasting text that WriteText produced.
struct Selection {
    std::int32_t version = 0, links = -1, shared = -1;
    struct Embedded {
        std::int32_t kind;
        std::int32_t index;
        std::unique_ptr<TXBKoggetto> object;
    };
    // In stream order, which is what the markup refers to: <$FF000000> is the first entry,
    // <$FF000001> the second.
    std::vector<Embedded> embedded;
    std::int32_t paragraphs = 0;
    std::string markup;
    // Counts everything from the first NUL to the end of the stream.
    std::size_t trailingNuls = 0;
};

Selection readSelection(const std::string& stream)
{
    // Read as unsigned bytes: a negative char would spread its sign bit over the higher bytes when
    // widened.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size());
    std::size_t pos = 0;
    // Reads a little-endian number and moves pos on: 2A 00 00 00 gives 42.
    auto i32 = [&] {
        EXPECT_LE(pos + 4, bytes.size());
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(bytes[pos + std::size_t(i)]) << (8 * i);
        pos += 4;
        return std::int32_t(v);
    };
    Selection s;
    s.version = i32();
    s.links = i32();
    s.shared = i32();
    const std::int32_t count = i32();
    for (std::int32_t i = 0; i < count; ++i) {
        // Braces evaluate their items from left to right, so the kind is read before the index.
        // Function call parentheses would not promise that order.
        Selection::Embedded e {i32(), i32(), std::make_unique<TXBKoggetto>()};
        // Moves pos past the object, so the next read starts at the following field.
        e.object->LoadFromStream(bytes, pos);
        s.embedded.push_back(std::move(e));
    }
    s.paragraphs = i32();
    const std::string rest = stream.substr(pos);
    s.markup = rest.substr(0, rest.find('\0'));
    s.trailingNuls = rest.size() - s.markup.size();
    return s;
}

class TextPaste : public ::testing::Test {
protected:
    void SetUp() override { converter.SetLinkedXBKset(&doc.set); }

    // The result owns its objects and strings, so it stays valid after dest is gone. The default
    // style 4 shows up in the markup in plain mode only.
    Selection paste(std::string_view text, bool asCode, std::int32_t style = 4)
    {
        std::string dest;
        converter.ImportClipboard(text, dest, style, asCode);
        return readSelection(dest);
    }

    NewDocument doc;
    MessageBoxRecorder boxes;
    TXBKtoTxt converter {boxes};
};

TEST_F(TextPaste, CodeModeTurnsCodesIntoPlaceholders)
{
    const Selection s = paste("!RefL:0000002a", true);
    // Looked up after the paste, because the paste is what creates the style.
    const std::int32_t codice = doc.set.IndexOfStyle("Codice");
    ASSERT_GE(codice, 0);
    EXPECT_EQ(s.version, 1);
    EXPECT_EQ(s.links, 0);
    EXPECT_EQ(s.shared, 0);
    ASSERT_EQ(s.embedded.size(), 1u);
    EXPECT_EQ(s.embedded[0].kind, shortObj);
    EXPECT_EQ(s.embedded[0].index, 0);
    const TXBKoggetto& placeholder = *s.embedded[0].object;
    EXPECT_EQ(placeholder.Kind(), shortObj);
    EXPECT_EQ(placeholder.State(), 22);
    // The eight digits are hexadecimal: 0000002a is 42.
    EXPECT_EQ(placeholder.Record().ShortObject().Value(), 0x2A);
    EXPECT_EQ(s.paragraphs, 1);
    // Code mode uses the Codice style and ignores the style 4 passed in.
    EXPECT_EQ(s.markup, "<Z S" + std::to_string(codice) + " ><$FF000000>");
    EXPECT_EQ(s.trailingNuls, 2u);
}

TEST_F(TextPaste, WhatStaysText)
{
    struct Case {
        std::string text;
        std::string body;
        std::size_t placeholders;
    };
    // A code needs its exact letter case and eight hexadecimal digits, otherwise it stays as
    // typed. In "!!RefI:" the first mark is text and the second starts the code. A ReCP parameter
    // runs to the next exclamation mark, which is swallowed, or to the end of the text.
    const Case cases[] = {
        {"!Hello", "!Hello", 0},
        {"!RefL:12", "!RefL:12", 0},
        {"!RefL:0000002g", "!RefL:0000002g", 0},
        {"!refl:0000002a", "!refl:0000002a", 0},
        {"a<b> & !RefX:00000001!RefY:00000002 end", "a&lt;b&gt; &amp; <$FF000000><$FF000001> end", 2},
        {"!!RefI:ffffffff", "!<$FF000000>", 1},
        {"!ReCP:abc! !ReCF:00000010", "<$FF000000> <$FF000001>", 2},
        {"!ReCP:open to the end", "<$FF000000>", 1},
    };
    for (const Case& c : cases) {
        const Selection s = paste(c.text, true);
        // Cuts off the paragraph tag, whose style number depends on the document.
        EXPECT_EQ(s.markup.substr(s.markup.find('>') + 1), c.body) << c.text;
        EXPECT_EQ(s.embedded.size(), c.placeholders) << c.text;
    }
    // Parameters keep their text as typed; file codes their number.
    const Selection s = paste("!ReCP:a&b!x!ReCF:00000010", true);
    ASSERT_EQ(s.embedded.size(), 2u);
    EXPECT_EQ(s.embedded[0].object->State(), 27);
    EXPECT_EQ(s.embedded[0].object->Record().ShortObject().Value(), 0);
    // Stored raw: the ampersand is not turned into an entity as it would be in page markup.
    EXPECT_EQ(contentOf(*s.embedded[0].object), "a&b");
    EXPECT_EQ(s.embedded[1].object->State(), 28);
    EXPECT_EQ(s.embedded[1].object->Record().ShortObject().Value(), 0x10);
    EXPECT_EQ(s.embedded[1].index, 1);
}

TEST_F(TextPaste, PlainModeKeepsCodesAndTheCaretStyle)
{
    const Selection s = paste("uno\r\n!RefL:0000002a\r\n\r\n", false, 4);
    EXPECT_TRUE(s.embedded.empty());
    EXPECT_EQ(s.paragraphs, 3);
    // The last line break ends the empty third paragraph and does not open a fourth.
    EXPECT_EQ(s.markup, "<Z S4 >uno<Z S4 >!RefL:0000002a<Z S4 >");
    // Plain mode adds no style; a negative index means the name was not found.
    EXPECT_LT(doc.set.IndexOfStyle("Codice"), 0);

    EXPECT_EQ(paste("perch\xC3\xA9 <", false, 4).markup, "<Z S4 >perch\xE9 &lt;");
    EXPECT_EQ(paste("perch\xE9", false, 4).markup, "<Z S4 >perch\xE9");

    // Even empty text gives one paragraph, so the markup still has a paragraph tag.
    const Selection empty = paste("", false, 2);
    EXPECT_EQ(empty.paragraphs, 1);
    EXPECT_EQ(empty.markup, "<Z S2 >");
}

TEST_F(TextPaste, TheCodeStyleIsMadeOnce)
{
    const std::int32_t styles = doc.set.ObjectCount(stileParagrafo);
    paste("a", true);
    paste("b", true);
    // The second paste finds the style the first one added and uses it again.
    EXPECT_EQ(doc.set.ObjectCount(stileParagrafo), styles + 1);
    const TXBKoggetto* codice = doc.set.FindStyle("Codice");
    ASSERT_NE(codice, nullptr);
    EXPECT_EQ(codice->Record().Style().FontName(), "Courier New");
    EXPECT_EQ(codice->Record().Style().FontSize(), 10);
    EXPECT_EQ(codice->Record().Style().LineHeight(), -32000);
}

TEST_F(TextPaste, ExportedCodesPasteBackToTheSameValues)
{
    TXBKoggetto* a = addPlaceholder(doc.set, 25, 0x1234);
    TXBKoggetto* b = addPlaceholder(doc.set, 27, 0);
    b->SetMainContent({'p', '=', '1'});
    // The two paragraphs come out as two lines, with each placeholder written as its code. The
    // parameter stands last and carries its text, while the other carries its number.
    const std::string text = converter.WriteText("<Z S0 >w=" + refTag(a->GetRef()) + "<Z S0 >" + refTag(b->GetRef()));
    const Selection s = paste(text, true);
    ASSERT_EQ(s.embedded.size(), 2u);
    EXPECT_EQ(s.embedded[0].object->State(), 25);
    EXPECT_EQ(s.embedded[0].object->Record().ShortObject().Value(), 0x1234);
    EXPECT_EQ(contentOf(*s.embedded[1].object), "p=1");
    EXPECT_EQ(s.paragraphs, 2);
}

} // namespace
