/*
 * Decodes an item stream into texts with selected marks and rebuilds a list or combo box from it.
 * Old rows are dropped first, so row i of the control is item i of the stream, and the marks are
 * applied by that index once the rows exist.
 */
#include "editor/qt/FillListFromStream.h"

#include "editor/ItemStream.h"
#include "editor/qt/TMyyVisual.h"

#include <QComboBox>
#include <QListWidget>

namespace kq {

namespace {

bool placed(const QWidget& control)
{
    return control.parentWidget() && control.parentWidget()->parentWidget();
}

} // namespace

void FillListFromStream(const std::span<const std::uint8_t>* stream, QListWidget& list)
{
    if (!stream || !placed(list))
        return;
    const std::vector<ListItem> items = ReadItemStream(*stream);
    list.clear();
    list.setUpdatesEnabled(false);
    for (const ListItem& item : items)
        list.addItem(ScreenText(item.text));
    list.setUpdatesEnabled(true);
    // Only a multiple-selection list shows every marked item.
    if (list.selectionMode() == QAbstractItemView::MultiSelection) {
        for (int i = 0; i < list.count(); ++i)
            list.item(i)->setSelected(items[size_t(i)].selected);
        return;
    }
    // The last marked item wins: marks on rows 1 and 3 select row 3. Without a mark, -1 leaves no
    // current row.
    int selected = -1;
    for (int i = 0; i < int(items.size()); ++i)
        if (items[size_t(i)].selected)
            selected = i;
    list.setCurrentRow(selected);
}

void FillListFromStream(const std::span<const std::uint8_t>* stream, QComboBox& combo)
{
    if (!stream || !placed(combo))
        return;
    const std::vector<ListItem> items = ReadItemStream(*stream);
    combo.clear();
    for (const ListItem& item : items)
        combo.addItem(ScreenText(item.text));
    if (items.empty())
        return;
    // Unlike the list, a combo box without a marked item shows its first one.
    int selected = 0;
    for (int i = 0; i < int(items.size()); ++i)
        if (items[size_t(i)].selected)
            selected = i;
    combo.setCurrentIndex(selected);
}

} // namespace kq
