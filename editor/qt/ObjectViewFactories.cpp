/*
 * Builds the editor widget for each kind of document object and registers the factories with the
 * document's services. Kind picks the widget class, and for form fields the object's state picks
 * it further; MakeObjectView then prepares the widget in a fixed order and leaves it hidden until
 * it is placed. One icon set and one set of metrics are shared by all the factories of a
 * registration. The services class answers the model's questions about a view it knows only as a
 * QObject.
 */
#include "editor/qt/ObjectViewFactories.h"

#include "editor/qt/PlaceholderIconSet.h"
#include "editor/qt/QtMediaPlayback.h"
#include "editor/qt/TMyyBelPanel.h"
#include "editor/qt/TMyyButton.h"
#include "editor/qt/TMyyCheckedControl.h"
#include "editor/qt/TMyyComboBox.h"
#include "editor/qt/TMyyEdit.h"
#include "editor/qt/TMyyFloating.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TMyyListBox.h"
#include "editor/qt/TMyyMemo.h"
#include "editor/qt/TMyyMultimedia.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/DocumentServices.h"
#include "model/TXBKoggetto.h"
#include "model/qt/WeakView.h"

#include <memory>

namespace kq {

namespace {

// Picks the widget of a static field by its state. The three one-line inputs share TMyyEdit and a
// hidden field is shown as a panel; an unknown state gives nullptr, so the object gets no view.
TMyyVisual* makeStatic(std::uint8_t state, QWidget* parent)
{
    switch (state) {
    case StaticFieldStates::TextBox:
    case StaticFieldStates::PasswordBox:
    case StaticFieldStates::FileBox: return new TMyyEdit(parent);
    case StaticFieldStates::TextArea: return new TMyyMemo(parent);
    case StaticFieldStates::Hidden: return new TMyyBelPanel(parent);
    case StaticFieldStates::RadioButton: return new TMyyRadioButton(parent);
    case StaticFieldStates::CheckBox: return new TMyyCheckBox(parent);
    case StaticFieldStates::List: return new TMyyListBox(parent);
    case StaticFieldStates::ComboBox: return new TMyyComboBox(parent);
    case StaticFieldStates::FloatingFrame: return new TMyyFloating(parent);
    default: return nullptr;
    }
}

// Same choice for dynamic fields, whose states are a separate set; both server-filled states are
// shown as a panel.
TMyyVisual* makeDynamic(std::uint8_t state, QWidget* parent)
{
    switch (state) {
    case DynamicFieldStates::TextBox: return new TMyyEdit(parent);
    case DynamicFieldStates::TextArea: return new TMyyMemo(parent);
    case DynamicFieldStates::List: return new TMyyListBox(parent);
    case DynamicFieldStates::ComboBox: return new TMyyComboBox(parent);
    case DynamicFieldStates::ServerList:
    case DynamicFieldStates::ServerHtml: return new TMyyBelPanel(parent);
    default: return nullptr;
    }
}

TMyyVisual* makeView(const TXBKoggetto& object, QWidget* parent)
{
    switch (object.Kind()) {
    case shortObj: return new TMyyBelPanel(parent);
    case inputStat: return makeStatic(object.State(), parent);
    case inputDin: return makeDynamic(object.State(), parent);
    case bottoneCGI: return new TMyyButton(parent);
    case inizioForm: return new TMyyInizioForm(parent);
    case immagineNew: return new TMyyImage(parent);
    case multiMedia:
    case dbloc: return new TMyyMultimedia(parent);
    default: return nullptr;
    }
}

QWidget* widgetOf(QObject* view) { return qobject_cast<QWidget*>(view); }

// The views of a page's objects are made while its text box is being built:
// they go with that box, never outliving the objects they show.
QWidget* viewParent(TXBKpage& page)
{
    // Only direct children are searched, so boxes nested deeper, such as those inside another
    // view, are not taken. The last one in child order is used, and before there is one the page's
    // view itself is the parent.
    const auto boxes = page.View()->findChildren<TXBKbox*>(QString(), Qt::FindDirectChildrenOnly);
    return boxes.isEmpty() ? page.View() : static_cast<QWidget*>(boxes.last());
}

} // namespace

TMyyVisual* MakeObjectView(TXBKoggetto& object, TXBKpage& page, const FormControlMetrics& metrics,
                           const std::shared_ptr<const PlaceholderIconSet>& icons, const MediaServices& media)
{
    TMyyVisual* view = makeView(object, viewParent(page));
    if (!view)
        return nullptr;
    // Kept hidden and parked at kViewParkedLeft, so the view does not flash at the page's corner
    // before the text gives it a place.
    view->hide();
    view->move(kViewParkedLeft, 0);
    // Metrics, icons, media and owner page are set before SetObject, so the view already has them
    // when it receives its object.
    view->SetMetrics(metrics);
    if (auto* panel = dynamic_cast<TMyyBelPanel*>(view))
        panel->SetIcons(icons);
    if (auto* multimedia = dynamic_cast<TMyyMultimedia*>(view)) {
        multimedia->SetIcons(icons);
        multimedia->SetMedia(media);
    }
    // A floating frame also has to be registered with its page, which its own call does along with
    // setting the owner.
    if (auto* floating = dynamic_cast<TMyyFloating*>(view))
        floating->SetOwnerPageAndRegister(&page);
    else
        view->SetOwnerPage(&page);
    view->UndoIndex();
    view->SetObject(&object);
    view->SetReadOnly(page.ReadOnly());
    view->SetAnimated(page.Animated());
    view->SetInactive(object.Inactive());
    // Tells the model that the view exists but has no position yet.
    object.SetPlacementPending(true);
    return view;
}

ViewExtent EditorViewServices::Extent(QObject* view) const
{
    // Null or something that is not a widget gives the default extent.
    QWidget* w = widgetOf(view);
    return w ? ViewExtent {w->width(), w->height()} : ViewExtent {};
}

std::int32_t EditorViewServices::InlineIndex(QObject* view) const
{
    // The undo interface is asked first, the embedded object second; a view with neither has no
    // place in the text and gives -1.
    if (auto* undo = dynamic_cast<UndoObjectView*>(view))
        return undo->UndoIndex();
    auto* embedded = dynamic_cast<EmbeddedObject*>(view);
    return embedded ? embedded->InlineIndex() : -1;
}

bool EditorViewServices::HiddenWhenReadOnly(QObject* view, bool readOnly) const
{
    auto* visual = dynamic_cast<TMyyVisual*>(view);
    return visual && visual->HiddenWhenReadOnly(readOnly);
}

ViewServices::PrintClass EditorViewServices::PrintViewClass(QObject*) const
{
    // No view made here is told apart for printing, whatever its class.
    return PrintClass::Other;
}

void EditorViewServices::StoreToObject(QObject* view) const
{
    if (auto* undo = dynamic_cast<UndoObjectView*>(view))
        undo->StoreToObject();
}

void RegisterObjectViewFactories(DocumentServices& services, const FormControlMetrics& metrics)
{
    RegisterObjectViewFactories(services, metrics, QtMediaServices());
}

void RegisterObjectViewFactories(DocumentServices& services, const FormControlMetrics& metrics, MediaServices media)
{
    // The metrics are copied into shared storage, so the caller's object need not outlive the
    // factories.
    RegisterObjectViewFactories(services, std::make_shared<const FormControlMetrics>(metrics), std::move(media));
}

void RegisterObjectViewFactories(DocumentServices& services, std::shared_ptr<const FormControlMetrics> metrics,
                                 MediaServices media)
{
    // Null metrics stand for the defaults, for instance a control height of 21 and a list width of
    // 170.
    if (!metrics)
        metrics = std::make_shared<const FormControlMetrics>();
    auto icons = std::make_shared<const PlaceholderIconSet>();
    // The lambda is copied for each kind, but the copies share icons and metrics through their
    // pointers. Copies of media share one notices object too, so a message shown by one view
    // counts as shown for the others.
    const auto factory = [icons, metrics, media](TXBKoggetto& object, QObject* owner) -> ViewHandle {
        auto* page = qobject_cast<TXBKpage*>(owner);
        if (!page)
            return {};
        return WeakView(MakeObjectView(object, *page, *metrics, icons, media));
    };
    for (std::uint8_t kind : {shortObj, inputStat, inputDin, bottoneCGI, inizioForm, immagineNew, multiMedia, dbloc})
        services.views.RegisterControlFactory(kind, factory);
    // Tables have a factory of their own, since their view takes neither metrics, icons nor media.
    services.views.RegisterControlFactory(tabellaHtml, [](TXBKoggetto& object, QObject* owner) -> ViewHandle {
        auto* page = qobject_cast<TXBKpage*>(owner);
        return page ? WeakView(MakeTableView(object, *page)) : ViewHandle {};
    });
    services.views.RegisterViewServices(std::make_shared<EditorViewServices>());
    // An object made a new view frees the one it had; later, since the old
    // one may be handling the event that asked for the new.
    services.views.RegisterViewDisposer([](QObject* view) {
        // deleteLater waits for the event loop; hiding first keeps the old view from showing
        // beside the new one until then.
        if (auto* widget = qobject_cast<QWidget*>(view))
            widget->hide();
        view->deleteLater();
    });
}

} // namespace kq
