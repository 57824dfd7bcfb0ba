/*
 * Checks how the spelling engine scans a text for errors, using a small fixed word list in place
 * of a real dictionary. Verify() takes the text, a start position and a flag, true for a first
 * scan and false for resuming; it gives back a status with the offset and length of what it found.
 * The caller goes on from offset + length until the status is kSpellNoErrors. Ignored words,
 * changes and options live in the engine and shape later calls, while a user dictionary keeps its
 * words in a file that another engine can load.
 */
#include "editor/spell/DictionaryEngine.h"
#include "editor/spell/ESpellError.h"
#include "tests/support/FakeSpell.h"
#include "tests/support/TempConfig.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kq {
namespace {

std::unique_ptr<test::FakeWords> italianWords()
{
    // Words are in a one-byte encoding, where \xE9 is é. Capitalised forms are listed on their
    // own.
    return std::make_unique<test::FakeWords>(std::set<std::string, std::less<>>{"il", "Il", "gatto", "Gatto", "la", "pappa", "perch\xE9", "e"});
}

std::string errorText(std::string_view text, const SpellResult& r)
{
    // Offset and length count bytes of the original text, so the piece is cut out exactly as it
    // was written.
    return std::string(text.substr(r.offset, r.length));
}

TEST(DictionaryEngine, FindsTheNextUnknownWordFromAPosition)
{
    DictionaryEngine engine(italianWords(), std::nullopt);
    const std::string text = "Il gatto mangai la pappa bla";
    SpellResult r = engine.Verify(text, 0, true);
    EXPECT_EQ(r.status, kSpellUnknownInputWord);
    EXPECT_EQ(errorText(text, r), "mangai");
    // "mangai" lies at offset 9 with length 6, so the scan resumes at 15 and finds "bla" at 25.
    // The last call starts at 28, the end of the text, and reports no error.
    r = engine.Verify(text, r.offset + r.length, false);
    EXPECT_EQ(errorText(text, r), "bla");
    EXPECT_EQ(engine.Verify(text, r.offset + r.length, false).status, kSpellNoErrors);
}

TEST(DictionaryEngine, SoftHyphensAreOnlyBreakPoints)
{
    DictionaryEngine engine(italianWords(), std::nullopt);
    // Both \x1F and \xAD are skipped when a word is looked up: the first two read as "gatto" and
    // "pappa", while the third reads as "gattto", with three t's, and is unknown.
    const std::string text = "il gat\x1Fto pap\xADpa gat\x1Ftto";
    const SpellResult r = engine.Verify(text, 0, true);
    EXPECT_EQ(r.status, kSpellUnknownInputWord);
    EXPECT_EQ(errorText(text, r), "gat\x1Ftto"); // the error keeps its hyphen
    engine.IgnoreAll(errorText(text, r));
    // The word was ignored with a \x1F in it, yet it passes plain and with \xAD elsewhere, so
    // ignored words are compared without their hyphens.
    EXPECT_EQ(engine.Verify("gattto gat\xADtto", 0, true).status, kSpellNoErrors);
}

TEST(DictionaryEngine, OptionsDecideWhatIsNeverAnError)
{
    struct Case {
        const char* word;
        TSpellOptions options;
        bool error;
    };
    // Each word is tried with an option on and with none. XIV gets the Roman numeral option alone,
    // because ONU shows that the default options already let a word in capitals pass.
    const Case cases[] = {
        {"ONU", kDefaultSpellOptions, false},
        {"ONU", 0, true},
        {"abc12", kDefaultSpellOptions, false},
        {"abc12", 0, true},
        {"XIV", SpellOptionBit(spoIgnoreRomanNumerals), false},
        {"XIV", 0, true},
        {"xiv", kDefaultSpellOptions, true}, // Roman numerals are written in capitals
        {"1999", 0, false},                  // a number is never misspelt
    };
    for (const Case& c : cases) {
        DictionaryEngine engine(italianWords(), std::nullopt);
        engine.SetOptions(c.options);
        EXPECT_EQ(engine.Verify(c.word, 0, true).status != kSpellNoErrors, c.error) << c.word << " " << c.options;
    }
}

TEST(DictionaryEngine, IgnoredWordsPassWhileTheEngineLives)
{
    DictionaryEngine engine(italianWords(), std::nullopt);
    engine.IgnoreAll("bla");
    EXPECT_EQ(engine.Verify("bla gatto bla", 0, true).status, kSpellNoErrors);
    // Ignored words belong to one engine: a second one with the same word list reports "bla"
    // again.
    DictionaryEngine fresh(italianWords(), std::nullopt);
    EXPECT_EQ(fresh.Verify("bla", 0, true).status, kSpellUnknownInputWord);
}

TEST(DictionaryEngine, ChangesAreReturnedWithTheirReplacement)
{
    DictionaryEngine engine(italianWords(), std::nullopt);
    // The last argument picks the status returned: false gives a change made once, true one made
    // always. Verify() only reports the replacement; putting it into the text is left to the
    // caller.
    engine.AddChange("gato", "gatto", false);
    engine.AddChange("papa", "pappa", true);
    const std::string text = "il gato la papa";
    SpellResult r = engine.Verify(text, 0, true);
    EXPECT_EQ(r.status, kSpellReturningChangeOnce);
    EXPECT_EQ(errorText(text, r), "gato");
    EXPECT_EQ(r.replacement, "gatto");
    r = engine.Verify(text, r.offset + r.length, false);
    EXPECT_EQ(r.status, kSpellReturningChangeAlways);
    EXPECT_EQ(r.replacement, "pappa");
}

TEST(DictionaryEngine, RepeatedWordsOnlyWithTheirOption)
{
    DictionaryEngine engine(italianWords(), std::nullopt);
    const std::string text = "il gatto  Gatto e la, la pappa";
    EXPECT_EQ(engine.Verify(text, 0, true).status, kSpellNoErrors);
    engine.SetOptions(kDefaultSpellOptions | SpellOptionBit(spoFindRepeatWord));
    SpellResult r = engine.Verify(text, 0, true);
    EXPECT_EQ(r.status, kSpellRepeatWord);
    // "gatto" covers 3 to 7 and two spaces follow, so "Gatto" starts at 10: neither extra spaces
    // nor a different capital hide a repetition, but a comma between the words does.
    EXPECT_EQ(r.offset, 10u); // the second one; "la, la" is not a repetition
    EXPECT_EQ(engine.Verify(text, r.offset + r.length, false).status, kSpellNoErrors);
    // Resuming right after a word still compares with it.
    EXPECT_EQ(engine.Verify(text, 8, false).offset, 10u);
}

TEST(UserDictionary, KeepsWordsInItsFileAcrossEngines)
{
    test::TempFolder folder;
    // The folder "sub" does not exist yet; adding the first word has to create it.
    const auto path = folder.path() / "sub" / "CUSTOM.DIC";
    {
        DictionaryEngine engine(italianWords(), UserDictionary(path));
        engine.AddUserWord("Quorin");
        engine.AddUserWord("citt\xE0x");
        EXPECT_EQ(engine.Verify("Quorin", 0, true).status, kSpellNoErrors);
    }
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), {});
    // One word a line in the order added. The one-byte \xE0 becomes the two bytes C3 A0 in the
    // file, and the new engine below must turn it back to match the text.
    EXPECT_EQ(file, "Quorin\ncitt\xC3\xA0x\n"); // our own file, in UTF-8
    DictionaryEngine again(italianWords(), UserDictionary(path));
    EXPECT_EQ(again.Verify("Quorin citt\xE0x", 0, true).status, kSpellNoErrors);
}

TEST(UserDictionary, FailuresAreSpellErrors)
{
    test::TempFolder folder;
    const auto blocker = folder.path() / "file";
    std::ofstream(blocker) << "x";
    // Building a dictionary on a file that is not there raises no error; the failure comes with
    // Add(), when the word has to be written.
    UserDictionary dictionary(blocker / "CUSTOM.DIC"); // its folder is a file
    try {
        dictionary.Add("parola");
        FAIL() << "no error";
    } catch (const ESpellError& e) {
        EXPECT_STREQ(e.what(), "Errore spelling No 4");
    }
    // A word that could not be saved is not kept in memory either, so what the dictionary accepts
    // matches its file.
    EXPECT_FALSE(dictionary.Contains("parola"));
    EXPECT_THROW(UserDictionary{folder.path()}, ESpellError); // a folder cannot be read as one
}

} // namespace
} // namespace kq
