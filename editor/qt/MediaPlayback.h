#pragma once
// What the multimedia view asks of a media backend: open a file, play it,
// stop it, say what it is doing and tell when the media ended or an error
// came later. The program's backend stands on Qt Multimedia; tests give a
// fake that plays nothing.

#include <QRect>
#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace kq {

// What a backend is doing.
enum class MediaMode { NotReady, Stopped, Playing, Paused, Open };

// Why a media file could not be opened or played.
enum class MediaFailure {
    None,
    // No backend, or none that plays this kind of file.
    NoPlayer,
    // The device is taken by someone else.
    Busy,
    // Anything else; the backend's text says what.
    Other,
};

struct MediaError {
    MediaFailure failure = MediaFailure::None;
    std::string text; // UTF-8, the backend's own words
};

class MediaPlayback {
public:
    virtual ~MediaPlayback() = default;

    // Whether anything can be played at all on this machine.
    virtual bool Available() const = 0;
    // What is known at once about opening the file (UTF-8 path); errors the
    // backend finds later come through the error notice.
    virtual MediaError Open(const QString& file) = 0;
    virtual void Close() = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    // One step forward or back.
    virtual void Step(bool forward) = 0;
    virtual MediaMode Mode() const = 0;
    virtual MediaError LastError() const = 0;
    // Where a video is drawn: that area of the display widget; an empty
    // area shows none.
    virtual void SetDisplay(QWidget* display, const QRect& area) = 0;

    // The backend calls these on the user-interface thread.
    void SetNotices(std::function<void()> endOfMedia, std::function<void(const MediaError&)> failed)
    {
        m_endOfMedia = std::move(endOfMedia);
        m_failed = std::move(failed);
    }

protected:
    void NotifyEndOfMedia() const
    {
        if (m_endOfMedia)
            m_endOfMedia();
    }
    void NotifyFailed(const MediaError& error) const
    {
        if (m_failed)
            m_failed(error);
    }

private:
    std::function<void()> m_endOfMedia;
    std::function<void(const MediaError&)> m_failed;
};

} // namespace kq
