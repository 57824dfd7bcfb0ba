/*
 * Lets the user describe a special link through a strip of tabs grouped by behaviour, then stores
 * that description in a link object. When shown, the dialog either loads an existing link into its
 * controls (Mode 2 with LinkObject set) or gets ready for a new one; from then on the current tab
 * decides what OK means. On OK, prepare gathers the controls into a Fields value, write puts it in
 * the link's record, and apply attaches the link to the host's text selection or zone. A new link
 * asks for its target during OK, while an edited link takes a target picked earlier in the dialog,
 * carried from chooseTarget to prepare by m_target, m_anchor and m_targetChosen.
 */
#include "writer/dialogs/links/TFLinkAction.h"

#include "components/qt/TOzSpinEdit.h"
#include "components/qt/WrappingTabBar.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyZona.h"
#include "editor/qt/TXBKFrame.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/ObjectRecordEmbeddedKinds.h"
#include "model/ObjectStates.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/uMsgDirBoxes.h"
#include "platform/Cp1252.h"
#include "platform/qt/BusyCursor.h"
#include "writer/dialogs/TDatiFinPanel.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/TabShown.h"
#include "writer/dialogs/links/TWrapperPanel.h"
#include "writer/dialogs/links/WrapperHosts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace kq {

namespace {

constexpr const char* kNameQuestion = "Introdurre un nome per la finestra";
// Counted in Cp1252 bytes. Since that encoding uses one byte per character, the same number also
// serves as the maximum length of the name edits.
constexpr std::size_t kNameLength = 19;
// Stored in the anchor field of a Close link to mean the main window. It must stay different from
// -1, which prepare stores there when the box is not checked.
constexpr std::int32_t kCloseMain = -2;
// Upper bound for a reference that chooseTarget reports as a visited page; a reference of 16777216
// or more is not reported.
constexpr std::int32_t kFirstNonPage = 1 << 24;
// The caption and icon are shared because showImportTab has to supply them again whenever it puts
// the tab back: removing a tab from a QTabWidget discards both.
constexpr const char* kImportCaption = "Auto import";
constexpr int kImportIcon = QStyle::SP_DialogOpenButton;

// Stored as the link's state. Keywords, Previous and Next must stay consecutive and in this order,
// because the radio buttons of the TSvarie tab are turned into them by adding the button id to
// Keywords.
enum Action : std::uint8_t { Show = 1, Close = 2, Keywords = 3, Previous = 4, Next = 5, AutoImport = 6 };
// Stored as the link's target mode and meaningful for the Show action alone; write stores 0 for
// the other actions.
enum TFLinkActionStyle : std::uint8_t { Instead = 0, NamedFrame = 1, Separate = 2, NewWindow = 3, Popup = 4, Jump = 5, Anchor = 6 };

// The special links this dialog makes are registered, so they are read
// through the document: a registered target is named by its document
// reference, as a place in the page's local list changes when the page's
// text is stored.
std::int32_t linkTargetRef(TXBKoggetto& target, TXBKoggetto& page)
{
    return target.Registered() ? target.GetRef() : target.IsContainedIn(&page);
}

// The closed list fills itself when it first drops down.
class CloseNameCombo final : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Runs before the base class opens the list, so items it adds are already there when the list
    // appears.
    std::function<void()> beforePopup;
    void showPopup() override
    {
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }
};

// The text is taken as UTF-8 because some of the Italian notes contain accented letters.
QLabel* note(QWidget* parent, const char* name, const char* text)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    return label;
}

// Button ids are the positions in the list, starting at 0, and the first button starts checked.
// FormShow and prepare rely on these ids, so reordering the captions changes which link gets
// stored. The box needs its object name before the call, since the buttons derive theirs from it:
// RGpopup gives RGpopup0 and RGpopup1.
QButtonGroup* radioGroup(QGroupBox* box, std::initializer_list<const char*> items)
{
    auto* group = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    int id = 0;
    for (const char* item : items) {
        auto* radio = new QRadioButton(QString::fromUtf8(item), box);
        radio->setObjectName(box->objectName() + QString::number(id));
        group->addButton(radio, id++);
        layout->addWidget(radio);
    }
    group->button(0)->setChecked(true);
    return group;
}

// Converts first and cuts afterwards, so the limit applies to the stored bytes and no character is
// split. A name of 25 letters keeps its first 19.
std::string clipName(const QString& text)
{
    std::string name = utf8ToCp1252(text.toStdString());
    if (name.size() > kNameLength)
        name.resize(kNameLength);
    return name;
}

// The way back from a stored Cp1252 name to the text of a control.
QString shown(const std::string& cp1252) { return QString::fromStdString(cp1252ToUtf8(cp1252)); }

} // namespace

// Passed from prepare to write, so nothing in the link changes until the user has answered the
// name question.
struct TFLinkAction::Fields {
    std::uint8_t action = Show;
    std::uint8_t style = Instead;
    std::int32_t anchor = -1;
    // When false, write leaves the link's stored target as it is; this is how an edit without a
    // new choice keeps the old target.
    bool setTarget = false;
    std::int32_t target = -1;
    std::uint8_t scope = 0;
    std::string name;
    // Tells absent content from empty content: false makes write drop the link's main content,
    // while true stores main even if it has no bytes.
    bool hasMain = false;
    std::vector<std::uint8_t> main;
};

// The order of building matters. m_frames must exist before buildFrameTab hands its pointer to the
// frame view, and the import tab must be out of the strip before the one-row width is measured.
// The currentChanged signal is connected last because QTabWidget already emits it when the first
// tab is added, when BOk and PanelPagDest, which tabChanged uses, do not yet exist.
TFLinkAction::TFLinkAction(DialogServices& services, SpecialLinkHost host, QWidget* parent)
    : DialogBase("TFLinkAction", services, parent)
    , m_host(std::move(host))
{
    setWindowTitle(QStringLiteral("Collegamenti speciali:"));
    m_frames = std::make_unique<TXBKset>(m_host.document ? m_host.document->SharedServices() : nullptr);
    m_frames->New();

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    QLabel* choose = note(this, "Label1", "(scegli una linguetta:)");
    // A short line of its own; the note beside it wraps instead.
    choose->setWordWrap(false);
    top->addWidget(choose);
    LabelLAb = note(this, "LabelLAb", "");
    top->addWidget(LabelLAb, 1);
    layout->addLayout(top);

    PageControl2 = new QTabWidget(this);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    TStipo = new QWidget;
    TStipo->setObjectName(QStringLiteral("TStipo"));
    PageControl2->addTab(TStipo, QStringLiteral("Tipo del collegamento"));
    TShtml1 = new QWidget;
    TShtml1->setObjectName(QStringLiteral("TShtml1"));
    PageControl2->addTab(TShtml1, QStringLiteral("Html"));
    WrapperPanel1 = new TWrapperPanel(services, TShtml1);
    WrapperPanel1->SetCaption(QStringLiteral("E' possibile inserire parametri HTML che saranno inseriti nel tag "
                                             "(<A> o altro), senza alcun controllo."));
    SetUpWrapperPanel(*WrapperPanel1, WrapperHost::SpecialLink, m_host.document, m_host.pickReference);
    (new QVBoxLayout(TShtml1))->addWidget(WrapperPanel1);
    layout->addWidget(PageControl2, 1);

    auto* tipo = new QVBoxLayout(TStipo);
    PageControl1 = new WrappingTabWidget(TStipo);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setIconSize(QSize(16, 16));
    // Lets eventFilter follow the mouse over the strip and show the caption of the tab under it.
    PageControl1->tabBar()->installEventFilter(this);
    tipo->addWidget(PageControl1, 1);
    buildAnchorTab();
    buildNormalTab();
    buildWindowTab();
    buildFrameTab();
    buildCloseTab();
    buildVariousTab();
    buildImportTab();
    showImportTab(false);
    // The dialog is as wide as its usual tabs side by side; the rare seventh
    // starts a row of its own.
    PageControl1->setMinimumWidth(PageControl1->wrappingTabBar()->oneRowWidth());
    buildTargetPanel(TStipo);
    tipo->addWidget(PanelPagDest);

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    // Each move over a tab restarts this single shot, so the tooltip is cleared half a second
    // after the last move.
    Timer2->setInterval(500);
    Timer2->setSingleShot(true);
    connect(Timer2, &QTimer::timeout, this, [this] { PageControl1->tabBar()->setToolTip({}); });

    BOk = new QPushButton(QStringLiteral("&Ok"), this);
    BOk->setObjectName(QStringLiteral("BOk"));
    BAnnulla = new QPushButton(QStringLiteral("A&nnulla"), this);
    BAnnulla->setObjectName(QStringLiteral("BAnnulla"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOk);
    buttons->addWidget(BAnnulla);
    layout->addLayout(buttons);
    SetCancelButton(BAnnulla);
    BOk->setDefault(true);
    connect(BOk, &QPushButton::clicked, this, [this] { ok(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { tabChanged(); });
    FormCreate({});
}

// The frame view is a child widget and is deleted by the QObject base after the members are gone,
// m_frames among them. It has to let go of the set here or it would outlive the data it points to.
TFLinkAction::~TFLinkAction()
{
    if (InsiemeCorniciFrame)
        InsiemeCorniciFrame->SetLinkedXBKset(nullptr);
}

// The page gets no parent here; the tab widget takes ownership when the tab is added.
QWidget* TFLinkAction::addTab(const char* name, const char* caption, int icon)
{
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    // The tab's picture has its own place beside the caption: no blanks
    // before the caption make room for it.
    PageControl1->addTab(page, style()->standardIcon(QStyle::StandardPixmap(icon)), QString::fromUtf8(caption));
    return page;
}

void TFLinkAction::buildAnchorTab()
{
    TSancora = addTab("TSancora", "Ancora nella stessa pagina", QStyle::SP_ArrowDown);
    auto* v = new QVBoxLayout(TSancora);
    LabelNoteAncora = note(TSancora, "LabelNoteAncora", "");
    v->addWidget(LabelNoteAncora);
    auto* row = new QHBoxLayout;
    BDefAncora = new QPushButton(QStringLiteral("Definisci a video..."), TSancora);
    BDefAncora->setObjectName(QStringLiteral("BDefAncora"));
    // An auto-default button with the focus would take Enter for itself; this keeps Enter on Ok.
    BDefAncora->setAutoDefault(false);
    row->addWidget(BDefAncora);
    LabelAncora = note(TSancora, "LabelAncora", "Ancora:");
    row->addWidget(LabelAncora);
    Eancora = new TOzSpinEdit(TSancora);
    Eancora->setObjectName(QStringLiteral("Eancora"));
    // -1 stands for no anchor, the same value Fields and m_anchor start with.
    Eancora->SetValue(-1);
    row->addWidget(Eancora);
    row->addStretch();
    v->addLayout(row);
    LabelAnc = note(TSancora, "LabelAnc", "(premi OK per definire a video)");
    v->addWidget(LabelAnc);
    v->addStretch();
    // Has an effect only while editing, since chooseTarget returns at once in other modes.
    ConnectGuarded(BDefAncora, &QPushButton::clicked, [this] { chooseTarget(true); });
}

void TFLinkAction::buildNormalTab()
{
    TSnormal = addTab("TSnormal", "Normali", QStyle::SP_ArrowRight);
    auto* v = new QVBoxLayout(TSnormal);
    v->addWidget(note(TSnormal, "LabelNormali", "Normali: si inserisce un collegamento in cui..."));
    auto* box = new QGroupBox(QStringLiteral("La pagina di destinazione appare:"), TSnormal);
    box->setObjectName(QStringLiteral("RGnormal"));
    // Ids 0, 1 and 2 stand for Jump, Instead and NewWindow. prepare maps them through kStyles and
    // FormShow maps them back, so the three places must agree.
    RGnormal = radioGroup(box, {"nella finestra corrente, saltando ad un'ancora",
                                "nella finestra corrente, al posto della pagina che contiene il collegamento",
                                "aprendo una nuova finestra del browser"});
    v->addWidget(box);
    v->addWidget(note(TSnormal, "LabelNota",
                      "NOTA: E' possibile usare \"Inserisci >Collegamento (Ctrl+F5)\" per far apparire la pagina "
                      "di destinazione nella finestra corrente, senza complicazioni (collegamento normale). "));
    v->addStretch();
    // The single-or-frame-set choice does not apply to a jump to an anchor, which is id 0.
    // idClicked fires on user clicks but not on setChecked, so tabChanged repeats this rule for
    // states set by code.
    connect(RGnormal, &QButtonGroup::idClicked, this, [this](int id) { RGappare->setEnabled(id != 0); });
}

void TFLinkAction::buildWindowTab()
{
    TSfinestra = addTab("TSfinestra", "Finestra separata o Popup", QStyle::SP_TitleBarNormalButton);
    auto* v = new QVBoxLayout(TSfinestra);
    v->addWidget(note(TSfinestra, "LabelFinestra",
                      "Finestra separata o popup: si inserisce un collegamento cliccando il quale..."));
    DatiFinPanel1 = new TDatiFinPanel(TSfinestra);
    DatiFinPanel1->setObjectName(QStringLiteral("DatiFinPanel1"));
    v->addWidget(DatiFinPanel1, 1);
    auto* box = new QGroupBox(QStringLiteral("La pagina di destinazione appare:"), TSfinestra);
    box->setObjectName(QStringLiteral("RGpopup"));
    // Id 0 is stored as Separate and id 1 as Popup.
    RGpopup = radioGroup(box, {"in una finestra volante", "in una popup"});
    v->addWidget(box);
}

void TFLinkAction::buildFrameTab()
{
    TScornice = addTab("TScornice", "Altra cornice, o finestra", QStyle::SP_FileDialogDetailedView);
    auto* v = new QVBoxLayout(TScornice);
    v->addWidget(note(TScornice, "LabelCornice",
                      "Altra cornice o finestra: si inserisce un collegamento cliccando il quale..."));
    v->addWidget(note(TScornice, "LabelCornice2",
                      "...la pagina di destinazione appare nella cornice scelta sotto, oppure nella cornice il cui "
                      "nome è in casella."));
    auto* row = new QHBoxLayout;
    row->addWidget(note(TScornice, "LabelNome", "Nome cornice:"));
    EditNome = new QLineEdit(TScornice);
    EditNome->setObjectName(QStringLiteral("EditNome"));
    EditNome->setMaxLength(int(kNameLength));
    row->addWidget(EditNome, 1);
    BApplica = new QPushButton(QStringLiteral("&Seleziona"), TScornice);
    BApplica->setObjectName(QStringLiteral("BApplica"));
    BApplica->setAutoDefault(false);
    row->addWidget(BApplica);
    v->addLayout(row);
    InsiemeCorniciFrame = new TInsiemeCornici(TScornice);
    InsiemeCorniciFrame->setObjectName(QStringLiteral("InsiemeCorniciFrame"));
    InsiemeCorniciFrame->SetReadOnly(true);
    // Showing frames only, a frame tells its click and is drawn picked.
    InsiemeCorniciFrame->SetShowFramesOnly(true);
    InsiemeCorniciFrame->SetShowNested(true);
    InsiemeCorniciFrame->SetShowBoundaries(true);
    InsiemeCorniciFrame->SetHintMoveToCreate("Muovi per creare nuove cornici");
    InsiemeCorniciFrame->setMinimumHeight(120);
    // The view borrows the set; the dialog keeps ownership and the destructor breaks the
    // connection.
    InsiemeCorniciFrame->SetLinkedXBKset(m_frames.get());
    v->addWidget(InsiemeCorniciFrame, 1);
    // The name is clipped the same way as when it is stored, so a search compares what the link
    // would really hold. The button and the search edit share this one action.
    auto select = [this] { InsiemeCorniciFrame->SelectFrameByName(clipName(EditNome->text())); };
    connect(BApplica, &QPushButton::clicked, this, select);
    RegisterSearchEdit(EditNome, select);
    connect(InsiemeCorniciFrame, &TXBKCustomFrameSet::OnClickFrame, this, [this](QObject* f) { frameClicked(f); });
}

void TFLinkAction::buildCloseTab()
{
    TSchiudiFinestra = addTab("TSchiudiFinestra", "Chiudi finestra", QStyle::SP_TitleBarCloseButton);
    auto* v = new QVBoxLayout(TSchiudiFinestra);
    v->addWidget(note(TSchiudiFinestra, "LabelChiudi", "Chiudi finestra."));
    v->addWidget(note(TSchiudiFinestra, "LabelChiudi2",
                      "Cliccando sul collegamento una finestra sarà chiusa. Inserisci il nome della finestra da "
                      "chiudere."));
    auto* row = new QHBoxLayout;
    row->addWidget(note(TSchiudiFinestra, "LabelNomeChiudi", "Nome:"));
    auto* combo = new CloseNameCombo(TSchiudiFinestra);
    // The names are collected when the list is first opened, which spares a scan of the document
    // to users who never open it.
    combo->beforePopup = [this] { fillCloseNames(); };
    Echiudif = combo;
    Echiudif->setObjectName(QStringLiteral("Echiudif"));
    Echiudif->setEditable(true);
    Echiudif->lineEdit()->setMaxLength(int(kNameLength));
    row->addWidget(Echiudif, 1);
    v->addLayout(row);
    CBchiudi = new QCheckBox(QStringLiteral("principale"), TSchiudiFinestra);
    CBchiudi->setObjectName(QStringLiteral("CBchiudi"));
    v->addWidget(CBchiudi);
    v->addStretch();
}

void TFLinkAction::buildVariousTab()
{
    TSvarie = addTab("TSvarie", "Varie", QStyle::SP_FileDialogListView);
    auto* v = new QVBoxLayout(TSvarie);
    v->addWidget(note(TSvarie, "LabelVarie",
                      "Varie: i collegamenti che si possono inserire usando questa pagina sono particolari. "
                      "Cliccando sul collegamento si possono ottenere i comportamenti elencati nella lista."));
    auto* box = new QGroupBox(QStringLiteral("Tipo collegamento:"), TSvarie);
    box->setObjectName(QStringLiteral("RGvarie"));
    // The order must match Keywords, Previous and Next.
    RGvarie = radioGroup(box, {"visualizza finestra di ricerca per parola chiave", "visualizza pagina <<",
                               "visualizza pagina >>"});
    v->addWidget(box);
    v->addStretch();
}

// The tab is added to the strip like the others and taken out again by the constructor. removeTab
// does not delete the page, so TSht and EditHt remain valid while the tab is not shown.
void TFLinkAction::buildImportTab()
{
    TSht = addTab("TSht", kImportCaption, kImportIcon);
    auto* v = new QVBoxLayout(TSht);
    auto* row = new QHBoxLayout;
    row->addWidget(note(TSht, "LabelPath", "Path link:"));
    EditHt = new QLineEdit(TSht);
    EditHt->setObjectName(QStringLiteral("EditHt"));
    row->addWidget(EditHt, 1);
    v->addLayout(row);
    v->addWidget(note(TSht, "LabelHt",
                      "Quil ha creato questo collegamento durante l'import di una pagina Html. Attualmente il "
                      "collegamento punta al path visualizzato."));
    v->addStretch();
}

void TFLinkAction::showImportTab(bool shown)
{
    // Taken out of the strip rather than hidden in it: a link no import
    // made has no seventh tab at all.
    const int index = PageControl1->indexOf(TSht);
    // Asking for the state the strip is already in does nothing, so FormShow can call this freely.
    // When put back, the tab goes to the end.
    if (shown && index < 0)
        PageControl1->addTab(TSht, style()->standardIcon(QStyle::StandardPixmap(kImportIcon)),
                             QString::fromLatin1(kImportCaption));
    else if (!shown && index >= 0)
        PageControl1->removeTab(index);
}

// One panel below the strip serves the three tabs that lead to a destination page; tabChanged
// shows or hides it, so it is not part of any tab.
void TFLinkAction::buildTargetPanel(QWidget* parent)
{
    PanelPagDest = new QWidget(parent);
    PanelPagDest->setObjectName(QStringLiteral("PanelPagDest"));
    auto* v = new QVBoxLayout(PanelPagDest);
    v->setContentsMargins(8, 0, 0, 0);
    RGappare = new QGroupBox(QStringLiteral("La finestra/cornice di destinazione appare:"), PanelPagDest);
    RGappare->setObjectName(QStringLiteral("RGappare"));
    // The button id is stored directly as the link's scope: 0 for single, 1 for a frame set.
    RGappareButtons = radioGroup(RGappare, {"singola", "come insieme cornici"});
    v->addWidget(RGappare);
    LabelAnc1 = note(PanelPagDest, "LabelAnc1", "(premi OK per definire a video la pagina di destinazione)");
    v->addWidget(LabelAnc1);
    PanelPag = new QWidget(PanelPagDest);
    PanelPag->setObjectName(QStringLiteral("PanelPag"));
    auto* row = new QHBoxLayout(PanelPag);
    row->setContentsMargins(0, 0, 0, 0);
    BscegliPag = new QPushButton(QStringLiteral("Pagina di destinazione del collegamento..."), PanelPag);
    BscegliPag->setObjectName(QStringLiteral("BscegliPag"));
    BscegliPag->setAutoDefault(false);
    row->addWidget(BscegliPag);
    LabelPag = note(PanelPag, "LabelPag", "");
    // Makes the label clickable: eventFilter treats a mouse release on it like a press of
    // BscegliPag.
    LabelPag->installEventFilter(this);
    row->addWidget(LabelPag, 1);
    v->addWidget(PanelPag);
    ConnectGuarded(BscegliPag, &QPushButton::clicked, [this] { chooseTarget(false); });
}

// --- show

TXBKoggetto* TFLinkAction::currentPage() const
{
    // Returns null without a document or an editor, or when the editor reports a negative page
    // number. Callers must check, as a page is needed to resolve or make a target reference.
    if (!m_host.document || !m_host.editor || m_host.editor->MainPageNumber() < 0)
        return nullptr;
    return m_host.document->GetObject(testoHtml, m_host.editor->MainPageNumber());
}

void TFLinkAction::copyFrames()
{
    if (!m_host.editor)
        return;
    try {
        // The editor's layout travels through a byte stream into the dialog's own set, so the view
        // here works on a copy and not on the frames being edited.
        const std::vector<std::uint8_t> layout = m_host.editor->SaveFramesToStream(0);
        if (!layout.empty())
            InsiemeCorniciFrame->LoadFramesFromStream(layout, 0);
    } catch (const std::exception&) {
        // A layout that cannot be copied leaves the single frame.
    }
}

void TFLinkAction::FormShow()
{
    // Until chooseTarget succeeds, OK leaves the edited link's target alone.
    m_targetChosen = false;
    TXBKpage* page = m_host.editor ? m_host.editor->MainPageView() : nullptr;
    // Taken once at show; tabChanged uses it to decide whether OK is available on the anchor tab.
    m_hasAnchors = page && page->HasAnchors();
    LabelNoteAncora->setText(
        m_hasAnchors ? QStringLiteral("Ancora: si inserisce un collegamento ad un'ancora contenuta nella pagina "
                                      "corrente.")
                     : QStringLiteral("Ancora: attenzione, per poter inserire un collegamento ad un'ancora, è "
                                      "prima necessario inserire delle ancore nella pagina.\nCiò si può fare "
                                      "usando \"Inserisci >Ancora\"."));
    showImportTab(false);
    PageControl2->setCurrentWidget(TStipo);
    copyFrames();
    setWindowTitle(QStringLiteral("Collegamenti speciali:"));
    RGpopup->button(0)->parentWidget()->setVisible(true);

    // Both conditions are needed. Mode 2 without an object falls through to the new-link branch.
    if (Mode == 2 && LinkObject) {
        TXBKoggetto& link = *LinkObject;
        const auto f = std::as_const(link).Record().SpecialLink();
        WrapperPanel1->LoadFromObject(link);
        // An existing link can have its target changed from within the dialog, so the picking
        // controls appear and the hints about pressing OK go. The other branch does the reverse,
        // because a new link picks its target after OK.
        for (QWidget* w : {static_cast<QWidget*>(PanelPag), static_cast<QWidget*>(BDefAncora),
                           static_cast<QWidget*>(LabelAncora), static_cast<QWidget*>(Eancora)})
            w->setVisible(true);
        LabelAnc->setVisible(false);
        LabelAnc1->setVisible(false);
        setWindowTitle(windowTitle() + QStringLiteral(" proprieta"));
        // Seeds the values that chooseTarget offers as the starting point, even if the user never
        // picks anything.
        m_target = f.Target();
        m_anchor = f.Anchor();
        TXBKoggetto* page0 = currentPage();
        // A target of -1 is not resolved, and a reference that resolves to nothing shows as empty
        // parentheses in the label.
        TXBKoggetto* target = page0 && m_target != -1 ? page0->ResolveRef(m_target) : nullptr;
        LabelPag->setText(QStringLiteral("(") + (target ? shown(target->GetName()) : QString()) +
                          QStringLiteral(")"));
        RGappareButtons->button(f.Scope() == 1 ? 1 : 0)->setChecked(true);
        // The one stored name goes into the frame, close and window controls alike, so it survives
        // a change of tab before OK.
        const QString name = shown(f.WindowName());
        EditNome->setText(name);
        Echiudif->setEditText(name);
        DatiFinPanel1->SetNome(f.WindowName());
        std::vector<std::uint8_t> main;
        if (link.HasMainContent()) {
            // Content that cannot be read leaves main empty, and the dialog still opens.
            try {
                main = link.ReadMainContent();
            } catch (const std::exception&) {
            }
        }
        // The main content of an auto import is a path, not window data, so the window panel must
        // not try to read it.
        if (link.State() != AutoImport)
            DatiFinPanel1->LoadData(link.HasMainContent() ? &main : nullptr);
        switch (link.State()) {
        case Show:
            switch (f.TargetMode()) {
            case NamedFrame:
                PageControl1->setCurrentWidget(TScornice);
                InsiemeCorniciFrame->SelectFrameByName(f.WindowName());
                break;
            case Separate:
            case Popup:
                PageControl1->setCurrentWidget(TSfinestra);
                RGpopup->button(f.TargetMode() == Popup ? 1 : 0)->setChecked(true);
                break;
            case Anchor:
                PageControl1->setCurrentWidget(TSancora);
                Eancora->SetValue(f.Anchor());
                break;
            default:
                PageControl1->setCurrentWidget(TSnormal);
                // The reverse of kStyles in prepare: Jump checks button 0, NewWindow button 2, and
                // Instead or a mode not handled above button 1.
                RGnormal->button(f.TargetMode() == Jump ? 0 : f.TargetMode() == NewWindow ? 2 : 1)->setChecked(true);
                break;
            }
            Eancora->SetValue(f.Anchor());
            break;
        case Close:
            PageControl1->setCurrentWidget(TSchiudiFinestra);
            CBchiudi->setChecked(f.Anchor() == kCloseMain);
            break;
        case Keywords:
        case Previous:
        case Next:
            PageControl1->setCurrentWidget(TSvarie);
            // Turns the state back into a button id; Next, for instance, gives 5 - 3 = 2.
            RGvarie->button(link.State() - Keywords)->setChecked(true);
            break;
        case AutoImport:
            showImportTab(true);
            PageControl1->setCurrentWidget(TSht);
            // The bytes are the Cp1252 path itself, with no further structure, just as prepare
            // writes them.
            EditHt->setText(shown(std::string(main.begin(), main.end())));
            break;
        default:
            break;
        }
    } else {
        for (QWidget* w : {static_cast<QWidget*>(PanelPag), static_cast<QWidget*>(BDefAncora),
                           static_cast<QWidget*>(LabelAncora), static_cast<QWidget*>(Eancora)})
            w->setVisible(false);
        LabelAnc->setVisible(m_hasAnchors);
        LabelAnc1->setVisible(m_hasAnchors);
        // ok chooses between editing and creating by looking at LinkObject and not at Mode, so a
        // leftover pointer here would overwrite an existing link.
        LinkObject = nullptr;
        WrapperPanel1->LoadFromStream(nullptr);
        DatiFinPanel1->LoadData(nullptr);
        PageControl1->setCurrentWidget(TSancora);
    }
    ShowTab(*PageControl2, PageControl2->indexOf(TShtml1), false);
    // Called directly because currentChanged is not emitted when the selected tab was already the
    // current one.
    tabChanged();
}

// The dialog does not own the link, so it drops the pointer and does not delete it.
void TFLinkAction::FormClose() { LinkObject = nullptr; }

void TFLinkAction::tabChanged()
{
    QWidget* tab = PageControl1->currentWidget();
    // Both controls go back to enabled first; otherwise a restriction from the tab just left would
    // carry over to this one.
    BOk->setEnabled(true);
    RGappare->setEnabled(true);
    // The remaining tabs have no destination page to pick: an anchor lies in the same page, and
    // closing, searching and the like open none of the user's choice.
    const bool destination = tab == TSnormal || tab == TSfinestra || tab == TScornice;
    PanelPagDest->setVisible(destination);
    if (tab == TSnormal)
        RGappare->setEnabled(RGnormal->checkedId() != 0);
    else if (tab == TScornice)
        EditNome->setFocus();
    else if (tab == TSchiudiFinestra)
        Echiudif->setFocus();
    else if (tab == TSancora)
        BOk->setEnabled(m_hasAnchors);
}

bool TFLinkAction::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PageControl1->tabBar() && event->type() == QEvent::MouseMove) {
        const int index =
            PageControl1->wrappingTabBar()->shownTabAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // Off the tabs nothing is changed, so the label keeps the last caption it showed.
        if (index >= 0) {
            const QString caption = PageControl1->tabText(index).trimmed();
            PageControl1->tabBar()->setToolTip(caption);
            LabelLAb->setText(QStringLiteral("(") + caption + QStringLiteral(")"));
            Timer2->start();
        }
    } else if (watched == LabelPag && event->type() == QEvent::MouseButtonRelease) {
        // Returning true afterwards ends the handling of the release here.
        Guarded([this] { chooseTarget(false); });
        return true;
    }
    return DialogBase::eventFilter(watched, event);
}

void TFLinkAction::frameClicked(QObject* frame)
{
    auto* f = qobject_cast<TXBKFrame*>(frame);
    if (!f)
        return;
    // A layout's frames are named by their records, as links name them.
    const std::string name = f->Record().Name().empty() ? f->Name() : f->Record().Name();
    // A frame with page number -1 gets a name built from the editor's main page: with main page 12
    // the edit receives Pag12.
    if (f->PageNumber() == -1 && m_host.editor)
        EditNome->setText(QStringLiteral("Pag") + QString::number(m_host.editor->MainPageNumber()));
    else
        EditNome->setText(shown(name));
}

std::vector<std::string> TFLinkAction::WindowNames(TXBKset& document)
{
    // The set sorts the names and merges duplicates, so a window opened by several links is listed
    // once.
    std::set<std::string> names;
    // Keeps the names of live Show links that open a separate window or a popup. Links to a named
    // frame are left out, although they carry a name too.
    auto take = [&names](const TXBKoggetto& link) {
        if (link.Kind() != speclink || link.IsFree() || link.State() != Show)
            return;
        const auto f = link.Record().SpecialLink();
        if ((f.TargetMode() == Separate || f.TargetMode() == Popup) && !f.WindowName().empty())
            names.insert(f.WindowName());
    };
    document.ForEachLive(speclink, [&](TXBKoggetto& link) { take(link); });
    // Second source: short objects in the LaunchWindow state refer to a link by their value. The
    // reference may resolve to nothing, and take checks the kind of whatever it finds.
    document.ForEachLive(shortObj, [&](TXBKoggetto& s) {
        if (s.State() != ShortObjectStates::LaunchWindow)
            return;
        if (TXBKoggetto* link = s.ResolveRef(s.Record().ShortObject().Value()))
            take(*link);
    });
    return {names.begin(), names.end()};
}

void TFLinkAction::fillCloseNames()
{
    // A filled list is not filled again, so names are not doubled on later openings.
    if (Echiudif->count() > 0 || !m_host.document)
        return;
    BusyCursor busy;
    // Adding the first item to an empty combo box makes it current and replaces the edit text, so
    // what the user typed is saved and put back at the end.
    const QString typed = Echiudif->currentText();
    for (const std::string& name : WindowNames(*m_host.document))
        Echiudif->addItem(shown(name));
    Echiudif->setEditText(typed);
}

// --- targets

void TFLinkAction::chooseTarget(bool anchorOnly)
{
    // A new link has nothing to change yet; its target is asked for in ok.
    if (Mode != 2 || !LinkObject || !m_host.pickTarget)
        return;
    if (m_host.resourcesAllow && !m_host.resourcesAllow())
        return;
    TXBKoggetto* page = currentPage();
    // For an anchor the picker starts from the current page, otherwise from the link's present
    // target if that can be resolved.
    TXBKoggetto* current = anchorOnly ? page : (page && m_target != -1 ? page->ResolveRef(m_target) : nullptr);
    // The picker works on a copy, so cancelling leaves m_anchor as it was.
    std::int32_t anchor = m_anchor;
    TXBKoggetto* chosen = nullptr;
    if (!m_host.pickTarget(anchorOnly ? 3 : 2, current, anchor, chosen))
        return;
    m_targetChosen = true;
    // -1 means the page holding the link. It is used for an anchor choice and also when no object
    // came back or no current page is available.
    m_target = anchorOnly || !chosen || !page ? -1 : linkTargetRef(*chosen, *page);
    m_anchor = anchor;
    Eancora->SetValue(anchor);
    // Only an HTML page whose reference lies below kFirstNonPage joins the visited pages; an
    // anchor choice has target -1 and is skipped.
    if (m_target != -1 && m_target < kFirstNonPage && chosen && chosen->Kind() == testoHtml && m_host.addVisitedPage)
        m_host.addVisitedPage(chosen->Index());
    LabelPag->setText(QStringLiteral("(") + (chosen ? shown(chosen->GetName()) : QString()) + QStringLiteral(")"));
}

// --- OK

bool TFLinkAction::prepare(Fields& fields)
{
    // checkedId is -1 when no button is checked, and max turns that into 0 before the cast to an
    // unsigned byte.
    fields.scope = std::uint8_t(std::max(0, RGappareButtons->checkedId()));
    fields.name = clipName(EditNome->text());
    // Starts from the anchor already stored, so editing a link without touching its target keeps
    // the anchor. The tabs below override it where they have their own value.
    fields.anchor = LinkObject ? std::as_const(*LinkObject).Record().SpecialLink().Anchor() : -1;
    QWidget* tab = PageControl1->currentWidget();
    if (tab == TSancora) {
        fields.style = Anchor;
        fields.anchor = Eancora->Value();
        // An anchor link always points into its own page, so any earlier target is replaced by -1.
        fields.setTarget = true;
        fields.target = -1;
    } else if (tab == TSnormal) {
        static constexpr std::uint8_t kStyles[] = {Jump, Instead, NewWindow};
        fields.style = kStyles[std::clamp(RGnormal->checkedId(), 0, 2)];
    } else if (tab == TSfinestra) {
        fields.style = RGpopup->checkedId() == 1 ? Popup : Separate;
        fields.hasMain = true;
        DatiFinPanel1->SaveData(fields.main);
        // The panel's name does not pass through clipName, so the limit is applied here.
        fields.name = DatiFinPanel1->Nome().substr(0, kNameLength);
    } else if (tab == TScornice) {
        fields.style = NamedFrame;
    } else if (tab == TSchiudiFinestra) {
        fields.action = Close;
        fields.name = clipName(Echiudif->currentText());
        fields.anchor = CBchiudi->isChecked() ? kCloseMain : -1;
    } else if (tab == TSvarie) {
        // Button 1, for example, gives 3 + 1 = 4, which is Previous.
        fields.action = std::uint8_t(Keywords + std::clamp(RGvarie->checkedId(), 0, 2));
    } else if (tab == TSht) {
        fields.action = AutoImport;
        fields.hasMain = true;
        const std::string path = utf8ToCp1252(EditHt->text().toStdString());
        fields.main.assign(path.begin(), path.end());
    }
    // A target picked during this editing session replaces the stored one together with its
    // anchor. The Anchor style is excluded because its branch has already set the target to -1 and
    // taken the anchor from the spin edit.
    if (Mode == 2 && m_targetChosen && fields.action == Show && fields.style != Anchor) {
        fields.setTarget = true;
        fields.target = m_target;
        fields.anchor = m_anchor;
    }
    // A named frame or a separate window needs its name.
    while (fields.action == Show && (fields.style == NamedFrame || fields.style == Separate) && fields.name.empty()) {
        const std::optional<QString> answer =
            Services().InputBox(this, QStringLiteral("Quorin"), QString::fromLatin1(kNameQuestion), QString());
        if (!answer)
            return false;
        fields.name = clipName(*answer);
    }
    return true;
}

// Serves both a new link and an edited one, so it also has to clear what an earlier kind of link
// left behind.
void TFLinkAction::write(TXBKoggetto& link, const Fields& fields)
{
    link.SetState(fields.action);
    auto f = link.Record().SpecialLink();
    f.SetTargetMode(fields.action == Show ? fields.style : 0);
    f.SetAnchor(fields.anchor);
    if (fields.setTarget)
        f.SetTarget(fields.target);
    f.SetScope(fields.scope);
    f.SetWindowName(fields.name);
    // A link changed from a window or an import to another kind loses its old content, which would
    // otherwise stay behind and no longer match the state.
    if (fields.hasMain)
        link.SetMainContent(fields.main);
    else
        link.DropMainContent();
    WrapperPanel1->SaveToObject(link);
}

// Without an editor or a control the link object stays as written but is attached to nothing.
void TFLinkAction::apply(TXBKoggetto& link, TXBKoggetto* target, bool setTarget)
{
    if (!m_host.editor)
        return;
    // The QPointer turns null if the widget was destroyed while the dialogs were open, hence the
    // check before use.
    QWidget* control = m_host.control.data();
    if (!control)
        return;
    TXBKoggetto* page = currentPage();
    // For a new link this replaces the -1 that write stored earlier with the reference of the
    // chosen page.
    if (setTarget && target && page)
        link.Record().SpecialLink().SetTarget(linkTargetRef(*target, *page));
    auto* box = qobject_cast<TXBKbox*>(control);
    // A text box needs a real selection: with start and end equal there is no text to carry the
    // link, and the zone test is tried instead.
    if (box && box->SelStartIndex() != box->SelEndIndex() && box->GetTextAttributes()) {
        box->GetTextAttributes()->SetLink(&link);
    } else if (auto* zone = qobject_cast<TMyyZona*>(control)) {
        zone->SetLinkObject(&link);
        m_host.editor->SetModified();
    }
    if (target && target->Kind() == testoHtml && m_host.addVisitedPage)
        m_host.addVisitedPage(target->Index());
    m_host.editor->FocusActive();
}

void TFLinkAction::ok()
{
    if (m_host.resourcesAllow && !m_host.resourcesAllow())
        return;
    Fields fields;
    if (!prepare(fields))
        return;
    // Stays OK unless an exception occurs; the dialog then closes with Cancel after showing the
    // message.
    int result = kResultOk;
    try {
        if (LinkObject) {
            write(*LinkObject, fields);
            // The kinds that have no destination are attached to the control again; the null
            // target means no reference is changed and no page is marked as visited.
            if (fields.action != Show)
                apply(*LinkObject, nullptr, false);
        } else {
            // Made here, kept only once it is linked.
            auto made = std::make_unique<TXBKoggetto>(m_host.document);
            (void)made->SetType(speclink);
            made->Clear();
            made->SetInUse();
            made->Record().SpecialLink().SetAnchor(-1);
            // Remains null for the actions that need no destination.
            TXBKoggetto* target = nullptr;
            if (fields.action == Show) {
                std::int32_t anchor = fields.anchor;
                const bool toAnchor = fields.style == Anchor;
                // Mode 3 asks for an anchor in the current page and mode 1 for a destination page
                // with nothing preselected; chooseTarget uses mode 2 for an existing link.
                const bool chosen = m_host.pickTarget &&
                                    m_host.pickTarget(toAnchor ? 3 : 1, toAnchor ? currentPage() : nullptr, anchor,
                                                      target);
                // Giving up here closes this dialog too. The link was not registered yet, so made
                // simply destroys it on return.
                if (!chosen) {
                    if (m_host.linkCancelled)
                        m_host.linkCancelled();
                    done(kResultCancel);
                    return;
                }
                // The anchor from the picker replaces the value prepare read from the controls,
                // which are hidden for a new link.
                fields.anchor = anchor;
                fields.setTarget = true;
                fields.target = -1;
            }
            // The link is filled in before it is registered, so an exception while writing leaves
            // no half-made link in the document.
            write(*made, fields);
            // Ownership leaves this function here; made is empty afterwards and the returned
            // pointer must be used.
            TXBKoggetto* link = TXBKoggetto::Register(std::move(made));
            // An anchor link passes no target, because the -1 already written is its final value.
            apply(*link, fields.action == Show && fields.style != Anchor ? target : nullptr,
                  fields.action == Show && fields.style != Anchor);
        }
    } catch (const std::exception& error) {
        Services().Messages().ShowError(error.what());
        result = kResultCancel;
    }
    done(result);
}

} // namespace kq
