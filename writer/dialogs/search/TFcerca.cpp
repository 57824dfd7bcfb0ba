/*
 * Finds pages by keyword, finds words in the page or the whole document, and replaces them, each
 * on its own tab. Handlers first copy the option boxes into the editor with ApplySearchOptions,
 * then let the editor's FindNext select a match in the page; searches across pages ask the page
 * objects' FindText and make the hit the main page. Replacing acts on the selection the last find
 * left in the active box. Terms are converted to code page 1252 before they reach the editor or
 * the document. Window activation resets the search button and decides whether the replace tab is
 * offered.
 */
#include "writer/dialogs/search/TFcerca.h"

#include "editor/DocumentUndo.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/TXBKundoList.h"
#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/ObjectRecord.h"
#include "model/ObjectRef.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "model/qt/uMsgDirQtBoxes.h"
#include "model/u3UtilsOptions.h"
#include "model/uMsgDirBoxes.h"
#include "platform/Cp1252.h"
#include "writer/dialogs/base/DialogServices.h"
#include "platform/qt/BusyCursor.h"
#include "writer/dialogs/base/Named.h"
#include "writer/dialogs/base/TabShown.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>

namespace kq {

namespace {

constexpr const char* kTFcercaSection = "finds";
// These captions also tell the user where the search stands: the first before a search, the second
// after a match, the third when the page has no more.
constexpr const char* kSearchPage = "&Cerca nella pagina  F3";
constexpr const char* kContinuePage = "&Continua nella pagina  F3";
constexpr const char* kPageDone = "Ricerca nella pagina terminata";
constexpr const char* kDocumentDone = "Ricerca nell'ipertesto terminata";
constexpr const char* kReplacePageDone = "Sostituzione nella pagina terminata";
constexpr const char* kReplaceDocumentDone = "Sostituzione nell'ipertesto terminata";
constexpr const char* kNoKeywords =
    "Nessuna parola chiave definita. Usare \"Ipertesto >Parole chiave\" per definire parole chiave.";

// Each id is the lower-case form of a name used in build(), followed by "_caption":
// "bcnellapagina" belongs to BCNellaPagina. The four buttons of the replace tab are created
// without text and have their captions here.
constexpr const char* kTFcercaTable =
    "*_*fcerca_caption\r\n Cerca:\r\n"
    "*_*tskey_caption\r\n Pagina per parola chiave\r\n"
    "*_*tsparola_caption\r\n Parola\r\n"
    "*_*tssost_caption\r\n Sostituisci\r\n"
    "*_*bcnellapagina_caption\r\n Cerca nella &pagina...\r\n"
    "*_*bsost_caption\r\n Cerca/&Sostituisci  F3\r\n"
    "*_*bsosttutte_caption\r\n Sostituisci &tutte nella pagina\r\n"
    "*_*bcerca2_caption\r\n &Cerca\r\n"
    "*_*bsosttutteipertesto_caption\r\n Tutte nell' &ipertesto\r\n";

// NoInsert stops Enter from adding entries by itself; keepInHistory decides what joins the list.
QComboBox* historyBox(const char* name, QWidget* parent)
{
    auto* box = named(new QComboBox(parent), name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // A term typed in another case than a listed one stays as typed when the
    // box loses the focus: a search may match case.
    box->completer()->setCaseSensitivity(Qt::CaseSensitive);
    return box;
}

// The widgets hold Unicode while the document's texts are in code page 1252, so every term goes
// through here before a search or a replacement.
std::string termOf(const QComboBox* box) { return utf8ToCp1252(box->currentText().toStdString()); }

// A new non-empty term joins the box's list, compared without case.
void keepInHistory(QComboBox* box)
{
    // MatchFixedString without the case flag ignores case: with "Casa" listed, "casa" is not
    // added. The text in the box is left as typed either way.
    const QString text = box->currentText();
    if (text.isEmpty() || box->findText(text, Qt::MatchFixedString) >= 0)
        return;
    box->addItem(text);
    // Puts the term back as the box's text, whatever adding the item did to the current entry.
    box->setCurrentText(text);
}

// Any value other than "1" or "0", such as that of an option never stored, leaves the box at its
// present state.
void readCheck(QCheckBox* box, const std::string& value)
{
    if (value == "1" || value == "0")
        box->setChecked(value == "1");
}

const char* flag(const QCheckBox* box) { return box->isChecked() ? "1" : "0"; }

// The text box the find ran in: the replacement goes to its selection.
std::int32_t firstAfterMainPage(const TXBKCustomFrameSet& editor)
{
    // The main page number is a reference, not a position, hence RefIndex. With the page at index
    // 3 shown the result is 4; with no page (negative) it is 0, so the search takes in the whole
    // document.
    const int main = editor.MainPageNumber();
    return main < 0 ? 0 : RefIndex(main) + 1;
}

// Returns nullptr when no box is active, so callers must test the result before replacing.
TXBKTextAttributes* foundAttributes(TXBKCustomFrameSet& editor)
{
    TXBKbox* box = editor.ActiveBox();
    return box ? box->GetTextAttributes() : nullptr;
}

} // namespace

// The main window is not idle while an operation runs, an error included.
class TFcerca::BusyGuard {
public:
    // Clears the old status text first, so that a message such as "search finished" cannot be
    // taken for the result of the new operation. The button, if given, stays disabled until the
    // guard ends, against a second start.
    explicit BusyGuard(const SearchHost& host, QPushButton* button = nullptr) : m_host(host), m_button(button)
    {
        if (m_host.status)
            m_host.status(QString());
        if (m_host.busy)
            m_host.busy(true);
        if (m_button)
            m_button->setEnabled(false);
    }
    // Runs on each way out of the operation, early returns and exceptions included, and undoes the
    // constructor's steps in reverse order.
    ~BusyGuard()
    {
        if (m_button)
            m_button->setEnabled(true);
        if (m_host.busy)
            m_host.busy(false);
    }
    // A copy would end the busy state twice.
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    // Held by reference, so the host must outlive the guard; the handlers pass the dialog's own
    // m_host.
    const SearchHost& m_host;
    QPushButton* m_button;
};

// The order matters: build() creates the widgets that the later lines use. m_bContinua is made
// without text and takes that of the hidden label, read only after FormCreate has had the caption
// table. The last two tabs are then hidden.
TFcerca::TFcerca(DialogServices& services, SearchHost host, QWidget* parent)
    : DialogBase("TFcerca", services, parent), m_host(std::move(host))
{
    // Its own top-level window: the main window's clipboard keys never reach its boxes.
    setWindowFlag(Qt::Window, true);
    build();
    FormCreate(kTFcercaTable);
    m_bContinua->setText(m_labelEbook->text());
    ShowTab(*m_tabs, m_tabs->indexOf(m_tsDove), false);
    ShowTab(*m_tabs, m_tabs->indexOf(m_tsLista), false);
    m_selectedKeyword = -2;
}

TFcerca::~TFcerca() = default;

// Creates the tabs with their widgets and makes the connections. The handler for a tab change is
// connected last, so adding the tabs does not already move the focus.
void TFcerca::build()
{
    // A click or a key let go in a list both act on its selection.
    auto onClickOrKeyUp = [this](TXBKListView* list, std::function<void()> act) {
        // Both signals have the same type, so one loop can connect them. Reacting to keys as well
        // lets the arrow keys drive the lists as clicks do.
        for (auto signal : {&TXBKListView::OnClick, &TXBKListView::OnKeyUp})
            connect(list, signal, this, [this, act] { Guarded(act); });
    };
    auto* layout = new QVBoxLayout(this);
    m_tabs = named(new QTabWidget(this), "PageControl1");
    layout->addWidget(m_tabs);

    // Keyword tab.
    m_tsKey = named(new QWidget, "TSkey");
    {
        auto* l = new QGridLayout(m_tsKey);
        l->addWidget(named(new QLabel(QStringLiteral("Cerca parola chiave:")), "Label1"), 0, 0, 1, 2);
        m_edit1 = named(new QLineEdit, "Edit1");
        auto* bCerca = named(new QPushButton(QStringLiteral("Cerca")), "BCerca");
        bCerca->setToolTip(QStringLiteral("Cerca"));
        bCerca->setAutoDefault(false);
        l->addWidget(m_edit1, 1, 0);
        l->addWidget(bCerca, 1, 1);
        l->addWidget(named(new QLabel(QStringLiteral("Scegli una delle parole chiave disponibili:")), "Label2"), 2,
                     0, 1, 2);
        m_listKW = named(new TXBKListView, "XBKListViewKW");
        m_listKW->SetObjects(keyword);
        m_listKW->SetLinkedXBKset(m_host.document);
        // Readers cannot rename keywords.
        m_listKW->SetReadOnly(Services().ProductOf() == Product::Reader);
        l->addWidget(m_listKW, 3, 0, 1, 2);
        m_label3 = named(new QLabel(QStringLiteral("Pagine che contengono parola selezionata:")), "Label3");
        l->addWidget(m_label3, 4, 0, 1, 2);
        m_listPag = named(new TXBKListView, "XBKListViewPag");
        m_listPag->SetObjects(testoHtml);
        m_listPag->SetLinkedXBKset(m_host.document);
        // A page is listed if any of its keyword slots holds the selected keyword's index: with 9
        // selected, a page with 4 and 9 in its slots is accepted. The filter reads
        // m_selectedKeyword at reload time, so that must be set before Reload.
        m_listPag->SetOnFilter([this](TXBKListView&, TXBKoggetto& page, bool& accept) {
            accept = false;
            for (std::size_t i = 0; i < PageLayout::KeywordCount; ++i)
                if (page.Record().Page().Keyword(i) == m_selectedKeyword)
                    accept = true;
        });
        l->addWidget(m_listPag, 5, 0, 1, 2);
        ConnectGuarded(bCerca, &QPushButton::clicked, [this] { BCercaClick(); });
        RegisterSearchEdit(m_edit1, [this] { Guarded([this] { BCercaClick(); }); });
        onClickOrKeyUp(m_listKW, [this] { KeywordClick(); });
        onClickOrKeyUp(m_listPag, [this] { PageListClick(m_listPag, false); });
    }
    m_tabs->addTab(m_tsKey, QStringLiteral("Pagina per parola chiave"));

    // Word tab.
    m_tsParola = named(new QWidget, "TSparola");
    {
        auto* l = new QGridLayout(m_tsParola);
        l->addWidget(named(new QLabel(QStringLiteral("Cerca la parola (da posizione cursore):")), "Label4"), 0, 0,
                     1, 2);
        m_edit2 = historyBox("Edit2", m_tsParola);
        auto* bCancel = named(new QPushButton(QStringLiteral("<")), "Bcancel");
        bCancel->setToolTip(QStringLiteral("Azzera"));
        bCancel->setAutoDefault(false);
        l->addWidget(m_edit2, 1, 0);
        l->addWidget(bCancel, 1, 1);
        l->addWidget(new QLabel(QStringLiteral("e:")), 2, 0);
        m_edit3 = historyBox("Edit3", m_tsParola);
        l->addWidget(m_edit3, 3, 0);
        l->addWidget(new QLabel(QStringLiteral("Oppure:")), 4, 0);
        m_edit5 = historyBox("Edit5", m_tsParola);
        l->addWidget(m_edit5, 5, 0);
        l->addWidget(new QLabel(QStringLiteral("e:")), 6, 0);
        m_edit6 = historyBox("Edit6", m_tsParola);
        l->addWidget(m_edit6, 7, 0);
        m_bcNellaPagina = named(new QPushButton(QString::fromLatin1(kSearchPage)), "BCNellaPagina");
        m_bContinua = named(new QPushButton, "BContinuaNellIpertesto");
        m_labelEbook = named(new QLabel(QStringLiteral("In the Ebook  F4")), "LabelEbook");
        m_labelEbook->hide();
        for (QPushButton* b : {m_bcNellaPagina, m_bContinua})
            b->setAutoDefault(false);
        l->addWidget(m_bcNellaPagina, 8, 0);
        l->addWidget(m_bContinua, 9, 0);
        m_caps1 = named(new QCheckBox(QStringLiteral("ignora maiuscole/minuscole")), "CBcaps1");
        m_caps1->setChecked(true);
        m_comp1 = named(new QCheckBox(QStringLiteral("solo parole intere")), "CBcomp1");
        l->addWidget(m_caps1, 10, 0);
        l->addWidget(m_comp1, 11, 0);
        auto* all = named(new QPushButton(QStringLiteral("Tutte le pagine che rispondono al criterio")),
                          "SpeedButton1");
        all->setToolTip(QStringLiteral("Cerca"));
        all->setAutoDefault(false);
        l->addWidget(all, 12, 0, 1, 2);
        m_listPagPar = named(new TXBKListView, "XBKListViewPagPar");
        m_listPagPar->SetObjects(testoHtml);
        m_listPagPar->SetLinkedXBKset(m_host.document);
        // Runs the word query on each page when the list reloads, with the four boxes as they are
        // at that moment. The list does not follow later edits until the button is pressed again.
        m_listPagPar->SetOnFilter([this](TXBKListView&, TXBKoggetto& page, bool& accept) {
            try {
                accept = !page.FindText(termOf(m_edit2), termOf(m_edit3), termOf(m_edit5), termOf(m_edit6),
                                        searchFlags())
                              .empty();
            } catch (...) {
                // A page whose search throws is left out, and the others are still listed.
                accept = false;
            }
        });
        l->addWidget(m_listPagPar, 13, 0, 1, 2);
        l->addWidget(m_labelEbook, 14, 0);

        // Emptying the boxes moves no term between them, because TermEdited ignores a box that has
        // become empty.
        ConnectGuarded(bCancel, &QPushButton::clicked, [this] {
            for (QComboBox* b : {m_edit2, m_edit3, m_edit5, m_edit6})
                b->setCurrentText(QString());
        });
        ConnectGuarded(m_bcNellaPagina, &QPushButton::clicked, [this] { BCNellaPaginaClick(); });
        ConnectGuarded(m_bContinua, &QPushButton::clicked, [this] { BContinuaNellIpertestoClick(); });
        ConnectGuarded(all, &QPushButton::clicked, [this] { SpeedButton1Click(); });
        RegisterSearchEdit(m_edit2->lineEdit(), [this] { Guarded([this] { BCNellaPaginaClick(); }); });
        // A new first term makes the search available again.
        connect(m_edit2, &QComboBox::editTextChanged, this, [this] { m_bcNellaPagina->setEnabled(true); });
        for (QComboBox* b : {m_edit3, m_edit5, m_edit6})
            connect(b, &QComboBox::editTextChanged, this, [this, b] { TermEdited(b); });
        onClickOrKeyUp(m_listPagPar, [this] { PageListClick(m_listPagPar, true); });
    }
    m_tabs->addTab(m_tsParola, QStringLiteral("Parola"));

    // Replace tab.
    m_tsSost = named(new QWidget, "TSsost");
    {
        auto* l = new QGridLayout(m_tsSost);
        l->addWidget(new QLabel(QStringLiteral("Cerca la parola:")), 0, 0);
        m_sostSrc = historyBox("EsostSrc", m_tsSost);
        l->addWidget(m_sostSrc, 1, 0, 1, 2);
        l->addWidget(new QLabel(QStringLiteral("Sostituisci con:")), 2, 0);
        m_sostDest = historyBox("EsostDest", m_tsSost);
        l->addWidget(m_sostDest, 3, 0, 1, 2);
        auto* bSost = named(new QPushButton, "Bsost");
        auto* bTutte = named(new QPushButton, "BsostTutte");
        auto* bCerca2 = named(new QPushButton, "Bcerca2");
        auto* bIper = named(new QPushButton, "BSostTutteIpertesto");
        for (QPushButton* b : {bSost, bTutte, bCerca2, bIper})
            b->setAutoDefault(false);
        l->addWidget(bSost, 4, 0);
        l->addWidget(bCerca2, 4, 1);
        l->addWidget(bTutte, 5, 0);
        l->addWidget(bIper, 5, 1);
        m_conferma = named(new QCheckBox(QStringLiteral("chiedi conferma per sostituire una")), "CBconferma");
        m_confT = named(new QCheckBox(QStringLiteral("chiedi conferma per sostituire tutte")), "CBconfT");
        m_confT->setChecked(true);
        m_caps = named(new QCheckBox(QStringLiteral("ignora maiuscole/minuscole")), "CBcaps");
        m_caps->setChecked(true);
        m_comp = named(new QCheckBox(QStringLiteral("solo parole intere")), "CBcomp");
        l->addWidget(m_conferma, 6, 0, 1, 2);
        l->addWidget(m_confT, 7, 0, 1, 2);
        l->addWidget(m_caps, 8, 0, 1, 2);
        l->addWidget(m_comp, 9, 0, 1, 2);
        auto* parti = named(new QGroupBox(QStringLiteral("Parti da:")), "RGparti");
        auto* pl = new QVBoxLayout(parti);
        m_parti0 = named(new QRadioButton(QStringLiteral("Pagina 0")), "RGparti0");
        m_partiCur = named(new QRadioButton(QStringLiteral("Pagina corrente")), "RGparti1");
        m_partiCur->setChecked(true);
        pl->addWidget(m_parti0);
        pl->addWidget(m_partiCur);
        l->addWidget(parti, 10, 0, 1, 2);
        ConnectGuarded(bSost, &QPushButton::clicked, [this] { BsostClick(); });
        ConnectGuarded(bTutte, &QPushButton::clicked, [this] { BsostTutteClick(); });
        ConnectGuarded(bCerca2, &QPushButton::clicked, [this] { Bcerca2Click(); });
        ConnectGuarded(bIper, &QPushButton::clicked, [this] { BSostTutteIpertestoClick(); });
        // Enter in the search box leads on to the replacement box, and only Enter there starts the
        // replacement.
        RegisterSearchEdit(m_sostSrc->lineEdit(), [this] { m_sostDest->setFocus(); });
        RegisterSearchEdit(m_sostDest->lineEdit(), [this] { Guarded([this] { BsostClick(); }); });
    }
    m_tabs->addTab(m_tsSost, QStringLiteral("Sostituisci"));
    // The filter is needed on the boxes themselves to see F3, F4 and Enter before they do; see
    // eventFilter.
    for (QComboBox* box : {m_edit2, m_edit3, m_edit5, m_edit6, m_sostSrc, m_sostDest})
        box->installEventFilter(this);
    if (Services().ProductOf() == Product::Reader)
        ShowTab(*m_tabs, m_tabs->indexOf(m_tsSost), false);
    m_tsDove = named(new QWidget, "TSdove");
    m_tsLista = named(new QWidget, "TSlista");
    m_tabs->addTab(m_tsDove, QStringLiteral("Dove"));
    m_tabs->addTab(m_tsLista, QStringLiteral("Dove"));

    // The pairs of option boxes stay equal.
    auto mirror = [this](QCheckBox* a, QCheckBox* b) {
        // Uses clicked, which only the user causes, not toggled: setChecked on the partner does
        // not come back here. Changes made by code are therefore not mirrored, and loadOptions
        // copies them itself.
        connect(a, &QCheckBox::clicked, this, [b](bool on) { b->setChecked(on); });
        connect(b, &QCheckBox::clicked, this, [a](bool on) { a->setChecked(on); });
    };
    mirror(m_comp1, m_comp);
    mirror(m_caps1, m_caps);

    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        QWidget* tab = m_tabs->currentWidget();
        if (tab == m_tsKey)
            m_edit1->setFocus();
        else if (tab == m_tsParola)
            m_edit2->setFocus();
        else if (tab == m_tsSost)
            m_sostSrc->setFocus();
    });
}

void TFcerca::SetActiveTab(QWidget* tab) { m_tabs->setCurrentWidget(tab); }

QWidget* TFcerca::ActiveTab() const { return m_tabs->currentWidget(); }

// A missing editor counts as read-only. The replace handlers rely on this: once past the check
// they use m_host.editor without testing it again.
bool TFcerca::readOnly() const
{
    // The reader never replaces, whatever its editor says.
    return !m_host.editor || m_host.editor->ReadOnly() || Services().ProductOf() == Product::Reader;
}

// The flag for FindText: 0 when case is ignored, 2 when it must match. It reads the box on the
// replace tab, which the mirrored box on the word tab keeps equal.
int TFcerca::searchFlags() const { return m_caps->isChecked() ? 0 : 2; }

void TFcerca::status(const QString& text)
{
    if (m_host.status)
        m_host.status(text);
}

void TFcerca::showPage(const TXBKoggetto& page)
{
    if (m_host.editor)
        m_host.editor->SetMainPageNumber(page.GetRef());
}

// Puts the search button back to its starting state. It can bring the replace tab back but does
// not hide it; FormActivate does both.
void TFcerca::ResetPageSearch()
{
    m_bcNellaPagina->setText(QString::fromLatin1(kSearchPage));
    m_bcNellaPagina->setEnabled(true);
    if (!readOnly())
        ShowTab(*m_tabs, m_tabs->indexOf(m_tsSost), true);
}

// The remembered index may stand for another keyword after the list has changed, so the selection
// is dropped and the page list emptied instead of being filtered again with it.
void TFcerca::ReloadKeywords()
{
    m_listKW->Reload();
    m_selectedKeyword = -1;
    m_listPag->Model().Clear();
}

// Only one box of each mirrored pair is stored, since both have the same state. The starting point
// is "0" for page 0 and "1" for the current page.
void TFcerca::SaveOptions()
{
    WriteSubOption(kTFcercaSection, "wholeword", flag(m_comp));
    WriteSubOption(kTFcercaSection, "ignorecaps", flag(m_caps));
    WriteSubOption(kTFcercaSection, "conf1", flag(m_conferma));
    WriteSubOption(kTFcercaSection, "confAll", flag(m_confT));
    WriteSubOption(kTFcercaSection, "startFrom", m_parti0->isChecked() ? "0" : "1");
}

void TFcerca::loadOptions()
{
    readCheck(m_comp, ReadSubOption(kTFcercaSection, "wholeword"));
    readCheck(m_caps, ReadSubOption(kTFcercaSection, "ignorecaps"));
    readCheck(m_conferma, ReadSubOption(kTFcercaSection, "conf1"));
    readCheck(m_confT, ReadSubOption(kTFcercaSection, "confAll"));
    // setChecked does not emit clicked, so the mirror connections stay silent and the word tab's
    // boxes are set by hand.
    m_comp1->setChecked(m_comp->isChecked());
    m_caps1->setChecked(m_caps->isChecked());
    const std::string start = ReadSubOption(kTFcercaSection, "startFrom");
    if (start == "0")
        m_parti0->setChecked(true);
    else if (start == "1")
        m_partiCur->setChecked(true);
}

// Must run before FindNext and before NextPageWith, which takes the case rule from these options
// and not from the boxes. The box says "ignore case" while the option says "match case", hence the
// negation.
void TFcerca::ApplySearchOptions()
{
    if (!m_host.editor)
        return;
    m_host.editor->SearchOptions.wholeWord = m_comp->isChecked();
    m_host.editor->SearchOptions.matchCase = !m_caps->isChecked();
}

// --- keyword tab

void TFcerca::BCercaClick()
{
    const QString text = m_edit1->text();
    if (text.isEmpty())
        return;
    QAbstractItemView& view = m_listKW->CurrentView();
    QAbstractItemModel* model = view.model();
    // An empty list gets its own message, which tells the user where keywords are defined.
    if (model->rowCount() == 0) {
        Services().Messages().ShowInfo(kNoKeywords);
        return;
    }
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex item = model->index(row, 0);
        // The first keyword that starts with the typed text wins, in any case: "ca" finds "Casa"
        // but not "Bocca". Without a match, the selection and the page list stay as they were.
        if (!item.data().toString().startsWith(text, Qt::CaseInsensitive))
            continue;
        view.setCurrentIndex(item);
        view.scrollTo(item);
        // Moving the current index by code is neither a click nor a key, so the handler is called
        // directly to fill the page list.
        KeywordClick();
        return;
    }
}

void TFcerca::KeywordClick()
{
    const TXBKoggetto* key = m_listKW->SelectedObject();
    if (!key)
        return;
    m_label3->setText(QStringLiteral("Pagine che contengono \"%1\"")
                          .arg(QString::fromStdString(cp1252ToUtf8(key->GetName()))));
    // Pages store keywords by index, not by reference. This has to come before the reload, whose
    // filter compares against it.
    m_selectedKeyword = RefIndex(key->GetRef());
    m_listPag->Reload();
}

// Shared by both page lists. The keyword list only shows the page; the word list (findTerms) also
// selects a term in it.
void TFcerca::PageListClick(TXBKListView* list, bool findTerms)
{
    const TXBKoggetto* page = list->SelectedObject();
    if (!page)
        return;
    showPage(*page);
    if (!findTerms || !m_host.editor)
        return;
    ApplySearchOptions();
    // A page may be listed for the second pair of terms alone, so the third box's term is tried
    // when the first is not found.
    if (!m_host.editor->FindNext(termOf(m_edit2)))
        m_host.editor->FindNext(termOf(m_edit5));
}

// --- word query

void TFcerca::TermEdited(QComboBox* source)
{
    // m_moving is set while this method changes the boxes itself, so those changes do not start
    // another move.
    if (m_moving || source->currentText().isEmpty())
        return;
    QComboBox* target = nullptr;
    // Keeps the query filled from the front. A term typed into any later box while Edit2 is empty
    // moves to Edit2; one typed into Edit6 moves to Edit5 if Edit2 is filled and Edit5 is empty.
    // Otherwise it stays where it is.
    if (m_edit2->currentText().isEmpty())
        target = m_edit2;
    else if (source == m_edit6 && m_edit5->currentText().isEmpty())
        target = m_edit5;
    if (!target)
        return;
    m_moving = true;
    const QString text = source->currentText();
    source->setCurrentText(QString());
    target->setCurrentText(text);
    target->setFocus();
    // The move happens at the first character typed, so the cursor goes to the end and typing
    // carries on in the new box without a break.
    target->lineEdit()->setCursorPosition(int(text.size()));
    m_moving = false;
}

// Finds the next match from where the editor stands, so pressing again walks through the page.
void TFcerca::BCNellaPaginaClick()
{
    if (m_edit2->currentText().isEmpty() || !m_host.editor)
        return;
    BusyGuard busy(m_host, m_bcNellaPagina);
    ApplySearchOptions();
    keepInHistory(m_edit2);
    if (m_host.editor->FindNext(termOf(m_edit2))) {
        m_bcNellaPagina->setText(QString::fromLatin1(kContinuePage));
        return;
    }
    // With the caret back at the start, the next press searches the page again from the top.
    m_host.editor->CaretToPageStart();
    status(QString::fromLatin1(kPageDone));
    m_bcNellaPagina->setText(QString::fromLatin1(kPageDone));
}

// Looks through the pages after the main one and returns the first that meets the query, with the
// text to select there in term. Nothing is shown or changed; that is left to the caller. At the
// end of the document term is empty and the result nullptr.
TXBKoggetto* TFcerca::FindInNextPages(std::string& term) const
{
    if (!m_host.document || !m_host.editor)
        return nullptr;
    const std::string a = termOf(m_edit2), b = termOf(m_edit3), c = termOf(m_edit5), d = termOf(m_edit6);
    const int flags = searchFlags();
    const std::int32_t last = m_host.document->ObjectCount(testoHtml);
    for (std::int32_t i = firstAfterMainPage(*m_host.editor); i < last; ++i) {
        TXBKoggetto* page = m_host.document->GetObject(testoHtml, i);
        // Freed objects keep their index, so the loop meets them and has to skip them.
        if (!page || page->IsFree())
            continue;
        term = page->FindText(a, b, c, d, flags);
        if (!term.empty())
            return page;
    }
    term.clear();
    return nullptr;
}

void TFcerca::BContinuaNellIpertestoClick()
{
    if (m_edit2->currentText().isEmpty() || !m_host.editor)
        return;
    {
        BusyGuard busy(m_host, m_bContinua);
        ApplySearchOptions();
        for (QComboBox* box : {m_edit2, m_edit3, m_edit5, m_edit6})
            keepInHistory(box);
        // Filled by FindInNextPages with the text that matched, which need not be the first box's
        // term.
        std::string term;
        if (TXBKoggetto* page = FindInNextPages(term)) {
            showPage(*page);
            // FindText looks at the page object, while the editor may have nested pages on show.
            // If the term is not found in the main page, nested display is turned off and the page
            // searched once more. The host's own switch is preferred where there is one.
            if (!m_host.editor->FindInMainPage(term)) {
                if (m_host.nestedOff)
                    m_host.nestedOff();
                else
                    m_host.editor->SetShowNested(false);
                m_host.editor->update();
                m_host.editor->FindInPage(term);
            }
        } else {
            // Nothing further on: the document goes back to its first page. Another press then
            // starts at index 1, the page after it.
            if (TXBKoggetto* first = m_host.document->GetObject(testoHtml, 0))
                showPage(*first);
            status(QString::fromLatin1(kDocumentDone));
        }
    }
    // Another page may be on show now, so the search within the page begins anew.
    m_bcNellaPagina->setText(QString::fromLatin1(kSearchPage));
}

// The filter does the work: reloading the list runs the query over the pages.
void TFcerca::SpeedButton1Click()
{
    BusyCursor busy;
    try {
        // A failure here is swallowed, and the list keeps whatever it holds by then.
        m_listPagPar->Reload();
    } catch (...) {
    }
}

// --- replace

void TFcerca::BsostClick()
{
    if (readOnly() || m_sostSrc->currentText().isEmpty() || m_sostDest->currentText().isEmpty())
        return;
    BusyGuard busy(m_host);
    ApplySearchOptions();
    keepInHistory(m_sostSrc);
    keepInHistory(m_sostDest);
    const std::string s = termOf(m_sostSrc);
    if (!m_host.editor->FindNext(s)) {
        status(QString::fromLatin1(kReplacePageDone));
        return;
    }
    // The match is already selected when the question appears, so the user sees what would change.
    // After a "no" it stays selected and unchanged, and the next press searches on.
    if (m_conferma->isChecked() && Services().Messages().AskYesNo("Sostituisco " + s + "?") != kIdYes)
        return;
    if (TXBKTextAttributes* attributes = foundAttributes(*m_host.editor))
        attributes->ReplaceSelection(termOf(m_sostDest));
}

void TFcerca::Bcerca2Click()
{
    if (readOnly() || m_sostSrc->currentText().isEmpty())
        return;
    BusyGuard busy(m_host);
    ApplySearchOptions();
    keepInHistory(m_sostSrc);
    const std::string s = termOf(m_sostSrc);
    if (!m_host.editor->FindNext(s))
        return;
    // Asks whatever the confirmation box says; that box governs BsostClick only.
    if (Services().Messages().AskYesNo("Sostituisco " + s + "?") != kIdYes)
        return;
    const std::string r = termOf(m_sostDest);
    if (TXBKTextAttributes* attributes = foundAttributes(*m_host.editor); attributes && !r.empty())
        attributes->ReplaceSelection(r);
}

// Replaces s by r from the editor's present position onwards, in the current page only. False
// means the user cancelled and a caller going through several pages must stop; true means the page
// is done, even if nothing was found. Callers make sure that the editor exists and the options are
// applied.
bool TFcerca::ReplaceAllInPage(const std::string& s, const std::string& r)
{
    // Each answer and replace may leave no window active for a moment: the
    // next question still comes from this window.
    const AskingWindowScope asking(this);
    // The page's replacements are undone together.
    std::optional<UndoStepGroup> step;
    // Optional because there may be no document to record in. The group closes on leaving the
    // method, so replacements made before a cancel also form one undo step.
    if (m_host.document)
        step.emplace(DocumentUndo::Of(*m_host.document).List(), "Sostituzione selezione con: " + r);
    // Without questions the editor replaces everything in a single call.
    if (!m_confT->isChecked()) {
        m_host.editor->ReplaceAllNext(s, r);
        return true;
    }
    while (m_host.editor->FindNext(s)) {
        // Read again for each match: if the box is cleared in the meantime, the rest is replaced
        // without asking.
        if (m_confT->isChecked()) {
            const int answer = Services().Messages().AskYesNoCancel("Sostituisco " + s + "?");
            if (answer == kIdCancel)
                return false;
            // A "no" skips this match only; the next FindNext goes on to the following one.
            if (answer != kIdYes)
                continue;
        }
        if (TXBKTextAttributes* attributes = foundAttributes(*m_host.editor))
            attributes->ReplaceSelection(r);
    }
    return true;
}

void TFcerca::BsostTutteClick()
{
    if (readOnly() || m_sostSrc->currentText().isEmpty() || m_sostDest->currentText().isEmpty())
        return;
    BusyGuard busy(m_host);
    ApplySearchOptions();
    keepInHistory(m_sostSrc);
    keepInHistory(m_sostDest);
    // After a cancel the status line stays empty, as the guard left it, so it does not claim that
    // the page is finished.
    if (ReplaceAllInPage(termOf(m_sostSrc), termOf(m_sostDest)))
        status(QString::fromLatin1(kReplacePageDone));
}

// Returns the first later page that contains s, or nullptr. It needs a document and an editor,
// which its caller has checked, and starts after the main page, so a page already dealt with is
// not returned again.
TXBKoggetto* TFcerca::NextPageWith(const std::string& s) const
{
    const std::int32_t last = m_host.document->ObjectCount(testoHtml);
    // Gives the same 0 or 2 as searchFlags, but from the options the editor is searching with.
    const int flags = m_host.editor->SearchOptions.matchCase ? 2 : 0;
    for (std::int32_t i = firstAfterMainPage(*m_host.editor); i < last; ++i) {
        TXBKoggetto* page = m_host.document->GetObject(testoHtml, i);
        if (page && !page->IsFree() && !page->FindText(s, "", "", "", flags).empty())
            return page;
    }
    return nullptr;
}

void TFcerca::BSostTutteIpertestoClick()
{
    // An empty replacement would search and never change anything.
    if (readOnly() || m_sostSrc->currentText().isEmpty() || m_sostDest->currentText().isEmpty() ||
        !m_host.document)
        return;
    BusyGuard busy(m_host);
    ApplySearchOptions();
    keepInHistory(m_sostSrc);
    keepInHistory(m_sostDest);
    const std::string s = termOf(m_sostSrc), r = termOf(m_sostDest);
    // From page 0 the whole page counts, a match already selected there too.
    if (m_parti0->isChecked())
        if (TXBKoggetto* first = m_host.document->GetObject(testoHtml, 0)) {
            showPage(*first);
            m_host.editor->CaretToPageStart();
        }
    // Finishes the shown page, then jumps to the next one that contains s. With page 3 shown and
    // matches in 3 and 7, page 3 is done first, the search from 4 returns 7, and the one from 8
    // finds nothing and ends the loop. Each page is an undo step of its own, so undoing the whole
    // run takes several.
    for (;;) {
        if (!ReplaceAllInPage(s, r))
            return;
        TXBKoggetto* next = NextPageWith(s);
        if (!next)
            break;
        showPage(*next);
    }
    status(QString::fromLatin1(kReplaceDocumentDone));
}

// --- life cycle

void TFcerca::FormShow()
{
    SetActiveTab(ActiveTab());
    if (ActiveTab() == m_tsKey)
        m_edit1->setFocus();
    else
        m_edit2->setFocus();
    // The window still opens if the keyword list cannot be filled.
    try {
        m_listKW->Reload();
    } catch (...) {
    }
    loadOptions();
}

void TFcerca::FormClose() { SaveOptions(); }

// Called each time the window becomes active, not just on opening, because the editor may have
// become read-only or editable in between. It also switches the host's edit menu off while this
// window has the keyboard.
void TFcerca::FormActivate()
{
    if (m_host.editMenuEnabled)
        m_host.editMenuEnabled(false);
    const int sost = m_tabs->indexOf(m_tsSost);
    if (readOnly()) {
        // Leaves the replace tab before hiding it, so that the hidden tab is not the current one.
        if (ActiveTab() == m_tsSost)
            SetActiveTab(m_tsParola);
        ShowTab(*m_tabs, sost, false);
    } else {
        ShowTab(*m_tabs, sost, true);
    }
    m_bcNellaPagina->setText(QString::fromLatin1(kSearchPage));
    m_bcNellaPagina->setEnabled(true);
}

// Gives the edit menu back. The user may now move the caret or change the page, so the "continue"
// caption would no longer hold.
void TFcerca::FormDeactivate()
{
    if (m_host.editMenuEnabled)
        m_host.editMenuEnabled(true);
    m_bcNellaPagina->setText(QString::fromLatin1(kSearchPage));
    m_bcNellaPagina->setEnabled(true);
}

void TFcerca::changeEvent(QEvent* e)
{
    DialogBase::changeEvent(e);
    // Also fires when one of this window's own questions takes the activation, so both handlers
    // can run in the middle of a replacement.
    if (e->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow())
        FormActivate();
    else
        FormDeactivate();
}

// F3 works on the page and F4 on the whole document, for the word tab and the replace tab alike.
// The result says whether the key is used up; on the keyword tab both keys are, without any
// effect.
bool TFcerca::functionKey(const QKeyEvent& key)
{
    const bool f3 = key.key() == Qt::Key_F3, f4 = key.key() == Qt::Key_F4;
    // Only the bare keys count, so Alt+F4 still reaches the window system.
    if (!(f3 || f4) || key.modifiers() != Qt::NoModifier)
        return false;
    QWidget* tab = ActiveTab();
    if (tab == m_tsSost)
        Guarded([&] { f3 ? BsostClick() : BSostTutteIpertestoClick(); });
    else if (tab == m_tsParola)
        Guarded([&] { f3 ? BCNellaPaginaClick() : BContinuaNellIpertestoClick(); });
    return true;
}

// Serves the keys that no term box has taken, for instance when a button or a list has the focus.
void TFcerca::keyPressEvent(QKeyEvent* e)
{
    if (functionKey(*e)) {
        e->accept();
        return;
    }
    DialogBase::keyPressEvent(e);
}

bool TFcerca::eventFilter(QObject* watched, QEvent* event)
{
    // The term boxes get the keys before their line edits, which they hand
    // them to directly: F4 would open the history list and Enter do nothing.
    auto* box = qobject_cast<QComboBox*>(watched);
    if (box && event->type() == QEvent::KeyPress) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (functionKey(key))
            return true;
        // Enter on the main keyboard and on the keypad are different keys in Qt. The boxes not
        // named below leave Enter to the base class.
        const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
        if (enter && box == m_edit2) {
            Guarded([this] { BCNellaPaginaClick(); });
            return true;
        }
        if (enter && box == m_sostSrc) {
            m_sostDest->setFocus();
            return true;
        }
        if (enter && box == m_sostDest) {
            Guarded([this] { BsostClick(); });
            return true;
        }
    }
    return DialogBase::eventFilter(watched, event);
}

} // namespace kq
