// The texts of the RTF writer: escapes, context strings, file names and the
// lines of the page-order tree.
#include "tests/convert/RtfTestSupport.h"

using namespace kq;
using namespace kq::test;

TEST(RtfTexts, Escapes)
{
    struct Case {
        std::string text, escaped;
    };
    // A carriage return becomes \par and a line break, while a line feed, a tab and other control
    // characters vanish. "~" is written as a hex escape although it is plain ASCII.
    const Case cases[] = {
        {"a{b}", "a\\{b\\}"},
        {"\xE9", "\\'e9"},
        {"~", "\\'7e"},
        {"back\\slash", "back\\\\slash"},
        {"one\rtwo", "one\\par \r\ntwo"},
        {std::string("a\x01\n\tb", 5), "ab"},
        {"\xFF", "\\'ff"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TXBKtortf::EscapeText(c.text), c.escaped) << c.text;
    // A ";" would split the keyword in two when a K footnote is read, so it becomes a comma.
    EXPECT_EQ(TXBKtortf::EscapeKeyword("uno;due{"), "uno,due\\{");
    EXPECT_EQ(TXBKtortf::EscapeAddress("http://x/?q=\"a\"&b={1}"), "http://x/?q=%22a%22&b=\\{1\\}");
    // Just the two characters go and the spaces around them stay, which leaves two spaces in a
    // row.
    EXPECT_EQ(TXBKtortf::StripEqualsAndGreater("Indice = generale>"), "Indice  generale");
}

TEST(RtfTexts, ContextIds)
{
    struct Case {
        std::string title;
        std::int32_t index;
        std::string id;
    };
    // Letters, digits, "." and "_" are kept, and the title is cut so that the whole id has at most
    // 20 characters. The index is never cut: 1234567 with its "_" takes 8, which leaves 12 letters
    // of the alphabet.
    const Case cases[] = {
        {"Capitolo 1: Introduzione", 12, "Capitolo1Introduz_12"},
        {"Indice = generale", 3, "Indicegenerale_3"},
        {"Finestra secondaria", 0, "Finestrasecondaria_0"},
        {"", 7, "_7"},
        {"x.y_z\xE8!", 1, "x.y_z_1"},
        {"abcdefghijklmnopqrstuvwxyz", 1234567, "abcdefghijkl_1234567"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TXBKtortf::ContextId(c.title, c.index), c.id) << c.title;
        EXPECT_LE(TXBKtortf::ContextId(c.title, c.index).size(), 20u);
    }
}

TEST(RtfTexts, TreeLines)
{
    const WinHelpTreeLine start;
    // The first two commas end the level and the number; later ones belong to the caption.
    const WinHelpTreeLine chapter = TXBKtortf::ParseTreeLine("a1,-3,Primo, capitolo", start);
    EXPECT_EQ(chapter.level, "1");
    EXPECT_EQ(chapter.number, -3);
    EXPECT_EQ(chapter.caption, "Primo, capitolo");
    const WinHelpTreeLine page = TXBKtortf::ParseTreeLine("a2,17,x", chapter);
    EXPECT_EQ(page.level, "2");
    EXPECT_EQ(page.number, 17);
    // A number that cannot be read becomes 1, not the -3 of the line before.
    const WinHelpTreeLine notNumber = TXBKtortf::ParseTreeLine("a2,zz,x", chapter);
    EXPECT_EQ(notNumber.number, 1);
    // A line without fields takes level and number from the line passed in, here "2" and 17, and a
    // fixed text as its caption.
    const WinHelpTreeLine broken = TXBKtortf::ParseTreeLine("junk", page);
    EXPECT_EQ(broken.level, "2");
    EXPECT_EQ(broken.number, 17);
    EXPECT_EQ(broken.caption, "error decoding nodes");
}

TEST(RtfTexts, PageFileNames)
{
    NewDocument doc;
    MessageBoxRecorder boxes;
    TXBKtortf converter(boxes);
    converter.SetLinkedXBKset(&doc.set);
    converter.filePrefix = "lib/ro";
    // Makes sure that index 26 exists. Its name ends in the index as six hex digits, 00001a, while
    // the cover page has "index" in that place.
    for (int i = 0; i <= 26; ++i)
        addPage(doc.set, "<Z S0 >p");
    setHeader(doc.set, [](XBKheader& h) { h.coverPage = 2; });
    EXPECT_EQ(converter.GetPageFileName(doc.set.GetObject(testoHtml, 26)), "lib_ro00001a.rtf");
    EXPECT_EQ(converter.GetPageFileName(doc.set.GetObject(testoHtml, 2)), "lib_roindex.rtf");
    EXPECT_EQ(converter.GetPageFileName(doc.set.DefaultStyle(0)), "");
    EXPECT_EQ(converter.GetPageFileName(nullptr), "");
}
