#pragma once
// Hints come as "short|long": the short part pops up, the long one goes to
// the status bar.

#include <QCoreApplication>
#include <QStatusTipEvent>
#include <QString>
#include <QWidget>

namespace kq {

inline void ApplyHint(QWidget& widget, const QString& hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    const QString status = bar < 0 ? hint : hint.mid(bar + 1);
    widget.setToolTip(bar < 0 ? hint : hint.left(bar));
    const bool changed = widget.statusTip() != status;
    widget.setStatusTip(status);
    // The window's status bar hears of a status tip only when the mouse
    // enters; a hint that changes under the mouse is told at once.
    if (changed && widget.underMouse()) {
        QStatusTipEvent tip(status);
        QCoreApplication::sendEvent(&widget, &tip);
    }
}

} // namespace kq
