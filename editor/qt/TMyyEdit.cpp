/*
 * Shows a form's text or password box as a line edit whose width, echo mode and text come from the
 * object's record.
 */
#include "editor/qt/TMyyEdit.h"

#include "editor/FormRecordOffsets.h"
#include "model/TXBKoggetto.h"

#include <QProxyStyle>

namespace kq {

namespace {

// Password boxes show "#" for every character, whatever the platform's style.
class HashPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter)
            return '#';
        // No delay, so a typed character is masked at once and not shown briefly first.
        if (hint == QStyle::SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

} // namespace

TMyyEdit::TMyyEdit(QWidget* parent) : TMyyFieldView(parent, "Modifica casella edit"), m_edit(new QLineEdit(this))
{
    auto* style = new HashPasswordStyle;
    // setStyle takes no ownership, so the parent link is what frees the style with the edit.
    style->setParent(m_edit);
    m_edit->setStyle(style);
    SetControl(m_edit);
}

void TMyyEdit::UpdateFromObject()
{
    TXBKoggetto* object = Object();
    if (!object)
        return;
    const ObjectRecord& r = std::as_const(*object).Record();
    // At a character width of 8, a stored 20 gives 160 pixels.
    const int w = Metrics().characterWidth * FormRecord::Byte(r, FormRecord::kWidthChars);
    if (StaticField()) {
        m_edit->setEchoMode(object->State() == StaticFieldStates::PasswordBox ? QLineEdit::Password
                                                                              : QLineEdit::Normal);
        // When the flag is zero, the text already in the edit stays.
        if (FormRecord::Byte(r, FormRecord::kShowValue) != 0)
            m_edit->setText(ScreenText(r.StaticField().Value()));
    }
    resize(w, Metrics().controlHeight);
    m_edit->setToolTip(ScreenText(object->GetHint()));
}

} // namespace kq
