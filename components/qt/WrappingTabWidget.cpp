/*
 * Puts a row-wrapping bar into a tab widget and steps its tabs from the keyboard. The constructor
 * has to set that bar, since wrappingTabBar casts whatever tabBar returns without checking it.
 */
#include "components/qt/WrappingTabWidget.h"

#include "components/qt/WrappingTabBar.h"

#include <QKeyEvent>

namespace kq {

WrappingTabWidget::WrappingTabWidget(QWidget* parent)
    : QTabWidget(parent)
{
    auto* bar = new WrappingTabBar(this);
    bar->setObjectName(QStringLiteral("qt_tabwidget_tabbar"));
    bar->setDrawBase(false);
    setTabBar(bar);
}

WrappingTabBar* WrappingTabWidget::wrappingTabBar() const { return static_cast<WrappingTabBar*>(tabBar()); }

void WrappingTabWidget::keyPressEvent(QKeyEvent* event)
{
    const bool page = event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp;
    if (!page || !(event->modifiers() & Qt::ControlModifier) || count() < 2) {
        QTabWidget::keyPressEvent(event);
        return;
    }
    const int step = event->key() == Qt::Key_PageDown ? 1 : -1;
    int index = currentIndex();
    for (int pass = 0; pass < count(); ++pass) {
        // Adding count() keeps the sum from going negative: with 3 tabs, stepping back from tab 0
        // gives (0 - 1 + 3) % 3 = 2.
        index = (index + step + count()) % count();
        if (isTabEnabled(index) && isTabVisible(index)) {
            setCurrentIndex(index);
            break;
        }
    }
    event->accept();
}

} // namespace kq
