/*
 * Paints a private copy of a remembered picture, so a change to the source shows only after it is
 * copied again. Taking a copy goes back to frame 0 and lets updateAnimation decide whether the
 * timer runs. Each timeout advances the frame, asks for a repaint and goes through updateAnimation
 * again for the next wait. Painting reads the frame and the target rectangle but changes neither.
 */
#include "model/qt/XBKpictureDisplay.h"

#include "components/uAImage.h"
#include "platform/qt/MetafilePlayer.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace kq {

namespace {

// GIFs asking for (almost) no delay run at the usual ten frames a second.
constexpr int kMinFrameDelayMs = 20;
constexpr int kDefaultFrameDelayMs = 100;

} // namespace

TXBKpictureDisplay::TXBKpictureDisplay(QWidget* owner) : QWidget(owner)
{
    // Single shot because GIF frames can each have their own delay: updateAnimation starts every
    // wait anew.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TXBKpictureDisplay::nextFrame);
}

void TXBKpictureDisplay::ShowPicture(const TXBKpicture* picture)
{
    // RefreshPicture reads through this pointer again, so the picture must still exist then;
    // painting needs only the copy.
    m_source = picture;
    takeCopy();
}

void TXBKpictureDisplay::RefreshPicture()
{
    takeCopy();
}

void TXBKpictureDisplay::SetShowAsSfondo(bool value)
{
    if (value == m_showAsSfondo)
        return;
    m_showAsSfondo = value;
    if (value)
        m_frame = 0;   // a background shows the GIF's first frame, still
    updateAnimation();
    update();
}

void TXBKpictureDisplay::SetStretch(bool value)
{
    if (value == m_stretch)
        return;
    m_stretch = value;
    update();
}

QRect TXBKpictureDisplay::PictureRect() const
{
    if (m_copy.Empty() || m_copy.Width() <= 0 || m_copy.Height() <= 0)
        return {};
    if (m_stretch)
        return rect();
    const QSize natural(m_copy.Width(), m_copy.Height());
    if (natural.width() <= width() && natural.height() <= height())
        return QRect(QPoint(0, 0), natural);
    // A 400x200 picture in a 100x100 control becomes 100x50. A 1000x2 one would scale to 100x0, so
    // each side is kept at 1 or more.
    return QRect(QPoint(0, 0), natural.scaled(size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
}

void TXBKpictureDisplay::takeCopy()
{
    m_copy = m_source ? *m_source : TXBKpicture();
    m_frame = 0;
    updateAnimation();
    update();
}

void TXBKpictureDisplay::updateAnimation()
{
    const auto& frames = m_copy.Graphic().frames();
    bool animate = m_copy.Graphic().isGif() && frames.size() > 1 && !m_showAsSfondo;
    if (!animate) {
        m_timer.stop();
        return;
    }
    // A wait already running is not restarted. When nextFrame calls, the single-shot timer has
    // already stopped, so the new frame's wait begins below.
    if (m_timer.isActive())
        return;
    int delay = frames[std::size_t(m_frame) % frames.size()].delayMs;
    // A delay of 10 ms becomes 100, while 20 ms is kept.
    m_timer.start(delay < kMinFrameDelayMs ? kDefaultFrameDelayMs : delay);
}

void TXBKpictureDisplay::nextFrame()
{
    const auto& frames = m_copy.Graphic().frames();
    // Also keeps the remainder below from dividing by zero.
    if (frames.empty())
        return;
    m_frame = int((std::size_t(m_frame) + 1) % frames.size());
    update();
    updateAnimation();
}

QSize TXBKpictureDisplay::sizeHint() const
{
    if (m_copy.Empty())
        return QWidget::sizeHint();
    return QSize(m_copy.Width(), m_copy.Height());
}

QSize TXBKpictureDisplay::minimumSizeHint() const
{
    return QSize(16, 16);
}

void TXBKpictureDisplay::paintEvent(QPaintEvent*)
{
    // A picture file is being rewritten: what we hold may be about to change.
    if (GifConversionBusy)
        return;
    const QRect target = PictureRect();
    if (target.isEmpty())
        return;
    // Metafiles are played from their encoded bytes into the target and never reach the frame
    // lookup.
    if (m_copy.Graphic().isMetafile()) {
        QPainter painter(this);
        DrawMetafile(painter, QRectF(target), m_copy.Graphic().encoded());
        return;
    }
    const auto& frames = m_copy.Graphic().frames();
    if (frames.empty())
        return;
    const RgbaImage& image = frames[std::size_t(m_frame) % frames.size()].image;
    // This QImage borrows the frame's pixels without copying them, so it must not outlive the
    // frame in m_copy.
    QImage view(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                qsizetype(image.width) * 4, QImage::Format_ARGB32);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != view.size());
    painter.drawImage(target, view);
}

void TXBKpictureDisplay::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit DoubleClicked();
    else
        QWidget::mouseDoubleClickEvent(event);
}

} // namespace kq
