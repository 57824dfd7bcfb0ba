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
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TXBKpictureDisplay::nextFrame);
}

void TXBKpictureDisplay::ShowPicture(const TXBKpicture* picture)
{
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
    if (m_timer.isActive())
        return;
    int delay = frames[std::size_t(m_frame) % frames.size()].delayMs;
    m_timer.start(delay < kMinFrameDelayMs ? kDefaultFrameDelayMs : delay);
}

void TXBKpictureDisplay::nextFrame()
{
    const auto& frames = m_copy.Graphic().frames();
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

void TXBKpictureDisplay::paintEvent(QPaintEvent*)
{
    // A picture file is being rewritten: what we hold may be about to change.
    if (GifConversionBusy)
        return;
    if (m_copy.Graphic().isMetafile()) {
        QPainter painter(this);
        DrawMetafile(painter, QRectF(0, 0, m_copy.Width(), m_copy.Height()), m_copy.Graphic().encoded());
        return;
    }
    const auto& frames = m_copy.Graphic().frames();
    if (frames.empty())
        return;
    const RgbaImage& image = frames[std::size_t(m_frame) % frames.size()].image;
    QImage view(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                qsizetype(image.width) * 4, QImage::Format_ARGB32);
    QPainter painter(this);
    painter.drawImage(0, 0, view);
}

void TXBKpictureDisplay::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit DoubleClicked();
    else
        QWidget::mouseDoubleClickEvent(event);
}

} // namespace kq
