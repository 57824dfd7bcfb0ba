#pragma once
// "Collegamenti speciali:": makes a special link on the selected text, zone
// or image, or edits an existing one: an anchor of the page, a named frame
// or window, a separate window or pop-up, a new window, closing a window,
// the keyword search, the group's previous or next page, an auto import.
// Made for one use; the main window hands in what it owns as a host.

#include "components/qt/WrappingTabWidget.h"
#include "writer/dialogs/base/DialogBase.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;

namespace kq {

class TDatiFinPanel;
class TInsiemeCornici;
class TOzSpinEdit;
class TWrapperPanel;
class TXBKCustomFrameSet;
class TXBKoggetto;
class TXBKset;

struct SpecialLinkHost {
    TXBKset* document = nullptr;
    TXBKCustomFrameSet* editor = nullptr;
    // The text box or zone the link goes on, taken when the command ran: the
    // focus may move while the dialogs are open.
    QPointer<QWidget> control;
    // The link dialog (cached) in mode with the object preselected and the
    // anchor; true on OK with the chosen object and its anchor.
    std::function<bool(std::uint8_t mode, TXBKoggetto* current, std::int32_t& anchor, TXBKoggetto*& chosen)>
        pickTarget;
    // The chosen page joins the visited pages.
    std::function<void(std::int32_t page)> addVisitedPage;
    // The wrapper panel's references.
    std::function<void(QObject* sender, std::uint8_t kind, std::int32_t& reference)> pickReference;
    // The link dialog was cancelled: the link button goes back.
    std::function<void()> linkCancelled;
    // The low-resources guard, which may ask: false when the user was told
    // resources are too low and nothing is to be opened.
    std::function<bool()> resourcesAllow;
};

class TFLinkAction : public DialogBase {
    Q_OBJECT
public:
    TFLinkAction(DialogServices& services, SpecialLinkHost host, QWidget* parent = nullptr);
    ~TFLinkAction() override;

    // 0 a new link on the selection, zone or image; 2 edit LinkObject.
    std::uint8_t Mode = 0;
    TXBKoggetto* LinkObject = nullptr;

    // The page shown in the editor and whether it has anchors (taken at show).
    bool PageHasAnchors() const { return m_hasAnchors; }

    QTabWidget* PageControl2 = nullptr;
    QWidget* TStipo = nullptr;
    QWidget* TShtml1 = nullptr;
    TWrapperPanel* WrapperPanel1 = nullptr;
    WrappingTabWidget* PageControl1 = nullptr;
    QWidget* TSancora = nullptr;
    QWidget* TSnormal = nullptr;
    QWidget* TSfinestra = nullptr;
    QWidget* TScornice = nullptr;
    QWidget* TSchiudiFinestra = nullptr;
    QWidget* TSvarie = nullptr;
    QWidget* TSht = nullptr;
    QLabel* LabelLAb = nullptr;
    QTimer* Timer2 = nullptr;
    QWidget* PanelPagDest = nullptr;
    QGroupBox* RGappare = nullptr;
    QButtonGroup* RGappareButtons = nullptr;
    QLabel* LabelAnc1 = nullptr;
    QWidget* PanelPag = nullptr;
    QPushButton* BscegliPag = nullptr;
    QLabel* LabelPag = nullptr;
    QPushButton* BDefAncora = nullptr;
    QLabel* LabelAncora = nullptr;
    TOzSpinEdit* Eancora = nullptr;
    QLabel* LabelAnc = nullptr;
    QLabel* LabelNoteAncora = nullptr;
    QButtonGroup* RGnormal = nullptr;
    TDatiFinPanel* DatiFinPanel1 = nullptr;
    QButtonGroup* RGpopup = nullptr;
    QLineEdit* EditNome = nullptr;
    QPushButton* BApplica = nullptr;
    TInsiemeCornici* InsiemeCorniciFrame = nullptr;
    QComboBox* Echiudif = nullptr;
    QCheckBox* CBchiudi = nullptr;
    QButtonGroup* RGvarie = nullptr;
    QLineEdit* EditHt = nullptr;
    QPushButton* BOk = nullptr;
    QPushButton* BAnnulla = nullptr;

    // The sorted names of the windows special links open (the close-window list).
    static std::vector<std::string> WindowNames(TXBKset& document);

protected:
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Fields;
    void buildAnchorTab();
    void buildNormalTab();
    void buildWindowTab();
    void buildFrameTab();
    void buildCloseTab();
    void buildVariousTab();
    void buildImportTab();
    void buildTargetPanel(QWidget* parent);
    void tabChanged();
    // The auto-import tab is in the strip only for a link that imports.
    void showImportTab(bool shown);
    void chooseTarget(bool anchorOnly);
    void ok();
    // What the dialog's controls say, ready to be written; false when the
    // user gave up at the name question.
    bool prepare(Fields& fields);
    void write(TXBKoggetto& link, const Fields& fields);
    // Links the selection or zone to the link; the target page becomes visited.
    void apply(TXBKoggetto& link, TXBKoggetto* target, bool setTarget);
    TXBKoggetto* currentPage() const;
    void copyFrames();
    void frameClicked(QObject* frame);
    void fillCloseNames();
    QWidget* addTab(const char* name, const char* caption, int icon);

    SpecialLinkHost m_host;
    std::unique_ptr<TXBKset> m_frames; // XBKset1
    bool m_hasAnchors = false;
    // The target chosen for the edited link (a page-local reference).
    std::int32_t m_target = -1;
    std::int32_t m_anchor = -1;
    bool m_targetChosen = false;
};

} // namespace kq
