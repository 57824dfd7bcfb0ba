#pragma once
// The style editor: lists, modifies or creates the document's paragraph
// styles. It works on a copy held by its preview (XBKstyleView1) and writes
// the copy back into the style object, with an undo step, when the user
// moves to another style in the list or presses OK. Made for one use.
//
// Modes: 0 every style ("Proprietà stili"), 1 one style (StileDaMod, with
// an optional example), 2 a new style (after the example, or the defaults).

#include "writer/dialogs/base/DialogBase.h"

#include <QString>

#include <cstdint>
#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace kq {

class TFColorComboBox;
class TFFontComboBox;
class TInsiemeCornici;
class TOzSpinEdit;
class TXBKListView;
class TXBKoggetto;
class TXBKset;
class TXBKstyleView;

// What the editor needs of the main window.
struct StyleEditorHost {
    TXBKset* document = nullptr;
    // The main editor, whose page is put aside while a style is deleted (may be null).
    TInsiemeCornici* editor = nullptr;
    // Marks the document modified where the window shows it; unset, the document's flag.
    std::function<void()> setModified;
};

class TFstili : public DialogBase {
    Q_OBJECT
public:
    TFstili(DialogServices& services, StyleEditorHost host, QWidget* parent = nullptr);
    ~TFstili() override;

    // In before the dialog shows; StileDaMod is the style written after OK.
    int Mode = 0;
    TXBKoggetto* StileDaMod = nullptr;
    TXBKoggetto* StileEsempio = nullptr; // owned by the opener

    // Whether the working copy changed since it was loaded or stored.
    bool StyleModified() const { return m_modified; }

    QTabWidget* PageControl1;
    QWidget* PanelLista;
    QWidget* PanelNome;
    TXBKListView* XBKstili;
    QPushButton* BCanc;
    QPushButton* BImportaSt;
    QLabel* Label11;
    QLineEdit* Enome;
    TXBKstyleView* XBKstyleView1;
    // "Testo"
    TFFontComboBox* FontName;
    TOzSpinEdit* FontSize;
    TFColorComboBox* FontColor;
    QToolButton* BcustomFC;
    QToolButton* BoldButton;
    QToolButton* ItalicButton;
    QToolButton* UndButton;
    // "Paragrafo"
    QDoubleSpinBox* SEsx;
    QDoubleSpinBox* SEdx;
    QDoubleSpinBox* SEindent;
    QToolButton* LeftAlign;
    QToolButton* RightAlign;
    QToolButton* CenterAlign;
    // "Linee"
    QDoubleSpinBox* SEmargtop;
    QDoubleSpinBox* SEmargb;
    QDoubleSpinBox* SElineh;
    QCheckBox* CBint;
    // "Elenchi"
    QRadioButton* RGnumbNone;
    QRadioButton* RGnumbBullet;
    // "Unità di misura", in unit order
    QRadioButton* RGmis[6];
    // "Link"
    TOzSpinEdit* ELinkSize;
    QCheckBox* cbLkSiz;
    TFColorComboBox* LinkColor;
    QToolButton* BcustomLC;
    QToolButton* BoldLink;
    QToolButton* ItalicLink;
    QToolButton* UndLink;
    QPushButton* BOk;
    QPushButton* BAnnulla;

    // What clicking the selected list item does.
    void XBKstiliClick();
    void DeleteStyle();
    void BImportaStClick();

protected:
    void FormShow() override;
    void FormClose() override;
    bool OkChecks() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildTextTab();
    void BuildParagraphTab();
    void BuildLinesTab();
    void BuildListTab();
    void BuildUnitTab();
    void BuildLinkTab();
    void Connect();

    void ShowStyle(TXBKoggetto& style);
    void LoadControls();
    void ShowLengths();
    void showLineHeight(std::int16_t px);
    // Runs a control's handler unless the controls are being loaded; the
    // preview is laid out again and the copy counts as modified.
    void Edit(const std::function<void()>& store);
    void StoreFontName();
    void StoreTextGroup();
    void StoreLinkGroup();
    void StoreLengths();
    void StoreLineSpacing();
    void StoreUnit();
    // A colour the user chose goes into the box; false after Cancel.
    bool AskCustomColour(TFColorComboBox& box);
    // The pending changes go into the style being edited, with their undo step.
    void StorePending();
    void SelectAndLoad(std::int32_t ref);
    void ReloadList();
    void MarkDocumentModified();
    TXBKoggetto& Copy() const;
    std::uint8_t Unit() const;

    StyleEditorHost m_host;
    TXBKoggetto* m_editing = nullptr;
    bool m_modified = false;
    bool m_loading = false;
};

} // namespace kq
