#pragma once
// The HTML elements a page writer has open, so that every element it writes
// nests: closing one closes those opened inside it first and opens again
// those still in force (formatting and links), and a close that finds
// nothing open writes nothing.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

// Element content: the markup characters escaped, line breaks kept.
std::string HtmlContentText(std::string_view text);
// Comment text that cannot end the comment early: "--" becomes "- -".
std::string HtmlCommentText(std::string_view text);

class HtmlTagStack {
public:
    explicit HtmlTagStack(std::string& out) : m_out(out) {}

    // Writes the start tag and remembers the element (name in capitals).
    void Open(std::string_view name, std::string_view startTag);
    // Remembers an element whose start tag was written at offset of the output.
    void OpenAt(std::string_view name, std::string_view startTag, std::size_t offset);
    bool IsOpen(std::string_view name) const { return Find(name) >= 0; }
    // Where the start tag of the innermost open element of that name begins.
    std::ptrdiff_t OffsetOf(std::string_view name) const;
    // Closes the innermost open element of that name. Formatting and links
    // opened inside it are opened again after it; blocks inside it end.
    void Close(std::string_view name);
    // Closes every formatting element and link inside the innermost block.
    void CloseInline();
    // Closes everything opened inside the innermost element of that name.
    void CloseInside(std::string_view name);
    // Forgets the innermost open element of that name without closing it
    // (its end tag is written by the caller); whether there was one.
    bool Forget(std::string_view name);
    // Inserts text into the output; elements opened at or after offset move along.
    void InsertAt(std::size_t offset, std::string_view text);
    // Closes everything.
    void CloseAll();
    bool Empty() const { return m_open.empty(); }

private:
    struct Entry {
        std::string name;
        std::string startTag;
        std::size_t offset;
    };
    static int Rank(std::string_view name);
    std::ptrdiff_t Find(std::string_view name) const;
    void PopTo(std::size_t size, bool keepInline, std::vector<Entry>& reopen);

    std::string& m_out;
    std::vector<Entry> m_open;
};

} // namespace kq
