#include "platform/RegistryHive.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kq {
namespace {

RegNode sampleTree()
{
    RegNode root;
    RegNode& options = root.childOrCreate("SOFTWARE").childOrCreate("KQ").childOrCreate("Quorin_").childOrCreate("options");
    options.valueOrCreate("Bak").text = "1";
    // Line breaks, = and % have a meaning in the file format, so they must be escaped in names and
    // survive in texts. The literal %41 in the text must come back as those three characters, not
    // as A.
    RegValue& lines = options.valueOrCreate("two\r\nlines = 100% \\ done");
    lines.text = "first\nsecond\r\n%41 = \\x\t\x7F";
    RegValue& number = options.valueOrCreate("count");
    number.type = RegValueType::Integer;
    // The lowest 32-bit integer, written as a subtraction because 2147483648 does not fit an int
    // before the minus sign is applied.
    number.number = -2147483647 - 1;
    options.valueOrCreate("").text = "default value";
    root.childOrCreate("SOFTWARE").childOrCreate("empty key");
    root.childOrCreate("perch\xC3\xA9").valueOrCreate("\xE2\x82\xAC").text = "euro \xC3\xA8";
    root.valueOrCreate("at the root").text = "r";
    return root;
}

void expectSame(const RegNode& a, const RegNode& b)
{
    EXPECT_EQ(a.name, b.name);
    // A fatal assertion leaves only this call, which keeps the loop below from indexing past the
    // shorter list; the caller goes on with the next child.
    ASSERT_EQ(a.values.size(), b.values.size()) << a.name;
    for (std::size_t i = 0; i < a.values.size(); ++i) {
        EXPECT_EQ(a.values[i].name, b.values[i].name);
        EXPECT_EQ(a.values[i].type, b.values[i].type);
        EXPECT_EQ(a.values[i].text, b.values[i].text);
        EXPECT_EQ(a.values[i].number, b.values[i].number);
    }
    ASSERT_EQ(a.children.size(), b.children.size()) << a.name;
    for (std::size_t i = 0; i < a.children.size(); ++i)
        expectSame(a.children[i], b.children[i]);
}

TEST(RegistryHive, RoundTripsAwkwardNamesAndTexts)
{
    const RegNode tree = sampleTree();
    const std::string bytes = serializeHive(tree);
    // One line per record: nothing a value holds can start a line of its own.
    EXPECT_EQ(bytes.find('\r'), std::string::npos);
    expectSame(parseHive(bytes), tree);
    EXPECT_EQ(serializeHive(parseHive(bytes)), bytes);
}

TEST(RegistryHive, EmptyKeysSurvive)
{
    const RegNode back = parseHive(serializeHive(sampleTree()));
    const RegNode* empty = back.findChild("software")->findChild("EMPTY KEY");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->values.empty());
}

TEST(RegistryHive, NamesCompareWithoutCaseAndKeepTheirFirstSpelling)
{
    RegNode root;
    root.childOrCreate("Options").valueOrCreate("TipOfTheDay").text = "1";
    root.childOrCreate("OPTIONS").valueOrCreate("tipoftheday").text = "0";
    root.childOrCreate("b");
    root.childOrCreate("A");
    root.childOrCreate("\xC3\xA8xtra"); // èxtra
    root.childOrCreate("\xC3\x88XTRA"); // ÈXTRA: the same key

    // Six calls leave four keys. They sort by folded name: A, B, OPTIONS, then the accented one,
    // whose first byte C3 lies above ASCII.
    ASSERT_EQ(root.children.size(), 4u);
    EXPECT_EQ(root.children[0].name, "A");
    EXPECT_EQ(root.children[1].name, "b");
    EXPECT_EQ(root.children[2].name, "Options");
    EXPECT_EQ(root.children[3].name, "\xC3\xA8xtra");
    const RegNode* options = root.findChild("oPtIoNs");
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(options->values.size(), 1u);
    EXPECT_EQ(options->values[0].name, "TipOfTheDay");
    EXPECT_EQ(options->values[0].text, "0");
}

TEST(RegistryHive, FoldKeepsMalformedBytesApart)
{
    EXPECT_EQ(registryFold("abc\xC3\xA9"), "ABC\xC3\x89");
    // A stray Latin-1 byte is not the letter it would be in UTF-8.
    EXPECT_NE(registryFold("\xE9"), registryFold("\xC3\xA9"));
    // C9 is the Latin-1 capital of E9, but alone neither is valid UTF-8, so they are not folded
    // together.
    EXPECT_NE(registryFold("\xE9"), registryFold("\xC9"));
    EXPECT_EQ(registryFold("\xE9"), registryFold("\xE9"));
}

TEST(RegistryHive, KeysInAnyOrderEndSorted)
{
    // Descending order is the worst case for inserting into sorted lists.
    std::string text = "KQREG 1\n";
    for (int i = 3000; i > 0; --i) {
        text += "K K" + std::to_string(100000 + i) + "\n";
        text += "S v" + std::to_string(i % 7) + "=" + std::to_string(i) + "\n";
    }
    // The key for i = 5 is named a second time and must be merged: v5 from the loop and v9 from
    // here are the two values checked below.
    text += "K K100005\nS v9=ancora\nEND\n";
    const RegNode root = parseHive(text);
    ASSERT_EQ(root.children.size(), 3000u);
    EXPECT_TRUE(std::is_sorted(root.children.begin(), root.children.end(),
                               [](const RegNode& a, const RegNode& b) { return a.key < b.key; }));
    const RegNode* five = root.findChild("k100005");
    ASSERT_NE(five, nullptr);
    ASSERT_EQ(five->values.size(), 2u);
    EXPECT_EQ(five->findValue("V9")->text, "ancora");
    EXPECT_EQ(serializeHive(parseHive(serializeHive(root))), serializeHive(root));
}

TEST(RegistryHive, EmptyInputIsAnEmptyHive)
{
    const RegNode root = parseHive("");
    EXPECT_TRUE(root.children.empty());
    EXPECT_TRUE(root.values.empty());
}

TEST(RegistryHive, DamagedInputIsRefused)
{
    const std::string deep = [] {
        // One name plus kRegMaxKeyDepth more is one level too deep; DeepestAllowedKeyParses adds
        // one fewer and passes.
        std::string path = "K a";
        for (std::size_t i = 1; i <= kRegMaxKeyDepth; ++i)
            path += "\\a";
        return "KQREG 1\n" + path + "\nEND\n";
    }();
    const std::string cases[] = {
        "hello\n",
        "KQREG 2\nEND\n",
        "KQREG 1\n",                      // cut before the end line
        "KQREG 1\nK a\nS x=1\nEN",        // cut inside a line
        "KQREG 1\nEND\nS x=1\n",          // data after the end
        "KQREG 1\nS x=%4\nEND\n",         // short escape
        "KQREG 1\nS x=%G1\nEND\n",        // bad escape
        "KQREG 1\nS x=a\rb\nEND\n",       // raw control byte
        "KQREG 1\nS novalue\nEND\n",
        "KQREG 1\nI x=12a\nEND\n",
        "KQREG 1\nI x=\nEND\n",
        "KQREG 1\nI x=2147483648\nEND\n", // beyond 32 bits
        "KQREG 1\nK a\\\\b\nEND\n",       // empty key name
        "KQREG 1\nK a\\\nEND\n",
        "KQREG 1\nX y\nEND\n",
        "KQREG 1\nS\nEND\n",
        deep,
    };
    for (const std::string& bytes : cases)
        EXPECT_THROW(parseHive(bytes), HiveFormatError) << bytes;
}

TEST(RegistryHive, EveryCutOfAFileIsRefusedNotMisread)
{
    const std::string bytes = serializeHive(sampleTree());
    // Starts at 1 because zero bytes parse as an empty hive. The longest cut drops only the final
    // line break, and even that is refused.
    for (std::size_t n = 1; n < bytes.size(); ++n)
        EXPECT_THROW(parseHive(std::string_view(bytes).substr(0, n)), HiveFormatError) << n;
}

TEST(RegistryHive, DeepestAllowedKeyParses)
{
    std::string path = "K a";
    for (std::size_t i = 1; i < kRegMaxKeyDepth; ++i)
        path += "\\a";
    const RegNode root = parseHive("KQREG 1\n" + path + "\nEND\n");
    EXPECT_EQ(root.children.size(), 1u);
}

} // namespace
} // namespace kq
