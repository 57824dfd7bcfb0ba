/*
 * Lists a document's pages beside a read-only preview and keeps the two in step both ways. From
 * the list, a click, a released key or a search runs ShowSelected, which shows the page in the
 * preview and reports it with PageChosen. From the preview, a followed link or a jump button runs
 * ChoosePageShown, which selects the page's row and sends the same signal without showing the page
 * again. m_selecting marks the first way, so that the preview's own page change is not answered as
 * a second choice. SetDocument has to come first, as ShowSelected and ShowPage do nothing without
 * a document.
 */
#include "writer/dialogs/base/PageBrowser.h"

#include "writer/dialogs/base/BrowserButtons.h"

#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/ListViewFindText.h"
#include "model/qt/TXBKListView.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace kq {

PageBrowser::PageBrowser(QWidget* parent)
    : QWidget(parent)
{
    XBKListViewPag = new TXBKListView(this);
    XBKListViewPag->setObjectName(QStringLiteral("XBKListViewPag"));
    XBKListViewPag->SetObjects(testoHtml);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    BCerca = new QPushButton(QStringLiteral("Cerca"), this);
    BCerca->setObjectName(QStringLiteral("BCerca"));
    Preview = new TInsiemeCornici(this);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->SetReadOnly(true);
    Preview->SetAutoJump(true);
    SBindietro = SpeedButton(this, "SBindietro", "Indietro");
    SBcopertina = SpeedButton(this, "SBcopertina", "Copertina");
    SBsommario = SpeedButton(this, "SBsommario", "Sommario");
    SBeditor = SpeedButton(this, "SBeditor", "Pagina dell'editor");
    const ViewButtons views = MakeViewButtons(this, "", [this](BrowserView view) {
        XBKListViewPag->SetViewStyle(view == BrowserView::LargeIcons   ? ListViewStyle::Icon
                                     : view == BrowserView::SmallIcons ? ListViewStyle::SmallIcon
                                                                       : ListViewStyle::Report);
    });
    SBgrandi = views.large;
    SBpiccole = views.small;
    SBlista = views.list;

    // The preview's own toolbar: a form that picks no page hides it whole.
    PreviewBar = new QWidget(this);
    PreviewBar->setObjectName(QStringLiteral("PreviewBar"));
    auto* bar = new QHBoxLayout(PreviewBar);
    bar->setContentsMargins(0, 0, 0, 0);
    for (QToolButton* b : {SBindietro, SBcopertina, SBsommario, SBeditor})
        bar->addWidget(b);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(PreviewBar);
    for (QToolButton* b : {SBgrandi, SBpiccole, SBlista})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* search = new QHBoxLayout;
    search->addWidget(Edit1);
    search->addWidget(BCerca);
    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("ListPanel"));
    ListPanel = left;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(search);
    leftLayout->addWidget(XBKListViewPag);
    auto* split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(Preview);
    // The list a third of the width: its titles are what is chosen.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(split, 1);

    connect(BCerca, &QPushButton::clicked, this, &PageBrowser::Search);
    // The report and the icon style are separate views, so both are wired; otherwise clicks and
    // keys would be lost after a change of style.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(&XBKListViewPag->ReportView()),
                                    static_cast<QAbstractItemView*>(&XBKListViewPag->IconView())}) {
        connect(view, &QAbstractItemView::clicked, this, &PageBrowser::ShowSelected);
        view->installEventFilter(this);
    }
    // A page link followed inside the preview selects its page here.
    connect(Preview, &TXBKCustomFrameSet::OnPageChanged, this, [this] {
        // While ShowSelected drives the preview, this signal is its own echo; answering it would
        // send PageChosen twice for one click.
        if (!m_selecting)
            ChoosePageShown(Preview->MainPageNumber());
    });
    connect(SBindietro, &QToolButton::clicked, this, [this] { ChoosePageShown(Preview->GoLastVisited()); });
    connect(SBcopertina, &QToolButton::clicked, this, [this] { ChoosePageShown(Preview->GoCoverPage()); });
    connect(SBsommario, &QToolButton::clicked, this, [this] { ChoosePageShown(Preview->GoSummaryPage()); });
    // Unlike the three buttons before it, this one takes its page from the editor, so it goes
    // through ShowPage, which selects the row and then brings the page into the preview. The
    // editor's page is asked for at each click, not remembered.
    connect(SBeditor, &QToolButton::clicked, this, [this] {
        if (m_editor)
            ShowPage(m_editor->MainPageNumber());
    });
}

PageBrowser::~PageBrowser() = default;

// Neither object is owned here. A null editor is allowed and only disables the button that jumps
// to the editor's page.
void PageBrowser::SetDocument(TXBKset* document, TInsiemeCornici* editor)
{
    m_document = document;
    m_editor = editor;
    XBKListViewPag->SetLinkedXBKset(document);
    Preview->SetLinkedXBKset(document);
    SBeditor->setEnabled(editor != nullptr);
}

void PageBrowser::Refill()
{
    // Reloads the list alone: from here the preview is not told to show another page and no
    // PageChosen goes out.
    XBKListViewPag->Reload();
}

void PageBrowser::Search()
{
    ListViewFindText(*XBKListViewPag, Edit1->text());
    // Runs whether or not the text was found; without a match it shows whatever page is selected
    // then.
    ShowSelected();
}

int PageBrowser::SelectedPage() const
{
    TXBKoggetto* page = XBKListViewPag->SelectedObject();
    return page ? page->Index() : -1;
}

void PageBrowser::ShowSelected()
{
    const int n = SelectedPage();
    // The gate, when one is set, can hold back both the preview and PageChosen. It is asked last,
    // so only for a real page of a document.
    if (n < 0 || !m_document || (m_previewGate && !m_previewGate()))
        return;
    m_selecting = true;
    ShowInPreview(n);
    m_selecting = false;
    // Sent after the flag is down again, so a receiver that moves the preview from here has that
    // change followed in the list.
    emit PageChosen(n);
}

void PageBrowser::ShowInPreview(int n)
{
    // A read-only frame set takes the focus when it shows a page; here the
    // keys belong to the list or the edit the user is working in.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    Preview->SetMainPageNumber(n);
    // The focus goes back only if it was outside the preview and has really moved. The guarded
    // pointer covers a widget that is deleted while the page is shown.
    if (focus && focus != Preview && !Preview->isAncestorOf(focus) && QApplication::focusWidget() != focus)
        focus->setFocus(Qt::OtherFocusReason);
}

void PageBrowser::ShowPage(int n)
{
    if (!m_document || n < 0)
        return;
    SelectPageInList(n);
    // The page may have no row in the list. The old selection then stays, and this test keeps that
    // other page from being shown in its place.
    if (SelectedPage() == n)
        ShowSelected();
}

void PageBrowser::SelectPageInList(int n)
{
    // Compares page numbers, not rows, since a row need not equal the page's index. Rows without
    // an object are passed over, and without a match the selection stays.
    const ObjectListModel& model = XBKListViewPag->Model();
    for (int row = 0; row < model.rowCount(); ++row) {
        TXBKoggetto* page = XBKListViewPag->ItemObject(model.index(row, 0));
        if (page && page->Index() == n) {
            XBKListViewPag->SelectByRef(model.Item(row).ref);
            return;
        }
    }
}

void PageBrowser::ChoosePageShown(int n)
{
    SelectPageInList(n);
    // The dialog learns of the choice as of a click: its OK follows the list.
    if (n >= 0 && SelectedPage() == n)
        emit PageChosen(n);
}

bool PageBrowser::eventFilter(QObject* watched, QEvent* event)
{
    // On release the view has already handled the press and moved its selection, so arrow keys
    // show the new page. Any other key shows the selected page again. The event is passed on, not
    // consumed.
    if (event->type() == QEvent::KeyRelease)
        ShowSelected();
    return QWidget::eventFilter(watched, event);
}

} // namespace kq
