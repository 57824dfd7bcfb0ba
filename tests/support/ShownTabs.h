#pragma once
// Where a tab stands as the user sees it: in its row on a wrapping strip,
// else where Qt's one-row strip puts it.

#include "components/qt/WrappingTabBar.h"

#include <QTabBar>

namespace kq::test {

inline QRect shownTabRect(const QTabBar& bar, int index)
{
    if (auto* rows = qobject_cast<const WrappingTabBar*>(&bar))
        return rows->shownTabRect(index);
    return bar.tabRect(index);
}

} // namespace kq::test
