#pragma once
// Misspellings of one paragraph text and the paragraph's spell mask: a
// string parallel to the text with '!' under every character of a misspelt
// word and blanks elsewhere.

#include "editor/spell/SharedSpellEngine.h"
#include "editor/spell/SpellTokenizer.h"

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

// Every error of the text, in order. The engine is locked for one verify at
// a time; cancel (when given) is looked at between them.
std::vector<WordSpan> FindSpellErrors(SharedSpellEngine& engine, std::string_view text,
                                      const std::atomic<bool>* cancel = nullptr);

// Marks pos .. pos + len - 1 with '!'; an empty mask first becomes blanks of
// the text's length. A range beyond the text changes nothing.
void MarkMisspelling(std::string& mask, std::size_t textLength, int pos, int len);

std::string SpellMaskFor(SharedSpellEngine& engine, std::string_view text);

} // namespace kq
