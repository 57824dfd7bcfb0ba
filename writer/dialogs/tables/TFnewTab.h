#pragma once
// "Nuova tabella": a new table from rows, columns, one of twelve presets, a
// main background (colour or image), a second colour and a border switch,
// with a live 3 x 3 preview in a private document. Cached: its settings stay
// between uses; the chosen image is forgotten at each show.

#include "writer/dialogs/base/DialogBase.h"
#include "writer/dialogs/tables/TableBuilder.h"
#include "writer/dialogs/tables/TableImagePick.h"

#include <cstdint>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kq {

class TInsiemeCornici;
class TOzSpinEdit;
class TXBKoggetto;
class TXBKset;

class TFnewTab : public DialogBase {
    Q_OBJECT
public:
    // document: where OK builds the table; chooseImage: the image chooser in mode 0.
    TFnewTab(DialogServices& services, TXBKset& document, TableImageChooser chooseImage, QWidget* parent = nullptr);
    ~TFnewTab() override;

    // The table OK built, bound to the document and not registered; the
    // opener clears it before showing and takes it after OK.
    std::unique_ptr<TXBKoggetto> Result;

    TOzSpinEdit* Erighe;
    TOzSpinEdit* Ecolonne;
    QListWidget* ListBox1;
    QRadioButton* RBcol;
    QRadioButton* RBimg;
    QPushButton* BcoloreSfondo;
    QFrame* SColSfondo2;
    QPushButton* BVisImmagine;
    QPushButton* BColore2;
    QFrame* SColSfondo1;
    QCheckBox* CBbordo;
    QLabel* Label3;
    TInsiemeCornici* Preview;
    QPushButton* BOk;
    QPushButton* BAnnulla;

    // The colours as 0x00BBGGRR.
    std::int32_t MainColour() const { return m_mainColour; }
    std::int32_t SecondColour() const { return m_secondColour; }
    TXBKset& PreviewDocument() { return *XBKset1; }
    const TXBKoggetto* ChosenImage() const { return m_image.get(); }

    void BuildPreview();
    void BVisImmagineClick();
    void BcoloreSfondoClick();
    void BColore2Click();

protected:
    void FormShow() override;
    void FormClose() override;
    bool OkChecks() override;

private:
    std::int32_t mainBackground(std::int32_t imageIndex) const;
    // The table the choices stand for, with the image of that index (-1: none).
    NewTableSettings tableSettings(int rows, int columns, std::int32_t imageIndex) const;
    void showSwatches();

    TXBKset& m_document;
    TableImageChooser m_chooseImage;
    std::unique_ptr<TXBKset> XBKset1;
    HeldImage m_image;
    std::int32_t m_mainColour = 0x00FFFF;   // yellow
    std::int32_t m_secondColour = 0xC0C0C0; // silver
    // Set while the form is made: the preview is not built then.
    bool m_creating = true;
};

} // namespace kq
