/*
 * Escapes text for HTML and keeps a stack of open elements so that end tags come out in nesting
 * order. The stack appends to a string owned by the caller and stores where each start tag begins
 * in it, with entries ordered by that offset. Close, CloseInside, Forget and OffsetOf look
 * elements up through Find, which ranks keep from crossing an enclosing block. The closing methods
 * write end tags through PopTo, and InsertAt shifts the stored offsets when text goes in earlier.
 */
#include "convert/TXBKtoHtmlTags.h"

namespace kq {

// Quotes pass through unchanged, so the result suits element content but not attribute values.
// Zero bytes are dropped.
std::string HtmlContentText(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\0': break;
        default: out += c;
        }
    }
    return out;
}

std::string HtmlCommentText(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\0')
            continue;
        // The test looks at the output, not the input, so a dropped zero byte between two hyphens
        // cannot hide the pair. "---" becomes "- - -".
        if (c == '-' && !out.empty() && out.back() == '-')
            out += ' ';
        out += c;
    }
    // A hyphen at the end would run into the "-->" that closes the comment.
    if (!out.empty() && out.back() == '-')
        out += ' ';
    return out;
}

// Formatting and links rank 0, paragraphs 1, forms 2, table parts 3: a close
// never reaches past an element of a higher rank than its own.
int HtmlTagStack::Rank(std::string_view name)
{
    if (name == "DIV" || name == "LI")
        return 1;
    if (name == "FORM")
        return 2;
    if (name == "TABLE" || name == "TR" || name == "TD")
        return 3;
    return 0;
}

void HtmlTagStack::Open(std::string_view name, std::string_view startTag)
{
    // Registered before the tag is appended, while the output's size is still the tag's starting
    // offset.
    OpenAt(name, startTag, m_out.size());
    m_out += startTag;
}

void HtmlTagStack::OpenAt(std::string_view name, std::string_view startTag, std::size_t offset)
{
    // An element inserted before later ones (a form around its paragraph)
    // goes below them.
    std::size_t at = m_open.size();
    // With elements open at 10 and 40, one at 25 goes between them. An equal offset stays below
    // the new element.
    while (at > 0 && m_open[at - 1].offset > offset)
        --at;
    m_open.insert(m_open.begin() + std::ptrdiff_t(at), Entry {std::string(name), std::string(startTag), offset});
}

std::ptrdiff_t HtmlTagStack::Find(std::string_view name) const
{
    const int rank = Rank(name);
    for (std::size_t i = m_open.size(); i-- > 0;) {
        if (m_open[i].name == name)
            return std::ptrdiff_t(i);
        // With a DIV open outside a TD, a search for DIV from inside the cell stops at the TD and
        // finds nothing. Equal ranks do not stop it, so TABLE is found past TR and TD.
        if (Rank(m_open[i].name) > rank)
            return -1;
    }
    return -1;
}

std::ptrdiff_t HtmlTagStack::OffsetOf(std::string_view name) const
{
    const std::ptrdiff_t i = Find(name);
    return i < 0 ? -1 : std::ptrdiff_t(m_open[std::size_t(i)].offset);
}

void HtmlTagStack::PopTo(std::size_t size, bool keepInline, std::vector<Entry>& reopen)
{
    while (m_open.size() > size) {
        Entry e = std::move(m_open.back());
        m_open.pop_back();
        m_out += "</" + e.name + ">";
        // Elements are popped innermost first, so inserting at the front keeps reopen in
        // outer-to-inner order.
        if (keepInline && Rank(e.name) == 0)
            reopen.insert(reopen.begin(), std::move(e));
    }
}

void HtmlTagStack::Close(std::string_view name)
{
    const std::ptrdiff_t i = Find(name);
    if (i < 0)
        return;
    std::vector<Entry> reopen;
    PopTo(std::size_t(i) + 1, Rank(name) == 0, reopen);
    m_out += "</" + m_open.back().name + ">";
    m_open.pop_back();
    for (Entry& e : reopen) {
        e.offset = m_out.size();
        m_out += e.startTag;
        m_open.push_back(std::move(e));
    }
}

void HtmlTagStack::CloseInline()
{
    std::size_t i = m_open.size();
    while (i > 0 && Rank(m_open[i - 1].name) == 0)
        --i;
    std::vector<Entry> none;
    PopTo(i, false, none);
}

void HtmlTagStack::CloseInside(std::string_view name)
{
    const std::ptrdiff_t i = Find(name);
    if (i < 0)
        return;
    std::vector<Entry> none;
    PopTo(std::size_t(i) + 1, false, none);
}

bool HtmlTagStack::Forget(std::string_view name)
{
    const std::ptrdiff_t i = Find(name);
    if (i < 0)
        return false;
    // Elements opened inside it stay on the stack and still need closing.
    m_open.erase(m_open.begin() + i);
    return true;
}

// When the text is a start tag, call this before OpenAt with the same offset; otherwise the new
// entry is shifted past its own tag.
void HtmlTagStack::InsertAt(std::size_t offset, std::string_view text)
{
    m_out.insert(offset, text);
    for (Entry& e : m_open)
        if (e.offset >= offset)
            e.offset += text.size();
}

void HtmlTagStack::CloseAll()
{
    std::vector<Entry> none;
    PopTo(0, false, none);
}

} // namespace kq
