#pragma once
// The frame-set properties: the frame layout of the editor's page, edited in
// a frames-only layout editor over a private document; each frame's page,
// name, size, scroll bars, border and resizability. Layouts also come from
// .frm files in the templates folder or from another page, and are saved as
// .frm files. OK makes the edited layout the page's frame map. Made for one
// use by the main window.

#include "writer/dialogs/base/DialogBase.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTabWidget;
class QToolButton;

namespace kq {

class FileBrowser;
class PageBrowser;
class TInsiemeCornici;
class TOzSpinEdit;
class TXBKFrame;
class TXBKset;

// A captioned group of radio buttons answering its chosen index.
class RadioGroup;

class TFpropCorn : public DialogBase {
    Q_OBJECT
public:
    enum Tab { kTabFrames = 0, kTabTemplates = 1, kTabCopy = 2 };
    // RGnuova's entries and RGdim's.
    enum PageChoice { kExistingPage = 0, kMasterPage = 1, kNewPage = 2 };

    // editor: the main window's, whose page and document the dialog edits;
    // templates: where layout files are kept and saved.
    TFpropCorn(DialogServices& services, TInsiemeCornici& editor, std::filesystem::path templates,
               QWidget* parent = nullptr);
    ~TFpropCorn() override;

    // The tab shown first (set before exec).
    int StartTab = kTabFrames;

    TXBKset& XBKsetMod() const { return *m_mod; }
    TXBKFrame* SelectedFrame() const;

    QTabWidget* PageControl1;
    QWidget* TScornici;
    QWidget* TSmodello;
    QWidget* TScopia;
    // The frames tab.
    TInsiemeCornici* InsiemeCorniciFrame;
    QWidget* PanelPropFr;
    RadioGroup* RGnuova;
    RadioGroup* RGdim;
    QCheckBox* CBscroll;
    QCheckBox* CBborder;
    QCheckBox* CBsize;
    TOzSpinEdit* EditSpaz;
    TOzSpinEdit* EditPerc;
    QLineEdit* EnomeCor;
    PageBrowser* PagePanel;
    TInsiemeCornici* InsiemeCornici1;
    QSplitter* PageSplit;
    QPushButton* BSalva;
    QPushButton* BriprisOrig;
    // The templates tab.
    FileBrowser* Templates;
    QComboBox* FilterComboBoxMod;
    QToolButton* BdirModelli;
    QToolButton* SpeedButton4;
    TInsiemeCornici* InsiemeCorniciMod;
    // The copy tab.
    PageBrowser* CopyPanel;
    TInsiemeCornici* Preview;
    QLabel* LabelNum;
    QPushButton* BCopia1;
    QPushButton* BcopiaAncheInt;
    QPushButton* BOk;
    QPushButton* BAnnulla;

    // The handlers, public for the tests that drive them.
    void Refresh();
    void ApplyRGnuova();
    void ApplyControls();
    void RGdimClick();
    void NameEdited();
    void PageChosen(int page);
    void Save();
    void Undo();
    void TabChanged();
    void TemplateClicked();
    void CopyTemplate();
    void CopyLayout();
    void CopyWithOtherFrames();
    void SetFilter(int index);

protected:
    void FormShow() override;
    void FormClose() override;
    bool OkChecks() override;

private:
    void buildFramesTab();
    void buildTemplatesTab();
    void buildCopyTab();
    void connectHandlers();
    // Reads a layout stream into a frames-only set with its editing margins
    // off meanwhile; clearMode 1 forgets the page numbers.
    void LoadLayout(TInsiemeCornici& set, std::span<const std::uint8_t> stream, int clearMode, bool margins);
    void AfterLoad();
    void ResetFrameEditor();
    void ShowNoFrame();
    void EmptyPreview(TInsiemeCornici& set);
    void ApplyOk();
    void PlacePreview();

    TInsiemeCornici& m_editor;
    std::filesystem::path m_templates;
    std::unique_ptr<TXBKset> m_mod;
    bool m_loading = false;
    bool m_radio = false;
    bool m_copyListLoaded = false;
    // The preview height still to place; -1 once placed.
    int m_previewHeight = -1;
};

} // namespace kq
