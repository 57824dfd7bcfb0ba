#pragma once
// The speller's one error: "Errore spelling No %d" with the engine's code.

#include <stdexcept>
#include <string>

namespace kq {

// Engine error codes (the speller interface's numbering).
inline constexpr int kSpellErrOutOfMemory = 1;
inline constexpr int kSpellErrModule = 2;
inline constexpr int kSpellErrMainLexicon = 3;   // the dictionary cannot be read
inline constexpr int kSpellErrUserDictionary = 4; // the user dictionary cannot be read or written

class ESpellError : public std::runtime_error {
public:
    explicit ESpellError(int code)
        : std::runtime_error("Errore spelling No " + std::to_string(code & 0xFFFF)), m_code(code & 0xFFFF) {}
    int code() const { return m_code; }

private:
    int m_code;
};

} // namespace kq
