// The main window's search commands: they open the search window on the
// tab they stand for, or repeat its last search.
#include "writer/MainForm.h"

#include "components/qt/CommandTable.h"
#include "editor/qt/TInsiemeCornici.h"
#include "model/TOggettiHel.h"
#include "model/TXBKset.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/search/TFcerca.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>

#include <memory>
#include <vector>

namespace kq::writer {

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
        host.busy = [this, scopes](bool busy) {
            if (busy)
                scopes->push_back(std::make_unique<CommandRunner::BusyScope>(m_commands));
            else if (!scopes->empty())
                scopes->pop_back();
        };
        host.nestedOff = [this] {
            if (QAction* nested = action("NestedButton"))
                nested->setChecked(false);
            m_editor->SetShowNested(false);
        };
        host.editMenuEnabled = [this](bool enabled) {
            if (QMenu* edit = CommandMenu(*this, "EditMenu"))
                edit->menuAction()->setEnabled(enabled);
        };
        return new TFcerca(dialogServices(), std::move(host), this);
    });
}

void TMainForm::ShowSearchWindow(TFcerca& form, QWidget* tab)
{
    form.SetActiveTab(tab);
    form.show();
    form.raise();
    form.activateWindow();
}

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
    if (form->ActiveTab() != form->TSsost()) {
        form->BContinuaNellIpertestoClick();
    } else if (m_editor->ReadOnly()) {
        ShowSearchWindow(*form, form->TSparola());
        if (!(form->windowFlags() & Qt::WindowStaysOnTopHint))
            showNormal();
    }
}

void TMainForm::ResetSearchWindows(bool reloaded)
{
    TFcerca* form = searchWindow();
    if (!form)
        return;
    try {
        if (reloaded)
            form->ReloadKeywords();
        else
            form->ResetPageSearch();
    } catch (...) {
        // A refresh of a side window never stops a load or a page change.
    }
}

} // namespace kq::writer
