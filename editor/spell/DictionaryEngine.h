#pragma once
// The speller engine over a word dictionary: our tokenizer finds the words,
// the user's lists (ignored words, changes, the user dictionary) come before
// the dictionary, and the options decide what is never an error.

#include "editor/spell/SpellEngine.h"
#include "editor/spell/SpellWords.h"
#include "editor/spell/UserDictionary.h"

#include <map>
#include <memory>
#include <optional>
#include <set>

namespace kq {

class DictionaryEngine : public SpellEngine {
public:
    // userDictionary: nullopt keeps added words only while the engine lives.
    DictionaryEngine(std::unique_ptr<SpellWords> words, std::optional<UserDictionary> userDictionary);

    void SetOptions(TSpellOptions options) override { m_options = options; }
    SpellResult Verify(std::string_view text, std::size_t from, bool sentenceStart) override;
    std::vector<std::string> Suggest(std::string_view word) override;
    void IgnoreAll(std::string_view word) override;
    void AddUserWord(std::string_view word) override;
    void AddChange(std::string_view word, std::string_view replacement, bool always) override;

    TSpellOptions Options() const { return m_options; }

private:
    bool has(TSpellOption option) const { return (m_options & SpellOptionBit(option)) != 0; }
    bool isKnown(std::string_view word);
    bool ignoredByOptions(std::string_view word) const;

    std::unique_ptr<SpellWords> m_words;
    std::optional<UserDictionary> m_user;
    TSpellOptions m_options = kDefaultSpellOptions;
    std::set<std::string, std::less<>> m_ignored;
    std::map<std::string, std::string, std::less<>> m_changeOnce;
    std::map<std::string, std::string, std::less<>> m_changeAlways;
};

} // namespace kq
