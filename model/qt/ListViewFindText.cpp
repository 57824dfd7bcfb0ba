/*
 * Finds the next caption that matches a typed text and makes it the list's selection. The captions
 * and the text are first turned into Windows-1252, then compared without case, by prefix for short
 * text and by content otherwise.
 */
#include "model/qt/ListViewFindText.h"

#include "model/qt/TXBKListView.h"

#include "platform/CaseFold.h"
#include "platform/Cp1252.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include <algorithm>
#include <string>
#include <vector>

namespace kq {

namespace {

std::string documentText(const QString& text) { return utf16ToCp1252(text.toStdU16String()); }

} // namespace

void ListViewFindText(QAbstractItemView& view, const QString& text)
{
    QAbstractItemModel* model = view.model();
    QItemSelectionModel* selection = view.selectionModel();
    if (!model || !selection)
        return;
    const QModelIndex root = view.rootIndex();
    const int count = model->rowCount(root);

    // The topmost selected row counts, whatever order the selection lists its cells in.
    int selected = -1;
    for (const QModelIndex& index : selection->selectedIndexes())
        if (index.parent() == root && (selected < 0 || index.row() < selected))
            selected = index.row();
    // Cleared before the search, so a search without a result leaves nothing selected.
    selection->clearSelection();
    const int start = selected + 1;

    std::vector<std::string> captions;
    captions.reserve(std::size_t(count));
    for (int row = 0; row < count; ++row)
        captions.push_back(documentText(model->index(row, 0, root).data(Qt::DisplayRole).toString()));
    const std::string wanted = documentText(text);

    int found = -1;
    // With 5 rows and row 3 selected, the rows are tried as 4, 0, 1, 2, 3; the selected one comes
    // last.
    if (!wanted.empty() && wanted.size() <= 2) {
        for (int step = 0; step < count && found < 0; ++step) {
            const int row = (start + step) % count;
            if (captions[std::size_t(row)].size() >= wanted.size()
                && equalsNoCase1252(std::string_view(captions[std::size_t(row)]).substr(0, wanted.size()), wanted))
                found = row;
        }
    }
    // No wrapping here: with the last row selected, start equals count and the loop does not run.
    if (found < 0) {
        const std::string lower = toLower1252(wanted);
        for (int row = start; row < count && found < 0; ++row)
            if (toLower1252(captions[std::size_t(row)]).find(lower) != std::string::npos)
                found = row;
    }
    if (found < 0)
        return;
    const QModelIndex index = model->index(found, 0, root);
    selection->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // NoUpdate moves the current item without touching the selection just made.
    selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    view.scrollTo(index);
}

void ListViewFindText(TXBKListView& view, const QString& text) { ListViewFindText(view.CurrentView(), text); }

} // namespace kq
