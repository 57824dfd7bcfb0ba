// The style dialogs the paragraph commands open: the style editor, made
// for each use, and the cached question of the style box.
#include "writer/MainForm.h"

#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "writer/dialogs/base/PerUseDialog.h"
#include "writer/dialogs/styles/TFstileRif.h"
#include "writer/dialogs/styles/TFstili.h"

#include <QLabel>

namespace kq::writer {

StyleDialogs TMainForm::ProgramStyleDialogs()
{
    StyleDialogs dialogs;
    dialogs.styles = [this](int mode, TXBKoggetto* style, TXBKoggetto* example) -> std::optional<std::string> {
        StyleEditorHost host;
        host.document = m_document.get();
        host.editor = m_editor;
        host.setModified = [this] { SetModified(true); };
        auto dialog = std::make_unique<TFstili>(dialogServices(), std::move(host), this);
        dialog->Mode = mode;
        dialog->StileDaMod = style;
        dialog->StileEsempio = example;
        std::optional<std::string> edited;
        const int result = RunPerUseDialog<TFstili>(std::move(dialog), [&edited](TFstili& d) {
            if (d.StileDaMod)
                edited = d.StileDaMod->GetName();
        });
        // Styles stored while moving through the list count even after Cancel.
        m_editor->RelayoutFrameBoxes();
        UpdateStatusPanels();
        return result == DialogBase::kResultOk ? edited : std::nullopt;
    };
    dialogs.choice = [this](const std::string& label) {
        TFstileRif& form = GetCachedDialog(m_fstileRif, [this] { return new TFstileRif(dialogServices(), this); });
        form.Label1->setText(QString::fromStdString(label));
        return form.exec();
    };
    return dialogs;
}

} // namespace kq::writer
