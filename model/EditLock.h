#pragma once
// The edit lock is kept in the header as a verifier, never as the lock text
// itself: a marker byte no typed text can hold, then a salt and a salted,
// iterated SHA-256 of the lock, 16 characters in all. Files whose field holds
// the lock text itself (written before) are still accepted.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kq {

inline constexpr size_t EditLockFieldLength = 16;

// The verifier of a lock text (document text); empty for an empty lock.
std::string MakeEditLockVerifier(std::string_view lockText);
// The same with a given salt of three characters from "./0-9A-Za-z" (tests).
std::string MakeEditLockVerifier(std::string_view lockText, std::string_view salt);

// True when the stored field is a verifier rather than an old plain lock.
bool IsEditLockVerifier(std::string_view storedField);

// Whether typedText opens the lock the stored field holds: against the
// verifier, or equal (case-sensitive) to an old plain field.
bool CheckEditLock(std::string_view storedField, std::string_view typedText);

// SHA-256 of bytes.
std::array<std::uint8_t, 32> Sha256(std::string_view bytes);

} // namespace kq
