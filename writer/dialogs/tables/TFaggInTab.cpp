/*
 * Lays out a small form for a row or column insertion: what to add, on which side and how many. It
 * connects no handlers of its own; the two buttons are handed to the base class, and the answers
 * stay in the controls for the opener to read.
 */
#include "writer/dialogs/tables/TFaggInTab.h"

#include "components/qt/TOzSpinEdit.h"
#include "writer/dialogs/base/RadioGroup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace kq {

namespace {

// Each entry is a key line, a lower-case name plus _caption, and a text line starting with a
// space. The texts match those the constructor sets.
constexpr const char* kTFaggInTabTable =
    "*_*faggintab_caption\r\n Aggiungi righe/colonne\r\n"
    "*_*bok_caption\r\n &Ok\r\n"
    "*_*bannulla_caption\r\n &Annulla\r\n";

} // namespace

TFaggInTab::TFaggInTab(DialogServices& services, QWidget* parent) : DialogBase("TFaggInTab", services, parent)
{
    setWindowTitle(QStringLiteral("Aggiungi righe/colonne"));
    auto* grid = new QGridLayout(this);
    RGtipo = new RadioGroup("RGtipo", QStringLiteral("Aggiungi"), {"Righe", "Colonne"}, this);
    RGtipo->SetItemIndex(0);
    RGposiz = new RadioGroup("RGposiz", QStringLiteral("Posizione"), {"prima della casella selezionata", "dopo"},
                                this);
    // With the other defaults, an untouched form means one row after the selected cell.
    RGposiz->SetItemIndex(1);
    grid->addWidget(RGtipo, 0, 0);
    grid->addWidget(RGposiz, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Numero:"), this), 1, 0);
    Enum = new TOzSpinEdit(this);
    Enum->setObjectName(QStringLiteral("Enum"));
    Enum->SetMinValue(1);
    Enum->SetMaxValue(20);
    Enum->SetValue(1);
    grid->addWidget(Enum, 1, 1);
    auto* buttons = new QHBoxLayout;
    BOk = new QPushButton(QStringLiteral("&Ok"), this);
    BOk->setObjectName(QStringLiteral("BOk"));
    BAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    BAnnulla->setObjectName(QStringLiteral("BAnnulla"));
    buttons->addStretch();
    buttons->addWidget(BOk);
    buttons->addWidget(BAnnulla);
    grid->addLayout(buttons, 2, 0, 1, 2);
    SetOkButton(BOk);
    SetCancelButton(BAnnulla);
    FormCreate(kTFaggInTabTable);
}

} // namespace kq
