// The document-level and page-level dialogs the page commands open.
#include "writer/MainForm.h"

#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "writer/dialogs/base/PerUseDialog.h"
#include "writer/dialogs/pages/TFopzHyp.h"
#include "writer/dialogs/pages/TFpropTesto.h"

#include <QAction>

#include <string_view>

namespace kq::writer {

namespace {

constexpr std::uint8_t kPageChoice = 5;

// The dialog page each opener asks for, by the opener's name.
int pagePropertiesKind(std::string_view opener)
{
    if (opener == "Sceglipaginaincornice1")
        return TFpropTesto::FrameProperties;
    if (opener.starts_with("Testataepidipagina"))
        return TFpropTesto::HeaderFooter;
    if (opener == "Diapositive1")
        return TFpropTesto::OtherFunctions;
    // The page's head: its script and meta text.
    if (opener == "Meta1" || opener == "Adiniziopagina1")
        return TFpropTesto::ScriptMeta;
    return TFpropTesto::TextProperties;
}

} // namespace

HypertextOptionsHost TMainForm::hypertextOptionsHost()
{
    HypertextOptionsHost host;
    host.document = m_document.get();
    host.editor = m_editor;
    host.spellChecker = m_spellChecker.get();
    host.pickPage = [this](TXBKoggetto* preselected) { return PickLinkTarget(kPageChoice, preselected); };
    host.choosePicture = m_pageDialogs.backgroundPicture;
    host.setModified = [this] { SetModified(true); };
    return host;
}

PagePropertiesHost TMainForm::pagePropertiesHost()
{
    PagePropertiesHost host;
    host.document = m_document.get();
    host.editor = m_editor;
    host.pickPage = [this](TXBKoggetto* preselected) { return PickLinkTarget(kPageChoice, preselected); };
    host.choosePicture = m_pageDialogs.backgroundPicture;
    host.makeScriptPanel = m_pageDialogs.scriptPanel;
    host.setModified = [this] {
        m_editor->SetModified();
        SetModified(true);
    };
    return host;
}

void TMainForm::ShowPageProperties(int kind)
{
    TXBKpage* view = GetCurrentPage();
    if (!view)
        return;
    auto dialog = std::make_unique<TFpropTesto>(dialogServices(), pagePropertiesHost(), this);
    // The copy being edited: it is the one stored when the page is left.
    dialog->Page = view->PageObject();
    dialog->Frame = view->OwnerFrame();
    dialog->OpenOn = kind;
    RunPerUseDialog(std::move(dialog));
    // A new title shows at once, not when the page changes.
    if (auto* box = qobject_cast<TXBKbox*>(m_editor->ActiveControl()))
        textStatus(box);
}

void TMainForm::DiPagina1Click(QAction* sender)
{
    ShowPageProperties(pagePropertiesKind(sender ? sender->objectName().toStdString() : std::string()));
}

void TMainForm::Proprietaipertesto1Click()
{
    RunPerUseDialog(std::make_unique<TFopzHyp>(dialogServices(), hypertextOptionsHost(), this));
}

} // namespace kq::writer
