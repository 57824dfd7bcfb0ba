#pragma once
// A main window measures the form-control metrics from its own font and
// controls when it is created, and hands them to its documents' view
// factories.

#include "editor/qt/FormControlMetrics.h"

class QListWidget;
class QWidget;

namespace kq {

// A main window's hidden list box that form lists and combo boxes size
// themselves by: as wide as the default list width is in default character
// widths, in the window's own font.
QListWidget* AddMetricsListBox(QWidget& window);

// The width of "h" in the window's font, the height of control (the
// control height and the combo height), the item height and the width of
// the list box.
FormControlMetrics MeasureFormControlMetrics(const QWidget& window, const QWidget& control, QListWidget& list);

} // namespace kq
