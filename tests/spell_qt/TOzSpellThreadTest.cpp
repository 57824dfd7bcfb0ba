/*
 * Runs the background speller against fake pages and engines and checks what reaches the page. The
 * worker gets paragraphs from SpellNextText(), checks them in the shared engine and reports
 * misspellings, finished paragraphs and the end back to the page. Each report carries the
 * paragraph's id and generation, so results for text edited meanwhile can be told apart and
 * dropped. Tests wait with QTest so that the event loop keeps running, and several hold the worker
 * inside the engine to edit, free or stop at a chosen moment.
 */
#include "editor/spell/qt/TOzSpellThread.h"

#include "editor/spell/SpellMask.h"
#include "tests/support/FakeSpell.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace kq {
namespace {

using namespace std::chrono_literals;

// No waiting at all; the first value is the delay before the worker starts.
const TOzSpellThread::Timing kQuick{0ms, 0ms};

// A page: paragraphs with an identity, an edit count and a spell mask.
class FakePage : public SpellThreadClient {
public:
    struct Para {
        std::uint64_t id;
        std::uint64_t generation = 0;
        std::string text;
        std::string mask;
    };
    // Ids start at 1, so paras[0] is paragraph 1 in the lists the tests compare.
    explicit FakePage(std::vector<std::string> texts)
    {
        std::uint64_t id = 1;
        for (std::string& t : texts)
            paras.push_back({id++, 0, std::move(t), {}});
    }
    ~FakePage() override { ++destroyed; }

    std::optional<SpellParagraphText> SpellNextText() override
    {
        // The index only moves forward, so a paragraph is handed out at most once per page, even
        // if it is edited later.
        while (next < paras.size()) {
            Para& p = paras[next++];
            if (p.text.empty() || (!p.mask.empty() && !recheck))
                continue; // nothing to check, or checked already
            // A blank mask marks the paragraph as taken and clears old marks. One without errors
            // keeps it, which is how it differs from an unchecked paragraph with an empty mask.
            p.mask.assign(p.text.size(), ' ');
            handedOut.push_back(p.id);
            // Key and text are copied before the hook runs, so an edit made there cannot alter
            // what the worker receives.
            SpellParagraphText out{{p.id, p.generation}, p.text};
            if (afterHandingOut)
                afterHandingOut(p);
            return out;
        }
        return std::nullopt;
    }
    void SpellMisspelt(const SpellParagraphKey& key, int pos, int len) override
    {
        // Null when the paragraph was edited after it was handed out: its offsets belong to the
        // old text and could mark the wrong letters.
        Para* p = find(key);
        if (!p) {
            ++dropped;
            return;
        }
        MarkMisspelling(p->mask, p->text.size(), pos, len);
    }
    void SpellParagraphChecked(const SpellParagraphKey& key) override
    {
        if (find(key))
            checked.push_back(key.paragraph);
        else
            ++dropped;
    }
    void SpellDone() override { done = true; }

    // An edit: the paragraph is new text whose mask must be rebuilt.
    void Edit(Para& p, std::string text)
    {
        // All three go together: the new generation makes late reports miss, and the empty mask
        // says that the new text is unchecked.
        p.text = std::move(text);
        p.mask.clear();
        ++p.generation;
    }

    std::vector<Para> paras;
    std::size_t next = 0;
    bool recheck = false;
    bool done = false;
    int dropped = 0;
    std::vector<std::uint64_t> handedOut, checked;
    std::function<void(Para&)> afterHandingOut;
    static inline int destroyed = 0;

private:
    Para* find(const SpellParagraphKey& key)
    {
        // An id match with another generation ends the search with null, the same answer as for a
        // paragraph that is gone.
        for (Para& p : paras)
            if (p.id == key.paragraph)
                return p.generation == key.generation ? &p : nullptr;
        return nullptr;
    }
};

// Slow enough that the page can change while a paragraph is checked.
class SlowEngine : public test::FakeSpellEngine {
public:
    using FakeSpellEngine::FakeSpellEngine;
    // Counts the callers inside at the same time; two overlapping calls would raise maxActive to
    // 2.
    SpellResult Verify(std::string_view text, std::size_t from, bool sentenceStart) override
    {
        const int inside = ++active;
        maxActive = std::max(maxActive.load(), inside);
        // A test that sets hold has to clear it again, or the worker stays here and joining it
        // would not return.
        while (hold.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(delay);
        SpellResult r = FakeSpellEngine::Verify(text, from, sentenceStart);
        --active;
        return r;
    }
    std::chrono::milliseconds delay{5};
    // While set, the worker stays inside the engine.
    std::atomic<bool> hold{false};
    std::atomic<int> active{0};
    std::atomic<int> maxActive{0};
};

std::shared_ptr<SharedSpellEngine> engineOf(std::unique_ptr<SpellEngine> e)
{
    return std::make_shared<SharedSpellEngine>(std::move(e));
}

std::set<std::string, std::less<>> kKnown{"il", "gatto", "la", "pappa", "e"};

TEST(TOzSpellThread, MarksTheMisspeltWordsOfEveryParagraph)
{
    FakePage page({"il gatto mangai la pappa", "", "zzz e yyy", "la pappa"});
    TOzSpellThread thread(engineOf(std::make_unique<test::FakeSpellEngine>(kKnown)), &page, kQuick);
    // qWaitFor() processes events while it waits, which a plain sleep on this thread would not do.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.done; }, 5000));
    EXPECT_TRUE(thread.Finished());
    EXPECT_EQ(page.paras[0].mask, "         !!!!!!         ");
    EXPECT_EQ(page.paras[2].mask, "!!!   !!!"); // two errors, in order
    EXPECT_EQ(page.paras[3].mask, "        ");
    // The empty second paragraph is skipped inside SpellNextText(), so id 2 appears in neither
    // list.
    EXPECT_EQ(page.handedOut, (std::vector<std::uint64_t>{1, 3, 4}));
    EXPECT_EQ(page.checked, page.handedOut);
}

TEST(TOzSpellThread, RecheckDecidesWhetherMarkedParagraphsAreCheckedAgain)
{
    for (bool recheck : {false, true}) {
        FakePage page({"gatto zzz", "la yyy"});
        // As long as the text, 9 characters, so the paragraph counts as checked already and only
        // recheck brings it back.
        page.paras[0].mask = "      !!!";
        page.recheck = recheck;
        TOzSpellThread thread(engineOf(std::make_unique<test::FakeSpellEngine>(kKnown)), &page, kQuick);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.done; }, 5000));
        const std::vector<std::uint64_t> expected = recheck ? std::vector<std::uint64_t>{1, 2} : std::vector<std::uint64_t>{2};
        EXPECT_EQ(page.handedOut, expected);
        EXPECT_EQ(page.paras[1].mask, "   !!!");
    }
}

TEST(TOzSpellThread, AnEditedParagraphGetsNoMarkFromTheOldText)
{
    auto engine = std::make_unique<SlowEngine>(kKnown);
    // Ownership moves into the shared engine below; the plain pointer stays usable as long as that
    // engine lives.
    SlowEngine* slow = engine.get();
    slow->hold = true;
    FakePage page({"zzz yyy xxx", "la pappa"});
    page.afterHandingOut = [&](FakePage::Para& p) {
        // The hook only schedules the edit, which runs from the event loop. The worker cannot
        // finish the old text before it, because hold is released after the edit.
        if (p.id == 1) // typed while the worker checks the old text
            QTimer::singleShot(1, &page, [&page, slow] {
                page.Edit(page.paras[0], "il gatto");
                slow->hold = false;
            });
    };
    TOzSpellThread thread(engineOf(std::move(engine)), &page, kQuick);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.done; }, 5000));
    // Empty as Edit() left it: the reports carry generation 0 while the paragraph is at 1. The
    // next paragraph is still checked as usual.
    EXPECT_EQ(page.paras[0].mask, "");
    EXPECT_GT(page.dropped, 0);
    EXPECT_EQ(page.paras[1].mask, "        ");
}

TEST(TOzSpellThread, APageFreedDuringTheCheckIsNeverReached)
{
    const int before = FakePage::destroyed;
    auto engine = std::make_unique<SlowEngine>(kKnown);
    SlowEngine* slow = engine.get();
    slow->hold = true;
    // On the heap because the timer callback deletes it in the middle of the check.
    auto* page = new FakePage({"zzz yyy xxx www", "vvv uuu", "la pappa"});
    QPointer<FakePage> watch(page);
    page->afterHandingOut = [page, slow](FakePage::Para& p) {
        if (p.id == 1)
            QTimer::singleShot(1, page, [page, slow] {
                delete page; // while the worker is inside the engine
                slow->hold = false;
            });
    };
    TOzSpellThread thread(engineOf(std::move(engine)), page, kQuick);
    // Waits on the thread and not on page->done, since the page no longer exists by then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return thread.Finished(); }, 5000));
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(FakePage::destroyed, before + 1);
}

// The page owns its thread and is freed while the worker is inside the engine.
TEST(TOzSpellThread, APageOwningItsThreadCanBeFreedAtAnyTime)
{
    struct OwningPage : FakePage {
        using FakePage::FakePage;
        // A member of the derived class is destroyed before the FakePage base, so the worker is
        // joined while the paragraphs still exist.
        std::unique_ptr<TOzSpellThread> thread;
    };
    auto engine = std::make_shared<SharedSpellEngine>(std::make_unique<SlowEngine>(kKnown));
    // Each engine call takes at least 5 ms, so the waits put the deletion at different points,
    // from right after the start to several calls later.
    for (int delay : {0, 1, 3, 8, 20}) {
        auto* page = new OwningPage({"zzz yyy xxx www", "vvv uuu", "la pappa", "aaa bbb"});
        page->thread = std::make_unique<TOzSpellThread>(engine, page, kQuick);
        QTest::qWait(delay);
        delete page; // terminates and joins; no event loop needed
    }
    QTest::qWait(30); // anything still queued for the freed pages is dropped
    SUCCEED();
}

TEST(TOzSpellThread, TerminateStopsWithoutReportingDone)
{
    FakePage page({"zzz", "yyy", "xxx", "www"});
    auto engine = std::make_unique<SlowEngine>(kKnown);
    // Long enough for Terminate() to arrive between the first hand-out and the first finished
    // paragraph.
    engine->delay = 20ms;
    TOzSpellThread thread(engineOf(std::move(engine)), &page, kQuick);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.handedOut.empty(); }, 5000));
    thread.Terminate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return thread.Finished(); }, 5000));
    // Leaves time for reports already queued, which would show up in done or checked if they were
    // delivered.
    QTest::qWait(30);
    EXPECT_FALSE(page.done);
    EXPECT_TRUE(page.checked.empty());
}

TEST(TOzSpellThread, WaitsBeforeStartingAndCanBeStoppedWhileWaiting)
{
    FakePage page({"zzz"});
    {
        // With a start delay of an hour, the test ends promptly only if the destructor interrupts
        // the wait instead of sitting it out.
        TOzSpellThread thread(engineOf(std::make_unique<test::FakeSpellEngine>(kKnown)), &page,
                              TOzSpellThread::Timing{std::chrono::hours(1), 0ms});
        QTest::qWait(10);
        EXPECT_TRUE(page.handedOut.empty());
    } // the destructor wakes the sleeping worker
    QTest::qWait(10);
    EXPECT_FALSE(page.done);
}

TEST(TOzSpellThread, EngineCallsAreSerialised)
{
    auto* slow = new SlowEngine(kKnown);
    slow->delay = 1ms;
    auto engine = engineOf(std::unique_ptr<SpellEngine>(slow));
    std::vector<std::unique_ptr<FakePage>> pages;
    // Declared after the pages so that the threads are destroyed first and no worker outlives its
    // page.
    std::vector<std::unique_ptr<TOzSpellThread>> threads;
    for (int i = 0; i < 3; ++i) {
        pages.push_back(std::make_unique<FakePage>(std::vector<std::string>{"zzz yyy xxx", "www vvv", "la uuu"}));
        threads.push_back(std::make_unique<TOzSpellThread>(engine, pages.back().get(), kQuick));
    }
    // These calls come from the test's own thread and compete with three workers for the one
    // engine.
    for (int i = 0; i < 20; ++i) // the interactive check uses the engine meanwhile
        engine->With([](SpellEngine& e) { return e.Verify("zzz", 0, true); });
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return std::all_of(pages.begin(), pages.end(), [](const auto& p) { return p->done; });
    }, 10000));
    EXPECT_EQ(slow->maxActive.load(), 1);
}

TEST(TOzSpellThread, ChecksWithoutAnEngineEndAtOnce)
{
    FakePage page({"zzz"});
    TOzSpellThread thread(nullptr, &page, kQuick);
    // Without an engine there is nothing to wait for, but the page is not told that it is done
    // either.
    EXPECT_TRUE(thread.Finished());
    QTest::qWait(5);
    EXPECT_FALSE(page.done);
}

} // namespace
} // namespace kq
