// Texts of the RTF writer: escapes, context strings, page file names and
// the lines of the page-order tree.
#include "convert/ConvertLimits.h"
#include "convert/HtmlExportNames.h"
#include "convert/TXBKtortf.h"

#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/u3UtilsNumbers.h"

namespace kq {

namespace {

// Upper limit of a whole context string: title part, underscore and number together.
constexpr std::size_t kContextLength = 20;
constexpr std::string_view kTreeDecodeError = "error decoding nodes";

void appendHexByte(std::string& out, unsigned char c)
{
    static constexpr char digits[] = "0123456789abcdef";
    out += "\\'";
    out += digits[c >> 4];
    out += digits[c & 15];
}

} // namespace

// The index as suffix keeps two pages apart even when their titles reduce to the same letters. The
// title gets what is left of 20 characters: for index 7, room is 19 - 1 = 18, so "My Page: one"
// gives "MyPageone_7". Characters outside the kept set take up no room, and a title with none of
// them gives "_7".
std::string TXBKtortf::ContextId(std::string_view title, std::int32_t index)
{
    const std::string number = std::to_string(index);
    const std::size_t room = kContextLength - 1 > number.size() ? kContextLength - 1 - number.size() : 0;
    std::string out;
    for (const char c : title) {
        if (out.size() >= room)
            break;
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.'
                          || c == '_';
        if (keep)
            out += c;
    }
    return out + "_" + number;
}

// Only the carriage return makes a paragraph. The line feed falls under the other control
// characters and is dropped, so a CR LF pair gives one \par and not two; a tab is lost as well.
// Bytes from 126 up go out as hex escapes, which keeps the result plain ASCII.
std::string TXBKtortf::EscapeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\r')
            out += "\\par \r\n";
        else if (c < 32)
            continue;
        else if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += ch;
        } else if (c >= 126)
            appendHexByte(out, c);
        else
            out += ch;
    }
    return out;
}

// In a WinHelp keyword list the semicolon separates entries, so one inside a keyword would split
// it. Escaping first is harmless, since EscapeText adds no semicolon of its own.
std::string TXBKtortf::EscapeKeyword(std::string_view text)
{
    std::string out = EscapeText(text);
    for (char& c : out)
        if (c == ';')
            c = ',';
    return out;
}

// The result holds no double quote, so it cannot end a quoted string that it is put into.
std::string TXBKtortf::EscapeAddress(std::string_view text)
{
    std::string out;
    for (const char c : EscapeText(text)) {
        if (c == '"')
            out += "%22";
        else
            out += c;
    }
    return out;
}

std::string TXBKtortf::StripEqualsAndGreater(std::string_view text)
{
    std::string out;
    for (const char c : text)
        if (c != '=' && c != '>')
            out += c;
    return out;
}

// A line such as "a2,15,Intro, part one" gives level "2", number 15 and caption "Intro, part one":
// only the first two commas separate. A line that does not start with 'a' takes over the previous
// level and number and carries the error text as caption.
WinHelpTreeLine TXBKtortf::ParseTreeLine(std::string_view line, const WinHelpTreeLine& previous)
{
    if (line.empty() || line[0] != 'a')
        return {previous.level, previous.number, std::string(kTreeDecodeError)};
    WinHelpTreeLine out;
    const std::size_t first = line.find(',');
    out.level = std::string(line.substr(1, first == std::string_view::npos ? std::string_view::npos : first - 1));
    if (first == std::string_view::npos)
        return out;
    const std::size_t second = line.find(',', first + 1);
    const std::string_view number = line.substr(
        first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
    std::size_t pos = 0;
    std::int32_t value = 0;
    // The whole field must be a number; for "12x" the default number of the struct stays.
    if (ParseSaturated(number, pos, value) && pos == number.size())
        out.number = value;
    if (second != std::string_view::npos)
        out.caption = std::string(line.substr(second + 1));
    return out;
}

std::string TXBKtortf::GetPageFileName(const TXBKoggetto* object) const
{
    if (!object || object->Kind() != testoHtml)
        return {};
    const std::string prefix = SafeExportName(GetFilePrefix());
    if (object->Index() == CoverPage())
        return prefix + "index.rtf";
    return prefix + IntToHexLower(std::uint32_t(object->Index()), 6) + ".rtf";
}

} // namespace kq
