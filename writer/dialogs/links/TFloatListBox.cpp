/*
 * Shows a list in a pop-up window and reports the outcome through two signals. Popup() fills,
 * sizes and places the list; the mouse, Enter and double-click handlers all lead to accept(). The
 * flag m_done lets one opening accept once at most, although a double-click reaches accept()
 * through more than one event.
 */
#include "writer/dialogs/links/TFloatListBox.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <QScreen>

namespace kq {

TFloatListBox::TFloatListBox(QWidget* parent) : QListWidget(parent)
{
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setFrameShape(QFrame::Box);
    setObjectName(QStringLiteral("TFloatListBox"));
    connect(this, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
}

void TFloatListBox::Popup(QWidget* anchor, const QStringList& items)
{
    clear();
    addItems(items);
    m_done = false;
    // 25 items of 18 pixels give 10 rows and a height of 182; an empty list still gets the height
    // of one text line.
    const int rowHeight = count() ? sizeHintForRow(0) : fontMetrics().height();
    const int rows = std::min<int>(std::max<int>(count(), 1), 10);
    resize(200, rowHeight * rows + 2);
    QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height()));
    const QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        if (at.x() + width() > area.right())
            at.setX(anchor->mapToGlobal(QPoint(anchor->width(), 0)).x() - width());
        if (at.y() + height() > area.bottom())
            at.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height());
    }
    move(at);
    if (count())
        setCurrentRow(0);
    show();
    setFocus();
}

void TFloatListBox::accept()
{
    if (m_done)
        return;
    m_done = true;
    const int row = currentRow();
    // Hiding emits Closed before Chosen goes out, so a Closed handler must not delete the list at
    // once; deleteLater() leaves it alive long enough.
    hide();
    if (row >= 0)
        emit Chosen(row, item(row)->text());
}

void TFloatListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        m_done = true;
        hide();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void TFloatListBox::mouseReleaseEvent(QMouseEvent* event)
{
    QListWidget::mouseReleaseEvent(event);
    if (itemAt(event->position().toPoint()))
        accept();
}

void TFloatListBox::hideEvent(QHideEvent* event)
{
    QListWidget::hideEvent(event);
    m_done = true;
    emit Closed();
}

} // namespace kq
