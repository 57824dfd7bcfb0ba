/*
 * Drives a playback backend from a painted bar of buttons. Open has to succeed before the other
 * commands reach the backend; a failed one throws and leaves the bar closed. The buttons run the
 * same methods that callers use. The backend answers through two notices: the end of the medium,
 * passed on at most once for each Play, and a late error, emitted as a signal. The display widget
 * and its rectangle are kept here and handed on when either is set or a medium is opened.
 */
#include "editor/qt/TMyMediaPlayer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <qdrawutil.h>

#include <utility>

namespace kq {

// Open asks for a code only after a failure; the kinds without a code of their own share
// kMciErrOther.
int MciErrorCode(MediaFailure failure)
{
    switch (failure) {
    case MediaFailure::NoPlayer: return kMciErrInvalidDeviceName;
    case MediaFailure::Busy: return kMciErrDeviceOpen;
    default: return kMciErrOther;
    }
}

TMyMediaPlayer::TMyMediaPlayer(std::unique_ptr<MediaPlayback> playback, QWidget* parent)
    : QWidget(parent), m_playback(std::move(playback))
{
    resize(kWidth, kHeight);
    setFocusPolicy(Qt::TabFocus);
    // The bar may be built without a backend; it then paints disabled buttons and Open throws.
    if (m_playback)
        m_playback->SetNotices([this] { endOfMedia(); },
                               [this](const MediaError& error) {
                                   // Playback that broke off must not count as finished, so a
                                   // later end notice is swallowed.
                                   m_notifyArmed = false;
                                   emit LateError(error);
                               });
}

// The backend goes first: its notices point at this bar.
TMyMediaPlayer::~TMyMediaPlayer() { m_playback.reset(); }

bool TMyMediaPlayer::PlaybackAvailable() const { return m_playback && m_playback->Available(); }

void TMyMediaPlayer::Open()
{
    m_notifyArmed = false;
    if (!PlaybackAvailable())
        throw EMCIDeviceError(kMciErrInvalidDeviceName, "playback unavailable");
    const MediaError error = m_playback->Open(QString::fromStdString(m_fileName));
    m_open = error.failure == MediaFailure::None;
    // Done before the throw, so that a failed Open also resets the display rectangle and greys the
    // buttons.
    updateDisplay();
    update();
    if (!m_open)
        throw EMCIDeviceError(MciErrorCode(error.failure), error.text);
}

// May be called at any time; the backend is closed only if a medium is open.
void TMyMediaPlayer::Close()
{
    m_notifyArmed = false;
    if (m_open && m_playback)
        m_playback->Close();
    m_open = false;
    update();
}

void TMyMediaPlayer::Play()
{
    if (!m_open)
        return;
    // Taken over at each start, so a change of m_notify counts from the next Play. It is set
    // before the call, so that an end reported during it is not missed.
    m_notifyArmed = m_notify;
    m_playback->Play();
}

void TMyMediaPlayer::Pause()
{
    // An open bar has a backend, since Open throws without one; checking m_open is enough here and
    // in the methods below.
    if (m_open)
        m_playback->Pause();
}

void TMyMediaPlayer::Stop()
{
    // Disarmed before the backend stops, so a notice raised by stopping is not taken for the end
    // of the medium. Pause leaves it armed.
    m_notifyArmed = false;
    if (m_open)
        m_playback->Stop();
}

void TMyMediaPlayer::Step(bool forward)
{
    if (m_open)
        m_playback->Step(forward);
}

MediaMode TMyMediaPlayer::Mode() const
{
    return m_open ? m_playback->Mode() : MediaMode::NotReady;
}

MediaError TMyMediaPlayer::LastError() const
{
    if (!m_playback)
        return {MediaFailure::NoPlayer, {}};
    return m_playback->LastError();
}

void TMyMediaPlayer::SetDisplay(QWidget* display)
{
    m_display = display;
    updateDisplay();
}

void TMyMediaPlayer::SetDisplayRect(const QRect& rect)
{
    m_displayRect = rect;
    updateDisplay();
}

void TMyMediaPlayer::updateDisplay()
{
    // While nothing is open the backend gets an empty rectangle; the real one stays in
    // m_displayRect for the next Open.
    if (m_playback && m_playback->Available())
        m_playback->SetDisplay(m_display, m_open ? m_displayRect : QRect());
}

void TMyMediaPlayer::endOfMedia()
{
    // Cleared before the handler runs: a handler that calls Play again arms a new notice, which
    // clearing afterwards would wipe out.
    if (!std::exchange(m_notifyArmed, false))
        return;
    if (OnNotify)
        OnNotify();
}

// --- the button bar

bool TMyMediaPlayer::ButtonEnabled(Button) const { return m_open && PlaybackAvailable() && isEnabled(); }

QRect TMyMediaPlayer::ButtonRect(Button b) const
{
    // Both edges come from the same formula, so each button ends where the next begins and the
    // division leaves no gap. Three buttons over 10 pixels, for example, would take 3, 3 and 4.
    const int left = int(b) * width() / kButtonCount;
    const int right = (int(b) + 1) * width() / kButtonCount;
    return QRect(left, 0, right - left, height());
}

// Gives -1 for a point outside the bar, the same value that means no button in m_pressed.
int TMyMediaPlayer::buttonAt(QPoint p) const
{
    for (int b = 0; b < kButtonCount; ++b)
        if (ButtonRect(Button(b)).contains(p))
            return b;
    return -1;
}

void TMyMediaPlayer::press(Button b)
{
    switch (b) {
    case btPlay: Play(); break;
    case btPause: Pause(); break;
    case btStop: Stop(); break;
    case btStep: Step(true); break;
    case btBack: Step(false); break;
    default: break;
    }
}

void TMyMediaPlayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < kButtonCount; ++i) {
        const Button b = Button(i);
        const QRect r = ButtonRect(b);
        qDrawShadePanel(&painter, r, palette(), m_pressed == i, 1, &palette().brush(QPalette::Button));
        painter.setPen(Qt::NoPen);
        painter.setBrush(ButtonEnabled(b) ? QColor(Qt::black) : palette().color(QPalette::Disabled, QPalette::Text));
        const QPoint c = r.center();
        QPainterPath glyph;
        // Six pixels wide and ten high; left is the x of its left side whichever way it points.
        const auto triangle = [&](int left, bool right) {
            if (right)
                glyph.addPolygon(QPolygonF({QPointF(left, c.y() - 5), QPointF(left + 6, c.y()), QPointF(left, c.y() + 5)}));
            else
                glyph.addPolygon(QPolygonF({QPointF(left + 6, c.y() - 5), QPointF(left, c.y()), QPointF(left + 6, c.y() + 5)}));
        };
        switch (b) {
        case btPlay: triangle(c.x() - 3, true); break;
        case btPause:
            glyph.addRect(c.x() - 4, c.y() - 5, 3, 10);
            glyph.addRect(c.x() + 1, c.y() - 5, 3, 10);
            break;
        case btStop: glyph.addRect(c.x() - 4, c.y() - 4, 9, 9); break;
        case btStep:
            triangle(c.x() - 4, true);
            glyph.addRect(c.x() + 3, c.y() - 5, 2, 10);
            break;
        case btBack:
            glyph.addRect(c.x() - 5, c.y() - 5, 2, 10);
            triangle(c.x() - 2, false);
            break;
        default: break;
        }
        painter.drawPath(glyph);
    }
}

void TMyMediaPlayer::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(e);
    const int b = buttonAt(e->position().toPoint());
    // Nothing runs yet; the press only marks the button, which is painted sunken. A disabled one
    // is not marked.
    m_pressed = b >= 0 && ButtonEnabled(Button(b)) ? b : -1;
    update();
}

void TMyMediaPlayer::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(e);
    const QPoint p = e->position().toPoint();
    const int pressed = std::exchange(m_pressed, -1);
    // The command runs only if the release is on the button that was pressed and that button is
    // still enabled, as its state may have changed in between.
    if (pressed >= 0 && pressed == buttonAt(p) && ButtonEnabled(Button(pressed)))
        press(Button(pressed));
    update();
    // Sent for each release of the left button, whether or not a command ran, and after that
    // command.
    emit MouseUp(p);
}

} // namespace kq
