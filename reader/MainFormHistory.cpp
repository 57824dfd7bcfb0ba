// The history of visited pages in the toolbar box, Back and Forward, and
// the "quil:" addresses the history and the links open.
#include "reader/MainForm.h"

#include "writer/dialogs/search/TFcerca.h"

#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/DocLinks.h"
#include "model/TXBKset.h"
#include "platform/CaseFold.h"
#include "platform/ReadOnlyFile.h"
#include "platform/Cp1252.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

namespace kq::reader {

namespace fs = std::filesystem;

std::string TMainForm::HistoryEntry() const
{
    const int page = m_editor->MainPageNumber();
    if (page < 0)
        return {};
    return "quil://" + m_document->XBKFileName().string() + "|" + std::to_string(page);
}

void TMainForm::EditorPageChanged()
{
    // A new page: the search in the page starts again.
    if (m_search)
        m_search->ResetPageSearch();
    if (!m_historyCombo)
        return;
    SuppressHistory suppress(*this);
    const std::string entry = HistoryEntry();
    if (entry.empty() || !m_recording || m_editor->IsShowingTmpFrameSet())
        return;
    const QString text = QString::fromStdString(entry);
    // With A, B, C in the box and B selected, visiting D gives A, B, D, C with D selected at index
    // 2. In an empty box the index is -1, so the first entry goes to 0.
    const int selected = m_historyCombo->currentIndex();
    if (selected >= 0 && m_historyCombo->itemText(selected) == text)
        return;
    // After the selected entry; the ones after it stay reachable.
    m_historyCombo->insertItem(selected + 1, text);
    GoToHistoryItem(selected + 1);
}

void TMainForm::GoToHistoryItem(int index)
{
    if (!m_historyCombo || index < 0 || index >= m_historyCombo->count())
        return;
    const bool wasRecording = std::exchange(m_recording, false);
    // The destructor puts the old value back even when opening the address throws; otherwise no
    // later page would be recorded.
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{m_recording, wasRecording};
    OpenQuilLink(utf8ToCp1252(m_historyCombo->itemText(index).toStdString()));
    {
        SuppressHistory suppress(*this);
        m_historyCombo->setCurrentIndex(index);
        // The end of an entry tells the pages apart: it stays in sight.
        if (QLineEdit* edit = m_historyCombo->lineEdit())
            edit->end(false);
    }
    setBackForward(index);
}

void TMainForm::setBackForward(int index)
{
    // With three entries, index 0 allows only Forward, index 2 only Back and index 1 both. A
    // single entry allows neither.
    const bool back = index > 0;
    const bool forward = index < m_historyCombo->count() - 1;
    for (const char* name : {"BPrecedente", "Indietro1"})
        if (QAction* a = action(name))
            a->setEnabled(back);
    for (const char* name : {"Bseguente", "Avanti1"})
        if (QAction* a = action(name))
            a->setEnabled(forward);
}

bool TMainForm::CanGoBack() const
{
    const QAction* a = action("BPrecedente");
    return a && a->isEnabled();
}

bool TMainForm::CanGoForward() const
{
    const QAction* a = action("Bseguente");
    return a && a->isEnabled();
}

void TMainForm::BPrecedenteClick()
{
    // From the first entry this asks for index -1, which GoToHistoryItem ignores.
    if (m_historyCombo)
        GoToHistoryItem(m_historyCombo->currentIndex() - 1);
}

void TMainForm::BseguenteClick()
{
    if (m_historyCombo)
        GoToHistoryItem(m_historyCombo->currentIndex() + 1);
}

void TMainForm::HistoryComboClick()
{
    if (!m_suppress && m_historyCombo)
        GoToHistoryItem(m_historyCombo->currentIndex());
}

bool TMainForm::OpenIfOtherDocument(const fs::path& file)
{
    const fs::path& open = m_document->XBKFileName();
    // Different names can lead to one file, so sameFile is asked when the names differ, unless the
    // open document is untitled.
    if (file == open || (!open.empty() && sameFile(file, open)))
        return true;
    LoadDocument(file);
    // False means that another document was open before, not that the load failed: LoadDocument's
    // own result is not passed on.
    return false;
}

void TMainForm::OpenQuilLink(const std::string& address)
{
    // A stale CD folder is forgotten; the reader never asks for one here.
    RegistryCdPathSetting setting;
    const CdPathProvider cdPath = [&setting](std::string_view part) {
        const std::string folder = setting.read();
        std::error_code ec;
        if (!folder.empty() && !fs::is_directory(fs::path(folder), ec))
            setting.write("");
        return GetCdPath(part, false, setting, {});
    };
    DocLinkTarget target;
    if (!ParseDocLink(address, m_document->XBKFileName(), cdPath, target))
        return;
    std::error_code ec;
    if (!target.sameDocument) {
        if (target.file.empty())
            NewDocument();
        else if (fs::is_regular_file(fs::path(target.file), ec))
            LoadDocument(fs::path(target.file));
        else
            return; // a missing file does nothing, not even a message
    }
    // Page -2 asks for the cover; other negative numbers leave the page as it is.
    if (target.page >= 0) {
        // When EditorPageChanged selects a fresh entry, its page is already shown and need not be
        // set again.
        if (m_editor->MainPageNumber() != target.page)
            m_editor->SetMainPageNumber(target.page);
    } else if (target.page == -2) {
        m_editor->GoCoverPage();
    }
}

} // namespace kq::reader
