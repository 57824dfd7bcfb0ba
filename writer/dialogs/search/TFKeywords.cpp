/*
 * Edits the keywords of the current page and the document's global keyword list, and lists the
 * pages that hold a chosen keyword. A page stores keyword indexes in a fixed number of slots, with
 * -1 for an empty one; the dialog changes those slots and then rebuilds its lists from them.
 * Choosing a keyword in either keyword list ends in XBKListViewKWClick, which sets
 * m_selectedKeyword, the value the page list filters on. The page is kept as an index and looked
 * up again at each use.
 */
#include "writer/dialogs/search/TFKeywords.h"

#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/qt/TXBKpage.h"
#include "model/ObjectRecord.h"
#include "model/ObjectRef.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/ListViewFindText.h"
#include "model/qt/TXBKListView.h"
#include "model/uMsgDirBoxes.h"
#include "platform/Cp1252.h"
#include "writer/dialogs/base/DialogServices.h"
#include "platform/qt/BusyCursor.h"
#include "writer/dialogs/base/Named.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace kq {

namespace {

constexpr const char* kAskDelete =
    "Sto per cancellare la parola chiave globale scelta, e per rimuoverla da tutte le pagine. Sei sicuro?";
constexpr int kTFKeywordsSlots = int(PageLayout::KeywordCount);
static_assert(PageLayout::KeywordAt == 105);

constexpr const char* kTFKeywordsTable = "*_*fkeywords_caption\r\n Parole chiave\r\n";

// In a Qt dialog, Enter can press an auto-default button while a list has the focus; turning that
// off keeps Enter from adding or deleting keywords.
QPushButton* toolButton(const char* name, const char* hint)
{
    auto* b = named(new QPushButton(QString::fromUtf8(hint)), name);
    b->setToolTip(QString::fromUtf8(hint));
    b->setAutoDefault(false);
    return b;
}

// Object names are stored in code page 1252 and must be converted before Qt shows them.
QString display(const TXBKoggetto& object) { return QString::fromStdString(cp1252ToUtf8(object.GetName())); }

} // namespace

TFKeywords::TFKeywords(DialogServices& services, KeywordsHost host, QWidget* parent)
    : DialogBase("TFKeywords", services, parent), m_host(std::move(host))
{
    setWindowFlag(Qt::Window, true);
    auto* l = new QGridLayout(this);
    l->addWidget(named(new QLabel(QStringLiteral("Parole chiave della pagina corrente:")), "Label1"), 0, 0, 1, 2);
    m_keyList = named(new QListWidget, "KeyList");
    m_keyList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_keyList->setSortingEnabled(true);
    m_keyList->setAcceptDrops(true);
    m_keyList->viewport()->setAcceptDrops(true);
    // Two filters are needed because Qt delivers drag and drop events to the viewport, while key
    // presses go to the list itself.
    m_keyList->viewport()->installEventFilter(this);
    m_keyList->installEventFilter(this);
    l->addWidget(m_keyList, 1, 0);
    auto* cancella = toolButton("CancellaParolaChiave", "Cancella parola chiave selezionata");
    l->addWidget(cancella, 1, 1, Qt::AlignTop);

    l->addWidget(named(new QLabel(QStringLiteral("Parole chiave globali:")), "Label2"), 2, 0, 1, 2);
    m_listKW = named(new TXBKListView, "XBKListViewKW");
    m_listKW->SetObjects(keyword);
    m_listKW->SetLinkedXBKset(m_host.document);
    m_listKW->CurrentView().setDragEnabled(true);
    l->addWidget(m_listKW, 3, 0, 4, 1);
    auto* nuova = toolButton("NuovaParolaGlobale", "Nuova parola chiave globale");
    auto* add = toolButton("AddKeyGloToPage", "Aggiungi parola chiave a pagina");
    auto* cancKey = toolButton("CancellaKeyGlob", "Cancella parola chiave globale");
    auto* cerca = toolButton("CercaKey", "Cerca");
    l->addWidget(nuova, 3, 1);
    l->addWidget(add, 4, 1);
    l->addWidget(cancKey, 5, 1);
    l->addWidget(cerca, 6, 1);

    m_listaPag = named(new QCheckBox(QStringLiteral("Pagine che contengono selezione")), "CBListaPag");
    m_listaPag->setChecked(true);
    l->addWidget(m_listaPag, 7, 0, 1, 2);
    m_listPag = named(new TXBKListView, "XBKListViewPag");
    m_listPag->SetObjects(testoHtml);
    m_listPag->SetLinkedXBKset(m_host.document);
    // Runs for the pages as the list loads: one is accepted if any of its slots holds
    // m_selectedKeyword, so that field must be set before Reload.
    m_listPag->SetOnFilter([this](TXBKListView&, TXBKoggetto& page, bool& accept) {
        accept = false;
        for (int i = 0; i < kTFKeywordsSlots; ++i)
            if (page.Record().Page().Keyword(i) == m_selectedKeyword)
                accept = true;
    });
    l->addWidget(m_listPag, 8, 0, 1, 2);

    ConnectGuarded(cancella, &QPushButton::clicked, [this] { CancellaParolaChiaveClick(); });
    ConnectGuarded(nuova, &QPushButton::clicked, [this] { NuovaParolaGlobaleClick(); });
    ConnectGuarded(add, &QPushButton::clicked, [this] { AddKeyGloToPageClick(); });
    ConnectGuarded(cancKey, &QPushButton::clicked, [this] { CancellaKeyGlobClick(); });
    ConnectGuarded(cerca, &QPushButton::clicked, [this] { CercaKeyClick(); });
    ConnectGuarded(m_listaPag, &QCheckBox::clicked, [this] { CBListaPagClick(); });
    connect(m_keyList, &QListWidget::itemClicked, this, [this] { Guarded([this] { KeyListClick(); }); });
    // A click or a key let go in a list both act on its selection.
    for (auto signal : {&TXBKListView::OnClick, &TXBKListView::OnKeyUp})
        connect(m_listKW, signal, this, [this] { Guarded([this] { XBKListViewKWClick(); }); });
    m_listKW->SetOnDel([this](TXBKListView&, const QModelIndex&, bool& del) {
        del = false; // the deletion below reloads the list itself
        Guarded([this] { CancellaKeyGlobClick(); });
    });
    for (auto signal : {&TXBKListView::OnClick, &TXBKListView::OnKeyUp})
        connect(m_listPag, signal, this, [this] {
            Guarded([this] {
                if (const TXBKoggetto* page = m_listPag->SelectedObject(); page && m_host.editor)
                    m_host.editor->SetMainPageNumber(page->GetRef());
            });
        });
    RegisterCaptionEdit(m_listKW);
    FormCreate(kTFKeywordsTable);
}

TFKeywords::~TFKeywords() = default;

// Goes through the editor when there is one and falls back to the document; with neither it does
// nothing.
void TFKeywords::modified()
{
    if (m_host.editor)
        m_host.editor->SetModified();
    else if (m_host.document)
        m_host.document->SetModified(true);
}

void TFKeywords::SetPage(TXBKoggetto* page)
{
    // A null page or an object of another kind becomes -1, which Page() turns into null.
    m_pageIndex = page && page->Kind() == testoHtml ? page->Index() : -1;
    FillKeyList();
}

// Gives null when no page is set, there is no document or the page has since been freed. Callers
// test for this and then leave the data alone.
TXBKoggetto* TFKeywords::Page() const
{
    TXBKoggetto* page = m_pageIndex >= 0 && m_host.document ? m_host.document->GetObject(testoHtml, m_pageIndex) : nullptr;
    return page && !page->IsFree() ? page : nullptr;
}

void TFKeywords::Reload()
{
    // Cleared here because FillKeyList returns before touching the list when there is no page.
    m_keyList->clear();
    m_listPag->Model().Clear();
    m_pageIndex = -1;
    // Not -1, since that marks an empty slot: the filter would then accept each page with a free
    // slot. -2 matches neither an empty slot nor a keyword index.
    m_selectedKeyword = -2;
    m_listKW->Reload();
    if (m_host.currentPage)
        if (TXBKoggetto* page = m_host.currentPage())
            SetPage(page);
}

void TFKeywords::FillKeyList()
{
    TXBKoggetto* page = Page();
    if (!page)
        return;
    m_keyList->clear();
    for (int slot = 0; slot < kTFKeywordsSlots; ++slot) {
        const std::int32_t index = page->Record().Page().Keyword(slot);
        if (index == -1)
            continue;
        const TXBKoggetto* key = m_host.document->GetObject(keyword, index);
        // A slot that points at a missing or freed keyword is left out of the list, but its value
        // stays in the page.
        if (!key || key->IsFree())
            continue;
        auto* item = new QListWidgetItem(display(*key));
        // The list is sorted, so a row says nothing about the slot. With "Zeta" in slot 0 and
        // "Alfa" in slot 1, the rows read Alfa, Zeta and carry 1, 0.
        item->setData(Qt::UserRole, slot);
        m_keyList->addItem(item);
    }
}

// Goes from the item to its slot, from the slot to the keyword index in the page, and selects that
// keyword in the global list. If slot 2 holds 7, the keyword with index 7 is selected. The click
// handler is then called directly to refresh the page list.
void TFKeywords::KeyListClick()
{
    const QListWidgetItem* item = m_keyList->currentItem();
    TXBKoggetto* page = Page();
    if (!item || !page)
        return;
    const int slot = item->data(Qt::UserRole).toInt();
    m_listKW->SelectByRef(MakeRef(keyword, page->Record().Page().Keyword(slot)));
    XBKListViewKWClick();
}

void TFKeywords::CancellaParolaChiaveClick()
{
    const QList<QListWidgetItem*> selected = m_keyList->selectedItems();
    TXBKoggetto* page = Page();
    if (selected.isEmpty() || !page)
        return;
    // The slot numbers live in the items, so the slots are emptied before the items are deleted.
    // Only this page loses the keywords; the global ones remain.
    for (const QListWidgetItem* item : selected)
        page->Record().Page().SetKeyword(item->data(Qt::UserRole).toInt(), -1);
    qDeleteAll(selected);
    FillKeyList();
    modified();
}

// With nothing selected the previous label, keyword and page list stay. When the box is unchecked
// the label and m_selectedKeyword still change, so checking it later shows the right pages.
void TFKeywords::XBKListViewKWClick()
{
    const TXBKoggetto* key = m_listKW->SelectedObject();
    if (!key)
        return;
    m_listaPag->setText(QStringLiteral("Pagine che contengono \"%1\"").arg(display(*key)));
    m_selectedKeyword = RefIndex(key->GetRef());
    if (m_listaPag->isChecked())
        m_listPag->Reload();
}

void TFKeywords::CBListaPagClick()
{
    if (m_listaPag->isChecked())
        XBKListViewKWClick();
    else
        m_listPag->Model().Clear();
}

// Adds the selected global keyword to the page, for both the button and a drop. The first pass
// looks through all slots for a duplicate, the second fills the first empty one. With slots 4, -1,
// 9, adding 9 changes nothing, while adding 7 gives 4, 7, 9. If no slot is free, the page and the
// modified mark stay as they are.
void TFKeywords::AddKeyGloToPageClick()
{
    const TXBKoggetto* key = m_listKW->SelectedObject();
    TXBKoggetto* page = Page();
    if (!key || !page)
        return;
    const std::int32_t index = RefIndex(key->GetRef());
    auto record = page->Record().Page();
    for (int slot = 0; slot < kTFKeywordsSlots; ++slot)
        if (record.Keyword(slot) == index)
            return;
    for (int slot = 0; slot < kTFKeywordsSlots; ++slot) {
        if (record.Keyword(slot) != -1)
            continue;
        record.SetKeyword(slot, index);
        FillKeyList();
        modified();
        return;
    }
}

void TFKeywords::NuovaParolaGlobaleClick()
{
    if (!m_host.document)
        return;
    m_keyList->clearSelection();
    auto object = std::make_unique<TXBKoggetto>(m_host.document);
    (void)object->SetType(keyword);
    object->SetInUse();
    object->SetName(kNewKeyword);
    // Register takes over ownership, so the object is given its type and name first and is reached
    // only through the returned pointer afterwards.
    const TXBKoggetto* key = TXBKoggetto::Register(std::move(object));
    modified();
    // The list must be reloaded before the new keyword can be selected in it; its caption is then
    // opened for typing a name over the default one.
    m_listKW->Reload();
    m_listKW->SelectByRef(key->GetRef());
    const QModelIndex item = m_listKW->SelectedItem();
    if (item.isValid())
        m_listKW->EditCaption(item);
}

void TFKeywords::CancellaKeyGlobClick()
{
    TXBKoggetto* key = m_listKW->SelectedObject();
    if (!key)
        return;
    if (Services().Messages().AskYesNo(kAskDelete) != kIdYes)
        return;
    BusyCursor cursor;
    // Read before key->Clear(), because the slots are matched by this index.
    const std::int32_t index = RefIndex(key->GetRef());
    // Every slot that holds it, not only the first: a duplicate left behind
    // would pass to the next keyword made in that slot.
    m_host.document->ForEachLive(testoHtml, [&](TXBKoggetto& page) {
        auto record = page.Record().Page();
        for (int slot = 0; slot < kTFKeywordsSlots; ++slot)
            if (record.Keyword(slot) == index)
                record.SetKeyword(slot, -1);
    });
    key->Clear();
    modified();
    m_listKW->Reload();
    m_listPag->Model().Clear();
    // The current page may have held the deleted keyword, so its own list is rebuilt as well.
    FillKeyList();
}

void TFKeywords::CercaKeyClick()
{
    const std::optional<QString> text =
        Services().InputBox(this, QStringLiteral("Parole chiave globali"),
                            QStringLiteral("Inserisci parola chiave globale da cercare:"), QString());
    // Cancel gives no text at all and OK may give an empty one; both end the search with the
    // selections untouched.
    if (!text || text->isEmpty())
        return;
    m_keyList->clearSelection();
    ListViewFindText(*m_listKW, *text);
    // Acts on whatever is selected after the search, as a click would.
    XBKListViewKWClick();
}

void TFKeywords::FormShow() { m_listKW->Reload(); }

void TFKeywords::resizeEvent(QResizeEvent* e)
{
    DialogBase::resizeEvent(e);
    // At a height of 600 each keyword list gets 150; the page list has no fixed height and takes
    // up what the other rows leave.
    const int quarter = height() * 10 / 40;
    m_listKW->setFixedHeight(quarter);
    m_keyList->setFixedHeight(quarter);
}

bool TFKeywords::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_keyList && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only a plain Delete is taken and consumed; with a modifier the key goes on to the list.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            Guarded([this] { CancellaParolaChiaveClick(); });
            return true;
        }
    }
    // Lets the arrow keys act like a click. The event is not consumed, so the list still receives
    // it.
    if (watched == m_keyList && event->type() == QEvent::KeyRelease)
        Guarded([this] { KeyListClick(); });
    if (watched == m_keyList->viewport()) {
        // Keywords are dropped here from the document's keyword list only.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // Enter and move events both derive from QDropEvent, so one cast serves for reading
            // the source. Moves need an answer as well as the enter, or the drop could be refused
            // on the way.
            auto* drag = static_cast<QDropEvent*>(event);
            if (drag->source() == &m_listKW->CurrentView()) {
                drag->acceptProposedAction();
                return true;
            }
            drag->ignore();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            if (drop->source() == &m_listKW->CurrentView()) {
                drop->acceptProposedAction();
                // The dropped data is not read: the keyword added is the one selected in the
                // global list, where the drag began.
                Guarded([this] { AddKeyGloToPageClick(); });
            }
            // Consumed for any source, so that QListWidget does not insert items of its own that
            // would have no slot number.
            return true;
        }
    }
    return DialogBase::eventFilter(watched, event);
}

} // namespace kq
