#pragma once
// The background check of a page. A worker thread checks paragraph texts
// with the shared engine; it reaches the page only through calls run on the
// user-interface thread: the page hands it each paragraph's text and gets
// the results back as queued calls. Every call carries the page by QPointer
// and the paragraph's identity, so results for a freed page, or for a
// paragraph edited since, are dropped. Stopping never waits for the page.

#include "editor/spell/SharedSpellEngine.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace kq {

// Which paragraph a text came from, and which edit of it.
struct SpellParagraphKey {
    std::uint64_t paragraph = 0;
    std::uint64_t generation = 0;
    bool operator==(const SpellParagraphKey&) const = default;
};

struct SpellParagraphText {
    SpellParagraphKey key;
    std::string text; // Windows-1252
};

// The page side; every function runs on the user-interface thread.
class SpellThreadClient : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The next paragraph to check; nullopt when none is left.
    virtual std::optional<SpellParagraphText> SpellNextText() = 0;
    // An error at pos (0-based in the text handed out under key), len characters.
    virtual void SpellMisspelt(const SpellParagraphKey& key, int pos, int len) = 0;
    virtual void SpellParagraphChecked(const SpellParagraphKey& key) = 0;
    // The check ran out of paragraphs (never after Terminate).
    virtual void SpellDone() = 0;
};

class TOzSpellThread {
public:
    struct Timing {
        std::chrono::milliseconds startDelay{300};
        std::chrono::milliseconds paragraphDelay{100};
    };

    // Starts at once. Call on the user-interface thread.
    TOzSpellThread(std::shared_ptr<SharedSpellEngine> engine, SpellThreadClient* client);
    TOzSpellThread(std::shared_ptr<SharedSpellEngine> engine, SpellThreadClient* client, Timing timing);
    // Terminates and joins: the worker never waits for the user-interface
    // thread, so this lasts at most one engine call.
    ~TOzSpellThread();
    TOzSpellThread(const TOzSpellThread&) = delete;
    TOzSpellThread& operator=(const TOzSpellThread&) = delete;

    // Asks the worker to stop; nothing it sends afterwards reaches the page.
    void Terminate();
    bool Terminated() const;
    // The worker has ended (user-interface thread view).
    bool Finished() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
    std::thread m_worker;
};

} // namespace kq
