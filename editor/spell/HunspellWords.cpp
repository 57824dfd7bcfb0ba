/*
 * Answers spelling questions through Hunspell for words in Windows-1252. On the way in, a word
 * becomes UTF-8 and then, if the dictionary is not in UTF-8 itself, goes through an iconv
 * converter opened by the constructor; suggestions take the same road back. A word that cannot be
 * converted is treated as correct, gets no suggestions and is not added.
 */
#include "editor/spell/HunspellWords.h"

#include "editor/spell/ESpellError.h"
#include "platform/Cp1252.h"
#include "platform/Utf8.h"

#include <hunspell/hunspell.hxx>

#include <iconv.h>

#include <fstream>

namespace kq {

namespace {

// peek forces a real read, so an empty file counts as unreadable too.
bool readable(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return in.good() && in.peek() != std::ifstream::traits_type::eof();
}

// Hunspell's names of code pages as iconv knows them ("microsoft-cp1251").
std::string iconvName(std::string name)
{
    if (name.rfind("microsoft-", 0) == 0)
        name = name.substr(10);
    return name;
}

void* openConverter(const std::string& to, const std::string& from)
{
    iconv_t cd = ::iconv_open(to.c_str(), from.c_str());
    // iconv_open reports failure as -1. Turning it into nullptr gives convert and the destructor a
    // single value to test.
    return cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd;
}

// False when a character has no place in the target encoding.
bool convert(void* converter, std::string_view in, std::string& out)
{
    out.clear();
    if (!converter)
        return false;
    // The handle is reused from word to word, so the call below first puts it back in its initial
    // state; a conversion that failed midway could otherwise affect the next one.
    auto* cd = static_cast<iconv_t>(converter);
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Four bytes of output for each byte of input, and a few more for a closing sequence, leave
    // room for the longest UTF-8 form of a character.
    std::string buffer(in.size() * 4 + 8, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = buffer.data();
    std::size_t dstLeft = buffer.size();
    // The second call, without input, writes out whatever the converter still holds. The output
    // length is only right after it.
    if (::iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)
        || ::iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<std::size_t>(-1))
        return false;
    out.assign(buffer.data(), buffer.size() - dstLeft);
    return true;
}

} // namespace

HunspellWords::HunspellWords(const std::filesystem::path& aff, const std::filesystem::path& dic)
{
    if (!readable(aff) || !readable(dic))
        throw ESpellError(kSpellErrMainLexicon);
    m_hunspell = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
    const std::string encoding = m_hunspell->get_dict_encoding();
    m_utf8 = encoding == "UTF-8";
    if (!m_utf8) {
        // An encoding iconv does not know raises no error here: the handle stays null, convert
        // then fails for each word, and Check accepts them all.
        m_toDictionary = openConverter(iconvName(encoding), "UTF-8");
        m_fromDictionary = openConverter("UTF-8", iconvName(encoding));
    }
}

HunspellWords::~HunspellWords()
{
    for (void* cd : {m_toDictionary, m_fromDictionary})
        if (cd)
            ::iconv_close(static_cast<iconv_t>(cd));
}

bool HunspellWords::toDictionary(std::string_view word, std::string& out) const
{
    std::string utf8;
    for (unsigned char c : word) {
        char32_t u = cp1252ToUnicode(c);
        if (u == 0x2019) // the typographic apostrophe
            u = '\'';
        appendUtf8(utf8, u);
    }
    if (m_utf8) {
        out = std::move(utf8);
        return true;
    }
    return convert(m_toDictionary, utf8, out);
}

std::string HunspellWords::fromDictionary(const std::string& word) const
{
    if (m_utf8)
        return utf8ToCp1252(word);
    std::string utf8;
    // Empty stands for a failed conversion, and Suggest drops such entries.
    return convert(m_fromDictionary, word, utf8) ? utf8ToCp1252(utf8) : std::string();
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
        // A suggestion the document's code page cannot hold is no use.
        std::string back = fromDictionary(s);
        // A question mark that was not in the suggestion itself is taken as the mark of a
        // character lost in the conversion.
        if (!back.empty() && (back.find('?') == std::string::npos || s.find('?') != std::string::npos))
            out.push_back(std::move(back));
    }
    return out;
}

void HunspellWords::Add(std::string_view word)
{
    std::string encoded;
    // A word that cannot be encoded needs no entry, as Check accepts it anyway. Hunspell keeps
    // added words in memory only and leaves the .dic file as it is.
    if (toDictionary(word, encoded))
        m_hunspell->add(encoded);
}

} // namespace kq
