#pragma once
// A dictionary that knows single words (Windows-1252): Hunspell, or a word
// list in tests.

#include <string>
#include <string_view>
#include <vector>

namespace kq {

class SpellWords {
public:
    virtual ~SpellWords() = default;
    virtual bool Check(std::string_view word) = 0;
    virtual std::vector<std::string> Suggest(std::string_view word) = 0;
    // Known from now on, until the dictionary is closed.
    virtual void Add(std::string_view word) = 0;
};

} // namespace kq
