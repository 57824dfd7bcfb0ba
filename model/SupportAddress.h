#pragma once
// The address that reports of internal errors are asked to go to.

namespace kq {

inline constexpr const char* kSupportAddress = "supporto@quorin.example";

} // namespace kq
