#pragma once
// The print dialog. Mode 0: the author lists the pages to print (from a
// browsing preview, the current page, all pages or the default order), sets
// the options and prints the list, one job per page. Mode 1: only the
// document's default page order, a tree of chapters and pages that is also
// the exports' table of contents.

#include "writer/dialogs/base/DialogBase.h"

#include <QPointer>

#include <cstdint>
#include <functional>

class QAction;
class QCheckBox;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolButton;
class QWidget;

namespace kq {

class PageChoiceList;
class PrintDevice;
class TFscegliPag;
class TInsiemeCornici;
class TOzSpinEdit;
class TPageSetupDialog;
class TXBKListView;
class TXBKorderedTree;
class TXBKoggetto;
class TXBKset;

inline constexpr const char* kPrintPreviewSetting = "clicprintprev";
inline constexpr const char* kOrderPreviewSetting = "anteprintprev";
inline constexpr const char* kOrderCaption = "Ordine predefinito pagine; Capitoli;";
inline constexpr const char* kNewChapter = "Nuovo capitolo";
inline constexpr const char* kAskResetOrder =
    "Cancello tutto, quindi listo tutte le pagine dell'ipertesto in ordine, sei sicuro?";

struct PrintDialogHost {
    TXBKset* document = nullptr;
    // The main editor: its page is the current one.
    TInsiemeCornici* editor = nullptr;
    // Margins and printer profile of the jobs.
    const TPageSetupDialog* pageSetup = nullptr;
    // Where the jobs go.
    PrintDevice* device = nullptr;
    // Marks the document modified, as an edit in the editor would (never
    // in the reader, which only prints).
    std::function<void()> markModified;
};

class TFprint : public DialogBase {
    Q_OBJECT
public:
    TFprint(DialogServices& services, PrintDialogHost host, QWidget* parent = nullptr);
    ~TFprint() override;

    // 0 print, 1 the default order only; set before showing.
    std::uint8_t mode = 0;

    // The print list.
    void AddPageToList(std::int32_t ref);
    void BAggiungiPaginaClick();
    void BCorrenteClick();
    void SpeedButton2Click();
    void BtutteClick();
    void BupClick();
    void BdownClick();
    void BdelPageClick();
    // Prints the list; a job that cannot start ends the print with a
    // PrintJobError carrying the no-printer text.
    void BOkClick();
    // The default order.
    void BaddCapitoloClick(bool insert = true);
    void BaddPaginaClick(bool insert = true);
    void BScegliClick();
    void BCancellaClick();
    void BokeyClick();
    void NodeClick();
    // Shows the next slide of the page the preview shows.
    static void NextSlide(TInsiemeCornici& preview);
    // The page chooser, once made.
    TFscegliPag* Chooser() const;

    QTabWidget* PageControl1;
    QWidget* TSstampa;
    QWidget* TSordine;
    QWidget* TSOpzioni;
    PageChoiceList* PagScelte;
    QPushButton* BAggiungiPagina;
    QPushButton* Btutte;
    QPushButton* BCorrente;
    QPushButton* SpeedButton2;
    QToolButton* Bup;
    QToolButton* Bdown;
    QToolButton* BdelPage;
    TInsiemeCornici* Preview;
    QToolButton* BIndietro;
    QToolButton* BCurPag;
    QToolButton* BSummary;
    QToolButton* BCover;
    QCheckBox* CBsegna;
    QCheckBox* CBprev;
    QWidget* PanelSx;
    TXBKorderedTree* XBKorderedTree1;
    TXBKListView* XBKListView1;
    QMenu* PopOrdina;
    QAction* Aggiungicapitolo1;
    QAction* Aggiungicapitoloincoda1;
    QAction* Aggiungipagina1;
    QAction* Aggiungipaginaincoda1;
    QPushButton* BaddCapitolo;
    QToolButton* BupN;
    QToolButton* BdownN;
    QToolButton* BFullExpand;
    QToolButton* BCancella;
    TInsiemeCornici* PreviewOrd;
    QToolButton* BindietroOrd;
    QToolButton* BCurPageO;
    QToolButton* BsummaryO;
    QToolButton* BcoverO;
    QPushButton* BaddPagina;
    QPushButton* BScegli;
    QCheckBox* CBante;
    QCheckBox* CBsfondo;
    QCheckBox* CBsfondoTab;
    TOzSpinEdit* Escale;
    QPushButton* BOk;
    QPushButton* Bokey;
    QPushButton* BAnnulla;
    QProgressBar* ProgressBar1;

protected:
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool reader() const;
    QWidget* BuildPrintTab();
    QWidget* BuildOrderTab();
    QWidget* BuildOptionsTab();
    void ConnectPreview(TInsiemeCornici* preview);
    void ShowListedPage();
    void ShowPageInPreview(TInsiemeCornici& preview, int page);
    void ShowCurrentPage(TInsiemeCornici& preview);
    // The editor's page is laid out in a preview only once the dialog is up
    // and the preview's tab shows, from the event loop; a page the user
    // shows first wins.
    bool& PreviewPending(const TInsiemeCornici& preview);
    void ShowPendingPreviewLater();
    void ShowPendingPreview();
    // The preview's page, laid out first if it waits.
    TXBKoggetto* PreviewPage(TInsiemeCornici& preview);
    void ShowSelectedNode();
    void UpdateOrderButtons();
    void PreviewDoLink(TXBKoggetto* target);
    void MarkModified();
    void SelectRoot();
    void CancelNodeEdit();

    PrintDialogHost m_host;
    QPointer<TFscegliPag> m_chooser;
    QSplitter* m_listSplit = nullptr;
    bool m_previewPending = false;
    bool m_orderPreviewPending = false;
};

} // namespace kq
