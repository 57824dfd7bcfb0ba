// The link dialog's form: its components, the modes at show, the tab hints,
// the anchor field, OK and cancel, and what close resets.
#include "writer/dialogs/links/TFCollega.h"

#include "components/qt/TOzFileComboBox.h"
#include "components/qt/TOzFileListView.h"
#include "components/qt/TOzSpinEdit.h"
#include "components/qt/WrappingTabBar.h"
#include "convert/TXBKtoHtml.h"
#include "editor/qt/ScreenCursors.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/DocumentServices.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "platform/Cp1252.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/base/TabShown.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace kq {

namespace {

// Captions of the three bottom buttons, handed to FormCreate at the end of the constructor;
// buildBottom creates the buttons without text.
constexpr const char* kTFCollegaTable = "*_*bok_caption\r\n &Ok\r\n"
                               "*_*bannulla_caption\r\n A&nnulla\r\n"
                               "*_*boknotchange_caption\r\n &Ok, e non cambiare pagina\r\n";

struct TabInfo {
    const char* name;
    const char* caption; // as the form stores it
};
// The order must match CollegaTab, because tabWidget, ActiveTab and ActivateTab cast between an
// enumerator and a tab index. FormShow restores the captions from here before a mode puts its own
// in place, so one use does not leave its wording to the next.
constexpr std::array<TabInfo, kCollegaTabs> kTabs = {{
    {"TSlinkInterno", "Pagina dell'ipertesto"},
    {"TSaltroIpertesto", "Pagina di altro ipertesto"},
    {"TSinternet", "Indirizzo internet - programma"},
    {"TSzip", "File incorporato"},
    {"TSmodelli", "Nuova pagina da modello"},
    {"TSlinkInternoC", "Nuova pagina copiando esistente"},
    {"TSaltroIpertestoC", "Nuova copiando altro ipertesto"},
    {"TShtml", "Nuova copiando pagina Html"},
    {"TSvuota", "Nuova pagina vuota"},
}};

// The tab pictures of one image list: a strip per tab in the list's colour.
QIcon tabPicture(CollegaImages images, int tab)
{
    // Indexed by the CollegaImages value, as the glyphs are by tab; a further image list needs a
    // further colour here.
    static const std::array<QColor, 3> colours = {QColor(0, 96, 160), QColor(0, 128, 64), QColor(160, 96, 0)};
    static const std::array<const char*, kCollegaTabs> glyphs = {"P", "E", "@", "F", "M", "C", "C", "H", "+"};
    // The same size as the icon size the constructor sets on PageControl1; change both together.
    QPixmap picture(40, 18);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colours[std::size_t(images)]);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(1, 1, 38, 16), 4, 4);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(12);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QString::fromLatin1(glyphs[std::size_t(tab)]));
    return QIcon(picture);
}

QLabel* caption(QWidget* parent, const char* text, const char* name = nullptr)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    return label;
}

} // namespace

// The tabs are added and the TS pointers set before the build functions run, as those fill the
// tabs. The layout, the signal connections and the preview registration come after, because they
// use widgets the build functions create.
TFCollega::TFCollega(DialogServices& services, CollegaHost host, QWidget* parent)
    : DialogBase("TFCollega", services, parent)
    , m_host(std::move(host))
{
    setWindowTitle(QStringLiteral("Collega a.../Nuova.../Visualizza.../Incolla...:"));
    // The private HTML document shares the services of the open document; with no document it gets
    // a set of its own.
    std::shared_ptr<const DocumentServices> docServices =
        m_host.document ? m_host.document->SharedServices() : std::make_shared<DocumentServices>();
    m_htmlDocument = std::make_unique<TXBKset>(docServices);
    m_htmlDocument->SetMaxCacheImg(20);
    m_htmlDocument->SetUndoDeep(0);
    m_htmlDocument->New();
    m_htmlConverter = std::make_unique<TXBKtoHtml>(Services().Messages());
    m_htmlConverter->SetLinkedXBKset(m_htmlDocument.get());

    auto* layout = new QVBoxLayout(this);
    buildTop();
    PageControl1 = new WrappingTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setIconSize(QSize(40, 18));
    PageControl1->tabBar()->installEventFilter(this);
    for (const TabInfo& tab : kTabs)
        addTab(tab.name, tab.caption);
    TSlinkInterno = tabWidget(CollegaTab::LinkInterno);
    TSaltroIpertesto = tabWidget(CollegaTab::AltroIpertesto);
    TSinternet = tabWidget(CollegaTab::Internet);
    TSzip = tabWidget(CollegaTab::Zip);
    TSmodelli = tabWidget(CollegaTab::Modelli);
    TSlinkInternoC = tabWidget(CollegaTab::LinkInternoC);
    TSaltroIpertestoC = tabWidget(CollegaTab::AltroIpertestoC);
    TShtml = tabWidget(CollegaTab::Html);
    TSvuota = tabWidget(CollegaTab::Vuota);
    buildPageTab();
    buildOtherTab();
    buildInternetTab();
    buildZipTab();
    buildTemplateTab();
    buildHtmlTab();
    // The two copy tabs start with an empty layout and no content. movePanels later adds a shared
    // panel through target->layout(), which would be null without these lines.
    new QVBoxLayout(TSlinkInternoC);
    new QVBoxLayout(TSaltroIpertestoC);
    (new QVBoxLayout(TSvuota))->addWidget(caption(TSvuota, "...pagina vuota."), 0, Qt::AlignTop);
    buildBottom();

    layout->addWidget(PanelTopp);
    layout->addWidget(PanelAncora);
    layout->addWidget(PageControl1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(PanelAncor);
    bottom->addWidget(CBsfondo);
    bottom->addStretch();
    bottom->addWidget(BokNotChange);
    bottom->addWidget(BOk);
    bottom->addWidget(BAnnulla);
    layout->addLayout(bottom);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    ConnectGuarded(Timer1, &QTimer::timeout, [this] { anchorTick(); });
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(900);
    connect(Timer2, &QTimer::timeout, this, [this] {
        // Timer2 is not single-shot, so it must stop itself. A tab hint therefore disappears 900
        // ms after the last start of the timer.
        Timer2->stop();
        setToolTip(QString());
        LabelLAb->clear();
    });
    TimerAI = new QTimer(this);
    TimerAI->setObjectName(QStringLiteral("TimerAI"));
    TimerAI->setInterval(500);
    TimerAI->setSingleShot(true);
    ConnectGuarded(TimerAI, &QTimer::timeout, [this] {
        // The tab is read when the timer fires, not when it was started, since the user may have
        // changed tab within the half second. With no page to go back to, the selection stays as
        // it is.
        const CollegaTab tab = ActiveTab();
        if (tab == CollegaTab::AltroIpertesto || tab == CollegaTab::AltroIpertestoC) {
            if (m_reselectPage >= 0 && FilesAI->PreviewDocument().GetObject(testoHtml, m_reselectPage))
                FilesAI->XBKListViewFile->SelectByRef(FilesAI->PreviewDocument().GetObject(testoHtml, m_reselectPage)->GetRef());
        } else if (TXBKoggetto* page = Pages->XBKListViewPag->SelectedObject()) {
            Pages->XBKListViewPag->SelectByRef(page->GetRef());
        }
    });

    // Connected after everything is built: adding the first tab already changes the current index,
    // and tabChanged would then use panels and buttons that do not exist yet.
    ConnectGuarded(PageControl1, &QTabWidget::currentChanged, [this] { tabChanged(); });
    SetOkButton(BOk);
    SetCancelButton(BAnnulla);
    // Flag 0 accepts the choice without turning the main editor to the page; OkChecks passes 1 for
    // the ordinary OK.
    ConnectGuarded(BokNotChange, &QPushButton::clicked, [this] { okClick(0); });
    for (TInsiemeCornici* preview : {Pages->Preview, PreviewTmp, PreviewAI, PreviewMod, PreviewHtml})
        RegisterPreview([preview] { preview->update(); });
    FormCreate(kTFCollegaTable);
}

// Child widgets are deleted by the QWidget base destructor, after the members of this class.
// PreviewHtml thus outlives m_htmlDocument and has to be unlinked from it here.
TFCollega::~TFCollega()
{
    // The lists and previews let go of the private documents before they go.
    PreviewHtml->SetLinkedXBKset(nullptr);
    clearTemporaryPage();
}

QWidget* TFCollega::addTab(const char* name, const char* text)
{
    auto* page = new QWidget(PageControl1);
    page->setObjectName(QString::fromLatin1(name));
    PageControl1->addTab(page, QString::fromUtf8(text));
    return page;
}

QWidget* TFCollega::tabWidget(CollegaTab tab) const { return PageControl1->widget(int(tab)); }

void TFCollega::setTabCaption(CollegaTab tab, const char* text)
{
    PageControl1->setTabText(int(tab), QString::fromUtf8(text));
}

CollegaTab TFCollega::ActiveTab() const { return CollegaTab(PageControl1->currentIndex()); }

// setCurrentIndex emits currentChanged only when the index really changes. For a tab that is
// already current, tabChanged is called directly, so its activation runs in both cases.
void TFCollega::ActivateTab(CollegaTab tab)
{
    ShowTab(*PageControl1, int(tab), true);
    if (PageControl1->currentIndex() == int(tab))
        tabChanged();
    else
        PageControl1->setCurrentIndex(int(tab));
}

void TFCollega::buildTop()
{
    PanelTopp = new QWidget(this);
    PanelTopp->setObjectName(QStringLiteral("PanelTopp"));
    auto* top = new QHBoxLayout(PanelTopp);
    top->setContentsMargins(0, 0, 0, 0);
    QLabel* choose = caption(PanelTopp, "(scegli una linguetta:)");
    choose->setWordWrap(false);
    top->addWidget(choose);
    LabelLAb = caption(PanelTopp, "", "LabelLAb");
    LabelLAb->setWordWrap(false);
    top->addWidget(LabelLAb, 1);
    PanelAncora = new QWidget(this);
    PanelAncora->setObjectName(QStringLiteral("PanelAncora"));
    (new QHBoxLayout(PanelAncora))->addWidget(caption(PanelAncora, "Scegli nella pagina l'ancora cui vuoi collegarti:"));
    PanelAncora->hide();
}

void TFCollega::buildBottom()
{
    BOk = new QPushButton(this);
    BOk->setObjectName(QStringLiteral("BOk"));
    BAnnulla = new QPushButton(this);
    BAnnulla->setObjectName(QStringLiteral("BAnnulla"));
    BokNotChange = new QPushButton(this);
    BokNotChange->setObjectName(QStringLiteral("BokNotChange"));
    // With autoDefault on, Qt could let Enter press this button in place of the dialog's default
    // one.
    BokNotChange->setAutoDefault(false);
    PanelAncor = new QWidget(this);
    PanelAncor->setObjectName(QStringLiteral("PanelAncor"));
    auto* anchor = new QHBoxLayout(PanelAncor);
    anchor->setContentsMargins(0, 0, 0, 0);
    Label15 = caption(PanelAncor, "Eventuale numero di un'ancora (si può cliccare un'ancora nella pagina):", "Label15");
    EditAncor = new TOzSpinEdit(PanelAncor);
    EditAncor->setObjectName(QStringLiteral("EditAncor"));
    // -1 stands for no anchor: it is the value Anchor returns to at close, and the field must be
    // able to show it.
    EditAncor->SetMinValue(-1);
    EditAncor->SetMaxValue(0x7FFFFFFF);
    EditAncor->setFixedWidth(80);
    Label15->setBuddy(EditAncor);
    anchor->addWidget(Label15, 1);
    anchor->addWidget(EditAncor);
    // FormShow writes this field itself while m_showing is set and calls UpdateOk at its end, so
    // the handler stays quiet until then.
    connect(EditAncor, &QLineEdit::textChanged, this, [this] {
        if (!m_showing)
            Guarded([this] { UpdateOk(); });
    });
    CBsfondo = new QCheckBox(QStringLiteral("importa sfondo"), this);
    CBsfondo->setObjectName(QStringLiteral("CBsfondo"));
}

// Gives up ownership only for the very object held in m_made. Null comes back for a page or packed
// file of the document, which the dialog does not own, and for a second request for the same
// object. ChosenObject still points to the object after the transfer.
std::unique_ptr<TXBKoggetto> TFCollega::TakeMadeObject(TXBKoggetto* object)
{
    if (!object || m_made.get() != object)
        return nullptr;
    return std::move(m_made);
}

int TFCollega::exec()
{
    if (!CollegaMode(Mode))
        return 0;
    return DialogBase::exec();
}

// Clears what the last use left, applies the mode's row to tabs, captions and panels, refills the
// page list, activates the mode's tab and then preselects. The order counts: activation and
// preselection work on the filled list. m_showing stays true through all of it, so that changes
// made here are not taken for the user's.
void TFCollega::FormShow()
{
    m_row = CollegaMode(Mode);
    if (!m_row)
        return;
    m_showing = true;
    const CollegaModeRow& row = *m_row;
    // An object made at the last use that nobody took goes now.
    m_made.reset();
    ChosenObject = nullptr;
    PageChanged = 0;
    m_shownPage = -1;
    m_addressEdited = false;
    ElinkAI->clear();
    m_markerFile.clear();
    m_markerPage = -1;
    m_reselectPage = -1;
    m_lastTab = CollegaTab::LinkInterno;
    BHyp->hide();
    LabelHtml->hide();
    LabelAggiornata->hide();
    clearTemporaryPage();
    PreviewTmp->hide();
    Pages->Preview->show();
    // The last use may have left the shared panels on the copy tabs; both go back to the link tabs
    // before any tab is activated.
    movePanels(CollegaTab::LinkInterno);
    movePanels(CollegaTab::AltroIpertesto);
    // The mode's own tab is made current before the others go: hiding the
    // current tab would make each next one current in turn, each running
    // its activation (the address book, the packed files, a template
    // loaded) halfway through the show.
    ShowTab(*PageControl1, int(row.active), true);
    PageControl1->setCurrentIndex(int(row.active));
    for (int i = 0; i < kCollegaTabs; ++i) {
        PageControl1->setTabText(i, QString::fromUtf8(kTabs[std::size_t(i)].caption));
        PageControl1->setTabIcon(i, tabPicture(row.images, i));
        // row.tabs is a set of bits, one for each tab the mode offers; a tab whose bit is clear is
        // hidden.
        ShowTab(*PageControl1, i, row.tabs & CollegaTabBit(CollegaTab(i)));
    }
    if (row.mode <= 1) {
        setTabCaption(CollegaTab::LinkInternoC, "Nuova pagina copiando esistente");
        setTabCaption(CollegaTab::AltroIpertestoC, "Nuova copiando da altro ipertesto");
    }
    if (row.newPageCaptions) {
        setTabCaption(CollegaTab::AltroIpertestoC, "Da altro ipertesto");
        setTabCaption(CollegaTab::LinkInternoC, "Da pagina esistente");
    }
    if (row.mode == 10) {
        setTabCaption(CollegaTab::Modelli, "Da modello");
        setTabCaption(CollegaTab::Html, "Da file Html");
    }
    setWindowTitle(QString::fromUtf8(row.caption.data(), qsizetype(row.caption.size())));

    const bool anchors = row.anchorPanel;
    PanelAncor->setVisible(anchors);
    for (TInsiemeCornici* preview : {Pages->Preview, PreviewTmp, PreviewAI, PreviewMod})
        preview->AnchorPreview = anchors;
    PanelTopp->setVisible(row.topPanel);
    setToolTip(QString());
    LabelLAb->clear();
    EditAncor->setText(QString::number(Anchor));
    QPalette palette = EditAncor->palette();
    // Red text marks a field without an anchor; AnchorClicked puts the normal colour back.
    palette.setColor(QPalette::Text, Anchor == -1 ? QColor(Qt::red) : palette.color(QPalette::WindowText));
    // The background is reset too, since closing the dialog in the middle of the blinking can
    // leave the field in the button colour.
    palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
    EditAncor->setPalette(palette);
    CBsfondo->setVisible(row.mode == 9 || row.mode == 10);
    // Mode 3 picks an anchor inside the page on show. The page list, the preview bar and its three
    // companion buttons are therefore hidden, and the previews' auto-jump is switched off.
    const bool pickAnchor = row.mode == 3;
    for (TInsiemeCornici* preview : {Pages->Preview, PreviewTmp, PreviewAI, PreviewMod})
        preview->SetAutoJump(!pickAnchor);
    Pages->XBKListViewPag->parentWidget()->setVisible(!pickAnchor);
    LabelScelta->setVisible(!pickAnchor && ActiveTab() == CollegaTab::LinkInterno);
    for (QWidget* w : {Pages->PreviewBar, static_cast<QWidget*>(Pages->SBgrandi),
                       static_cast<QWidget*>(Pages->SBpiccole), static_cast<QWidget*>(Pages->SBlista)})
        w->setVisible(!pickAnchor);
    // The anchor box keeps its caption also while an anchor is picked.
    Label15->show();
    PanelAncora->setVisible(pickAnchor);
    PanelLinkAI->setVisible(row.addressPanel);
    BokNotChange->setVisible(row.okNotChange);

    Pages->Refill();
    LabelNum->setText(QStringLiteral("(%1)").arg(Pages->XBKListViewPag->Model().rowCount()));
    // The tab is normally current already, so ActivateTab calls tabChanged itself, this time with
    // the page list refilled.
    ActivateTab(row.active);
    if (row.mode == 11) {
        PanelCollZip->hide();
        reloadZip();
    } else {
        PanelCollZip->show();
    }
    // The preselection is still part of the show: the tab it opens is no
    // user's change of tab.
    if (row.mode == 10 && !PasteFile.isEmpty())
        OpenFileAndPage(PasteFile, PastePage);
    else if (CurrentObject && row.mode != 9 && row.mode != 10)
        preselect();
    m_showing = false;
    if (row.mode == 3 || row.mode == 5 || row.mode == 6)
        Pages->Edit1->setFocus();
    if (ActiveTab() == CollegaTab::AltroIpertesto && row.mode != 10) {
        // Remembers the page the preview shows now; TimerAI selects it again in the file's page
        // list half a second later.
        m_reselectPage = PreviewAI->MainPageNumber();
        TimerAI->start();
    }
    UpdateOk();
    Timer2->start();
}

// The input fields return to their defaults, so a caller that leaves one unset does not inherit
// it; Mode and OnLinkChosen are kept. ChosenObject survives only an OK. m_made is left alone,
// because the caller takes the made object after the close.
void TFCollega::FormClose()
{
    if (result() != kResultOk)
        ChosenObject = nullptr;
    CurrentObject = nullptr;
    Anchor = -1;
    PasteFile.clear();
    PastePage = -1;
    Timer1->stop();
    Timer2->stop();
    TimerAI->stop();
    // Timer1 was stopped above, perhaps before the third tick that restores the cursor, so the
    // cursor is restored here.
    if (m_cursorOverridden) {
        unsetCursor();
        m_cursorOverridden = false;
    }
    // Hidden meanwhile, so the tabs do not repaint.
    PageControl1->hide();
    FilesAI->ClearPreview();
    FilesMod->ClearPreview();
    PreviewHtml->Clear();
    m_htmlDocument->New();
    for (TInsiemeCornici* preview : {Pages->Preview, PreviewTmp, PreviewAI, PreviewMod})
        preview->Clear();
    clearTemporaryPage();
    dropBareAddresses();
    for (TXBKListView* list : {Pages->XBKListViewPag, XBKListViewInt, XBKListViewZip}) {
        // Each list is reloaded while it has no document and then gets its document back without a
        // reload. It thus keeps no rows for objects that may be deleted before the next show.
        TXBKset* document = list->LinkedXBKset();
        list->SetLinkedXBKset(nullptr);
        list->Reload();
        list->SetLinkedXBKset(document);
    }
    PageControl1->show();
}

// Panel_LI serves the page tab and its copy tab, Panel_AI the two tabs for another e-book. Each
// panel exists once and moves to the tab that needs it, so its selection and preview carry over
// from linking to copying. Other tabs have no shared panel and return early.
void TFCollega::movePanels(CollegaTab tab)
{
    QWidget* target = tabWidget(tab);
    QWidget* panel = nullptr;
    QLabel* label = nullptr;
    if (tab == CollegaTab::LinkInterno || tab == CollegaTab::LinkInternoC) {
        panel = Panel_LI;
        label = LabelNuova;
    } else if (tab == CollegaTab::AltroIpertesto || tab == CollegaTab::AltroIpertestoC) {
        panel = Panel_AI;
        label = LabelNuovaI;
    }
    if (!panel)
        return;
    label->setVisible(tab == CollegaTab::LinkInternoC || tab == CollegaTab::AltroIpertestoC);
    // The page list names its use once: a copy's caption or the link's.
    if (panel == Panel_LI)
        LabelScelta->setVisible(tab == CollegaTab::LinkInterno
                                && Pages->XBKListViewPag->parentWidget()->isVisibleTo(Panel_LI));
    if (panel->parentWidget() == target)
        return;
    // Qt hides a widget when its parent changes, hence the show() after it joins the new layout.
    panel->setParent(target);
    target->layout()->addWidget(panel);
    panel->show();
}

// Reached through currentChanged and from ActivateTab. The shared panel moves first, so that the
// tab's own activation finds it in place, and UpdateOk comes last, once the activation has settled
// what is selected.
void TFCollega::tabChanged()
{
    const CollegaTab tab = ActiveTab();
    movePanels(tab);
    // During the show the mode's row decides whether this button is visible; afterwards the tab
    // does.
    if (!m_showing)
        BokNotChange->setVisible(tab == CollegaTab::LinkInterno);
    CBsfondo->setEnabled(tab != CollegaTab::Vuota);
    const CollegaTab last = m_lastTab;
    m_lastTab = tab;
    switch (tab) {
    case CollegaTab::AltroIpertesto:
    case CollegaTab::AltroIpertestoC:
        otherTabActivated();
        break;
    case CollegaTab::Internet: internetActivated(); break;
    case CollegaTab::Zip: zipActivated(); break;
    case CollegaTab::Modelli: templateActivated(); break;
    case CollegaTab::Html: htmlActivated(); break;
    default: break;
    }
    (void)last;
    UpdateOk();
}

bool TFCollega::OkEnabled() const { return BOk->isEnabled(); }

// Works out from the active tab alone whether there is something to accept. Whatever changes a
// selection has to call it, since finishOk relies on the button state it sets.
void TFCollega::UpdateOk()
{
    bool on = false;
    switch (ActiveTab()) {
    case CollegaTab::LinkInterno:
    case CollegaTab::LinkInternoC:
        if (m_row && m_row->mode == 3 && ActiveTab() == CollegaTab::LinkInterno) {
            bool number = false;
            // Both tests are needed: "12" enables OK, "-1" is a number but negative, and an empty
            // field converts to 0 with number left false.
            on = EditAncor->text().trimmed().toInt(&number) >= 0 && number;
        } else {
            on = Pages->SelectedPage() >= 0;
        }
        break;
    case CollegaTab::AltroIpertesto:
        // An address typed by hand is enough, even with no page selected.
        on = SelectedPageAI() >= 0 || m_addressEdited;
        break;
    case CollegaTab::AltroIpertestoC: on = SelectedPageAI() >= 0; break;
    case CollegaTab::Internet: on = XBKListViewInt->SelectedObject() != nullptr; break;
    case CollegaTab::Zip:
        on = PageControlZip->currentWidget() == TSdisco ? !FilesZip->SelectedFile().isEmpty()
                                                         : XBKListViewZip->SelectedObject() != nullptr;
        break;
    case CollegaTab::Modelli:
        on = !FilesMod->SelectedFile().isEmpty() && PreviewMod->CurrentPageObject() != nullptr;
        break;
    case CollegaTab::Html:
        // With the preview switched off no page gets shown, so the selected file alone enables OK.
        on = !FilesHtml->SelectedFile().isEmpty() && (PreviewHtml->CurrentPageObject() || !CBpreview->isChecked());
        break;
    case CollegaTab::Vuota: on = true; break;
    }
    BOk->setEnabled(on);
    BokNotChange->setEnabled(on);
}

// Leaving the tabs does not clear the hint at once but starts Timer2. Reaching another tab within
// its interval stops the timer, so the hint changes without flickering away in between.
void TFCollega::ShowTabHint(int index)
{
    if (index < 0 || index >= PageControl1->count()) {
        if (!toolTip().isEmpty())
            Timer2->start();
        return;
    }
    const QString text = PageControl1->tabText(index);
    setToolTip(text);
    LabelLAb->setText(QStringLiteral("(%1)").arg(text));
    Timer2->stop();
}

// The mouse events are only observed; they still go to the base class, and the tab bar works as
// usual.
bool TFCollega::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PageControl1->tabBar()) {
        if (event->type() == QEvent::MouseMove) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            ShowTabHint(PageControl1->wrappingTabBar()->shownTabAt(at));
        } else if (event->type() == QEvent::Leave) {
            ShowTabHint(-1);
        }
    }
    return DialogBase::eventFilter(watched, event);
}

void TFCollega::keyPressEvent(QKeyEvent* e)
{
    const bool copy = (e->modifiers() & Qt::ControlModifier) && (e->key() == Qt::Key_C || e->key() == Qt::Key_Insert);
    if (copy) {
        copyShortcut();
        return;
    }
    DialogBase::keyPressEvent(e);
}

void TFCollega::copyShortcut()
{
    TXBKCustomFrameSet* preview = nullptr;
    switch (ActiveTab()) {
    case CollegaTab::LinkInterno:
    // While PreviewTmp is visible it stands in for the page preview, showing the editor's unsaved
    // text, so the copy must come from there.
    case CollegaTab::LinkInternoC: preview = PreviewTmp->isVisible() ? PreviewTmp : Pages->Preview; break;
    case CollegaTab::AltroIpertesto:
    case CollegaTab::AltroIpertestoC: preview = PreviewAI; break;
    case CollegaTab::Modelli: preview = PreviewMod; break;
    case CollegaTab::Html: preview = PreviewHtml; break;
    default: return;
    }
    try {
        preview->Copy();
    } catch (...) {
        // A failed copy leaves the clipboard as it was; nothing to tell.
    }
}

// Takes over the number and starts the short feedback, a changed cursor and a blinking field.
// Setting the tick count to 0 lets a second click restart the blinking from its beginning.
void TFCollega::AnchorClicked(std::int32_t number)
{
    EditAncor->SetValue(number);
    QPalette palette = EditAncor->palette();
    palette.setColor(QPalette::Text, palette.color(QPalette::WindowText));
    EditAncor->setPalette(palette);
    if (m_host.cursors) {
        setCursor(m_host.cursors->Cursor(ScreenCursor::Anchor));
        // Noted so that anchorTick or FormClose knows there is a cursor to put back.
        m_cursorOverridden = true;
    }
    m_anchorTicks = 0;
    Timer1->start();
    UpdateOk();
}

void TFCollega::anchorTick()
{
    ++m_anchorTicks;
    QPalette palette = EditAncor->palette();
    const QPalette app = QApplication::palette();
    // Tick 1 gives the normal background, tick 2 the button colour, tick 3 the normal one again.
    // The last count must stay odd, or the field would keep the button colour.
    palette.setColor(QPalette::Base, app.color(m_anchorTicks % 2 ? QPalette::Base : QPalette::Button));
    EditAncor->setPalette(palette);
    if (m_anchorTicks >= 3) {
        Timer1->stop();
        if (m_cursorOverridden) {
            unsetCursor();
            m_cursorOverridden = false;
        }
    }
}

bool TFCollega::OkChecks()
{
    return finishOk(1);
}

void TFCollega::okClick(std::uint8_t flag)
{
    // This path does not pass through OkChecks, so it closes the dialog itself, and only once the
    // tab has done its work.
    if (finishOk(flag))
        done(kResultOk);
}

// The state of the OK button is tested here as well, so both ways in obey UpdateOk. PageChanged is
// written only after the tab has succeeded.
bool TFCollega::finishOk(std::uint8_t flag)
{
    if (!OkEnabled())
        return false;
    if (!okOnTab(flag))
        return false;
    const bool pageTab = ActiveTab() == CollegaTab::LinkInterno;
    // On the page tab the flag counts in modes 0 and 9 alone, the modes in which okOnTab may turn
    // the editor. So flag 1 gives 1 in mode 0 but 0 in mode 5, while on the other tabs it passes
    // unchanged.
    PageChanged = pageTab && m_row && m_row->mode != 0 && m_row->mode != 9 ? 0 : flag;
    return true;
}

void TFCollega::chooseObject(TXBKoggetto* object)
{
    ChosenObject = object;
    // The callback receives ChosenObject by reference and may put another object, or null, in its
    // place.
    if (OnLinkChosen)
        OnLinkChosen(*this, ChosenObject);
}

void TFCollega::choose(std::unique_ptr<TXBKoggetto> made)
{
    // Ownership is stored before the callback runs, so TakeMadeObject already works inside it. An
    // earlier object that nobody took is freed by this assignment.
    m_made = std::move(made);
    chooseObject(m_made.get());
}

// Carries out the choice of the active tab. Objects that belong to the document go through
// chooseObject; new address objects go through choose, which keeps them owned by the dialog until
// they are taken.
bool TFCollega::okOnTab(std::uint8_t flag)
{
    switch (ActiveTab()) {
    case CollegaTab::Modelli:
    case CollegaTab::LinkInternoC:
    case CollegaTab::AltroIpertestoC:
    case CollegaTab::Html:
    case CollegaTab::Vuota: return makeNewPage();
    case CollegaTab::LinkInterno: {
        TXBKoggetto* page = Pages->XBKListViewPag->SelectedObject();
        // Mode 3 hides the page list, so with nothing selected there the page on show is the one
        // meant.
        if (!page && m_row && m_row->mode == 3 && m_host.document)
            page = m_host.document->GetObject(testoHtml, m_shownPage);
        chooseObject(page);
        // Uses the selected page, not ChosenObject, which the callback may have replaced by now.
        if (flag == 1 && page && m_row && (m_row->mode == 0 || m_row->mode == 9) && m_host.editor)
            m_host.editor->SetMainPageNumber(page->Index());
        return true;
    }
    case CollegaTab::AltroIpertesto: {
        std::string address;
        // A typed address wins over the one built from file and page, and an edited but emptied
        // field falls back to the built one. Qt hands over UTF-8, while document text is
        // Windows-1252, hence the conversion.
        if (m_addressEdited && !ElinkAI->text().isEmpty())
            address = utf8ToCp1252(ElinkAI->text().toStdString());
        else
            address = AddressAI();
        if (address.empty())
            return false;
        choose(m_host.document->NewInternetLink(address));
        return true;
    }
    case CollegaTab::Internet: {
        TXBKoggetto* entry = XBKListViewInt->SelectedObject();
        if (!entry)
            return false;
        // The entry's name is passed on as stored, without the conversion a typed address needs.
        choose(m_host.document->NewInternetLink(entry->GetName()));
        return true;
    }
    case CollegaTab::Zip: {
        if (PageControlZip->currentWidget() == TSdisco) {
            const QString file = FilesZip->SelectedFile();
            if (file.isEmpty())
                return false;
            // A file from disk is first added to the document. The list is then reloaded, so that
            // the new object has a row to select, and the code below picks it up like any packed
            // file chosen from the list.
            TXBKoggetto* added = m_host.document->AddFileObject(file.toStdString());
            reloadZip();
            if (added)
                XBKListViewZip->SelectByRef(added->GetRef());
        }
        std::vector<TXBKoggetto*> selected;
        XBKListViewZip->GetSelectedObjects(selected);
        if (selected.empty())
            return false;
        // A link has one target, so of several selected files the first is taken.
        chooseObject(selected.front());
        return true;
    }
    }
    return false;
}

} // namespace kq
