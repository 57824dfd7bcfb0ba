#pragma once
// Hints come as "short|long": the short part pops up, the long one goes to
// the status bar.

#include <QAction>
#include <QCoreApplication>
#include <QStatusTipEvent>
#include <QString>
#include <QWidget>

namespace kq {

struct HintParts {
    QString tip;
    QString status;
};

// A hint without "|" is both.
inline HintParts SplitHint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {hint, hint};
    return {hint.left(bar), hint.mid(bar + 1)};
}

inline void ApplyHint(QWidget& widget, const QString& hint)
{
    const HintParts parts = SplitHint(hint);
    widget.setToolTip(parts.tip);
    const bool changed = widget.statusTip() != parts.status;
    widget.setStatusTip(parts.status);
    // The window's status bar hears of a status tip only when the mouse
    // enters; a hint that changes under the mouse is told at once.
    if (changed && widget.underMouse()) {
        QStatusTipEvent tip(parts.status);
        QCoreApplication::sendEvent(&widget, &tip);
    }
}

inline void ApplyHint(QAction& action, const QString& hint)
{
    const HintParts parts = SplitHint(hint);
    action.setToolTip(parts.tip);
    action.setStatusTip(parts.status);
}

} // namespace kq
