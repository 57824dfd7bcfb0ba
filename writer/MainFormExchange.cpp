// The export and import commands, the converters they drive, the office
// suite's detection, and what opening an RTF, DOC or HTML file does.
#include "writer/MainForm.h"

#include "convert/HtmlReader.h"
#include "convert/TXBKtoHtml.h"
#include "convert/TXBKtoTxt.h"
#include "convert/TXBKtortf.h"
#include "convert/qt/ProcessProgramRunner.h"
#include "convert/qt/RtfPngDecoder.h"
#include "convert/qt/RtfQtServices.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/DocLinks.h"
#include "model/TOggettiHel.h"
#include "model/TXBKset.h"
#include "model/uMsgDirBoxes.h"
#include "platform/qt/Launcher.h"
#include "writer/TFErr.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/PerUseDialog.h"
#include "writer/dialogs/exchange/TFScegliApriHtml.h"
#include "writer/dialogs/exchange/TFexp.h"
#include "writer/dialogs/exchange/TFimp.h"
#include "writer/dialogs/exchange/WordConversion.h"
#include "writer/dialogs/links/TFscegliPag.h"
#include "writer/dialogs/search/TFTrovaFile.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>

namespace fs = std::filesystem;

namespace kq::writer {

namespace {

// The window builds its HTML and RTF converters here, hands them to the export and import dialogs
// in an ExchangeContext, and decides how an HTML or dropped file enters a document.
// setupExchangeConverters must run before exchangeContext, which passes on raw pointers to
// converters the window owns. Imports through TFimp share one pattern: count the styles, run the
// import, call EditorAddStyle if the count changed, then refresh the text interface. OpenHtmlFile
// and ImportDroppedFiles first read a marker in the page that can name its source document.
constexpr const char* kSaveFirst = "E' necessario salvare il file anche in locale,\rlo faccio?";

int styleCount(const TXBKset& document) { return document.ObjectCount(stileParagrafo); }

} // namespace

void TMainForm::setupExchangeConverters()
{
    m_htmlConverter = std::make_unique<TXBKtoHtml>(m_services->Messages());
    m_htmlConverter->SetLinkedXBKset(m_document.get());
    // The writer's page files end in ".htm" until the options say otherwise,
    // as its options dialog shows them.
    m_htmlConverter->ExpTipoExt = 0;
    m_htmlConverter->ReadOptions();
    m_htmlConverter->decodePng = DecodeRtfPng;
    // Links to documents on "cddrive:" name the file the setting points at;
    // an export asks nothing.
    m_htmlConverter->cdPath = [](std::string_view part) {
        RegistryCdPathSetting setting;
        return GetCdPath(part, false, setting, {});
    };
    m_htmlConverter->SetOnExpProgress(
        [this](const void*, int page, int total, int phase) { mainXBKtoHtmlExpProgress(page, total, phase); });
    m_rtfConverter = std::make_unique<TXBKtortf>(m_services->Messages());
    m_rtfConverter->SetLinkedXBKset(m_document.get());
    m_rtfConverter->services = QtRtfServices();
}

// One test folder for both ways in: the test files never meet a dialog's.
bool TMainForm::DetectWord()
{
    return wordDetection().Detect(m_viewerMode, fs::path(m_document->GetTempDir()) / "wordtest");
}

void TMainForm::DetectWordInBackground()
{
    if (!m_viewerMode)
        wordDetection().Start(fs::path(m_document->GetTempDir()) / "wordtest");
}

// Made at first use, so the background start and a later DetectWord work on the same object.
WordDetection& TMainForm::wordDetection()
{
    if (!m_wordDetection)
        m_wordDetection = std::make_unique<WordDetection>();
    return *m_wordDetection;
}

// The callbacks capture the window, and the document and converters are passed as raw pointers, so
// a context must not outlive this form. DetectWord runs at each call, even when the caller wants
// just one of the callbacks.
ExchangeContext TMainForm::exchangeContext()
{
    ExchangeContext context;
    context.document = m_document.get();
    context.html = m_htmlConverter.get();
    context.rtf = m_rtfConverter.get();
    context.txt = m_txtConverter.get();
    context.documentFile = m_currentFile;
    context.wordAvailable = DetectWord();
    context.defaultFolder = DefaultExchangeFolder();
    if (!m_launcher)
        m_launcher = std::make_shared<DesktopLauncher>();
    context.launcher = m_launcher;
    context.runner = std::make_shared<ProcessProgramRunner>();
    context.choosePages = [this]() -> std::optional<std::vector<std::int32_t>> {
        std::vector<std::int32_t> refs;
        auto chooser = std::make_unique<TFscegliPag>(dialogServices(), m_document.get(), m_editor, this);
        if (RunPerUseDialog<TFscegliPag>(std::move(chooser), [&](TFscegliPag& d) { refs = d.ChosenRefs(); })
            != DialogBase::kResultOk)
            return std::nullopt;
        return refs;
    };
    context.showPage = [this](int page) { m_editor->SetMainPageNumber(page); };
    context.mainPage = [this] { return m_editor->MainPageNumber(); };
    // An accepted dialog without a file counts as a cancel, so a caller that gets a value has a
    // non-empty name.
    context.findFile = [this](const QString& name) -> std::optional<QString> {
        auto finder = std::make_unique<TFTrovaFile>(dialogServices(), m_document->SharedServices(), this);
        finder->Mode = 0;
        finder->SetSingleFile(name);
        QString chosen;
        if (RunPerUseDialog<TFTrovaFile>(std::move(finder), [&](TFTrovaFile& d) { chosen = d.ChosenFile; })
            != DialogBase::kResultOk || chosen.isEmpty())
            return std::nullopt;
        return chosen;
    };
    // With no preselected object the chooser gets -1 as its reference. A cancelled choice comes
    // back as an empty ChosenImage.
    context.chooseBackground = [this](TXBKoggetto* preselected) -> ChosenImage {
        std::optional<ChosenImage> picked = ChooseOneImage(preselected ? preselected->GetRef() : -1, 0);
        return picked ? std::move(*picked) : ChosenImage{};
    };
    context.showReport = [this](const QString& text) {
        TFErr report(this);
        report.setWindowTitle(QStringLiteral("Report importazione Win Help:"));
        report.Memo2()->setPlainText(text);
        report.exec();
    };
    return context;
}

// Storing the page comes first, so that the modified check and any save take in whatever it
// changes. Declining the save gives up the export: the dialog opens only when the document was
// unmodified or SaveBeforeExport has run.
void TMainForm::OpenExportDialog(const fs::path& target)
{
    if (m_viewerMode)
        return;
    StorePage();
    if (IsModified()) {
        if (m_services->Messages().AskYesNo(kSaveFirst) != kIdYes)
            return;
        SaveBeforeExport();
    }
    // Emptied first so that GetFilePrefix starts without the prefix left by an earlier export.
    m_htmlConverter->filePrefix.clear();
    m_htmlConverter->filePrefix = m_htmlConverter->GetFilePrefix();
    auto dialog = std::make_unique<TFexp>(dialogServices(), exchangeContext(), this);
    dialog->SetTargetFile(target);
    RunPerUseDialog(std::move(dialog));
    statusBar()->clearMessage();
}

namespace {

// Works on a copy, so the current file's path is untouched. A name like book.abc becomes book.htm;
// an empty path becomes just .htm.
fs::path withExtension(fs::path file, const char* extension)
{
    file.replace_extension(extension);
    return file;
}

} // namespace

void TMainForm::BFileExportClick() { OpenExportDialog(withExtension(m_currentFile, ".htm")); }
void TMainForm::EsportaHtml1Click() { OpenExportDialog(withExtension(m_currentFile, ".htm")); }
void TMainForm::EsportaWinHelp1Click() { OpenExportDialog(withExtension(m_currentFile, ".rtf")); }
void TMainForm::EsportaHtmlHelp1Click() { OpenExportDialog(withExtension(m_currentFile, ".hhp")); }

void TMainForm::Importa1Click()
{
    if (m_viewerMode)
        return;
    const int styles = styleCount(*m_document);
    auto dialog = std::make_unique<TFimp>(dialogServices(), exchangeContext(), this);
    dialog->PathTabs->setCurrentWidget(dialog->TSnormalPath);
    RunPerUseDialog(std::move(dialog));
    statusBar()->clearMessage();
    if (styleCount(*m_document) != styles)
        EditorAddStyle();
    UpdateTextInterface();
}

// Imports without running the dialog: a TFimp is filled and its Import called directly. The first
// file goes in through AddFile and the rest one by one through DropFiles, so three files make one
// AddFile and two DropFiles calls. The inner block destroys the dialog before the styles are
// counted again.
void TMainForm::ImportFilesAtOnce(const std::vector<fs::path>& files)
{
    if (files.empty())
        return;
    const int styles = styleCount(*m_document);
    {
        TFimp dialog(dialogServices(), exchangeContext(), this);
        dialog.PathTabs->setCurrentWidget(dialog.TSnormalPath);
        dialog.AddFile(QString::fromStdString(files.front().string()));
        for (std::size_t i = 1; i < files.size(); ++i)
            dialog.DropFiles({QString::fromStdString(files[i].string())});
        QApplication::setActiveWindow(this);
        dialog.Import();
    }
    statusBar()->clearMessage();
    if (styleCount(*m_document) != styles)
        EditorAddStyle();
    UpdateTextInterface();
}

// Asks how to open the page, lowers the choice to one that can be carried out, then runs it. With
// ask set, the question about unsaved changes comes before NewDocument or a loaded copy replaces
// the open document; choices 0 and 6 add to the open document and skip it.
void TMainForm::OpenHtmlFile(const fs::path& file, bool ask)
{
    const int styles = styleCount(*m_document);
    const HtmlPageMarker marker = ReadPageMarker(file.string());
    auto choice = std::make_unique<TFScegliApriHtml>(dialogServices(), this);
    choice->SourceDocument = QString::fromStdString(marker.documentPath);
    choice->findFile = exchangeContext().findFile;
    int code = -1;
    fs::path source;
    RunPerUseDialog<TFScegliApriHtml>(std::move(choice), [&](TFScegliApriHtml& d) {
        code = d.Choice;
        source = fs::path(d.SourceDocument.toStdString());
    });
    if (code < 0)
        return;
    std::error_code ec;
    const bool sourceExists = !source.empty() && fs::is_regular_file(source, ec);
    auto importHere = [&] { ImportFilesAtOnce({file}); };
    auto newDocument = [&] {
        if (ask)
            AskSaveChanges();
        NewDocument();
    };
    // Runs the import dialog on its TSrecur tab, with the file as both first entry and root. If
    // the dialog is not accepted, the new document stays and shows its cover page.
    auto followingLinks = [&] {
        newDocument();
        TFimp dialog(dialogServices(), exchangeContext(), this);
        dialog.AddFile(QString::fromStdString(file.string()));
        dialog.Eroot->setText(QString::fromStdString(file.string()));
        dialog.PathTabs->setCurrentWidget(dialog.TSrecur);
        dialog.BDetListaClick();
        if (dialog.exec() != DialogBase::kResultOk)
            m_editor->SetMainPageNumber(m_document->GetCoverPage());
    };
    // Choices that need a source document or a callback fall back when it is absent. For example,
    // 5 without a source becomes 1, so the later tests pass it by and the page is imported into a
    // new document. Choices 3 and 4 without a source are left alone, as their cases follow the
    // links instead.
    if (code == 5 && !sourceExists)
        code = 1;
    if (code == 6 && !sourceExists)
        code = 0;
    if ((code == 5 || code == 6) && !copyPageFromDocument)
        code = code == 5 ? 1 : 0;
    if (code == 4 && sourceExists && !openCopyOfDocument)
        code = 2;
    switch (code) {
    case 0:
        importHere();
        break;
    case 1:
        newDocument();
        importHere();
        break;
    case 2:
        followingLinks();
        break;
    case 3:
        if (!sourceExists) {
            followingLinks();
            break;
        }
        OpenAnyFile(source, false);
        if (marker.pageIndex != -1)
            m_editor->SetMainPageNumber(marker.pageIndex);
        // Leaves before the modified mark below, because the source document was opened as itself
        // and nothing was imported.
        return;
    case 4:
        if (!sourceExists) {
            followingLinks();
            break;
        }
        // No value means a cancel, an empty path asks for a new document, and another path is
        // loaded. The save question comes after the choice, so a cancel never reaches it.
        if (const auto chosen = openCopyOfDocument(source)) {
            if (ask)
                AskSaveChanges();
            if (chosen->empty())
                NewDocument();
            else
                LoadDocument(*chosen, true);
            break;
        }
        // Cancel in the dialog leaves the open document as it was.
        return;
    case 5:
        newDocument();
        m_editor->SetMainPageNumber(m_document->GetCoverPage());
        copyPageFromDocument(source, marker.pageIndex);
        break;
    case 6:
        // One past the number of testoHtml objects: with 7 of them the editor is set to page 8
        // before the copy is made.
        m_editor->SetMainPageNumber(m_document->ObjectCount(testoHtml) + 1);
        copyPageFromDocument(source, marker.pageIndex);
        break;
    default:
        return;
    }
    // Choices 1 to 5 that get this far made a new document or loaded a copy, so the result is
    // marked modified and the edit button is pressed in code. Choices 0 and 6 worked in the
    // document already open and are left out.
    if (code >= 1 && code <= 5) {
        SetModified(true);
        SetEditButtonDown(true);
        EditButtonClick();
    }
    if (styleCount(*m_document) != styles)
        EditorAddStyle();
    UpdateTextInterface();
}

} // namespace kq::writer

namespace kq::writer {

// Only the first file's marker is read. If it names an existing document and the copy callback is
// set, the page is copied from there and no dialog opens; otherwise the import dialog starts with
// that file.
void TMainForm::ImportDroppedFiles(const QStringList& files)
{
    if (files.isEmpty())
        return;
    const fs::path first(files.front().toStdString());
    const HtmlPageMarker marker = ReadPageMarker(first.string());
    std::error_code ec;
    if (!marker.documentPath.empty() && fs::is_regular_file(fs::path(marker.documentPath), ec)
        && copyPageFromDocument) {
        copyPageFromDocument(fs::path(marker.documentPath), marker.pageIndex);
        return;
    }
    const int styles = styleCount(*m_document);
    {
        TFimp dialog(dialogServices(), exchangeContext(), this);
        dialog.AddFile(files.front());
        dialog.PathTabs->setCurrentWidget(dialog.TSnormalPath);
        // Later files that do not match the dialog's kind are skipped; notes.rtf, for instance, is
        // tested as .rtf.
        for (int i = 1; i < files.size(); ++i)
            if (dialog.FileMatchesKind(QStringLiteral(".") + QFileInfo(files[i]).suffix()))
                dialog.DropFiles({files[i]});
        QApplication::setActiveWindow(this);
        dialog.exec();
    }
    if (styleCount(*m_document) != styles)
        EditorAddStyle();
    UpdateTextInterface();
}

} // namespace kq::writer
