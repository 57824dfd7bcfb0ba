#pragma once
// The picture under the reader's toolbars: the form's hidden ImageBg holds
// it, and it fills the dock areas around the menu, the pages and the status
// bar and shows behind the toolbars' buttons, as one surface.

#include <QPixmap>

class QMainWindow;
class QWidget;

namespace kq::reader {

// A small tile, repeated.
QPixmap DockBackgroundPicture();

// Keeps the picture in a hidden label named "ImageBg" and hands it to every
// toolbar of the window; the status bar keeps its own plain background.
void SetDockBackground(QMainWindow& window);

// The picture the window's ImageBg holds (null before SetDockBackground).
QPixmap DockBackground(const QWidget& window);

// Part of the window's paint event: the picture tiled from its corner.
void PaintDockBackground(QWidget& window);

} // namespace kq::reader
