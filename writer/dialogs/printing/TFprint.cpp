/*
 * Runs the print dialog: it gathers a list of pages, prints them one by one, and edits the default
 * page order kept in a tree. The constructor builds three tabs, and FormShow then links the
 * document to the previews, the list and the tree and picks either the full print layout or, when
 * mode is 1, the order tab alone. Each preview starts with the editor's current page, loaded late
 * through a pending flag that any page shown in the meantime clears. Both OK paths store the
 * tree's order, and BOkClick does so before it looks at the page setup or device.
 */
#include "writer/dialogs/printing/TFprint.h"

#include "components/qt/TOzSpinEdit.h"
#include "components/qt/TPageSetupDialog.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/ObjectRecord.h"
#include "model/ObjectRef.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "model/qt/TXBKorderedTree.h"
#include "model/u3UtilsOptions.h"
#include "model/uMsgDirBoxes.h"
#include "printing/PrintJob.h"
#include "printing/TXBKpageP.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/Named.h"
#include "writer/dialogs/base/PageChoiceList.h"
#include "writer/dialogs/base/TabShown.h"
#include "writer/dialogs/links/TFscegliPag.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <utility>

namespace kq {

namespace {

constexpr const char* kTFprintTable = "*_*fprint_caption\r\n Stampa\r\n";
// Refs from 0 up to but not including this bound are used directly as page numbers, both for the
// preview and for printing. Others are skipped there.
constexpr std::int32_t kFirstNonPageRef = 0x1000000;
// Limits and starting value for Escale, whose value is handed unchanged to the printer as
// PictureScale for each page.
constexpr int kScaleMin = 20;
constexpr int kScaleMax = 20000;
constexpr int kScaleDefault = 2500;

// Without a hint the caption doubles as the tooltip. Captions go through fromUtf8 because some,
// such as "Giù", are not plain ASCII.
QToolButton* speedButtonTFprint(const char* name, const char* caption, const char* hint = nullptr)
{
    auto* b = named(new QToolButton, name);
    b->setText(QString::fromUtf8(caption));
    b->setToolTip(QString::fromUtf8(hint ? hint : caption));
    b->setAutoRaise(true);
    return b;
}

// A list on the left and a preview with its buttons on the right: neither
// side collapses, and the preview starts with two thirds of the width.
QSplitter* sideBySide(QWidget* left, QWidget* right)
{
    // Call this only once the right side has its layout filled: its minimum width is frozen from
    // the size hint it has at this moment, so widgets added later would not be counted. The two
    // sizes act as a ratio, so 900 pixels are shared out as about 300 and 600.
    auto* split = new QSplitter;
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);
    right->setMinimumWidth(right->minimumSizeHint().width());
    split->setSizes({1000, 2000});
    return split;
}

// Push buttons in a dialog are auto-default unless told otherwise, and Enter would then press
// whichever of them has the focus. Switching that off leaves Enter to the dialog's default button.
QPushButton* buttonTFprint(const char* name, const char* caption)
{
    auto* b = named(new QPushButton(QString::fromUtf8(caption)), name);
    b->setAutoDefault(false);
    return b;
}

// Settings common to both previews. Nested frames are off here, and BuildPrintTab turns them on
// again for the print preview alone.
TInsiemeCornici* preview(const char* name)
{
    auto* p = named(new TInsiemeCornici, name);
    p->SetReadOnly(true);
    p->SetAutoJump(true);
    p->SetShowNested(false);
    p->SetShowBoundaries(true);
    return p;
}

// Enabled again and the bar hidden however the print ends.
class PrintingState {
public:
    // Keeps references only, so the button and the bar must outlive the object. The bar is not
    // shown here; BOkClick shows it once there is something to print with, and hiding a bar that
    // was never shown does no harm.
    PrintingState(QPushButton& ok, QProgressBar& bar) : m_ok(ok), m_bar(bar)
    {
        m_ok.setEnabled(false);
    }
    ~PrintingState()
    {
        m_bar.hide();
        m_ok.setEnabled(true);
    }
    // A copy would run the destructor twice and enable the button while a print is still going on.
    PrintingState(const PrintingState&) = delete;
    PrintingState& operator=(const PrintingState&) = delete;

private:
    QPushButton& m_ok;
    QProgressBar& m_bar;
};

} // namespace

// The tabs come first, as the connections below use their widgets, and FormCreate runs once the
// named widgets exist. What depends on the document or on mode is left to FormShow.
TFprint::TFprint(DialogServices& services, PrintDialogHost host, QWidget* parent)
    : DialogBase("TFprint", services, parent), m_host(std::move(host))
{
    setWindowTitle(QStringLiteral("Stampa"));
    PageControl1 = named(new QTabWidget, "PageControl1");
    TSstampa = BuildPrintTab();
    TSordine = BuildOrderTab();
    TSOpzioni = BuildOptionsTab();
    PageControl1->addTab(TSstampa, QStringLiteral("Stampa pagine"));
    PageControl1->addTab(TSordine, QStringLiteral("Ordine predefinito"));
    PageControl1->addTab(TSOpzioni, QStringLiteral("Opzioni"));

    ProgressBar1 = named(new QProgressBar, "ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->hide();
    BOk = named(new QPushButton(QStringLiteral("&Stampa")), "BOk");
    Bokey = named(new QPushButton(QStringLiteral("&Ok")), "Bokey");
    BAnnulla = named(new QPushButton(QStringLiteral("A&nnulla")), "BAnnulla");
    // Enter prints by default. Bokey takes over as default button in FormShow when mode is 1,
    // where BOk is hidden.
    BOk->setDefault(true);
    Bokey->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ProgressBar1, 1);
    buttons->addStretch();
    buttons->addWidget(BOk);
    buttons->addWidget(Bokey);
    buttons->addWidget(BAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    SetCancelButton(BAnnulla);
    ConnectGuarded(BOk, &QPushButton::clicked, [this] { BOkClick(); });
    // Connected after the tabs were added, because adding the first tab already changes the
    // current index and would ask for a preview too early.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { ShowPendingPreviewLater(); });
    ConnectGuarded(Bokey, &QPushButton::clicked, [this] { BokeyClick(); });
    // The first function tells whether a title is being edited, which shows as an editor widget
    // sitting on the current tree index. The second drops that edit.
    RegisterCaptionEdit([this] { return XBKorderedTree1->indexWidget(XBKorderedTree1->currentIndex()) != nullptr; },
                        [this] { CancelNodeEdit(); });
    RegisterPreview([this] {
        Preview->update();
        PreviewOrd->update();
    });
    FormCreate(kTFprintTable);
    // Undoes the hiding done in BuildOrderTab, so this has to follow it. BScegli is hidden here
    // and BScegliClick also returns at once for the reader.
    if (reader()) {
        BScegli->hide();
        SpeedButton2->hide();
        // The reader keeps the page list under the tree, filled as the dialog shows.
        XBKListView1->show();
        m_listSplit->handle(1)->show();
    }
}

bool TFprint::reader() const { return Services().ProductOf() == Product::Reader; }

TFprint::~TFprint() = default;

TFscegliPag* TFprint::Chooser() const { return m_chooser; }

// Creates the widgets, lays them out and then connects them. They start without a parent and get
// one when their layout or splitter is put into the tab.
QWidget* TFprint::BuildPrintTab()
{
    auto* tab = named(new QWidget, "TSstampa");
    PagScelte = named(new PageChoiceList, "PagScelte");
    BAggiungiPagina = buttonTFprint("BAggiungiPagina", "Aggiungi pagina a destra");
    Btutte = buttonTFprint("Btutte", "Tutte, in ordine predefinito");
    BCorrente = buttonTFprint("BCorrente", "Corrente");
    SpeedButton2 = buttonTFprint("SpeedButton2", "Tutte");
    Bup = speedButtonTFprint("Bup", "Su", "Sposta prima");
    Bdown = speedButtonTFprint("Bdown", "Giù", "Sposta dopo");
    BdelPage = speedButtonTFprint("BdelPage", "Cestina", "Cestina selezionata");
    CBprev = named(new QCheckBox(QStringLiteral("preview al clic sulla lista")), "CBprev");
    Preview = preview("Preview");
    // A page laid out in frames prints its frames' pages: the preview shows them.
    Preview->SetShowNested(true);
    BIndietro = speedButtonTFprint("BIndietro", "Indietro");
    BCurPag = speedButtonTFprint("BCurPag", "Pagina corrente");
    BSummary = speedButtonTFprint("BSummary", "Sommario");
    BCover = speedButtonTFprint("BCover", "Copertina");
    CBsegna = named(new QCheckBox(QStringLiteral("Aggiungi in lista tutte le pagine toccate navigando")), "CBsegna");
    // On from the start, so following a page link in the preview adds to the print list until the
    // user unticks it.
    CBsegna->setChecked(true);

    auto* left = named(new QWidget, "PanelStampaSx");
    auto* l = new QVBoxLayout(left);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(named(new QLabel(QStringLiteral("Pagine da stampare:")), "Label1"));
    auto* fill = new QHBoxLayout;
    for (QPushButton* b : {SpeedButton2, Btutte})
        fill->addWidget(b);
    l->addLayout(fill);
    auto* move = new QHBoxLayout;
    move->addWidget(BCorrente);
    for (QToolButton* b : {Bup, Bdown, BdelPage})
        move->addWidget(b);
    move->addStretch();
    l->addLayout(move);
    l->addWidget(PagScelte, 1);
    l->addWidget(CBprev);
    auto* right = new QWidget;
    auto* r = new QVBoxLayout(right);
    r->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    for (QToolButton* b : {BIndietro, BCurPag, BSummary, BCover})
        bar->addWidget(b);
    bar->addStretch();
    r->addLayout(bar);
    auto* adding = new QHBoxLayout;
    adding->addWidget(BAggiungiPagina);
    adding->addWidget(CBsegna);
    adding->addStretch();
    r->addLayout(adding);
    r->addWidget(Preview, 1);
    (new QVBoxLayout(tab))->addWidget(sideBySide(left, right));

    ConnectGuarded(BAggiungiPagina, &QPushButton::clicked, [this] { BAggiungiPaginaClick(); });
    ConnectGuarded(Btutte, &QPushButton::clicked, [this] { BtutteClick(); });
    ConnectGuarded(BCorrente, &QPushButton::clicked, [this] { BCorrenteClick(); });
    ConnectGuarded(SpeedButton2, &QPushButton::clicked, [this] { SpeedButton2Click(); });
    ConnectGuarded(Bup, &QToolButton::clicked, [this] { BupClick(); });
    ConnectGuarded(Bdown, &QToolButton::clicked, [this] { BdownClick(); });
    ConnectGuarded(BdelPage, &QToolButton::clicked, [this] { BdelPageClick(); });
    ConnectGuarded(BIndietro, &QToolButton::clicked, [this] { Preview->GoLastVisited(); });
    ConnectGuarded(BCurPag, &QToolButton::clicked, [this] { ShowCurrentPage(*Preview); });
    ConnectGuarded(BSummary, &QToolButton::clicked, [this] { Preview->GoSummaryPage(); });
    ConnectGuarded(BCover, &QToolButton::clicked, [this] { Preview->GoCoverPage(); });
    connect(PagScelte, &QTreeWidget::itemClicked, this, [this] { Guarded([this] { ShowListedPage(); }); });
    // itemClicked reports the mouse only. The filter catches key releases, so moving through the
    // list with the arrow keys updates the preview as well.
    PagScelte->installEventFilter(this);
    ConnectPreview(Preview);
    return tab;
}

// Builds the tree with its tools and popup menu on the left and the second preview on the right.
// The buttons and the matching menu entries share handlers: true inserts at the selection, while
// the "in coda" entries pass false.
QWidget* TFprint::BuildOrderTab()
{
    auto* tab = named(new QWidget, "TSordine");
    XBKorderedTree1 = named(new TXBKorderedTree, "XBKorderedTree1");
    XBKorderedTree1->SetObjects(testoHtml);
    XBKorderedTree1->setContextMenuPolicy(Qt::CustomContextMenu);
    XBKListView1 = named(new TXBKListView, "XBKListView1");
    XBKListView1->SetObjects(testoHtml);
    // Dragging must be on for pages to be dropped from this list onto the tree, which reports them
    // through ObjectsDropped.
    XBKListView1->CurrentView().setDragEnabled(true);
    PopOrdina = named(new QMenu(this), "PopOrdina");
    Aggiungicapitolo1 = PopOrdina->addAction(QStringLiteral("Aggiungi &capitolo"));
    Aggiungicapitoloincoda1 = PopOrdina->addAction(QStringLiteral("Aggiungi capitolo in coda"));
    Aggiungipagina1 = PopOrdina->addAction(QStringLiteral("Aggiungi &pagina"));
    Aggiungipaginaincoda1 = PopOrdina->addAction(QStringLiteral("Aggiungi pagina in coda"));
    QAction* aggiorna = PopOrdina->addAction(QStringLiteral("Aggiorna titolo"));
    aggiorna->setObjectName(QStringLiteral("Aggiornatitolo1"));
    aggiorna->setVisible(false);
    PopOrdina->addAction(QStringLiteral("&Annulla"))->setObjectName(QStringLiteral("Annulla1"));
    Aggiungicapitolo1->setObjectName(QStringLiteral("Aggiungicapitolo1"));
    Aggiungicapitoloincoda1->setObjectName(QStringLiteral("Aggiungicapitoloincoda1"));
    Aggiungipagina1->setObjectName(QStringLiteral("Aggiungipagina1"));
    Aggiungipaginaincoda1->setObjectName(QStringLiteral("Aggiungipaginaincoda1"));

    BaddCapitolo = buttonTFprint("BaddCapitolo", "Aggiungi capitolo");
    BupN = speedButtonTFprint("BupN", "Su", "Sposta prima");
    BdownN = speedButtonTFprint("BdownN", "Giù", "Sposta dopo");
    BFullExpand = speedButtonTFprint("BFullExpand", "Espandi");
    BCancella = speedButtonTFprint("BCancella", "Cancella", "Cancella e lista tutte le pagine");
    PreviewOrd = preview("PreviewOrd");
    BindietroOrd = speedButtonTFprint("BindietroOrd", "Indietro");
    BCurPageO = speedButtonTFprint("BCurPageO", "Pagina corrente");
    BsummaryO = speedButtonTFprint("BsummaryO", "Sommario");
    BcoverO = speedButtonTFprint("BcoverO", "Copertina");
    BaddPagina = buttonTFprint("BaddPagina", "Aggiungi pagina");
    BScegli = buttonTFprint("BScegli", "Scegli...");
    CBante = named(new QCheckBox(QStringLiteral("Anteprima")), "CBante");

    PanelSx = named(new QWidget, "PanelSx");
    auto* l = new QVBoxLayout(PanelSx);
    l->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(QStringLiteral("E' possibile definire l'ordine in cui le pagine verranno stampate, anche "
                                           "tramite capitoli. Questo ordine viene salvato, e serve anche come tabella "
                                           "contenuti per WinHelp e HtmlHelp."));
    text->setObjectName(QStringLiteral("Label3"));
    text->setWordWrap(true);
    l->addWidget(text);
    auto* tools = new QHBoxLayout;
    tools->addWidget(BaddCapitolo);
    for (QToolButton* b : {BupN, BdownN, BFullExpand, BCancella})
        tools->addWidget(b);
    tools->addStretch();
    l->addLayout(tools);
    m_listSplit = named(new QSplitter(Qt::Vertical), "Splitter1");
    m_listSplit->addWidget(XBKorderedTree1);
    m_listSplit->addWidget(XBKListView1);
    l->addWidget(m_listSplit, 1);
    l->addWidget(CBante);
    // The list below the tree stays hidden; dropping from it still adds a page.
    XBKListView1->hide();
    // Handle 1 is the one between the tree and the list; Qt keeps handle 0 hidden itself. The
    // constructor shows both list and handle again for the reader.
    m_listSplit->handle(1)->hide();

    auto* right = new QWidget;
    auto* r = new QVBoxLayout(right);
    r->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    for (QToolButton* b : {BindietroOrd, BCurPageO, BsummaryO, BcoverO})
        bar->addWidget(b);
    bar->addWidget(BaddPagina);
    bar->addWidget(BScegli);
    bar->addStretch();
    r->addLayout(bar);
    r->addWidget(PreviewOrd, 1);
    (new QVBoxLayout(tab))->addWidget(sideBySide(PanelSx, right));

    ConnectGuarded(BaddCapitolo, &QPushButton::clicked, [this] { BaddCapitoloClick(true); });
    ConnectGuarded(Aggiungicapitolo1, &QAction::triggered, [this] { BaddCapitoloClick(true); });
    ConnectGuarded(Aggiungicapitoloincoda1, &QAction::triggered, [this] { BaddCapitoloClick(false); });
    ConnectGuarded(BaddPagina, &QPushButton::clicked, [this] { BaddPaginaClick(true); });
    ConnectGuarded(Aggiungipagina1, &QAction::triggered, [this] { BaddPaginaClick(true); });
    ConnectGuarded(Aggiungipaginaincoda1, &QAction::triggered, [this] { BaddPaginaClick(false); });
    ConnectGuarded(BScegli, &QPushButton::clicked, [this] { BScegliClick(); });
    ConnectGuarded(BupN, &QToolButton::clicked, [this] { XBKorderedTree1->MoveUp(); });
    ConnectGuarded(BdownN, &QToolButton::clicked, [this] { XBKorderedTree1->MoveDown(); });
    ConnectGuarded(BFullExpand, &QToolButton::clicked, [this] { XBKorderedTree1->expandAll(); });
    ConnectGuarded(BCancella, &QToolButton::clicked, [this] { BCancellaClick(); });
    ConnectGuarded(BindietroOrd, &QToolButton::clicked, [this] { PreviewOrd->GoLastVisited(); });
    ConnectGuarded(BCurPageO, &QToolButton::clicked, [this] { ShowCurrentPage(*PreviewOrd); });
    ConnectGuarded(BsummaryO, &QToolButton::clicked, [this] { PreviewOrd->GoSummaryPage(); });
    ConnectGuarded(BcoverO, &QToolButton::clicked, [this] { PreviewOrd->GoCoverPage(); });
    ConnectGuarded(CBante, &QCheckBox::clicked, [this] { ShowSelectedNode(); });
    connect(XBKorderedTree1, &QTreeView::clicked, this, [this] { Guarded([this] { NodeClick(); }); });
    connect(XBKorderedTree1, &TXBKorderedTree::OnAfterDel, this, [this] { Guarded([this] { ShowSelectedNode(); }); });
    // A scrolling view gives this position in viewport coordinates, so it is mapped through the
    // viewport and not through the tree, whose header or frame would shift the menu.
    connect(XBKorderedTree1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopOrdina->popup(XBKorderedTree1->viewport()->mapToGlobal(at)); });
    connect(XBKorderedTree1, &TXBKorderedTree::ObjectsDropped, this,
            [this](const std::vector<std::int32_t>& refs, const QModelIndex& target) {
                Guarded([&] {
                    // AddObjectNode is given no position, so the drop target has to be the current
                    // node before the dropped pages are added.
                    XBKorderedTree1->setCurrentIndex(target);
                    for (const std::int32_t ref : refs)
                        XBKorderedTree1->AddObjectNode(ref, true);
                });
            });
    // Two filters are needed because key events reach the tree itself while mouse events go to its
    // viewport.
    XBKorderedTree1->installEventFilter(this);
    XBKorderedTree1->viewport()->installEventFilter(this);
    ConnectPreview(PreviewOrd);
    return tab;
}

// FormShow does not touch these settings, so each new dialog starts with page backgrounds on,
// table backgrounds off and the default picture scale. BOkClick reads them afresh for each page.
QWidget* TFprint::BuildOptionsTab()
{
    auto* tab = named(new QWidget, "TSOpzioni");
    CBsfondo = named(new QCheckBox(QStringLiteral("sfondo")), "CBsfondo");
    CBsfondo->setChecked(true);
    CBsfondoTab = named(new QCheckBox(QStringLiteral("sfondo tabelle")), "CBsfondoTab");
    Escale = named(new TOzSpinEdit(tab), "Escale");
    Escale->SetMinValue(kScaleMin);
    Escale->SetMaxValue(kScaleMax);
    Escale->SetValue(kScaleDefault);
    auto* l = new QVBoxLayout(tab);
    l->addWidget(CBsfondo);
    l->addWidget(CBsfondoTab);
    auto* scale = new QHBoxLayout;
    scale->addWidget(named(new QLabel(QStringLiteral("Scala immagini:")), "Label2"));
    scale->addWidget(Escale);
    scale->addStretch();
    l->addLayout(scale);
    l->addStretch();
    return tab;
}

// Called once for each preview. The lambdas hold the pointer p, so one set of code serves both and
// each works on its own pending flag.
void TFprint::ConnectPreview(TInsiemeCornici* p)
{
    // Any page shown, by the user or by a link, ends the wait for the editor's.
    connect(p, &TXBKCustomFrameSet::OnPageChanged, this, [this, p] { PreviewPending(*p) = false; });
    connect(p, &TXBKCustomFrameSet::OnDoLink, this,
            [this](QObject*, TXBKoggetto* target) { Guarded([this, target] { PreviewDoLink(target); }); });
    // "Prossima slide..." wherever the preview pops up a menu.
    auto* menu = new QMenu(this);
    // The names derive from the preview's own, which keeps them distinct: "PreviewPopup" and
    // "PreviewNextSlide" for one, "PreviewOrdPopup" and "PreviewOrdNextSlide" for the other.
    menu->setObjectName(p->objectName() + QStringLiteral("Popup"));
    QAction* next = menu->addAction(QStringLiteral("Prossima slide..."));
    next->setObjectName(p->objectName() + QStringLiteral("NextSlide"));
    connect(next, &QAction::triggered, this, [this, p] { Guarded([p] { NextSlide(*p); }); });
    // One menu object serves all the popup kinds of this preview, numbered from 0 to
    // kFramePopupCount - 1.
    for (std::size_t i = 0; i < kFramePopupCount; ++i)
        p->SetPopup(FramePopup(i), menu);
}

// Links the document before anything is reloaded, since the list and the tree fill themselves from
// it. The host may come without a document, so each direct use of the pointer is checked.
void TFprint::FormShow()
{
    Preview->SetLinkedXBKset(m_host.document);
    PreviewOrd->SetLinkedXBKset(m_host.document);
    XBKListView1->SetLinkedXBKset(m_host.document);
    XBKListView1->Reload();
    XBKorderedTree1->SetLinkedXBKset(m_host.document);
    XBKorderedTree1->SetEditable(true);
    // Building the default order for a document without one is no change
    // of the author's: Cancel must leave the document unmodified.
    const bool modified = m_host.document && m_host.document->Modified();
    XBKorderedTree1->Reload();
    // Only a flag that was clear before the reload is cleared again. If the document already had
    // unsaved changes, they must stay marked.
    if (m_host.document && !modified)
        m_host.document->SetModified(false);
    // Must come after Reload, which fills the tree, and before UpdateOrderButtons, which enables
    // the add buttons by the selected node.
    SelectRoot();
    ShowTab(*PageControl1, PageControl1->indexOf(TSordine), !reader());
    // With mode 1 the dialog is an order editor only: the other two tabs go, and Bokey, which
    // stores without printing, replaces BOk. The order tab is shown explicitly because the line
    // above has hidden it for the reader.
    if (mode == 1) {
        ShowTab(*PageControl1, PageControl1->indexOf(TSstampa), false);
        ShowTab(*PageControl1, PageControl1->indexOf(TSOpzioni), false);
        ShowTab(*PageControl1, PageControl1->indexOf(TSordine), true);
        BOk->hide();
        Bokey->show();
        Bokey->setDefault(true);
        m_previewPending = false;
        m_orderPreviewPending = true;
        PageControl1->setCurrentWidget(TSordine);
        setWindowTitle(QString::fromUtf8(kOrderCaption));
    } else {
        m_previewPending = true;
        // The reader's order preview does not wait for the editor's page, so switching to that tab
        // loads nothing into it.
        m_orderPreviewPending = !reader();
        PageControl1->setCurrentWidget(TSstampa);
        BOk->show();
        Bokey->hide();
    }
    // Needed even though changing the tab also asks for the preview, because setCurrentWidget
    // emits nothing when the tab is already current. If both requests run, the second finds the
    // flag cleared and does nothing.
    ShowPendingPreviewLater();
    // Any stored value but "0" counts as on, so the option has to be switched off explicitly.
    // FormClose writes "1" or "0" to match.
    CBprev->setChecked(ReadOption(kPrintPreviewSetting) != "0");
    CBante->setChecked(ReadOption(kOrderPreviewSetting) != "0");
    UpdateOrderButtons();
}

// Saves just the two preview check boxes. The page order is stored by the OK handlers instead, so
// closing does not write it.
void TFprint::FormClose()
{
    WriteOption(kPrintPreviewSetting, CBprev->isChecked() ? "1" : "0");
    WriteOption(kOrderPreviewSetting, CBante->isChecked() ? "1" : "0");
}

// The root is the first top-level row. An empty tree gives an invalid index and the selection is
// left alone.
void TFprint::SelectRoot()
{
    const QModelIndex root = XBKorderedTree1->model()->index(0, 0);
    if (!root.isValid())
        return;
    XBKorderedTree1->expand(root);
    XBKorderedTree1->setCurrentIndex(root);
}

// closeEditor is a protected slot of the view, so it is called by name through the meta-object
// system. RevertModelCache asks the view to discard the edited data.
void TFprint::CancelNodeEdit()
{
    // The open editor is closed without taking its text.
    if (QWidget* editor = XBKorderedTree1->indexWidget(XBKorderedTree1->currentIndex()))
        QMetaObject::invokeMethod(XBKorderedTree1, "closeEditor", Q_ARG(QWidget*, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::RevertModelCache));
}

// --- the print list

void TFprint::AddPageToList(std::int32_t ref)
{
    if (ref < 0 || !m_host.document)
        return;
    if (TXBKoggetto* page = m_host.document->ObjectByRef(ref))
        PagScelte->AddPage(*page);
}

// Goes through PreviewPage, so a click before the delayed load has run still adds the editor's
// page.
void TFprint::BAggiungiPaginaClick()
{
    if (TXBKoggetto* page = PreviewPage(*Preview))
        AddPageToList(page->GetRef());
}

void TFprint::BCorrenteClick()
{
    if (m_host.editor && m_host.document)
        if (TXBKoggetto* page = m_host.document->GetObject(testoHtml, m_host.editor->MainPageNumber()))
            AddPageToList(page->GetRef());
}

// Replaces the list with all live pages except document links. The refs are collected first, so
// the lookups and the additions to the list run after ForEachLive has finished. Without a document
// the list is left empty.
void TFprint::SpeedButton2Click()
{
    PagScelte->clear();
    if (!m_host.document)
        return;
    std::vector<std::int32_t> refs;
    m_host.document->ForEachLive(testoHtml, [&refs](TXBKoggetto& page) {
        if (!page.IsDocLink())
            refs.push_back(page.GetRef());
    });
    for (const std::int32_t ref : refs)
        AddPageToList(ref);
}

// Replaces the list with the pages in the order the tree gives them. Null entries in that result
// are skipped.
void TFprint::BtutteClick()
{
    PagScelte->clear();
    std::vector<TXBKoggetto*> pages;
    XBKorderedTree1->GetOrderedObjects(pages);
    for (TXBKoggetto* page : pages)
        if (page)
            AddPageToList(page->GetRef());
}

void TFprint::BupClick() { PagScelte->MoveSelected(-1); }
void TFprint::BdownClick() { PagScelte->MoveSelected(1); }
void TFprint::BdelPageClick() { PagScelte->DeleteSelected(); }

// Reached by a click and by a key release in the list. It does nothing when the check box is off
// or no item is current; otherwise a ref within the page range is passed on as the page number.
void TFprint::ShowListedPage()
{
    QTreeWidgetItem* item = PagScelte->currentItem();
    if (!CBprev->isChecked() || !item)
        return;
    const std::int32_t ref = PageChoiceList::ItemRef(*item);
    if (ref >= 0 && ref < kFirstNonPageRef)
        ShowPageInPreview(*Preview, ref);
}

// A page number that the document does not have leaves the preview on what it was showing.
void TFprint::ShowPageInPreview(TInsiemeCornici& p, int page)
{
    if (page >= 0 && m_host.document && m_host.document->GetObject(testoHtml, page))
        p.SetMainPageNumber(page);
}

void TFprint::ShowCurrentPage(TInsiemeCornici& p)
{
    if (m_host.editor)
        ShowPageInPreview(p, m_host.editor->MainPageNumber());
}

// Returns a reference so that callers can test and clear the flag in one step. Anything other than
// Preview maps to the order preview's flag.
bool& TFprint::PreviewPending(const TInsiemeCornici& p) { return &p == Preview ? m_previewPending : m_orderPreviewPending; }

// A zero timer runs on the next turn of the event loop, so FormShow or the tab change has returned
// before a page is loaded. The QPointer covers a dialog destroyed in the meantime.
void TFprint::ShowPendingPreviewLater()
{
    QTimer::singleShot(0, this, [self = QPointer<TFprint>(this)] {
        if (self)
            self->Guarded([&self] { self->ShowPendingPreview(); });
    });
}

// While the dialog is hidden, or on the options tab, the flags stay set and the load waits for a
// later call. The flag is cleared before the page is shown, so each preview takes the editor's
// page at most once per showing and coming back to a tab keeps the page the user had reached.
void TFprint::ShowPendingPreview()
{
    if (!isVisible())
        return;
    QWidget* tab = PageControl1->currentWidget();
    TInsiemeCornici* p = tab == TSstampa ? Preview : tab == TSordine ? PreviewOrd : nullptr;
    if (p && std::exchange(PreviewPending(*p), false))
        ShowCurrentPage(*p);
}

// Loads the waiting page at once if the timer has not done so yet. The result may be null, and
// callers check for that.
TXBKoggetto* TFprint::PreviewPage(TInsiemeCornici& p)
{
    if (std::exchange(PreviewPending(p), false))
        ShowCurrentPage(p);
    return p.CurrentPageObject();
}

void TFprint::PreviewDoLink(TXBKoggetto* target)
{
    if (target && target->Kind() == testoHtml && CBsegna->isChecked())
        BAggiungiPaginaClick();
}

// Follows the slide chain by one step. A negative ref means there is no next slide; a ref that
// resolves to nothing or to something other than a page leaves the preview unchanged.
void TFprint::NextSlide(TInsiemeCornici& p)
{
    const TXBKoggetto* page = p.CurrentPageObject();
    TXBKset* document = p.LinkedXBKset();
    if (!page || !document || page->Kind() != testoHtml)
        return;
    const std::int32_t next = page->Record().Page().NextSlide();
    const TXBKoggetto* target = next >= 0 ? document->ObjectByRef(next) : nullptr;
    if (target && target->Kind() == testoHtml)
        p.SetMainPageNumber(target->Index());
}

// The callback is optional, so a host that does not set it is simply not told.
void TFprint::MarkModified()
{
    if (m_host.markModified)
        m_host.markModified();
}

// Prints the listed pages and closes with kResultOk when the loop ends. The early returns and the
// exception leave before done is called, so the dialog stays open, and PrintingState restores the
// button on all these ways out.
void TFprint::BOkClick()
{
    PrintingState state(*BOk, *ProgressBar1);
    // With nothing listed, the page in the preview is printed. It is really added to the list, so
    // it remains there if the print is cancelled.
    if (PagScelte->topLevelItemCount() == 0)
        BAggiungiPaginaClick();
    if (reader()) {
        // The reader keeps the order it printed by, but never has changes to save.
        const bool modified = m_host.document && m_host.document->Modified();
        XBKorderedTree1->StoreOrder();
        // As in FormShow, the flag is cleared only if it was clear before StoreOrder, so earlier
        // changes stay marked.
        if (m_host.document && !modified)
            m_host.document->SetModified(false);
    } else {
        // A changed default order is saved with the document.
        XBKorderedTree1->StoreOrder();
        MarkModified();
    }
    if (!m_host.pageSetup) {
        Services().Messages().ShowError("pagesetupdialog=NIL");
        return;
    }
    // Unlike a missing page setup, a missing device or document ends the click without a message.
    // The order has been stored by then.
    if (!m_host.device || !m_host.document)
        return;
    const std::vector<std::int32_t> refs = PagScelte->Refs();
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    int count = 0;
    for (const std::int32_t ref : refs) {
        // Counted before the checks, so skipped entries still move the progress on and it follows
        // the position in the list, not the pages printed.
        ++count;
        if (ref < 0 || ref >= kFirstNonPageRef)
            continue;
        TXBKoggetto* page = m_host.document->GetObject(testoHtml, ref);
        if (!page)
            continue;
        // Set before the page prints: with four refs the bar reads 25, 50, 75 and 100, and 100
        // appears while the last page is still to be printed. The 100LL makes the product 64-bit,
        // so a long list cannot overflow an int.
        ProgressBar1->setValue(int(100LL * count / std::max<std::size_t>(refs.size(), 1)));
        // A new printer object for each page, with the options set before PrintOrThrow uses them.
        TXBKpageP printer(*m_host.device);
        printer.PrintPageBackground = CBsfondo->isChecked();
        printer.PrintTableBackgrounds = CBsfondoTab->isChecked();
        printer.PictureScale = Escale->Value();
        try {
            printer.PrintOrThrow(*page, *m_host.pageSetup);
        } catch (const PrintCancelled&) {
            // No file for the print: the dialog stays for another try.
            return;
        } catch (const PrintJobError& e) {
            // One message for the whole print, not one per page.
            throw PrintJobError(NoPrinterMessage() + " (" + e.what() + ")");
        }
    }
    done(kResultOk);
}

// --- the default order

void TFprint::BaddCapitoloClick(bool insert)
{
    XBKorderedTree1->AddChapter(kNewChapter, insert);
}

// Adds the order preview's page, loading the editor's page first if that preview is still waiting
// for it.
void TFprint::BaddPaginaClick(bool insert)
{
    if (TXBKoggetto* page = PreviewPage(*PreviewOrd))
        XBKorderedTree1->AddObjectNode(page->GetRef(), insert);
}

// The chooser is created on first use and reused afterwards, so Chooser() returns it only from
// then on. The dialog is its Qt parent and deletes it. The chosen pages are added with insert
// false, in the order ChosenRefs gives.
void TFprint::BScegliClick()
{
    if (reader())
        return;
    if (!m_chooser)
        m_chooser = new TFscegliPag(Services(), m_host.document, m_host.editor, this);
    if (m_chooser->exec() != kResultOk)
        return;
    for (const std::int32_t ref : m_chooser->ChosenRefs())
        XBKorderedTree1->AddObjectNode(ref, false);
}

void TFprint::BCancellaClick()
{
    if (Services().Messages().AskYesNo(kAskResetOrder) != kIdYes)
        return;
    // The reset has to come before Reload, so that the tree is filled from the cleared order.
    // Reloading replaces the nodes, so the root is selected again before the buttons are updated
    // from the selection.
    XBKorderedTree1->ResetOrder();
    XBKorderedTree1->Reload();
    SelectRoot();
    UpdateOrderButtons();
}

// The mode 1 counterpart of BOkClick: it stores the order, tells the host and closes without
// printing.
void TFprint::BokeyClick()
{
    XBKorderedTree1->StoreOrder();
    MarkModified();
    done(kResultOk);
}

// Only a node that stands for a page changes the preview. A chapter or an empty selection leaves
// the last page on view.
void TFprint::ShowSelectedNode()
{
    if (!CBante->isChecked())
        return;
    if (TXBKoggetto* page = XBKorderedTree1->SelectedObject(); page && page->Kind() == testoHtml)
        ShowPageInPreview(*PreviewOrd, page->Index());
}

void TFprint::NodeClick()
{
    ShowSelectedNode();
    UpdateOrderButtons();
}

// Chapters may be added only at the root or a chapter, pages at any selected node. With a page
// node selected, chapters is false and pages is true, so only the page actions are enabled; with
// no node everything is disabled.
void TFprint::UpdateOrderButtons()
{
    const OrderTreeItem* node = XBKorderedTree1->Model().Node(XBKorderedTree1->SelectedNode());
    const bool chapters = node && (node->IsChapter() || node->IsRoot());
    const bool pages = node != nullptr;
    BaddCapitolo->setEnabled(chapters);
    Aggiungicapitolo1->setEnabled(chapters);
    Aggiungicapitoloincoda1->setEnabled(chapters);
    BaddPagina->setEnabled(pages);
    BScegli->setEnabled(pages);
    Aggiungipagina1->setEnabled(pages);
    Aggiungipaginaincoda1->setEnabled(pages);
}

// Watches three objects: the print list, the tree and the tree's viewport. A mouse release over
// empty space in the tree emits no clicked signal but still arrives here, so the buttons follow
// the selection then too.
bool TFprint::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == PagScelte && type == QEvent::KeyRelease) {
        Guarded([this] { ShowListedPage(); });
    } else if ((watched == XBKorderedTree1 && type == QEvent::KeyRelease)
               || (watched == XBKorderedTree1->viewport() && type == QEvent::MouseButtonRelease)) {
        // Delete is the tree's own; its after-delete event refreshes the preview.
        const auto* key = type == QEvent::KeyRelease ? static_cast<QKeyEvent*>(event) : nullptr;
        // For a mouse release key is null and the node is always handled. For a key release,
        // Delete is left out so that the preview is not refreshed twice.
        if (!key || key->key() != Qt::Key_Delete)
            Guarded([this] { NodeClick(); });
    }
    // The events are only observed: they go on to the base class, whose answer decides whether
    // they reach the widget.
    return DialogBase::eventFilter(watched, event);
}

} // namespace kq
