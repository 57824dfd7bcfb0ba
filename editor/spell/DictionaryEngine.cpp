/*
 * Looks through a Windows-1252 buffer for the first word that needs attention and says where it
 * lies and why. Verify takes the words one at a time: remembered changes come first, then repeated
 * words, then isKnown, which asks the ignored words, the options, the user dictionary and the word
 * dictionary in that order. The words handed in by the user are stored without soft hyphens, and
 * Verify strips them from the text before looking a word up, so both sides compare alike.
 */
#include "editor/spell/DictionaryEngine.h"

#include "editor/spell/SpellTokenizer.h"
#include "platform/CaseFold.h"

namespace kq {

DictionaryEngine::DictionaryEngine(std::unique_ptr<SpellWords> words, std::optional<UserDictionary> userDictionary)
    : m_words(std::move(words)), m_user(std::move(userDictionary))
{
    // The user's words also go into the word dictionary, so that its Check and Suggest can take
    // them into account.
    if (m_user)
        for (const std::string& w : m_user->Words())
            m_words->Add(w);
}

bool DictionaryEngine::ignoredByOptions(std::string_view word) const
{
    bool digits = false, letters = false, allUpper = true, roman = true;
    for (unsigned char c : word) {
        if (c >= '0' && c <= '9') {
            digits = true;
            roman = false;
        } else if (IsSpellLetter(c)) {
            letters = true;
            // A letter that is its own lower case ends the all-capitals case. Digits do not, so
            // "B2" still counts as all capitals.
            if (lower1252(c) == c)
                allUpper = false;
            if (std::string_view("IVXLCDM").find(static_cast<char>(c)) == std::string_view::npos)
                roman = false;
        } else {
            roman = false;
        }
    }
    if (!letters)
        return true; // a number is never misspelt
    if (digits && has(spoIgnoreMixedDigits))
        return true;
    if (allUpper && has(spoIgnoreAllCaps))
        return true;
    // Only the letters are tested, not their order, so "MIX" passes as a numeral just as "XIV"
    // does.
    return roman && has(spoIgnoreRomanNumerals);
}

bool DictionaryEngine::isKnown(std::string_view word)
{
    if (m_ignored.count(word) || ignoredByOptions(word))
        return true;
    // The lower-case lookup lets an added "casa" cover "Casa" at the start of a sentence; an added
    // "Casa" does not cover "casa" here.
    if (m_user && (m_user->Contains(word) || m_user->Contains(toLower1252(word))))
        return true;
    if (m_words->Check(word))
        return true;
    // An apostrophe after a word may close a quotation.
    return word.size() > 1 && IsSpellApostrophe(static_cast<unsigned char>(word.back()))
        && m_words->Check(word.substr(0, word.size() - 1));
}

SpellResult DictionaryEngine::Verify(std::string_view text, std::size_t from, bool sentenceStart)
{
    std::optional<WordSpan> previous;
    // When the check resumes inside a paragraph, the word before from is fetched, so a repetition
    // across that point is still seen.
    if (!sentenceStart && has(spoFindRepeatWord))
        previous = PreviousWord(text, from);
    for (std::size_t pos = from; std::optional<WordSpan> span = NextWord(text, pos);) {
        const std::string_view found = text.substr(span->offset, span->length);
        const std::string plain = found.find_first_of("\x1F\xAD") == std::string_view::npos ? std::string()
                                                                                             : WithoutSoftHyphens(found);
        const std::string_view word = plain.empty() ? found : std::string_view(plain);
        // Changes are looked up before isKnown, so a word with a remembered change is reported
        // even when the dictionary accepts it. Offset and length always refer to the raw text,
        // soft hyphens included.
        if (auto it = m_changeAlways.find(word); it != m_changeAlways.end())
            return {kSpellReturningChangeAlways, span->offset, span->length, it->second};
        if (auto it = m_changeOnce.find(word); it != m_changeOnce.end())
            return {kSpellReturningChangeOnce, span->offset, span->length, it->second};
        // Only spaces may stand between the two words: "la la" reports the second one, "la, la"
        // does not. Case is ignored.
        if (previous && has(spoFindRepeatWord)) {
            const std::size_t gapStart = previous->offset + previous->length;
            const std::string_view gap = text.substr(gapStart, span->offset - gapStart);
            if (!gap.empty() && gap.find_first_not_of(' ') == std::string_view::npos
                && equalsNoCase1252(word, WithoutSoftHyphens(text.substr(previous->offset, previous->length))))
                return {kSpellRepeatWord, span->offset, span->length, {}};
        }
        if (!isKnown(word))
            return {kSpellUnknownInputWord, span->offset, span->length, {}};
        previous = span;
        pos = span->offset + span->length;
    }
    return {};
}

std::vector<std::string> DictionaryEngine::Suggest(std::string_view word)
{
    return m_words->Suggest(WithoutSoftHyphens(word));
}

// The lists keep words as the dictionary sees them, without soft hyphens.
void DictionaryEngine::IgnoreAll(std::string_view word)
{
    m_ignored.insert(WithoutSoftHyphens(word));
}

void DictionaryEngine::AddUserWord(std::string_view word)
{
    const std::string plain = WithoutSoftHyphens(word);
    if (m_user)
        m_user->Add(plain);
    m_words->Add(plain);
}

void DictionaryEngine::AddChange(std::string_view word, std::string_view replacement, bool always)
{
    auto& list = always ? m_changeAlways : m_changeOnce;
    // A later change for the same word replaces the earlier one. A word in both lists follows
    // m_changeAlways, which Verify reads first.
    list.insert_or_assign(WithoutSoftHyphens(word), std::string(replacement));
}

} // namespace kq
