/*
 * Walks a paragraph from one reported misspelling to the next and turns the spans into a mask
 * string as long as the text.
 */
#include "editor/spell/SpellMask.h"

#include <algorithm>

namespace kq {

std::vector<WordSpan> FindSpellErrors(SharedSpellEngine& engine, std::string_view text,
                                      const std::atomic<bool>* cancel)
{
    std::vector<WordSpan> errors;
    bool sentenceStart = true;
    for (std::size_t pos = 0; pos < text.size();) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            break;
        const SpellResult r = engine.With([&](SpellEngine& e) { return e.Verify(text, pos, sentenceStart); });
        sentenceStart = false;
        // A span before pos or past the end of the text stops the scan; the errors gathered so far
        // are still returned.
        if (r.status == kSpellNoErrors || r.offset < pos || r.offset + r.length > text.size())
            break;
        errors.push_back({r.offset, r.length});
        // A zero-length error at 4 moves pos to 5, otherwise the same verify would repeat forever.
        pos = r.offset + std::max<std::size_t>(r.length, 1);
    }
    return errors;
}

void MarkMisspelling(std::string& mask, std::size_t textLength, int pos, int len)
{
    if (mask.empty())
        mask.assign(textLength, ' ');
    // The signs are tested before the casts, since a negative int would become a huge size_t.
    if (pos < 0 || len < 0 || std::size_t(pos) + std::size_t(len) > textLength || mask.size() < textLength)
        return;
    mask.replace(std::size_t(pos), std::size_t(len), std::size_t(len), '!');
}

std::string SpellMaskFor(SharedSpellEngine& engine, std::string_view text)
{
    std::string mask(text.size(), ' ');
    for (const WordSpan& e : FindSpellErrors(engine, text))
        MarkMisspelling(mask, text.size(), int(e.offset), int(e.length));
    return mask;
}

} // namespace kq
