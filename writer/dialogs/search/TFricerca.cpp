/*
 * Runs a window with two tabs: one scans the document's pages for those that refer to a chosen
 * object, the other shows what leads into and out of the editor's current page. The page scan
 * works in short slices on the event loop and keeps its state in m_busy, m_stopped, m_searched and
 * m_nextPage, so it can be interrupted between slices. The link tab starts a pair of search
 * objects that deliver refs through callbacks, and StopSearches must end that pair before the
 * editor's page or the document changes. Two outdated flags put off reloading until the tab
 * concerned is in front and the window is activated or the tab is switched.
 */
#include "writer/dialogs/search/TFricerca.h"

#include "components/qt/WrappingTabWidget.h"
#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/qt/TXBKpage.h"
#include "model/ObjectRef.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "platform/Cp1252.h"
#include "writer/dialogs/base/BrowserButtons.h"
#include "writer/dialogs/base/Named.h"
#include "writer/dialogs/search/TOzSearchThread.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <array>
#include <initializer_list>

namespace kq {

namespace {

struct Kind {
    const char* caption;
    std::uint8_t kind;
};
// The combo box is filled in this order and CBtipoRicChange uses its index here directly: row 1,
// for instance, selects immagine. Row 0 has to stay testoHtml, because the constructor sets the
// list to that kind and picks row 0 without going through CBtipoRicChange.
constexpr std::array<Kind, 5> kTFricercaKinds = {{
    {"...un collegamento alla pagina sotto evidenziata:", testoHtml},
    {"...l'immagine sotto evidenziata:", immagine},
    {"...un riferimento al file sotto evidenziato:", genLink},
    {"...la parola chiave sotto evidenziata:", keyword},
    {"...il collegamento sotto evidenziato:", internetLink},
}};

// Milliseconds one slice of the page scan may take before it yields. The clock is read between
// pages, so a slice can overrun by the time its last page needs.
constexpr int kSliceMs = 15;

constexpr const char* kTFricercaTable = "*_*fricerca_caption\r\n Ricerche ipertestuali - esplorazione collegamenti\r\n";

QPushButton* hinted(const char* name, const char* text, const char* hint)
{
    auto* b = named(new QPushButton(QString::fromUtf8(text)), name);
    b->setToolTip(QString::fromUtf8(hint));
    // Inside a QDialog Qt makes push buttons auto-default, and Enter could then press whichever
    // has the focus or comes first.
    b->setAutoDefault(false);
    return b;
}

// "Icone piccole" shows these lists as a list, not as small icons.
ListViewStyle styleOf(BrowserView view)
{
    return view == BrowserView::LargeIcons ? ListViewStyle::Icon
         : view == BrowserView::SmallIcons ? ListViewStyle::List
                                           : ListViewStyle::Report;
}

// The three view buttons of one list group, beside whatever row they end.
void addViewButtons(QWidget* parent, QHBoxLayout* row, const std::array<const char*, 3>& names,
                    std::initializer_list<TXBKListView*> lists)
{
    // The array behind an initializer_list is gone once the full call ends, while the buttons keep
    // the lambda. The pointers are therefore copied into a vector, which the lambda captures by
    // value.
    const std::vector<TXBKListView*> group(lists);
    const ViewButtons views = MakeViewButtons(parent, names, [group](BrowserView view) {
        for (TXBKListView* list : group)
            list->SetViewStyle(styleOf(view));
    });
    for (QToolButton* b : {views.large, views.small, views.list})
        row->addWidget(b);
}

// The picture between the diagram lists: links come into the current page
// from the left and leave it to the right.
QPixmap diagramPicture()
{
    QPixmap picture(112, 64);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 40, 40), arrow(0, 90, 170);
    // The sheet spans x 40 to 72 and y 6 to 50, so its middle is at y 28, the height at which both
    // arrows run.
    const QRectF page(40, 6, 32, 44);
    QPainterPath sheet;
    sheet.moveTo(page.topLeft());
    sheet.lineTo(page.right() - 9, page.top());
    sheet.lineTo(page.right(), page.top() + 9);
    sheet.lineTo(page.bottomRight());
    sheet.lineTo(page.bottomLeft());
    sheet.closeSubpath();
    p.setPen(QPen(ink, 1.5));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.drawLine(QPointF(page.right() - 9, page.top()), QPointF(page.right() - 9, page.top() + 9));
    p.drawLine(QPointF(page.right() - 9, page.top() + 9), QPointF(page.right(), page.top() + 9));
    p.setPen(QPen(QColor(150, 150, 150), 1.5));
    // Gives four lines of text, at y 20, 26, 32 and 38; the next step, 44, is past the limit.
    for (int y = 20; y <= 42; y += 6)
        p.drawLine(QPointF(page.left() + 5, y), QPointF(page.right() - 5, y));
    auto drawArrow = [&p, &arrow](QPointF from, QPointF to) {
        p.setPen(QPen(arrow, 3, Qt::SolidLine, Qt::RoundCap));
        // The shaft stops 6 short of the tip so that its round cap stays hidden in the head. For a
        // tip at x 37 the shaft ends at 31, and the head covers 27 to 37.
        p.drawLine(from, QPointF(to.x() - 6, to.y()));
        // Without this the 3 wide pen of the shaft would also outline the head and make it larger
        // and blunter.
        p.setPen(Qt::NoPen);
        p.setBrush(arrow);
        p.drawPolygon(QPolygonF({to, QPointF(to.x() - 10, to.y() - 7), QPointF(to.x() - 10, to.y() + 7)}));
    };
    drawArrow(QPointF(4, 28), QPointF(37, 28));
    drawArrow(QPointF(75, 28), QPointF(108, 28));
    return picture;
}

// A double click in whichever view the list shows.
void onDoubleClick(DialogBase* form, TXBKListView* list, std::function<void()> action)
{
    for (QAbstractItemView* view : list->Views())
        form->ConnectGuarded(view, &QAbstractItemView::doubleClicked, action);
}

TXBKListView* pageList(const char* name, TXBKset* document)
{
    auto* list = named(new TXBKListView, name);
    list->SetObjects(testoHtml);
    list->SetLinkedXBKset(document);
    return list;
}

} // namespace

TFricerca::TFricerca(DialogServices& services, RicercaHost host, QWidget* parent)
    : DialogBase("TFricerca", services, parent), m_host(std::move(host))
{
    // Keeps this a window with its own frame even when a parent is given.
    setWindowFlag(Qt::Window, true);
    auto* layout = new QGridLayout(this);
    m_tabs = named(new WrappingTabWidget, "PageControl1");
    layout->addWidget(m_tabs, 0, 0);

    m_tsCerca = named(new QWidget, "TScerca");
    {
        auto* l = new QGridLayout(m_tsCerca);
        m_tipoRic = named(new QComboBox, "CBtipoRic");
        for (const Kind& k : kTFricercaKinds)
            m_tipoRic->addItem(QString::fromUtf8(k.caption));
        m_listOgg = named(new TXBKListView, "XBKListViewOgg");
        m_listOgg->SetObjects(testoHtml);
        m_listOgg->SetLinkedXBKset(m_host.document);
        // Several objects can be selected for BcancClick, which takes them all; a search takes the
        // one that SelectedObject returns.
        for (QAbstractItemView* view : m_listOgg->Views())
            view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        auto* kindRow = new QHBoxLayout;
        kindRow->addWidget(m_tipoRic, 1);
        addViewButtons(m_tsCerca, kindRow, {"SpeedButton1", "SpeedButton2", "SpeedButton3"}, {m_listOgg});
        l->addLayout(kindRow, 0, 0, 1, 4);
        l->addWidget(m_listOgg, 1, 0, 1, 4);
        auto* inizia = hinted("IniziaRicerca", "Cerca", "Cerca");
        m_vaiAPag = hinted("BVaiAPag", "Vai", "Visualizza pagina nell'editor");
        auto* reload = hinted("BReload", "Aggiorna", "Aggiorna");
        auto* canc = hinted("Bcanc", "Cancella", "Cancella selezione");
        l->addWidget(inizia, 2, 0);
        l->addWidget(m_vaiAPag, 2, 1);
        l->addWidget(reload, 2, 2);
        l->addWidget(canc, 2, 3);
        m_listTrov = pageList("XBKListViewTrov", m_host.document);
        auto* foundRow = new QHBoxLayout;
        foundRow->addWidget(new QLabel(QStringLiteral("Pagine trovate:")), 1);
        addViewButtons(m_tsCerca, foundRow, {"BFileIcons", "BFileList", "BFileReport"}, {m_listTrov});
        l->addLayout(foundRow, 3, 0, 1, 4);
        l->addWidget(m_listTrov, 4, 0, 1, 4);
        auto* show = hinted("SpeedButton4", "Visualizza", "Visualizza pagina nell'editor");
        m_interrompi = named(new QPushButton(QStringLiteral("&Interrompi")), "BInterrompi");
        m_interrompi->setAutoDefault(false);
        m_interrompi->hide();
        m_progress = named(new QProgressBar, "ProgressBar1");
        m_progress->setRange(0, 100);
        m_progress->hide();
        l->addWidget(show, 5, 0);
        l->addWidget(m_interrompi, 5, 1);
        l->addWidget(m_progress, 5, 2, 1, 2);

        // activated fires for a choice made by the user and not for setCurrentIndex, so the
        // constructor's own selection does not start this handler.
        connect(m_tipoRic, &QComboBox::activated, this, [this] { Guarded([this] { CBtipoRicChange(); }); });
        // A click or a key let go in the list both act on its selection.
        for (auto signal : {&TXBKListView::OnClick, &TXBKListView::OnKeyUp})
            connect(m_listOgg, signal, this, [this] { Guarded([this] { ObjectListClick(); }); });
        onDoubleClick(this, m_listOgg, [this] { IniziaRicercaClick(); });
        ConnectGuarded(inizia, &QPushButton::clicked, [this] { IniziaRicercaClick(); });
        ConnectGuarded(m_interrompi, &QPushButton::clicked, [this] { BInterrompiClick(); });
        ConnectGuarded(reload, &QPushButton::clicked, [this] { BReloadClick(); });
        ConnectGuarded(canc, &QPushButton::clicked, [this] { BcancClick(); });
        // The handler answers false and takes the deletion over: BcancClick passes the selection
        // to the host and then reloads the list, so the rows follow the document.
        m_listOgg->SetOnDel([this](TXBKListView&, const QModelIndex&, bool& del) {
            del = false;
            Guarded([this] { BcancClick(); });
        });
        auto showFound = [this] {
            if (const TXBKoggetto* page = m_listTrov->SelectedObject())
                ShowPage(page->GetRef());
        };
        ConnectGuarded(show, &QPushButton::clicked, showFound);
        onDoubleClick(this, m_listTrov, showFound);
        // The button is hidden for kinds other than pages, and the kind is tested again here
        // because only a page's ref may go to ShowPage.
        ConnectGuarded(m_vaiAPag, &QPushButton::clicked, [this] {
            if (const TXBKoggetto* page = m_listOgg->SelectedObject(); page && page->Kind() == testoHtml)
                ShowPage(page->GetRef());
        });
        RegisterCaptionEdit(m_listOgg);
    }
    m_tabs->addTab(m_tsCerca, QStringLiteral("Cerca tutte le pagine che contengono..."));

    m_tsDiag = named(new QWidget, "TSdiag");
    {
        auto* l = new QGridLayout(m_tsDiag);
        m_listDa = pageList("XBKListViewDa", m_host.document);
        for (QAbstractItemView* view : m_listDa->Views())
            view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Unlike m_listDa this list is not limited to pages: Browse also expects internet links
        // and file links from it.
        m_listPer = named(new TXBKListView, "XBKListViewPer");
        m_listPer->SetLinkedXBKset(m_host.document);
        l->addWidget(new QLabel(QStringLiteral("Pagina corrente:")), 0, 1);
        m_corrente = named(new QLabel, "Lcorrente");
        l->addWidget(m_corrente, 1, 1);
        auto* picture = named(new QLabel, "DiagramPicture");
        picture->setPixmap(diagramPicture());
        picture->setAlignment(Qt::AlignCenter);
        l->addWidget(picture, 2, 1);
        l->setRowStretch(2, 1);
        l->addWidget(m_listDa, 0, 0, 3, 1);
        l->addWidget(m_listPer, 0, 2, 3, 1);
        auto* aggiorna = hinted("SpeedButton8", "Aggiorna", "Aggiorna");
        auto* diagRow = new QHBoxLayout;
        diagRow->addWidget(aggiorna);
        addViewButtons(m_tsDiag, diagRow, {"SpeedButton5", "SpeedButton6", "SpeedButton7"}, {m_listDa, m_listPer});
        diagRow->addStretch();
        l->addLayout(diagRow, 3, 0);
        l->addWidget(new QLabel(QStringLiteral("Doppio clic per sfogliare:")), 3, 1);
        ConnectGuarded(aggiorna, &QPushButton::clicked, [this] { BReloadClick(); });
        for (TXBKListView* list : {m_listDa, m_listPer})
            onDoubleClick(this, list, [this, list] { Browse(list); });
    }
    m_tabs->addTab(m_tsDiag, QStringLiteral("Esplorazione collegamenti da e per la corrente pagina"));
    // Connected after both tabs are in place, since adding the first tab already emits
    // currentChanged and Refresh would run on a half-built window.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { Guarded([this] { Refresh(); }); });

    // Started by AfterBrowse. Brings this window back to the front 200 ms after a link was
    // followed, so that the user can go on browsing from it.
    m_timer1 = named(new QTimer(this), "Timer1");
    m_timer1->setSingleShot(true);
    m_timer1->setInterval(200);
    connect(m_timer1, &QTimer::timeout, this, [this] {
        raise();
        activateWindow();
    });

    FormCreate(kTFricercaTable);
    m_tipoRic->setCurrentIndex(0);
    // Picking row 0 above emits no activated signal, so the first filling of the list is asked for
    // here.
    m_listOgg->Reload();
}

TFricerca::~TFricerca()
{
    // Nothing a search finds reaches a window that is going.
    StopSearches();
}

void TFricerca::SetActiveTab(QWidget* tab) { m_tabs->setCurrentWidget(tab); }

// Only sets flags and reloads nothing itself; Refresh does that later. A slice of the page scan
// may still be queued, but it tests m_stopped before it touches the document and then just puts
// the controls back.
void TFricerca::MarkOutdated()
{
    // The document changed under the searches: they stop first.
    BInterrompiClick();
    StopSearches();
    m_objectsOutdated = true;
    m_diagramOutdated = true;
}

void TFricerca::ShowPage(std::int32_t ref)
{
    if (m_host.editor)
        m_host.editor->SetMainPageNumber(ref);
    // The diagram is centred on the editor's main page, so it no longer fits; Refresh rebuilds it
    // when its tab is next in front.
    m_diagramOutdated = true;
}

// --- object search

void TFricerca::CBtipoRicChange()
{
    const int at = m_tipoRic->currentIndex();
    // currentIndex is -1 when nothing is selected, which must not reach the table.
    if (at < 0 || at >= int(kTFricercaKinds.size()))
        return;
    m_listOgg->SetObjects(TOggettiHel(kTFricercaKinds[std::size_t(at)].kind));
    m_vaiAPag->setVisible(kTFricercaKinds[std::size_t(at)].kind == testoHtml);
    m_listOgg->Reload();
    // The pages found so far belong to an object of the former kind.
    ObjectListClick();
}

void TFricerca::ObjectListClick()
{
    // Both flags are needed: after BInterrompiClick m_stopped is already true while m_busy stays
    // true until the pending slice has ended the search. Results of a scan still under way are
    // thus left alone.
    if (m_stopped && !m_busy)
        m_listTrov->Model().Clear();
}

void TFricerca::IniziaRicercaClick()
{
    const TXBKoggetto* object = m_listOgg->SelectedObject();
    // m_busy admits one scan at a time; a second would share m_nextPage and the result list with
    // the first.
    if (!object || m_busy || !m_host.document)
        return;
    m_busy = true;
    m_stopped = false;
    // The scan keeps the ref and not the pointer, so a later change of the selection does not
    // affect it.
    m_searched = object->GetRef();
    m_nextPage = 0;
    m_progress->setValue(0);
    m_progress->show();
    m_interrompi->show();
    m_listTrov->Model().Clear();
    // Slices from the event loop: the window stays responsive, "&Interrompi" works.
    QTimer::singleShot(0, this, [this] { ObjectSearchSlice(); });
}

// Does one slice of the scan and queues the next, or ends the search. m_nextPage carries the
// position over: if time runs out after page 299, the increment has already made it 300, and the
// next slice starts there.
void TFricerca::ObjectSearchSlice()
{
    if (m_stopped) {
        EndObjectSearch();
        return;
    }
    try {
        QElapsedTimer clock;
        clock.start();
        // Read anew in each slice, because the event loop runs in between and the count may have
        // changed.
        const std::int32_t last = m_host.document->ObjectCount(testoHtml);
        for (; m_nextPage < last && clock.elapsed() <= kSliceMs; ++m_nextPage) {
            TXBKoggetto* page = m_host.document->GetObject(testoHtml, m_nextPage);
            if (!page || page->IsFree())
                continue;
            // A sign of life, not a share of the work done: the bar climbs by one per page in use
            // and wraps, as (100 + 1) % 101 is 0.
            m_progress->setValue((m_progress->value() + 1) % 101);
            if (page->RefersTo(m_searched))
                m_listTrov->AddObjectItem(page);
        }
        if (m_nextPage < last) {
            QTimer::singleShot(0, this, [this] { ObjectSearchSlice(); });
            return;
        }
    } catch (...) {
        // Restores the idle state before passing the exception on; with m_busy left true no
        // further search could start.
        EndObjectSearch();
        throw;
    }
    EndObjectSearch();
}

void TFricerca::EndObjectSearch()
{
    // Set on a normal end too, since ObjectListClick clears old results only when m_stopped is
    // true and m_busy false.
    m_stopped = true;
    m_interrompi->hide();
    m_progress->hide();
    m_busy = false;
}

void TFricerca::BInterrompiClick()
{
    // The pending slice ends the search and keeps what was found.
    m_stopped = true;
}

void TFricerca::BcancClick()
{
    std::vector<TXBKoggetto*> selected;
    m_listOgg->GetSelectedObjects(selected);
    if (selected.empty())
        return;
    // The destructor reloads the list on every way out, including an exception from deleteObjects,
    // so no row is left for an object that is gone.
    struct Reload {
        TXBKListView* list;
        ~Reload() { list->Reload(); }
    } reload{m_listOgg};
    if (m_host.deleteObjects)
        m_host.deleteObjects(selected);
}

// --- diagram

void TFricerca::StopSearches()
{
    // Detach comes before Terminate for each search. A QPointer turns null by itself when its
    // object is destroyed, so a search that is already gone is skipped and calling this repeatedly
    // does no harm.
    for (QPointer<TOzSearchThreadDaPer>* thread : {&m_threadDa, &m_threadPer}) {
        if (*thread) {
            (*thread)->Detach();
            (*thread)->Terminate();
        }
        *thread = nullptr;
    }
}

void TFricerca::BuildDiagram()
{
    // The old pair must stop first, or its finds could land in lists that now belong to another
    // page.
    StopSearches();
    if (!m_host.document || !m_host.editor)
        return;
    const std::int32_t ref = m_host.editor->MainPageNumber();
    const TXBKoggetto* page = ref >= 0 ? m_host.document->ObjectByRef(ref) : nullptr;
    // Leaves before the lists are cleared and before m_diagramOutdated is reset, so the old
    // contents stay and Refresh will try again.
    if (!page)
        return;
    m_corrente->setText(QString::fromStdString(cp1252ToUtf8(page->GetName())));
    m_listDa->Model().Clear();
    m_listPer->Model().Clear();
    // The callbacks hold this guarded pointer by value and test it, because they may be called
    // when the window no longer exists.
    QPointer<TFricerca> self(this);
    m_threadDa = new TOzSearchThreadDa(
        *m_host.document, ref, [self] { if (self) self->m_threadDa = nullptr; },
        [self](TOzSearchThreadDaPer& sender) {
            if (!self)
                return;
            // A search hands over refs, which are looked up in the document only now, at the
            // moment of listing.
            for (std::int32_t found : sender.Found())
                self->m_listDa->AddObjectItem(self->m_host.document->ObjectByRef(found));
        },
        this);
    m_threadPer = new TOzSearchThreadPer(
        *m_host.document, ref, [self] { if (self) self->m_threadPer = nullptr; },
        [self](TOzSearchThreadDaPer& sender) {
            if (!self)
                return;
            for (std::int32_t found : sender.Found()) {
                TXBKoggetto* object = self->m_host.document->ObjectByRef(found);
                if (!object || object->IsFree())
                    break; // the first that cannot be listed ends the batch
                self->m_listPer->AddObjectItem(object);
            }
        },
        this);
    // Reset once both searches are started, not when they finish; their results arrive later
    // through the callbacks.
    m_diagramOutdated = false;
}

// Redraws the diagram around the page the editor has arrived at. Browse calls it after testing
// m_host.editor, which is used here without a further test.
void TFricerca::AfterBrowse()
{
    if (const TXBKoggetto* page = m_host.document->ObjectByRef(m_host.editor->MainPageNumber()))
        m_corrente->setText(QString::fromStdString(cp1252ToUtf8(page->GetName())));
    BuildDiagram();
    m_timer1->start();
}

void TFricerca::Browse(TXBKListView* list)
{
    TXBKoggetto* object = list->SelectedObject();
    if (!object || !m_host.editor)
        return;
    // Following a page or a "quil:" link can change the editor's page, so the searches stop first
    // and AfterBrowse follows. Other addresses and file links go to the host and leave the diagram
    // as it is; the remaining kinds do nothing.
    switch (object->Kind()) {
    case testoHtml:
        StopSearches();
        m_host.editor->SetMainPageNumber(object->GetRef());
        AfterBrowse();
        break;
    case internetLink: {
        const std::string address = object->GetName();
        // True only when the address begins with the prefix, as rfind is limited to position 0.
        // Case counts: "quil:a" passes, "Quil:a" does not.
        if (address.rfind("quil:", 0) == 0) {
            StopSearches();
            if (m_host.openQuilLink)
                m_host.openQuilLink(address);
            AfterBrowse();
        } else if (m_host.openAddress) {
            m_host.openAddress(address);
        }
        break;
    }
    case genLink:
        if (m_host.openFileLink)
            m_host.openFileLink(object);
        break;
    default:
        break;
    }
}

// Reloads the tab in front whatever the flags say, whereas Refresh does so only when that tab is
// marked outdated.
void TFricerca::BReloadClick()
{
    if (m_tabs->currentWidget() == m_tsCerca) {
        m_objectsOutdated = false;
        m_listOgg->Reload();
    } else {
        BuildDiagram();
    }
}

// Handles just the tab in front. The other one keeps its flag and is brought up to date when the
// user switches to it, which spares work on lists nobody sees.
void TFricerca::Refresh()
{
    if (m_tabs->currentWidget() == m_tsCerca && m_objectsOutdated) {
        m_objectsOutdated = false;
        m_listOgg->Reload();
    } else if (m_tabs->currentWidget() == m_tsDiag && m_diagramOutdated) {
        BuildDiagram();
    }
}

// --- life cycle

void TFricerca::FormShow()
{
    m_active = true;
    m_progress->hide();
}

void TFricerca::changeEvent(QEvent* e)
{
    DialogBase::changeEvent(e);
    if (e->type() != QEvent::ActivationChange)
        return;
    m_active = isActiveWindow();
    // Edits are made in other windows, so the return to this one is the moment to catch up.
    if (m_active && (m_objectsOutdated || m_diagramOutdated))
        Guarded([this] { Refresh(); });
}

void TFricerca::closeEvent(QCloseEvent* e)
{
    DialogBase::closeEvent(e);
    // The base class may refuse the close, and then the searches go on. m_closing lets the host
    // hear of the closing once, even if another close event comes.
    if (!e->isAccepted() || m_closing)
        return;
    // The searches are stopped before the host is told, so that none is still reporting when it
    // reacts.
    BInterrompiClick();
    StopSearches();
    m_active = false;
    m_closing = true;
    if (m_host.closed)
        m_host.closed(this);
}

} // namespace kq
