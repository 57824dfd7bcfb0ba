#pragma once
// The last step of an HTML import: the page text made well-formed around
// its tables. Afterwards each table reference is followed by exactly rows x
// columns cell ends "<T>", every cell begins with a paragraph, and no "<T>"
// stands outside a table.

#include <string>
#include <string_view>

namespace kq {

class TXBKset;

// Rewrites text; tables without columns become tabs and are cleared, and
// every table's cell colour list gets rows x columns words.
std::string TablePostPass(std::string_view text, TXBKset& set);
// The same on the text itself, which is not copied when it keeps the rule.
void TablePostPassInPlace(std::string& text, TXBKset& set);

// Empty when text keeps the rule above; else what breaks it.
std::string CheckTableCells(std::string_view text, const TXBKset& set);

} // namespace kq
