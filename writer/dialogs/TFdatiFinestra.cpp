/*
 * Builds the form whose PanelFin holds the controls for a window's name, placement and display
 * options. It only creates, names and lays out the widgets, then sets their captions from a table;
 * loading and saving values is left to the code that uses the form. Object names link the two
 * steps, so names, table keys and creation order have to stay in agreement.
 */
#include "writer/dialogs/TFdatiFinestra.h"

#include "components/qt/TOzLanguager.h"
#include "components/qt/TOzSpinEdit.h"
#include "writer/dialogs/base/Named.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kq {

namespace {

// The window name is a short string of the link record.
constexpr int kTFdatiFinestraNameMax = 19;

// Each entry is a key line followed by its text. The keys are the object names below in lower case
// plus "_caption", as Label1 gives label1_caption, so a renamed control needs its key renamed too.
constexpr const char* kTFdatiFinestraTable =
    "*_*label1_caption\r\n Nome:\r\n"
    "*_*label2_caption\r\n Sinistra:\r\n"
    "*_*label3_caption\r\n Alto:\r\n"
    "*_*label4_caption\r\n Larghezza:\r\n"
    "*_*label5_caption\r\n Altezza:\r\n"
    "*_*label6_caption\r\n Screen X\r\n"
    "*_*label7_caption\r\n Screen Y\r\n"
    "*_*label8_caption\r\n Visualizza:\r\n"
    "*_*cblt_caption\r\n includi\r\n"
    "*_*cbwh_caption\r\n includi\r\n"
    "*_*cbxy_caption\r\n includi\r\n"
    "*_*cbdepen_caption\r\n dipendente\r\n"
    "*_*cbfulls_caption\r\n schermo pieno\r\n"
    "*_*cblocat_caption\r\n barra indirizzo\r\n"
    "*_*cbmenub_caption\r\n menu\r\n"
    "*_*cbresiz_caption\r\n ridimensionabile\r\n"
    "*_*cbscroll_caption\r\n con scroll bar\r\n"
    "*_*cbstatu_caption\r\n barra di stato\r\n"
    "*_*cbtoolb_caption\r\n toolbar pulsanti\r\n";

// No limits of its own: the record's range is applied when it is saved.
TOzSpinEdit* numberBox(QWidget* parent, const char* name) { return named(new TOzSpinEdit(parent), name); }

} // namespace

TFdatiFinestra::TFdatiFinestra(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FdatiFinestra"));
    auto* outer = new QVBoxLayout(this);
    // Every control is made a child of this panel, not of the form, so that the whole set moves
    // along when the panel is placed in another widget.
    PanelFin = named(new QWidget(this), "PanelFin");
    outer->addWidget(PanelFin);

    auto* grid = new QGridLayout(PanelFin);
    Enome = named(new QLineEdit(PanelFin), "Enome");
    Enome->setMaxLength(kTFdatiFinestraNameMax);
    int labels = 0;
    // Labels are numbered as they are made: the name takes Label1, the three pair rows Label2 to
    // Label7, and the options Label8. Adding or moving a label() call shifts the later captions.
    auto label = [&] { return named(new QLabel(PanelFin), QStringLiteral("Label%1").arg(++labels).toLatin1().constData()); };
    grid->addWidget(label(), 0, 0);
    grid->addWidget(Enome, 0, 1, 1, 4);

    // The pointers are passed by reference because the row assigns the form's own members. In row
    // 1 the left label becomes Label2 (Sinistra) and the right one Label3 (Alto).
    auto pairRow = [&](int row, TOzSpinEdit*& a, const char* an, TOzSpinEdit*& b, const char* bn, QCheckBox*& include,
                       const char* cn) {
        a = numberBox(PanelFin, an);
        b = numberBox(PanelFin, bn);
        include = named(new QCheckBox(PanelFin), cn);
        grid->addWidget(label(), row, 0);
        grid->addWidget(a, row, 1);
        grid->addWidget(label(), row, 2);
        grid->addWidget(b, row, 3);
        grid->addWidget(include, row, 4);
    };
    pairRow(1, Eleft, "Eleft", Etop, "Etop", CBlt, "CBlt");
    pairRow(2, Ewidth, "Ewidth", Eheight, "Eheight", CBwh, "CBwh");
    pairRow(3, Ex, "Ex", Ey, "Ey", CBxy, "CBxy");

    // "Visualizza:" on the first row of the boxes it names.
    grid->addWidget(label(), 4, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // Two boxes to a row, each two columns wide: box 3 goes to row 4 + 3 / 2 = 5 and column 1 + 1
    // * 2 = 3. The eight boxes fill rows 4 to 7, so a ninth would take row 8, which is kept for
    // the stretch.
    auto flag = [&](int i, const char* name) {
        auto* box = named(new QCheckBox(PanelFin), name);
        grid->addWidget(box, 4 + i / 2, 1 + (i % 2) * 2, 1, 2);
        return box;
    };
    CBdepen = flag(0, "CBdepen");
    CBfulls = flag(1, "CBfulls");
    CBlocat = flag(2, "CBlocat");
    CBmenub = flag(3, "CBmenub");
    CBresiz = flag(4, "CBresiz");
    CBscroll = flag(5, "CBscroll");
    CBstatu = flag(6, "CBstatu");
    CBtoolb = flag(7, "CBtoolb");
    // Height to spare goes below the boxes, never between their rows.
    grid->setRowStretch(8, 1);
    // Comes last, when all the named controls exist and still lie under this form.
    LocalizeForm(*this, kTFdatiFinestraTable);
}

} // namespace kq
