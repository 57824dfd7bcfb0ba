#pragma once
// Pictures for the toolbar buttons of a window built from a command table:
// the freedesktop icon of the command from the desktop's own icon theme,
// else from the theme the program installs beside Qt; commands no theme
// names get a small picture drawn here. The caption stays as the tooltip.

#include <QIcon>

#include <string_view>

class QWidget;

namespace kq {

// The theme looked into when the desktop's own theme lacks an icon.
inline constexpr const char* kFallbackIconTheme = "Tango";

// The standard icon names for a component name (several separated by ";",
// the first found wins); "" when no theme names the command.
std::string_view StandardIconNames(std::string_view component);

// The picture of a command: from the themes, else drawn from its caption.
QIcon CommandIcon(std::string_view component, const QString& caption);

// The first of the theme's icons named (several separated by ";"), else
// a picture drawn from the caption.
QIcon ThemedIcon(std::string_view names, const QString& caption);

// The action property naming the picture a toolbar button got: "theme:" and
// the theme's icon name, or "plate:" and the letters drawn.
inline constexpr const char* kPictureProperty = "kqPicture";

// Gives every toolbar button of the window its picture, looked up when the
// first of them is drawn; drop arrows keep their arrow. No two buttons of the
// window get the same picture.
void SetToolbarIcons(QWidget& window);

// Chooses the pictures SetToolbarIcons left for later now (each button's
// kPictureProperty is set then).
void ChooseToolbarPictures(QWidget& window);

} // namespace kq
