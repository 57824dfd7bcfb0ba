#include "components/qt/TOzToolBar97.h"

#include <QAction>
#include <QChildEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QThread>
#include <QTimer>
#include <QToolButton>

namespace kq {

TOzToolBar97::TOzToolBar97(QWidget* parent) : QToolBar(parent)
{
    // The button at the end holds what does not fit. Qt gives it a new menu
    // whenever the window's size makes the toolbar switch between a menu and
    // an expanded toolbar, and deletes the old one.
    m_overflowButton = findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly);
    if (!m_overflowButton)
        return;
    m_overflowButton->installEventFilter(this);
    for (QObject* menu : m_overflowButton->children())
        menu->installEventFilter(this);
}

namespace {

// Queued until the event loops started since `level` have returned.
void runAtLoopLevel(QPointer<QAction> action, int level, std::function<void(QAction&)> command)
{
    QTimer::singleShot(0, action, [action, level, command = std::move(command)] {
        if (!action)
            return;
        if (QThread::currentThread()->loopLevel() > level)
            runAtLoopLevel(action, level, command);
        else
            command(*action);
    });
}

} // namespace

void TOzToolBar97::RunOnceOverflowMenuIsDone(QAction& action, const std::function<void(QAction&)>& command)
{
    for (QObject* holder : action.associatedObjects()) {
        auto* menu = qobject_cast<QMenu*>(holder);
        auto* bar = menu && menu->parent() ? qobject_cast<TOzToolBar97*>(menu->parent()->parent()) : nullptr;
        if (bar && bar->m_closingMenu == menu) {
            runAtLoopLevel(&action, bar->m_menuLoopLevel, command);
            return;
        }
    }
    command(action);
}

bool TOzToolBar97::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_overflowButton && event->type() == QEvent::ChildAdded) {
        // Still being made: only its later events tell it is a menu.
        static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
    } else if (watched != m_overflowButton && qobject_cast<QMenu*>(watched)) {
        // The button shows its menu and then runs the menu's own event loop;
        // the menu closes before it runs the item chosen in it.
        if (event->type() == QEvent::Show) {
            m_menuLoopLevel = QThread::currentThread()->loopLevel();
        } else if (event->type() == QEvent::Hide) {
            m_closingMenu = static_cast<QMenu*>(watched);
            QTimer::singleShot(0, this, [bar = QPointer<TOzToolBar97>(this)] {
                if (bar)
                    bar->m_closingMenu = nullptr;
            });
        }
    }
    return QToolBar::eventFilter(watched, event);
}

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
