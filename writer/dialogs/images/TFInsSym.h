#pragma once
// The symbol table: the 224 characters of codes 32 to 255 of a font in a
// grid of 32 x 7 cells; OK answers the byte of the selected cell. Cached:
// the grid keeps its selection from one use to the next.

#include "writer/dialogs/base/DialogBase.h"

#include <string>

class QFont;
class QLabel;
class QPushButton;
class QTableWidget;

namespace kq {

class TFInsSym : public DialogBase {
    Q_OBJECT
public:
    explicit TFInsSym(DialogServices& services, QWidget* parent = nullptr);
    ~TFInsSym() override;

    // The font the characters are shown in (UTF-8 family name).
    std::string SymbolFont = "Times New Roman";
    // The byte chosen, valid after OK.
    unsigned char Symbol = 32;

    // The cell geometry of the last show (for the magnifier).
    int RowHeight() const { return m_rowHeight; }
    int ColumnWidth() const { return m_columnWidth; }
    // The text of a cell: the character of code row x 32 + column + 32, an
    // empty text for the codes Windows-1252 leaves undefined.
    static QString CellText(int row, int column);

    QTableWidget* StringGrid1;
    QLabel* Magnifier;
    QPushButton* Button2;
    QPushButton* Button1;

protected:
    void FormShow() override;
    bool OkChecks() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowMagnifier();
    // The grid in font, made smaller until each character fits its cell.
    void FitFont(QFont font);
    bool CellsFit() const;

    int m_rowHeight = 0;
    int m_columnWidth = 0;
};

} // namespace kq
