#pragma once
// The import dialog: HTML files (also the pages a start page reaches through
// its links), RTF files, WinHelp RTF sources with a report, plain text and
// source files, and DOC files through the office suite, as new pages of the
// open document. Each kind keeps its settings in section "imp\<kind>".

#include "writer/dialogs/base/DialogBase.h"
#include "convert/TXBKconv.h"
#include "writer/dialogs/exchange/ExchangeContext.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;

namespace kq {

class ImportListCrawl;
class TOzFileComboBox;
class TOzFileListView;
class TOzSpinEdit;
struct RtfImportReportLine;

inline constexpr const char* kImportCaption = "Importazione";
inline constexpr const char* kChooseAFile = "Occorre scegliere almeno un file";

enum ImportKind : std::uint8_t {
    kImpHtml = 0,
    kImpRtfPages = 1,
    kImpRtfPerFile = 2,
    kImpWinHelp = 3,
    kImpText = 4,
    kImpDocPages = 5,
    kImpDocPerFile = 6,
};

// The memo of the WinHelp import report.
QString WinHelpReportText(const std::vector<RtfImportReportLine>& report);

class TFimp : public DialogBase {
    Q_OBJECT
public:
    TFimp(DialogServices& services, ExchangeContext context, QWidget* parent = nullptr);
    ~TFimp() override;

    // Appends a file to the chosen ones and selects the first kind that takes it.
    void AddFile(const QString& path);
    bool FileMatchesKind(const QString& extension) const;
    void ShowProgress(int position, int phase, int total);
    void LoadKindSettings();
    void SaveKindSettings();
    int CurrentKind() const { return m_kind; }
    QStringList ChosenFiles() const;
    // Files dropped from the shell.
    void DropFiles(const QStringList& files);
    // Runs the import as OK does; false when the dialog stays.
    bool Import();

    void CBformatoClick();
    void BAggiungiFileClick();
    void BcancFilClick();
    // Starts the crawl of the pages Eroot reaches; it runs in slices, with
    // the progress bar and BFermaLista shown, and lists them when it ends.
    void BDetListaClick();
    bool CrawlRunning() const;
    // The work of one slice of the crawl (links read; a file counts more):
    // a few milliseconds, so "Interrompi" acts at once.
    static constexpr std::size_t kCrawlSliceWork = 1024;
    void BLevaPagClick();
    void SpeedButton4Click();
    void BVisImmagineClick();
    void BcoloreSfondoClick();

    QComboBox* CBformato;
    QLabel* PanelImp;
    QTabWidget* Tabs;
    QWidget* TSpath;
    QTabWidget* PathTabs;
    QWidget* TSnormalPath;
    QWidget* TSrecur;
    QWidget* TSopzioni;
    QLineEdit* Edit1;
    QToolButton* BCerca;
    QToolButton* Bnuovacart;
    QToolButton* SpeedButton12;
    QToolButton* ToolbarButton972;
    TOzFileComboBox* OzFileComboBox1;
    TOzFileListView* OzFileListView1;
    QPushButton* BAggiungiFile;
    QPushButton* BcancFil;
    QTreeWidget* FilesScelti;
    QLabel* Lmain1;
    QLabel* Lmain;
    QLineEdit* Eroot;
    QToolButton* SpeedButton4;
    TOzSpinEdit* ELivelli;
    QPushButton* BDetLista;
    QPushButton* BFermaLista;
    QTreeWidget* LVpages;
    QLabel* LabNum;
    QPushButton* BLevaPag;
    QCheckBox* Cbgif;
    TOzSpinEdit* ENumParPerPag;
    QCheckBox* CBsummary;
    TOzSpinEdit* Etit;
    QCheckBox* CBcomune;
    QCheckBox* CBsfondo;
    QToolButton* BVisImmagine;
    QFrame* SColSfondo2;
    QToolButton* BcoloreSfondo;
    QCheckBox* CBskipTable;
    QLabel* LabelStatus;
    QProgressBar* ProgressBar1;
    QPushButton* BOk;
    QPushButton* BAnnulla;

protected:
    void FormShow() override;
    bool OkChecks() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void AppendFile(const QString& path);
    void UpdateMainLabel();
    void ShowFolder();
    void SetBackgroundColour(std::uint32_t colour);
    std::vector<std::string> RunDocConversion(const std::vector<std::string>& files);
    int ImportRtf(const std::vector<std::string>& files, bool split);
    void CrawlSlice();
    // Ends the crawl (at its end or when stopped) and lists what it found.
    void FinishCrawl();

    void ScheduleCrawlSlice();

    std::unique_ptr<ImportListCrawl> m_crawl;
    QString m_crawlRoot;

    ExchangeContext m_context;
    // The converters' progress handlers before the dialog (html, rtf, txt).
    TMyExpProgressEvent m_savedProgress[3];
    std::uint8_t m_kind = kImpRtfPages;
    TXBKoggetto* m_background = nullptr;
    // A picture new to the document that the chooser gave: it joins the
    // document only when the import runs, so that Annulla leaves no trace.
    std::unique_ptr<TXBKoggetto> m_newBackground;
    std::uint32_t m_colour = 0xFFFFFF;
};

} // namespace kq
