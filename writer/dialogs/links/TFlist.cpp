#include "writer/dialogs/links/TFlist.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kq {

TFlist::TFlist(DialogServices& services, QWidget* parent) : DialogBase("TFlist", services, parent)
{
    setWindowTitle(QStringLiteral("Scegli:"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    Bok = new QPushButton(QStringLiteral("&Ok"), this);
    Bok->setObjectName(QStringLiteral("Bok"));
    Bcancel = new QPushButton(QStringLiteral("&Annulla"), this);
    Bcancel->setObjectName(QStringLiteral("Bcancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Bok);
    buttons->addWidget(Bcancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1);
    layout->addLayout(buttons);
    SetOkButton(Bok);
    SetCancelButton(Bcancel);
    connect(ListBox1, &QListWidget::itemDoubleClicked, Bok, &QPushButton::click);
}

TFlist::~TFlist() = default;

} // namespace kq
