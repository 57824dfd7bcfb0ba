/*
 * Builds a list box above Ok and Annulla buttons and leaves the list empty: the caller adds the
 * items, may preselect a row, and reads the current row after OK, where -1 means that no row is
 * current.
 */
#include "writer/dialogs/links/TFlist.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kq {

namespace {

constexpr const char* kTFlistTable = "*_*flist_caption\r\n Scegli:\r\n"
                                     "*_*bok_caption\r\n &Ok\r\n"
                                     "*_*bcancel_caption\r\n &Annulla\r\n";

} // namespace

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
    // A double-click presses Ok instead of closing the dialog itself, so both ways of accepting
    // run what SetOkButton set up.
    connect(ListBox1, &QListWidget::itemDoubleClicked, Bok, &QPushButton::click);
    FormCreate(kTFlistTable);
}

TFlist::~TFlist() = default;

} // namespace kq
