/*
 * Lays out a label, a spin edit and the Ok and Annulla buttons, registers both buttons with
 * DialogBase and passes it the text table; the number itself is neither read nor checked here, so
 * the caller gets Eancora's value as it stands.
 */
#include "writer/dialogs/links/TFancora.h"

#include "components/qt/TOzSpinEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kq {

namespace {

constexpr const char* kTFancoraTable = "*_*fancora_caption\r\n Ancora\r\n";

} // namespace

TFancora::TFancora(DialogServices& services, QWidget* parent) : DialogBase("TFancora", services, parent)
{
    setWindowTitle(QStringLiteral("Ancora"));
    auto* label = new QLabel(QStringLiteral("Introduci un nuovo valore numerico per l'ancora:"));
    label->setObjectName(QStringLiteral("Label1"));
    Eancora = new TOzSpinEdit(this);
    Eancora->setObjectName(QStringLiteral("Eancora"));
    // Equal bounds: no limits.
    Eancora->SetMinValue(0);
    Eancora->SetMaxValue(0);
    Bok = new QPushButton(QStringLiteral("&Ok"));
    Bok->setObjectName(QStringLiteral("Bok"));
    Bcancel = new QPushButton(QStringLiteral("&Annulla"));
    Bcancel->setObjectName(QStringLiteral("Bcancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Bok);
    buttons->addWidget(Bcancel);
    // The label and the two buttons have no parent yet: the layout installed on the dialog adopts
    // them, and from then on the dialog owns them.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(Eancora);
    layout->addLayout(buttons);
    setSizeGripEnabled(false);
    SetOkButton(Bok);
    SetCancelButton(Bcancel);
    FormCreate(kTFancoraTable);
}

TFancora::~TFancora() = default;

} // namespace kq
