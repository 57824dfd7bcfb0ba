/*
 * Shows a tab bar on as many rows as its width needs. QTabBar still keeps the tabs, their own
 * sizes and the current index, but its one-row places are not used here. layoutAt works out the
 * rows afresh for a given width; painting, hit tests and size hints all go through it, so what is
 * drawn and what is clicked agree. The mouse and hover handlers look tabs up in those rows and
 * bypass the base class.
 */
#include "components/qt/WrappingTabBar.h"

#include <QEvent>
#include <QHelpEvent>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabWidget>
#include <QToolTip>

#include <algorithm>

namespace kq {

WrappingTabBar::WrappingTabBar(QWidget* parent)
    : QTabBar(parent)
{
    // Qt's own arrows and cut captions would stand over the rows.
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    setMouseTracking(true);
}

WrappingTabBar::Rows WrappingTabBar::layoutAt(int width) const
{
    Rows rows;
    rows.rects.resize(std::size_t(count()));
    // A hidden tab keeps row -1 and an empty rectangle, so it is neither painted nor hit.
    rows.row.assign(std::size_t(count()), -1);
    std::vector<std::vector<int>> lines;
    int used = 0;
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i))
            continue;
        const QSize size = tabSizeHint(i);
        // Fills rows greedily. At width 200, tabs of 90, 80 and 60 make two rows: 90 + 80 = 170
        // fits, 230 does not. A sum equal to the width still fits, and a tab wider than the strip
        // starts a row of its own.
        if (lines.empty() || (used + size.width() > width && !lines.back().empty())) {
            lines.emplace_back();
            used = 0;
        }
        lines.back().push_back(i);
        used += size.width();
        rows.rects[std::size_t(i)].setSize(size);
        rows.height = std::max(rows.height, size.height());
    }
    rows.count = int(lines.size());
    // All rows share the height of the tallest tab; the field then becomes the height of the whole
    // strip, 0 without visible tabs.
    const int line = rows.height;
    rows.height *= rows.count;
    for (int r = 0; r < rows.count; ++r) {
        const std::vector<int>& tabs = lines[std::size_t(r)];
        int natural = 0;
        for (int i : tabs)
            natural += rows.rects[std::size_t(i)].width();
        // Several rows stretch to the strip's edge, as a multi-line page
        // control's do; one row keeps its tabs' own widths.
        const int extra = rows.count > 1 ? std::max(0, width - natural) : 0;
        int x = 0;
        for (std::size_t k = 0; k < tabs.size(); ++k) {
            const int i = tabs[k];
            // The first tabs take one pixel more until the remainder is used up, so the row ends
            // exactly at the edge: 31 spare pixels over two tabs give 16 and 15.
            const int share = extra / int(tabs.size()) + (int(k) < extra % int(tabs.size()) ? 1 : 0);
            QRect& rect = rows.rects[std::size_t(i)];
            rect = QRect(x, r * line, rect.width() + share, line);
            rows.row[std::size_t(i)] = r;
            x += rect.width();
        }
    }
    return rows;
}

// The width the size hints reckon with. Inside a tab widget it is that widget's width and not the
// bar's own, which itself follows from the hint.
int WrappingTabBar::room() const
{
    auto* tabs = qobject_cast<const QTabWidget*>(parentWidget());
    if (!tabs)
        return width();
    int room = tabs->width();
    // Not laid out yet: the tab widget will be at least as wide as its
    // pages want.
    if (!tabs->isVisible())
        for (int i = 0; i < tabs->count(); ++i)
            room = std::max(room, tabs->widget(i)->sizeHint().width());
    return room;
}

QRect WrappingTabBar::shownTabRect(int index) const
{
    if (index < 0 || index >= count())
        return {};
    // A hidden tab gives an empty rectangle.
    return layoutAt(width()).rects[std::size_t(index)];
}

int WrappingTabBar::shownTabAt(const QPoint& at) const
{
    const Rows rows = layoutAt(width());
    for (int i = 0; i < count(); ++i)
        if (rows.rects[std::size_t(i)].contains(at))
            return i;
    // Also for the free space beside a single row.
    return -1;
}

int WrappingTabBar::oneRowWidth() const
{
    int total = 0;
    for (int i = 0; i < count(); ++i)
        if (isTabVisible(i))
            total += tabSizeHint(i).width();
    return total;
}

QSize WrappingTabBar::sizeHint() const
{
    const int room = this->room();
    // With tabs of 230 in all, a room of 300 gives width 230 and one row, a room of 200 gives
    // width 200 and two rows. The width never falls below the widest tab.
    return {std::max(minimumSizeHint().width(), std::min(oneRowWidth(), room)), layoutAt(room).height};
}

QSize WrappingTabBar::minimumSizeHint() const
{
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        if (isTabVisible(i))
            widest = std::max(widest, tabSizeHint(i).width());
    return {widest, layoutAt(room()).height};
}

void WrappingTabBar::tabLayoutChange()
{
    QTabBar::tabLayoutChange();
    // The whole strip, since one tab's new width can move others to another row.
    update();
}

void WrappingTabBar::setHovered(int index)
{
    // Moves within one tab cause no repaint; a move reported both as hover and as mouse move
    // counts once.
    if (index == m_hovered)
        return;
    m_hovered = index;
    update();
}

bool WrappingTabBar::event(QEvent* event)
{
    // QTabBar answers these by its one-row places; the rows answer here.
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        setHovered(shownTabAt(static_cast<QHoverEvent*>(event)->position().toPoint()));
        return true;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        setHovered(-1);
        // Passed to QWidget directly, leaving out QTabBar's own hover handling.
        return QWidget::event(event);
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = shownTabAt(help->pos());
        if (index >= 0 && !tabToolTip(index).isEmpty()) {
            QToolTip::showText(help->globalPos(), tabToolTip(index), this);
            return true;
        }
        return QWidget::event(event);
    }
    case QEvent::MouseButtonDblClick:
        // The index is -1 when the double click met no tab.
        emit tabBarDoubleClicked(shownTabAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
        return true;
    default: return QTabBar::event(event);
    }
}

void WrappingTabBar::paintEvent(QPaintEvent*)
{
    const Rows rows = layoutAt(width());
    QStylePainter painter(this);
    const int current = currentIndex();
    // The current tab last, over its neighbours' edges.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < count(); ++i) {
            const int row = rows.row[std::size_t(i)];
            // Leaves out hidden tabs, then the current tab in the first pass and the others in the
            // second.
            if (row < 0 || (i == current) != (pass == 1))
                continue;
            QStyleOptionTab option;
            initStyleOption(&option, i);
            option.rect = rows.rects[std::size_t(i)];
            // First and last are judged within the row, replacing the one-row position from
            // initStyleOption. Hidden tabs carry -1 and so do not count as neighbours.
            const bool first = i == 0 || std::none_of(rows.row.begin(), rows.row.begin() + i,
                                                      [row](int r) { return r == row; });
            const bool last = std::none_of(rows.row.begin() + i + 1, rows.row.end(), [row](int r) { return r == row; });
            option.position = first && last ? QStyleOptionTab::OnlyOneTab
                              : first       ? QStyleOptionTab::Beginning
                              : last        ? QStyleOptionTab::End
                                            : QStyleOptionTab::Middle;
            option.selectedPosition = QStyleOptionTab::NotAdjacent;
            // Only within the same row, as tabs of different rows can have matching edges. QRect's
            // right edge is its last pixel: a current tab from 0 to 104 touches the one starting
            // at 105.
            if (current >= 0 && rows.row[std::size_t(current)] == row) {
                if (rows.rects[std::size_t(current)].right() + 1 == option.rect.left())
                    option.selectedPosition = QStyleOptionTab::PreviousIsSelected;
                else if (option.rect.right() + 1 == rows.rects[std::size_t(current)].left())
                    option.selectedPosition = QStyleOptionTab::NextIsSelected;
            }
            option.state.setFlag(QStyle::State_MouseOver, i == m_hovered && isTabEnabled(i));
            // A style may draw the current tab's foot past its row (on one
            // row the strip's edge cuts it): each tab stays in its row.
            painter.setClipRect(QRect(0, option.rect.top(), width(), option.rect.height()));
            painter.drawControl(QStyle::CE_TabBarTab, option);
        }
}

void WrappingTabBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int index = shownTabAt(event->position().toPoint());
    // Sent before the current tab changes, also for a disabled tab and, with -1, for a click
    // beside the tabs.
    emit tabBarClicked(index);
    if (index >= 0 && isTabEnabled(index))
        setCurrentIndex(index);
    event->accept();
}

void WrappingTabBar::mouseMoveEvent(QMouseEvent* event)
{
    setHovered(shownTabAt(event->position().toPoint()));
    event->accept();
}

void WrappingTabBar::mouseReleaseEvent(QMouseEvent* event)
{
    // The tab was already switched on the press. An ignored event goes on to the parent widget.
    if (event->button() != Qt::LeftButton)
        event->ignore();
    else
        event->accept();
}

} // namespace kq
