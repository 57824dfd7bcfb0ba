#include "editor/spell/HunspellWords.h"

#include "editor/spell/ESpellError.h"
#include "platform/Cp1252.h"
#include "platform/Utf8.h"

#include <hunspell/hunspell.hxx>

#include <fstream>

namespace kq {

namespace {

bool readable(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return in.good() && in.peek() != std::ifstream::traits_type::eof();
}

} // namespace

HunspellWords::HunspellWords(const std::filesystem::path& aff, const std::filesystem::path& dic)
{
    if (!readable(aff) || !readable(dic))
        throw ESpellError(kSpellErrMainLexicon);
    m_hunspell = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
    // Dictionaries that are not UTF-8 are 8-bit Latin ones; ISO-8859-1 is
    // the one that shares its letters with the document's code page.
    m_utf8 = m_hunspell->get_dict_encoding() == "UTF-8";
}

HunspellWords::~HunspellWords() = default;

bool HunspellWords::toDictionary(std::string_view word, std::string& out) const
{
    out.clear();
    for (unsigned char c : word) {
        char32_t u = cp1252ToUnicode(c);
        if (u == 0x2019) // the typographic apostrophe
            u = '\'';
        if (m_utf8) {
            appendUtf8(out, u);
        } else {
            if (u > 0xFF)
                return false;
            out.push_back(static_cast<char>(u));
        }
    }
    return true;
}

std::string HunspellWords::fromDictionary(const std::string& word) const
{
    if (m_utf8)
        return utf8ToCp1252(word);
    std::string out;
    for (unsigned char c : word) {
        const int b = unicodeToCp1252(c);
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

bool HunspellWords::Check(std::string_view word)
{
    std::string encoded;
    if (!toDictionary(word, encoded))
        return true; // nothing the dictionary could say about it
    return m_hunspell->spell(encoded);
}

std::vector<std::string> HunspellWords::Suggest(std::string_view word)
{
    std::string encoded;
    if (!toDictionary(word, encoded))
        return {};
    std::vector<std::string> out;
    for (const std::string& s : m_hunspell->suggest(encoded)) {
        std::string back = fromDictionary(s);
        if (back.find('?') == std::string::npos || s.find('?') != std::string::npos)
            out.push_back(std::move(back));
    }
    return out;
}

void HunspellWords::Add(std::string_view word)
{
    std::string encoded;
    if (toDictionary(word, encoded))
        m_hunspell->add(encoded);
}

} // namespace kq
