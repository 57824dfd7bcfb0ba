#pragma once
// The export list as the author chooses to see it: the report with its
// columns, or the same rows as large icons or as a list of small ones, over
// one model and one selection, so ticks and names hold in every view.

#include "model/qt/TXBKListView.h"

#include <QWidget>

class QAbstractItemView;
class QListView;
class QStackedLayout;

namespace kq {

class TXBKListHtmlToTx;

class ExportListPane : public QWidget {
    Q_OBJECT
public:
    explicit ExportListPane(QWidget* parent = nullptr);

    TXBKListHtmlToTx* List() const { return m_list; }
    QListView& IconView() const { return *m_icons; }
    ListViewStyle ViewStyle() const { return m_style; }
    void SetViewStyle(ListViewStyle style);
    // The view the current style shows.
    QAbstractItemView& CurrentView() const;

private:
    TXBKListHtmlToTx* m_list;
    QListView* m_icons;
    QStackedLayout* m_stack;
    ListViewStyle m_style = ListViewStyle::Report;
};

} // namespace kq
