// Fuzz target of the speller's byte-level work: the user dictionary reader,
// the tokenizer, the error walk and mask of a paragraph, and the interactive
// buffer operations, whose reported changes must rebuild the checker's text.
#include "editor/spell/DictionaryEngine.h"
#include "editor/spell/SpellMask.h"
#include "editor/spell/SpellTokenizer.h"
#include "editor/spell/TOzSpellChecker.h"
#include "editor/spell/UserDictionary.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Accepts the known words and those whose length divides by three: "can" passes, "cane" is an
// error until Add() puts it in the set. Arbitrary input thus yields both right and wrong words,
// with the same verdict on every run.
class Words : public kq::SpellWords {
public:
    bool Check(std::string_view word) override { return known.count(word) != 0 || word.size() % 3 == 0; }
    std::vector<std::string> Suggest(std::string_view word) override { return {std::string(word) + "a"}; }
    void Add(std::string_view word) override { known.emplace(word); }
    std::set<std::string, std::less<>> known{"il", "gatto", "la"};
};

// Each call makes its own word list, so what the interactive walk adds never reaches the shared
// engine.
std::unique_ptr<kq::DictionaryEngine> engine(kq::TSpellOptions options)
{
    auto e = std::make_unique<kq::DictionaryEngine>(std::make_unique<Words>(), std::nullopt);
    e->SetOptions(options);
    return e;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    std::size_t total = 0;
    for (const std::string& w : kq::ParseUserDictionary(input)) {
        if (w.empty() || w.find('\n') != std::string::npos)
            fail("user dictionary word empty or holding a line end");
        total += w.size();
    }
    if (total > size)
        fail("user dictionary words out of proportion");

    // End of the previous word: the next may start there but not before it.
    std::size_t last = 0;
    for (std::size_t pos = 0; auto w = kq::NextWord(input, pos);) {
        // The order matters: a length above 0 and an end within the text prove the offset valid
        // before the byte there is read. Refusing length 0 also keeps the loop moving forward.
        if (w->offset < last || w->length == 0 || w->offset + w->length > size
            || !kq::IsSpellLetter(static_cast<unsigned char>(input[w->offset])))
            fail("word out of order or out of the text");
        last = pos = w->offset + w->length;
    }

    // The first byte picks the options with the low three bits clear: 0x05 gives 0x28. The same
    // byte also chooses the first operation of the walk below.
    const kq::TSpellOptions options = size ? kq::TSpellOptions(data[0]) << 3 : 0;
    kq::SharedSpellEngine shared(engine(options));
    last = 0;
    for (const kq::WordSpan& e : kq::FindSpellErrors(shared, input)) {
        if (e.offset < last || e.offset + e.length > size)
            fail("error out of order or out of the text");
        last = e.offset + e.length;
    }
    if (kq::SpellMaskFor(shared, input).size() != size)
        fail("mask not parallel to the text");

    // The interactive walk: every change reported must rebuild the text.
    kq::TOzSpellChecker checker;
    checker.SetOptions(options);
    checker.OpenWith(engine(options));
    std::string mirror(input);
    // The bounds are checked here because std::string::replace quietly shortens a length running
    // past the end, which would hide a wrong report.
    checker.OnChangeText = [&](int pos, int len, const std::string& word, kq::TChangeEventType) {
        if (pos < 0 || len < 0 || std::size_t(pos) + std::size_t(len) > mirror.size())
            fail("change outside the text");
        mirror.replace(std::size_t(pos), std::size_t(len), word);
    };
    checker.SetText(std::string(input));
    checker.MarkSentenceStart();
    // The cap is needed because an edit can leave a new error: "x" is neither known nor three
    // letters long, so this word list rejects it.
    for (std::size_t step = 0; step < 300 && checker.CheckBuffer() != kq::kSpellNoErrors; ++step) {
        // Short inputs are used in a circle: with 3 bytes, step 4 takes data[1]. An empty input
        // always replaces.
        const unsigned char op = size ? data[step % size] : 0;
        switch (op % 8) {
        case 0: checker.Replace("x"); break;
        case 1: checker.ReplaceAndRemember(""); break;
        case 2: checker.ReplaceAll("gatto"); break;
        case 3: checker.DeleteWord(); break;
        case 4: checker.AddWord(); break;
        case 5: checker.IgnoreAll(); break;
        case 6: checker.ReplaceAutomatic("la la"); break;
        default: checker.SkipWord(); break;
        }
    }
    // The mirror changed only through the callback, so an edit left unreported or reported at the
    // wrong place shows here.
    if (mirror != checker.Text())
        fail("reported changes do not give the checker's text");
    return 0;
}
