/*
 * Edits the slide show that starts from one page: an ordered list of pages, each with its delay in
 * seconds. FormShow walks the stored chain into the rows of ListView1, the buttons, drops and
 * shortcut keys then change those rows only, and OkChecks turns them back into a chain in the
 * document. Rows hold page refs, not pointers, and LivePage resolves a ref again when its page is
 * needed. Actions on a slide need a row that is both current and selected, which SelectRow sets
 * up. While m_building is set, changes to the delay field are not copied into a row.
 */
#include "writer/dialogs/pages/TFslides.h"

#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "platform/Cp1252.h"
#include "writer/dialogs/base/Named.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/options/WriterSettings.h"
#include "writer/dialogs/pages/SlideChain.h"
#include "writer/dialogs/pages/SlideList.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace kq {

namespace {

constexpr const char* kTFslidesTable = "*_*fslides_caption\r\n Diapositive\r\n";
constexpr const char* kPreviewSetting = "SlidePreview";
// With the threshold below, the 200 pixel column is shown and the two 5 pixel ones are hidden.
constexpr int kPageListWidths[] = {200, 5, 5};
constexpr int kNarrowestShownColumn = 16;
// The slide list takes this share of the form's height.
constexpr int kListShareNumerator = 10;
// 10/40 is a quarter: a form 600 pixels high gives the list 150.
constexpr int kListShareDenominator = 40;

QToolButton* toolButtonTFslides(const char* name, const char* text, const char* hint)
{
    auto* b = named(new QToolButton, name);
    b->setText(QString::fromUtf8(text));
    b->setToolTip(QString::fromUtf8(hint));
    return b;
}

// Names are held as Windows-1252 bytes, while QString::fromStdString expects UTF-8. Without the
// conversion, accented letters would come out wrong.
QString nameOf(const TXBKoggetto& page)
{
    return QString::fromStdString(cp1252ToUtf8(page.GetName()));
}

} // namespace

// Builds the widgets, lays them out, then connects them. Apart from Browser, the widgets are
// created without a parent and get one from the layouts, so a new widget must also be placed in a
// layout to be shown and deleted with the dialog.
TFslides::TFslides(DialogServices& services, TXBKset& document, TXBKoggetto* startPage, QWidget* parent)
    : DialogBase("TFslides", services, parent), m_document(document), m_start(startPage)
{
    setWindowTitle(QStringLiteral("Diapositive"));
    Browser = named(new PageBrowser(this), "PageBrowser");
    Browser->SetDocument(&document, nullptr);
    XBKListViewPag = Browser->XBKListViewPag;
    // The page list's view buttons work: a button that does nothing would
    // only puzzle. The slide list keeps its columns: they are what it shows.
    named(Browser->SBgrandi, "BFileIcons");
    named(Browser->SBpiccole, "BFileList");
    named(Browser->SBlista, "BFileReport");
    XBKListViewPag->SetViewStyle(ListViewStyle::Report);
    XBKListViewPag->SetReadOnly(true);
    // Columns a few pixels wide show nothing of their text: they are hidden,
    // where a few pixels would show only a cut mark.
    for (int c = 0; c < int(std::size(kPageListWidths)); ++c) {
        XBKListViewPag->ReportView().setColumnWidth(c, kPageListWidths[c]);
        XBKListViewPag->ReportView().setColumnHidden(c, kPageListWidths[c] < kNarrowestShownColumn);
    }
    // Both views of the page list are drag sources only: pages can be dragged out to the slide
    // list, but nothing can be dropped back on them.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(&XBKListViewPag->ReportView()),
                                    static_cast<QAbstractItemView*>(&XBKListViewPag->IconView())}) {
        view->setDragEnabled(true);
        view->setAcceptDrops(false);
        view->setDragDropMode(QAbstractItemView::DragOnly);
    }
    Preview = Browser->Preview;

    BAddPage = named(new QPushButton(QStringLiteral("Aggiungi selezionata")), "BAddPage");
    Btutte = named(new QPushButton(QStringLiteral("Tutte (0,1..)")), "Btutte");
    SpeedButton4 = named(new QPushButton(QStringLiteral("Tutte (A,B..)")), "SpeedButton4");
    Etempo = named(new TOzSpinEdit, "Etempo");
    Etempo->SetMinValue(0);
    Etempo->SetMaxValue(kDelayMax);
    Etempo->SetValue(kAddDelay);
    LpagCorr = named(new QLabel, "LpagCorr");
    EtempoPagCorr = named(new TOzSpinEdit, "EtempoPagCorr");
    EtempoPagCorr->SetMinValue(0);
    EtempoPagCorr->SetMaxValue(kDelayMax);
    EtempoPagCorr->SetValue(kAddDelay);
    ListView1 = named(new SlideList, "ListView1");
    Bup = toolButtonTFslides("Bup", "Su", "Sposta prima (Ctrl+Q)");
    Bdown = toolButtonTFslides("Bdown", "Giù", "Sposta dopo (Ctrl+A)");
    BCanc = toolButtonTFslides("BCanc", "Cancella", "Togli la diapositiva");
    EtempoCorr = named(new TOzSpinEdit, "EtempoCorr");
    // The minimum is -1 here and 0 in the two other delay fields, so a row that carries -1, the
    // value for no delay, can be shown as it is.
    EtempoCorr->SetMinValue(-1);
    EtempoCorr->SetMaxValue(kDelayMax);
    EtempoCorr->SetValue(kSlideDelay);
    CBpreview = named(new QCheckBox(QStringLiteral("Preview")), "CBpreview");
    BOk = named(new QPushButton(QStringLiteral("&Ok")), "BOk");
    BAnnulla = named(new QPushButton(QStringLiteral("A&nnulla")), "BAnnulla");
    // Push buttons in a QDialog are auto-default, so Enter could press one of these when it has
    // the focus. Turning that off keeps Enter from adding slides.
    for (QPushButton* b : {BAddPage, Btutte, SpeedButton4})
        b->setAutoDefault(false);

    auto* adding = new QHBoxLayout;
    adding->addWidget(named(new QLabel(QStringLiteral("Aggiungi diapositive:")), "Label1"));
    for (QPushButton* b : {BAddPage, Btutte, SpeedButton4})
        adding->addWidget(b);
    adding->addWidget(named(new QLabel(QStringLiteral("mostra per:")), "Label2"));
    adding->addWidget(Etempo);
    adding->addWidget(named(new QLabel(QStringLiteral("s.")), "Label3"));
    adding->addStretch();
    adding->addWidget(CBpreview);

    auto* current = new QHBoxLayout;
    current->addWidget(named(new QLabel(QStringLiteral("Pagina corrente:")), "Label4"));
    current->addWidget(LpagCorr, 1);
    current->addWidget(named(new QLabel(QStringLiteral("mostra per:")), "Label7"));
    current->addWidget(EtempoPagCorr);
    current->addWidget(named(new QLabel(QStringLiteral("s.")), "Label8"));
    auto* slideTools = new QVBoxLayout;
    for (QToolButton* b : {Bup, Bdown, BCanc})
        slideTools->addWidget(b);
    slideTools->addWidget(named(new QLabel(QStringLiteral("Tempo:")), "Label6"));
    slideTools->addWidget(EtempoCorr);
    slideTools->addStretch();
    auto* slides = new QHBoxLayout;
    slides->addWidget(ListView1, 1);
    slides->addLayout(slideTools);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOk);
    buttons->addWidget(BAnnulla);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Browser, 1);
    layout->addLayout(adding);
    layout->addLayout(current);
    layout->addWidget(named(new QLabel(QStringLiteral("Diapositive a partire dalla pagina corrente:")), "Label5"));
    layout->addLayout(slides);
    layout->addLayout(buttons);

    SetOkButton(BOk);
    SetCancelButton(BAnnulla);
    RegisterSearchEdit(Browser->Edit1, [this] { Browser->Search(); });
    RegisterPreview([this] { Preview->update(); });
    // The gate is a callback, so the check box and the drag state are read when the browser asks,
    // not now.
    Browser->SetPreviewGate([this] { return CBpreview->isChecked() && !ListView1->Dragging(); });
    ConnectGuarded(BAddPage, &QPushButton::clicked, [this] { BAddPageClick(); });
    ConnectGuarded(Btutte, &QPushButton::clicked, [this] { BtutteClick(); });
    ConnectGuarded(SpeedButton4, &QPushButton::clicked, [this] { SpeedButton4Click(); });
    ConnectGuarded(BCanc, &QToolButton::clicked, [this] { BCancClick(); });
    ConnectGuarded(Bup, &QToolButton::clicked, [this] { BupClick(); });
    ConnectGuarded(Bdown, &QToolButton::clicked, [this] { BdownClick(); });
    // Unticking passes -1, meaning no page. Ticking shows the page of the last slide clicked,
    // which SlideClick remembers even while the box is off.
    ConnectGuarded(CBpreview, &QCheckBox::clicked,
                   [this] { ShowPreview(CBpreview->isChecked() ? m_previewPage : -1); });
    ConnectGuarded(EtempoCorr, &TOzSpinEdit::OnChange, [this] { DelayEdited(); });
    connect(ListView1, &QTreeWidget::itemClicked, this, [this] { Guarded([this] { SlideClick(); }); });
    connect(ListView1, &SlideList::PagesDropped, this, [this](const std::vector<std::int32_t>& refs, int row) {
        Guarded([&] { PagesDropped(refs, row); });
    });
    // The filter sees the list's keys before the list does, which lets eventFilter replace the
    // tree's own meaning of a key such as Ctrl+A.
    ListView1->installEventFilter(this);
    // The connection above listens to clicked, which setChecked does not emit, so restoring the
    // setting does not call ShowPreview.
    CBpreview->setChecked(writer::SettingOn(kPreviewSetting));
    FormCreate(kTFslidesTable);
}

// The preview choice is saved however the dialog was closed, OK or cancel. The check box can still
// be read here because QWidget deletes its children only after this body has run.
TFslides::~TFslides()
{
    writer::WriteSettingOn(kPreviewSetting, CBpreview->isChecked());
}

// Without a start page there is no chain to edit, so the dialog is not shown and the caller gets
// the cancel result. It is also stored, so that result() agrees with the returned value.
int TFslides::exec()
{
    if (!m_start) {
        setResult(kResultCancel);
        return kResultCancel;
    }
    return DialogBase::exec();
}

void TFslides::FormShow()
{
    Browser->Refill();
    if (!m_start)
        return;
    LpagCorr->setText(nameOf(*m_start));
    // A page never in a show has no delay (-1): it is offered the one new
    // slides get.
    const int startDelay = std::as_const(*m_start).Record().Page().SlideDelay();
    // A stored delay of 0 is a real value and is kept; only a negative one is replaced by the
    // value of Etempo.
    EtempoPagCorr->SetValue(startDelay >= 0 ? startDelay : Etempo->Value());
    m_building = true;
    ClearSlides();
    for (const ChainSlide& slide : WalkSlideChain(*m_start))
        ListView1->InsertSlide(-1, nameOf(*slide.page), QString::number(slide.delay), slide.page->GetRef());
    m_building = false;
}

// The list's height is fixed again at each resize, and the browser, which has the stretch, takes
// up the rest. The multiplication comes first because integer 10 / 40 would be 0.
void TFslides::resizeEvent(QResizeEvent* event)
{
    DialogBase::resizeEvent(event);
    ListView1->setFixedHeight(height() * kListShareNumerator / kListShareDenominator);
}

// Gives the page for a ref, or nullptr when the ref finds no object, an object of another kind or
// a freed one. Callers must check, since a row's ref may no longer lead to a page.
TXBKoggetto* TFslides::LivePage(std::int32_t ref) const
{
    TXBKoggetto* page = m_document.ObjectByRef(ref);
    return page && page->Kind() == testoHtml && !page->IsFree() ? page : nullptr;
}

void TFslides::ClearSlides()
{
    ListView1->clear();
}

// Makes a row current and selected, as the editing methods require both. topLevelItem gives
// nullptr for a row out of range, so -1 leaves everything as it was.
void TFslides::SelectRow(int row)
{
    QTreeWidgetItem* item = ListView1->topLevelItem(row);
    if (!item)
        return;
    ListView1->setCurrentItem(item);
    item->setSelected(true);
    ListView1->scrollToItem(item);
}

// Adds a page unless it is already listed; in that case its row is selected and keeps its place
// and delay. The start page is refused only while the list is empty, as it already comes first.
// After other rows it is accepted like any page.
void TFslides::AddSlide(TXBKoggetto& page, int delay, bool insert)
{
    if (ListView1->topLevelItemCount() == 0 && &page == m_start)
        return;
    if (const int row = ListView1->RowOfRef(page.GetRef()); row >= 0) {
        SelectRow(row);
        return;
    }
    QTreeWidgetItem* selected = ListView1->currentItem();
    // The new row goes before the selected one and then becomes the selected one. With rows A, B
    // and B selected, adding X and then Y gives A, Y, X, B. Without a selected row, or with insert
    // false, the position is -1, as in FormShow.
    const int at = insert && selected && selected->isSelected() ? ListView1->indexOfTopLevelItem(selected) : -1;
    QTreeWidgetItem* item = ListView1->InsertSlide(at, nameOf(page), QString::number(delay), page.GetRef());
    SelectRow(ListView1->indexOfTopLevelItem(item));
}

void TFslides::BAddPageClick()
{
    if (TXBKoggetto* page = XBKListViewPag->SelectedObject(); page && page->Kind() == testoHtml)
        AddSlide(*page, Etempo->Value(), true);
}

// Replaces the whole list, individual delays included, with the live pages whose index is above
// the start page's. With a start index of 3, page 4 is added, while pages 0 to 3 are not.
void TFslides::BtutteClick()
{
    if (!m_start)
        return;
    ClearSlides();
    const int delay = Etempo->Value();
    m_document.ForEachLive(testoHtml, [&](TXBKoggetto& page) {
        if (page.Index() > m_start->Index())
            AddSlide(page, delay, false);
    });
}

// Replaces the list with all the pages in the page list, sorted. The start page is left out only
// if it sorts first: for pages A, B, C, starting from A gives B, C, but starting from B gives A,
// B, C.
void TFslides::SpeedButton4Click()
{
    ClearSlides();
    const ObjectListModel& model = XBKListViewPag->Model();
    // Sorting a copy leaves the page list's own order alone, and the stable sort keeps items that
    // compare equal in that order.
    std::vector<ObjectListItem> items;
    for (int row = 0; row < model.Count(); ++row)
        items.push_back(model.Item(row));
    std::stable_sort(items.begin(), items.end(),
                     [](const ObjectListItem& a, const ObjectListItem& b) { return ListViewCompare(a, b, 0) < 0; });
    const int delay = Etempo->Value();
    for (const ObjectListItem& item : items)
        if (TXBKoggetto* page = LivePage(item.ref))
            AddSlide(*page, delay, false);
}

void TFslides::PagesDropped(const std::vector<std::int32_t>& refs, int row)
{
    // The target is kept as an item because its row number moves with each insertion. Dropping P
    // and Q on B in A, B gives A, P, B, and then, with B selected again at row 2, A, P, Q, B.
    QTreeWidgetItem* target = ListView1->topLevelItem(row);
    for (const std::int32_t ref : refs) {
        TXBKoggetto* page = LivePage(ref);
        if (!page || !target)
            continue;
        // Each dropped page goes before the item it fell on, in the order dragged.
        SelectRow(ListView1->indexOfTopLevelItem(target));
        AddSlide(*page, Etempo->Value(), true);
    }
}

void TFslides::BCancClick()
{
    QTreeWidgetItem* item = ListView1->currentItem();
    if (!item || !item->isSelected())
        return;
    const int row = ListView1->indexOfTopLevelItem(item);
    delete item;
    // The selection passes to the slide that moved up into this row, or to the new last one.
    // Deleting row 4 of five gives min(4, 3) = 3; deleting the only row gives -1, which selects
    // nothing.
    SelectRow(std::min(row, ListView1->topLevelItemCount() - 1));
}

// Asks for a move to the row above. The bounds are not checked here: the first row passes -1 to
// MoveSlide, and BdownClick likewise passes the row count for the last one.
void TFslides::BupClick()
{
    QTreeWidgetItem* item = ListView1->currentItem();
    if (item && item->isSelected()) {
        const int row = ListView1->indexOfTopLevelItem(item);
        ListView1->MoveSlide(row, row - 1);
    }
}

void TFslides::BdownClick()
{
    QTreeWidgetItem* item = ListView1->currentItem();
    if (item && item->isSelected()) {
        const int row = ListView1->indexOfTopLevelItem(item);
        ListView1->MoveSlide(row, row + 1);
    }
}

// Brings the delay field and the preview in line with the selected slide. It runs on clicks and
// also on key releases in the list, so moving with the arrow keys has the same effect.
void TFslides::SlideClick()
{
    QTreeWidgetItem* item = ListView1->currentItem();
    if (!item || !item->isSelected())
        return;
    // Without the flag, filling the field would call DelayEdited, which would write the text back
    // into the row as if the user had typed it.
    m_building = true;
    EtempoCorr->setText(item->text(SlideList::DelayColumn));
    m_building = false;
    TXBKoggetto* page = LivePage(SlideList::ItemRef(*item));
    // An index is kept for the preview, with -1 when the row's page is no longer live.
    m_previewPage = page ? page->Index() : -1;
    if (CBpreview->isChecked() && !ListView1->Dragging())
        ShowPreview(m_previewPage);
}

// Copies the typed text into the selected row as it stands. The row is where the delay waits until
// OkChecks reads it.
void TFslides::DelayEdited()
{
    if (m_building)
        return;
    QTreeWidgetItem* item = ListView1->currentItem();
    if (item && item->isSelected())
        item->setText(SlideList::DelayColumn, EtempoCorr->text());
}

void TFslides::ShowPreview(int page)
{
    Browser->ShowInPreview(page);
}

// Collects the rows in list order, skipping those whose page is no longer live, and hands them to
// StoreSlideChain with the delays still as text. The start page's own delay, the modified flag and
// OnModified follow only if that returns true.
bool TFslides::OkChecks()
{
    if (!m_start)
        return true;
    std::vector<ListedSlide> slides;
    for (int row = 0; row < ListView1->topLevelItemCount(); ++row) {
        const QTreeWidgetItem& item = *ListView1->topLevelItem(row);
        if (TXBKoggetto* page = LivePage(SlideList::ItemRef(item)))
            slides.push_back({page, item.text(SlideList::DelayColumn)});
    }
    if (StoreSlideChain(*m_start, slides)) {
        m_start->Record().Page().SetSlideDelay(std::int16_t(EtempoPagCorr->Value()));
        m_document.SetModified(true);
        if (OnModified)
            OnModified();
    }
    return true;
}

bool TFslides::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is removed so that Del on the numeric keypad counts as a plain Delete.
        // Other modifiers must match exactly: Ctrl+Shift+Q is not taken as Ctrl+Q.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        std::function<void()> action;
        if (key->key() == Qt::Key_Delete && mods == Qt::NoModifier)
            action = [this] { BCancClick(); };
        else if (key->key() == Qt::Key_Q && mods == Qt::ControlModifier)
            action = [this] { BupClick(); };
        else if (key->key() == Qt::Key_A && mods == Qt::ControlModifier)
            action = [this] { BdownClick(); };
        if (action) {
            // Returning true consumes the key, so the tree does not also act on it, for example by
            // selecting all rows on Ctrl+A.
            Guarded(action);
            return true;
        }
    } else if (watched == ListView1 && event->type() == QEvent::KeyRelease) {
        // The release is not consumed. It also follows the shortcuts above, so the delay field
        // shows the row left selected after a move or a deletion.
        Guarded([this] { SlideClick(); });
    }
    return DialogBase::eventFilter(watched, event);
}

} // namespace kq
