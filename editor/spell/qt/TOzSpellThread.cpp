/*
 * Runs the check as an exchange between two threads: the worker sleeps, asks the user-interface
 * thread for a text, checks it and posts the results, until no text is left or it is cancelled.
 * One State is held by shared_ptr by the thread object, the worker and the queued calls, so a call
 * that runs after the destructor still finds valid memory.
 */
#include "editor/spell/qt/TOzSpellThread.h"

#include "editor/spell/SpellMask.h"

#include <QCoreApplication>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace kq {

struct TOzSpellThread::State {
    std::shared_ptr<SharedSpellEngine> engine;
    Timing timing;
    // Read and written on the user-interface thread only.
    QPointer<SpellThreadClient> client;
    bool finished = false;

    std::atomic<bool> cancel{false};
    std::mutex mutex;
    std::condition_variable wake;
    bool replied = false;
    std::optional<SpellParagraphText> reply;

    // True when the page may still be told something.
    bool live() const { return !cancel.load() && client; }
};

namespace {

using State = TOzSpellThread::State;

// Runs f on the user-interface thread. The application object is the
// context because it outlives every page; the state says whether the page
// is still there.
template <typename F>
void onUiThread(F&& f)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::forward<F>(f), Qt::QueuedConnection);
}

// False when cancelled while sleeping.
bool sleepFor(State& s, std::chrono::milliseconds time)
{
    // wait_for gives true once cancel is set, hence the negation; true from here means the full
    // time passed.
    std::unique_lock lock(s.mutex);
    return !s.wake.wait_for(lock, time, [&] { return s.cancel.load(); });
}

std::optional<SpellParagraphText> fetchText(const std::shared_ptr<State>& state)
{
    {
        // Cleared before the request is posted; the last round's reply would otherwise end the
        // wait at once.
        std::lock_guard lock(state->mutex);
        state->replied = false;
        state->reply.reset();
    }
    onUiThread([state] {
        std::optional<SpellParagraphText> text;
        if (state->live())
            text = state->client->SpellNextText();
        // Locked only after SpellNextText returns: Terminate takes the same mutex, so a page
        // calling it from there would deadlock.
        std::lock_guard lock(state->mutex);
        state->reply = std::move(text);
        state->replied = true;
        state->wake.notify_all();
    });
    std::unique_lock lock(state->mutex);
    // Cancel also ends the wait: the destructor joins on the user-interface thread, where the
    // queued request cannot run meanwhile.
    state->wake.wait(lock, [&] { return state->replied || state->cancel.load(); });
    if (state->cancel.load())
        return std::nullopt;
    return std::move(state->reply);
}

void run(const std::shared_ptr<State>& state)
{
    State& s = *state;
    if (sleepFor(s, s.timing.startDelay)) {
        // With the default timing the first text is asked for after 300 + 100 = 400 ms.
        while (sleepFor(s, s.timing.paragraphDelay)) {
            std::optional<SpellParagraphText> text = fetchText(state);
            // An empty text ends the whole run, just as nullopt does.
            if (!text || text->text.empty())
                break;
            std::vector<WordSpan> errors;
            try {
                errors = FindSpellErrors(*s.engine, text->text, &s.cancel);
            } catch (const std::exception&) {
                break; // errors end a background check quietly
            }
            if (s.cancel.load())
                break;
            // live() is asked before each call because a handler may itself terminate the check.
            onUiThread([state, key = text->key, errors = std::move(errors)] {
                for (const WordSpan& e : errors)
                    if (state->live())
                        state->client->SpellMisspelt(key, int(e.offset), int(e.length));
                if (state->live())
                    state->client->SpellParagraphChecked(key);
            });
        }
    }
    // Reached after a cancel or an engine error too, so finished is set even when SpellDone is
    // skipped.
    onUiThread([state] {
        state->finished = true;
        if (state->live())
            state->client->SpellDone();
    });
}

} // namespace

TOzSpellThread::TOzSpellThread(std::shared_ptr<SharedSpellEngine> engine, SpellThreadClient* client)
    : TOzSpellThread(std::move(engine), client, Timing{})
{
}

TOzSpellThread::TOzSpellThread(std::shared_ptr<SharedSpellEngine> engine, SpellThreadClient* client, Timing timing)
    : m_state(std::make_shared<State>())
{
    m_state->engine = std::move(engine);
    m_state->timing = timing;
    m_state->client = client;
    if (!m_state->engine) {
        m_state->finished = true;
        return;
    }
    m_worker = std::thread([state = m_state] { run(state); });
}

TOzSpellThread::~TOzSpellThread()
{
    Terminate();
    if (m_worker.joinable())
        m_worker.join();
}

void TOzSpellThread::Terminate()
{
    {
        // Without the lock, cancel could be set between the worker's test and its sleep, and the
        // notification lost.
        std::lock_guard lock(m_state->mutex);
        m_state->cancel.store(true);
    }
    m_state->wake.notify_all();
}

bool TOzSpellThread::Terminated() const
{
    return m_state->cancel.load();
}

bool TOzSpellThread::Finished() const
{
    return m_state->finished;
}

} // namespace kq
