#pragma once
// An editor pop-up raised for a control: the menu carries the control while
// it prepares to open, so whoever prepares it acts on the control clicked,
// not on whatever lies under the mouse pointer by then.

#include <QMenu>
#include <QPoint>
#include <QVariant>

namespace kq {

inline constexpr const char* kPopupControlProperty = "kqPopupControl";

inline void PopupFor(QMenu& menu, QObject* control, const QPoint& global)
{
    menu.setProperty(kPopupControlProperty, QVariant::fromValue(control));
    menu.popup(global);
    // Read while the menu prepares, inside popup(); never afterwards.
    menu.setProperty(kPopupControlProperty, QVariant());
}

// The control the menu is being opened for, nullptr when it was not raised by PopupFor.
inline QObject* PopupControlOf(const QMenu& menu)
{
    return menu.property(kPopupControlProperty).value<QObject*>();
}

} // namespace kq
