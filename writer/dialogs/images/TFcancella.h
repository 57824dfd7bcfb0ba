#pragma once
// Deleting album objects: shows where each chosen object is used (found in
// the background while the dialog is open) and on OK drops every reference to
// them from the pages and prototypes, then frees them.

#include "writer/dialogs/base/DialogBase.h"
#include "writer/dialogs/images/TOzSearchThread.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace kq {

class TOzSearchThread;
class TXBKoggetto;
class TXBKset;

// What the deletion asks of the editor: the page it shows (-1 none) and
// showing another one.
struct DeletionEditor {
    std::function<int()> shownPage;
    std::function<void(int page)> showPage;
};

class TFcancella final : public DialogBase {
    Q_OBJECT
public:
    TFcancella(TXBKset& document, DeletionEditor editor, DialogServices& services, QWidget* parent = nullptr);
    ~TFcancella() override;

    void SetObjects(const std::vector<TXBKoggetto*>& objects);
    TOzSearchThread* SearchThread() const { return m_thread; }

    QTabWidget* PageControl1 = nullptr;
    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPlainTextEdit* MemoList = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* MemoSel = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QPushButton* BOk = nullptr;
    QPushButton* BAnnulla = nullptr;

protected:
    bool OkChecks() override;
    void FormShow() override;
    void FormClose() override;

private:
    void StopSearch();
    void DeleteChosen();

    TXBKset& m_document;
    DeletionEditor m_editor;
    std::vector<std::int32_t> m_refs;
    QPointer<TOzSearchThread> m_thread;
};

} // namespace kq
