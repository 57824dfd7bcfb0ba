#pragma once
// The sizes form views take their measures from. Each main window measures
// them from its own font and controls when it is created and hands them to
// its documents' view factories; the defaults stand until then and for
// documents of no main window.

class QListWidget;
class QWidget;

namespace kq {

struct FormControlMetrics {
    int characterWidth = 10;
    int controlHeight = 21;
    int comboHeight = 21;
    int itemHeight = 16;
    int listWidth = 170;
};

// A main window's hidden list box that form lists and combo boxes size
// themselves by: as wide as the default list width is in default character
// widths, in the window's own font.
QListWidget* AddMetricsListBox(QWidget& window);

// The width of "h" in the window's font, the height of control (the
// control height and the combo height), the item height and the width of
// the list box.
FormControlMetrics MeasureFormControlMetrics(const QWidget& window, const QWidget& control, QListWidget& list);

} // namespace kq
