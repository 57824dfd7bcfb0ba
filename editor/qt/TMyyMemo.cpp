/*
 * Shows a form's text area in a QPlainTextEdit whose size, tooltip and, for a static field,
 * initial text come from the bound object.
 */
#include "editor/qt/TMyyMemo.h"

#include "editor/FormRecordOffsets.h"
#include "model/TXBKoggetto.h"

namespace kq {

TMyyMemo::TMyyMemo(QWidget* parent) : TMyyFieldView(parent, "Modifica box testo"), m_memo(new QPlainTextEdit(this))
{
    SetControl(m_memo);
}

void TMyyMemo::InitFromObject()
{
    TMyyFieldView::InitFromObject();
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void TMyyMemo::UpdateFromObject()
{
    TXBKoggetto* object = Object();
    if (!object)
        return;
    const ObjectRecord& r = std::as_const(*object).Record();
    resize(Metrics().characterWidth * FormRecord::Byte(r, FormRecord::kColumns),
           Metrics().itemHeight * FormRecord::Byte(r, FormRecord::kRows) + 4);
    // The stored text goes in only once the edit's parent has a parent of its own.
    const bool placed = m_memo->parentWidget() && m_memo->parentWidget()->parentWidget();
    if (StaticField() && FormRecord::Byte(r, FormRecord::kShowValue) != 0 && placed) {
        const std::vector<std::uint8_t> bytes = Content();
        std::string text(bytes.begin(), bytes.end());
        // The text ends at the first zero byte; without one, find returns npos and everything is
        // kept.
        text = text.substr(0, text.find('\0'));
        m_memo->setPlainText(ScreenText(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    m_memo->setToolTip(ScreenText(object->GetHint()));
}

} // namespace kq
