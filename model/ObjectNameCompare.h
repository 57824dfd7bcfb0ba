#pragma once
// Names compared where the record keeps them, for look-ups that meet every
// object of a kind: no copy of each name is made.

#include "model/ObjectRecord.h"

#include <cstddef>
#include <string_view>

namespace kq {

class TXBKoggetto;

// Whether record.view().shortString(off, n) reads text.
bool RecordShortStringIs(const ObjectRecord& record, std::size_t off, std::size_t n, std::string_view text);

// Whether object.GetName() reads name.
bool ObjectNameIs(const TXBKoggetto& object, std::string_view name);

} // namespace kq
