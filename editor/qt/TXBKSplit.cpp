/*
 * The base class takes the target first, then the splitter moves to its right or bottom edge.
 */
#include "editor/qt/TXBKSplit.h"

namespace kq {

void TXBKSplit::SetTargetControl(QWidget* target, SplitAlign targetAlign)
{
    TWOzSplit::SetTargetControl(target, targetAlign);
    if (!m_target)
        return;
    if (m_vertical)
        move(m_target->x() + m_target->width(), y());
    else
        move(x(), m_target->y() + m_target->height());
}

} // namespace kq
