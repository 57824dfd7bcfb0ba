/*
 * Stretches one embedded platform control over the whole view and offers that control's events to
 * the shared embedded-control handling before the base class sees them. The control has to be
 * handed over through SetControl first; until then resizing and event filtering fall through to
 * the base class.
 */
#include "editor/qt/TMyyFieldView.h"

#include "editor/qt/ObjectViewSupport.h"
#include "editor/qt/TXBKCustomFrameSet.h"
#include "model/TXBKoggetto.h"

namespace kq {

TMyyFieldView::TMyyFieldView(QWidget* parent, std::string undoCaption) : TMyyVisual(parent)
{
    UndoCaption = std::move(undoCaption);
    HandleGroup()->SetMode(0);
    FocusByMessage = false;
}

void TMyyFieldView::SetControl(QWidget* control)
{
    // The pointer is dereferenced at once, so it must not be null.
    m_control = control;
    m_control->setGeometry(rect());
    AttachEmbeddedControl(*this, *m_control);
}

bool TMyyFieldView::StaticField() const
{
    return Object() && Object()->Kind() == inputStat;
}

std::vector<std::uint8_t> TMyyFieldView::Content() const
{
    if (!Object() || !Object()->HasMainContent())
        return {};
    return Object()->ReadMainContent();
}

void TMyyFieldView::InitFromObject()
{
    UpdateFromObject();
    if (TXBKCustomFrameSet* fs = FrameSetOf()) {
        // StaticField() is false without an object, so an unbound view gets the Din menu.
        OwnPopup = fs->Popup(StaticField() ? FramePopup::Input : FramePopup::Din);
        SwapsPopup = true;
        SetPopupMenu(OwnPopup);
    }
}

void TMyyFieldView::resizeEvent(QResizeEvent* e)
{
    TMyyVisual::resizeEvent(e);
    if (m_control)
        m_control->setGeometry(rect());
}

bool TMyyFieldView::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_control && EmbeddedControlEvent(*this, e))
        return true;
    return TMyyVisual::eventFilter(watched, e);
}

void TMyyFieldView::DblClick()
{
    // The drag ends first: what the double click opens may rebuild the
    // page and this view with it.
    TMyyVisual::DblClick();
    DoProperties();
}

} // namespace kq
