/*
 * Makes the constant rows that BuildCommands reads in table order, so a menu or toolbar must stand
 * before the rows naming it as parent; unused text fields are "" and not null, because the builder
 * dereferences them.
 */
#pragma once
// Short forms for writing a program's command table.

#include "components/qt/CommandTable.h"

namespace kq::commands {

// A parent that names no earlier menu puts this one on the menu bar.
constexpr CommandEntry menu(const char* parent, const char* name, const char* caption, unsigned flags = 0)
{
    return {CommandKind::Menu, name, parent, caption, "", "", "", flags, ""};
}
// Joins no menu or bar itself: a later button naming it as its group opens it as a drop-down.
constexpr CommandEntry popup(const char* name) { return {CommandKind::Popup, name, "", "", "", "", "", 0, ""}; }
constexpr CommandEntry item(const char* parent, const char* name, const char* caption, const char* keys,
                            const char* handler, unsigned flags = 0)
{
    return {CommandKind::Item, name, parent, caption, keys, "", handler, flags, ""};
}
constexpr CommandEntry sep(const char* parent, const char* name, unsigned flags = 0)
{
    return {CommandKind::Separator, name, parent, "", "", "", "", flags, ""};
}
constexpr CommandEntry toolbar(const char* name, const char* caption, unsigned flags = 0)
{
    return {CommandKind::Toolbar, name, "", caption, "", "", "", flags, ""};
}
// Buttons show their hint as their text.
constexpr CommandEntry button(const char* bar, const char* name, const char* hint, const char* handler,
                              unsigned flags = 0, const char* group = "")
{
    // A group that names no earlier menu makes the button exclusive with the others of that group.
    return {CommandKind::Button, name, bar, hint, "", hint, handler, flags, group};
}
constexpr CommandEntry combo(const char* bar, const char* name, const char* hint, const char* handler,
                             unsigned flags = 0)
{
    return {CommandKind::ComboBox, name, bar, "", "", hint, handler, flags, ""};
}
constexpr CommandEntry fontBox(const char* bar, const char* name, const char* hint, const char* handler)
{
    return {CommandKind::FontBox, name, bar, "", "", hint, handler, 0, ""};
}
constexpr CommandEntry colorBox(const char* bar, const char* name, const char* hint, const char* handler)
{
    return {CommandKind::ColorBox, name, bar, "", "", hint, handler, 0, ""};
}
constexpr CommandEntry spin(const char* bar, const char* name, const char* hint, const char* handler)
{
    // Without flags the box starts shown; it is enabled only when its handler is bound.
    return {CommandKind::SpinBox, name, bar, "", "", hint, handler, 0, ""};
}

} // namespace kq::commands
