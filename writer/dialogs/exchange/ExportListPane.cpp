/*
 * Stacks a report list and an icon view and raises the one the style asks for. Both use the list's
 * model and selection model, so a change of style has no rows or selection to copy.
 */
#include "writer/dialogs/exchange/ExportListPane.h"

#include "convert/qt/TXBKListHtmlToTx.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QStackedLayout>

namespace kq {

ExportListPane::ExportListPane(QWidget* parent)
    : QWidget(parent), m_list(new TXBKListHtmlToTx), m_icons(new QListView), m_stack(new QStackedLayout(this))
{
    m_list->setObjectName(QStringLiteral("XBKListHtmlToTx1"));
    m_icons->setObjectName(QStringLiteral("XBKListHtmlToTx1Icons"));
    m_icons->setModel(m_list->model());
    // setModel gave the icon view a selection model of its own, and setSelectionModel does not
    // delete the one it replaces. It is therefore remembered here and deleted after the exchange;
    // setting the model later would undo the sharing.
    QItemSelectionModel* own = m_icons->selectionModel();
    m_icons->setSelectionModel(m_list->selectionModel());
    delete own;
    m_icons->setSelectionMode(m_list->selectionMode());
    m_icons->setEditTriggers(m_list->editTriggers());
    m_icons->setResizeMode(QListView::Adjust);
    m_icons->setMovement(QListView::Static);
    m_icons->setWordWrap(true);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_list);
    m_stack->addWidget(m_icons);
    SetViewStyle(ListViewStyle::Report);
}

void ExportListPane::SetViewStyle(ListViewStyle style)
{
    m_style = style;
    if (style == ListViewStyle::Report) {
        m_stack->setCurrentWidget(m_list);
        return;
    }
    // The style is applied before the icon view is raised, so it comes up already in its new form.
    ShowIconStyle(*m_icons, style);
    m_stack->setCurrentWidget(m_icons);
}

QAbstractItemView& ExportListPane::CurrentView() const
{
    if (m_style == ListViewStyle::Report)
        return *m_list;
    return *m_icons;
}

} // namespace kq
