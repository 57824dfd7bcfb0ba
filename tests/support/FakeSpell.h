/*
 * Lets a test decide exactly what a spelling check finds. The engine hands each call on to a
 * DictionaryEngine that looks words up in the test's own list, and Verify then lets scripted texts
 * compete with what that engine found. Scripts added before a call to Verify count from that call
 * on, and stay in force.
 */
#pragma once
// Spelling without a real dictionary: a word list, and an engine that can
// also be told to report any status at a given text.

#include "editor/spell/DictionaryEngine.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kq::test {

class FakeWords : public SpellWords {
public:
    explicit FakeWords(std::set<std::string, std::less<>> known, std::map<std::string, std::vector<std::string>> suggestions = {})
        : m_known(std::move(known)), m_suggestions(std::move(suggestions)) {}
    // Matching is by exact bytes, so a test lists each capitalisation it wants this list to know.
    bool Check(std::string_view word) override { ++checks; return m_known.count(word) != 0; }
    std::vector<std::string> Suggest(std::string_view word) override
    {
        // This map has the plain ordering, unlike the set of known words, so the lookup needs a
        // std::string key.
        auto it = m_suggestions.find(std::string(word));
        return it == m_suggestions.end() ? std::vector<std::string>{} : it->second;
    }
    void Add(std::string_view word) override { m_known.emplace(word); }
    int checks = 0;

private:
    std::set<std::string, std::less<>> m_known;
    std::map<std::string, std::vector<std::string>> m_suggestions;
};

// A DictionaryEngine over FakeWords that also reports `status` wherever one
// of the scripted texts occurs (first match wins when it comes earlier).
class FakeSpellEngine : public SpellEngine {
public:
    explicit FakeSpellEngine(std::set<std::string, std::less<>> known,
                             std::map<std::string, std::vector<std::string>> suggestions = {})
        : m_inner(std::make_unique<FakeWords>(std::move(known), std::move(suggestions)), std::nullopt) {}

    void Script(std::string text, int status) { m_scripted.emplace_back(std::move(text), status); }

    void SetOptions(TSpellOptions options) override { m_inner.SetOptions(options); }
    SpellResult Verify(std::string_view text, std::size_t from, bool sentenceStart) override
    {
        ++verifies;
        SpellResult best = m_inner.Verify(text, from, sentenceStart);
        for (const auto& [pattern, status] : m_scripted) {
            // The search starts at the offset asked for, so a scripted text that begins before it
            // is not reported again when checking resumes.
            const std::size_t at = text.find(pattern, from);
            // The comparison is strict: with an unknown word and a scripted text both at offset 4,
            // the engine's own finding stays.
            if (at != std::string_view::npos && (best.status == kSpellNoErrors || at < best.offset))
                best = {status, at, pattern.size(), {}};
        }
        return best;
    }
    std::vector<std::string> Suggest(std::string_view word) override { return m_inner.Suggest(word); }
    void IgnoreAll(std::string_view word) override { m_inner.IgnoreAll(word); }
    void AddUserWord(std::string_view word) override { m_inner.AddUserWord(word); }
    void AddChange(std::string_view word, std::string_view replacement, bool always) override
    {
        m_inner.AddChange(word, replacement, always);
    }
    int verifies = 0;

private:
    DictionaryEngine m_inner;
    std::vector<std::pair<std::string, int>> m_scripted;
};

} // namespace kq::test
