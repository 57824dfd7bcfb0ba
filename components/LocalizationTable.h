#pragma once
// The text of a form's localisation table: Windows-1252 lines in pairs, a key
// line ("*section*ident") and a value line whose first character is a
// separator. Lookup and decoding are pure functions of the table's bytes; the
// form binder (TOzLanguager) decides what the values are applied to.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kq {

// A list longer than this in a table is read as this long: a damaged count
// must not make the form allocate without bound.
inline constexpr int kMaxLocalizedListLines = 4096;

class LocalizationTable {
public:
    LocalizationTable() = default;
    // Lines end at CR LF, a lone CR or a lone LF; a NUL ends the text.
    explicit LocalizationTable(std::string_view bytes);

    const std::vector<std::string>& lines() const { return m_lines; }

    // The decoded value of the first line equal to "*section*ident" (case
    // ignored), or nothing when there is no such line or it is the last one.
    std::optional<std::string> find(std::string_view section, std::string_view ident) const;
    std::optional<std::string> findKey(std::string_view key) const;

    // A string property: the value trimmed, or nothing without a key.
    std::optional<std::string> findTrimmed(std::string_view section, std::string_view ident) const;

    // The "count" of a string list: 0 without a key or when not a number,
    // at most kMaxLocalizedListLines.
    int listCount(std::string_view section) const;
    // Lines 0 to count - 1 of a string list, untrimmed; a missing line is
    // empty. Nothing when the count is 0 or less: the list stays as it is.
    std::optional<std::vector<std::string>> list(std::string_view section) const;

private:
    std::vector<std::string> m_lines;
    // The first line of each key ("*..." in upper case): a form looks up
    // hundreds of keys, each a scan of the whole table without it.
    std::unordered_map<std::string, size_t> m_keyLines;
};

// The value a value line stands for: the separator dropped, then "''" read as
// one apostrophe, "§!" as CR LF, "§§" as one "§", and a "§" before anything
// else (or at the end) dropped.
std::string DecodeLocalizedValue(std::string_view valueLine);

// Blanks and control characters removed at both ends.
std::string_view TrimLocalized(std::string_view text);

// A decimal number with an optional sign and blanks around; not a number
// (or out of range) gives fallback.
int LocalizedInt(std::string_view text, int fallback = 0);

// Sections and idents of the keys, as the property storage writes them.
std::string StringPropertyIdent(std::string_view component, std::string_view property);
inline constexpr std::string_view kStringSection = "_";
std::string ListSection(std::string_view component, std::string_view property);
std::string ListItemIdent(int index);
std::string CollectionItemIdent(int index, std::string_view itemProperty);

} // namespace kq
