// Save, Save as and Save as template; the list of errors of a failed save.
#include "writer/MainForm.h"

#include "convert/TXBKtoTxt.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TPosListEl.h"
#include "editor/qt/TXBKpage.h"
#include "model/TOggettiHel.h"
#include "model/TXBKset.h"
#include "model/XBKheader.h"
#include "model/u3UtilsText.h"
#include "model/uMsgDirBoxes.h"
#include "platform/CaseFold.h"
#include "platform/Cp1252.h"
#include "platform/qt/DataFolders.h"
#include "writer/FileKinds.h"
#include "writer/TFlistErr.h"
#include "writer/dialogs/base/HiddenPageScope.h"
#include "platform/qt/BusyCursor.h"

#include <QGuiApplication>
#include <QStatusBar>

#include <exception>
#include <vector>

namespace kq::writer {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAskExampleFolder =
    "Sei sicuro di voler salvare questo file nella directory degli esempi? Scegli No per cambiare il path.";
constexpr const char* kAskTemplateFolder =
    "Sei sicuro di voler salvare questo file come modello? Scegli No per cambiare il path.";
constexpr const char* kNativeExtension = ".xbk";

// The folder save dialogs propose for templates: the user's, made when missing.
fs::path userTemplatesFolder()
{
    const fs::path folder = DataFolderCandidates("quorin", "HypTemplates").front();
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder;
}

// Keeps the caret across a save, which shows the page again: when the scope
// ends, however it ends, the caret is back where the user left it, unless the
// window is closing.
class KeptCaret {
public:
    KeptCaret(TXBKCustomFrameSet& editor, const bool& closing) : m_editor(editor), m_closing(closing)
    {
        m_editor.SaveCaretPath(m_path);
    }
    ~KeptCaret()
    {
        if (m_closing)
            return;
        try {
            m_editor.RestoreCaretPath(m_path);
            m_editor.FocusActive();
        } catch (const std::exception&) {
            // A page that no longer has the place keeps the caret where showing it left it.
        }
    }
    KeptCaret(const KeptCaret&) = delete;
    KeptCaret& operator=(const KeptCaret&) = delete;

private:
    TXBKCustomFrameSet& m_editor;
    const bool& m_closing;
    std::vector<TPosListEl> m_path;
};

// The name Save as proposes for a book that was named after a file of another kind.
std::string bookNameFor(const fs::path& file)
{
    return fs::path(file).replace_extension(kNativeExtension).filename().string();
}

} // namespace

bool TMainForm::IsExampleFile(const fs::path& file) const { return IsInDataFolder(file, "quorin", "es_xbk"); }

bool TMainForm::IsTemplateFile(const fs::path& file) const
{
    return IsInDataFolder(file, "quorin", "Templates") || IsInDataFolder(file, "quorin", "HypTemplates");
}

void TMainForm::FileSave()
{
    if (m_viewerMode)
        return;
    if (m_currentFile == kUntitled) {
        FileSaveAs();
        return;
    }
    // A text file holds one page: a document of more pages goes native
    // instead of losing all but the one on show.
    if (IsPlainTextSaveName(m_currentFile) && m_document->ObjectCount(testoHtml) > 1) {
        FileSaveAsProposing(bookNameFor(m_currentFile));
        return;
    }
    const KeptCaret caret(*m_editor, m_closed);
    SaveDocumentAs(m_currentFile, kSaveByExtension, true, false);
}

void TMainForm::SaveBeforeExport()
{
    // Saved under its own name, a book named after a page of another format
    // would only come back to the export dialog and its question.
    if (m_currentFile != kUntitled && ClassifyFile(m_currentFile) != FileKind::Native &&
        !IsPlainTextSaveName(m_currentFile)) {
        FileSaveAsProposing(bookNameFor(m_currentFile));
        return;
    }
    FileSave();
}

void TMainForm::FileSaveAs()
{
    if (m_viewerMode)
        return;
    FileSaveAsProposing(m_currentFile.stem().string());
}

void TMainForm::FileSaveAsProposing(const std::string& proposed)
{
    CommandRunner::BusyScope busy(m_commands);
    // Cancel saves nothing: the save question's caller must not go on.
    m_saveSucceeded = false;
    const int page = m_editor->MainPageNumber();
    // Outlives the hidden page: the caret goes back once the page shows again.
    const KeptCaret caret(*m_editor, m_closed);
    // Stores the page's content into the document; shown again however the dialog ends.
    HiddenPageScope hidden(page, [this](int shown) {
        if (!m_closed && m_editor->MainPageNumber() != shown)
            m_editor->SetMainPageNumber(shown);
        m_editor->setEnabled(true);
    });
    const fs::path folder = m_currentFile == kUntitled ? fs::path() : m_currentFile.parent_path();
    NormalStyle();
    const auto choice = m_chooser->chooseSaveFile(this, folder, proposed);
    if (!choice)
        return;
    m_editor->SetMainPageNumber(page);
    setExportPrefix(choice->file);
    SaveDocumentAs(choice->file, choice->filterIndex, false, false);
}

void TMainForm::Salvacomemodello1Click()
{
    if (m_viewerMode)
        return;
    CommandRunner::BusyScope busy(m_commands);
    m_saveSucceeded = false;
    const std::string proposed = m_currentFile == kUntitled ? std::string(kUntitledTemplate)
                                                            : m_currentFile.filename().string();
    NormalStyle();
    const KeptCaret caret(*m_editor, m_closed);
    const auto choice = m_chooser->chooseSaveFile(this, userTemplatesFolder(), proposed);
    if (!choice)
        return;
    setExportPrefix(choice->file);
    SaveDocumentAs(choice->file, choice->filterIndex, true, true);
}

void TMainForm::setExportPrefix(const fs::path& chosen)
{
    std::string prefix = UnderscoreUnsafe(utf8ToCp1252(chosen.filename().string()));
    prefix = toLower1252(prefix.substr(0, XBKheader::ExpPrefixMax));
    if (const auto dot = prefix.rfind('.'); dot != std::string::npos && dot > 0)
        prefix.erase(dot);
    m_document->Header().setShortString(XBKheader::ExpPrefixAt, XBKheader::ExpPrefixMax, prefix);
}

void TMainForm::SaveDocumentAs(const fs::path& file, int type, bool flush, bool asTemplate)
{
    if (m_viewerMode)
        return;
    CommandRunner::BusyScope busy(m_commands);
    m_saveSucceeded = true;
    if (IsPlainTextSaveName(file))
        type = kSavePlainText;
    else if (ClassifyFile(file) == FileKind::Native)
        type = kSaveNative;

    switch (type) {
    case kSaveNative:
        saveNative(file, asTemplate);
        break;
    case kSavePlainText:
        savePlainText(file, flush);
        break;
    default:
        // Other formats are exports: the export dialog takes the name.
        m_saveSucceeded = false;
        OpenExportDialog(file);
        break;
    }
    m_editor->setFocus();
    m_editor->FocusActive();
}

bool TMainForm::saveNative(fs::path file, bool asTemplate)
{
    file.replace_filename(UnderscoreUnsafe(file.filename().string()));
    const char* question = nullptr;
    if (IsExampleFile(file))
        question = kAskExampleFolder;
    else if (!asTemplate && IsTemplateFile(file))
        question = kAskTemplateFolder;
    if (question) {
        const int answer = m_services->Messages().AskYesNoCancel(question);
        if (answer == kIdNo) {
            FileSaveAs();
            return false;
        }
        if (answer != kIdYes) {
            m_saveSucceeded = false;
            return false;
        }
    }
    if (!m_document->SaveToFile(file)) {
        m_saveSucceeded = false;
        ShowSaveErrors();
        return false;
    }
    UpdateCaption(file);
    SetModified(false);
    AddRecentFile(file);
    m_deferred->restartSaveTimer();
    return true;
}

void TMainForm::savePlainText(const fs::path& file, bool flush)
{
    const int page = m_editor->MainPageNumber();
    if (flush && page >= 0) {
        // Showing the page again stores its edits into the document.
        m_editor->SetMainPageNumber(-1);
        m_editor->SetMainPageNumber(page);
    }
    BusyCursor cursor;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    TXBKtoTxt& converter = *m_txtConverter;
    converter.SetExportPath(file.parent_path().string());
    converter.SetExportFileName(file.string());
    const ExportStatus status = converter.ExportPage(nullptr, nullptr, page);
    if (!status.ok) {
        m_saveSucceeded = false;
        m_services->Messages().ShowError(status.message);
        return;
    }
    if (m_document->ObjectCount(testoHtml) == 1) {
        UpdateCaption(file);
        SetModified(false);
        AddRecentFile(file);
    }
    statusBar()->clearMessage();
}

void TMainForm::ShowSaveErrors()
{
    if (m_viewerMode || m_document->ErrorList().empty())
        return;
    TFlistErr dialog(this);
    dialog.setWindowTitle(QString::fromLatin1(kSaveFailedCaption));
    dialog.SetErrors(m_document->ErrorList());
    dialog.exec();
    m_editor->setFocus();
}

} // namespace kq::writer
