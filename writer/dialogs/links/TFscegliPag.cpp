/*
 * Joins a page browser with a second list that collects the chosen pages. Three gestures add to
 * it: the add button, a double-click in the page list, and, while CBsegna is checked, a link
 * followed in the preview. They all end in AddChosen, which finds the page's icon and hands the
 * page to PagScelte; ChosenRefs reads the result back from there. The browser gets its document in
 * the constructor, before FormShow asks it to refill its list.
 */
#include "writer/dialogs/links/TFscegliPag.h"

#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/ObjectListModel.h"
#include "model/qt/TXBKListView.h"
#include "writer/dialogs/base/Named.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/base/PageChoiceList.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace kq {

namespace {

constexpr const char* kTFscegliPagTable = "*_*fsceglipag_caption\r\n Scegli pagine\r\n";

} // namespace

TFscegliPag::TFscegliPag(DialogServices& services, TXBKset* document, TInsiemeCornici* editor, QWidget* parent)
    : DialogBase("TFscegliPag", services, parent)
{
    setWindowTitle(QStringLiteral("Scegli pagine"));
    Browser = named(new PageBrowser(this), "PageBrowser");
    Browser->SetDocument(document, editor);
    Browser->Edit1->setPlaceholderText(QStringLiteral("Cerca pagina per titolo:"));
    // The preview's toolbar by this form's names.
    named(Browser->SBindietro, "BIndietro");
    named(Browser->SBcopertina, "Bcover");
    named(Browser->SBsommario, "BSummary");
    named(Browser->SBeditor, "BCurPage");
    LabelNum = named(new QLabel(QStringLiteral("(...)")), "LabelNum");
    BAggiungiPagina = named(new QPushButton(QStringLiteral("Aggiungi pagina a destra")), "BAggiungiPagina");
    BCestinaFile = named(new QPushButton(QStringLiteral("Cestina")), "BCestinaFile");
    BCestinaFile->setToolTip(QStringLiteral("Cestina selezione"));
    PagScelte = named(new PageChoiceList, "PagScelte");
    CBsegna = named(new QCheckBox(QStringLiteral("Aggiungi in lista tutte le pagine toccate navigando")), "CBsegna");
    BOk = named(new QPushButton(QStringLiteral("&Ok")), "BOk");
    BAnnulla = named(new QPushButton(QStringLiteral("A&nnulla")), "BAnnulla");
    // A push button in a dialog is auto-default unless told otherwise; without this, Enter could
    // add or remove a page instead of pressing Ok.
    for (QPushButton* b : {BAggiungiPagina, BCestinaFile})
        b->setAutoDefault(false);

    // The page list in small icons, under its caption and search, above
    // the chosen pages; the preview with its toolbar fills the other side.
    Browser->XBKListViewPag->SetViewStyle(ListViewStyle::SmallIcon);
    // ListPanel must keep a QVBoxLayout: the cast gives null for another kind of layout, and the
    // insertions below rely on the result.
    auto* column = qobject_cast<QVBoxLayout*>(Browser->ListPanel->layout());
    column->insertWidget(0, named(new QLabel(QStringLiteral("Pagine disponibili:")), "Label1"));
    // The index is looked up after Label1 went in at position 0, because that insertion moved the
    // page list down by one.
    column->insertWidget(column->indexOf(Browser->XBKListViewPag), LabelNum);
    column->setStretchFactor(Browser->XBKListViewPag, 1);
    column->addWidget(named(new QLabel(QStringLiteral("Pagine scelte:")), "Label2"));
    auto* chosenButtons = new QHBoxLayout;
    chosenButtons->addWidget(BAggiungiPagina);
    chosenButtons->addWidget(BCestinaFile);
    chosenButtons->addStretch();
    column->addLayout(chosenButtons);
    // The same stretch as the page list above, so the two lists get equal shares of the spare
    // height.
    column->addWidget(PagScelte, 1);
    Browser->PreviewBar->layout()->addWidget(CBsegna);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOk);
    buttons->addWidget(BAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Browser, 1);
    layout->addLayout(buttons);
    // Room for both lists and a preview a page can be read in.
    resize(720, 480);

    SetOkButton(BOk);
    SetCancelButton(BAnnulla);
    RegisterSearchEdit(Browser->Edit1, [this] { Browser->Search(); });
    RegisterCaptionEdit(Browser->XBKListViewPag);
    ConnectGuarded(BAggiungiPagina, &QPushButton::clicked, [this] { BAggiungiPaginaClick(); });
    ConnectGuarded(BCestinaFile, &QPushButton::clicked, [this] { BCestinaFileClick(); });
    // The page list has a report view and an icon view; both are connected, so a double-click adds
    // the page whichever of them is showing.
    connect(&Browser->XBKListViewPag->ReportView(), &QAbstractItemView::doubleClicked, this,
            [this] { Guarded([this] { BAggiungiPaginaClick(); }); });
    connect(&Browser->XBKListViewPag->IconView(), &QAbstractItemView::doubleClicked, this,
            [this] { Guarded([this] { BAggiungiPaginaClick(); }); });
    connect(Browser->Preview, &TXBKCustomFrameSet::OnDoLink, this,
            [this](QObject*, TXBKoggetto* target) { Guarded([this, target] { PreviewDoLink(target); }); });
    RegisterPreview([this] { Browser->Preview->update(); });
    FormCreate(kTFscegliPagTable);
}

TFscegliPag::~TFscegliPag() = default;

void TFscegliPag::FormShow()
{
    Browser->Refill();
}

std::vector<std::int32_t> TFscegliPag::ChosenRefs() const
{
    return PagScelte->Refs();
}

void TFscegliPag::BAggiungiPaginaClick()
{
    // With no page selected the click does nothing.
    if (TXBKoggetto* page = Browser->XBKListViewPag->SelectedObject())
        AddChosen(*page);
}

void TFscegliPag::AddChosen(const TXBKoggetto& page)
{
    const ObjectListModel& pages = Browser->XBKListViewPag->Model();
    // The icon is taken from the page list's model. A page the model doesn't hold gives a negative
    // row and is added with an empty icon.
    const int row = pages.RowOfRef(page.GetRef());
    PagScelte->AddPage(page, row >= 0 ? pages.Item(row).icon : QIcon());
}

void TFscegliPag::BCestinaFileClick()
{
    PagScelte->DeleteSelected();
}

void TFscegliPag::PreviewDoLink(TXBKoggetto* target)
{
    // The preview followed the link and the browser selected its page.
    if (!CBsegna->isChecked() || !target || target->Kind() != testoHtml)
        return;
    // The page added is the one now showing in the preview, not target itself. With no page
    // showing, or an object of another kind, nothing is added.
    if (TXBKoggetto* shown = Browser->Preview->CurrentPageObject(); shown && shown->Kind() == testoHtml)
        AddChosen(*shown);
}

} // namespace kq
