/*
 * Lets the user pick a run of the newest undo steps from a popup and undoes them when it closes.
 * ShowStepsBox marks the list busy, fills the box and sets onClosed; keys and mouse then move the
 * current row, while selectUpTo keeps the selection an unbroken run from the top. Closing by key,
 * click, deactivation, hiding or destruction ends in report, which calls the handler once, with 0
 * unless m_accepted was set. The handler undoes the steps and releases the list.
 */
#include "editor/qt/TUndoBox.h"

#include "editor/TXBKundoList.h"
#include "editor/qt/TXBKbox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

namespace kq {

TUndoBox::TUndoBox(QWidget* owner) : QListWidget(owner)
{
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setFixedWidth(kWidth);
    setSelectionMode(QAbstractItemView::MultiSelection);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setUniformItemSizes(true);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Events sent to the application object do not reach a widget, so a filter listens for the
    // application going inactive.
    qApp->installEventFilter(this);
}

// After this destructor virtual calls no longer reach this class's hideEvent, so the report has to
// be made here.
TUndoBox::~TUndoBox()
{
    qApp->removeEventFilter(this);
    // Freed while open (its window went): nothing is undone, the list is
    // no longer busy.
    m_accepted = false;
    report();
}

void TUndoBox::Popup(const QPoint& screenPoint)
{
    move(screenPoint);
    m_tracking = false;
    m_accepted = false;
    // Arms the report again. Since report empties onClosed, a box shown a second time needs a new
    // handler too.
    m_reported = false;
    if (count() > 0) {
        // NoUpdate moves the current row without touching the selection, which selectUpTo sets
        // alone.
        setCurrentRow(0, QItemSelectionModel::NoUpdate);
        selectUpTo(0);
    }
    show();
    activateWindow();
}

void TUndoBox::CloseBox()
{
    // The anchor keeps its state: whoever gets the report enables the undo
    // controls from the list.
    hide();
    // Hiding a visible box has reported through hideEvent already; this covers a box that was not
    // visible.
    report();
}

int TUndoBox::ChosenCount() const
{
    int n = 0;
    // With rows 0, 1 and 2 selected the result is 3; a selected row after a gap does not count.
    while (n < count() && item(n)->isSelected())
        ++n;
    return n;
}

void TUndoBox::selectUpTo(int row)
{
    for (int i = 0; i < count(); ++i)
        item(i)->setSelected(i <= row);
}

void TUndoBox::keyPressEvent(QKeyEvent* e)
{
    const int row = currentRow();
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (row > 0) {
            setCurrentRow(row - 1, QItemSelectionModel::NoUpdate);
            selectUpTo(row - 1);
        }
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        // From row 2, Down goes to row 3 and makes the run four steps long. On the last row
        // nothing changes.
        if (row < count() - 1) {
            setCurrentRow(row + 1, QItemSelectionModel::NoUpdate);
            selectUpTo(row + 1);
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_accepted = true;
        CloseBox();
        return;
    case Qt::Key_Escape:
        // Escape acts on release; the popup must not close on the press.
        return;
    default:
        e->accept();
    }
}

void TUndoBox::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        m_accepted = false;
        CloseBox();
    }
}

void TUndoBox::trackMouse(const QPoint& pos)
{
    if (!m_tracking)
        return;
    // Outside the items the last run stays as it was.
    if (QListWidgetItem* under = itemAt(pos)) {
        const int r = row(under);
        setCurrentRow(r, QItemSelectionModel::NoUpdate);
        selectUpTo(r);
    }
}

// Mouse positions here are the viewport's.
void TUndoBox::mousePressEvent(QMouseEvent* e)
{
    m_tracking = true;
    trackMouse(e->position().toPoint());
}

void TUndoBox::mouseMoveEvent(QMouseEvent* e)
{
    trackMouse(e->position().toPoint());
}

void TUndoBox::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_tracking) {
        trackMouse(e->position().toPoint());
        m_tracking = false;
        m_accepted = true;
    } else {
        // A release without a press in the list, such as one from a press made before the box
        // opened, chooses nothing.
        m_accepted = false;
    }
    CloseBox();
}

void TUndoBox::mouseDoubleClickEvent(QMouseEvent*)
{
    m_accepted = true;
    CloseBox();
}

bool TUndoBox::event(QEvent* e)
{
    // A popup gets the presses elsewhere too: they close it without a choice.
    if (e->type() == QEvent::MouseButtonPress &&
        !rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint())) {
        m_accepted = false;
        CloseBox();
        return true;
    }
    if (e->type() == QEvent::WindowDeactivate && isVisible() && !m_accepted) {
        // The base handles the event first, because CloseBox runs the handler that ends the box.
        const bool handled = QListWidget::event(e);
        CloseBox();
        return handled;
    }
    return QListWidget::event(e);
}

bool TUndoBox::eventFilter(QObject* watched, QEvent* e)
{
    // A filter on the application sees the events of its other objects as well.
    if (watched == qApp && isVisible()) {
        const bool inactive =
            e->type() == QEvent::ApplicationDeactivate ||
            (e->type() == QEvent::ApplicationStateChange &&
             static_cast<QApplicationStateChangeEvent*>(e)->applicationState() != Qt::ApplicationActive);
        if (inactive) {
            m_accepted = false;
            CloseBox();
        }
    }
    return QListWidget::eventFilter(watched, e);
}

// Leaves m_accepted alone: when CloseBox caused the hide, it still holds the user's choice.
void TUndoBox::hideEvent(QHideEvent* e)
{
    QListWidget::hideEvent(e);
    // Qt closes a popup itself on a click elsewhere.
    report();
}

void TUndoBox::report()
{
    if (m_reported)
        return;
    // Set before the handler runs, so a close that the handler sets off does not report again.
    m_reported = true;
    const int chosen = m_accepted ? ChosenCount() : 0;
    if (onClosed) {
        // The handler may free the box.
        auto handler = std::move(onClosed);
        // A moved-from std::function has an unspecified state, so it is emptied explicitly.
        onClosed = nullptr;
        handler(chosen);
    }
}

void PlaceBox(TUndoBox& box, QWidget* anchor)
{
    const int rowHeight = box.count() > 0 ? box.sizeHintForRow(0) : box.fontMetrics().height();
    const int rows = std::min(box.count(), TUndoBox::kMaxRows);
    // Three rows of 16 with a frame of 1 give 50; 25 rows count as 10 and give 162.
    const int height = rowHeight * rows + 2 * box.frameWidth();
    box.setFixedHeight(height);
    if (!anchor)
        return;
    QPoint p = anchor->mapToGlobal(QPoint(0, anchor->height()));
    const QScreen* screen = anchor->screen();
    const QRect area = screen ? screen->geometry() : QRect();
    if (area.isValid()) {
        // On a screen 1000 wide starting at 0, an anchor at 900 of width 60 puts a 200 wide box at
        // 760, so the right edges meet at 960.
        if (p.x() + box.width() > area.x() + area.width())
            p.rx() += anchor->width() - box.width();
        // p.y() is the anchor's bottom, so going up by both heights puts the box's bottom on the
        // anchor's top.
        if (p.y() + height > area.y() + area.height())
            p.ry() -= anchor->height() + height;
    }
    box.move(p);
}

TUndoBox* ShowStepsBox(const std::weak_ptr<TXBKundoList>& weakList, int choice, QWidget* anchor,
                       std::function<void(UndoFocus)> done)
{
    std::shared_ptr<TXBKundoList> list = weakList.lock();
    if (!anchor || !list)
        return nullptr;
    // There are never steps to redo.
    if (choice != 0 || !list->CanUndo())
        return nullptr;
    // Set only after the refusals above, so that the handler's SetBusy(false) matches it.
    list->SetBusy(true);
    auto* box = new TUndoBox(anchor->window());
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    box->SetAnchor(anchor);
    // The last step is the newest and becomes row 0. Testing before the decrement ends the
    // unsigned count at zero.
    for (std::size_t i = list->Count(); i-- > 0;)
        box->addItem(QString::fromStdString(list->Step(i).Caption()));
    PlaceBox(*box, anchor);
    box->onClosed = [weakList, box, done = std::move(done)](int chosen) {
        // Deferred, because CloseBox still uses the box after the handler returns.
        box->deleteLater();
        std::shared_ptr<TXBKundoList> list = weakList.lock();
        UndoFocus result;
        if (list) {
            // Deferred work may have freed steps while the box was open.
            const int n = std::min<int>(chosen, int(list->Count()));
            if (n > 0) {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                // Restores the cursor when the block ends, also if UndoOne throws.
                struct CursorBack {
                    ~CursorBack() { QApplication::restoreOverrideCursor(); }
                } cursorBack;
                for (int i = 0; i < n; ++i) {
                    result = list->UndoOne();
                    // Only the last step's control goes to done; text boxes from the steps before
                    // it lose their selection.
                    if (i + 1 < n)
                        if (auto* text = qobject_cast<TXBKbox*>(result.Control()))
                            text->Deselect();
                }
            }
            // Released before done runs, so done finds the list no longer busy.
            list->SetBusy(false);
        }
        if (done)
            done(result);
    };
    box->Popup(box->pos());
    return box;
}

} // namespace kq
