// Opening documents, the caption, the recent list, drops and the viewer set-up.
#include "reader/MainForm.h"

#include "components/qt/AddToRecentDocs.h"
#include "components/qt/CommandTable.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKset.h"
#include "reader/ReaderMenus.h"
#include "writer/TFabout.h"
#include "writer/dialogs/search/TFcerca.h"
#include "writer/dialogs/user/TFAskName.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QToolButton>
#include <QUrl>

namespace kq::reader {

namespace fs = std::filesystem;

namespace {

// Opening from the Open command, the recent list or a drop ends in LoadDocument, which refills the
// one document object while the frame set is unlinked from it, then brings the caption, the recent
// list and the commands up to date. EditButtonClick puts the window into its read-only viewer
// state after a load or a new document. The recent names live in m_recentFiles, and the File
// menu's entries are rebuilt from it after each change.
constexpr const char* kRecentProperty = "recentFile";
constexpr const char* kFileMenu = "FileMenu";
constexpr const char* kRecentSeparator = "Nrecent";

// Recent entries and the caption name the whole path, so two names of one
// file are one entry.
fs::path wholePath(const fs::path& given)
{
    // weakly_canonical also accepts a path whose last parts do not exist, so a missing file still
    // gets a full name and can be taken off the recent list. With /home/u as the current folder
    // and no links, "docs/../a.xbk" becomes "/home/u/a.xbk".
    std::error_code ec;
    fs::path file = fs::weakly_canonical(fs::absolute(given, ec), ec);
    return ec || file.empty() ? given : file;
}

} // namespace

fs::path TMainForm::DocumentFile() const { return m_document->XBKFileName(); }

bool TMainForm::LoadDocument(const fs::path& given)
{
    const fs::path file = wholePath(given);
    // The views are emptied and unlinked before New() resets the document they show. The link
    // comes back after the load even when it failed, so the window has a document either way.
    m_editor->Clear();
    m_editor->SetLinkedXBKset(nullptr);
    m_document->New();
    // The loader says whether it worked; its boxes have told the user why not.
    const bool loaded = m_document->LoadFromFile(file);
    m_editor->SetLinkedXBKset(m_document.get());
    enableDocumentCommands();
    if (!loaded) {
        // A recent entry whose file no longer loads disappears from the menu once it has been
        // tried.
        RemoveRecentFile(file);
        if (m_document->XBKFileName().empty())
            UpdateCaption(kUntitled);
    } else {
        UpdateCaption(file);
        AddRecentFile(file);
        AddToRecentDocs(QString::fromStdString(file.string()));
    }
    m_editor->SetReadOnly(true);
    m_editor->GoCoverPage();
    EditButtonClick();
    if (m_search) {
        try {
            m_search->ReloadKeywords();
        } catch (const std::exception&) {
            // A keyword list that cannot be read leaves the search window as it was.
        }
    }
    m_editor->FocusActive();
    return loaded;
}

void TMainForm::NewDocument()
{
    UpdateCaption(kUntitled);
    m_editor->Clear();
    m_editor->SetLinkedXBKset(nullptr);
    m_document->New();
    m_editor->SetLinkedXBKset(m_document.get());
    // HistoryEntry reads a negative page number as no page, so the empty document adds nothing to
    // the history.
    m_editor->SetMainPageNumber(-1);
    EditButtonClick();
}

void TMainForm::UpdateCaption(const fs::path& name)
{
    m_shownFile = name;
    // The untitled name stands alone. For a file only the last part of the path is shown:
    // "/books/a.xbk" gives "a.xbk - " and the reader's title.
    if (name == kUntitled) {
        setWindowTitle(QString::fromLatin1(kUntitled));
        return;
    }
    setWindowTitle(QStringLiteral("%1 - %2").arg(QString::fromStdString(name.filename().string()),
                                                 QString::fromStdString(ReaderTitle())));
}

// An action that opens a submenu is enabled without looking for a handler; the others need their
// "handler" property to name one in m_boundHandlers.
void TMainForm::enableDocumentCommands()
{
    // Only what has its command yet: the rest stays disabled.
    for (const char* name : DocumentCommands())
        if (QAction* a = action(name))
            a->setEnabled(a->menu() || m_boundHandlers.contains(a->property("handler").toString()));
    SetCommandVisible(*this, "PrintButton", true);
}

void TMainForm::AddRecentFile(const fs::path& file)
{
    m_lastFile = file;
    m_recentFiles.add(file.string());
    UpdateRecentMenu();
}

void TMainForm::RemoveRecentFile(const fs::path& file)
{
    m_recentFiles.remove(file.string());
    UpdateRecentMenu();
}

void TMainForm::UpdateRecentMenu()
{
    QMenu* menu = CommandMenu(*this, kFileMenu);
    if (!menu)
        return;
    // actions() returns a copy of the list, so deleting an action, which also takes it out of the
    // menu, does not disturb the loop. The property marks the entries made below; the menu's fixed
    // items lack it and stay.
    for (QAction* a : menu->actions())
        if (a->property(kRecentProperty).isValid())
            delete a;
    SetCommandVisible(*this, kRecentSeparator, !m_recentFiles.files().empty());
    for (const std::string& path : m_recentFiles.files()) {
        auto* entry = new QAction(QString::fromStdString(path), menu);
        entry->setProperty(kRecentProperty, QString::fromStdString(path));
        // Opening the file rebuilds this menu and deletes the very entry that was clicked, so the
        // command carries its own copy of the path.
        connect(entry, &QAction::triggered, this, [this, path] { run([this, path] { RecentFileClick(path); }); });
        menu->addAction(entry);
    }
}

void TMainForm::RecentFileClick(const std::string& file) { LoadDocument(fs::path(file)); }

void TMainForm::FileOpen()
{
    // An untitled document has no folder, so the chooser then gets an empty path.
    const fs::path folder = DocumentFile().parent_path();
    if (const auto file = m_chooser->chooseOpenFile(this, folder))
        LoadDocument(*file);
}

void TMainForm::FileExit() { close(); }

void TMainForm::EditorDropFile(const QStringList& files)
{
    if (files.isEmpty())
        return;
    // Just the first file counts, with its extension in either letter case: "Book.XBK" opens, but
    // dropping "notes.txt" and "book.xbk" in that order opens nothing.
    const fs::path first = fs::path(files.front().toStdString());
    QString extension = QString::fromStdString(first.extension().string()).toLower();
    if (extension == QStringLiteral(".xbk"))
        LoadDocument(first);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* e)
{
    // Web addresses are left out here, so a drop of them alone gives an empty list, which
    // EditorDropFile ignores.
    QStringList files;
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    e->acceptProposedAction();
    run([this, &files] { EditorDropFile(files); });
}

void TMainForm::EditButtonClick()
{
    m_editor->DropActiveControl();
    for (const char* name : ViewerHiddenCommands())
        SetCommandVisible(*this, name, false);
    m_panels[0]->clear();
    // An equal minimum and maximum fix the panel's width.
    m_panels[1]->setMinimumWidth(kPanel1ViewerWidth);
    m_panels[1]->setMaximumWidth(kPanel1ViewerWidth);
    // Without an address the invitation would end in mid-sentence.
    const std::string address = WriterDownloadAddress();
    m_panels[2]->setText(address.empty() ? QString()
                                         : QString::fromLatin1(kGetWriterText) + QString::fromStdString(address));
    m_editor->SetReadOnly(true);
    m_editor->DropActiveControl();
}

void TMainForm::CoverButtonClick() { m_editor->GoCoverPage(); }

void TMainForm::SummaryButtonClick() { m_editor->GoSummaryPage(); }

void TMainForm::HelpAbout(QAction* sender)
{
    if (sender && sender->objectName() == QStringLiteral("Userdata1")) {
        if (m_hooks.askUserData)
            m_hooks.askUserData(*this);
        else
            AskUserData(this);
    } else {
        writer::TFabout about(false, m_launcher, this, Product::Reader);
        about.BOk()->show();
        about.exec();
    }
    // The window can be closed while a dialog runs its own event loop, so the focus is set only if
    // it is still open.
    if (!m_closed)
        m_editor->FocusActive();
}

} // namespace kq::reader
