/*
 * Sizes form controls by a window's own font and widgets: a hidden list box is made first, then
 * measured together with a sample control.
 */
#include "editor/qt/MeasuredFormControls.h"

#include <QFontMetrics>
#include <QListWidget>

namespace kq {

namespace {

int widthOfH(const QWidget& window) { return QFontMetrics(window.font()).horizontalAdvance(QLatin1Char('h')); }

} // namespace

QListWidget* AddMetricsListBox(QWidget& window)
{
    auto* list = new QListWidget(&window);
    list->setObjectName(QStringLiteral("ListBox1"));
    list->hide();
    const FormControlMetrics defaults;
    // The defaults give 170 / 10 = 17 characters, so an "h" 8 pixels wide makes the list 136 wide.
    const int characters = defaults.listWidth / defaults.characterWidth;
    list->resize(characters * widthOfH(window), list->height());
    return list;
}

FormControlMetrics MeasureFormControlMetrics(const QWidget& window, const QWidget& control, QListWidget& list)
{
    FormControlMetrics m;
    m.characterWidth = widthOfH(window);
    m.controlHeight = control.sizeHint().height();
    m.comboHeight = m.controlHeight;
    // A row's height is known only for a row there is.
    const bool empty = list.count() == 0;
    if (empty)
        list.addItem(QStringLiteral("h"));
    m.itemHeight = list.sizeHintForRow(0);
    // takeItem gives up ownership, so the probe row has to be deleted here.
    if (empty)
        delete list.takeItem(0);
    m.listWidth = list.width();
    return m;
}

} // namespace kq
