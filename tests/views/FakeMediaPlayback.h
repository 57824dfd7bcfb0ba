/*
 * Lets code that drives a MediaPlayback be tested without real media. The test and the player
 * share one Log: the test sets openResult before Open and reads the calls afterwards. Through the
 * log's live pointer it can also reach the current player to raise the end of the media or a late
 * failure.
 */
#pragma once
// A media backend that plays nothing: it records the commands it gets,
// fails to open as told and reports the end of the media on demand.

#include "editor/qt/MediaPlayback.h"

#include <memory>
#include <string>
#include <vector>

namespace kq::views {

class FakeMediaPlayback final : public MediaPlayback {
public:
    struct Log {
        std::vector<std::string> calls;
        MediaError openResult;
        FakeMediaPlayback* live = nullptr;
    };

    // The log must not be null; the body uses m_log because the parameter has already been moved
    // from.
    explicit FakeMediaPlayback(std::shared_ptr<Log> log) : m_log(std::move(log)) { m_log->live = this; }
    ~FakeMediaPlayback() override
    {
        // If a second player took over the same log before this one went, live already points to
        // that one and must stay.
        if (m_log->live == this)
            m_log->live = nullptr;
    }

    bool Available() const override { return true; }
    MediaError Open(const QString&) override
    {
        m_log->calls.push_back("open");
        m_mode = m_log->openResult.failure == MediaFailure::None ? MediaMode::Stopped : MediaMode::NotReady;
        return m_log->openResult;
    }
    void Close() override { record("close", MediaMode::NotReady); }
    void Play() override { record("play", MediaMode::Playing); }
    void Pause() override { record("pause", MediaMode::Paused); }
    void Stop() override { record("stop", MediaMode::Stopped); }
    void Step(bool forward) override { m_log->calls.push_back(forward ? "step" : "back"); }
    MediaMode Mode() const override { return m_mode; }
    // Answers what Open was told to return, even after LateFailure reported another error.
    MediaError LastError() const override { return m_log->openResult; }
    void SetDisplay(QWidget*, const QRect& area) override { display = area; }

    // The media played to its end.
    void EndOfMedia()
    {
        // Set before the notice, so a listener asking for Mode() already sees Stopped; no "stop"
        // is logged.
        m_mode = MediaMode::Stopped;
        NotifyEndOfMedia();
    }
    void LateFailure(const MediaError& error) { NotifyFailed(error); }

    QRect display;

private:
    void record(const char* call, MediaMode mode)
    {
        m_log->calls.push_back(call);
        m_mode = mode;
    }

    std::shared_ptr<Log> m_log;
    MediaMode m_mode = MediaMode::NotReady;
};

} // namespace kq::views
