// The main window's search commands: they open the search window on the
// tab they stand for, or repeat its last search.
#include "writer/MainForm.h"

#include "components/qt/CommandAttach.h"
#include "components/qt/CommandTable.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/TOggettiHel.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "platform/Cp1252.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/search/TFKeywords.h"
#include "writer/dialogs/search/TFcerca.h"
#include "writer/dialogs/search/TFricerca.h"
#include "writer/dialogs/search/FileFinderHook.h"
#include "platform/qt/Launcher.h"
#include "platform/qt/PostedMessage.h"
#include "writer/dialogs/SecondaryWindows.h"
#include "writer/MainFormLinks.h"
#include "model/u3UtilsOptions.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>

#include <memory>
#include <vector>

namespace kq::writer {

// Commands here fetch a side window, build it on first use with a host structure of document,
// editor and callbacks, then pick its tab and bring it forward. The search, keywords and link
// exploration windows live in pointers of the main form, and a null pointer means that the window
// does not exist. The repeat commands act on an existing search window and otherwise open one.
// ResetSearchWindows and KeywordsFollowPage refresh windows after a load or a page change but
// create none.
TFcerca* TMainForm::searchWindow() const { return m_fcerca.data(); }

TFcerca& TMainForm::FetchSearchWindow()
{
    return GetCachedDialog(m_fcerca, [this] {
        SearchHost host;
        host.document = m_document.get();
        host.editor = m_editor;
        host.status = [this](const QString& text) {
            if (text.isEmpty())
                statusBar()->clearMessage();
            else
                statusBar()->showMessage(text);
        };
        // Not idle while a search runs: the save reminder and deferred actions wait.
        auto scopes = std::make_shared<std::vector<std::unique_ptr<CommandRunner::BusyScope>>>();
        // Calls may nest: true, true, false leaves one scope held, and a false with none held is
        // ignored. The vector sits behind a shared_ptr because a lambda that owned the unique_ptrs
        // itself could not be copied.
        host.busy = [this, scopes](bool busy) {
            if (busy)
                scopes->push_back(std::make_unique<CommandRunner::BusyScope>(m_commands));
            else if (!scopes->empty())
                scopes->pop_back();
        };
        host.nestedOff = [this] {
            if (QAction* nested = action("NestedButton"))
                nested->setChecked(false);
            // setChecked emits toggled but not triggered, so the editor is told directly; this
            // also works when the form has no such action.
            m_editor->SetShowNested(false);
        };
        host.editMenuEnabled = [this](bool enabled) {
            if (QMenu* edit = CommandMenuShell(*this, "EditMenu"))
                edit->menuAction()->setEnabled(enabled);
        };
        return new TFcerca(dialogServices(), std::move(host), this);
    });
}

void TMainForm::ShowSearchWindow(TFcerca& form, QWidget* tab)
{
    // The tab is chosen before the window appears. On a window that is already visible show()
    // changes nothing, so raise and activateWindow are what bring it forward.
    form.SetActiveTab(tab);
    form.show();
    form.raise();
    form.activateWindow();
}

// The toolbar falls back to the TSparola tab when the document holds no keyword objects; any other
// caller gets the TSkey tab even then.
void TMainForm::CercaKeyButtonClick(bool fromToolbar)
{
    TFcerca& form = FetchSearchWindow();
    const bool noKeywords = m_document->ObjectCount(keyword) == 0;
    ShowSearchWindow(form, fromToolbar && noKeywords ? form.TSparola() : form.TSkey());
}

void TMainForm::Cercaconoperatori1Click()
{
    TFcerca& form = FetchSearchWindow();
    ShowSearchWindow(form, form.TSparola());
}

void TMainForm::Cercasostituisci1Click()
{
    TFcerca& form = FetchSearchWindow();
    // Above the main window only when that fills the screen.
    const bool onTop = isMaximized();
    // Changing a window flag in Qt hides a visible window, so the flag is touched only when it
    // differs, and ShowSearchWindow must come afterwards to show the window again.
    if (bool(form.windowFlags() & Qt::WindowStaysOnTopHint) != onTop)
        form.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    ShowSearchWindow(form, form.TSparola());
}

void TMainForm::CercaSostituisci2Click()
{
    TFcerca& form = FetchSearchWindow();
    ShowSearchWindow(form, form.TSsost());
}

void TMainForm::Ripetiultimaricerca1Click()
{
    TFcerca* form = searchWindow();
    if (!form)
        return Cercasostituisci1Click();
    // The active tab decides what is repeated. On the replace tab a read-only editor makes the
    // command do nothing.
    if (form->ActiveTab() != form->TSsost())
        form->BCNellaPaginaClick();
    else if (!m_editor->ReadOnly())
        form->BsostClick();
}

void TMainForm::Ripetinellipertesto1Click()
{
    TFcerca* form = searchWindow();
    if (!form)
        return Cercasostituisci1Click();
    // A replacement is not continued through the hypertext: with the replace tab active, a
    // read-only editor gets the TSparola tab instead, and a writable one sees no action.
    if (form->ActiveTab() != form->TSsost()) {
        form->BContinuaNellIpertestoClick();
    } else if (m_editor->ReadOnly()) {
        ShowSearchWindow(*form, form->TSparola());
        if (!(form->windowFlags() & Qt::WindowStaysOnTopHint))
            showNormal();
    }
}

namespace {

// The document's own page behind the page a view shows.
TXBKoggetto* documentPage(TXBKset& document, TXBKtesto* shown)
{
    // The shown text only supplies the reference; the object returned is the one the document
    // holds under it. No shown text gives null, which the callers pass on as the page.
    return shown ? document.ObjectByRef(shown->GetRef()) : nullptr;
}

} // namespace

void TMainForm::KeyPageButtonClick()
{
    TFKeywords& form = GetCachedDialog(m_fkeywords, [this] {
        KeywordsHost host;
        host.document = m_document.get();
        host.editor = m_editor;
        // A callback rather than a fixed pointer, so the page is looked up anew at each call.
        host.currentPage = [this] { return documentPage(*m_document, GetCurrentText()); };
        return new TFKeywords(dialogServices(), std::move(host), this);
    });
    if (m_editor->ActiveBox())
        form.SetPage(documentPage(*m_document, GetCurrentText()));
    form.show();
}

void TMainForm::KeywordsFollowPage()
{
    // A hidden window is skipped; KeyPageButtonClick hands it the page when it is next opened with
    // a text box active.
    if (m_fkeywords && m_fkeywords->isVisible())
        m_fkeywords->SetPage(documentPage(*m_document, GetCurrentText()));
}

void TMainForm::Trovafile1Click()
{
    const std::optional<QString> chosen = FileFinderHook(dialogServices(), m_document->SharedServices())(this, 0);
    // The order matters: the question about saving comes only after a file was really chosen, and
    // refusing it leaves the current document open.
    if (chosen && AskSaveChanges())
        OpenAnyFile(std::filesystem::path(chosen->toStdString()), false);
}

TFricerca* TMainForm::linkExploration() const { return m_fricerca.data(); }

bool TMainForm::linkSearchRunning() const { return m_fricerca && m_fricerca->Busy(); }

// applyStyle counts only in the call that creates the window. If the diagram command made it
// first, a later call with true returns it with its flags unchanged.
TFricerca& TMainForm::FetchLinkExploration(bool applyStyle)
{
    if (!m_fricerca) {
        RicercaHost host;
        host.document = m_document.get();
        host.editor = m_editor;
        host.openQuilLink = [this](const std::string& address) { OpenQuilLink(address); };
        host.openFileLink = [this](TXBKoggetto* link) { OpenFileLink(link); };
        host.openAddress = [this](const std::string& address) {
            OpenWithDesktop(QString::fromStdString(cp1252ToUtf8(address)));
        };
        host.deleteObjects = [this](const std::vector<TXBKoggetto*>& objects) { DeleteObjects(objects); };
        // The window is not freed inside its own callback; a message is posted instead. The
        // QPointer in it turns null if the window is destroyed before the message is read.
        host.closed = [this](QWidget* window) {
            PostWindowMessage(this, kMsgFreeWindow, QVariant::fromValue(QPointer<QObject>(window)),
                              QVariant::fromValue(QPointer<QObject>(window)));
        };
        m_fricerca = new TFricerca(dialogServices(), std::move(host), this);
        if (applyStyle)
            m_fricerca->setWindowFlag(Qt::WindowStaysOnTopHint, ReadOption("CercaTop") == "1");
    }
    return *m_fricerca;
}

void TMainForm::ShowLinkExploration(TFricerca& form, QWidget* tab)
{
    form.SetActiveTab(tab);
    form.show();
    form.raise();
    form.activateWindow();
    // Without the stay-on-top flag the main window leaves its maximized state, so that it does not
    // fill the screen behind the exploration window.
    if (!(form.windowFlags() & Qt::WindowStaysOnTopHint))
        showNormal();
}

void TMainForm::Ricercheipertestualiecancellazioni1Click()
{
    TFricerca& form = FetchLinkExploration(true);
    ShowLinkExploration(form, form.TScerca());
}

void TMainForm::Diagrammadeicollegamenti1Click()
{
    TFricerca& form = FetchLinkExploration(false);
    ShowLinkExploration(form, form.TSdiag());
}

// With reloaded true a new document is in place and the windows rebuild their data; with false
// only the page has changed.
void TMainForm::ResetSearchWindows(bool reloaded)
{
    // Each window has its own try block, so a failure in one neither escapes to the caller nor
    // keeps the next from being refreshed.
    try {
        if (reloaded && m_fricerca)
            m_fricerca->MarkOutdated();
    } catch (...) {
    }
    // A refresh of a side window never stops a load or a page change.
    try {
        if (TFcerca* form = searchWindow())
            reloaded ? form->ReloadKeywords() : form->ResetPageSearch();
    } catch (...) {
    }
    try {
        // A reload reaches the keywords window even while it is hidden. When there is no such
        // window the else branch runs too, and KeywordsFollowPage then does nothing.
        if (reloaded && m_fkeywords)
            m_fkeywords->Reload();
        else
            // Showing a page gives the editor the focus only when its window
            // is active: the keywords window follows the page all the same.
            KeywordsFollowPage();
    } catch (...) {
    }
}

} // namespace kq::writer
