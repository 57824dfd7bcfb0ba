#pragma once
// The export dialog: pages of the open document as HTML pages, an HTML Help
// project, RTF in one file or one file per page, a WinHelp project, plain
// text, or DOC files through the office suite. Each kind keeps its own
// settings in section "exp\<kind>".

#include "writer/dialogs/base/DialogBase.h"
#include "convert/TXBKconv.h"
#include "writer/dialogs/exchange/ExchangeContext.h"

#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace kq {

class ExportFolderPane;
class ExportListPane;
class TOzSpinEdit;
class TXBKListHtmlToTx;

inline constexpr const char* kExportCaption = "Esportazione";
inline constexpr const char* kHcpPathOption = "HcpPath";

enum ExportKind : std::uint8_t {
    kExpHtml = 0,
    kExpHtmlHelp = 1,
    kExpRtfOne = 2,
    kExpRtfPerPage = 3,
    kExpWinHelp = 4,
    kExpText = 5,
    kExpDocOne = 6,
    kExpDocPerPage = 7,
};

// "Export in corso, fase P: N%"; a total of 0 reads 0 %.
QString ProgressText(const char* what, int position, int phase, int total);

class TFexp : public DialogBase {
    Q_OBJECT
public:
    TFexp(DialogServices& services, ExchangeContext context, QWidget* parent = nullptr);
    ~TFexp() override;

    void SetTargetFile(const std::filesystem::path& file);
    void LoadKindSettings();
    void SaveKindSettings();
    void ShowProgress(int position, int phase, int total);
    int CurrentKind() const { return m_kind; }
    // Page indexes of the rows taken, in list order.
    std::vector<std::int32_t> RowsTaken() const;

    // The exports, F being a folder ending in "/"; false when nothing was written.
    bool ExportHtml(const std::string& folder, std::vector<std::int32_t>* pageList);
    void ExportRtfOneFile(const std::vector<std::int32_t>& pages);
    std::vector<std::string> ExportRtfPerPage(const std::vector<std::int32_t>& pages);
    bool RunCommandLine(const QString& program, const QStringList& args, const QString& folder);

    void CBformatoClick();
    void BscegliTutteClick();
    void BscegliClick();
    void BopzioniClick();
    void BSfogliaClick();
    void BnuovacartClick();
    void BCercaClick();

    QComboBox* CBformato;
    QTabWidget* Tabs;
    QWidget* TSexp;
    QWidget* TSpath;
    QWidget* TSopzioni;
    ExportListPane* ExportList;
    TXBKListHtmlToTx* XBKListHtmlToTx1;
    QPushButton* BscegliTutte;
    QPushButton* Bscegli;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    QLineEdit* Edit1;
    ExportFolderPane* Browser;
    QToolButton* BCerca;
    QToolButton* Bnuovacart;
    QToolButton* SpeedButton12;
    QToolButton* ToolbarButton972;
    QLabel* LabelPrinc;
    QLineEdit* Eprinc;
    QPushButton* Bopzioni;
    QCheckBox* CBhcp;
    QRadioButton* RBusaReg;
    QRadioButton* RBpath;
    QLineEdit* EhcpPath;
    QPushButton* BSfoglia;
    QCheckBox* CBtitKey;
    QCheckBox* CBimg;
    TOzSpinEdit* Elargh;
    TOzSpinEdit* Elungh;
    TOzSpinEdit* Etop;
    TOzSpinEdit* Ebottom;
    TOzSpinEdit* Esx;
    TOzSpinEdit* Edx;
    QLabel* LabelStatus;
    QPushButton* BOk;
    QPushButton* BAnnulla;

protected:
    void FormShow() override;
    bool OkChecks() override;

private:
    void Export();
    void ExportHtmlHelp(const std::string& folder, const std::string& main);
    void ExportWinHelp(const std::string& folder, const std::string& main);
    void ExportDoc(const std::string& folder, const std::string& main, bool perPage);
    void UpgradePages();
    void ShowFolder();
    std::string Folder() const;
    std::filesystem::path TempFolder() const;
    void StartCompiler(const std::filesystem::path& project, bool winHelp);

    ExchangeContext m_context;
    // The converters' progress handlers before the dialog (html, rtf, txt).
    TMyExpProgressEvent m_savedProgress[3];
    std::uint8_t m_kind = kExpRtfOne;
    bool m_loading = false;
};

} // namespace kq
