#pragma once
// The edit lock is kept in the header as a verifier, never as the lock text
// itself: a marker byte no typed text can hold, then a salt and the lock's
// PBKDF2-HMAC-SHA256 digest, 16 characters in all. Files whose field holds
// the lock text itself (written before) are still accepted.

#include "model/XBKheader.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kq {

inline constexpr size_t EditLockFieldLength = XBKheader::EditLockMax;

// The verifier of a lock text (document text); empty for an empty lock.
std::string MakeEditLockVerifier(std::string_view lockText);
// The same with a given salt of three characters from "./0-9A-Za-z" (tests).
std::string MakeEditLockVerifier(std::string_view lockText, std::string_view salt);

// True when the stored field is a verifier rather than an old plain lock.
bool IsEditLockVerifier(std::string_view storedField);

// Whether typedText opens the lock the stored field holds: against the
// verifier, or equal (case-sensitive) to an old plain field.
bool CheckEditLock(std::string_view storedField, std::string_view typedText);

} // namespace kq
