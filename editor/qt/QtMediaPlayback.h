#pragma once
// Media playback on Qt Multimedia with whatever backend it finds at run
// time. Without one (or when told so) it reports playback as unavailable,
// and opening a file fails as with no player for the file.

#include "editor/qt/MediaPlayback.h"
#include "editor/qt/MediaServices.h"

#include <QPointer>

#include <memory>

class QMediaPlayer;
class QVideoWidget;

namespace kq {

class QtMediaPlayback final : public MediaPlayback {
public:
    // allowed false: behave as a machine without a backend.
    explicit QtMediaPlayback(bool allowed = true);
    ~QtMediaPlayback() override;

    bool Available() const override { return m_allowed; }
    MediaError Open(const QString& file) override;
    void Close() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Step(bool forward) override;
    MediaMode Mode() const override;
    MediaError LastError() const override { return m_lastError; }
    void SetDisplay(QWidget* display, const QRect& area) override;
    // Whether a backend player is made (one is made by the first open, and
    // let go when stopping it would wait).
    bool HasPlayer() const { return bool(m_player); }

private:
    bool ensurePlayer();
    // Stopping a player that was told to play a media that failed or is not
    // loaded yet waits for a state it may never reach (a second with
    // GStreamer); such a player is let go instead.
    bool stopWouldWait() const;
    void dropPlayer();

    bool m_allowed;
    std::unique_ptr<QMediaPlayer> m_player;
    QPointer<QVideoWidget> m_video;
    MediaError m_lastError;
};

// The program's media services: Qt Multimedia backends and a fresh record
// of the messages shown.
MediaServices QtMediaServices();

} // namespace kq
