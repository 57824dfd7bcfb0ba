/*
 * Drives the checker over a text buffer, without a dialog, with a fake engine that knows five
 * words. A test sets the text, asks next() for the following error, applies one operation to it
 * and asks again, so each operation acts on the error found last. The fixture records the changes
 * reported through OnChangeText, and the tests compare them with the resulting text.
 */
#include "editor/spell/TOzSpellChecker.h"
#include "tests/support/FakeSpell.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

struct Change {
    int pos;
    int len;
    std::string word;
    TChangeEventType type;
    bool operator==(const Change&) const = default;
};

class CheckerBuffer : public testing::Test {
protected:
    void SetUp() override
    {
        checker.OpenWith(std::make_unique<test::FakeSpellEngine>(
            std::set<std::string, std::less<>>{"il", "gatto", "la", "pappa", "mangia"}));
        // Installed before a test changes anything, so the list holds each reported change in
        // order.
        checker.OnChangeText = [this](int pos, int len, const std::string& w, TChangeEventType t) {
            changes.push_back({pos, len, w, t});
        };
    }
    // Folds the status and the word into one string: an empty result means the rest of the buffer
    // has no error.
    std::string next()
    {
        return checker.CheckBuffer() == kSpellNoErrors ? std::string() : checker.ErrorWord();
    }
    TOzSpellChecker checker;
    std::vector<Change> changes;
};

TEST_F(CheckerBuffer, ReplaceChecksTheNewWordAndReportsTheChange)
{
    checker.SetText("il gatto mangai la pappa");
    checker.MarkSentenceStart();
    EXPECT_EQ(next(), "mangai");
    checker.Replace("mangiax");
    EXPECT_EQ(checker.Text(), "il gatto mangiax la pappa");
    EXPECT_EQ(next(), "mangiax"); // checking resumes at the new word
    checker.Replace("mangia");
    EXPECT_EQ(next(), "");
    // Position and length describe the text before the change: mangai is 6 long at 9, its
    // replacement mangiax is 7 long at the same place.
    EXPECT_EQ(changes, (std::vector<Change>{{9, 6, "mangiax", kChangeOnce}, {9, 7, "mangia", kChangeOnce}}));
}

TEST_F(CheckerBuffer, RememberedChangesComeBackWithTheirStatus)
{
    checker.SetText("gato gato papa papa");
    EXPECT_EQ(next(), "gato");
    checker.ReplaceAndRemember("gatto");
    EXPECT_EQ(next(), "gato");
    // Remembering changes only the word at hand; the second gato is still reported, now with the
    // replacement to offer.
    EXPECT_EQ(checker.LastError().status, kSpellReturningChangeOnce);
    EXPECT_EQ(checker.LastError().replacement, "gatto");
    checker.SkipWord();
    EXPECT_EQ(next(), "papa");
    checker.ReplaceAll("pappa");
    // The text is gatto gato papa papa by now, so the first papa starts at 11. The last one is not
    // replaced yet; it comes back as an error for the caller to change.
    EXPECT_EQ(changes.back(), (Change{11, 4, "pappa", kChangeAll}));
    EXPECT_EQ(next(), "papa");
    EXPECT_EQ(checker.LastError().status, kSpellReturningChangeAlways);
    checker.ReplaceAutomatic(checker.LastError().replacement);
    EXPECT_EQ(next(), "");
    EXPECT_EQ(checker.Text(), "gatto gato pappa pappa");
}

TEST_F(CheckerBuffer, DeleteTakesTheBlankBeforeButNothingBeforeTheStart)
{
    checker.SetText("xx il gatto yy");
    EXPECT_EQ(next(), "xx");
    checker.DeleteWord();
    EXPECT_EQ(checker.Text(), " il gatto yy");
    EXPECT_EQ(next(), "yy");
    checker.DeleteWord();
    EXPECT_EQ(checker.Text(), " il gatto");
    // yy is at 10, but the deletion starts at the blank at 9 and is 3 long. xx is at 0 with
    // nothing before it, so only its 2 letters go and the blank after it stays.
    EXPECT_EQ(changes, (std::vector<Change>{{0, 2, "", kChangeOnce}, {9, 3, "", kChangeOnce}}));
    EXPECT_EQ(next(), "");
}

TEST_F(CheckerBuffer, AddSkipAndIgnoreAll)
{
    checker.SetText("zorro gatto zorro brr brr");
    EXPECT_EQ(next(), "zorro");
    checker.SkipWord();
    EXPECT_EQ(next(), "zorro");
    checker.AddWord(); // now passes, at the same place
    EXPECT_EQ(next(), "brr");
    checker.IgnoreAll();
    EXPECT_EQ(next(), "");
    // Added and ignored words belong to the open engine and not to the text, so they still pass in
    // a new buffer.
    checker.SetText("zorro brr");
    EXPECT_EQ(next(), "");
    EXPECT_TRUE(changes.empty());
}

TEST_F(CheckerBuffer, OperationsWithoutAnErrorOrClosedDoNothing)
{
    checker.SetText("il gatto");
    checker.Replace("x");
    checker.DeleteWord();
    EXPECT_EQ(checker.Text(), "il gatto");
    checker.Close();
    EXPECT_EQ(checker.CheckBuffer(), kSpellNoErrors);
    checker.SetText("zzz");
    // SetText() on a closed checker is ignored, and the text from before Close() can still be
    // read.
    EXPECT_EQ(checker.Text(), "il gatto");
    EXPECT_TRUE(changes.empty());
}

} // namespace
} // namespace kq
