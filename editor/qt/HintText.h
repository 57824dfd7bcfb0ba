#pragma once
// Hints come as "short|long": the short part pops up, the long one goes to
// the status bar.

#include <QString>
#include <QWidget>

namespace kq {

inline void ApplyHint(QWidget& widget, const QString& hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    widget.setToolTip(bar < 0 ? hint : hint.left(bar));
    widget.setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

} // namespace kq
