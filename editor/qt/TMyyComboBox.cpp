/*
 * Shows a form's item list in a drop-down box and reads the chosen item's value back from the
 * object's item stream by its index.
 */
#include "editor/qt/TMyyComboBox.h"

#include "editor/ItemStream.h"
#include "editor/qt/FillListFromStream.h"
#include "model/TXBKoggetto.h"

namespace kq {

TMyyComboBox::TMyyComboBox(QWidget* parent) : TMyyFieldView(parent, "Modifica combo"), m_combo(new QComboBox(this))
{
    m_combo->setEditable(false);
    SetControl(m_combo);
}

std::string TMyyComboBox::GetValue()
{
    if (!Object())
        return {};
    const std::vector<std::uint8_t> bytes = Content();
    // The index counts items of the stream, so it fits only while the box holds the rows filled
    // from it.
    return GetListItemValue(bytes, m_combo->currentIndex());
}

std::string TMyyComboBox::GetText()
{
    return Object() ? DocumentText(m_combo->currentText()) : std::string();
}

void TMyyComboBox::InitFromObject()
{
    TMyyFieldView::InitFromObject();
    resize(Metrics().listWidth, Metrics().comboHeight);
}

void TMyyComboBox::UpdateFromObject()
{
    TXBKoggetto* object = Object();
    if (!object)
        return;
    if (StaticField()) {
        const std::vector<std::uint8_t> bytes = Content();
        const std::span<const std::uint8_t> stream(bytes);
        // The span points into bytes, which must live until the call ends; without main content a
        // null goes in instead.
        FillListFromStream(object->HasMainContent() ? &stream : nullptr, *m_combo);
    }
    m_combo->setToolTip(ScreenText(object->GetHint()));
}

} // namespace kq
