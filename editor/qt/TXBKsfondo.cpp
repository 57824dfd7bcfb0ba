/*
 * Paints a flat colour with a picture tiled over it. The picture is turned into an image once,
 * when it is set, and each later paint reuses that image; a flag kept beside it tells whether the
 * colour must go beneath. A picture object that changes afterwards shows its new content only once
 * it is set again.
 */
#include "editor/qt/TXBKsfondo.h"

#include "editor/qt/QtFonts.h"
#include "model/TXBKoggetto.h"
#include "model/XBKpicture.h"
#include "platform/qt/PictureImage.h"

#include <QPaintEvent>
#include <QPainter>

namespace kq {

TXBKsfondo::TXBKsfondo(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TXBKsfondo::SetPicture(TXBKoggetto* picture)
{
    m_picture = picture;
    m_tile = QImage();
    m_opaque = true;
    if (!picture)
        return;
    try {
        const auto shown = picture->GetPicture();
        if (!shown)
            return;
        m_tile = PictureImage(shown->Graphic());
        if (!m_tile.isNull())
            m_opaque = shown->IsOpaque();
    } catch (const std::exception&) {
        // A picture that cannot be read leaves the plain colour.
        m_tile = QImage();
    }
}

void TXBKsfondo::paintEvent(QPaintEvent* e)
{
    QPainter painter(this);
    const QRect clip = e->rect();
    if (m_tile.isNull() || !m_opaque)
        painter.fillRect(clip, ToQColor(BackgroundColour));
    const int w = m_tile.width();
    const int h = m_tile.height();
    if (w <= 0 || h <= 0)
        return;
    // Tiles start at a multiple of their size, so a partial repaint lines up with what is already
    // on screen: with w = 100 and clip.left() = 250, x starts at 200. QRect's bottom and right are
    // inclusive, hence the + 1.
    for (int y = h * (clip.top() / h); y < clip.bottom() + 1; y += h)
        for (int x = w * (clip.left() / w); x < clip.right() + 1; x += w)
            painter.drawImage(x, y, m_tile);
}

} // namespace kq
