/*
 * Lets the user pick a format, pages and a folder, then drives the HTML, RTF or text converter
 * that the context supplies. One number, m_kind, ties the parts together: it indexes the kind
 * table, names the settings section and selects the branch in Export. Changing kind saves the old
 * section, switches the number and reloads the controls, in that order. Pressing OK saves again,
 * turns the ticked rows into page indexes and hands them to the converter. HTML Help builds on the
 * HTML export, and the DOC kinds build on the RTF ones through a temporary folder. The converters
 * outlive the dialog, so their progress handlers are borrowed and given back at the end.
 */
#include "writer/dialogs/exchange/TFexp.h"
#include "writer/dialogs/base/BrowserButtons.h"

#include "components/qt/TOzSpinEdit.h"
#include "convert/HtmlHelpCompiler.h"
#include "convert/TXBKtoHtml.h"
#include "convert/TXBKtoTxt.h"
#include "convert/TXBKtortf.h"
#include "convert/qt/TXBKListHtmlToTx.h"
#include "convert/qt/WinHelpExport.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/u3UtilsOptions.h"
#include "model/uMsgDirBoxes.h"
#include "platform/qt/Launcher.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/PerUseDialog.h"
#include "writer/dialogs/base/TabShown.h"
#include "writer/dialogs/exchange/ExportFolderPane.h"
#include "writer/dialogs/exchange/ExportListPane.h"
#include "writer/dialogs/exchange/TFopzExp.h"
#include "writer/dialogs/exchange/WordConversion.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace fs = std::filesystem;

namespace kq {

namespace {

constexpr const char* kTFexpTable = "*_*fexp_caption\r\n Esportazione\r\n";

// What changes in the dialog with the kind. In the table below, the rows with a main file are also
// the rows with tree false, so the name field and the parent-folder button show and hide together.
struct KindRow {
    const char* text;
    // Each pattern ends in ";" because SetTargetFile looks for the extension plus ";". That way
    // ".htm;" finds "*.htm;" but does not stop inside "*.html;".
    const char* extensions;
    TOzListType listType;
    const char* mainExtension; // nullptr: no main file
    bool tree;
};

// Indexed by ExportKind, so rows must stay in the order of the enum. Order matters for file names
// too: SetTargetFile takes the first row that fits, so a .rtf target lands on the single-file RTF
// kind and not on the later ones.
const KindRow kKinds[] = {
    {"HTML", "*.htm;*.html;", ltHtml, nullptr, true},
    {"HTML Help (progetto .HHP)", "*.hhp;", ltHtml, ".chm", false},
    {"RTF (Word, Word Perfect, Publisher, ...): un solo file", "*.rtf;", ltOneFile, ".rtf", false},
    {"RTF (Word, Word Perfect, Publisher, ...): un file per ogni pagina", "*.rtf;", ltManyFiles, nullptr, true},
    {"RTF (WinHelp Compiler): un solo file", "*.rtf;", ltOneFile, ".rtf", false},
    {"ASCII (Blocco note,...)", "*.txt;*.asc;*.pas;*.c;*.cpp;*.ini;", ltOneFile, ".txt", false},
    {"DOC (Word): un solo file", "*.doc;*.wri;*.rtf;", ltOneFile, ".doc", false},
    {"DOC (Word): un file per ogni pagina", "*.doc;*.wri;*.rtf;", ltManyFiles, nullptr, true},
};

// The number itself is stored, e.g. kind 3 uses "exp\3". Renumbering the kinds would attach saved
// settings to the wrong format.
std::string section(int kind) { return "exp\\" + std::to_string(kind); }

// An empty folder stays empty; adding the slash would turn it into the root "/". A folder that
// already ends in "/" is returned as it is, so repeated calls add nothing.
QString withSlashTFexp(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString qpath(const fs::path& path) { return QString::fromStdString(path.string()); }

QCheckBox* checkBox(const char* name, const char* text)
{
    auto* box = new QCheckBox(QString::fromUtf8(text));
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// A spin box that holds a setting without being seen; LoadKindSettings and SaveKindSettings use it
// like any visible field.
TOzSpinEdit* hiddenSpin(QWidget* parent, const char* name)
{
    auto* spin = new TOzSpinEdit(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->hide();
    return spin;
}

// "Lista" is the report the list opens with; "Icone piccole" a list of small icons.
ListViewStyle styleOf(BrowserView view)
{
    return view == BrowserView::LargeIcons ? ListViewStyle::Icon
         : view == BrowserView::SmallIcons ? ListViewStyle::List
                                           : ListViewStyle::Report;
}

// The error_code overload keeps a missing or locked file from throwing, so leftovers never
// interrupt an export.
void removeQuietly(const fs::path& file)
{
    std::error_code ec;
    fs::remove(file, ec);
}

} // namespace

QString ProgressText(const char* what, int position, int phase, int total)
{
    // Widened to 64 bits before multiplying: position 30,000,000 times 100 would not fit in a
    // 32-bit int. The division truncates, so 3 of 8 gives 300 / 8 = 37 %.
    const int percent = total == 0 ? 0 : int(std::int64_t(position) * 100 / total);
    return QString::fromUtf8(what) + QStringLiteral(" in corso, fase %1: %2%").arg(phase).arg(percent);
}

// Builds the controls by hand, then loads the settings of the default kind, and connects most
// signals last so that filling the controls does not run the handlers.
TFexp::TFexp(DialogServices& services, ExchangeContext context, QWidget* parent)
    : DialogBase("TFexp", services, parent), m_context(std::move(context))
{
    // The handlers found here are kept by position (html, rtf, txt); the destructor walks the same
    // order to put them back. A converter may be null, and its slot then stays empty.
    TXBKconv* converters[] = {m_context.html, m_context.rtf, m_context.txt};
    for (std::size_t i = 0; i < std::size(converters); ++i)
        if (converters[i])
            m_savedProgress[i] = converters[i]->OnExpProgress();
    setWindowTitle(QString::fromUtf8(kExportCaption));
    CBformato = new QComboBox;
    CBformato->setObjectName(QStringLiteral("CBformato"));
    Tabs = new QTabWidget;
    Tabs->setObjectName(QStringLiteral("PageControl1"));

    TSexp = new QWidget;
    TSexp->setObjectName(QStringLiteral("TSexp"));
    ExportList = new ExportListPane(TSexp);
    XBKListHtmlToTx1 = ExportList->List();
    XBKListHtmlToTx1->SetLinkedXBKtoHtml(m_context.html);
    BscegliTutte = new QPushButton(QStringLiteral("Tutte"));
    BscegliTutte->setObjectName(QStringLiteral("BscegliTutte"));
    Bscegli = new QPushButton(QStringLiteral("Scegli..."));
    Bscegli->setObjectName(QStringLiteral("Bscegli"));
    {
        // The three buttons only change how the page list is drawn; ticks and rows are not touched
        // by the lambda.
        const ViewButtons views =
            MakeViewButtons(TSexp, {"SpeedButton4", "SpeedButton5", "SpeedButton6"},
                            [this](BrowserView view) { ExportList->SetViewStyle(styleOf(view)); });
        SpeedButton4 = views.large;
        SpeedButton5 = views.small;
        SpeedButton6 = views.list;
    }
    {
        auto* layout = new QVBoxLayout(TSexp);
        auto* row = new QHBoxLayout;
        for (QWidget* w : {static_cast<QWidget*>(BscegliTutte), static_cast<QWidget*>(Bscegli),
                           static_cast<QWidget*>(SpeedButton4), static_cast<QWidget*>(SpeedButton5),
                           static_cast<QWidget*>(SpeedButton6)})
            row->addWidget(w);
        row->addStretch();
        layout->addLayout(row);
        layout->addWidget(ExportList);
    }
    Tabs->addTab(TSexp, QStringLiteral("Pagine da esportare"));

    TSpath = new QWidget;
    TSpath->setObjectName(QStringLiteral("TSpath"));
    Edit1 = new QLineEdit;
    Edit1->setObjectName(QStringLiteral("Edit1"));
    BCerca = BrowserButton(nullptr, "BCerca", "Cerca");
    Bnuovacart = BrowserButton(nullptr, "Bnuovacart", "Nuova cartella");
    SpeedButton12 = BrowserButton(nullptr, "SpeedButton12", "Directory precedente");
    ToolbarButton972 = BrowserButton(nullptr, "ToolbarButton972", "Refresh");
    Browser = new ExportFolderPane(TSpath);
    LabelPrinc = new QLabel(QStringLiteral("Nome file principale:"));
    Eprinc = new QLineEdit;
    Eprinc->setObjectName(QStringLiteral("Eprinc"));
    {
        auto* layout = new QVBoxLayout(TSpath);
        layout->addWidget(new QLabel(QStringLiteral("Directory per i files esportati:")));
        auto* row = new QHBoxLayout;
        row->addWidget(Edit1);
        for (QWidget* w : {static_cast<QWidget*>(BCerca), static_cast<QWidget*>(Bnuovacart),
                           static_cast<QWidget*>(SpeedButton12), static_cast<QWidget*>(ToolbarButton972)})
            row->addWidget(w);
        layout->addLayout(row);
        layout->addWidget(Browser, 1);
        auto* main = new QHBoxLayout;
        main->addWidget(LabelPrinc);
        main->addWidget(Eprinc);
        layout->addLayout(main);
    }
    Tabs->addTab(TSpath, QStringLiteral("Path"));

    TSopzioni = new QWidget;
    TSopzioni->setObjectName(QStringLiteral("TSopzioni"));
    Bopzioni = new QPushButton(QStringLiteral("Html..."));
    Bopzioni->setObjectName(QStringLiteral("Bopzioni"));
    CBhcp = checkBox("CBhcp", "Avvia compilatore dopo aver esportato in formato RTF-WinHelp o HtmlHelp");
    RBusaReg = new QRadioButton(QStringLiteral("Usa il programma registrato per .HPJ"));
    RBusaReg->setObjectName(QStringLiteral("RBusaReg"));
    RBpath = new QRadioButton(QStringLiteral("Path del compilatore RTF -> Help di Windows:"));
    RBpath->setObjectName(QStringLiteral("RBpath"));
    EhcpPath = new QLineEdit;
    EhcpPath->setObjectName(QStringLiteral("EhcpPath"));
    EhcpPath->setMaxLength(127);
    BSfoglia = new QPushButton(QStringLiteral("..."));
    BSfoglia->setObjectName(QStringLiteral("BSfoglia"));
    CBtitKey = checkBox("CBtitKey", "Utilizza come parole chiave anche i titoli di ogni pagina");
    CBimg = checkBox("CBimg", "immagini nell'RTF");
    // The page size and margins are in no layout, yet they are loaded and saved with the kind, so
    // stored values survive a pass through the dialog.
    Elargh = hiddenSpin(TSopzioni, "Elargh");
    Elungh = hiddenSpin(TSopzioni, "Elungh");
    Etop = hiddenSpin(TSopzioni, "Etop");
    Ebottom = hiddenSpin(TSopzioni, "Ebottom");
    Esx = hiddenSpin(TSopzioni, "Esx");
    Edx = hiddenSpin(TSopzioni, "Edx");
    {
        auto* layout = new QVBoxLayout(TSopzioni);
        layout->addWidget(Bopzioni, 0, Qt::AlignLeft);
        layout->addWidget(CBhcp);
        layout->addWidget(RBusaReg);
        layout->addWidget(RBpath);
        auto* row = new QHBoxLayout;
        row->addWidget(EhcpPath);
        row->addWidget(BSfoglia);
        layout->addLayout(row);
        layout->addWidget(CBtitKey);
        layout->addWidget(CBimg);
        layout->addStretch();
    }
    Tabs->addTab(TSopzioni, QStringLiteral("Opzioni"));

    LabelStatus = new QLabel;
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    BOk = new QPushButton(QStringLiteral("&Esporta"));
    BOk->setObjectName(QStringLiteral("BOk"));
    BAnnulla = new QPushButton(QStringLiteral("A&nnulla"));
    BAnnulla->setObjectName(QStringLiteral("BAnnulla"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Scegli formato:")));
    top->addWidget(CBformato, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(LabelStatus, 1);
    bottom->addWidget(BOk);
    bottom->addWidget(BAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Tabs, 1);
    layout->addLayout(bottom);

    SetOkButton(BOk);
    SetCancelButton(BAnnulla);
    FormCreate(kTFexpTable);

    // The options tab shows again once a kind's settings are loaded.
    ShowTab(*Tabs, Tabs->indexOf(TSopzioni), false);
    for (int kind = 0; kind < int(std::size(kKinds)); ++kind) {
        // Both DOC kinds sit at the end of the enum, so one comparison leaves them out when Word
        // conversion is unavailable. Any kind added after them would fall under the same test.
        if (kind >= kExpDocOne && !m_context.wordAvailable)
            continue;
        // The kind travels as item data, and readers take it from there instead of relying on the
        // position in the combo box.
        CBformato->addItem(QString::fromUtf8(kKinds[kind].text), kind);
    }
    // Must match the initial value of m_kind, since LoadKindSettings reads m_kind and not the
    // combo box.
    CBformato->setCurrentIndex(CBformato->findData(int(kExpRtfOne)));
    LoadKindSettings();

    // QComboBox emits activated only for a choice made by the user. The setCurrentIndex calls here
    // and in SetTargetFile therefore do not run CBformatoClick, and those callers load the
    // settings themselves.
    connect(CBformato, &QComboBox::activated, this, [this] { Guarded([this] { CBformatoClick(); }); });
    ConnectGuarded(BscegliTutte, &QPushButton::clicked, [this] { BscegliTutteClick(); });
    ConnectGuarded(Bscegli, &QPushButton::clicked, [this] { BscegliClick(); });
    ConnectGuarded(Bopzioni, &QPushButton::clicked, [this] { BopzioniClick(); });
    ConnectGuarded(BSfoglia, &QPushButton::clicked, [this] { BSfogliaClick(); });
    ConnectGuarded(BCerca, &QToolButton::clicked, [this] { BCercaClick(); });
    ConnectGuarded(Bnuovacart, &QToolButton::clicked, [this] { BnuovacartClick(); });
    ConnectGuarded(SpeedButton12, &QToolButton::clicked, [this] { Browser->GoToParent(); });
    ConnectGuarded(ToolbarButton972, &QToolButton::clicked, [this] { Browser->Reload(); });
    // The other half of the link between field and browser: ShowFolder sends the field's text to
    // the browser, and moving in the browser writes the folder back. The exports read only the
    // field.
    connect(Browser, &ExportFolderPane::folderChanged, this, [this](const QString& folder) { Edit1->setText(folder); });
    RegisterSearchEdit(Edit1, [this] { ShowFolder(); });
    RegisterSearchEdit(Eprinc, [] {});
    RegisterSearchEdit(EhcpPath, [] {});
    // Connected after the tabs are added, since adding the first one already changes the current
    // tab.
    connect(Tabs, &QTabWidget::currentChanged, this, [this] { Guarded([this] { ShowFolder(); }); });
    // The converter reports page, total, phase, while ShowProgress takes position, phase, total;
    // the lambda swaps the last two. The RTF and text converters get the same handler only when
    // their export starts.
    if (m_context.html)
        m_context.html->SetOnExpProgress([this](const void*, int pag, int tot, int phase) { ShowProgress(pag, phase, tot); });
}

// Saves the current kind even when the dialog is cancelled. The handlers must be replaced here
// because those set by the dialog capture this, and a later export from elsewhere would call into
// a destroyed object.
TFexp::~TFexp()
{
    // An exception leaving a destructor would end the program, and would also skip giving the
    // handlers back below.
    try {
        SaveKindSettings();
    } catch (...) {
        // Settings that cannot be written are lost; the export is not.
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

// Picks the kind from the extension of a given file and fills in name and folder. With no matching
// kind in the combo box, the dialog stays as it was; .doc, for example, matches only when the DOC
// kinds are offered.
void TFexp::SetTargetFile(const fs::path& file)
{
    // Lower-cased to match the table: "Guida.HTM" gives ".htm;".
    const std::string ext = QString::fromStdString(file.extension().string()).toLower().toStdString() + ";";
    for (int i = 0; i < CBformato->count(); ++i) {
        const int kind = CBformato->itemData(i).toInt();
        // A file without extension leaves just ";", which every pattern list contains; the second
        // test keeps it from matching the first kind.
        if (std::string_view(kKinds[kind].extensions).find(ext) == std::string_view::npos || ext == ";")
            continue;
        CBformato->setCurrentIndex(i);
        m_kind = std::uint8_t(kind);
        // Has to come before the name and folder are set, because it overwrites both fields with
        // the document's name and the saved folder.
        LoadKindSettings();
        Eprinc->setText(qpath(file.filename()));
        if (file.has_parent_path())
            Edit1->setText(withSlashTFexp(qpath(file.parent_path())));
        return;
    }
}

// Fills every control from the section of m_kind, then adapts the tabs, the name field and the
// page list to that kind. The caller sets m_kind first; what was in the fields is lost unless
// SaveKindSettings ran before.
void TFexp::LoadKindSettings()
{
    m_loading = true;
    const std::string sec = section(m_kind);
    auto read = [&](const char* name, const char* fallback) {
        // An empty stored value counts as missing and yields the fallback, so a number field
        // cannot be remembered as blank.
        std::string value = ReadSubOption(sec, name);
        return QString::fromStdString(value.empty() ? std::string(fallback) : value);
    };
    // The compiler path is one option shared by all kinds, outside the "exp" sections; a path
    // typed under one kind is there under the next.
    EhcpPath->setText(QString::fromStdString(ReadOption(kHcpPathOption)));
    QString folder = QString::fromStdString(ReadSubOption(sec, "expPathInWindow"));
    // A remembered folder may have been deleted or sit on an absent drive. It is used only if it
    // still exists; otherwise the default folder is created and shown.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = qpath(m_context.defaultFolder);
        std::error_code ec;
        fs::create_directories(m_context.defaultFolder, ec);
    }
    Edit1->setText(withSlashTFexp(folder));
    Elargh->setText(read("largh", "210"));
    Elungh->setText(read("lungh", "297"));
    Etop->setText(read("top", "15"));
    Ebottom->setText(read("bottom", "15"));
    Esx->setText(read("sx", "15"));
    Edx->setText(read("dx", "15"));
    // Only the exact text "1" ticks a box; any other stored text reads as off.
    CBhcp->setChecked(read("runHcp", "1") == QLatin1String("1"));
    CBtitKey->setChecked(read("runTitKey", "0") == QLatin1String("1"));
    CBimg->setChecked(read("runImg", "0") == QLatin1String("1"));
    const bool registered = read("runDefaultHcp", "0") == QLatin1String("1");
    // Both buttons are set because Qt ignores unchecking the checked button of an exclusive pair.
    // Only checking the other one moves the choice.
    RBusaReg->setChecked(registered);
    RBpath->setChecked(!registered);
    ShowTab(*Tabs, Tabs->indexOf(TSopzioni), true);

    const KindRow& row = kKinds[m_kind];
    Browser->SetTreeMode(row.tree);
    SpeedButton12->setVisible(!row.tree);
    LabelPrinc->setVisible(row.mainExtension != nullptr);
    Eprinc->setVisible(row.mainExtension != nullptr);
    Bopzioni->setVisible(m_kind == kExpHtml || m_kind == kExpHtmlHelp);
    XBKListHtmlToTx1->SetListType(row.listType);
    // Kinds with a main file take the document's name each time: a document named Guida gives
    // Guida.chm for HTML Help and Guida.txt for text. A name typed by the user thus does not
    // survive a change of kind. The other kinds hide the field and keep its text.
    fs::path main = fs::path(Eprinc->text().toStdString()).filename();
    if (row.mainExtension) {
        main = m_context.documentFile.filename();
        main.replace_extension(row.mainExtension);
    }
    Eprinc->setText(qpath(main.filename()));
    // BscegliTutteClick decides by this caption, so it is reset before the call below; left at
    // "Nessuna", that call would untick all rows.
    BscegliTutte->setText(QStringLiteral("Tutte"));
    XBKListHtmlToTx1->FillList();
    // The single-output and HTML kinds start with every row ticked. The two file-per-page kinds
    // keep the ticks that FillList leaves.
    if (m_kind != kExpRtfPerPage && m_kind != kExpDocPerPage)
        BscegliTutteClick();
    m_loading = false;
}

// Writes the fields to the section of m_kind, so it must run while m_kind still names the kind on
// screen.
void TFexp::SaveKindSettings()
{
    const std::string sec = section(m_kind);
    auto flag = [](const QCheckBox* box) { return box->isChecked() ? "1" : "0"; };
    WriteSubOption(sec, "expPathInWindow", withSlashTFexp(Edit1->text()).toStdString());
    WriteSubOption(sec, "largh", Elargh->text().toStdString());
    WriteSubOption(sec, "lungh", Elungh->text().toStdString());
    WriteSubOption(sec, "top", Etop->text().toStdString());
    WriteSubOption(sec, "bottom", Ebottom->text().toStdString());
    WriteSubOption(sec, "sx", Esx->text().toStdString());
    WriteSubOption(sec, "dx", Edx->text().toStdString());
    WriteSubOption(sec, "runHcp", flag(CBhcp));
    WriteSubOption(sec, "runTitKey", flag(CBtitKey));
    WriteSubOption(sec, "runImg", flag(CBimg));
    WriteSubOption(sec, "runDefaultHcp", RBusaReg->isChecked() ? "1" : "0");
    WriteOption(kHcpPathOption, EhcpPath->text().toStdString());
}

// The export runs on the window's own thread, so the label is repainted at once instead of waiting
// for the event loop.
void TFexp::ShowProgress(int position, int phase, int total)
{
    LabelStatus->setText(ProgressText("Export", position, phase, total));
    LabelStatus->repaint();
    const int percent = total == 0 ? 0 : int(std::int64_t(position) * 100 / total);
    // Events are processed only at multiples of 20 %, to keep the cost down. User input is left
    // out, so a click cannot start a second export or close the dialog in the middle of this one.
    if (percent % 20 == 0)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Rows carry object references, while the converters want page indexes, so each ticked row is
// looked up in the document. References that no longer lead to a page in use are dropped. The
// result can be empty.
std::vector<std::int32_t> TFexp::RowsTaken() const
{
    std::vector<std::int32_t> pages;
    for (int i = 0; i < XBKListHtmlToTx1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = XBKListHtmlToTx1->topLevelItem(i);
        if (item->checkState(TXBKListHtmlToTx::colTitle) != Qt::Checked)
            continue;
        const TXBKoggetto* page = m_context.document->ObjectByRef(TXBKListHtmlToTx::RowRef(item));
        if (page && page->Kind() == testoHtml && !page->IsFree())
            pages.push_back(page->Index());
    }
    return pages;
}

// The order is binding: saving after the change of m_kind would write the old kind's fields into
// the new kind's section.
void TFexp::CBformatoClick()
{
    SaveKindSettings();
    m_kind = std::uint8_t(CBformato->currentData().toInt());
    LoadKindSettings();
    // The kind may swap the tree for the file list: the one now shown
    // starts at the folder the field names, not at the drive list.
    ShowFolder();
}

// The caption is the state: "Tutte" means the next click ticks every row, "Nessuna" that it clears
// them. Ticking rows by hand does not change it.
void TFexp::BscegliTutteClick()
{
    const bool check = BscegliTutte->text() == QLatin1String("Tutte");
    for (int i = 0; i < XBKListHtmlToTx1->topLevelItemCount(); ++i)
        XBKListHtmlToTx1->topLevelItem(i)->setCheckState(TXBKListHtmlToTx::colTitle,
                                                         check ? Qt::Checked : Qt::Unchecked);
    BscegliTutte->setText(check ? QStringLiteral("Nessuna") : QStringLiteral("Tutte"));
}

// Adds the pages picked in the chooser to the ticks already set; it never clears one. A chooser
// that returns no value leaves the list alone.
void TFexp::BscegliClick()
{
    if (!m_context.choosePages)
        return;
    const auto refs = m_context.choosePages();
    if (!refs)
        return;
    for (int i = 0; i < XBKListHtmlToTx1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = XBKListHtmlToTx1->topLevelItem(i);
        if (std::find(refs->begin(), refs->end(), TXBKListHtmlToTx::RowRef(item)) != refs->end())
            item->setCheckState(TXBKListHtmlToTx::colTitle, Qt::Checked);
    }
}

void TFexp::BopzioniClick()
{
    if (!m_context.html)
        return;
    // Without an open document the options dialog gets an empty prefix.
    std::string prefix;
    if (m_context.document)
        prefix = m_context.html->GetFilePrefix();
    auto options = std::make_unique<TFopzExp>(Services(), *m_context.html, prefix, this);
    if (RunPerUseDialog(std::move(options)) != kResultOk)
        return;
    // FillList rebuilds the rows after the HTML options change, so the ticks are copied first and
    // put back by position. They return only if the row count is the same; otherwise a tick could
    // land on another page, and the state given by FillList stands.
    std::vector<Qt::CheckState> states;
    for (int i = 0; i < XBKListHtmlToTx1->topLevelItemCount(); ++i)
        states.push_back(XBKListHtmlToTx1->topLevelItem(i)->checkState(TXBKListHtmlToTx::colTitle));
    XBKListHtmlToTx1->FillList();
    if (XBKListHtmlToTx1->topLevelItemCount() == int(states.size()))
        for (int i = 0; i < int(states.size()); ++i)
            XBKListHtmlToTx1->topLevelItem(i)->setCheckState(TXBKListHtmlToTx::colTitle, states[std::size_t(i)]);
}

// Starts in the folder of the present path; cancelling leaves the field unchanged.
void TFexp::BSfogliaClick()
{
    if (const auto file = Services().ChooseOpenFile(
            this, QString(), QStringLiteral("File eseguibile (*.exe,*.com)|*.exe;*.com;Tutti i file (*.*)|*.*"),
            fs::path(EhcpPath->text().toStdString()).parent_path()))
        EhcpPath->setText(qpath(*file));
}

void TFexp::BnuovacartClick() { Browser->NewFolder(); }

void TFexp::BCercaClick() { ShowFolder(); }

void TFexp::ShowFolder()
{
    Browser->ShowFolder(Edit1->text());
}

// The explicit ShowFolder is needed because currentChanged is not emitted when the first tab is
// already the current one.
void TFexp::FormShow()
{
    std::error_code ec;
    fs::create_directories(m_context.defaultFolder, ec);
    if (Edit1->text().isEmpty())
        Edit1->setText(qpath(m_context.defaultFolder));
    Tabs->setCurrentWidget(TSexp);
    ShowFolder();
}

std::string TFexp::Folder() const { return withSlashTFexp(Edit1->text()).toStdString(); }

fs::path TFexp::TempFolder() const { return fs::path(m_context.document->GetTempDir()); }

// Settings are written before the export, so they are kept even if it throws. Export failures are
// shown in message boxes on the way and do not affect the return value.
bool TFexp::OkChecks()
{
    SaveKindSettings();
    Export();
    return true;
}

void TFexp::Export()
{
    const std::string folder = Folder();
    // Only the file name is kept: "sub/guida.rtf" becomes "guida.rtf", so the output goes to the
    // chosen folder. Folder() supplies the final slash that the plain joins below count on.
    const std::string main = fs::path(Eprinc->text().toStdString()).filename().string();
    switch (m_kind) {
    case kExpHtml:
        ExportHtml(folder, nullptr);
        break;
    case kExpHtmlHelp:
        ExportHtmlHelp(folder, main);
        break;
    case kExpRtfOne:
        // Path and file name are set on the converter before the call, since ExportRtfOneFile
        // reads the folder back from it.
        m_context.rtf->SetExportPath(folder);
        m_context.rtf->SetExportFileName(folder + main);
        ExportRtfOneFile(RowsTaken());
        break;
    case kExpRtfPerPage:
        m_context.rtf->SetExportPath(folder);
        ExportRtfPerPage(RowsTaken());
        break;
    case kExpWinHelp:
        ExportWinHelp(folder, main);
        break;
    case kExpText: {
        TXBKtoTxt& txt = *m_context.txt;
        txt.SetOnExpProgress([this](const void*, int pag, int tot, int phase) { ShowProgress(pag, phase, tot); });
        txt.SetExportPath(folder);
        txt.SetExportFileName(folder + main);
        // Without an error_code a failure throws, so a folder that cannot be made stops the export
        // before any page is written.
        fs::create_directories(fs::u8path(folder));
        const ExportStatus status = txt.ExportPages(RowsTaken());
        if (!status.ok)
            Services().Messages().ShowError(status.message);
        break;
    }
    case kExpDocOne:
        ExportDoc(folder, main, false);
        break;
    case kExpDocPerPage:
        ExportDoc(folder, main, true);
        break;
    }
}

// Exports the ticked pages into the folder. If pageList is given, it receives the same indexes
// before the export starts, so the HTML Help files can be built from exactly the pages written.
bool TFexp::ExportHtml(const std::string& folder, std::vector<std::int32_t>* pageList)
{
    TXBKtoHtml& html = *m_context.html;
    std::error_code ec;
    // The error is ignored because the is_directory test decides: a folder that already exists is
    // fine, however the creation ended.
    fs::create_directories(fs::u8path(folder), ec);
    if (!fs::is_directory(fs::u8path(folder))) {
        Services().Messages().ShowError("Errore nella creazione directory: \"" + folder
                                        + "\" controlla la linguetta \"path\".");
        return false;
    }
    html.SetExportPath(folder);
    const std::vector<std::int32_t> pages = RowsTaken();
    if (pageList)
        *pageList = pages;
    const ExportStatus status = html.ExportPages(pages);
    if (!status.ok)
        Services().Messages().ShowError(status.message);
    return status.ok;
}

void TFexp::ExportHtmlHelp(const std::string& folder, const std::string& main)
{
    fs::path project = fs::u8path(folder + main);
    std::vector<std::int32_t> pages;
    if (!ExportHtml(folder, &pages))
        return;
    TXBKtoHtml& html = *m_context.html;
    // The project names the contents and index files as they are written.
    const fs::path contents = fs::path(project).replace_extension(TXBKtoHtml::kHelpContentsExtension);
    removeQuietly(contents); // a book without a reading order has none
    html.WriteHtmlHelpContents(contents.string(), pages);
    html.WriteHtmlHelpIndex(fs::path(project).replace_extension(TXBKtoHtml::kHelpIndexExtension).string(), pages,
                            CBtitKey->isChecked());
    const fs::path projectFile = fs::path(project).replace_extension(TXBKtoHtml::kHelpProjectExtension);
    html.WriteHtmlHelpProject(projectFile.string());
    // A .chw left by an earlier export holds an index that belongs to the old book.
    removeQuietly(fs::path(project).replace_extension(".chw"));
    if (RBusaReg->isChecked())
        StartCompiler(projectFile, false);
}

// When there is nothing to run, the user is told so and the project files already written stay in
// the folder for compiling by hand.
void TFexp::StartCompiler(const fs::path& project, bool winHelp)
{
    // No program is registered for WinHelp projects here.
    if (winHelp || !m_context.runner) {
        Services().Messages().ShowInfo(HelpCompilerNotFoundText());
        return;
    }
    const HtmlHelpCompileResult result = CompileHtmlHelp(*m_context.runner, project.string());
    if (!result.ok)
        Services().Messages().ShowInfo(result.message);
}

// A missing launcher and a failed start end alike, with a message and false.
bool TFexp::RunCommandLine(const QString& program, const QStringList& args, const QString& folder)
{
    if (m_context.launcher && m_context.launcher->startProgram(program, args, folder))
        return true;
    Services().Messages().ShowInfo("Errore WiEx");
    return false;
}

// Goes through all pages of the document, not only the ticked ones, skipping free slots. It
// reports as phase 0; with four pages the label reads 0, 25, 50 and 75 %.
void TFexp::UpgradePages()
{
    TXBKset& doc = *m_context.document;
    const int count = doc.ObjectCount(testoHtml);
    for (int i = 0; i < count; ++i) {
        ShowProgress(i, 0, count);
        if (TXBKoggetto* page = doc.GetObject(testoHtml, i); page && !page->IsFree())
            page->UpgradeText();
    }
}

// Expects the export path and file name to be set on the converter already; Export and ExportDoc
// both do so just before calling.
void TFexp::ExportRtfOneFile(const std::vector<std::int32_t>& pages)
{
    TXBKtortf& rtf = *m_context.rtf;
    rtf.SetOnExpProgress([this](const void*, int pag, int tot, int phase) { ShowProgress(pag, phase, tot); });
    UpgradePages();
    fs::create_directories(fs::u8path(rtf.ExportPath()));
    const ExportStatus status = rtf.ExportPages(pages);
    if (!status.ok)
        Services().Messages().ShowError(status.message);
}

// Writes each page to its own file in the converter's export path and returns the names of those
// that succeeded. ExportDoc converts and deletes by that list, so pages skipped or failed must
// stay out of it.
std::vector<std::string> TFexp::ExportRtfPerPage(const std::vector<std::int32_t>& pages)
{
    TXBKtortf& rtf = *m_context.rtf;
    rtf.SetOnExpProgress([this](const void*, int pag, int tot, int phase) { ShowProgress(pag, phase, tot); });
    UpgradePages();
    const std::string path = rtf.ExportPath();
    fs::create_directories(fs::u8path(path));
    std::vector<std::string> names;
    const int count = int(pages.size());
    for (int n = 0; n < count; ++n) {
        const std::int32_t index = pages[std::size_t(n)];
        const std::string name = rtf.GetPageFileName(m_context.document->GetObject(testoHtml, index));
        if (name.empty())
            continue;
        // The converter holds a single output name, so it is set again before each page.
        rtf.SetExportFileName((fs::u8path(path) / name).string());
        const ExportStatus status = rtf.ExportPage(nullptr, nullptr, index);
        ShowProgress(n, 1, count);
        if (!status.ok) {
            Services().Messages().ShowError(status.message);
            // One failed page is reported and the rest still go on.
            continue;
        }
        names.push_back(name);
    }
    return names;
}

// Collects the choices on screen into one request; the writing and the compiler run happen in
// RunWinHelpExport.
void TFexp::ExportWinHelp(const std::string& folder, const std::string& main)
{
    TXBKtortf& rtf = *m_context.rtf;
    rtf.SetOnExpProgress([this](const void*, int pag, int tot, int phase) { ShowProgress(pag, phase, tot); });
    UpgradePages();
    fs::create_directories(fs::u8path(folder));
    WinHelpExportRequest request;
    request.folder = folder;
    request.mainFile = main;
    request.pages = RowsTaken();
    request.titlesAsKeywords = CBtitKey->isChecked();
    request.picturesInRtf = CBimg->isChecked();
    request.runCompiler = CBhcp->isChecked();
    request.useRegistered = RBusaReg->isChecked();
    request.hcpPath = EhcpPath->text().toStdString();
    // If the context has no launcher, a desktop one is made for this call. The local shared_ptr
    // keeps it alive until the export returns.
    std::shared_ptr<Launcher> launcher = m_context.launcher;
    if (!launcher)
        launcher = std::make_shared<DesktopLauncher>();
    RunWinHelpExport(rtf, request, Services().Messages(), *launcher);
}

// Goes by way of RTF: the files are written to "rtftmp" in the document's temporary folder,
// converted into the target folder, then deleted. The RTF converter's path points at the temporary
// folder, so only the conversion touches the user's.
void TFexp::ExportDoc(const std::string& folder, const std::string& main, bool perPage)
{
    TXBKtortf& rtf = *m_context.rtf;
    const fs::path temp = TempFolder() / "rtftmp";
    rtf.SetExportPath(temp.string());
    std::vector<std::string> names;
    if (perPage) {
        names = ExportRtfPerPage(RowsTaken());
    } else {
        // The user typed the final name, so the intermediate file swaps the extension: Guida.doc
        // is first written as Guida.rtf.
        const std::string name = fs::path(main).replace_extension(".rtf").string();
        rtf.SetExportFileName((temp / name).string());
        ExportRtfOneFile(RowsTaken());
        names.push_back(name);
    }
    ConvertRtfToDoc(temp, fs::u8path(folder), names, Services().Messages(), TempFolder(),
                    [this](int position, int count) { ShowProgress(position, 3, count); });
    // Runs only after the conversion has returned, as it reads these files. Only the listed names
    // are removed; the folder itself stays.
    for (const std::string& name : names)
        removeQuietly(temp / name);
}

} // namespace kq
