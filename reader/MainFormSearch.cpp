// The reader's search commands: one search window, opened on the tab each
// command stands for, or repeating its last search. The reader never
// replaces: its window hides that tab.
#include "reader/MainForm.h"

#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/TOggettiHel.h"
#include "model/TXBKset.h"
#include "writer/dialogs/search/TFcerca.h"

#include <QAction>
#include <QStatusBar>

namespace kq::reader {

namespace {

void showOn(TFcerca& form, QWidget* tab)
{
    form.SetActiveTab(tab);
    form.show();
    form.raise();
    form.activateWindow();
}

} // namespace

TFcerca* TMainForm::searchWindow() const { return m_search.data(); }

TFcerca& TMainForm::searchWindowOnce()
{
    if (!m_search) {
        SearchHost host;
        host.document = m_document.get();
        host.editor = m_editor;
        host.status = [this](const QString& text) {
            if (text.isEmpty())
                statusBar()->clearMessage();
            else
                statusBar()->showMessage(text);
        };
        // No idle state to switch and the Edit menu left alone: the reader has neither.
        host.nestedOff = [this] {
            if (QAction* nested = action("NestedButton"))
                nested->setChecked(false);
            NestedButtonClick();
        };
        m_search = new TFcerca(*m_dialogServices, std::move(host), this);
    }
    return *m_search;
}

void TMainForm::CercaKeyButtonClick(bool fromToolbar)
{
    TFcerca& form = searchWindowOnce();
    const bool noKeywords = m_document->ObjectCount(keyword) == 0;
    showOn(form, fromToolbar && noKeywords ? form.TSparola() : form.TSkey());
}

void TMainForm::Cercasostituisci1Click()
{
    TFcerca& form = searchWindowOnce();
    showOn(form, form.TSparola());
}

void TMainForm::Cercaconoperatori1Click()
{
    TFcerca& form = searchWindowOnce();
    showOn(form, form.TSparola());
}

void TMainForm::CercaSostituisci2Click()
{
    TFcerca& form = searchWindowOnce();
    showOn(form, form.TSsost());
}

void TMainForm::Ripetiultimaricerca1Click()
{
    TFcerca* form = searchWindow();
    if (!form)
        return Cercasostituisci1Click();
    // The replace tab never shows here; its command would do nothing.
    if (form->ActiveTab() != form->TSsost())
        form->BCNellaPaginaClick();
}

void TMainForm::Ripetinellipertesto1Click()
{
    TFcerca* form = searchWindow();
    if (!form)
        return Cercasostituisci1Click();
    if (form->ActiveTab() != form->TSsost())
        form->BContinuaNellIpertestoClick();
    else
        showOn(*form, form->TSparola());
}

void TMainForm::CercaButtonClick() { m_editor->FocusActive(); }

} // namespace kq::reader
