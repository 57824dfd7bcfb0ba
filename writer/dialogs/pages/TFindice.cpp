/*
 * Collects the entries of an index from a document's pages, taken either from a sortable flat list
 * or from the ordered tree. The constructor lays out the tabs, hides the hierarchical one and
 * loads the tree and the list from the same document. ShowPageTitle can then replace a page's
 * caption in both views. On OK, OkChecks reads only the tab in front into Entries, while LinkMode
 * and FrameName read their controls at the moment they are called.
 */
#include "writer/dialogs/pages/TFindice.h"

#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "model/qt/OrderTreeModel.h"
#include "model/qt/TXBKorderedTree.h"
#include "platform/Cp1252.h"
#include "writer/dialogs/base/Named.h"
#include "writer/dialogs/base/RadioGroup.h"
#include "writer/dialogs/base/TabShown.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItem>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace kq {

namespace {

constexpr const char* kTFindiceTable = "*_*findice_caption\r\n Inserisci indice\r\n";
constexpr int kCurrentFrame = 1;
constexpr int kTitleWidth = 200;
constexpr int kPageIndexColumn = 3;

QLabel* noteTFindice(const char* name, const char* text)
{
    auto* label = named(new QLabel(QString::fromUtf8(text)), name);
    label->setWordWrap(true);
    return label;
}

} // namespace

TFindice::TFindice(DialogServices& services, TXBKset& document, QWidget* parent)
    : DialogBase("TFindice", services, parent)
{
    setWindowTitle(QStringLiteral("Inserisci indice"));
    PageControl1 = named(new QTabWidget, "PageControl1");
    TSlineare = named(new QWidget, "TSlineare");
    TSpredef = named(new QWidget, "TSpredef");
    TSgerarchico = named(new QWidget, "TSgerarchico");
    XBKListViewPag = named(new TXBKListView, "XBKListViewPag");
    XBKListViewPag->SetObjects(testoHtml);
    XBKListViewPag->SetViewStyle(ListViewStyle::Report);
    XBKListViewPag->SetReadOnly(true);
    XBKListViewPag->ReportView().setColumnWidth(0, kTitleWidth);
    CBsel = named(new QCheckBox(QStringLiteral("prendi solo le pagine selezionate")), "CBsel");
    XBKorderedTree1 = named(new TXBKorderedTree, "XBKorderedTree1");
    XBKorderedTree1->SetObjects(testoHtml);
    RGcoll = new RadioGroup("RGcoll", QStringLiteral("Un clic sulle voci dell'indice sostituisce"),
                            {QStringLiteral("l'intera pagina"), QStringLiteral("la cornice corrente"),
                             QStringLiteral("la cornice")});
    RGcoll->SetItemIndex(kCurrentFrame);
    Eframe = named(new QLineEdit, "Eframe");
    BOk = named(new QPushButton(QStringLiteral("&Ok")), "BOk");
    BAnnulla = named(new QPushButton(QStringLiteral("A&nnulla")), "BAnnulla");

    // The widgets above were created without a parent. Qt gives them one when they enter a layout
    // set on a widget or are added as a tab.
    auto* flat = new QVBoxLayout(TSlineare);
    flat->addWidget(noteTFindice("Label1", "Lista di tutte le pagine dell'ipertesto (per cambiare l'ordinamento, fare clic "
                                   "sui bottoni in alto)"));
    flat->addWidget(XBKListViewPag, 1);
    flat->addWidget(CBsel);
    auto* ordered = new QVBoxLayout(TSpredef);
    ordered->addWidget(XBKorderedTree1, 1);
    ordered->addWidget(noteTFindice("Label2", "Per editare questa lista, usare il menù \"Ipertesto\""));
    PageControl1->addTab(TSlineare, QStringLiteral("Lineare"));
    PageControl1->addTab(TSpredef, QStringLiteral("Ordine predefinito"));
    PageControl1->addTab(TSgerarchico, QStringLiteral("Gerarchico"));

    auto* frame = new QVBoxLayout;
    frame->addStretch();
    frame->addWidget(Eframe);
    auto* linking = new QHBoxLayout;
    linking->addWidget(RGcoll);
    linking->addLayout(frame);
    linking->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOk);
    buttons->addWidget(BAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    // Eframe and RGcoll sit in layouts that belong to no widget yet; this call makes the dialog
    // their parent.
    layout->addLayout(linking);
    layout->addLayout(buttons);

    SetOkButton(BOk);
    SetCancelButton(BAnnulla);
    FormCreate(kTFindiceTable);
    // The tab stays in PageControl1 but is hidden, so OkChecks has no branch for it.
    ShowTab(*PageControl1, PageControl1->indexOf(TSgerarchico), false);
    FormCreateTree(document);
    XBKListViewPag->SetLinkedXBKset(&document);
    XBKListViewPag->Reload();
    // A default index lists the pages in the book's order.
    XBKListViewPag->SortByColumn(kPageIndexColumn);
}

TFindice::~TFindice() = default;

void TFindice::FormCreateTree(TXBKset& document)
{
    XBKorderedTree1->SetReadOnly(true);
    XBKorderedTree1->SetLinkedXBKset(&document);
    // Building the default order of a document without one is no edit of
    // the author's: the document stays as modified as it was.
    const bool modified = document.Modified();
    XBKorderedTree1->Reload();
    document.SetModified(modified);
    const QModelIndex root = XBKorderedTree1->model()->index(0, 0);
    // An empty tree gives an invalid index, and then nothing is expanded or made current.
    if (root.isValid()) {
        XBKorderedTree1->expand(root);
        XBKorderedTree1->setCurrentIndex(root);
    }
}

IndexLinkMode TFindice::LinkMode() const
{
    // Choice 1 and any value outside 0 to 2, such as -1 for no choice, give the current frame.
    switch (RGcoll->ItemIndex()) {
    case 0:
        return IndexLinkMode::Direct;
    case 2:
        return IndexLinkMode::NamedFrame;
    default:
        return IndexLinkMode::SameFrame;
    }
}

std::string TFindice::FrameName() const
{
    // The text is returned whichever mode is chosen, so it has to be read together with LinkMode.
    return utf8ToCp1252(Eframe->text().toStdString());
}

void TFindice::ShowPageTitle(const TXBKoggetto& page, const std::string& title)
{
    ObjectListModel& list = XBKListViewPag->Model();
    for (int row = 0; row < list.Count(); ++row)
        if (list.Item(row).ref == page.GetRef())
            list.SetCaption(row, title);
    // The list takes the title in the document's code page, while the tree items need Unicode.
    const QString shown = QString::fromStdU16String(cp1252ToUtf16(title));
    // A stack replaces recursion: with A and B at the top and A1 inside A, the root yields A and
    // B, then B and A are popped and A yields A1. The visiting order does not matter because only
    // texts are set.
    std::vector<QStandardItem*> pending {XBKorderedTree1->Model().invisibleRootItem()};
    while (!pending.empty()) {
        QStandardItem* item = pending.back();
        pending.pop_back();
        for (int row = 0; row < item->rowCount(); ++row)
            if (QStandardItem* child = item->child(row)) {
                // Items of another type fail the cast and keep their text, but their children are
                // still searched. The walk goes on after a match, so a page that occurs twice is
                // renamed in both places.
                if (auto* node = dynamic_cast<OrderTreeItem*>(child); node && node->Ref() == page.GetRef())
                    node->setText(shown);
                pending.push_back(child);
            }
    }
}

bool TFindice::OkChecks()
{
    // Emptied first, so that a repeated OK does not append to an earlier result.
    Entries.clear();
    if (PageControl1->currentWidget() == TSpredef) {
        std::vector<TXBKorderedTree::OutlineEntry> outline;
        XBKorderedTree1->GetOutline(outline);
        for (TXBKorderedTree::OutlineEntry& entry : outline)
            Entries.push_back({std::move(entry.text), entry.object});
    } else if (PageControl1->currentWidget() == TSlineare) {
        const ObjectListModel& model = XBKListViewPag->Model();
        const QItemSelectionModel* selection = XBKListViewPag->ReportView().selectionModel();
        // Rows are taken in the order the list shows. Of three pages with only row 1 selected, a
        // ticked CBsel gives one entry and an unticked one gives three.
        for (int row = 0; row < model.Count(); ++row) {
            if (CBsel->isChecked() && !selection->isRowSelected(row, {}))
                continue;
            if (TXBKoggetto* page = XBKListViewPag->ItemObject(model.index(row, 0)))
                Entries.push_back({"1.", page});
        }
    }
    // True even when nothing was collected, so the opener can receive empty Entries after OK.
    return true;
}

} // namespace kq
