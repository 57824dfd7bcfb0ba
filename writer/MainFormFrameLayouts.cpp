// The main window's frame layouts (.frm files and the frame-set properties),
// the reaction to a new document, the font colour box's custom colour, the
// toolbar layout restored without touching the text, and the ruler kept on
// its box when the editor area is resized.

#include "writer/MainForm.h"

#include "components/qt/CommandTable.h"
#include "components/qt/TFColorComboBox.h"
#include "components/qt/TOzRuler.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/FrameLayoutFile.h"
#include "model/uMsgDirBoxes.h"
#include "platform/qt/DataFolders.h"
#include "writer/FlagScope.h"
#include "writer/MainFormLinks.h"
#include "writer/dialogs/SecondaryWindows.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/PerUseDialog.h"
#include "writer/dialogs/pages/TFpropCorn.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace kq::writer {

namespace fs = std::filesystem;

namespace {

// Tells the window when the editor area changed its size.
class ResizeWatch : public QObject {
public:
    ResizeWatch(QObject* watched, std::function<void()> resized)
        : QObject(watched)
        , m_resized(std::move(resized))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Resize)
            m_resized();
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> m_resized;
};

} // namespace

fs::path TMainForm::FrameLayoutFolder() const { return DataFolderCandidates("quorin", "ModelliCornici").front(); }

void TMainForm::setupFrameLayouts()
{
    new ResizeWatch(m_editor, [this] { PanelSottoInsiemeCorniciResize(); });
}

void TMainForm::SalvaDispCorniciClick()
{
    const auto file = dialogServices().ChooseSaveFile(this, QStringLiteral("Salva disposizione cornici"),
                                                      QStringLiteral("File cornici (*.frm)|*.frm"),
                                                      FrameLayoutFolder() / "");
    if (!file)
        return;
    fs::path target = *file;
    if (!target.has_extension())
        target += ".frm";
    WriteFrameLayoutFile(target, m_editor->SaveFramesToStream(0));
}

void TMainForm::Caricadisposizionecornici1Click()
{
    if (m_services->messages->AskYesNo("Sei sicuro?") != kIdYes)
        return;
    Caricadisposizionecornici2Click();
}

void TMainForm::Caricadisposizionecornici2Click() { OpenFrameSetProperties(TFpropCorn::kTabTemplates); }

void TMainForm::OpenFrameSetProperties(int tab)
{
    auto dialog = std::make_unique<TFpropCorn>(dialogServices(), *m_editor, FrameLayoutFolder(), this);
    dialog->StartTab = tab;
    RunPerUseDialog(std::move(dialog));
    m_editor->FocusActive();
}

void TMainForm::mainXBKsetAfterNew()
{
    // The windows are told even when the style box could not be filled.
    try {
        RefillStyleBox();
    } catch (...) {
        m_links->Windows().MainDocumentAfterNew();
        throw;
    }
    m_links->Windows().MainDocumentAfterNew();
}

void TMainForm::FontColorCustomColor()
{
    auto* box = qobject_cast<TFColorComboBox*>(CommandBox(*this, "FontColor"));
    if (!box)
        return;
    CommandRunner::BusyScope busy(m_commands);
    if (const auto chosen = dialogServices().ChooseColour(this, ColorFromModel(box->ColorValue())))
        box->SetColorValue(ColorToModel(*chosen));
}

void TMainForm::PanelSottoInsiemeCorniciResize()
{
    if (!m_ruler || !m_ruler->isVisible())
        return;
    // After the layout has placed the boxes in their new sizes.
    QTimer::singleShot(0, this, [form = QPointer<TMainForm>(this)] {
        if (!form || !form->m_ruler->isVisible())
            return;
        if (TXBKbox* box = form->m_editor->ActiveBox())
            form->EditorRulerPosChanged(box);
        form->m_ruler->update();
    });
}

void TMainForm::RestoreToolbarLayout(const QByteArray& state)
{
    // Moving toolbars keeps their boxes; none may apply its value to the text.
    FlagScope updating(m_updating, true);
    restoreState(state);
}

} // namespace kq::writer
