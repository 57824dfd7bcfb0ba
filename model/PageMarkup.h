#pragma once
// Byte-level walks over stored page markup that the model does itself:
// the "<$xxxxxxxx>" references, the plain text a search looks at and the
// start of the text an automatic title takes. Plain functions of their
// input; a 0 byte or the end of the view ends the markup.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

// The markup of a page with nothing in it, with the 0 byte that ends it.
inline constexpr std::string_view kEmptyPageMarkup{"<Z S0 >", sizeof "<Z S0 >"};

// A "<$" tag: where its 8 digits start and what they say.
struct PageMarkupRef {
    std::size_t digits = 0;
    std::int32_t ref = -1;
};

// Every "<$" + 8 hexadecimal digits + ">" of the markup, in order.
std::vector<PageMarkupRef> PageMarkupRefs(std::string_view markup);
// Overwrites the 8 digits at `digits` with ref in lower-case hex; nothing
// when they are not all inside the text.
void WriteRefDigits(std::string& markup, std::size_t digits, std::int32_t ref);
// Turns the whole tag of `at` into "<%>", the end of a link. Tags are
// rewritten from the last, so the places of those before it still hold.
void EndLinkAt(std::string& markup, const PageMarkupRef& at);

// The text a search looks at: version-1 markup drops every tag; current
// markup keeps the text between tags, skips "<D".."<d>", "<F".."<f>",
// "<R".."<r>" and turns "<Z" into CR LF. Entities stay as written.
std::string SearchableText(std::string_view markup, bool version1);

// The query (a1 and a2) or (b1 and b2) over a text: the word that matched
// or "". flags 2 compares case-sensitively, else both sides in lower case.
std::string MatchQuery(std::string_view text, std::string a1, std::string a2, std::string b1, std::string b2,
                       int flags);
// The same query with the look-up handed in: `contains` gets each word it
// needs, in lower case unless flags is 2.
std::string MatchQueryWith(std::string a1, std::string a2, std::string b1, std::string b2, int flags,
                           const std::function<bool(const std::string&)>& contains);

// The automatic title the markup gives: its first words, entities decoded
// safely ("&&" and "&amp;" as "+"), fit for scripts, at most 71
// characters; "" when there is none.
std::string AutoTitleFrom(std::string_view markup);

// The markup up to its 0 byte.
inline std::string_view MarkupUpToNul(std::string_view markup) { return markup.substr(0, markup.find('\0')); }

inline std::string_view AsText(const std::vector<std::uint8_t>& bytes)
{
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

} // namespace kq
