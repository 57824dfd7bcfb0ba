// The tips window after start-up, and the Tools dialogs that list the
// toolbars and the open windows.
#include "writer/MainForm.h"

#include "model/u3UtilsOptions.h"
#include "writer/dialogs/base/PerUseDialog.h"
#include "writer/dialogs/windows/TFFinestre.h"
#include "writer/dialogs/windows/TFtoolbar.h"

namespace kq::writer {

void TMainForm::KeepOrFreeTipWindow()
{
    if (!m_tipWindow)
        return;
    // A command-line action (printing) takes the start: no tips then.
    if (m_deferred->nextAction() == NextAction::Print || m_viewerMode || ReadOption("autoHideTip") == "1") {
        delete m_tipWindow.data();
        return;
    }
    m_tipWindow->setWindowTitle(QStringLiteral("Suggerimenti"));
}

void TMainForm::Toolbars1Click()
{
    RunPerUseDialog(std::make_unique<TFtoolbar>(dialogServices(), *this, this));
}

void TMainForm::Finestre1Click()
{
    RunPerUseDialog(std::make_unique<TFFinestre>(dialogServices(), this, this));
}

CommandHandlers TMainForm::windowCommandHandlers()
{
    return {
        {"Toolbars1Click", [this](QAction&) { RunDialogCommand([this] { Toolbars1Click(); }); }},
        {"Finestre1Click", [this](QAction&) { RunDialogCommand([this] { Finestre1Click(); }); }},
        {"BPluginTextClick", [this](QAction&) { BPluginTextClick(); }},
        // The button edits the picture; its arrow drops the plug-ins down.
        {"BPluginImgClick", [this](QAction&) { RunDialogCommand([this] { EditaImgClick(); }); }},
    };
}

} // namespace kq::writer
