/*
 * Finds and rewrites reference tags in page markup, flattens markup to the text a search sees, and
 * cuts a title from its start. The functions that read markup first stop it at its 0 byte; the two
 * writers edit the caller's string in place, at an offset such as PageMarkupRefs gives.
 * MatchQueryWith puts the query words in order and decides, while MatchQuery only hands it the
 * look-up over one text. Nothing is kept between calls.
 */
#include "model/PageMarkup.h"

#include "model/u3UtilsNumbers.h"
#include "model/u3UtilsStreams.h"
#include "model/u3UtilsText.h"

#include "platform/CaseFold.h"
#include "platform/Hex.h"

#include <algorithm>
#include <cstring>

namespace kq {

namespace {

constexpr std::size_t kTitleMax = 71;

bool isHex(char c) { return hexDigitValue(c) >= 0; }

// The position just past the ">" that ends the tag starting at pos; the
// end of the text when it has none.
std::size_t pastTag(std::string_view text, std::size_t pos)
{
    const std::size_t end = text.find('>', pos);
    return end == std::string_view::npos ? text.size() : end + 1;
}

// Past "<x>" closing a skipped block, or the end of the text.
std::size_t pastBlock(std::string_view text, std::size_t pos, char closing)
{
    // The array has no ending 0 byte, so the view below needs its explicit length of 3.
    const char tag[] = {'<', closing, '>'};
    const std::size_t end = text.find(std::string_view(tag, 3), pos);
    return end == std::string_view::npos ? text.size() : end + 3;
}

} // namespace

std::vector<PageMarkupRef> PageMarkupRefs(std::string_view markup)
{
    markup = MarkupUpToNul(markup);
    std::vector<PageMarkupRef> refs;
    // Resuming only 2 bytes on lets a malformed tag be passed over without losing a good one that
    // starts inside it.
    for (std::size_t pos = markup.find("<$"); pos != std::string_view::npos; pos = markup.find("<$", pos + 2)) {
        const std::size_t digits = pos + 2;
        if (markup.size() < digits + 9 || markup[digits + 8] != '>')
            continue;
        if (!std::all_of(markup.begin() + std::ptrdiff_t(digits), markup.begin() + std::ptrdiff_t(digits + 8), isHex))
            continue;
        std::size_t at = digits;
        if (const auto value = HexToInt8(markup, at))
            refs.push_back({digits, *value});
    }
    return refs;
}

void WriteRefDigits(std::string& markup, std::size_t digits, std::int32_t ref)
{
    // The first test must come first: with digits past the end, the unsigned subtraction would
    // wrap to a huge number and pass.
    if (digits > markup.size() || markup.size() - digits < 8)
        return;
    const std::string hex = IntToHexLower(std::uint32_t(ref), 8);
    std::copy(hex.begin(), hex.end(), markup.begin() + std::ptrdiff_t(digits));
}

void EndLinkAt(std::string& markup, const PageMarkupRef& at)
{
    // "<$" + 8 digits + ">".
    constexpr std::size_t kOpening = 2, kTag = 11;
    // Offset 2 is the smallest that leaves room for the opening. The replacement shortens the text
    // by 8 bytes, so offsets after this tag no longer hold.
    if (at.digits < kOpening || at.digits - kOpening + kTag > markup.size())
        return;
    markup.replace(at.digits - kOpening, kTag, "<%>");
}

std::string SearchableText(std::string_view markup, bool version1)
{
    markup = MarkupUpToNul(markup);
    std::string out;
    out.reserve(markup.size());
    std::size_t i = 0;
    while (i < markup.size()) {
        const std::size_t tag = markup.find('<', i);
        const std::size_t textEnd = tag == std::string_view::npos ? markup.size() : tag;
        out.append(markup.substr(i, textEnd - i));
        if (tag == std::string_view::npos)
            break;
        const char letter = tag + 1 < markup.size() ? markup[tag + 1] : '\0';
        // The block runs to the first matching lower-case tag, without counting nested ones; an
        // unclosed block hides the rest of the page.
        if (!version1 && (letter == 'D' || letter == 'F' || letter == 'R')) {
            i = pastBlock(markup, tag, char(letter - 'A' + 'a'));
            continue;
        }
        // The break keeps words on both sides apart, whereas other tags vanish and join them:
        // "ab<b>cd" gives "abcd".
        if (!version1 && letter == 'Z')
            out += "\r\n";
        i = pastTag(markup, tag);
    }
    return out;
}

std::string MatchQueryWith(std::string a1, std::string a2, std::string b1, std::string b2, int flags,
                           const std::function<bool(const std::string&)>& contains)
{
    if (a1.empty() && a2.empty() && b1.empty() && b2.empty())
        return {};
    if (flags != 2)
        for (std::string* word : {&a1, &a2, &b1, &b2})
            *word = toLower1252(*word);
    // Filled words move to the front, since test fails on an empty first word but ignores an empty
    // second. With only b2 given, it ends up in a1. Moved-from strings are cleared because their
    // content is unspecified.
    if (a1.empty() && a2.empty()) {
        a1 = std::move(b1);
        a2 = std::move(b2);
        b1.clear();
        b2.clear();
    }
    if (a1.empty()) {
        a1 = std::move(a2);
        a2.clear();
    }
    if (b1.empty() && !b2.empty()) {
        b1 = std::move(b2);
        b2.clear();
    }
    // Answers with the first word of the pair even when both were needed, folded to lower case
    // unless flags is 2; empty means no match.
    auto test = [&](const std::string& first, const std::string& second) -> std::string {
        if (first.empty() || !contains(first))
            return {};
        if (!second.empty() && !contains(second))
            return {};
        return first;
    };
    std::string result = test(a1, a2);
    if (result.empty() && !b1.empty())
        result = test(b1, b2);
    return result;
}

std::string MatchQuery(std::string_view text, std::string a1, std::string a2, std::string b1, std::string b2,
                       int flags)
{
    const bool anyCase = flags != 2;
    return MatchQueryWith(std::move(a1), std::move(a2), std::move(b1), std::move(b2), flags,
                          [&](const std::string& word) {
                              // memmem skips ahead where find() stops at every first byte.
                              return anyCase ? findNoCase1252(text, word) != std::string_view::npos
                                             : memmem(text.data(), text.size(), word.data(), word.size()) != nullptr;
                          });
}

std::string AutoTitleFrom(std::string_view markup)
{
    markup = MarkupUpToNul(markup);
    std::string text;
    std::size_t i = 0;
    // Counts raw bytes, before entities are decoded, and stops at 36 at the latest.
    while (i < markup.size() && text.size() <= 35) {
        if (markup[i] != '<') {
            text += markup[i++];
            continue;
        }
        if (i + 1 < markup.size() && markup[i + 1] == 'Z') {
            // A break ends the title only once 6 bytes are gathered; a shorter start such as "Ch
            // 1" runs on into the next line after one space.
            if (text.size() > 5)
                break;
            if (!text.empty() && text.back() != ' ')
                text += ' ';
        }
        i = pastTag(markup, i);
    }
    std::size_t start = 0;
    // The cast keeps bytes from 128 up from comparing as negative and being trimmed as blanks.
    while (start < text.size() && static_cast<unsigned char>(text[start]) <= 32)
        ++start;
    text.erase(0, start);
    if (text.empty())
        return {};
    // Three spaces in a row end the title, but the search starts at the third byte, so "1   Intro"
    // stays whole.
    const std::size_t blanks = text.find("   ", 2);
    if (blanks != std::string::npos)
        text.erase(blanks);
    // "&&" is a plain "&" written twice; the safe decoder turns "&" into "+".
    std::string doubled;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '&' && k + 1 < text.size() && text[k + 1] == '&') {
            doubled += "&amp;";
            ++k;
        } else {
            doubled += text[k];
        }
    }
    // Decoding goes first so that characters written as entities also pass through ScriptSafeText;
    // the length is cut last, on the final bytes.
    std::string title = ScriptSafeText(DecodeEntitiesSafe(doubled));
    if (title.size() > kTitleMax)
        title.resize(kTitleMax);
    return title;
}

} // namespace kq
