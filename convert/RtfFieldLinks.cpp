/*
 * Reads hyperlink instructions from RTF fields and collects the bookmark names a raw RTF text
 * defines and links to. An instruction is trimmed, split into quoted arguments, bare words and
 * switches, and reduced to either a bookmark or an address. The collector runs the same parser
 * over the HYPERLINK instructions it finds, so linked names follow the same rules as a single
 * parsed link.
 */
#include "convert/RtfFieldLinks.h"

#include "platform/CaseFold.h"

#include <vector>

namespace kq {

namespace {

constexpr std::string_view kHyperlink = "HYPERLINK";
constexpr std::string_view kBookmarkStart = "\\bkmkstart";
// Longer instructions or names are no links of ours to keep.
constexpr std::size_t kMaxInstruction = 2048;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isFieldLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string_view fieldTrim(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

struct Token {
    std::string text;
    bool isSwitch = false;
};

// Quoted arguments, bare words and switches ("\l", also written "\\l").
std::vector<Token> tokens(std::string_view text)
{
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (isBlank(text[i])) {
            ++i;
            continue;
        }
        Token t;
        if (text[i] == '"') {
            const std::size_t end = text.find('"', i + 1);
            // A missing closing quote lets the argument run to the end of the text.
            t.text = text.substr(i + 1, (end == std::string_view::npos ? text.size() : end) - i - 1);
            i = end == std::string_view::npos ? text.size() : end + 1;
        } else if (text[i] == '\\') {
            // Raw RTF doubles the backslash, so a run of them counts as one switch start.
            while (i < text.size() && text[i] == '\\')
                ++i;
            const std::size_t start = i;
            while (i < text.size() && isFieldLetter(text[i]))
                ++i;
            t.text = text.substr(start, i - start);
            t.isSwitch = true;
        } else {
            const std::size_t start = i;
            while (i < text.size() && !isBlank(text[i]) && text[i] != '"')
                ++i;
            t.text = text.substr(start, i - start);
        }
        out.push_back(std::move(t));
    }
    return out;
}

} // namespace

RtfHyperlink ParseHyperlinkInstruction(std::string_view instruction)
{
    RtfHyperlink link;
    instruction = fieldTrim(instruction.substr(0, kMaxInstruction));
    if (instruction.size() < kHyperlink.size() || !equalsNoCase1252(instruction.substr(0, kHyperlink.size()), kHyperlink))
        return link;
    const std::vector<Token> list = tokens(instruction.substr(kHyperlink.size()));
    std::string target;
    std::string location;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].isSwitch) {
            if (target.empty())
                target = list[i].text;
            continue;
        }
        // \l names a place in the file; \o and \t take an argument too.
        const std::string& word = list[i].text;
        // Skipping the argument keeps the tooltip of \o from being taken for the target; a switch
        // followed by another switch has no argument.
        if ((word == "l" || word == "o" || word == "t") && i + 1 < list.size() && !list[i + 1].isSwitch) {
            if (word == "l")
                location = list[i + 1].text;
            ++i;
        }
    }
    // HYPERLINK "#intro" therefore gives the same result as HYPERLINK \l "intro": bookmark intro
    // and no address.
    if (location.empty() && target.starts_with('#'))
        location = target.substr(1);
    if (!location.empty())
        link.bookmark = std::string(fieldTrim(location));
    else
        link.address = std::string(fieldTrim(target));
    return link;
}

bool IsWebOrMailAddress(std::string_view address)
{
    const std::size_t colon = address.find(':');
    // A colon before index 2 belongs to a drive letter, as in C:\a.txt, or follows no scheme at
    // all.
    if (colon == std::string_view::npos || colon < 2)
        return false;
    const std::string scheme = toLower1252(address.substr(0, colon));
    return scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "mailto";
}

// Both scans work on raw text without parsing groups and take the next closing brace as the end of
// a name or instruction. A linked name need not have a matching bookmark.
RtfBookmarkNames FindRtfBookmarkNames(std::string_view rtf)
{
    RtfBookmarkNames names;
    for (std::size_t at = 0; (at = rtf.find(kBookmarkStart, at)) != std::string_view::npos;) {
        at += kBookmarkStart.size();
        const std::size_t end = rtf.find('}', at);
        // An unclosed bookmark ends only this scan; the link scan still runs.
        if (end == std::string_view::npos)
            break;
        if (end - at <= kMaxInstruction)
            names.bookmarks.emplace(fieldTrim(rtf.substr(at, end - at)));
        at = end;
    }
    for (std::size_t at = 0; (at = rtf.find(kHyperlink, at)) != std::string_view::npos;) {
        // Without a closing brace npos is lowered to the text size, so the last instruction runs
        // to the end.
        const std::size_t end = std::min(rtf.find('}', at), rtf.size());
        const RtfHyperlink link = ParseHyperlinkInstruction(rtf.substr(at, end - at));
        if (!link.bookmark.empty())
            names.linked.insert(link.bookmark);
        at = end;
    }
    return names;
}

} // namespace kq
