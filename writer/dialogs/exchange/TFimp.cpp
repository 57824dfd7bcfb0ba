/*
 * Builds the import dialog, in which the user picks a format and the pages or files to bring into
 * the current document. The format number in m_kind drives it: it selects the saved options, the
 * file mask, the tabs on offer and the branch taken by Import. Files reach the chosen list by
 * button, double click or drop, while HTML pages can also be gathered by following links in short
 * slices on the event loop. Import then copies the options into the shared converters and runs
 * one. The dialog borrows those converters, so its destructor must undo the progress handler and
 * background settings placed in them.
 */
#include "writer/dialogs/exchange/TFimp.h"
#include "writer/dialogs/base/BrowserButtons.h"

#include "components/qt/TOzFileComboBox.h"
#include "components/qt/TOzFileListView.h"
#include "components/qt/TOzSpinEdit.h"
#include "convert/HtmlImportList.h"
#include "convert/TXBKtoHtml.h"
#include "convert/TXBKtoTxt.h"
#include "convert/TXBKtortf.h"
#include "model/TXBKset.h"
#include "model/u3UtilsOptions.h"
#include "model/uMsgDirBoxes.h"
#include "editor/qt/QtFonts.h"
#include "writer/dialogs/base/ColourSwatch.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/TabShown.h"
#include "writer/dialogs/exchange/WordConversion.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fs = std::filesystem;

namespace kq {

namespace {

constexpr const char* kTFimpTable = "*_*fimp_caption\r\n Importazione\r\n";
constexpr const char* kPanelText =
    "Quil ha rilevato che la pagina cui si sta saltando non è presente nel corrente ipertesto: premere Importa per "
    "inserirla, Annulla per non fare niente (ad esempio se si desidera modificare manualmente il collegamento tramite "
    "il menù \"Inserisci\")";

// One format offered by the dialog. A row's position in kTFimpKinds is its format number, which is
// kept in the combo box data and in m_kind and names the settings section. Reordering rows would
// therefore attach saved options, masks and import branches to the wrong format.
struct TFimpKindRow {
    const char* text;
    // Wildcards handed to the folder view, which is refreshed with them whenever a format is
    // loaded.
    const char* mask;
    // Searched as plain text by kindAccepts, so each ending, the last included, needs its closing
    // semicolon.
    const char* accepted;
};

// "*.htm" finds ".html" pages only on the original platform: both are listed here.
const TFimpKindRow kTFimpKinds[] = {
    {"HTML", "*.htm;*.html;", "*.htm;*.html;"},
    {"RTF (Word, Word Perfect, Publisher, ...): più pagine", "*.rtf;", "*.rtf;"},
    {"RTF (Word, Word Perfect, Publisher, ...): una pagina ogni file", "*.rtf;", "*.rtf;"},
    {"RTF (WinHelp): sorgenti di Help di Windows", "*.rtf;", "*.rtf;"},
    {"ASCII (Blocco note,...)", "*.txt;*.asc;*.pas;*.c;*.cpp;*.ini;*.h;*.inc;*.dpr;",
     "*.txt;*.asc;*.pas;*.c;*.cpp;*.ini;*.h;*.inc;*.dpr;"},
    {"DOC (Word): più pagine", "*.doc;*.wri;*.rtf;", "*.doc;*.wri;*.rtf;"},
    {"DOC (Word): una pagina ogni file", "*.doc;*.wri;*.rtf;", "*.doc;*.wri;*.rtf;"},
};

// Minimum width of the folder list, counted in average characters of its font: with an average of
// 7 pixels the list gets at least 504.
constexpr int kFolderListChars = 72;

// Endings, in lower case with the dot, that the first file of a drop must have for the drop to be
// considered at all.
const char* const kDropExtensions[] = {".txt", ".ini", ".asc", ".rtf", ".pas", ".c", ".cpp", ".doc", ".wri"};

// Settings section for one format, so that each keeps its own options: format 4 is stored under
// "imp\4".
std::string sectionTFimp(int kind) { return "imp\\" + std::to_string(kind); }

QString qpathTFimp(const fs::path& path) { return QString::fromStdString(path.string()); }

// Gives the last suffix in lower case with its dot, so "Notes.TXT" becomes ".txt" and "a.tar.gz"
// becomes ".gz". A name without a suffix gives an empty string, which kindAccepts refuses.
QString extensionOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
}

// Appending the semicolon makes the search match a whole ending: ".c" is looked up as ".c;" and is
// found in "*.c;" but not in "*.cpp;". An empty extension is refused first, because a lone
// semicolon would be found in every row. The extension must already be in lower case.
bool kindAccepts(int kind, const QString& extension)
{
    return !extension.isEmpty()
           && QString::fromLatin1(kTFimpKinds[kind].accepted).contains(extension + QLatin1Char(';'));
}

QCheckBox* checkBoxTFimp(const char* name, const char* text)
{
    auto* box = new QCheckBox(QString::fromUtf8(text));
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

TOzSpinEdit* spinTFimp(const char* name, int low, int high)
{
    auto* edit = new TOzSpinEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetMinValue(low);
    edit->SetMaxValue(high);
    return edit;
}

QTreeWidget* fileList(const char* name, const char* column)
{
    auto* list = new QTreeWidget;
    list->setObjectName(QString::fromLatin1(name));
    list->setHeaderLabels({QString::fromUtf8(column)});
    list->header()->resizeSection(0, 300);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setRootIsDecorated(false);
    return list;
}

// Delete without modifiers removes the list's selected entries.
void addDeleteKey(QTreeWidget* list, std::function<void()> remove)
{
    auto* action = new QAction(list);
    action->setShortcut(QKeySequence(Qt::Key_Delete));
    action->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(action, &QAction::triggered, list, std::move(remove));
    list->addAction(action);
}

// Deleting a QTreeWidgetItem also takes it out of its tree. The loop stays valid because
// selectedItems returns a separate list of pointers, which does not shrink as the items go.
void removeSelected(QTreeWidget* list)
{
    for (QTreeWidgetItem* item : list->selectedItems())
        delete item;
}

// Reads column 0 from top to bottom, so the order of the rows is the order in which the converters
// receive the files.
std::vector<std::string> itemTexts(const QTreeWidget* list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts.push_back(list->topLevelItem(i)->text(0).toStdString());
    return texts;
}

} // namespace

// Groups the report lines under three headings by their kind, 0, 1 or 2, keeping the order of the
// lines within each group. Only the last group writes "nessuna" when it has no lines, so an empty
// report gives four lines of text: three headings and that word.
QString WinHelpReportText(const std::vector<RtfImportReportLine>& report)
{
    QStringList lines;
    auto sectionTFimp = [&](const char* heading, int kind, bool noneWhenEmpty) {
        lines << QString::fromUtf8(heading);
        bool any = false;
        for (const RtfImportReportLine& line : report)
            if (line.kind == kind) {
                lines << QString::fromStdString(line.text);
                any = true;
            }
        if (!any && noneWhenEmpty)
            lines << QStringLiteral("nessuna");
    };
    sectionTFimp("  Pagine importate:", 0, false);
    sectionTFimp("  Parole chiave importate:", 1, false);
    sectionTFimp("  Collegamenti non importati:", 2, true);
    return lines.join(QLatin1Char('\n'));
}

// Builds the widgets, loads the options of the starting format and only then connects the
// handlers, so that filling the fields does not set them off. The converters in the context may be
// null and are tested before each use here.
TFimp::TFimp(DialogServices& services, ExchangeContext context, QWidget* parent)
    : DialogBase("TFimp", services, parent), m_context(std::move(context))
{
    TXBKconv* converters[] = {m_context.html, m_context.rtf, m_context.txt};
    // The handlers already installed are kept before the dialog sets its own further down. The
    // destructor walks the converters in the same order, html, rtf, txt, so that each index gives
    // back the right handler.
    for (std::size_t i = 0; i < std::size(converters); ++i)
        if (converters[i])
            m_savedProgress[i] = converters[i]->OnExpProgress();
    setWindowTitle(QString::fromUtf8(kImportCaption));
    setAcceptDrops(true);
    CBformato = new QComboBox;
    CBformato->setObjectName(QStringLiteral("CBformato"));
    PanelImp = new QLabel(QString::fromUtf8(kPanelText));
    PanelImp->setObjectName(QStringLiteral("PanelImp"));
    PanelImp->setWordWrap(true);
    PanelImp->hide();

    TSnormalPath = new QWidget;
    TSnormalPath->setObjectName(QStringLiteral("TSnormalPath"));
    Edit1 = new QLineEdit;
    Edit1->setObjectName(QStringLiteral("Edit1"));
    BCerca = BrowserButton(nullptr, "BCerca", "Cerca");
    Bnuovacart = BrowserButton(nullptr, "Bnuovacart", "Nuova cartella");
    SpeedButton12 = BrowserButton(nullptr, "SpeedButton12", "Directory precedente");
    ToolbarButton972 = BrowserButton(nullptr, "ToolbarButton972", "Reload");
    OzFileComboBox1 = new TOzFileComboBox(TSnormalPath);
    OzFileComboBox1->setObjectName(QStringLiteral("OzFileComboBox1"));
    OzFileListView1 = new TOzFileListView(TSnormalPath);
    OzFileListView1->setObjectName(QStringLiteral("OzFileListView1"));
    OzFileListView1->SetLinkedCombo(OzFileComboBox1);
    OzFileListView1->CurrentView().setSelectionMode(QAbstractItemView::ExtendedSelection);
    {
        // Long names must not push the size and kind past the view's edge:
        // the name takes the room the other columns leave, cut short.
        QHeaderView* header = OzFileListView1->ReportView().header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        // Room for a name of about twenty letters beside a file's size,
        // kind ("Documento in testo semplice") and date.
        OzFileListView1->setMinimumWidth(OzFileListView1->fontMetrics().averageCharWidth() * kFolderListChars);
    }
    BAggiungiFile = new QPushButton(QStringLiteral(">>"));
    BAggiungiFile->setObjectName(QStringLiteral("BAggiungiFile"));
    BcancFil = new QPushButton(QStringLiteral("<<"));
    BcancFil->setObjectName(QStringLiteral("BcancFil"));
    FilesScelti = fileList("FilesScelti", "Nome");
    addDeleteKey(FilesScelti, [this] { BcancFilClick(); });
    Lmain1 = new QLabel(QStringLiteral("File principale:"));
    Lmain1->setObjectName(QStringLiteral("Lmain1"));
    Lmain = new QLabel(QStringLiteral("(...)"));
    Lmain->setObjectName(QStringLiteral("Lmain"));
    {
        auto* layout = new QVBoxLayout(TSnormalPath);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Directory:")));
        row->addWidget(Edit1, 1);
        for (QWidget* w : {static_cast<QWidget*>(BCerca), static_cast<QWidget*>(Bnuovacart),
                           static_cast<QWidget*>(SpeedButton12), static_cast<QWidget*>(ToolbarButton972)})
            row->addWidget(w);
        layout->addLayout(row);
        layout->addWidget(OzFileComboBox1);
        // The folder's list twice as wide as the chosen files: its name,
        // size and kind columns read whole at the dialog's own size.
        auto* lists = new QHBoxLayout;
        lists->addWidget(OzFileListView1, 2);
        auto* buttons = new QVBoxLayout;
        buttons->addStretch();
        buttons->addWidget(BAggiungiFile);
        buttons->addWidget(BcancFil);
        buttons->addStretch();
        lists->addLayout(buttons);
        auto* chosen = new QVBoxLayout;
        chosen->addWidget(new QLabel(QStringLiteral("Scegli uno o più files da importare:")));
        chosen->addWidget(FilesScelti, 1);
        auto* main = new QHBoxLayout;
        main->addWidget(Lmain1);
        main->addWidget(Lmain, 1);
        chosen->addLayout(main);
        lists->addLayout(chosen, 1);
        layout->addLayout(lists, 1);
    }

    TSrecur = new QWidget;
    TSrecur->setObjectName(QStringLiteral("TSrecur"));
    Eroot = new QLineEdit;
    Eroot->setObjectName(QStringLiteral("Eroot"));
    SpeedButton4 = BrowserButton(nullptr, "SpeedButton4", "Sfoglia");
    SpeedButton4->setText(QStringLiteral("..."));
    ELivelli = spinTFimp("ELivelli", 0, 200);
    ELivelli->SetValue(2);
    BDetLista = new QPushButton(QStringLiteral("Determina lista"));
    BDetLista->setObjectName(QStringLiteral("BDetLista"));
    LVpages = fileList("LVpages", "File");
    addDeleteKey(LVpages, [this] { BLevaPagClick(); });
    LabNum = new QLabel;
    LabNum->setObjectName(QStringLiteral("LabNum"));
    BLevaPag = new QPushButton(QStringLiteral("Togli"));
    BLevaPag->setObjectName(QStringLiteral("BLevaPag"));
    BFermaLista = new QPushButton(QStringLiteral("Interrompi"));
    BFermaLista->setObjectName(QStringLiteral("BFermaLista"));
    // Hidden until a crawl runs: BDetListaClick shows it and FinishCrawl hides it again.
    BFermaLista->hide();
    {
        auto* layout = new QVBoxLayout(TSrecur);
        auto* root = new QHBoxLayout;
        root->addWidget(new QLabel(QStringLiteral("Parti da:")));
        root->addWidget(Eroot, 1);
        root->addWidget(SpeedButton4);
        layout->addLayout(root);
        auto* levels = new QHBoxLayout;
        levels->addWidget(new QLabel(QStringLiteral("Esamina n°")));
        levels->addWidget(ELivelli);
        levels->addWidget(new QLabel(QStringLiteral(
            "livelli, a partire dalla pagina originale (usare Determina lista per aggiornare).")));
        levels->addStretch();
        layout->addLayout(levels);
        auto* pages = new QHBoxLayout;
        pages->addWidget(new QLabel(QStringLiteral("Le pagine importate saranno:")));
        pages->addWidget(LabNum);
        pages->addStretch();
        pages->addWidget(BDetLista);
        pages->addWidget(BFermaLista);
        pages->addWidget(BLevaPag);
        layout->addLayout(pages);
        layout->addWidget(LVpages, 1);
    }

    TSpath = new QWidget;
    TSpath->setObjectName(QStringLiteral("TSpath"));
    PathTabs = new QTabWidget;
    PathTabs->setObjectName(QStringLiteral("PageControl2"));
    PathTabs->addTab(TSnormalPath, QStringLiteral("Path"));
    PathTabs->addTab(TSrecur, QStringLiteral("Importa seguendo automaticamente i collegamenti"));
    (new QVBoxLayout(TSpath))->addWidget(PathTabs);

    TSopzioni = new QWidget;
    TSopzioni->setObjectName(QStringLiteral("TSopzioni"));
    Cbgif = checkBoxTFimp("Cbgif", "Converti in GIF tutte le immagini importate");
    ENumParPerPag = spinTFimp("ENumParPerPag", 6, 300);
    CBsummary = checkBoxTFimp("CBsummary", "usa i titoli nell' RTF per generare un indice e dividere in pagine");
    Etit = spinTFimp("Etit", 1, 15);
    CBcomune = checkBoxTFimp("CBcomune", "indice comune per tutti i files");
    CBsfondo = checkBoxTFimp("CBsfondo", "Usa immagine come sfondo");
    BVisImmagine = BrowserButton(nullptr, "BVisImmagine", "Immagine di sfondo");
    SColSfondo2 = new QFrame;
    SColSfondo2->setObjectName(QStringLiteral("SColSfondo2"));
    SColSfondo2->setFixedSize(40, 20);
    SColSfondo2->setAutoFillBackground(true);
    BcoloreSfondo = BrowserButton(nullptr, "BcoloreSfondo", "Colore di sfondo");
    BcoloreSfondo->setText(QStringLiteral("..."));
    CBskipTable = checkBoxTFimp("CBskipTable", "Import HTML: ignora struttura tabelle");
    {
        auto* layout = new QVBoxLayout(TSopzioni);
        layout->addWidget(Cbgif);
        auto* par = new QHBoxLayout;
        par->addWidget(new QLabel(QStringLiteral("Max paragrafi per pagina:")));
        par->addWidget(ENumParPerPag);
        par->addStretch();
        layout->addLayout(par);
        layout->addWidget(CBsummary);
        auto* tit = new QHBoxLayout;
        tit->addWidget(new QLabel(QStringLiteral("ignora titoli di livello > a:")));
        tit->addWidget(Etit);
        tit->addStretch();
        layout->addLayout(tit);
        layout->addWidget(CBcomune);
        auto* back = new QHBoxLayout;
        back->addWidget(CBsfondo);
        back->addWidget(BVisImmagine);
        back->addWidget(new QLabel(QStringLiteral("Colore sfondo:")));
        back->addWidget(SColSfondo2);
        back->addWidget(BcoloreSfondo);
        back->addStretch();
        layout->addLayout(back);
        layout->addWidget(CBskipTable);
        layout->addStretch();
    }

    Tabs = new QTabWidget;
    Tabs->setObjectName(QStringLiteral("PageControl1"));
    Tabs->addTab(TSpath, QStringLiteral("Path"));
    Tabs->addTab(TSopzioni, QStringLiteral("Opzioni"));

    LabelStatus = new QLabel;
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->hide();
    BOk = new QPushButton(QStringLiteral("&Importa"));
    BOk->setObjectName(QStringLiteral("BOk"));
    BAnnulla = new QPushButton(QStringLiteral("A&nnulla"));
    BAnnulla->setObjectName(QStringLiteral("BAnnulla"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Scegli formato:")));
    top->addWidget(CBformato, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(LabelStatus, 1);
    bottom->addWidget(ProgressBar1);
    bottom->addWidget(BOk);
    bottom->addWidget(BAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PanelImp);
    layout->addWidget(Tabs, 1);
    layout->addLayout(bottom);

    SetOkButton(BOk);
    SetCancelButton(BAnnulla);
    FormCreate(kTFimpTable);

    SetBackgroundColour(m_colour);
    for (int kind = 0; kind < int(std::size(kTFimpKinds)); ++kind) {
        // Formats from kImpDocPages onwards need Word for the conversion and are left out without
        // it. This relies on the Word rows staying last in the table.
        if (kind >= kImpDocPages && !m_context.wordAvailable)
            continue;
        // The format number travels as item data, so the code that reads the box does not depend
        // on an entry's position.
        CBformato->addItem(QString::fromUtf8(kTFimpKinds[kind].text), kind);
    }
    CBformato->setCurrentIndex(CBformato->findData(int(kImpRtfPages)));
    LoadKindSettings();
    Tabs->setCurrentWidget(TSpath);
    PathTabs->setCurrentWidget(TSnormalPath);

    // QComboBox emits activated only when the user chooses an entry. The setCurrentIndex call in
    // AddFile therefore does not run CBformatoClick, and AddFile saves and loads the settings
    // itself.
    connect(CBformato, &QComboBox::activated, this, [this] { Guarded([this] { CBformatoClick(); }); });
    ConnectGuarded(BAggiungiFile, &QPushButton::clicked, [this] { BAggiungiFileClick(); });
    ConnectGuarded(OzFileListView1, &TOzFileListView::OnDblClick, [this] { BAggiungiFileClick(); });
    ConnectGuarded(BcancFil, &QPushButton::clicked, [this] { BcancFilClick(); });
    ConnectGuarded(BDetLista, &QPushButton::clicked, [this] { BDetListaClick(); });
    ConnectGuarded(BLevaPag, &QPushButton::clicked, [this] { BLevaPagClick(); });
    ConnectGuarded(BFermaLista, &QPushButton::clicked, [this] { FinishCrawl(); });
    ConnectGuarded(SpeedButton4, &QToolButton::clicked, [this] { SpeedButton4Click(); });
    ConnectGuarded(BVisImmagine, &QToolButton::clicked, [this] { BVisImmagineClick(); });
    ConnectGuarded(BcoloreSfondo, &QToolButton::clicked, [this] { BcoloreSfondoClick(); });
    // Removing the tick forgets the chosen picture. Setting it needs no work here, because
    // BVisImmagineClick stores the picture before it ticks the box.
    ConnectGuarded(CBsfondo, &QCheckBox::toggled, [this] {
        if (!CBsfondo->isChecked())
            m_background = nullptr;
    });
    ConnectGuarded(BCerca, &QToolButton::clicked, [this] { ShowFolder(); });
    ConnectGuarded(Bnuovacart, &QToolButton::clicked, [this] {
        QString made;
        OzFileListView1->CreateNewFolder(QStringLiteral("Nuova cartella"), made);
    });
    ConnectGuarded(SpeedButton12, &QToolButton::clicked, [this] { OzFileListView1->GoToParent(); });
    ConnectGuarded(ToolbarButton972, &QToolButton::clicked, [this] { OzFileListView1->Reload(); });
    // Keeps the path field in step with the folder view. The field is also what SaveKindSettings
    // stores as the format's folder.
    ConnectGuarded(OzFileListView1, &TOzFileListView::OnDirectoryChanged,
                   [this] { Edit1->setText(OzFileListView1->Directory()); });
    connect(PathTabs, &QTabWidget::currentChanged, this, [this] {
        Guarded([this] {
            // The start field is filled from the folder in view only while it is empty, so a page
            // already picked survives switching between the tabs.
            if (PathTabs->currentWidget() == TSrecur && Eroot->text().isEmpty()) {
                Eroot->setText(OzFileListView1->Directory());
                Lmain->setText(Eroot->text());
            } else if (PathTabs->currentWidget() == TSnormalPath) {
                UpdateMainLabel();
            }
        });
    });
    RegisterSearchEdit(Edit1, [this] { ShowFolder(); });
    for (TXBKconv* converter : {static_cast<TXBKconv*>(m_context.html), static_cast<TXBKconv*>(m_context.rtf),
                                static_cast<TXBKconv*>(m_context.txt)})
        if (converter)
            converter->SetOnExpProgress(
                [this](const void*, int pag, int tot, int phase) { ShowProgress(pag, phase, tot); });
}

// Runs however the dialog is closed, so the current format's options are stored after a cancelled
// import too. The converters are then given back their former handlers and lose the pointer to the
// background picture, since they go on being used after the dialog is gone.
TFimp::~TFimp()
{
    try {
        SaveKindSettings();
    } catch (...) {
        // Settings that cannot be written are lost; the import is not.
    }
    // The main window's own progress reports come back.
    TXBKconv* converters[] = {m_context.html, m_context.rtf, m_context.txt};
    for (std::size_t i = 0; i < std::size(converters); ++i)
        if (converters[i]) {
            converters[i]->SetOnExpProgress(m_savedProgress[i]);
            converters[i]->importBackgroundPicture = nullptr;
            converters[i]->importBackgroundColour = kDefaultImportBackground;
        }
}

void TFimp::FormShow() { LabNum->clear(); }

// Fills the fields from the section of m_kind, which must be set beforehand. A missing or empty
// value takes the fallback, and a box is ticked only for the exact text "1". It also applies the
// format's file mask and offers the tab that follows links for HTML alone.
void TFimp::LoadKindSettings()
{
    const std::string sec = sectionTFimp(m_kind);
    auto read = [&](const char* name, const char* fallback) {
        const std::string value = ReadSubOption(sec, name);
        return QString::fromStdString(value.empty() ? std::string(fallback) : value);
    };
    QString folder = read("impPathInWindow", "");
    // No folder has been stored for this format yet, so the context's default folder is used.
    if (folder.isEmpty())
        folder = qpathTFimp(m_context.defaultFolder);
    Edit1->setText(folder);
    Cbgif->setChecked(read("allToGif", "0") == QLatin1String("1"));
    CBsummary->setChecked(read("summary", "0") == QLatin1String("1"));
    CBskipTable->setChecked(read("skiptable", "0") == QLatin1String("1"));
    CBcomune->setChecked(read("comune", "0") == QLatin1String("1"));
    ENumParPerPag->setText(read("numParPerPag", "100"));
    Etit->setText(read("titLevel", "4"));
    ShowTab(*Tabs, Tabs->indexOf(TSopzioni), true);
    OzFileListView1->SetMask(QString::fromLatin1(kTFimpKinds[m_kind].mask));
    ShowFolder();
    OzFileListView1->Reload();
    ShowTab(*PathTabs, PathTabs->indexOf(TSrecur), m_kind == kImpHtml);
    UpdateMainLabel();
}

// Writes the fields into the section of the current m_kind, so it has to run before m_kind
// changes; otherwise one format's options would land in the section of another.
void TFimp::SaveKindSettings()
{
    const std::string sec = sectionTFimp(m_kind);
    auto flag = [](const QCheckBox* box) { return box->isChecked() ? "1" : "0"; };
    WriteSubOption(sec, "impPathInWindow", Edit1->text().toStdString());
    WriteSubOption(sec, "allToGif", flag(Cbgif));
    WriteSubOption(sec, "summary", flag(CBsummary));
    WriteSubOption(sec, "skiptable", flag(CBskipTable));
    WriteSubOption(sec, "comune", flag(CBcomune));
    WriteSubOption(sec, "numParPerPag", ENumParPerPag->text().toStdString());
    WriteSubOption(sec, "titLevel", Etit->text().toStdString());
}

// Text that does not name an existing folder is ignored, and the view stays where it was. This
// lets a half typed path do no harm when the search is triggered.
void TFimp::ShowFolder()
{
    const QString folder = Edit1->text();
    if (QFileInfo(folder).isDir())
        OzFileListView1->SetDirectory(folder);
}

void TFimp::CBformatoClick()
{
    // The order matters: going from format 1 to format 0 first writes "imp\1" from the fields,
    // then changes m_kind, then fills the fields from "imp\0".
    SaveKindSettings();
    m_kind = std::uint8_t(CBformato->currentData().toInt());
    LoadKindSettings();
}

bool TFimp::FileMatchesKind(const QString& extension) const { return kindAccepts(m_kind, extension.toLower()); }

QStringList TFimp::ChosenFiles() const
{
    QStringList files;
    for (int i = 0; i < FilesScelti->topLevelItemCount(); ++i)
        files << FilesScelti->topLevelItem(i)->text(0);
    return files;
}

void TFimp::AppendFile(const QString& path)
{
    // Only the same whole path is a duplicate; its letter case names the file.
    if (ChosenFiles().contains(path))
        return;
    auto* item = new QTreeWidgetItem(FilesScelti, {path});
    item->setData(0, Qt::UserRole, path);
}

// Adds a file and moves the dialog to a format that accepts it. The chosen list is shared by all
// formats and is not cleared when the format changes.
void TFimp::AddFile(const QString& path)
{
    AppendFile(path);
    const QString folder = QFileInfo(path).absolutePath();
    Edit1->setText(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
    const QString ext = extensionOf(path);
    // The first entry that accepts the extension wins, so an ".rtf" file selects format 1 even
    // though later rows list it too. If none accepts it, for instance ".doc" when the Word rows
    // were left out, the format stays as it was.
    for (int i = 0; i < CBformato->count(); ++i) {
        const int kind = CBformato->itemData(i).toInt();
        if (!kindAccepts(kind, ext))
            continue;
        // The old format's fields are saved while m_kind still names it, and only when the format
        // really changes.
        if (kind != m_kind)
            SaveKindSettings();
        CBformato->setCurrentIndex(i);
        m_kind = std::uint8_t(kind);
        break;
    }
    LoadKindSettings();
}

// The main file is simply the first row of the chosen list, and its labels are visible for WinHelp
// only. Call this after each change to the list or the format, since nothing refreshes the text by
// itself.
void TFimp::UpdateMainLabel()
{
    const bool winHelp = m_kind == kImpWinHelp;
    Lmain1->setVisible(winHelp);
    Lmain->setVisible(winHelp);
    Lmain->setText(FilesScelti->topLevelItemCount() > 0 ? FilesScelti->topLevelItem(0)->text(0)
                                                        : QStringLiteral("(...)"));
}

void TFimp::BAggiungiFileClick()
{
    const QItemSelectionModel* selection = OzFileListView1->CurrentView().selectionModel();
    // Qt allows a view to have no selection model, so the pointer is tested before use.
    if (!selection)
        return;
    for (const QModelIndex& index : selection->selectedRows()) {
        const QString file = OzFileListView1->GetItemFileName(index.row());
        // Folders in the selection are passed over, so a double click on a folder adds nothing to
        // the list.
        if (QFileInfo(file).isFile())
            AppendFile(file);
    }
    UpdateMainLabel();
}

void TFimp::BcancFilClick()
{
    removeSelected(FilesScelti);
    UpdateMainLabel();
}

// The first file decides whether the drop counts. With an empty list it also chooses the format
// through AddFile, and the rest are then kept only if they suit it. Dropping a.txt, b.rtf and
// c.ini on an empty list selects the ASCII format, skips b.rtf and adds c.ini. With files already
// chosen, the format stays and each dropped file is tested against it.
void TFimp::DropFiles(const QStringList& files)
{
    if (files.isEmpty())
        return;
    const QString first = extensionOf(files.front());
    if (std::find(std::begin(kDropExtensions), std::end(kDropExtensions), first.toStdString())
        == std::end(kDropExtensions))
        return;
    int from = 0;
    if (FilesScelti->topLevelItemCount() == 0) {
        AddFile(files.front());
        from = 1;
    }
    for (int i = from; i < files.size(); ++i)
        if (FileMatchesKind(extensionOf(files[i])))
            AppendFile(files[i]);
    UpdateMainLabel();
}

void TFimp::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TFimp::dropEvent(QDropEvent* event)
{
    QStringList files;
    // Only local files are taken, and each path is cut to 4096 characters.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile().left(4096);
    event->acceptProposedAction();
    Guarded([&] { DropFiles(files); });
}

// Phase 10 means work of unknown length: the bar advances by one step per call and starts again
// after 100. Any other phase hides the bar and writes a percentage, so position 3 of 6 in phase 1
// reads "fase 1: 50%".
void TFimp::ShowProgress(int position, int phase, int total)
{
    if (phase == 10) {
        if (!ProgressBar1->isVisible()) {
            ProgressBar1->setValue(0);
            ProgressBar1->show();
        }
        ProgressBar1->setValue(ProgressBar1->value() >= 100 ? 0 : ProgressBar1->value() + 1);
        ProgressBar1->repaint();
        // Waiting events are handled on even positions only, to limit the cost. User input is held
        // back, so a click cannot start another action in the middle of an import, but repaints
        // and posted calls do run, among them a crawl slice.
        if (position % 2 == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    ProgressBar1->hide();
    // The product is formed in 64 bits because position times 100 could exceed an int. A total of
    // zero gives 0 instead of a division by zero.
    const int percent = total == 0 ? 0 : int(std::int64_t(position) * 100 / total);
    LabelStatus->setText(QStringLiteral("Import in corso, fase %1: %2%").arg(phase).arg(percent));
    LabelStatus->repaint();
}

// Starts a new crawl and returns at once; the slices posted from here do the work. The start
// button is disabled until FinishCrawl, so a second click cannot replace a running crawl.
void TFimp::BDetListaClick()
{
    LVpages->clear();
    LabNum->clear();
    // The starting page is copied, so editing the field during the crawl does not alter the first
    // row that FinishCrawl writes.
    m_crawlRoot = Eroot->text();
    m_crawl = std::make_unique<ImportListCrawl>(m_crawlRoot.toStdString(), ELivelli->Value());
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    BDetLista->setEnabled(false);
    BFermaLista->show();
    ScheduleCrawlSlice();
}

// Each slice posts at most one successor, which leaves the dialog responsive between slices. The
// dialog is the receiver of the call, so Qt drops a call still waiting when the dialog is
// destroyed.
void TFimp::ScheduleCrawlSlice()
{
    // A posted call, not a timer: the events already waiting (a click on
    // "Interrompi" among them) come first.
    QMetaObject::invokeMethod(this, [this] { Guarded([this] { CrawlSlice(); }); }, Qt::QueuedConnection);
}

bool TFimp::CrawlRunning() const { return m_crawl != nullptr; }

void TFimp::CrawlSlice()
{
    // A slice may still be queued when the crawl has been stopped or completed by Import; it then
    // finds no crawl and ends the chain.
    if (!m_crawl)
        return;
    const bool done = m_crawl->Step(kCrawlSliceWork);
    const std::size_t looked = m_crawl->Looked();
    // The total is what has been looked at plus what is waiting. It grows as new links turn up, so
    // the bar can move backwards.
    const std::size_t all = looked + m_crawl->Waiting();
    // Large counts are scaled to a range of 100000 so that they fit the bar's int values: 150000
    // looked at out of 300000 becomes 50000 out of 100000. The range is kept at 1 or more, because
    // QProgressBar shows a range of 0 to 0 as a busy indicator.
    const auto scaled = [&](std::size_t v) { return int(all > 100000 ? v * 100000 / all : v); };
    ProgressBar1->setRange(0, std::max(1, scaled(all)));
    ProgressBar1->setValue(scaled(looked));
    if (done)
        FinishCrawl();
    else
        ScheduleCrawlSlice();
}

// Shared ending for a completed crawl, the stop button and Import. A stopped crawl still lists the
// pages found so far, and a call with no crawl does nothing.
void TFimp::FinishCrawl()
{
    if (!m_crawl)
        return;
    // Taking the crawl out of the member first makes CrawlRunning false and turns any queued slice
    // into a no-op, while the result stays alive until this method returns.
    const std::unique_ptr<ImportListCrawl> crawl = std::move(m_crawl);
    ProgressBar1->hide();
    // Back to the range that ShowProgress counts through, since the slices set their own.
    ProgressBar1->setRange(0, 100);
    BFermaLista->hide();
    BDetLista->setEnabled(true);
    // The starting page gets the first row, ahead of the pages reached from it, and is included in
    // the count shown.
    new QTreeWidgetItem(LVpages, {m_crawlRoot});
    for (const std::string& file : crawl->Result())
        new QTreeWidgetItem(LVpages, {QString::fromStdString(file)});
    LabNum->setText(QStringLiteral("(%1)").arg(LVpages->topLevelItemCount()));
}

// Pages removed here are not imported, as Import reads the rows that remain. Once the list is
// emptied, Import treats it as not yet made and crawls again from the starting page.
void TFimp::BLevaPagClick()
{
    removeSelected(LVpages);
    LabNum->setText(QStringLiteral("(%1)").arg(LVpages->topLevelItemCount()));
}

void TFimp::SpeedButton4Click()
{
    const fs::path folder = fs::path(Eroot->text().toStdString()).parent_path();
    if (const auto file = Services().ChooseOpenFile(this, QString(),
                                                    QStringLiteral("Files Html (*.htm,*.html)|*.htm;*.html"), folder)) {
        Eroot->setText(qpathTFimp(*file));
        Lmain->setText(Eroot->text());
    }
}

// The chooser returns either a picture the document already knows or a new, unregistered one,
// which m_newBackground owns until Import. Cancelling leaves the earlier choice alone.
void TFimp::BVisImmagineClick()
{
    if (!m_context.chooseBackground)
        return;
    // A picture that is still unregistered is not offered as the current selection; null is passed
    // in its place.
    ChosenImage chosen = m_context.chooseBackground(m_newBackground ? nullptr : m_background);
    if (!chosen)
        return;
    // This assignment also destroys an earlier new picture, so m_background, which may point to
    // it, is set again straight after.
    m_newBackground = std::move(chosen.unregistered);
    m_background = m_newBackground ? m_newBackground.get() : chosen.chosen;
    CBsfondo->setChecked(true);
}

void TFimp::SetBackgroundColour(std::uint32_t colour)
{
    m_colour = colour;
    SetSwatchColour(*SColSfondo2, std::int32_t(colour));
}

void TFimp::BcoloreSfondoClick()
{
    if (const auto colour = Services().ChooseColour(this, ToQColor(std::int32_t(m_colour))))
        SetBackgroundColour(std::uint32_t(FromQColor(*colour)));
}

bool TFimp::OkChecks() { return Import(); }

// Converts Word files to RTF in a subfolder of the document's temporary folder, so "letters/a.doc"
// becomes "rtftmpI/a.rtf" there. Returns the paths that ConvertToRtf reports as done, which may be
// fewer than were asked for; the caller deletes them after the import.
std::vector<std::string> TFimp::RunDocConversion(const std::vector<std::string>& files)
{
    const fs::path temp = fs::path(m_context.document->GetTempDir()) / "rtftmpI";
    fs::create_directories(temp);
    std::vector<fs::path> sources;
    std::vector<fs::path> targets;
    for (const std::string& file : files) {
        sources.push_back(fs::u8path(file));
        targets.push_back(temp / fs::u8path(file).filename().replace_extension(".rtf"));
    }
    const std::vector<fs::path> done =
        ConvertToRtf(sources, targets, Services().Messages(), fs::path(m_context.document->GetTempDir()),
                     [this](int position, int count) { ShowProgress(position, 1, count); });
    std::vector<std::string> converted;
    for (const fs::path& target : done)
        converted.push_back(target.string());
    return converted;
}

// Copies the options into the RTF converter and imports the files; the RTF, WinHelp and Word
// formats all come through here. A result of zero or more is the page to show, and a negative one
// leaves the view alone.
int TFimp::ImportRtf(const std::vector<std::string>& files, bool split)
{
    TXBKtortf& rtf = *m_context.rtf;
    rtf.ConvertPicturesToGif = Cbgif->isChecked();
    rtf.SplitByHeadings = CBsummary->isChecked();
    rtf.CommonContents = CBcomune->isChecked();
    // The fields are filled from stored text, so the numbers are brought into the converter's own
    // limits here, whatever the spin boxes hold.
    rtf.MaxHeadingLevel = std::clamp(Etit->Value(), 1, TXBKtortf::kMaxHeadingLevel);
    rtf.MaxParagraphsPerPage =
        std::clamp(ENumParPerPag->Value(), TXBKtortf::kMinParagraphsPerPage, TXBKtortf::kMaxParagraphsPerPage);
    const int first = rtf.ImportFiles(files, split);
    if (first >= 0 && m_context.showPage)
        m_context.showPage(first);
    return first;
}

// Checks the choice, prepares the shared settings and runs the converter for m_kind. False is
// returned only when there is nothing to import, before any converter is touched. True means that
// the import was run, even if it brought in no page.
bool TFimp::Import()
{
    if (!CBsfondo->isChecked())
        m_background = nullptr;
    const bool recursive = m_kind == kImpHtml && PathTabs->currentWidget() == TSrecur;
    if (recursive && LVpages->topLevelItemCount() == 0 && Eroot->text().isEmpty()) {
        Services().Messages().ShowWarning(kChooseAFile);
        return false;
    }
    // With no chosen files, the file selected in the folder view is taken instead, so a single
    // file can be imported without adding it first. It joins the list because the list is what
    // gets read below.
    if (!recursive && FilesScelti->topLevelItemCount() == 0) {
        const int row = OzFileListView1->SelectedRow();
        const QString file = row >= 0 ? OzFileListView1->GetItemFileName(row) : QString();
        if (file.isEmpty() || !QFileInfo(file).isFile()) {
            Services().Messages().ShowWarning(kChooseAFile);
            return false;
        }
        AppendFile(file);
    }
    std::vector<std::string> files = itemTexts(FilesScelti);
    // A new picture is registered only now, if it is still the chosen one, so one that was
    // cancelled or unticked never enters the document. Ownership passes to Register, and its
    // returned pointer replaces the old one before the converters see it. The first test is needed
    // because two null pointers would compare equal.
    if (m_background && m_background == m_newBackground.get())
        m_background = TXBKoggetto::Register(std::move(m_newBackground));
    for (TXBKconv* converter : {static_cast<TXBKconv*>(m_context.html), static_cast<TXBKconv*>(m_context.rtf),
                                static_cast<TXBKconv*>(m_context.txt)})
        if (converter) {
            converter->importBackgroundPicture = m_background;
            converter->importBackgroundColour = m_colour;
        }
    switch (m_kind) {
    case kImpHtml: {
        // The page on display is noted before the view is emptied with -1, and it is shown again
        // if the import yields no page.
        const int remembered = m_context.mainPage ? m_context.mainPage() : -1;
        if (m_context.showPage)
            m_context.showPage(-1);
        if (recursive) {
            // OK without a list, or during the crawl: the list is made whole first.
            if (LVpages->topLevelItemCount() == 0 && !m_crawl) {
                m_crawlRoot = Eroot->text();
                m_crawl = std::make_unique<ImportListCrawl>(m_crawlRoot.toStdString(), ELivelli->Value());
            }
            // The progress shown lets a posted slice run, which may end the
            // crawl under this loop.
            while (m_crawl && !m_crawl->Step(kCrawlSliceWork))
                ShowProgress(0, 10, 0);
            FinishCrawl();
            files = itemTexts(LVpages);
        }
        TXBKtoHtml& html = *m_context.html;
        html.ImpPreview = false;
        html.ImpSkipTable = CBskipTable->isChecked();
        const int first = html.ImportFiles(files, false);
        m_context.document->ResolveAutoImports();
        if (m_context.showPage)
            m_context.showPage(first >= 0 ? first : remembered);
        break;
    }
    case kImpRtfPages:
    case kImpRtfPerFile:
        ImportRtf(files, m_kind == kImpRtfPages);
        break;
    case kImpWinHelp: {
        TXBKtortf& rtf = *m_context.rtf;
        // Switches WinHelp mode off on every way out, exceptions included. The converter is
        // shared, so the mode would otherwise carry over into later RTF imports.
        struct WinHelpScope {
            TXBKtortf& rtf;
            ~WinHelpScope() { rtf.WinHelpMode = false; }
        } scope {rtf};
        rtf.WinHelpMode = true;
        // Cleared so that the report shown covers this run only.
        rtf.ImportReport.clear();
        ImportRtf(files, true);
        if (m_context.showReport)
            m_context.showReport(WinHelpReportText(rtf.ImportReport));
        break;
    }
    case kImpText: {
        const int first = m_context.txt->ImportFiles(files, false);
        if (first >= 0 && m_context.showPage)
            m_context.showPage(first);
        break;
    }
    case kImpDocPages:
    case kImpDocPerFile: {
        // Only the files converted are imported: a failure leaves the others out.
        const std::vector<std::string> converted = RunDocConversion(files);
        // When no file was converted, the RTF import is skipped altogether.
        if (!converted.empty())
            ImportRtf(converted, m_kind == kImpDocPages);
        for (const std::string& target : converted) {
            std::error_code ec;
            // The error_code form does not throw, so a temporary file that cannot be deleted does
            // not spoil a finished import.
            fs::remove(fs::u8path(target), ec);
        }
        break;
    }
    }
    return true;
}


} // namespace kq
