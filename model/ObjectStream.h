#pragma once
// The byte form of one whole object that the clipboard, undo and import
// use (little-endian): int32 index, byte kind, the 668-byte record, int32 N
// and N bytes of external file name, int32 S, int32 0 and S bytes of main
// content, int32 A and A bytes of auxiliary content. Written and read by
// TXBKoggetto::SaveToStream and TXBKoggetto::LoadFromStream.

#include "model/Errors.h"

#include <cstddef>
#include <stdexcept>
#include <string>

namespace kq {

// Bytes an object stream takes before its variable parts.
inline constexpr std::size_t kObjectStreamFixedSize = 4 + 1 + 668;

} // namespace kq
