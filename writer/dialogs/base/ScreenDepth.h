#pragma once
// Whether the screen shows 256 colours or fewer, where pictures must
// realise their palette again after another program had the front.

namespace kq {

// Measured once, on first use.
bool LowColourScreen();

} // namespace kq
