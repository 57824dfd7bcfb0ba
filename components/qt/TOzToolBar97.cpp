#include "components/qt/TOzToolBar97.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolBar>

namespace kq {

TOzToolBar97::TOzToolBar97(QWidget* parent) : QToolBar(parent) {}

void TOzToolBar97::SetBackgroundPicture(const QPixmap& picture)
{
    m_background = picture;
    update();
}

void TOzToolBar97::paintEvent(QPaintEvent* e)
{
    if (m_background.isNull() || isWindow()) {
        QToolBar::paintEvent(e);
        return;
    }
    QPainter p(this);
    p.drawTiledPixmap(rect(), m_background, mapTo(window(), QPoint(0, 0)));
    QStyleOptionToolBar opt;
    initStyleOption(&opt);
    opt.rect = style()->subElementRect(QStyle::SE_ToolBarHandle, &opt, this);
    if (opt.rect.isValid())
        style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &opt, &p, this);
}

void TOzToolBar97::applyVisibility()
{
    switch (m_visibleMode) {
    case vmEverInvisible:
        setVisible(false);
        break;
    case vmEverVisible:
        setVisible(true);
        break;
    case vmAuto:
        setVisible(!m_disabled);
        break;
    }
}

void TOzToolBar97::SetVisibleMode(TVisibleMode mode)
{
    m_visibleMode = mode;
    applyVisibility();
    // Under vmAuto a disabled toolbar is out of sight, so it need not be greyed.
    setEnabled(mode == vmAuto || !m_disabled);
}

void TOzToolBar97::SetDisabled(bool disabled)
{
    if (disabled == m_disabled)
        return;
    m_disabled = disabled;
    setEnabled(m_visibleMode == vmAuto || !disabled);
    applyVisibility();
}

} // namespace kq
