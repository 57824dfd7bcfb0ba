/*
 * Builds small in-memory documents and the objects in them. The add functions fill an object first
 * and then hand it over through Register, giving back a plain pointer that the caller must not
 * delete. The text helpers turn references and contents into strings that a test can compare.
 */
#pragma once
// Documents and objects for the converter tests.

#include "model/ObjectRecord.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kq::test {

// Goes from the top four bits down to the lowest, so there are always eight lower-case digits: 26
// gives 0000001a and -1 gives ffffffff.
inline std::string hex8(std::int32_t ref)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (int shift = 28; shift >= 0; shift -= 4)
        out += digits[(std::uint32_t(ref) >> shift) & 15];
    return out;
}

inline std::string refTag(std::int32_t ref) { return "<$" + hex8(ref) + ">"; }

inline std::string contentOf(const TXBKoggetto& object)
{
    const std::vector<std::uint8_t> bytes = object.ReadMainContent();
    return std::string(bytes.begin(), bytes.end());
}

// A registered, in-use object of the kind.
inline TXBKoggetto* addObject(TXBKset& set, std::uint8_t kind, int state = -1)
{
    auto object = std::make_unique<TXBKoggetto>(&set);
    (void)object->SetType(kind);
    object->Clear();
    object->SetInUse();
    // A negative state leaves the object as Clear and SetInUse made it.
    if (state >= 0)
        object->SetState(std::uint8_t(state));
    return TXBKoggetto::Register(std::move(object));
}

inline TXBKoggetto* addPage(TXBKset& set, std::string_view markup)
{
    auto page = std::make_unique<TXBKtesto>(&set);
    page->Clear();
    page->SetInUse();
    std::string bytes(markup);
    // The stored text ends with a zero byte, so callers pass the markup without one.
    bytes += '\0';
    page->SetMainContent(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    return TXBKoggetto::Register(std::move(page));
}

inline TXBKoggetto* addTable(TXBKset& set, int rows, int columns)
{
    TXBKoggetto* table = addObject(set, tabellaHtml);
    // Both counts are cut to one byte, so 256 would become 0.
    table->Record().Table().SetRows(std::uint8_t(rows));
    table->Record().Table().SetColumns(std::uint8_t(columns));
    return table;
}

inline TXBKoggetto* addPlaceholder(TXBKset& set, std::uint8_t state, std::int32_t value)
{
    TXBKoggetto* object = addObject(set, shortObj, state);
    object->Record().ShortObject().SetValue(value);
    return object;
}

// A new document (default styles, header and property object).
struct NewDocument {
    // The set is declared below but is already constructed when this body runs.
    NewDocument() { set.New(); }
    TXBKset set;
};

} // namespace kq::test
