// Opening, loading and new documents; the caption and the recent list.
#include "writer/MainForm.h"

#include "components/qt/AddToRecentDocs.h"
#include "convert/TXBKtoTxt.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKset.h"
#include "model/XBKheader.h"
#include "model/u3UtilsOptions.h"
#include "model/uMsgDirBoxes.h"
#include "platform/Cp1252.h"
#include "platform/qt/DataFolders.h"
#include "platform/qt/Launcher.h"
#include "writer/FileKinds.h"
#include "writer/SilentAbort.h"
#include "writer/dialogs/exchange/TFimp.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QStatusBar>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace kq::writer {

namespace {

// A pipe would block the window, a device never end: as the import dialog,
// refuse anything but a plain file.
bool isTextFile(const std::filesystem::path& file, MessageBoxes& messages)
{
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec))
        return true;
    messages.ShowWarning(kChooseAFile);
    return false;
}

} // namespace

namespace fs = std::filesystem;

namespace {

// Kept in the settings and compared with what is opened later: the whole path.
fs::path wholePath(const fs::path& given)
{
    std::error_code ec;
    fs::path file = fs::weakly_canonical(fs::absolute(given, ec), ec);
    return ec || file.empty() ? given : file;
}

// The viewer's caption keeps this much of the title and " - (".
constexpr qsizetype kViewerCaptionCut = 83;

// The product's address with its note, from the settings; none by default.
QString captionSuffix()
{
    const std::string suffix = ReadOption("CaptionSuffix");
    return suffix.empty() ? QString() : QStringLiteral(" - ") + QString::fromStdString(suffix) + QStringLiteral(" - ");
}

} // namespace

bool TMainForm::AskSaveChanges()
{
    if (m_viewerMode || !IsModified())
        return true;
    const std::string question = "Salvo le modifiche fatte a " + m_currentFile.string() + "?";
    switch (m_services->Messages().AskYesNoCancel(question)) {
    case kIdNo:
        return true;
    case kIdYes:
        FileSave();
        // A save that failed or was cancelled stops the command as Cancel
        // does: what follows would throw the unsaved edits away.
        if (!m_saveSucceeded)
            throw SilentAbort();
        return true;
    default:
        throw SilentAbort();
    }
}

void TMainForm::UpdateCaption(const fs::path& name)
{
    const QString app = QString::fromStdString(m_switches.applicationTitle());
    // The viewer names the document by its title, but still knows its file.
    m_currentFile = name;
    if (m_viewerMode) {
        const std::string title =
            cp1252ToUtf8(std::as_const(*m_document).Header().shortString(XBKheader::TitleAt, XBKheader::TitleMax));
        QString head = QString::fromStdString(title) + QStringLiteral(" - (");
        head.truncate(kViewerCaptionCut);
        setWindowTitle(head + app + QStringLiteral(")") + captionSuffix());
        return;
    }
    QString caption = QString::fromStdString(name.filename().string());
    if (name != kUntitled && IsExampleFile(name))
        caption += QStringLiteral(" [esempio]");
    setWindowTitle(caption + QStringLiteral(" - ") + app + captionSuffix());
}

bool TMainForm::LoadDocument(const fs::path& given, bool asTemplate)
{
    CommandRunner::BusyScope busy(m_commands);
    const fs::path file = wholePath(given);
    ResetSearchWindows(true); // the link searches stop before the document goes
    m_editor->SetLinkedXBKset(nullptr);
    ClearVisitedPages();
    m_document->New();
    m_editor->SetBrowseMode(false);
    // The loader says whether it worked; its boxes have told the user why not.
    const bool loaded = m_document->LoadFromFile(file);
    m_editor->SetLinkedXBKset(m_document.get());
    AddFirstPages();
    if (!loaded) {
        RemoveRecentFile(file);
        UpdateCaption(kUntitled);
    } else if (asTemplate) {
        UpdateCaption(kUntitled);
    } else {
        UpdateCaption(file);
        AddRecentFile(file);
        m_pendingRecentDocs << QString::fromStdString(file.string());
        if (m_startFinished)
            tellRecentDocs();
    }
    if (!loaded)
        GiveDocumentTheSpellLanguage();
    SetModified(false);
    if (loaded)
        FollowDocumentLanguage();
    // The mode chosen below decides whether the cover plays. A failed load
    // leaves a new document, whose cover page the editor makes only where
    // the user may type.
    m_editor->ActivePreview = false;
    m_editor->SetReadOnly(loaded || m_viewerMode);
    m_editor->GoCoverPage();
    if (!loaded)
        SetModified(false); // the cover page just made is no change of the author's
    SetEditButtonDown(m_document->GetEditPassword() == "." && !m_viewerMode);
    EditButtonClick();
    ResetSearchWindows(true);
    return loaded;
}

void TMainForm::NewDocument()
{
    CommandRunner::BusyScope busy(m_commands);
    UpdateCaption(kUntitled);
    m_editor->SetLinkedXBKset(nullptr);
    m_document->New();
    m_editor->SetLinkedXBKset(m_document.get());
    m_editor->SetBrowseMode(false);
    ClearVisitedPages();
    // Editable before it shows the cover: the editor makes the missing cover
    // page only where the user may type.
    if (!m_viewerMode)
        m_editor->SetReadOnly(false);
    m_editor->GoCoverPage();
    GiveDocumentTheSpellLanguage();
    if (!m_viewerMode)
        SetModified(false);
    SetEditButtonDown(!m_viewerMode);
    EditButtonClick();
}

void TMainForm::AddRecentFile(const fs::path& file)
{
    if (m_viewerMode)
        return;
    m_lastFile = file;
    if (IsExampleFile(file))
        return;
    m_recentFiles.add(file.string());
}

void TMainForm::RemoveRecentFile(const fs::path& file) { m_recentFiles.remove(file.string()); }

void TMainForm::FileNew()
{
    CommandRunner::BusyScope busy(m_commands);
    AskSaveChanges();
    NewDocument();
}

void TMainForm::FileOpen()
{
    AskSaveChanges();
    const fs::path folder = m_currentFile == kUntitled ? fs::path() : m_currentFile.parent_path();
    NormalStyle();
    if (const auto file = m_chooser->chooseOpenFile(this, folder))
        OpenAnyFile(*file, false);
}

void TMainForm::RecentFileClick(const std::string& file)
{
    // A file moved away since: said so, and the open document stays.
    std::error_code ec;
    if (!fs::exists(fs::path(file), ec)) {
        m_services->Messages().ShowWarning(file + std::string(kMissingFile));
        RemoveRecentFile(fs::path(file));
        return;
    }
    AskSaveChanges();
    OpenAnyFile(fs::path(file), false);
}

void TMainForm::OpenAnyFile(const fs::path& file, bool ask)
{
    CommandRunner::BusyScope busy(m_commands);
    switch (ClassifyFile(file)) {
    case FileKind::Native:
        if (ask)
            AskSaveChanges();
        LoadDocument(file, false);
        break;
    case FileKind::Picture:
        break;
    case FileKind::PlainText:
        if (!isTextFile(file, m_services->Messages()))
            break;
        NewImportedDocument(file, ask);
        ImportTextFiles({file});
        break;
    case FileKind::OtherText:
        NewImportedDocument(file, ask);
        ImportFilesAtOnce({file});
        break;
    case FileKind::Html:
        OpenHtmlFile(file, ask);
        break;
    case FileKind::Other:
        OpenWithDesktop(QString::fromStdString(file.string()));
        break;
    }
}

void TMainForm::NewImportedDocument(const fs::path& file, bool ask)
{
    if (ask)
        AskSaveChanges();
    // A new document without its empty cover page: the first text becomes
    // page 0, so a one-page text saves back into its own file.
    m_editor->SetLinkedXBKset(nullptr);
    m_document->New();
    // A new book, as "Nuovo ebook" makes: its text is checked in the checker's language.
    GiveDocumentTheSpellLanguage();
    m_editor->SetLinkedXBKset(m_document.get());
    m_editor->SetBrowseMode(false);
    UpdateCaption(wholePath(file));
    AddRecentFile(wholePath(file));
    SetModified(false);
    SetEditButtonDown(true);
    EditButtonClick();
}

void TMainForm::ImportTextFiles(const std::vector<fs::path>& files)
{
    std::vector<std::string> names;
    for (const fs::path& f : files)
        names.push_back(f.string());
    // The page on show goes into the document first, so the import adds to it.
    const int shown = m_editor->MainPageNumber();
    m_editor->SetMainPageNumber(-1);
    const int first = m_txtConverter->ImportFiles(names, false);
    statusBar()->clearMessage(); // the converter's progress is over
    // The imported text is what the user wants to see.
    m_editor->SetMainPageNumber(first >= 0 ? first : shown);
}

void TMainForm::EditorDropFile(const QStringList& files)
{
    if (files.isEmpty())
        return;
    CommandRunner::BusyScope busy(m_commands);
    const fs::path first = fs::path(files.front().toStdString());
    const FileKind kind = ClassifyFile(first);
    if (kind == FileKind::Native) {
        AskSaveChanges();
        LoadDocument(first, false);
        return;
    }
    // A viewer opens books and nothing else.
    if (m_viewerMode)
        return;
    switch (kind) {
    case FileKind::Native:
        break;
    case FileKind::PlainText:
        // A pipe or a device dropped as text is refused before the import dialog reads it.
        if (!std::all_of(files.begin(), files.end(), [this](const QString& f) {
                const fs::path path(f.toStdString());
                return ClassifyFile(path) != FileKind::PlainText || isTextFile(path, m_services->Messages());
            }))
            break;
        ImportDroppedFiles(files);
        break;
    case FileKind::OtherText:
    case FileKind::Html:
        ImportDroppedFiles(files);
        break;
    case FileKind::Picture:
        InsertDroppedPicture(files.front());
        break;
    case FileKind::Other:
        break;
    }
}

void TMainForm::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* e)
{
    // Local files only, of any length; other addresses are not files to open.
    QStringList files;
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    e->acceptProposedAction();
    if (!files.isEmpty())
        m_commands.run([this, files] { EditorDropFile(files); });
}

void TMainForm::tellRecentDocs()
{
    // Rewrites the desktop's list file: it can wait for the first paint.
    for (const QString& file : std::exchange(m_pendingRecentDocs, {}))
        AddToRecentDocs(file);
}

} // namespace kq::writer
