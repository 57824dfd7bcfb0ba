#pragma once
// Hunspell behind SpellWords. Each word crosses from Windows-1252 to the
// dictionary's own encoding (UTF-8 for most installed dictionaries, else the
// 8-bit code page its .aff names) and back.

#include "editor/spell/SpellWords.h"

#include <filesystem>
#include <memory>

class Hunspell;

namespace kq {

class HunspellWords : public SpellWords {
public:
    // ESpellError kSpellErrMainLexicon when either file cannot be read.
    HunspellWords(const std::filesystem::path& aff, const std::filesystem::path& dic);
    ~HunspellWords() override;

    bool Check(std::string_view word) override;
    std::vector<std::string> Suggest(std::string_view word) override;
    void Add(std::string_view word) override;

private:
    // False when the word has characters the dictionary cannot hold.
    bool toDictionary(std::string_view word, std::string& out) const;
    std::string fromDictionary(const std::string& word) const;

    std::unique_ptr<Hunspell> m_hunspell;
    bool m_utf8 = true;
    // Converters to and from an 8-bit dictionary encoding (iconv handles).
    void* m_toDictionary = nullptr;
    void* m_fromDictionary = nullptr;
};

} // namespace kq
