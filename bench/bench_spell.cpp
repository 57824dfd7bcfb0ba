// Background spell check of a 20 KB Italian page with the installed it_IT
// dictionary: the whole check, and the user-interface thread's share of it
// per paragraph (handing out the text, taking the results), beside Hunspell
// alone on the same words.
#include "editor/spell/SpellMask.h"
#include "editor/spell/SpellTokenizer.h"
#include "editor/spell/TOzSpellChecker.h"
#include "editor/spell/qt/TOzSpellThread.h"
#include "platform/Cp1252.h"

#include <benchmark/benchmark.h>
#include <hunspell/hunspell.hxx>

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Windows-1252 text, one byte per accented letter. The space after each hex escape also ends it: a
// following letter from a to f would be read as part of the number. The fifth sentence holds a
// deliberate misspelling, "mangai".
const char* const kSentences[] = {
    "Il gatto mangia la pappa nella cucina della nonna, perch\xE9 ha fame. ",
    "La citt\xE0 si sveglia presto e le strade si riempiono di persone che vanno al lavoro. ",
    "Nel pomeriggio l'insegnante spiega la lezione di storia agli studenti attenti. ",
    "Dopo cena leggiamo un libro oppure guardiamo un film insieme agli amici. ",
    "Questa frase contiene un errore: il gatto mangai la pappa. ",
    "Le montagne innevate sono bellissime d'inverno, quando il cielo \xE8 limpido. ",
};

// About 20 KB in paragraphs of three sentences.
std::vector<std::string> page()
{
    std::vector<std::string> paragraphs;
    std::size_t bytes = 0;
    for (int i = 0; bytes < 20 * 1024; ++i) {
        std::string p;
        // Steps of two through six sentences: paragraph 0 takes 0, 2, 4, paragraph 1 takes 1, 3,
        // 5, and paragraph 2 takes 2, 4, 0. The sentence with the error, number 4, is therefore in
        // every even paragraph and in no odd one.
        for (int s = 0; s < 3; ++s)
            p += kSentences[(i + s * 2) % std::size(kSentences)];
        // Counted before the move, which gives the text away. The last paragraph may carry the
        // page a little past 20 KB.
        bytes += p.size();
        paragraphs.push_back(std::move(p));
    }
    return paragraphs;
}

kq::TOzSpellChecker& checker()
{
    // Opened once, shared by the benchmarks and never deleted, so it lives until the process ends.
    // Opening can fail; callers test IsOpen before they use the engine.
    static kq::TOzSpellChecker* c = [] {
        auto* made = new kq::TOzSpellChecker;
        made->UserDictionaryPath = "/nonexistent/CUSTOM.DIC";
        made->SetLanguage(kq::kLangItalian);
        made->Open();
        return made;
    }();
    return *c;
}

QCoreApplication& app()
{
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so both
    // must be static like the object itself.
    static int argc = 1;
    static char name[] = "bench_spell";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* a = new QCoreApplication(argc, argv);
    return *a;
}

// Stands in for the page being checked: it hands out paragraphs in order, takes the results by
// paragraph number, and adds up the time spent in the callbacks that hand out text and mark
// errors.
class BenchPage : public kq::SpellThreadClient {
public:
    // Keeps a reference to the texts, so the vector must outlive this object.
    explicit BenchPage(const std::vector<std::string>& texts) : m_texts(texts), masks(texts.size()) {}
    std::optional<kq::SpellParagraphText> SpellNextText() override
    {
        const auto t0 = Clock::now();
        std::optional<kq::SpellParagraphText> out;
        if (m_next < m_texts.size()) {
            // One blank per byte of text. The mask must have its full size before the paragraph is
            // handed out, because SpellMisspelt later marks positions in it.
            masks[m_next].assign(m_texts[m_next].size(), ' ');
            out = kq::SpellParagraphText{{m_next, 0}, m_texts[m_next]};
            ++m_next;
        }
        uiTime += Clock::now() - t0;
        return out;
    }
    void SpellMisspelt(const kq::SpellParagraphKey& key, int pos, int len) override
    {
        const auto t0 = Clock::now();
        // The paragraph comes from the key, not from m_next, which has already moved past the one
        // handed out.
        kq::MarkMisspelling(masks[key.paragraph], m_texts[key.paragraph].size(), pos, len);
        uiTime += Clock::now() - t0;
    }
    void SpellParagraphChecked(const kq::SpellParagraphKey&) override { ++checked; }
    void SpellDone() override
    {
        // Set before the loop is told to quit, so that BM_BackgroundCheck can also see an end that
        // came before it entered the loop.
        done = true;
        if (loop)
            loop->quit();
    }

    const std::vector<std::string>& m_texts;
    std::size_t m_next = 0;
    std::vector<std::string> masks;
    Clock::duration uiTime{};
    int checked = 0;
    bool done = false;
    QEventLoop* loop = nullptr;
};

void BM_BackgroundCheck(benchmark::State& state)
{
    app();
    const std::vector<std::string> texts = page();
    if (!checker().IsOpen()) {
        state.SkipWithError("it_IT is not installed");
        return;
    }
    double uiMicros = 0;
    int paragraphs = 0;
    for (auto _ : state) {
        BenchPage client(texts);
        QEventLoop loop;
        client.loop = &loop;
        // Created last, so it is destroyed before the loop and the client it reports to.
        kq::TOzSpellThread thread(checker().Engine(), &client, {std::chrono::milliseconds(0), std::chrono::milliseconds(0)});
        // A quit sent to a loop that is not yet running is lost. If the check had already ended,
        // exec would wait forever.
        if (!client.done)
            loop.exec();
        uiMicros += std::chrono::duration<double, std::micro>(client.uiTime).count();
        paragraphs += client.checked;
    }
    state.counters["paragraphs"] = double(texts.size());
    // A mean over all passes: both sums grow with each one, so 10 passes over 90 paragraphs divide
    // by 900.
    state.counters["ui_us_per_paragraph"] = uiMicros / paragraphs;
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 20 * 1024);
}
// Wall time, because the checking is done on another thread, whose CPU time the default measure of
// the main thread would miss.
BENCHMARK(BM_BackgroundCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

// The engine's own work on one thread: our tokenizer, lists and conversions.
void BM_SpellMaskOnly(benchmark::State& state)
{
    const std::vector<std::string> texts = page();
    if (!checker().IsOpen()) {
        state.SkipWithError("it_IT is not installed");
        return;
    }
    for (auto _ : state)
        for (const std::string& t : texts)
            benchmark::DoNotOptimize(kq::SpellMaskFor(*checker().Engine(), t));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 20 * 1024);
}
BENCHMARK(BM_SpellMaskOnly)->Unit(benchmark::kMillisecond);

// Hunspell alone on the same words, already in UTF-8.
void BM_HunspellAlone(benchmark::State& state)
{
    Hunspell hunspell("/usr/share/hunspell/it_IT.aff", "/usr/share/hunspell/it_IT.dic");
    std::vector<std::string> words;
    for (const std::string& t : page())
        for (std::size_t pos = 0; auto w = kq::NextWord(t, pos);) {
            // Offsets and lengths count Windows-1252 bytes, so the word is cut out before it is
            // converted: "perché" is 6 bytes here and 7 in UTF-8. Doing this ahead of the loop
            // leaves only Hunspell's own work in the timing.
            words.push_back(kq::cp1252ToUtf8(std::string_view(t).substr(w->offset, w->length)));
            // Moves past the word just found; the search ends when NextWord returns nothing.
            pos = w->offset + w->length;
        }
    for (auto _ : state)
        for (const std::string& w : words)
            benchmark::DoNotOptimize(hunspell.spell(w));
    state.counters["words"] = double(words.size());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 20 * 1024);
}
BENCHMARK(BM_HunspellAlone)->Unit(benchmark::kMillisecond);

} // namespace
