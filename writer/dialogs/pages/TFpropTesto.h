#pragma once
// The page properties: the shown page's title and background, its own header
// and footer pages, its next slide and delay, its Script/Meta text, and the
// frame that shows it when the page sits in a frame layout.

#include "writer/dialogs/base/DialogBase.h"
#include "writer/dialogs/tables/TableHtmlPanel.h"
#include "writer/dialogs/images/ChosenImage.h"

#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace kq {

class PageBrowser;
class TInsiemeCornici;
class TOzSpinEdit;
class TXBKFrame;
class TXBKoggetto;
class TXBKset;

// What the Script/Meta page edits: the page's auxiliary stream. The raw-HTML
// wrapper panel plugs in here with kScriptNote.
using PageScriptPanel = TableHtmlPanel;

inline constexpr const char* kScriptNote = "E' possibile inserire uno script, o testo HTML che sarà inserito tra "
                                           "<HEAD> e </HEAD>, senza alcun controllo.";

struct PagePropertiesHost {
    TXBKset* document = nullptr;
    TInsiemeCornici* editor = nullptr;
    // The link dialog in its page-choice mode; nullptr after Cancel.
    std::function<TXBKoggetto*(TXBKoggetto* preselected)> pickPage;
    // The image chooser; nothing after Cancel. Unset, the picture buttons are disabled.
    std::function<std::optional<ChosenImage>(TXBKoggetto* preselected)> choosePicture;
    // The Script/Meta panel; unset, a placeholder shows and the stream stays as it is.
    std::function<std::unique_ptr<PageScriptPanel>(QWidget* parent)> makeScriptPanel;
    std::function<void()> setModified;
};

class TFpropTesto : public DialogBase {
    Q_OBJECT
public:
    // The dialog pages an opener asks for.
    enum Opening { ScriptMeta = 0, FrameProperties = 1, HeaderFooter = 2, TextProperties = 3, OtherFunctions = 4 };

    TFpropTesto(DialogServices& services, PagePropertiesHost host, QWidget* parent = nullptr);
    ~TFpropTesto() override;

    // Set by the opener before showing.
    TXBKoggetto* Page = nullptr;
    TXBKFrame* Frame = nullptr;
    int OpenOn = TextProperties;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TSjavaScript = nullptr;
    QWidget* TScornici = nullptr;
    QWidget* TShead = nullptr;
    QWidget* TSprop = nullptr;
    QWidget* TSaltro = nullptr;
    // Text properties.
    QLineEdit* EditTit = nullptr;
    QLineEdit* EhypVer = nullptr;
    QLabel* SColSfondo = nullptr;
    QLabel* SColSfondo2 = nullptr;
    QPushButton* BcoloreSfondo = nullptr;
    QToolButton* FromHypSf = nullptr;
    QCheckBox* CBsfondo = nullptr;
    QCheckBox* CBfixed = nullptr;
    QToolButton* BVisImmagine = nullptr;
    QLabel* DisplaySf = nullptr;
    QLineEdit* EhtmRedir = nullptr;
    QCheckBox* CBnosing = nullptr;
    TOzSpinEdit* EbrowseSeq = nullptr;
    TOzSpinEdit* EseqNum = nullptr;
    QCheckBox* CBuseBrowseSeq = nullptr;
    // Header and footer.
    QButtonGroup* RGhead = nullptr;
    QButtonGroup* RGfoot = nullptr;
    QPushButton* Bhead = nullptr;
    QPushButton* Bfoot = nullptr;
    // Read-only previews of the chosen pages; a page link followed inside
    // one chooses its page, "Indietro" goes back.
    TInsiemeCornici* ICheader = nullptr;
    TInsiemeCornici* ICfooter = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    // Other functions.
    QCheckBox* CBchangepage = nullptr;
    TOzSpinEdit* Ecambia = nullptr;
    QPushButton* BscegliPagC = nullptr;
    QLabel* Label8 = nullptr;
    TInsiemeCornici* icCambia = nullptr;
    QToolButton* BindietroC = nullptr;
    // Frame properties.
    QLineEdit* EditTitCor = nullptr;
    QCheckBox* CBscroll = nullptr;
    QCheckBox* CBsize = nullptr;
    QCheckBox* CBborder = nullptr;
    QButtonGroup* RGnuova = nullptr;
    QButtonGroup* RGdim = nullptr;
    TOzSpinEdit* EditPerc = nullptr;
    TOzSpinEdit* EditSpaz = nullptr;
    PageBrowser* Pages = nullptr;
    QTimer TimerPag;

    void RGdimClick();
    void FromHypSfClick();
    void BcoloreSfondoClick();
    void ChooseBackgroundPicture();

protected:
    void FormShow() override;
    void FormClose() override;
    bool OkChecks() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QWidget* buildProp();
    QWidget* buildHead();
    QWidget* buildOther();
    QWidget* buildFrame();
    void tabChanged();
    void refreshHeadFoot(bool head);
    void headFootClicked(bool head);
    void refreshSlidePage();
    void showSlideChoice();
    // The previews (TFpropTestoPreviews.cpp).
    TInsiemeCornici* makePreview(QWidget* parent, const char* name);
    void showInPreview(TInsiemeCornici* preview, TXBKoggetto* page);
    void connectPreviews();
    void linkFollowed(TInsiemeCornici* preview, TXBKoggetto* object);
    void goBack(TInsiemeCornici* preview);
    void prepareFramePage();
    void frameListChosen(int page);
    void setBackground(std::int32_t colour);
    void showPicture();
    TXBKoggetto* picture() const;
    bool isRootFrame() const;
    bool canRun() const { return Page && Frame; }

    PagePropertiesHost m_host;
    std::unique_ptr<PageScriptPanel> m_script;
    TXBKoggetto* m_header = nullptr;
    TXBKoggetto* m_footer = nullptr;
    TXBKoggetto* m_nextSlide = nullptr;
    TXBKoggetto* m_picture = nullptr;
    std::unique_ptr<TXBKoggetto> m_newPicture;
    std::int32_t m_background = 0;
    std::int32_t m_framePageAtShow = -1;
    bool m_frameShowsNew = false;
    bool m_otherVisited = false;
    bool m_framePrepared = false;
    int m_pagesListed = -1;
    bool m_radioGuard = false;
    bool m_loaded = false;
    // What a preview's "Indietro" brings back: the choice in force before
    // its last followed link, so the stored choice is the page shown.
    struct Choice {
        int radio = -1;
        TXBKoggetto* page = nullptr;
        bool saved = false;
    };
    Choice m_beforeHeader, m_beforeFooter, m_beforeSlide;
};

} // namespace kq
