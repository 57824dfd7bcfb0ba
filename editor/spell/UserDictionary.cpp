/*
 * Keeps the user's added words in memory as Windows-1252 and on disk as UTF-8, one per line.
 * m_words holds the file's order for writing and m_index answers lookups; both must contain the
 * same words. Failures to read or write surface as ESpellError.
 */
#include "editor/spell/UserDictionary.h"

#include "editor/spell/ESpellError.h"
#include "platform/Cp1252.h"
#include "platform/FileBytes.h"
#include "platform/SafeFileWriter.h"

#include <cstdlib>

namespace kq {

namespace fs = std::filesystem;

namespace {

// 16 * 1048576 = 16777216 bytes, the limit handed to readFileBytes.
constexpr std::uintmax_t kMaxUserDictionaryBytes = 16u << 20;

} // namespace

std::vector<std::string> ParseUserDictionary(std::string_view text)
{
    std::vector<std::string> words;
    std::unordered_set<std::string> seen;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Without a final newline end is npos and substr takes the rest, so "casa\r\nuva\ncasa"
        // yields casa and uva.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::string word = utf8ToCp1252(line);
        if (!word.empty() && seen.insert(word).second)
            words.push_back(std::move(word));
    }
    return words;
}

fs::path DefaultUserDictionaryPath()
{
    fs::path base;
    // A relative XDG_DATA_HOME is passed over in favour of HOME.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        base = data;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".local" / "share";
    else
        base = fs::temp_directory_path();
    return base / "KQ" / "CUSTOM.DIC";
}

UserDictionary::UserDictionary(fs::path path) : m_path(std::move(path))
{
    std::error_code ec;
    // A file that does not exist yet means an empty dictionary, not an error.
    if (!fs::exists(m_path, ec))
        return;
    std::vector<std::uint8_t> bytes;
    try {
        bytes = readFileBytes(m_path, kMaxUserDictionaryBytes);
    } catch (const std::exception&) {
        throw ESpellError(kSpellErrUserDictionary);
    }
    // insert copies the word into the index before the move empties it.
    for (std::string& word : ParseUserDictionary(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
        if (m_index.insert(word).second)
            m_words.push_back(std::move(word));
}

bool UserDictionary::Contains(std::string_view word) const
{
    return m_index.count(std::string(word)) != 0;
}

void UserDictionary::Add(std::string_view word)
{
    if (word.empty() || Contains(word))
        return;
    // The whole file is written anew, old words first and the new one last.
    std::string text;
    for (const std::string& w : m_words)
        text += cp1252ToUtf8(w) + "\n";
    text += cp1252ToUtf8(word) + "\n";
    try {
        SafeFileWriter writer(m_path);
        writer.write(text);
        writer.commit();
    } catch (const std::exception&) {
        throw ESpellError(kSpellErrUserDictionary);
    }
    // Memory changes only after the commit, so a failed write leaves the word unknown and Add can
    // be tried again.
    m_words.emplace_back(word);
    m_index.emplace(word);
}

} // namespace kq
