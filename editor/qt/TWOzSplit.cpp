/*
 * Resizes a neighbouring widget by dragging, with the size applied at release. StartDrag puts a
 * white line on the parent, MoveDrag keeps the pointer's offset in m_dragPoint while NewSize finds
 * it within the limits, and EndDrag resizes the target by that offset. Nothing here moves the
 * splitter during the drag, so mouse positions relative to it serve as offsets directly.
 */
#include "editor/qt/TWOzSplit.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace kq {

namespace {

// The drag line: a white band as thick as the splitter, drawn over the
// parent's children without taking their mouse.
class SplitDragLine : public QWidget {
public:
    explicit SplitDragLine(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
    }
};

} // namespace

TWOzSplit::TWOzSplit(QWidget* parent) : QFrame(parent)
{
    resize(3, 100);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
}

TWOzSplit::~TWOzSplit()
{
    // The line is a child of the parent, not of the splitter, and would outlive it. If the parent
    // freed it first, the QPointer is null.
    delete m_line.data();
}

void TWOzSplit::SetTargetControl(QWidget* target, SplitAlign targetAlign)
{
    if (!target || target == this || targetAlign == SplitAlign::None || targetAlign == SplitAlign::Client) {
        m_target = nullptr;
        m_align = SplitAlign::None;
        unsetCursor();
        return;
    }
    m_target = target;
    m_align = targetAlign;
    m_vertical = targetAlign != SplitAlign::Top && targetAlign != SplitAlign::Bottom;
    UpdateCursor();
}

void TWOzSplit::SetSizeable(bool value)
{
    m_sizeable = value;
    UpdateCursor();
}

void TWOzSplit::UpdateCursor()
{
    if (!m_sizeable || !m_target)
        unsetCursor();
    else
        setCursor(m_vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
}

void TWOzSplit::mousePressEvent(QMouseEvent* e)
{
    QFrame::mousePressEvent(e);
    // The splitter's own: passed on, the press would click the frame under it.
    e->accept();
    // Starts only when left is the sole button down and no modifier is held.
    if (e->button() == Qt::LeftButton && e->buttons() == Qt::LeftButton && e->modifiers() == Qt::NoModifier && m_sizeable)
        StartDrag();
}

void TWOzSplit::mouseMoveEvent(QMouseEvent* e)
{
    QFrame::mouseMoveEvent(e);
    e->accept();
    if (m_dragging)
        MoveDrag(e->position().toPoint().x(), e->position().toPoint().y());
}

void TWOzSplit::mouseReleaseEvent(QMouseEvent* e)
{
    QFrame::mouseReleaseEvent(e);
    e->accept();
    if (m_dragging)
        EndDrag();
}

void TWOzSplit::StartDrag()
{
    // A target deleted since it was set reads as null here, and this call then drops the alignment
    // and the cursor too.
    SetTargetControl(m_target, m_align);
    if (!m_target || !parentWidget())
        return;
    emit OnBeginSplit();
    m_dragging = true;
    // Offsets from the splitter: a press and release without a move keeps the size.
    m_dragPoint = QPoint(0, 0);
    delete m_line.data();
    m_line = new SplitDragLine(parentWidget());
    PlaceLine();
    m_line->show();
    m_line->raise();
}

void TWOzSplit::PlaceLine()
{
    if (!m_line)
        return;
    const QPoint at = mapToParent(m_dragPoint);
    // The upright line begins up to 10 pixels above the splitter, held at the parent's top: y = 30
    // gives 20, y = 4 gives 0.
    if (m_vertical)
        m_line->setGeometry(at.x(), std::max(0, y() - 10), width(), height() + 10);
    else
        m_line->setGeometry(x(), at.y(), width(), height());
}

int TWOzSplit::NewSize(bool& outOfRange) const
{
    outOfRange = false;
    if (!m_target)
        return 0;
    int size = 0;
    // Moving right widens a left target and narrows a right one: 150 wide and an offset of 20 give
    // 170 or 130.
    if (m_vertical)
        size = m_align == SplitAlign::Left ? m_target->width() + m_dragPoint.x() : m_target->width() - m_dragPoint.x();
    else
        size = m_align == SplitAlign::Top ? m_target->height() + m_dragPoint.y() : m_target->height() - m_dragPoint.y();
    const int parentSize = parentWidget() ? (m_vertical ? parentWidget()->width() : parentWidget()->height()) : 0;
    // The maximum limit is the room left over in the parent, not a size: a parent of 400 with a
    // limit of 50 allows 350.
    const int maxSize = parentSize - int(m_maxLimit);
    if (size < int(m_minLimit)) {
        outOfRange = true;
        return int(m_minLimit);
    }
    if (size > maxSize) {
        outOfRange = true;
        return maxSize;
    }
    return size;
}

void TWOzSplit::MoveDrag(int x, int y)
{
    // Emitted before the new point is taken, so a directly connected slot calling NewSize gets the
    // previous size.
    emit OnMoveSplit();
    const QPoint previous = m_dragPoint;
    if (m_vertical)
        m_dragPoint.setX(x);
    else
        m_dragPoint.setY(y);
    bool outOfRange = false;
    (void)NewSize(outOfRange);
    // A point past a limit is dropped, not clamped, so after a fast move the line can stop short
    // of the limit.
    if (outOfRange)
        m_dragPoint = previous;
    PlaceLine();
}

void TWOzSplit::EndDrag()
{
    m_dragging = false;
    // Emitted while the line and the offset still exist; OnEndSplit follows once the target has
    // its size and the offset is cleared.
    emit OnEndingSplit();
    delete m_line.data();
    m_line = nullptr;
    if (m_target) {
        bool outOfRange = false;
        // A target already beyond a limit is brought to it even without a move.
        const int size = NewSize(outOfRange);
        if (m_vertical)
            m_target->resize(size, m_target->height());
        else
            m_target->resize(m_target->width(), size);
    }
    m_dragPoint = QPoint(0, 0);
    emit OnEndSplit();
}

} // namespace kq
