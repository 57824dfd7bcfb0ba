#pragma once
// The words the user added while checking: our own file, one UTF-8 word a
// line, in the user's data folder. Missing file: no words yet.

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kq {

// $XDG_DATA_HOME/KQ/CUSTOM.DIC (else ~/.local/share/KQ/CUSTOM.DIC).
std::filesystem::path DefaultUserDictionaryPath();

// The Windows-1252 words of a user dictionary file's bytes: one UTF-8 word a
// line (LF or CR LF); empty lines and repeats are dropped.
std::vector<std::string> ParseUserDictionary(std::string_view bytes);

class UserDictionary {
public:
    // ESpellError kSpellErrUserDictionary when the file exists but cannot be read.
    explicit UserDictionary(std::filesystem::path path);

    const std::filesystem::path& path() const { return m_path; }
    // Windows-1252 words, in the order added.
    const std::vector<std::string>& Words() const { return m_words; }
    bool Contains(std::string_view word) const;
    // Saves the whole list at once; ESpellError kSpellErrUserDictionary when
    // it cannot be written (the word is then not added).
    void Add(std::string_view word);

private:
    std::filesystem::path m_path;
    std::vector<std::string> m_words;
    std::unordered_set<std::string> m_index;
};

} // namespace kq
