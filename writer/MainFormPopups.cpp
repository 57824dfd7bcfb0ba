// The preparation of the editor's pop-up menus before they open: the
// shared quick-link submenu moves into the frame or table pop-up that
// opens, the "go to the referred page" and next-slide items are set up,
// the link items of the image and zone pop-ups are checked; and the
// commands those items run.
#include "writer/MainForm.h"
#include "components/qt/CommandAttach.h"
#include "editor/qt/PopupFor.h"

#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyBelPanel.h"
#include "editor/qt/TMyyButton.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TMyyVisual.h"
#include "editor/qt/TMyyZona.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/ObjectRecord.h"
#include "model/ObjectStates.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>

namespace kq::writer {

namespace {

// One submenu serves several pop-ups: PopupDefocusFormPopup takes its menu action out of the
// kQuickLinkPlaces menus and puts it into the one about to open, so after a move it hangs in that
// one only.
constexpr const char* kQuickLinks = "Collegamentospecialevelocea5";
// The state a shortObj must have for "Vaiapaginariferita1" to be shown; with another state the
// item stays hidden.
constexpr std::uint8_t kLaunchWindow = 13;

// The pop-ups the quick-link submenu moves into, and where.
struct QuickLinkPlace {
    const char* menu;
    // Index of the action the submenu is inserted before; a pop-up with too few actions gets it at
    // the end.
    int position;
};
constexpr QuickLinkPlace kQuickLinkPlaces[] = {
    {"PopupMenuCorniceFiglia", 11}, {"PopupMenuCorniceUnica", 8}, {"PopupMenuTabella", 10}};

// Every pop-up the editor opens runs the common preparation.
constexpr const char* kEditorPopups[] = {"PopupMenuTabella",   "PopupMenuCorniceFiglia", "PopupMenuCorniceUnica",
                                         "PopupMenuSemplice",  "PopupMenuInput",         "PopupMenuFloating",
                                         "PopupMenuButton",    "PopupHeader",            "PopupSpecLink",
                                         "PopupMenuSpell",     "PopupGenLink",           "PopupMenuCus"};

// Climbs from w, itself included, to the nearest widget of type View, so a control nested inside a
// view still leads to it. A null w, or no match up to the top, gives null.
template <class View>
View* viewAtMainFormPopups(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (auto* view = qobject_cast<View*>(w))
            return view;
    return nullptr;
}

// At most one of the two items ends up checked: special for a speclink, plain for a link of
// another kind, neither when link is null. Both are made checkable first because Qt ignores
// setChecked on an action that is not.
void checkLinkItems(QAction* plain, QAction* special, const TXBKoggetto* link)
{
    if (plain) {
        plain->setCheckable(true);
        plain->setChecked(link && link->Kind() != speclink);
    }
    if (special) {
        special->setCheckable(true);
        special->setChecked(link && link->Kind() == speclink);
    }
}

} // namespace

// Hooks the preparation to aboutToShow, so it runs at each opening, before the menu is seen. Call
// it once: a second call would connect the handlers again and run them twice. Names for which
// CommandMenuShell gives no menu are skipped.
void TMainForm::setupPopupPreparation()
{
    // The control the editor raised the menu for; else the one under the mouse.
    const auto under = [this](QMenu* menu) -> QWidget* {
        QWidget* w = qobject_cast<QWidget*>(PopupControlOf(*menu));
        if (!w)
            w = QApplication::widgetAt(QCursor::pos());
        // Widgets outside the editor count as none, and so does the editor itself, since
        // isAncestorOf is false for the widget it is called on.
        return w && m_editor->isAncestorOf(w) ? w : nullptr;
    };
    for (const char* name : kEditorPopups)
        if (QMenu* menu = CommandMenuShell(*this, name))
            connect(menu, &QMenu::aboutToShow, this, [this, menu, under] {
                // When no control is found the previous m_popupControl stays; it is not reset to
                // null here.
                if (QWidget* w = under(menu))
                    m_popupControl = w;
                PopupDefocusFormPopup(menu);
            });
    // The image and zone pop-ups are kept out of kEditorPopups because their own handlers end by
    // calling PopupDefocusFormPopup; listing them there too would run it twice.
    if (QMenu* menu = CommandMenuShell(*this, "PopupMenuImmagine"))
        connect(menu, &QMenu::aboutToShow, this, [this, menu, under] {
            if (QWidget* w = under(menu))
                m_popupControl = w;
            PopupMenuImmaginePopup(menu);
        });
    if (QMenu* menu = CommandMenuShell(*this, "PopupMenuZona"))
        connect(menu, &QMenu::aboutToShow, this, [this, menu, under] {
            if (QWidget* w = under(menu))
                m_popupControl = w;
            PopupMenuZonaPopup(menu);
        });
    // This one records no control: the common preparation works with whatever m_popupControl
    // already holds.
    if (QMenu* menu = CommandMenuShell(*this, "PopupMenuChPag"))
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { PopupMenuChPagPopup(menu); });
}

// The common step for the prepared pop-ups. Which items it sets up depends on the menu's object
// name, and in viewer mode that part is skipped; selecting the recorded control at the end happens
// in both modes.
void TMainForm::PopupDefocusFormPopup(QMenu* menu)
{
    const QString name = menu ? menu->objectName() : QString();
    if (!m_viewerMode) {
        QMenu* quick = CommandMenu(*this, kQuickLinks);
        for (const QuickLinkPlace& place : kQuickLinkPlaces) {
            if (name != QLatin1String(place.menu) || !quick)
                continue;
            QAction* moving = quick->menuAction();
            // A submenu already in this pop-up is left where it is. Otherwise it is first removed
            // from each possible owner, since Qt lets one action sit in several menus at once.
            if (!menu->actions().contains(moving)) {
                for (const QuickLinkPlace& other : kQuickLinkPlaces)
                    if (QMenu* owner = CommandMenu(*this, other.menu))
                        owner->removeAction(moving);
                const QList<QAction*> actions = menu->actions();
                // For PopupMenuCorniceUnica, position 8: with 12 actions the submenu goes before
                // actions[8] and becomes the ninth entry; with 8 or fewer the null "before" makes
                // insertAction append it.
                menu->insertAction(place.position < actions.size() ? actions[place.position] : nullptr, moving);
            }
        }
        if (name == QLatin1String("PopupMenuCorniceFiglia"))
            if (QAction* alone = action("Editacornicedasola1")) {
                const TXBKbox* box = qobject_cast<TXBKbox*>(m_popupControl.data());
                const TXBKpage* page = box ? viewAtMainFormPopups<TXBKpage>(const_cast<TXBKbox*>(box)) : nullptr;
                // Disabled only for a box on a page with a negative number; when the control is no
                // box, or no page encloses it, the item is enabled.
                alone->setEnabled(!(page && page->PageNumber() < 0));
            }
        if (name == QLatin1String("PopupMenuSemplice") || name == QLatin1String("PopupMenuInput")) {
            QAction* first = action("Vaiapaginariferita1");
            QAction* second = CommandAction(*this, "Vaiapaginariferita2");
            // Both are hidden first, so that an opening over another kind of object does not show
            // what an earlier one left visible.
            for (QAction* a : {first, second})
                if (a)
                    a->setVisible(false);
            auto* placeholder = qobject_cast<TMyyBelPanel*>(m_popupControl.data());
            TXBKoggetto* object = placeholder ? placeholder->Object() : nullptr;
            if (first && object && object->Kind() == shortObj && object->State() == kLaunchWindow) {
                TXBKoggetto* referred = object->ResolveFromHere(object->Record().ShortObject().Value());
                // The resolved object travels as a plain pointer in the item's data, and
                // Vaiapaginariferita1Click reads it back. If nothing was resolved the item still
                // shows, but its click follows nothing.
                first->setData(QVariant::fromValue(static_cast<void*>(referred)));
                first->setVisible(true);
            }
        }
    }
    if (QWidget* control = m_popupControl.data()) {
        m_editor->SelectionChanged(control);
        // An object's pop-up cuts and copies the object: the focus, given
        // back as the pop-up closes, goes to it rather than to the text.
        if (qobject_cast<TMyyVisual*>(control)) {
            control->setFocus(Qt::PopupFocusReason);
            EnableCopyCut(true);
        }
    }
}

// Brings the link items in line with the image's link, then hands over to the common preparation.
// The image is sought from the recorded control, else from the active one; without an image there
// is no link, so following is disabled and both checks are cleared.
void TMainForm::PopupMenuImmaginePopup(QMenu* menu)
{
    auto* image = viewAtMainFormPopups<TMyyImage>(m_popupControl ? m_popupControl.data() : m_editor->ActiveControl());
    const TXBKoggetto* link = image ? image->UpdateLink() : nullptr;
    if (QAction* follow = CommandAction(*this, "Seguicollegamento3"))
        follow->setEnabled(link != nullptr);
    checkLinkItems(CommandAction(*this, "Definiscicollegamento3"), CommandAction(*this, "Definiscicollegamentospeciale3"),
                   link);
    PopupDefocusFormPopup(menu);
}

void TMainForm::PopupMenuZonaPopup(QMenu* menu)
{
    auto* zone = viewAtMainFormPopups<TMyyZona>(m_popupControl ? m_popupControl.data() : m_editor->ActiveControl());
    // -1 in m_lastAnchor means there is no anchor to link to.
    if (QAction* anchor = CommandAction(*this, "Definiscicollancora1"))
        anchor->setEnabled(m_lastAnchor != -1);
    checkLinkItems(CommandAction(*this, "Definiscicollegamento2"), CommandAction(*this, "Definiscicollegamentospeciale2"),
                   zone ? zone->LinkObject() : nullptr);
    PopupDefocusFormPopup(menu);
}

void TMainForm::PopupMenuChPagPopup(QMenu* menu)
{
    if (m_viewerMode) {
        PopupDefocusFormPopup(menu);
        return;
    }
    QAction* next = CommandAction(*this, "Vaiaprossimaslide1");
    // Reset to the plain, disabled item before the lookups, so a slide named at an earlier opening
    // does not linger when this page has no usable next one.
    if (next) {
        next->setEnabled(false);
        next->setText(QStringLiteral("Vai a prossima &diapositiva"));
    }
    TXBKbox* box = m_editor->ActiveBox();
    // Without an active box the common preparation is skipped as well.
    if (!box)
        return;
    const TXBKtesto* page = GetCurrentText();
    // A negative reference stands for no next slide, and a missing current text is treated the
    // same way.
    const std::int32_t slide = page ? std::as_const(*page).Record().Page().NextSlide() : -1;
    const TXBKoggetto* target = slide >= 0 ? m_document->ObjectByRef(slide) : nullptr;
    if (next && target && target->Kind() == testoHtml && !target->IsFree()) {
        next->setEnabled(true);
        // A target named Intro with index 4 reads "Vai a prossima diapositiva (Intro @4)".
        next->setText(QStringLiteral("Vai a prossima &diapositiva (") + ScreenText(target->GetName())
                      + QStringLiteral(" @") + QString::number(target->Index()) + QStringLiteral(")"));
        // NextSlide holds an object reference, but the editor shows pages by index, so the index
        // is what Vaiaprossimaslide1Click needs.
        next->setData(target->Index());
    }
    PopupDefocusFormPopup(menu);
}

void TMainForm::SeguicollegamentoBtnClick()
{
    TXBKoggetto* object = PopupTargetObject(CommandMenu(*this, "PopupMenuButton"));
    if (!object || object->Kind() != bottoneCGI)
        return;
    m_commands.run([&] {
        // The object may have no button view; then nothing is followed.
        if (auto* button = qobject_cast<TMyyButton*>(object->View()))
            button->FollowLink();
    });
}

void TMainForm::Vaiapaginariferita1Click()
{
    if (m_viewerMode)
        return;
    QAction* item = action("Vaiapaginariferita1");
    auto* object = item ? static_cast<TXBKoggetto*>(item->data().value<void*>()) : nullptr;
    // Followed as a click on the placeholder the pop-up was raised over: a
    // click on the window itself is no link click and would go nowhere.
    QObject* clicked = m_popupControl ? static_cast<QObject*>(m_popupControl.data()) : m_editor->ActiveControl();
    // Cleared only after the control has been read, so a later command falls back to the active
    // control instead of this pop-up's.
    m_popupControl = nullptr;
    if (object)
        EditorDoLink(clicked, object);
}

void TMainForm::Segui1Click()
{
    QWidget* control = m_popupControl ? m_popupControl.data() : m_editor->ActiveControl();
    m_popupControl = nullptr;
    // The link belongs to the image at or around the control; elsewhere the command does nothing.
    if (auto* image = viewAtMainFormPopups<TMyyImage>(control))
        m_commands.run([image] { image->FollowLink(); });
}

void TMainForm::Vaiaprossimaslide1Click()
{
    if (m_viewerMode)
        return;
    // Data that was never set would convert to 0 and show page 0, hence the isValid test.
    if (QAction* next = CommandAction(*this, "Vaiaprossimaslide1"); next && next->data().isValid())
        m_editor->SetMainPageNumber(next->data().toInt());
}

} // namespace kq::writer
