// A new hypertext from a template, from a copy of an existing e-book, or
// blank: "N&uovo da..." and the HTML choice's copy of a page's e-book.
#include "writer/MainForm.h"

#include "model/TXBKset.h"
#include "platform/qt/DataFolders.h"
#include "writer/dialogs/base/PerUseDialog.h"
#include "writer/dialogs/pages/TFNewHyp.h"

namespace kq::writer {

namespace fs = std::filesystem;

std::optional<fs::path> TMainForm::ChooseNewHypertext(const fs::path& preset)
{
    auto dialog = std::make_unique<TFNewHyp>(dialogServices(), m_document->SharedServices(),
                                             DataFolderCandidates("quorin", "HypTemplates"), this);
    dialog->FileName = QString::fromStdString(preset.string());
    std::optional<fs::path> chosen;
    RunPerUseDialog<TFNewHyp>(std::move(dialog),
                              [&chosen](TFNewHyp& d) { chosen = fs::path(d.FileName.toStdString()); });
    return chosen;
}

void TMainForm::Nuovoda1Click()
{
    const std::optional<fs::path> chosen = ChooseNewHypertext({});
    if (!chosen || !AskSaveChanges())
        return;
    if (chosen->empty())
        NewDocument();
    else
        LoadDocument(*chosen, true);
}

void TMainForm::plugNewFromDialog()
{
    openCopyOfDocument = [this](const fs::path& source) { return ChooseNewHypertext(source); };
    copyPageFromDocument = [this](const fs::path& source, std::int32_t page) { CopyPageFromDocument(source, page); };
}

} // namespace kq::writer
