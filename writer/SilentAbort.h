#pragma once
// Ends the running command without a word, as when the user answers Cancel
// to "save the changes?": every caller up to the command's entry stops, and
// the command wrapper swallows it.

#include <exception>

namespace kq::writer {

class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "command cancelled"; }
};

} // namespace kq::writer
