#include "writer/dialogs/TFdatiFinestra.h"

#include "components/qt/TOzSpinEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kq {

namespace {

// The window name is a short string of the link record.
constexpr int kNameMax = 19;

template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// No limits of its own: the record's range is applied when it is saved.
TOzSpinEdit* numberBox(QWidget* parent, const char* name) { return named(new TOzSpinEdit(parent), name); }

} // namespace

TFdatiFinestra::TFdatiFinestra(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FdatiFinestra"));
    auto* outer = new QVBoxLayout(this);
    PanelFin = named(new QWidget(this), "PanelFin");
    outer->addWidget(PanelFin);

    auto* grid = new QGridLayout(PanelFin);
    Enome = named(new QLineEdit(PanelFin), "Enome");
    Enome->setMaxLength(kNameMax);
    grid->addWidget(new QLabel(QStringLiteral("Nome:"), PanelFin), 0, 0);
    grid->addWidget(Enome, 0, 1, 1, 4);

    auto pairRow = [&](int row, const char* first, TOzSpinEdit*& a, const char* an, const char* second, TOzSpinEdit*& b,
                       const char* bn, QCheckBox*& include, const char* cn) {
        a = numberBox(PanelFin, an);
        b = numberBox(PanelFin, bn);
        include = named(new QCheckBox(QStringLiteral("includi"), PanelFin), cn);
        grid->addWidget(new QLabel(QString::fromUtf8(first), PanelFin), row, 0);
        grid->addWidget(a, row, 1);
        grid->addWidget(new QLabel(QString::fromUtf8(second), PanelFin), row, 2);
        grid->addWidget(b, row, 3);
        grid->addWidget(include, row, 4);
    };
    pairRow(1, "Sinistra:", Eleft, "Eleft", "Alto:", Etop, "Etop", CBlt, "CBlt");
    pairRow(2, "Larghezza:", Ewidth, "Ewidth", "Altezza:", Eheight, "Eheight", CBwh, "CBwh");
    pairRow(3, "Screen X", Ex, "Ex", "Screen Y", Ey, "Ey", CBxy, "CBxy");

    grid->addWidget(new QLabel(QStringLiteral("Visualizza:"), PanelFin), 4, 0);
    auto flag = [&](int i, const char* text, const char* name) {
        auto* box = named(new QCheckBox(QString::fromUtf8(text), PanelFin), name);
        grid->addWidget(box, 5 + i / 2, 1 + (i % 2) * 2, 1, 2);
        return box;
    };
    CBdepen = flag(0, "dipendente", "CBdepen");
    CBfulls = flag(1, "schermo pieno", "CBfulls");
    CBlocat = flag(2, "barra indirizzo", "CBlocat");
    CBmenub = flag(3, "menu", "CBmenub");
    CBresiz = flag(4, "ridimensionabile", "CBresiz");
    CBscroll = flag(5, "con scroll bar", "CBscroll");
    CBstatu = flag(6, "barra di stato", "CBstatu");
    CBtoolb = flag(7, "toolbar pulsanti", "CBtoolb");
}

} // namespace kq
