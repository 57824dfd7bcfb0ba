/*
 * Shows a form's list in a QListWidget that takes its size, selection mode and items from the
 * bound object, while the value is worked out from the object's content and the current row, not
 * from the item texts.
 */
#include "editor/qt/TMyyListBox.h"

#include "editor/FormRecordOffsets.h"
#include "editor/ItemStream.h"
#include "editor/qt/FillListFromStream.h"
#include "model/TXBKoggetto.h"

namespace kq {

TMyyListBox::TMyyListBox(QWidget* parent) : TMyyFieldView(parent, "Modifica lista"), m_list(new QListWidget(this))
{
    SetControl(m_list);
}

std::string TMyyListBox::GetValue()
{
    // A list with multiple selection yields an empty value, as does a view with no object.
    if (!Object() || m_list->selectionMode() == QAbstractItemView::MultiSelection)
        return {};
    const std::vector<std::uint8_t> bytes = Content();
    return GetListItemValue(bytes, m_list->currentRow());
}

void TMyyListBox::UpdateFromObject()
{
    TXBKoggetto* object = Object();
    if (!object)
        return;
    const ObjectRecord& r = std::as_const(*object).Record();
    // With an item height of 16 and a record byte of 5, the list is 84 pixels high.
    resize(Metrics().listWidth, Metrics().itemHeight * FormRecord::Byte(r, FormRecord::kWidthChars) + 4);
    m_list->setSelectionMode(FormRecord::Byte(r, FormRecord::kMultiSelect) != 0 ? QAbstractItemView::MultiSelection
                                                                                : QAbstractItemView::SingleSelection);
    if (StaticField()) {
        const std::vector<std::uint8_t> bytes = Content();
        const std::span<const std::uint8_t> stream(bytes);
        FillListFromStream(object->HasMainContent() ? &stream : nullptr, *m_list);
    }
    m_list->setToolTip(ScreenText(object->GetHint()));
}

} // namespace kq
