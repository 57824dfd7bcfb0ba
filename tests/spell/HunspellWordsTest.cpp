// Words crossing into dictionaries of other encodings than UTF-8.
#include "editor/spell/ESpellError.h"
#include "editor/spell/HunspellWords.h"
#include "tests/support/TempConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace kq {
namespace {

struct Dictionary {
    // Each stream is a temporary, closed at the end of its statement, so both files are complete
    // before open() hands their paths on. The folder has to outlive that call.
    Dictionary(const std::string& encoding, const std::string& words)
    {
        std::ofstream(folder.path() / "xx.aff", std::ios::binary) << "SET " << encoding << "\nTRY abcdeilmnorstuv\n";
        std::ofstream(folder.path() / "xx.dic", std::ios::binary) << words;
    }
    HunspellWords open() const { return HunspellWords(folder.path() / "xx.aff", folder.path() / "xx.dic"); }
    test::TempFolder folder;
};

TEST(HunspellWords, EightBitDictionariesGetTheirOwnBytes)
{
    // ISO-8859-15: "città" as in Latin-1, "œuvre" with 0xBD where Windows-1252 has 0x9C.
    Dictionary dictionary("ISO8859-15", "2\ncitt\xE0\n\xBDuvre\n");
    HunspellWords words = dictionary.open();
    EXPECT_TRUE(words.Check("citt\xE0"));
    EXPECT_TRUE(words.Check("\x9Cuvre"));
    EXPECT_FALSE(words.Check("citta"));
    // Needs the conversion both ways: the word goes to the dictionary with 0xBD and the suggestion
    // must come back with 0x9C.
    const std::vector<std::string> s = words.Suggest("\x9Cvre");
    EXPECT_NE(std::find(s.begin(), s.end(), "\x9Cuvre"), s.end());
}

TEST(HunspellWords, UnreadableFilesAreSpellErrors)
{
    test::TempFolder folder;
    // The exception is caught by hand so that its text can be compared; FAIL() is reached only
    // when the constructor returns normally.
    try {
        HunspellWords words(folder.path() / "none.aff", folder.path() / "none.dic");
        FAIL() << "opened";
    } catch (const ESpellError& e) {
        EXPECT_STREQ(e.what(), "Errore spelling No 3");
    }
}

} // namespace
} // namespace kq
