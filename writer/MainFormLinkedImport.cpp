// Following an auto-import link whose page is not in the document yet: the
// import dialog brings the linked file in.
#include "writer/MainForm.h"

#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/uMsgDirBoxes.h"
#include "platform/Cp1252.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/PerUseDialog.h"
#include "writer/dialogs/exchange/TFimp.h"

#include <QLabel>
#include <QStatusBar>

#include <system_error>

namespace kq::writer {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLinkedFileMissing = "Il collegamento richiama il file ";
constexpr const char* kSuggestOtherName = ", non presente. Vuoi suggerire un altro nome?";
constexpr const char* kHtmlFilter = "Files Html (*.htm,*.html)|*.htm;*.html";

bool isFile(const fs::path& file)
{
    std::error_code ec;
    return !file.empty() && fs::is_regular_file(file, ec);
}

// The import writes the path as the file system names it; a path typed in
// the link dialog is document text.
std::string linkedPath(const std::string& stored)
{
    const QString asUtf8 = QString::fromUtf8(stored.data(), qsizetype(stored.size()));
    if (isFile(fs::path(stored)) || asUtf8.toStdString() == stored)
        return stored;
    return cp1252ToUtf8(stored);
}

} // namespace

void TMainForm::ImportLinkedFile(TXBKoggetto* link)
{
    if (!link || m_viewerMode)
        return;
    std::string stored;
    try {
        const std::vector<std::uint8_t> bytes = link->ReadMainContent();
        stored.assign(bytes.begin(), bytes.end());
    } catch (const std::exception&) {
        // An unreadable stream names no file.
    }
    const std::string name = linkedPath(stored);
    fs::path file(name);
    if (!isFile(file)) {
        const std::string question = kLinkedFileMissing + ("\"" + name + "\"") + kSuggestOtherName;
        if (m_services->Messages().AskYesNo(question) != kIdYes)
            return;
        const auto chosen =
            dialogServices().ChooseOpenFile(this, QString(), QString::fromLatin1(kHtmlFilter), file.parent_path());
        if (!chosen)
            return;
        file = *chosen;
    }
    const int styles = m_document->ObjectCount(stileParagrafo);
    auto dialog = std::make_unique<TFimp>(dialogServices(), exchangeContext(), this);
    dialog->PanelImp->show();
    dialog->AddFile(QString::fromStdString(file.string()));
    raise();
    activateWindow();
    RunPerUseDialog(std::move(dialog));
    statusBar()->clearMessage();
    if (m_document->ObjectCount(stileParagrafo) != styles)
        EditorAddStyle();
    UpdateTextInterface();
    m_editor->FocusActive();
}

} // namespace kq::writer
