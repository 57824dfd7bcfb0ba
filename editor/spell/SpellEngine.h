#pragma once
// What the checker needs of a speller engine: verify a buffer from a position,
// suggest, and the lists the user fills while checking. Texts are
// Windows-1252 like the document; an engine converts each word to its
// dictionary's encoding itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

// Verify results (the speller interface's status numbers).
enum SpellStatus : int {
    kSpellNoErrors = 0,
    kSpellUnknownInputWord = 1,
    kSpellReturningChangeAlways = 2,
    kSpellReturningChangeOnce = 3,
    kSpellInvalidHyphenation = 4,
    kSpellErrorCapitalization = 5,
    kSpellWordConsideredAbbreviation = 6,
    kSpellHyphChangesSpelling = 7,
    kSpellNoMoreSuggestions = 8,
    kSpellMoreInfoThanBufferCouldHold = 9,
    kSpellNoSentenceStartCap = 10,
    kSpellRepeatWord = 11,
    kSpellExtraSpaces = 12,
    kSpellMissingSpace = 13,
    kSpellInitialNumeral = 14,
};

// TSpellOption, in order: bit i of the 16-bit options value is the i-th option.
enum TSpellOption : int {
    spoSuggestFromUserDict,
    spoIgnoreAllCaps,
    spoIgnoreMixedDigits,
    spoIgnoreRomanNumerals,
    spoFindUncappedSentences,
    spoFindMissingSpaces,
    spoFindRepeatWord,
    spoFindExtraSpaces,
    spoFindSpacesBeforePunc,
    spoFindSpacesAfterPunc,
    spoRateSuggestions,
    spoFindInitialNumerals,
};
using TSpellOptions = std::uint16_t;
constexpr TSpellOptions SpellOptionBit(TSpellOption option) { return TSpellOptions(1u << option); }
inline constexpr TSpellOptions kDefaultSpellOptions = 15;

struct SpellResult {
    int status = kSpellNoErrors;
    std::size_t offset = 0;  // of the error in the buffer
    std::size_t length = 0;
    std::string replacement; // statuses 2 and 3: the remembered change
};

class SpellEngine {
public:
    virtual ~SpellEngine() = default;
    virtual void SetOptions(TSpellOptions options) = 0;
    // The first error at or after `from`. sentenceStart: `from` begins a
    // sentence (the paragraph start); otherwise the text before it is context.
    virtual SpellResult Verify(std::string_view text, std::size_t from, bool sentenceStart) = 0;
    virtual std::vector<std::string> Suggest(std::string_view word) = 0;
    // Ignored while the program runs.
    virtual void IgnoreAll(std::string_view word) = 0;
    // Kept in the user dictionary.
    virtual void AddUserWord(std::string_view word) = 0;
    // always: replaced without asking (status 2); otherwise offered (status 3).
    virtual void AddChange(std::string_view word, std::string_view replacement, bool always) = 0;
};

} // namespace kq
