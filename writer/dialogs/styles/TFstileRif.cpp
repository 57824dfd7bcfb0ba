/*
 * Asks one question with two radio buttons and answers through the dialog's result code.
 * Button1Click turns the chosen radio button into that code, while the second button is the base
 * class's cancel button. The buttons get their captions from the table, by object name.
 */
#include "writer/dialogs/styles/TFstileRif.h"

#include "writer/dialogs/base/Named.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kq {

namespace {

constexpr const char* kTFstileRifTable =
    "*_*fstilerif_caption\r\n Stile\r\n"
    "*_*radiobutton1_caption\r\n Modificare lo stile usando come esempio il testo selezionato\r\n"
    "*_*radiobutton2_caption\r\n Riformattare la selezione usando lo stile\r\n"
    "*_*button1_caption\r\n &Ok\r\n"
    "*_*button2_caption\r\n &Annulla\r\n";

} // namespace

TFstileRif::TFstileRif(DialogServices& services, QWidget* parent) : DialogBase("TFstileRif", services, parent)
{
    Label1 = named(new QLabel(this), "Label1");
    // Both radio buttons have the dialog as parent, so Qt makes them exclusive without a button
    // group.
    RadioButton1 = named(new QRadioButton(this), "RadioButton1");
    RadioButton2 = named(new QRadioButton(this), "RadioButton2");
    Button1 = named(new QPushButton(this), "Button1");
    Button2 = named(new QPushButton(this), "Button2");
    Button1->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(RadioButton1);
    layout->addWidget(RadioButton2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);

    // OK answers by the radio buttons, so it is not the base's OK button.
    ConnectGuarded(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    SetCancelButton(Button2);
    FormCreate(kTFstileRifTable);
}

void TFstileRif::Button1Click()
{
    // The first choice shares the ordinary OK code, so a caller has to test for kResultReformat to
    // recognise the second one.
    done(RadioButton1->isChecked() ? kResultOk : kResultReformat);
}

void TFstileRif::FormShow()
{
    RadioButton1->setFocus();
}

} // namespace kq
