#include "writer/dialogs/base/DialogBase.h"

#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/FormPlacement.h"
#include "writer/dialogs/base/ScreenDepth.h"

#include "components/qt/TOzLanguager.h"
#include "model/qt/TXBKListView.h"
#include "model/uMsgDirBoxes.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcutEvent>

#include <exception>
#include <utility>

namespace kq {

namespace {

constexpr const char* kUnknownError = "Errore imprevisto.";

// Keeps the count of running modal loops right however exec() ends.
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& m_depth;
};

bool isEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

DialogBase::DialogBase(std::string_view formClass, DialogServices& services, QWidget* parent)
    : QDialog(parent), m_formClass(formClass), m_services(services)
{
    // Form objects are named as the class without its "T", as the tables address them.
    const std::string_view name = formClass.starts_with('T') ? formClass.substr(1) : formClass;
    setObjectName(QString::fromLatin1(name.data(), qsizetype(name.size())));
}

DialogBase::~DialogBase()
{
    // Freed while shown (the program ends): the user's placement is kept all the same.
    if (isVisible() && m_placement)
        m_services.Placements().Store(*this, *m_placement);
}

void DialogBase::FormCreate(std::string_view utf8Table)
{
    LocalizeForm(*this, utf8Table);
    m_placement = FormPlacementOf(m_formClass);
    if (m_placement)
        FormPlacementStore::ApplyMinimum(*this, *m_placement);
}

void DialogBase::SetOkButton(QPushButton* ok)
{
    m_ok = ok;
    ok->setDefault(true);
    ok->installEventFilter(this);
    connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
}

void DialogBase::SetCancelButton(QPushButton* cancel)
{
    m_cancel = cancel;
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, [this] { done(kResultCancel); });
}

void DialogBase::OkClick()
{
    if (const SearchEdit* search = FocusedSearchEdit()) {
        Guarded(search->search);
        return;
    }
    bool accepted = false;
    Guarded([&] { accepted = OkChecks(); });
    if (accepted)
        done(kResultOk);
}

const DialogBase::SearchEdit* DialogBase::FocusedSearchEdit() const
{
    const QWidget* focus = focusWidget();
    for (const SearchEdit& s : m_searchEdits)
        if (s.edit && s.edit == focus)
            return &s;
    return nullptr;
}

bool DialogBase::Guarded(const std::function<void()>& handler) noexcept
{
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        const std::string text = e.what();
        try {
            m_services.Messages().ShowError(text.empty() ? kUnknownError : text);
        } catch (...) {
        }
    } catch (...) {
        try {
            m_services.Messages().ShowError(kUnknownError);
        } catch (...) {
        }
    }
    return false;
}

int DialogBase::exec()
{
    // Its own loop still runs below (closed, not yet returned): shown again
    // here, it would stay up modal with no loop to end it.
    if (ModalLoopRunning())
        return kResultCancel;
    DepthGuard depth(m_modalDepth);
    // Shown here, before the modal loop: a show that loads a document lets
    // timers and posted calls run, and a close among them would come before
    // QDialog's loop, which would then wait for ever on a hidden dialog.
    const bool wasModal = testAttribute(Qt::WA_ShowModal);
    // A cached dialog belongs to the main window, which takes the activation
    // back when it closes; opened from another dialog, that dialog must.
    const QPointer<QWidget> opener = QApplication::activeWindow();
    setAttribute(Qt::WA_ShowModal, true);
    setResult(0);
    show();
    const int result = isVisible() ? QDialog::exec() : this->result();
    setAttribute(Qt::WA_ShowModal, wasModal);
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (opener && opener != this && opener != owner && opener->isVisible())
        opener->activateWindow();
    return result;
}

bool DialogBase::CloseRefused()
{
    bool refused = false;
    for (const CaptionEdit& c : m_captionEdits)
        if (c.editing && c.editing()) {
            refused = true;
            if (c.cancel)
                c.cancel();
        }
    return refused;
}

void DialogBase::done(int result)
{
    if (CloseRefused())
        return;
    QDialog::done(result);
}

void DialogBase::reject()
{
    if (m_cancel && m_cancel->isVisible() && m_cancel->isEnabled())
        m_cancel->click();
    else
        done(kResultCancel);
}

void DialogBase::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        if (m_placement && !std::exchange(m_placed, true))
            m_services.Placements().Restore(*this, *m_placement);
        else if (m_placement)
            // Shown again: where it was left, not centred anew on its parent
            // at the size it has grown to since.
            setAttribute(Qt::WA_Moved);
        m_shown = true;
        QDialog::setVisible(true);
        Guarded([this] { FormShow(); });
        return;
    }
    QDialog::setVisible(visible);
}

void DialogBase::hideEvent(QHideEvent* e)
{
    QDialog::hideEvent(e);
    // A minimised window is not closed.
    if (e->spontaneous() || !std::exchange(m_shown, false))
        return;
    if (m_placement)
        m_services.Placements().Store(*this, *m_placement);
    Guarded([this] { FormClose(); });
}

void DialogBase::RegisterSearchEdit(QLineEdit* edit, std::function<void()> search)
{
    m_searchEdits.push_back({edit, std::move(search)});
    edit->installEventFilter(this);
}

void DialogBase::RegisterCaptionEdit(TXBKListView* list)
{
    QPointer<TXBKListView> guarded(list);
    RegisterCaptionEdit([guarded] { return guarded && guarded->Editing(); },
                        [guarded] {
                            if (guarded)
                                guarded->CancelEdit();
                        });
}

void DialogBase::RegisterCaptionEdit(std::function<bool()> editing, std::function<void()> cancel)
{
    m_captionEdits.push_back({std::move(editing), std::move(cancel)});
}

void DialogBase::RegisterPreview(std::function<void()> repaint)
{
    if (m_previews.empty())
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                ApplicationActivated();
        });
    m_previews.push_back(std::move(repaint));
}

void DialogBase::ApplicationActivated()
{
    // The main window's own activation handler runs beside this one.
    if (!isVisible() || !LowColourScreen())
        return;
    for (const auto& repaint : m_previews)
        Guarded(repaint);
}

bool DialogBase::eventFilter(QObject* watched, QEvent* event)
{
    // OK's own key (Alt+O) is the user's choice of OK, as a click on it is:
    // like the click it takes the focus, so a search edit that had it does
    // not turn it into a search. Enter in that edit still searches.
    if (watched == m_ok && event->type() == QEvent::Shortcut
        && !static_cast<const QShortcutEvent*>(event)->isAmbiguous() && m_ok->isEnabled()
        && m_ok->focusPolicy() != Qt::NoFocus)
        m_ok->setFocus(Qt::ShortcutFocusReason);
    if (isEnter(event))
        for (const SearchEdit& s : m_searchEdits)
            if (s.edit == watched) {
                Guarded(s.search);
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

} // namespace kq
