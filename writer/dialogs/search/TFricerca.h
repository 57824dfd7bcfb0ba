#pragma once
// The link exploration window: which pages use an object of the document,
// and a diagram of the pages linking to and from the editor's page, with
// double clicks walking on. The main window makes one and frees it when it
// reports itself closed.

#include "writer/dialogs/base/DialogBase.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;

namespace kq {

class TOzSearchThreadDaPer;
class TXBKCustomFrameSet;
class TXBKListView;
class TXBKoggetto;
class TXBKset;

struct RicercaHost {
    TXBKset* document = nullptr;
    TXBKCustomFrameSet* editor = nullptr;
    std::function<void(const std::string& address)> openQuilLink;
    std::function<void(TXBKoggetto* link)> openFileLink;
    // Any other address, to the desktop's opener.
    std::function<void(const std::string& address)> openAddress;
    std::function<void(const std::vector<TXBKoggetto*>& objects)> deleteObjects;
    // The window has closed: the main window frees it (once).
    std::function<void(QWidget* window)> closed;
};

class TFricerca : public DialogBase {
    Q_OBJECT
public:
    TFricerca(DialogServices& services, RicercaHost host, QWidget* parent = nullptr);
    ~TFricerca() override;

    void MarkOutdated();
    bool Busy() const { return m_busy; }
    void BuildDiagram();
    void StopSearches();

    QWidget* TScerca() const { return m_tsCerca; }
    QWidget* TSdiag() const { return m_tsDiag; }
    void SetActiveTab(QWidget* tab);

    void CBtipoRicChange();
    void IniziaRicercaClick();
    void BInterrompiClick();
    void BReloadClick();
    void BcancClick();
    // A double click on the selected object of a diagram list.
    void Browse(TXBKListView* list);

protected:
    void FormShow() override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void ObjectSearchSlice();
    void EndObjectSearch();
    void ObjectListClick();
    void Refresh();
    void ShowPage(std::int32_t ref);
    void AfterBrowse();

    RicercaHost m_host;
    bool m_objectsOutdated = true;
    bool m_diagramOutdated = true;
    bool m_active = false;
    bool m_closing = false;
    bool m_stopped = true;
    bool m_busy = false;
    std::int32_t m_searched = 0;
    std::int32_t m_nextPage = 0;
    QPointer<TOzSearchThreadDaPer> m_threadDa;
    QPointer<TOzSearchThreadDaPer> m_threadPer;

    QTabWidget* m_tabs = nullptr;
    QWidget* m_tsCerca = nullptr;
    QWidget* m_tsDiag = nullptr;
    QComboBox* m_tipoRic = nullptr;
    TXBKListView* m_listOgg = nullptr;
    TXBKListView* m_listTrov = nullptr;
    QPushButton* m_vaiAPag = nullptr;
    QPushButton* m_interrompi = nullptr;
    QProgressBar* m_progress = nullptr;
    TXBKListView* m_listDa = nullptr;
    TXBKListView* m_listPer = nullptr;
    QLabel* m_corrente = nullptr;
    QTimer* m_timer1 = nullptr;
};

} // namespace kq
