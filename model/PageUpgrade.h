#pragma once
// Conversion of version-1 page text (HTML-like tags) to current markup.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kq {

// What a version-1 reference stands for in the converted document.
struct UpgradedRef {
    std::int32_t ref = -1;   // the reference to write
    int kind = -1;           // kind of the object it names, -1 none
    int tableStyle = 0;      // a table's style, the alignment of its cells
    int cells = 0;           // a table's rows x columns
};
// Converts one old reference; may make and register objects.
using UpgradeRefResolver = std::function<UpgradedRef(std::int32_t oldRef)>;

// The current markup of version-1 text, ended by a 0 byte. Colours are
// 0x00BBGGRR: the page's text colour starts every run, its link colour
// goes into every paragraph tag. A plain function of its input apart from
// what resolve does.
std::string UpgradeVersion1Markup(std::string_view oldText, std::uint32_t textColour, std::uint32_t linkColour,
                              const UpgradeRefResolver& resolve);

class TXBKset;

// How a version-1 reference of a loaded document reads now: through the
// document's old-to-new table, making the objects it stands for.
UpgradedRef UpgradeRefInDocument(TXBKset& set, std::int32_t oldRef);

} // namespace kq
