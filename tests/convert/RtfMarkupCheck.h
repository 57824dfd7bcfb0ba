#pragma once
// Checks of what the body reader wrote: every table reference is followed by
// rows x columns cell ends (up to the next table), tables keep within their
// record's limits and the text holds no 0 byte.

#include "convert/TRtfImp.h"
#include "convert/TRtfPage.h"
#include "model/TXBKset.h"
#include "model/TableLimits.h"

#include <string>
#include <string_view>

namespace kq::test {

inline const TXBKoggetto* objectOfTag(std::string_view digits, const TRtfImp& run)
{
    std::uint32_t value = 0;
    for (char c : digits) {
        const int d = (c >= '0' && c <= '9')   ? c - '0'
                      : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                      : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                               : -1;
        if (d < 0)
            return nullptr;
        value = value * 16 + std::uint32_t(d);
    }
    if ((value >> 24) == 0xFF) {
        const std::size_t i = value & 0xFFFFFF;
        return i < run.Objects().size() ? run.Objects()[i] : nullptr;
    }
    return run.Document().ObjectByRef(std::int32_t(value));
}

// "" when the markup is sound, else what is wrong.
inline std::string MarkupProblem(std::string_view text, const TRtfImp& run)
{
    if (text.find('\0') != std::string_view::npos)
        return "a 0 byte in the text";
    long expected = -1;  // cells the open table still needs; -1 before any table
    long seen = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 3, "<T>") == 0) {
            ++seen;
            continue;
        }
        if (text.compare(at, 2, "<$") != 0 || at + 11 > text.size() || text[at + 10] != '>')
            continue;
        const TXBKoggetto* o = objectOfTag(text.substr(at + 2, 8), run);
        if (!o || o->Kind() != tabellaHtml)
            continue;
        if (expected >= 0 ? seen != expected : seen != 0)
            return "cells before a table: " + std::to_string(seen) + " of " + std::to_string(expected);
        const auto t = o->Record().Table();
        if (t.Columns() > TRtfPage::kMaxColumns || t.Rows() > MaxRowsForColumns(t.Columns()) || t.Rows() == 0
            || t.Columns() == 0)
            return "table beyond its limits";
        const std::vector<std::uint8_t>* colours = o->MainMemory();
        if (!colours || colours->size() != std::size_t(t.Rows()) * t.Columns() * 4)
            return "cell colours do not fit the table";
        expected = long(t.Rows()) * t.Columns();
        seen = 0;
    }
    if (expected >= 0 ? seen != expected : seen != 0)
        return "cells after the last table: " + std::to_string(seen) + " of " + std::to_string(expected);
    return {};
}

} // namespace kq::test
