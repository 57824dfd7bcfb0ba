/*
 * Lets the user pick paragraph styles out of another e-book and copies them into the open
 * document. The file browser loads the chosen file into its private document, and the browser's
 * own object list is moved into a second panel to show the styles with check boxes. Clicks, keys
 * and searches lead to Refresh, which brings the panel, the sample and the OK button in line with
 * the browser. OK runs OkChecks and then ImportChecked, which works from the check marks and not
 * from the selection.
 */
#include "writer/dialogs/styles/TFimpStili.h"

#include "components/qt/TOzFileComboBox.h"
#include "components/qt/TOzFileListView.h"
#include "editor/qt/TXBKpage.h"
#include "editor/qt/TXBKstyleView.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "writer/dialogs/base/FileBrowser.h"
#include "writer/dialogs/base/Named.h"
#include "writer/dialogs/base/PerUseDialog.h"
#include "writer/dialogs/search/TFTrovaFile.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <vector>

namespace kq {

namespace {

// The keys are the object names in lower case with _caption added. BOk and BAnnulla are created
// without text, so renaming either object means changing its key here too.
constexpr const char* kTFimpStiliTable =
    "*_*fimpstili_caption\r\n Importa stili:\r\n"
    "*_*bok_caption\r\n &Ok\r\n"
    "*_*bannulla_caption\r\n &Annulla\r\n";

QToolButton* speedButton(QWidget* parent, const char* name, const char* hint)
{
    auto* b = named(new QToolButton(parent), name);
    b->setText(QString::fromUtf8(hint));
    b->setToolTip(QString::fromUtf8(hint));
    b->setAutoRaise(true);
    return b;
}

} // namespace

TFimpStili::TFimpStili(DialogServices& services, TXBKset& document, QWidget* parent)
    : DialogBase("TFimpStili", services, parent), m_document(document)
{
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    auto* tab = named(new QWidget, "TSaltroIpertesto");
    PageControl1->addTab(tab, QStringLiteral("Da altri ipertesti"));

    Browser = named(new FileBrowser(document.SharedServices(), tab), "Browser");
    // The browser's parts by this form's names.
    named(Browser->OzFileComboBox1, "OzFileComboBoxAI");
    named(Browser->OzFileListView1, "FileListAI");
    named(Browser->EditFile, "EditFileAI");
    named(Browser->BCercaFile, "CercaFileAI")->setToolTip(QStringLiteral("Cerca"));
    named(Browser->SBdirPrec, "BFileGoBack");
    named(Browser->SBtrovaFile, "BTrovaFile");
    named(Browser->SBgrandi, "BiconFAI");
    named(Browser->SBpiccole, "BlistFAI");
    named(Browser->SBlista, "BreportFAI");
    Browser->SetSearchCaption(QStringLiteral("Cerca ipertesto:"));
    TOzFileListView& files = *Browser->OzFileListView1;
    files.SetMask(QStringLiteral("*.xbk;"));
    files.SetOptions(TAFLVviewOptions(flSeeDir) | flSeeFiles | flSeeReadOnly);
    files.SetFileSortType(TFileSortType::fsType);
    files.SetDirectory(QString()); // the drives first
    // The finder dialog is handed over to RunPerUseDialog, so its choice is copied out in the
    // callback while the dialog still exists. Anything but kResultOk gives nullopt, which keeps a
    // cancelled search apart from a chosen file.
    Browser->SetFinder(
        [this](QWidget* owner, int mode) -> std::optional<QString> {
            auto finder = std::make_unique<TFTrovaFile>(Services(), m_document.SharedServices(), owner);
            finder->Mode = std::uint8_t(mode);
            QString found;
            if (RunPerUseDialog<TFTrovaFile>(std::move(finder), [&found](TFTrovaFile& f) { found = f.ChosenFile; })
                != kResultOk)
                return std::nullopt;
            return found;
        },
        0);

    // The browser's document list becomes the style list, in its own panel.
    PanelStiliAI = named(new QWidget(tab), "PanelStiliAI");
    // The list is still the one the browser fills. Adding it to panelLayout below makes
    // PanelStiliAI its parent, so hiding that panel hides the list with it.
    XBKListViewAI = Browser->XBKListViewFile;
    XBKListViewAI->setObjectName(QStringLiteral("XBKListViewAI"));
    XBKListViewAI->SetObjects(stileParagrafo);
    XBKListViewAI->Model().SetCheckBoxes(true);
    XBKListViewAI->Model().SetReadOnlyCaptions(true);
    XBKListViewAI->SetViewStyle(ListViewStyle::List);
    BiconAI = speedButton(PanelStiliAI, "BiconAI", "Icone grandi");
    BListAI = speedButton(PanelStiliAI, "BListAI", "Icone piccole");
    BreportAI = speedButton(PanelStiliAI, "BreportAI", "Lista");
    Btutti = named(new QToolButton(PanelStiliAI), "Btutti");
    Btutti->setText(QStringLiteral("Tutti"));
    Btutti->setCheckable(true);
    auto* panelTop = new QHBoxLayout;
    panelTop->addWidget(named(new QLabel(QStringLiteral("Stili disponibili:"), PanelStiliAI), "LabelStili"), 1);
    for (QToolButton* b : {BiconAI, BListAI, BreportAI, Btutti})
        panelTop->addWidget(b);
    auto* panelLayout = new QVBoxLayout(PanelStiliAI);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addLayout(panelTop);
    panelLayout->addWidget(XBKListViewAI, 1);

    XBKstyleView1 = named(new TXBKstyleView(tab), "XBKstyleView1");
    XBKstyleView1->setMinimumHeight(120);
    auto* right = new QWidget(tab);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(PanelStiliAI, 1);
    rightLayout->addWidget(XBKstyleView1, 1);
    auto* split = new QSplitter(tab);
    split->addWidget(Browser);
    split->addWidget(right);
    right->setMinimumWidth(320);
    split->setSizes({500, 380});
    (new QVBoxLayout(tab))->addWidget(split);

    BOk = named(new QPushButton(this), "BOk");
    BAnnulla = named(new QPushButton(this), "BAnnulla");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BOk);
    buttons->addWidget(BAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    resize(920, 560);

    SetOkButton(BOk);
    SetCancelButton(BAnnulla);
    RegisterSearchEdit(Browser->EditFile, [this] {
        Browser->Search();
        Refresh();
    });
    // The browser handles its own signals first; the dialog follows.
    ConnectGuarded(&files, &TOzFileListView::OnClick, [this] { Refresh(); });
    ConnectGuarded(&files, &TOzFileListView::OnDirectoryChanged, [this] { Refresh(); });
    ConnectGuarded(Browser->BCercaFile, &QPushButton::clicked, [this] { Refresh(); });
    connect(XBKListViewAI, &TXBKListView::OnReload, this, [this] { XBKListViewAI->SortByColumn(0); });
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(&XBKListViewAI->ReportView()),
                                    static_cast<QAbstractItemView*>(&XBKListViewAI->IconView())}) {
        ConnectGuarded(view, &QAbstractItemView::clicked, [this] { Refresh(); });
        // A double click counts as OK only while the button is enabled, that is, once at least one
        // style is checked.
        ConnectGuarded(view, &QAbstractItemView::doubleClicked, [this] {
            if (BOk->isEnabled())
                BOk->click();
        });
        view->installEventFilter(this);
    }
    // Toggling a check box need not come with a click that reaches Refresh, so OK is also worked
    // out from the model's own signal. One checked row is enough to enable it; unchecking the last
    // one disables it again.
    connect(&XBKListViewAI->Model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                if (roles.contains(Qt::CheckStateRole))
                    BOk->setEnabled([this] {
                        for (int row = 0; row < XBKListViewAI->Model().Count(); ++row)
                            if (XBKListViewAI->Model().Checked(row))
                                return true;
                        return false;
                    }());
            });
    ConnectGuarded(Btutti, &QToolButton::clicked, [this] { BtuttiClick(); });
    connect(BiconAI, &QToolButton::clicked, this, [this] { XBKListViewAI->SetViewStyle(ListViewStyle::Icon); });
    connect(BListAI, &QToolButton::clicked, this, [this] { XBKListViewAI->SetViewStyle(ListViewStyle::List); });
    connect(BreportAI, &QToolButton::clicked, this, [this] { XBKListViewAI->SetViewStyle(ListViewStyle::Report); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { BOk->setEnabled(false); });
    FormCreate(kTFimpStiliTable);
    // No style is checked yet. Refresh or a change of a check mark enables the button later.
    BOk->setEnabled(false);
    PanelStiliAI->hide();
}

TFimpStili::~TFimpStili() = default;

// The styles listed here belong to this document, not to m_document, and must be copied before
// they can be used there.
TXBKset& TFimpStili::XBKsetAI() const { return Browser->PreviewDocument(); }

// Keyboard moves send no clicked signal, so the release of a key stands in for it. By then the
// view has handled the press and the selection is the new one. The event still goes on to the base
// class.
bool TFimpStili::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease
        && (watched == &XBKListViewAI->ReportView() || watched == &XBKListViewAI->IconView()))
        Guarded([this] { Refresh(); });
    return DialogBase::eventFilter(watched, event);
}

// Works everything out afresh from the browser's state, so it can be called after any event and in
// any order. Without a previewed file the style panel is hidden and the sample falls back to the
// default style.
void TFimpStili::Refresh()
{
    const QString file = Browser->SelectedFile();
    // With no file selected the box keeps its text, so a name the user has typed is not wiped.
    if (!file.isEmpty())
        Browser->EditFile->setText(file);
    const bool valid = !Browser->PreviewFile().isEmpty();
    PanelStiliAI->setVisible(valid);
    if (TXBKoggetto* style = valid ? XBKListViewAI->SelectedObject() : nullptr)
        XBKstyleView1->SetStyle(*style);
    else
        ShowNewStyle();
    bool any = false;
    for (int row = 0; row < XBKListViewAI->Model().Count(); ++row)
        any = any || XBKListViewAI->Model().Checked(row);
    // Three listed styles with only the second checked enable OK, whichever row is selected.
    BOk->setEnabled(any);
}

// Gives all rows the state of the button: pressed checks them, released unchecks them. Refresh
// comes last so that OK reflects the final marks.
void TFimpStili::BtuttiClick()
{
    for (int row = 0; row < XBKListViewAI->Model().Count(); ++row)
        XBKListViewAI->Model().SetChecked(row, Btutti->isChecked());
    Refresh();
}

// Starts the view on a fresh style of its own, used whenever there is no selected style to show.
void TFimpStili::ShowNewStyle()
{
    XBKstyleView1->NewStyle();
    // The sample page shows the defaults too.
    XBKstyleView1->SetStyle(*XBKstyleView1->PreviewStyle());
}

void TFimpStili::FormShow()
{
    ShowNewStyle();
    PanelStiliAI->hide();
}

// The rows stand for styles of the browser's private document, so they are dropped when the dialog
// closes.
void TFimpStili::FormClose()
{
    XBKListViewAI->Model().Clear();
}

// Returns false without importing when nothing is checked. True does not mean that styles were
// added: if each checked one already has an equal, Imported stays 0.
bool TFimpStili::OkChecks()
{
    if (!BOk->isEnabled())
        return false;
    ImportChecked();
    return true;
}

// Copies each checked style through a byte stream into an object made by the target document, so
// the copy does not depend on the source document.
void TFimpStili::ImportChecked()
{
    // The pointers are gathered first, so the copying loop no longer depends on the list's rows.
    std::vector<TXBKoggetto*> checked;
    for (int row = 0; row < XBKListViewAI->Model().Count(); ++row)
        if (XBKListViewAI->Model().Checked(row))
            if (TXBKoggetto* style = XBKListViewAI->ItemObject(XBKListViewAI->Model().index(row, 0)))
                checked.push_back(style);
    for (TXBKoggetto* source : checked) {
        std::vector<std::uint8_t> stream;
        source->SaveToStream(stream);
        std::unique_ptr<TXBKoggetto> copy = m_document.MakeObjectOfKind(stileParagrafo);
        // A style that cannot be read back, or that the document already has, is skipped, and its
        // copy is freed with the unique_ptr. With three checked styles of which one has an equal,
        // m_imported rises by 2.
        if (!copy->LoadFromStream(stream) || m_document.FindEqualStyle(*copy))
            continue;
        // The name is made unique only for a style that is kept, and before Register takes
        // ownership; copy is empty after that call.
        copy->SetName(m_document.UniqueStyleName(copy->GetName()));
        TXBKoggetto::Register(std::move(copy), -1);
        ++m_imported;
    }
    // New styles are a change to save like any other.
    if (m_imported > 0)
        m_document.SetModified(true);
}

} // namespace kq
