#pragma once
// Incremental search in a list: what typing into the search field of an
// authoring dialog does to the list beside it.

#include <QString>

class QAbstractItemView;

namespace kq {

class TXBKListView;

// Searches the captions (first column) from the item after the selected one,
// or from the first item when none is selected. One or two characters: the
// first caption beginning with the text, wrapping round to the top; longer
// text, or short text not found so: the first caption containing it, up to
// the end. The item found becomes the only selection; else none is left.
// Case is ignored.
void ListViewFindText(QAbstractItemView& view, const QString& text);
void ListViewFindText(TXBKListView& view, const QString& text);

} // namespace kq
