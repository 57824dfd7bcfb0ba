#pragma once
// Makes a window the active one and waits until the application says so.
// QTest::qWaitForWindowActive answers at once for a dialog whose owner is
// active (a dialog shares its owner's activation), before the dialog's own
// activation has arrived: keys sent then go to the owner's focus widget.

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace kq::test {

inline bool ActivateAndWait(QWidget& window)
{
    window.activateWindow();
    return QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; });
}

} // namespace kq::test
