/*
 * Shows the characters of one font in a grid and hands back the byte of the cell chosen. The
 * constructor builds an empty grid; each show sizes the cells, fills in their texts and then
 * shrinks the font until they fit. Pressing a cell or moving the selection puts an enlarged copy
 * over it, and releasing the mouse hides it. CellText and OkChecks use the same row and column
 * formula, so they must change together.
 */
#include "writer/dialogs/images/TFInsSym.h"

#include "platform/Cp1252.h"

#include <QEvent>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

namespace kq {

namespace {

constexpr const char* kTFInsSymTable = "*_*finssym_caption\r\n Inserisci simbolo\r\n";
constexpr int kColumns = 32;
constexpr int kRows = 7;

// The codes Windows-1252 leaves without a character.
bool undefinedCode(int code)
{
    return code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D;
}

} // namespace

QString TFInsSym::CellText(int row, int column)
{
    // Row 0, column 0 is code 32, the space; row 3, column 1 gives 3 * 32 + 1 + 32 = 129 (0x81),
    // which has no character and so leaves the cell blank.
    const int code = row * kColumns + column + 32;
    if (undefinedCode(code))
        return QString();
    return QString(QChar(cp1252ToUnicode(static_cast<unsigned char>(code))));
}

TFInsSym::TFInsSym(DialogServices& services, QWidget* parent) : DialogBase("TFInsSym", services, parent)
{
    setWindowTitle(QStringLiteral("Inserisci simbolo"));
    setFixedSize(638, 217);
    StringGrid1 = new QTableWidget(kRows, kColumns, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    // The style's smallest section would push the last columns out of sight.
    StringGrid1->horizontalHeader()->setMinimumSectionSize(1);
    StringGrid1->verticalHeader()->setMinimumSectionSize(1);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setShowGrid(true);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setGeometry(8, 8, 622, 166);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            StringGrid1->setItem(r, c, item);
        }
    // Selected before the signals are connected, because ShowMagnifier would otherwise run while
    // Magnifier is not yet created.
    StringGrid1->setCurrentCell(0, 0);
    // Mouse events of a scrolling view arrive at its viewport, so a filter on the table itself
    // would miss the release.
    StringGrid1->viewport()->installEventFilter(this);
    Magnifier = new QLabel(this);
    Magnifier->setObjectName(QStringLiteral("Magnifier"));
    Magnifier->setFixedSize(48, 49);
    Magnifier->setAlignment(Qt::AlignCenter);
    Magnifier->setFrameShape(QFrame::Box);
    Magnifier->setAutoFillBackground(true);
    Magnifier->hide();
    Button2 = new QPushButton(QStringLiteral("&Ok"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(462, 184, 80, 26);
    Button1 = new QPushButton(QStringLiteral("&Annulla"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(550, 184, 80, 26);
    SetOkButton(Button2);
    SetCancelButton(Button1);
    connect(StringGrid1, &QTableWidget::currentCellChanged, this, [this] { ShowMagnifier(); });
    connect(StringGrid1, &QTableWidget::cellPressed, this, [this] { ShowMagnifier(); });
    FormCreate(kTFInsSymTable);
}

TFInsSym::~TFInsSym() = default;

void TFInsSym::FormShow()
{
    Magnifier->hide();
    // Whole cells fill the grid; the grid then shrinks around them.
    m_rowHeight = (StringGrid1->height() - 4) / kRows - 1;
    // From the first size of 622 x 166 this gives 618 / 32 - 1 = 18 and 162 / 7 - 1 = 22, so cells
    // are 19 x 23 and the grid becomes 612 x 165. Later shows start from that size and arrive at
    // the same cells.
    m_columnWidth = (StringGrid1->width() - 4) / kColumns - 1;
    for (int r = 0; r < kRows; ++r)
        StringGrid1->setRowHeight(r, m_rowHeight + 1);
    for (int c = 0; c < kColumns; ++c)
        StringGrid1->setColumnWidth(c, m_columnWidth + 1);
    StringGrid1->resize((m_columnWidth + 1) * kColumns + 4, (m_rowHeight + 1) * kRows + 4);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            StringGrid1->item(r, c)->setText(CellText(r, c));
    // The dialog's own size in the font named: a bare family name would take
    // whatever size and face the machine defaults to.
    QFont font = this->font();
    if (!SymbolFont.empty())
        font.setFamilies({QString::fromStdString(SymbolFont)});
    // Must follow the sizing and the texts, since CellsFit measures each text against its cell.
    FitFont(font);
    QFont large = StringGrid1->font();
    large.setPixelSize(32);
    Magnifier->setFont(large);
}

bool TFInsSym::CellsFit() const
{
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const QModelIndex at = StringGrid1->model()->index(r, c);
            // The size hint includes the margins the view's delegate adds, so it is stricter than
            // the width of the bare character.
            const QSize need = StringGrid1->sizeHintForIndex(at);
            const QRect cell = StringGrid1->visualRect(at);
            if (need.width() > cell.width() || need.height() > cell.height())
                return false;
        }
    return true;
}

void TFInsSym::FitFont(QFont font)
{
    // Wide faces and large default sizes shrink until every character fits.
    constexpr int kSmallestPixels = 6;
    // QFontInfo gives the pixel size really used, also for a font whose size was set in points.
    int pixels = QFontInfo(font).pixelSize();
    StringGrid1->setFont(font);
    // At 6 pixels the loop stops even if some character is still too large, which bounds the
    // number of full grid measurements.
    while (!CellsFit() && pixels > kSmallestPixels) {
        font.setPixelSize(--pixels);
        StringGrid1->setFont(font);
    }
}

void TFInsSym::ShowMagnifier()
{
    const int r = StringGrid1->currentRow(), c = StringGrid1->currentColumn();
    if (r < 0 || c < 0)
        return;
    Magnifier->setText(CellText(r, c));
    // The label is a child of the dialog, so the grid's own position is added. With 19 x 23 cells
    // and the grid at 8, 8, row 2, column 5 puts it at 8 + 95 - 13 = 90 and 8 + 46 - 9 = 45.
    Magnifier->move(StringGrid1->x() + c * (m_columnWidth + 1) - 13, StringGrid1->y() + r * (m_rowHeight + 1) - 9);
    Magnifier->raise();
    Magnifier->show();
}

bool TFInsSym::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == StringGrid1->viewport() && event->type() == QEvent::MouseButtonRelease)
        Magnifier->hide();
    return DialogBase::eventFilter(watched, event);
}

bool TFInsSym::OkChecks()
{
    const int r = StringGrid1->currentRow(), c = StringGrid1->currentColumn();
    // Without a current cell Symbol keeps its earlier value.
    if (r < 0 || c < 0)
        return false;
    // Row 1, column 1 gives 65, the letter A; the last cell gives 6 * 32 + 31 + 32 = 255, so the
    // result always fits a byte.
    Symbol = static_cast<unsigned char>(r * kColumns + c + 32);
    return true;
}

} // namespace kq
