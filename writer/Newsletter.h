#pragma once
// The newsletter sign-up both programs send with the user's stored data,
// until the service has once confirmed it.

#include <string>
#include <string_view>

namespace kq::writer {

// "prereg" once the service confirmed the sign-up.
inline constexpr const char* kNewsletterDone = "1212";
// The writer's request after the service's base address.
inline constexpr const char* kWriterNewsletterPath = "/1w/ml_w.dll?ac=1&si=7&ml=";

// The base address (option "NewsletterAddress"), the path and the stored
// e-mail, first name and surname URL-encoded as UTF-8; "" when none is due:
// no base address, the user opted out ("nl" = "1") or the request already
// succeeded.
std::string NewsletterRequest(std::string_view path);

// Records in "reg" that the service confirmed the sign-up.
void MarkNewsletterDone();

} // namespace kq::writer
