#pragma once
// The media player a multimedia view embeds: a 141 x 30 bar of five buttons
// (play, pause, stop, step, back) drawn by itself, so it has the same size
// everywhere, over a playback backend. A play started with Notify on is
// reported through OnNotify when the media ends. The buttons are disabled
// while no file is open or nothing can play.

#include "editor/qt/MediaPlayback.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace kq {

// Error codes open reports, as the media device numbers them.
inline constexpr int kMciErrInvalidDeviceName = 263;
inline constexpr int kMciErrDeviceOpen = 265;
// Any other failure.
inline constexpr int kMciErrOther = 1;

// Raised by Open: the code and the backend's text (UTF-8).
class EMCIDeviceError : public std::runtime_error {
public:
    EMCIDeviceError(int code, const std::string& text) : std::runtime_error(text), m_code(code) {}
    int ErrorCode() const { return m_code; }

private:
    int m_code;
};

// The code of a failure.
int MciErrorCode(MediaFailure failure);

class TMyMediaPlayer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 141;
    static constexpr int kHeight = 30;
    enum Button { btPlay, btPause, btStop, btStep, btBack, kButtonCount };

    // nullptr: nothing can play.
    explicit TMyMediaPlayer(std::unique_ptr<MediaPlayback> playback, QWidget* parent = nullptr);
    ~TMyMediaPlayer() override;

    bool PlaybackAvailable() const;
    void SetFileName(const std::string& name) { m_fileName = name; }
    const std::string& FileName() const { return m_fileName; }
    // Applies to the next command.
    void SetNotify(bool value) { m_notify = value; }
    bool Notify() const { return m_notify; }
    std::function<void()> OnNotify;

    // Opens FileName; throws EMCIDeviceError.
    void Open();
    // These never fail: with no file open they do nothing.
    void Close();
    void Play();
    void Pause();
    void Stop();
    void Step(bool forward);
    MediaMode Mode() const;
    bool IsOpen() const { return m_open; }
    MediaError LastError() const;

    void SetDisplay(QWidget* display);
    QWidget* Display() const { return m_display; }
    // Left, top, width and height of the video inside the display.
    void SetDisplayRect(const QRect& rect);
    QRect DisplayRect() const { return m_displayRect; }

    bool ButtonEnabled(Button b) const;
    QRect ButtonRect(Button b) const;

signals:
    // A left release, after the button under it did its work.
    void MouseUp(QPoint at);
    // An error the backend found after Open returned.
    void LateError(const MediaError& error);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int buttonAt(QPoint p) const;
    void press(Button b);
    void endOfMedia();
    void updateDisplay();

    std::unique_ptr<MediaPlayback> m_playback;
    std::string m_fileName;
    bool m_notify = false;
    bool m_notifyArmed = false;
    bool m_open = false;
    int m_pressed = -1;
    QPointer<QWidget> m_display;
    QRect m_displayRect;
};

} // namespace kq
