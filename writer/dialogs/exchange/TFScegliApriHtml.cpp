/*
 * Asks how an HTML page is to be opened and leaves the answer as one number in Choice.
 * SourceDocument has to be filled in before the dialog is shown, because FormShow picks the radio
 * group by it: three answers when it is empty, four when it names a document. OkChecks turns the
 * checked button into Choice, 0 to 2 for the first group and 3 to 6 for the second. BCercaClick
 * can replace SourceDocument through the findFile callback while the dialog is open.
 */
#include "writer/dialogs/exchange/TFScegliApriHtml.h"

#include "model/uMsgDirBoxes.h"
#include "writer/dialogs/base/DialogServices.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kq {

namespace {

constexpr const char* kTFScegliApriHtmlTable = "*_*fscegliapri_caption\r\n Apri\r\n";
constexpr const char* kAskMissing =
    "L'ipertesto Quorin corrispondente alla pagina Html non è stato trovato. Per cercare l'ipertesto, scegliere No e "
    "poi Cerca. Per cercare di importare in qualche modo l'ipertesto dall'Html, scegliere Sì.";

// The ids count up from 0 in the order of the texts, and OkChecks builds Choice from them, so
// reordering or inserting a text changes what the caller receives. The button group is handed back
// through items and belongs to the box.
QGroupBox* radioGroupTFScegliApriHtml(const char* name, QButtonGroup*& items, std::initializer_list<const char*> texts)
{
    auto* group = new QGroupBox(QStringLiteral("Desideri:"));
    group->setObjectName(QString::fromLatin1(name));
    items = new QButtonGroup(group);
    auto* layout = new QVBoxLayout(group);
    int id = 0;
    for (const char* text : texts) {
        auto* radio = new QRadioButton(QString::fromUtf8(text));
        radio->setObjectName(QString::fromLatin1(name) + QString::number(id));
        items->addButton(radio, id++);
        layout->addWidget(radio);
    }
    // One button is checked from the start, which lets FormShow use checkedButton() without a null
    // test and keeps checkedId() from being -1. The list of texts must therefore not be empty.
    items->button(0)->setChecked(true);
    return group;
}

} // namespace

TFScegliApriHtml::TFScegliApriHtml(DialogServices& services, QWidget* parent)
    : DialogBase("TFScegliApriHtml", services, parent)
{
    setWindowTitle(QStringLiteral("Apri"));
    Label1 = new QLabel;
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label2 = new QLabel(QStringLiteral("Eventuali perdite di formato potranno essere corrette nell'editor"));
    Label2->setObjectName(QStringLiteral("Label2"));
    RGkind = radioGroupTFScegliApriHtml("RGkind", RGkindItems,
                        {"inserire la pagina nel corrente ipertesto, importandola",
                         "aprire un nuovo ipertesto di cui questa sarà la prima pagina",
                         "editare un insieme di pagine (ipertesto) di cui questa pagina è l'indice"});
    RGxbk = radioGroupTFScegliApriHtml("RGxbk", RGxbkItems,
                       {"editare questa pagina nel corrispondente ipertesto in formato nativo",
                        "aprire una copia del corrispondente ipertesto",
                        "aprire un nuovo ipertesto in cui la pagina scelta sarà copiata come prima pagina",
                        "inserire la pagina scelta nel corrente ipertesto"});
    BCerca = new QPushButton(QStringLiteral("Cerca..."));
    BCerca->setObjectName(QStringLiteral("BCerca"));
    Button1 = new QPushButton(QStringLiteral("&Ok"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("&Annulla"));
    Button2->setObjectName(QStringLiteral("Button2"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BCerca);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    // The widgets above were made without a parent; adding them to the dialog's layout gives them
    // to the dialog, which then deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(RGkind);
    layout->addWidget(RGxbk);
    layout->addWidget(Label2);
    layout->addLayout(buttons);
    SetOkButton(Button1);
    SetCancelButton(Button2);
    ConnectGuarded(BCerca, &QPushButton::clicked, [this] { BCercaClick(); });
    FormCreate(kTFScegliApriHtmlTable);
}

TFScegliApriHtml::~TFScegliApriHtml() = default;

void TFScegliApriHtml::FormShow()
{
    // An empty name means that the page has no known source document.
    const bool source = !SourceDocument.isEmpty();
    RGkind->setVisible(!source);
    RGxbk->setVisible(source);
    Label1->setVisible(source);
    // Hidden first and shown again only when the named file is missing, so an earlier showing
    // leaves no trace.
    BCerca->setVisible(false);
    if (!source) {
        RGkindItems->checkedButton()->setFocus();
        return;
    }
    QString text = QStringLiteral("Questa pagina html deriva dall'ipertesto  \"") + SourceDocument + QLatin1Char('"');
    // isFile is false for a folder as well as for a missing path, and both lead to the text that
    // advises a search.
    if (QFileInfo(SourceDocument).isFile()) {
        text += QStringLiteral(": Quorin utilizzerà la pagina in formato nativo, prelevandola dall'ipertesto. ");
    } else {
        text += QStringLiteral(", che Quorin non riesce a trovare: è consigliabile scegliere Cerca per cercarlo. "
                               "Editando l'Html per conto suo vanno perse alcune caratteristiche di formattazione.");
        BCerca->setVisible(true);
    }
    Label1->setText(text);
    RGxbkItems->checkedButton()->setFocus();
}

bool TFScegliApriHtml::OkChecks()
{
    // isVisible is also false while the dialog itself is not shown; the empty name then still
    // selects the first group.
    if (RGkind->isVisible() || SourceDocument.isEmpty()) {
        Choice = std::uint8_t(RGkindItems->checkedId());
        return true;
    }
    // The shift by 3 keeps the two groups apart: the first button of this group gives 3 and the
    // fourth, with id 3, gives 6.
    Choice = std::uint8_t(RGxbkItems->checkedId() + 3);
    // Only the first two answers of this group are held back by a missing document; 5 and 6 pass
    // without the question. The disk is asked again here, so a file found meanwhile through
    // BCercaClick counts. Yes accepts the choice all the same, and any other answer makes the
    // check fail.
    if ((Choice == 3 || Choice == 4) && !QFileInfo(SourceDocument).isFile())
        return Services().Messages().AskYesNo(kAskMissing) == kIdYes;
    return true;
}

void TFScegliApriHtml::BCercaClick()
{
    // The callback is optional; while it is unset the button does nothing.
    if (!findFile)
        return;
    // A search without a result leaves the earlier name in place.
    if (const auto found = findFile(SourceDocument))
        SourceDocument = *found;
}

} // namespace kq
