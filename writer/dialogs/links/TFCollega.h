#pragma once
// The link and page dialog: chooses the target of a link (a page of this or
// another e-book, an address, a packed file), picks a page or an address for
// another dialog, makes a new page (blank, copied, from a template or from
// an HTML file) and pastes a page into the current one. The caller sets
// Mode and the input fields, shows it modally and reads the result. Cached:
// what must not pass from one use to the next is reset at show and close.

#include "components/qt/WrappingTabWidget.h"
#include "model/TemporaryPage.h"
#include "writer/dialogs/base/DialogBase.h"
#include "writer/dialogs/base/FileBrowser.h"
#include "writer/dialogs/links/TFCollegaModes.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTimer;
class QWidget;

namespace kq {

class DocumentServices;
class PageBrowser;
class ScreenCursors;
class TInsiemeCornici;
class TOzSpinEdit;
class TXBKCustomFrameSet;
class TXBKListView;
class TXBKoggetto;
class TXBKset;
class TXBKtoHtml;

class TFCollega;

// What the dialog asks of the main window.
struct CollegaHost {
    TXBKset* document = nullptr;
    // The main editor: its pages' unsaved edits show in the preview, OK
    // shows a page there and new pages are shown and filled there.
    TInsiemeCornici* editor = nullptr;
    const ScreenCursors* cursors = nullptr;
    // The main window's Save As (the other-e-book tab of an unsaved document).
    std::function<void()> saveAs;
    // The main window's deletion of document objects.
    std::function<void(const std::vector<TXBKoggetto*>&)> deleteObjects;
    // The file finder (mode 0 e-books, 3 HTML files); caption empty: its own.
    std::function<std::optional<QString>(QWidget* parent, int mode, const QString& caption, const QString& preset)>
        findFile;
    // The folders that may hold the templates, the user's first.
    std::function<std::vector<std::filesystem::path>()> templateFolders;
};

class TFCollega : public DialogBase {
    Q_OBJECT
public:
    // Called with the dialog and the object OK is about to return.
    using TCLinkEvent = std::function<void(TFCollega& sender, TXBKoggetto*& object)>;

    static constexpr const char* kSaveFirst =
        "Sarebbe necessario salvare l'ipertesto in corso di editing, per poter stabilire correttamente i "
        "riferimenti. Procedo?";
    static constexpr const char* kPageCopyCaption = "Copio pagina da preesistente";
    static constexpr int kFastPreviewChars = 4999;

    TFCollega(DialogServices& services, CollegaHost host, QWidget* parent = nullptr);
    ~TFCollega() override;

    // --- in: written before each show
    std::uint8_t Mode = 0;
    TCLinkEvent OnLinkChosen;
    TXBKoggetto* CurrentObject = nullptr;
    std::int32_t Anchor = -1;
    QString PasteFile;
    std::int32_t PastePage = -1;
    // --- out: read after OK
    TXBKoggetto* ChosenObject = nullptr;
    std::uint8_t PageChanged = 0;
    // A new object OK made (an address) that nobody took; taking it gives
    // the caller ownership, else the dialog frees it at its next show.
    std::unique_ptr<TXBKoggetto> TakeMadeObject(TXBKoggetto* object);

    // Refused modes: false and nothing shown.
    int exec() override;

    // --- components
    QWidget* PanelTopp;
    QLabel* LabelLAb;
    // Nine tabs in mode 0: they wrap into rows, each caption whole.
    WrappingTabWidget* PageControl1;
    QWidget* TSlinkInterno;
    QWidget* TSaltroIpertesto;
    QWidget* TSinternet;
    QWidget* TSzip;
    QWidget* TSmodelli;
    QWidget* TSlinkInternoC;
    QWidget* TSaltroIpertestoC;
    QWidget* TShtml;
    QWidget* TSvuota;
    // Page tab
    QWidget* Panel_LI;
    QLabel* LabelNuova;
    QLabel* LabelScelta;
    QLabel* LabelNum;
    QLabel* LabelAggiornata;
    PageBrowser* Pages;
    TInsiemeCornici* PreviewTmp;
    QWidget* PanelAncora;
    // Other e-book tab
    QWidget* Panel_AI;
    QLabel* LabelNuovaI;
    FileBrowser* FilesAI;
    QWidget* PanelPagineAI;
    QLineEdit* EditAI;
    QPushButton* BCercaAI;
    TInsiemeCornici* PreviewAI;
    // Over PreviewAI: its last visited, cover and contents page.
    QToolButton* SBindietroAI;
    QToolButton* SBcopertinaAI;
    QToolButton* SBsommarioAI;
    QWidget* PanelLinkAI;
    QLineEdit* ElinkAI;
    // Address book
    QButtonGroup* RGtipoIndIntern;
    TXBKListView* XBKListViewInt;
    QPushButton* BAggiungi;
    QPushButton* BCestinaInt;
    // Packed file
    QWidget* PanelCollZip;
    QTabWidget* PageControlZip;
    QWidget* TSalbum;
    QWidget* TSdisco;
    QLineEdit* EditZip;
    QPushButton* BCercaZip;
    QPushButton* BCestinaZip;
    TXBKListView* XBKListViewZip;
    FileBrowser* FilesZip;
    QComboBox* FilterComboBoxZip;
    // Templates and HTML
    FileBrowser* FilesMod;
    TInsiemeCornici* PreviewMod;
    QToolButton* SBindietroMod;
    QToolButton* SBricaricaMod;
    FileBrowser* FilesHtml;
    QLabel* LabelHtml;
    QPushButton* BHyp;
    QCheckBox* CBpreview;
    QCheckBox* CBfast;
    TInsiemeCornici* PreviewHtml;
    // Bottom panel
    QPushButton* BOk;
    QPushButton* BAnnulla;
    QPushButton* BokNotChange;
    QWidget* PanelAncor;
    QLabel* Label15;
    TOzSpinEdit* EditAncor;
    QCheckBox* CBsfondo;
    QTimer* Timer1;
    QTimer* Timer2;
    QTimer* TimerAI;

    // --- what the tabs do (public for the tests, as a user would trigger them)
    CollegaTab ActiveTab() const;
    void ActivateTab(CollegaTab tab);
    bool OkEnabled() const;
    void UpdateOk();
    // The page tab shows page n, from the editor's unsaved text when a page
    // view of the editor holds it.
    void ShowPage(int n);
    // An anchor clicked in a preview, or its number.
    void AnchorClicked(std::int32_t number);
    // Opens a file and page (the other e-book, or this one's page tab).
    void OpenFileAndPage(const QString& file, int page);
    // The page the other-e-book tab has chosen, -1 with none.
    int SelectedPageAI() const;
    // The address the other-e-book tab writes (document text); empty and a
    // message box when the file cannot be linked.
    std::string AddressAI();
    void AggiungiClick();
    void UpdateHtml();
    // The tab hint (tests call it as hovering would).
    void ShowTabHint(int index);
    TXBKset& XBKsetHtml() const { return *m_htmlDocument; }

protected:
    void FormShow() override;
    void FormClose() override;
    bool OkChecks() override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTop();
    void buildPageTab();
    void buildOtherTab();
    void buildInternetTab();
    void buildZipTab();
    void buildTemplateTab();
    void buildHtmlTab();
    void buildBottom();
    QWidget* addTab(const char* name, const char* caption);
    void setTabCaption(CollegaTab tab, const char* caption);
    QWidget* tabWidget(CollegaTab tab) const;
    void tabChanged();
    void movePanels(CollegaTab tab);
    void preselect();
    void okClick(std::uint8_t flag);
    bool finishOk(std::uint8_t flag);
    // False when the tab could do nothing (the dialog stays open).
    bool okOnTab(std::uint8_t flag);
    bool makeNewPage();
    // A page of another e-book: its references made to lead where they led.
    std::vector<std::uint8_t> adoptForeignPage(const std::vector<std::uint8_t>& text, TXBKCustomFrameSet& source);
    TXBKCustomFrameSet* copySource();
    void createBlankPage();
    void chooseObject(TXBKoggetto* object);
    void choose(std::unique_ptr<TXBKoggetto> made);
    void updateAI(int page);
    void otherTabActivated();
    void internetActivated();
    void zipActivated();
    void templateActivated();
    void updateTemplate();
    void htmlActivated();
    void daIpertestoClick();
    void anchorTick();
    void clearTemporaryPage();
    void copyShortcut();
    void reloadZip();
    void deleteSelected(TXBKListView* list);
    void dropBareAddresses();

    CollegaHost m_host;
    std::unique_ptr<TXBKset> m_htmlDocument;
    std::unique_ptr<TXBKtoHtml> m_htmlConverter;
    std::unique_ptr<TXBKoggetto> m_made;
    const CollegaModeRow* m_row = nullptr;
    int m_shownPage = -1;
    // The page of the editor-synchronised preview, while it shows one.
    std::optional<TemporaryPage> m_tmpPage;
    int m_reselectPage = -1;
    bool m_addressEdited = false;
    // Address-book entries added while shown, by reference.
    std::vector<std::int32_t> m_addedAddresses;
    QString m_markerFile;
    int m_markerPage = -1;
    int m_anchorTicks = 0;
    bool m_showing = false;
    bool m_cursorOverridden = false;
    CollegaTab m_lastTab = CollegaTab::LinkInterno;
};

} // namespace kq
