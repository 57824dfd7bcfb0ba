// The link commands of the pop-up menus: each acts on the control the menu
// was opened on (the control under the mouse, else the frame set's active one).
#include "reader/MainForm.h"

#include "components/qt/CommandTable.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyButton.h"
#include "editor/qt/TMyyFloating.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TMyyZona.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKoggetto.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>

namespace kq::reader {

namespace {

// The nearest control of that class from w up, within the window.
template <class View>
View* viewAt(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (auto* view = qobject_cast<View*>(w))
            return view;
    return nullptr;
}

} // namespace

void TMainForm::trackPopups()
{
    for (const char* name : {"PopupMenuImmagine", "PopupMenuZona", "PopupMenuFloating", "PopupSpecLink", "PopupMenuButton"}) {
        QMenu* menu = CommandMenu(*this, name);
        if (!menu)
            continue;
        connect(menu, &QMenu::aboutToShow, this, [this, name] {
            QWidget* under = QApplication::widgetAt(QCursor::pos());
            m_popupControl = under && m_editor->isAncestorOf(under) ? under : m_editor->ActiveControl();
            if (QString::fromLatin1(name) == QStringLiteral("PopupMenuImmagine"))
                PopupMenuImmaginePopup();
        });
    }
}

QWidget* TMainForm::popupControl()
{
    // Forgotten once a command has used it.
    QWidget* control = m_popupControl ? m_popupControl.data() : m_editor->ActiveControl();
    m_popupControl = nullptr;
    return control;
}

void TMainForm::SetPopupControl(QWidget* control) { m_popupControl = control; }

void TMainForm::PopupMenuImmaginePopup()
{
    auto* image = viewAt<TMyyImage>(m_popupControl ? m_popupControl.data() : m_editor->ActiveControl());
    if (QAction* follow = action("Segui1"))
        follow->setEnabled(image && image->UpdateLink());
}

void TMainForm::Segui1Click()
{
    if (auto* image = viewAt<TMyyImage>(popupControl()))
        image->FollowLink();
}

void TMainForm::SeguiCollZoneClick()
{
    if (auto* zone = viewAt<TMyyZona>(popupControl()))
        zone->FollowLink();
}

void TMainForm::Seguicollegamento1Click()
{
    // The link the frame set recorded when it opened the special-link pop-up.
    auto* box = viewAt<TXBKbox>(popupControl());
    if (TXBKoggetto* link = m_editor->CurrentLinkObject(); box && link)
        box->FollowLink(link->LocalRef());
}

void TMainForm::SeguicollegamentoBtnClick()
{
    if (auto* button = viewAt<TMyyButton>(popupControl()))
        button->FollowLink();
}

void TMainForm::PrecedenteFloatClick()
{
    if (auto* floating = viewAt<TMyyFloating>(popupControl()); floating && floating->NestedSet())
        floating->NestedSet()->GoLastVisited();
    m_editor->FocusActive();
}

} // namespace kq::reader
