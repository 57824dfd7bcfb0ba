#pragma once
// "Proprietà tabella": width, border, spacing, padding and background of a
// table and, opened from a cell, that cell's background (spread over its
// row or column, whole or alternating) and its column's size. OK records
// the undo step "Modifica tabella" first. Cached; images chosen and not
// taken by the document are freed when it closes.

#include "writer/dialogs/base/DialogBase.h"
#include "writer/dialogs/tables/TableHtmlPanel.h"
#include "writer/dialogs/tables/TableImagePick.h"

#include <QPointer>

#include <cstdint>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;

namespace kq {

class RadioGroup;
class TMyyTable;
class TOzSpinEdit;
class TXBKbox;

struct TableDialogsHost {
    // The image chooser in mode 0; unset, the image buttons do nothing.
    TableImageChooser chooseImage;
    // The raw-HTML wrapper panel; unset, one that keeps the stream.
    TableHtmlPanelMaker makeHtmlPanel;
};

class TFtabelle : public DialogBase {
    Q_OBJECT
public:
    TFtabelle(DialogServices& services, TableDialogsHost host, QWidget* parent = nullptr);
    ~TFtabelle() override;

    // In before the dialog shows: the table's view and the cell box (may be none).
    QPointer<TMyyTable> Table;
    QPointer<TXBKbox> Cell;

    // Backgrounds, in the order of the "Sfondo:" items.
    enum Sfondo { kTrasparente, kImmagine, kColore };

    QTabWidget* PageControl1;
    QWidget* TStabella;
    QWidget* TScasella;
    QWidget* TShtml;
    RadioGroup* RGsfondo;
    QPushButton* BVisImmagine;
    QPushButton* BcoloreSfondo;
    QFrame* SColSfondo;
    QFrame* SColSfondo2;
    QLabel* DisplaySf;
    QCheckBox* cbPercent;
    TOzSpinEdit* Ewidth;
    TOzSpinEdit* EcellPadd;
    TOzSpinEdit* EcellSpace;
    TOzSpinEdit* Ebordo;
    QCheckBox* CBbordo;
    RadioGroup* RGsfondoC;
    QPushButton* BVisImgCas;
    QPushButton* BColoreSfondoC;
    QFrame* SColSfondoC;
    QFrame* SColSfondo2c;
    QLabel* DisplaySfC;
    RadioGroup* RGapplica;
    RadioGroup* RGdim;
    TOzSpinEdit* EsizeCol;
    QPushButton* BOk;
    QPushButton* BAnnulla;

    std::int32_t TableColour() const { return m_tableColour; }
    std::int32_t CellColour() const { return m_cellColour; }

    void BVisImmagineClick();
    void BVisImgCasClick();
    void BcoloreSfondoClick();
    void BColoreSfondoCClick();
    void RGsfondoClick();
    void RGsfondoCClick();

protected:
    void FormShow() override;
    void FormClose() override;
    bool OkChecks() override;

private:
    void load();
    void chooseImage(HeldImage& image, RadioGroup& group, QLabel& view, bool cell);
    void chooseColour(std::int32_t& colour, QFrame& a, QFrame& b, RadioGroup& group, bool cell);
    void followBackground(RadioGroup& group, QLabel& view, QFrame& swatch, QFrame& swatch2);
    void showPicture(QLabel& view, TXBKoggetto* image);
    void widthModeChanged();
    std::int32_t backgroundWord(int item, HeldImage& image, std::int32_t colour);

    TableDialogsHost m_host;
    std::unique_ptr<TableHtmlPanel> m_html;
    HeldImage m_tableImage;
    HeldImage m_cellImage;
    std::int32_t m_tableColour = 0xFFFFFF;
    std::int32_t m_cellColour = 0xFFFFFF;
    int m_row = -1;
    int m_col = -1;
    // Raised while values are set: the radio groups do not open the chooser.
    int m_loading = 0;
};

} // namespace kq
