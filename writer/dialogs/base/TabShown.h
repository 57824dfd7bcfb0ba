#pragma once
// Shows or hides one tab of a tab widget. A hidden tab is disabled as well:
// the tab bar's arrow keys and Ctrl+Tab step over disabled tabs only, and a
// tab the author cannot see must not come up by a key.

#include <QTabWidget>

namespace kq {

inline void ShowTab(QTabWidget& tabs, int index, bool shown)
{
    tabs.setTabEnabled(index, shown);
    tabs.setTabVisible(index, shown);
}

} // namespace kq
