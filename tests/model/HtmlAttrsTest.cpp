/*
 * Checks how attribute lists are parsed, stored and read back, from the free parser functions up
 * to the object methods. An object's attribute text sits in its auxiliary content behind a block
 * that starts with its length; a dbloc object also keeps a property list of alternating name and
 * value lines in its main content. The fixture gives each test a fresh document with one
 * registered button, and stored bytes are compared as well as the values read back.
 */
#include "ModelTestSupport.h"

#include "model/HtmlAttrs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kq {
namespace {

std::string textOfHtmlAttrs(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The attribute text of an object: its auxiliary content after the leading block.
std::string attrText(const TXBKoggetto& object)
{
    const auto* aux = object.AuxContent();
    return aux ? textOfHtmlAttrs(*aux).substr(AttrTextStart(*aux)) : std::string();
}

TEST(AttrParser, PairsAndTheirValues)
{
    struct Row {
        std::string text;
        std::vector<std::pair<std::string, std::string>> pairs;
    };
    // The third row matters to SetHtmlAttr, which appends an item with no separator: the closing
    // quote alone has to end the one before it.
    const std::vector<Row> rows = {
        {"name=\"a b\"\r\nID='x\"y'", {{"name", "a b"}, {"id", "x\"y"}}},
        {"a=1 b=2\tc", {{"a", "1"}, {"b", "2c"}}},  // a tab is skipped, not an end
        {"a=\"1\"b=\"2\"", {{"a", "1"}, {"b", "2"}}},  // an item appended as it is
        {"flag\r\nx=\"p\x02q\"", {{"flag", ""}, {"x", "pq"}}},
        {"v=it's", {{"v", "it's"}}},
        {"open=\"never closed", {{"open", "never closed"}}},
        {"=\"\"", {{"", ""}}},
        {"   \r\n ", {}},
    };
    for (const Row& row : rows) {
        std::vector<std::pair<std::string, std::string>> got;
        for (const HtmlAttrPair& pair : ParseHtmlAttrs(row.text))
            got.emplace_back(pair.name, pair.value);
        EXPECT_EQ(got, row.pairs) << row.text;
    }
    // Names match whatever their case, and of two items with one name the first wins: a gives 1
    // here, not 3.
    EXPECT_EQ(FindHtmlAttr("A=1 b=2 a=3", "a"), "1");
    EXPECT_EQ(FindHtmlAttr("a=1", "B"), std::nullopt);
}

TEST(AttrParser, LeadingBlock)
{
    // The first four bytes hold the block's length, low byte first: 4 for "nome", so the text
    // starts at 4 + 4 = 8.
    const std::vector<std::uint8_t> page{4, 0, 0, 0, 'n', 'o', 'm', 'e', 'a', '=', '1'};
    EXPECT_EQ(AttrTextStart(page), 8u);
    // A length of 200 would put the start at 204, past the five bytes. The result is held to the
    // size instead, so the substr call in attrText gets a valid position.
    EXPECT_EQ(AttrTextStart(std::vector<std::uint8_t>{200, 0, 0, 0, 'a'}), 5u);  // damaged: no text
    EXPECT_EQ(AttrTextStart(std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 'a'}), 5u);
    EXPECT_EQ(AttrTextStart(std::vector<std::uint8_t>{0, 0}), 2u);
}

class Attributes : public ::testing::Test {
protected:
    TXBKset set;
    TXBKoggetto* button = test::addObject(set, bottoneCGI);
};

TEST_F(Attributes, FirstItemMakesTheContent)
{
    EXPECT_TRUE(button->SetHtmlAttr("onClick", "vai()"));
    // The size 19 is spelled out because the expected text starts with zeros: four length bytes
    // for an empty block, then 15 characters.
    EXPECT_EQ(textOfHtmlAttrs(*button->AuxContent()), std::string("\0\0\0\0onclick=\"vai()\"", 19));
    EXPECT_TRUE(button->SetHtmlAttr("title", "x"));
    EXPECT_EQ(attrText(*button), "onclick=\"vai()\"title=\"x\"");
    EXPECT_EQ(button->GetHtmlAttr("ONCLICK"), "vai()");
    EXPECT_EQ(button->GetHtmlAttr("title"), "x");
    EXPECT_EQ(button->GetHtmlAttrEx("alt"), std::nullopt);
    EXPECT_EQ(button->GetHtmlAttrEx("AllFields"), "onclick=\"vai()\"title=\"x\"");
}

TEST_F(Attributes, StoredNameTakesTheNewValue)
{
    // Length 3 puts the text at offset 7. Replacing a value must change neither the block nor the
    // line breaks between the items.
    std::vector<std::uint8_t> aux{3, 0, 0, 0, 'a', 'b', 'c'};  // a leading block stays
    const std::string text = "alt=\"uno\"\r\nflag\r\nid=\"k\"\r\n";
    aux.insert(aux.end(), text.begin(), text.end());
    button->SetAuxContent(aux);

    button->SetHtmlAttr("ALT", "due");
    button->SetHtmlAttr("flag", "on");
    EXPECT_EQ(button->GetHtmlAttr("alt"), "due");
    EXPECT_EQ(button->GetHtmlAttr("flag"), "on");
    EXPECT_EQ(attrText(*button), "alt=\"due\"\r\nflag=\"on\"\r\nid=\"k\"\r\n");
    EXPECT_EQ(textOfHtmlAttrs(*button->AuxContent()).substr(4, 3), "abc");
}

TEST_F(Attributes, ValuesReadBackWhole)
{
    const std::string values[] = {"di \"lui\"", "l'altro", "\"a\" e 'b'", "riga\r\nnuova"};
    // A value holding both kinds of quote gets its double quotes back as character 0x94. That
    // literal is split because the letter a would otherwise be read as one more hex digit.
    const std::string expected[] = {"di \"lui\"", "l'altro", "\x94" "a\x94 e 'b'", "riganuova"};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        button->SetHtmlAttr("v", values[i]);
        EXPECT_EQ(button->GetHtmlAttr("v"), expected[i]) << values[i];
    }
    // Line breaks are kept in the stored item as the characters 2 and 3.
    EXPECT_EQ(attrText(*button), "v=\"riga\x02\x03nuova\"");
}

TEST_F(Attributes, PrototypesHaveNone)
{
    TXBKoggetto* prototype = test::addObject(set, custom);
    EXPECT_FALSE(prototype->SetHtmlAttr("a", "1"));
    EXPECT_FALSE(prototype->HasAuxContent());
    prototype->SetAuxContent({0, 0, 0, 0, 'a', '=', '1'});
    EXPECT_EQ(prototype->GetHtmlAttrEx("a"), std::nullopt);
    EXPECT_EQ(prototype->GetHtmlAttrEx("allfields"), std::nullopt);
}

TEST_F(Attributes, HtmlNames)
{
    button->Record().Button().SetName("Invia");
    EXPECT_EQ(button->GetHtmlName(), "invia");
    button->Record().Button().SetName("");
    EXPECT_EQ(button->GetHtmlName(), "element-1");  // no view: no inline index

    TXBKoggetto* placed = test::addObject(set, immagineNew);
    EXPECT_EQ(placed->GetHtmlName(), "");
    placed->SetHtmlAttr("name", "mappa");
    EXPECT_EQ(placed->GetHtmlName(), "mappa");

    TXBKoggetto* form = test::addObject(set, inizioForm);
    EXPECT_EQ(form->GetHtmlName(), "formstart-1");
    EXPECT_EQ(test::addObject(set, tabellaHtml)->GetHtmlName(), "");
}

TEST_F(Attributes, DataObjectProperties)
{
    TXBKoggetto* data = test::addObject(set, dbloc);
    EXPECT_EQ(data->GetProp("x"), "");
    EXPECT_TRUE(data->SetProp("Citta", "Roma"));
    EXPECT_TRUE(data->SetProp("note", "prima\r\nseconda"));
    // A value must stay on one line for the pairs to keep in step, so its line break is stored as
    // the characters 2 and 3, which GetProp turns back.
    EXPECT_EQ(textOfHtmlAttrs(data->ReadMainContent()), "citta\r\nRoma\r\nnote\r\nprima\x02\x03seconda\r\n");
    EXPECT_EQ(data->GetProp("NOTE"), "prima\r\nseconda");
    EXPECT_EQ(data->GetProp("citta"), "Roma");

    data->SetProp("citta", "Milano");
    EXPECT_EQ(data->GetProp("citta"), "Milano");
    data->SetProp("citta", "");
    EXPECT_EQ(textOfHtmlAttrs(data->ReadMainContent()), "note\r\nprima\x02\x03seconda\r\n");

    // An empty value for an absent name leaves the list as it was, written again.
    data->SetMainContent({'a', '\r', '\n', '1'});
    data->SetProp("b", "");
    EXPECT_EQ(textOfHtmlAttrs(data->ReadMainContent()), "a\r\n1\r\n");

    EXPECT_FALSE(button->SetProp("a", "1"));
    EXPECT_FALSE(button->HasMainContent());
}

TEST_F(Attributes, DataObjectPropertiesReadFromTheDocumentFile)
{
    const std::string stored = "xxa\r\n1\r\n";
    set.SetDocumentFile(std::make_shared<MemoryContentReader>(std::vector<std::uint8_t>(stored.begin(), stored.end())),
                        0);
    TXBKoggetto* data = test::addObject(set, dbloc);
    // The two filler bytes show that the offset counts: the list is the 6 bytes from offset 2 of
    // the 8 stored.
    data->Record().SetMainOffset(2);
    data->Record().DataObject().SetMainSize(std::int32_t(stored.size() - 2));
    data->SetMainContentInFile();
    EXPECT_EQ(data->GetProp("a"), "1");
    // Adding b has to bring the list in from the file first; otherwise the stored a would be lost.
    data->SetProp("b", "2");
    EXPECT_EQ(textOfHtmlAttrs(data->ReadMainContent()), "a\r\n1\r\nb\r\n2\r\n");
}

TEST_F(Attributes, WriteHtmlAttrs)
{
    button->SetHtmlAttr("alt", "x");
    std::string out;
    button->WriteHtmlAttrs(out);
    EXPECT_EQ(out, "alt=\"x\"");

    TXBKoggetto* data = test::addObject(set, dbloc);
    data->SetAuxContent({0, 0, 0, 0, 'k', '=', '1'});
    out.clear();
    data->WriteHtmlAttrs(out);
    EXPECT_EQ(out, "");  // an empty list writes nothing at all

    data->SetProp("a", "b\"c");
    data->WriteHtmlAttrs(out);
    // The properties come first, in single quotes here since the value holds a double one, then
    // the object's name as _idname, then the text from the auxiliary content.
    EXPECT_EQ(out, "a='b\"c'\r\n_idname=\"db\"\r\nk=1");
}

} // namespace
} // namespace kq
