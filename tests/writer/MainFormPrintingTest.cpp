// The main window's print commands: the print dialog it opens, "Stampa
// tutte" without asking, the current page, the printer and margin setup,
// the /PRINT start and the separate windows' setup items.
#include "components/qt/PaperMarginsDialog.h"
#include "components/qt/TPageSetupDialog.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecord.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/ProgramServices.h"
#include "model/qt/TXBKorderedTree.h"
#include "printing/FrameSetPagePrinter.h"
#include "printing/ImagePrintDevice.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/PrintedPdf.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/writer/ScriptedWriter.h"
#include "tests/support/ForwardingPrintDevice.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/MainForm.h"
#include "writer/dialogs/SecondaryWindows.h"
#include "writer/dialogs/base/PageChoiceList.h"
#include "writer/dialogs/printing/TFprint.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QKeyEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

using namespace kq;
namespace fs = std::filesystem;

namespace {

// Gives back the program's standard output, or an empty string if it did not start or took more
// than 30 seconds. The exit code and the error output are not looked at, so a tool that is not
// installed shows up as an empty title, no text or zero pages.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The multiline option lets ^ and $ match at each line of the listing. From "Title:    Quorin,
// pag: Indice" it takes "Quorin, pag: Indice"; a file with no title line gives an empty string.
QString pdfTitle(const fs::path& pdf)
{
    const QString info = run("pdfinfo", {QString::fromStdString(pdf.string())});
    const QRegularExpressionMatch m = QRegularExpression("^Title:\\s*(.*)$", QRegularExpression::MultilineOption).match(info);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

QString pdfText(const fs::path& pdf)
{
    // The dash sends the text to standard output, where run() reads it, instead of to a file
    // beside the PDF.
    return run("pdftotext", {QString::fromStdString(pdf.string()), "-"});
}

// Zero when pdfinfo gave no page count, so a broken file fails a check for at least one page.
int pdfPages(const fs::path& pdf)
{
    const QString info = run("pdfinfo", {QString::fromStdString(pdf.string())});
    const QRegularExpressionMatch m = QRegularExpression("^Pages:\\s*(\\d+)", QRegularExpression::MultilineOption).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// A sheet of the printer's paper at its resolution, as the page setup's factors expect.
std::unique_ptr<ImagePrintDevice> SheetsOf(const QPrinter& printer, int dpi = 0)
{
    // The full sheet with its margins, not the printable area, so pixel 0,0 is the paper's corner.
    const QSizeF mm = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    const int res = dpi > 0 ? dpi : printer.resolution();
    // Millimetres to pixels: an A4 sheet at 75 dpi is 210 / 25.4 * 75 = 620 wide and 297 / 25.4 *
    // 75 = 877 high, both rounded.
    const auto px = [res](qreal v) { return int(std::lround(v / 25.4 * res)); };
    return std::make_unique<ImagePrintDevice>(QSize(px(mm.width()), px(mm.height())), mm);
}

// The jobs of the window's prints go to a device the test keeps.
using Forward = test::ForwardingPrintDevice;

class PrinterDialogDouble : public PrinterDialog {
public:
    // The counter belongs to the test and is held by reference, so Execute may run only as long as
    // that variable lives.
    explicit PrinterDialogDouble(int& asked) : m_asked(asked) {}
    bool Execute(QPrinter&) override
    {
        ++m_asked;
        // True stands for a dialog that was accepted.
        return true;
    }

private:
    int& m_asked;
};

struct MainFormPrinting : ::testing::Test {
    // A constructor cannot use ASSERT, so a failure here is recorded and the test body still runs.
    MainFormPrinting()
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        book = config.folder() / "esempio.xbk";
        // The tests edit the book and mark it as modified, so they work on a copy and leave the
        // shared example as it is.
        fs::copy_file(test::exampleBook(), book);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        EXPECT_TRUE(form->OpenFile(book));
        // PDF output needs no printer on the machine. The file name is left to each test, since an
        // empty one is a case of its own.
        printer().setOutputFormat(QPrinter::PdfFormat);
        printer().setResolution(600);
    }
    ~MainFormPrinting() override
    {
        // Destroyed here, while the folder holding the open book and the message recorder are
        // still there.
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QPrinter& printer() { return form->PageSetupDialog1().Printer(); }
    // The first live page with that name. A wrong name records a failure and gives null, which the
    // tests use without checking, so ask only for pages the example book has.
    TXBKoggetto* page(const char* name)
    {
        TXBKoggetto* found = nullptr;
        form->mainXBKset().ForEachLive(testoHtml, [&](TXBKoggetto& p) {
            if (!found && p.GetName() == name)
                found = &p;
        });
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Pages that are document links are left out; the tests compare this number with what was
    // printed.
    int livePages()
    {
        int n = 0;
        form->mainXBKset().ForEachLive(testoHtml, [&](TXBKoggetto& p) { n += p.IsDocLink() ? 0 : 1; });
        return n;
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
    fs::path book;
};

TEST_F(MainFormPrinting, ThreeListedPagesGoToOnePdfAndTheStatusBarSaysWhere)
{
    const fs::path pdf = config.folder() / "stampa.pdf";
    printer().setOutputFileName(QString::fromStdString(pdf.string()));
    const char* names[] = {"Indice", "Le tabelle", "Modulo"};
    // The handler runs inside FilePrint(), which comes back after the click on Ok has closed the
    // dialog and the printing is done.
    test::WhenModalShows<TFprint> act([&](TFprint& dialog) {
        for (const char* name : names)
            dialog.AddPageToList(page(name)->GetRef());
        dialog.BOk->click();
    });
    form->FilePrint();
    ASSERT_TRUE(act.came());
    ASSERT_TRUE(fs::exists(pdf));
    // The job carries the name of the first page in the list, although three pages went into it.
    EXPECT_EQ(pdfTitle(pdf), QString("Quorin, pag: Indice"));
    // At least three, because a long page may go on to a second sheet.
    EXPECT_GE(pdfPages(pdf), 3);
    const QString text = pdfText(pdf);
    for (const char* name : names)
        EXPECT_TRUE(text.contains(QString::fromUtf8(name), Qt::CaseInsensitive)) << name;
    // The pages must share the one file and not spill into a numbered one next to it.
    EXPECT_FALSE(fs::exists(config.folder() / "stampa-2.pdf"));
    EXPECT_TRUE(form->statusBar()->currentMessage().contains(QString::fromStdString(pdf.string())))
        << form->statusBar()->currentMessage().toStdString();
    // The printer writes where it was told again.
    EXPECT_EQ(printer().outputFileName(), QString::fromStdString(pdf.string()));
    EXPECT_TRUE(form->mainXBKset().Modified()) << "printing stores the default order";
    EXPECT_TRUE(boxes->calls().empty());
    EXPECT_TRUE(dialogs->boxes.calls().empty());
}

// Without a printer every print is offered a PDF file: declined, nothing is
// printed and nothing is said; accepted, all pages go into that one file.
// The example's cover and "Le immagini cliccabili" printed through
// "Stampa...": each picture takes a line as tall as itself, clear of the
// text above and below it, and a centred picture stands in the middle of
// the text area, as on screen.
TEST_F(MainFormPrinting, PicturesTakeTheirLineAndTheirParagraphsAlignment)
{
    const fs::path pdf = config.folder() / "immagini.pdf";
    printer().setOutputFileName(QString::fromStdString(pdf.string()));
    TXBKset& doc = form->mainXBKset();
    // The cover is found by its index and not by name, and the dialog is then given its reference,
    // as for the other page.
    const TXBKoggetto* cover = doc.GetObject(testoHtml, doc.GetCoverPage());
    ASSERT_NE(cover, nullptr);
    test::WhenModalShows<TFprint> act([&](TFprint& dialog) {
        dialog.AddPageToList(cover->GetRef());
        dialog.AddPageToList(page("Le immagini cliccabili")->GetRef());
        dialog.CBsfondo->setChecked(false); // only the pictures are coloured
        dialog.BOk->click();
    });
    form->FilePrint();
    ASSERT_TRUE(act.came());
    constexpr int dpi = 100;
    // The PDF is turned into images at the same dpi as the margins below, so that all positions
    // are in one unit.
    const auto sheets = test::ReadPrintedPdf(pdf, dpi, config.folder() / "fogli");
    ASSERT_FALSE(sheets.empty());
    const TPageSetupDialog& setup = form->PageSetupDialog1();
    // Margins are kept in hundredths of a millimetre, 2540 to the inch: a margin of 2000 is 2000 /
    // 2540 * 100 = 79 pixels.
    const double left = setup.MarginLeft() / 2540.0 * dpi;
    const double right = setup.MarginRight() / 2540.0 * dpi;
    const struct {
        const char* below; // the text of the line after the picture
    } cases[] = {{"a cura di KQ"}, {"Un clic sul riquadro"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.below);
        const test::PrintedSheet* sheet = test::SheetWith(sheets, c.below);
        ASSERT_NE(sheet, nullptr);
        ASSERT_FALSE(sheet->picture.isEmpty());
        EXPECT_TRUE(test::WordsUnderPicture(*sheet).isEmpty()) << test::WordsUnderPicture(*sheet).join(' ').toStdString();
        // Touching is allowed, overlapping is not: the picture has to end at or above the top of
        // the line that follows it.
        EXPECT_LE(sheet->picture.bottom(), sheet->LineBox(c.below).top());
        // The middle between the margins, which is the sheet's middle only when both are equal. On
        // a sheet 827 wide with 100 at the left and 50 at the right it is (100 + 827 - 50) / 2 =
        // 438.5, not 413.5.
        const double textCentre = (left + sheet->image.width() - right) / 2;
        // Three pixels at 100 dpi are about three quarters of a millimetre, enough for rounding.
        EXPECT_NEAR(QRectF(sheet->picture).center().x(), textCentre, 3.0);
    }
    // The loop has already asserted that this sheet is there, so the pointer is used without
    // another check.
    const test::PrintedSheet* cover0 = test::SheetWith(sheets, "a cura di KQ");
    EXPECT_NEAR(QRectF(cover0->picture).center().x(), cover0->LineBox("a cura di KQ").center().x(), 3.0);
}

TEST_F(MainFormPrinting, PrintAllWithoutAPrinterOffersOnePdfForAllPages)
{
    // An empty file name puts the window in the state of having no printer to write to.
    printer().setOutputFileName(QString());
    // Pins the example's count, so that the comparisons with livePages() below cannot pass on an
    // empty book.
    EXPECT_EQ(livePages(), 14);
    // No file name is queued, so the offer is turned down: it counts as asked, and neither
    // recorder may hold a message.
    form->Stampatutte1Click();
    EXPECT_EQ(dialogs->asked, 1);
    EXPECT_TRUE(boxes->calls().empty());
    EXPECT_TRUE(dialogs->boxes.calls().empty());
    // After a print that was turned down the window has to be free for the next command.
    EXPECT_TRUE(form->idle());
    EXPECT_TRUE(form->isEnabled());

    const fs::path pdf = config.folder() / "tutte.pdf";
    dialogs->files.push_back(pdf);
    form->Stampatutte1Click();
    // The count runs on from the first print. Asking again for each of the 14 pages would bring it
    // to 15.
    EXPECT_EQ(dialogs->asked, 2) << "asked once for all pages";
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_GE(pdfPages(pdf), livePages());
    EXPECT_FALSE(fs::exists(config.folder() / "tutte-2.pdf"));
    EXPECT_TRUE(boxes->calls().empty());
    EXPECT_TRUE(form->statusBar()->currentMessage().contains(QString::fromStdString(pdf.string())));
    // The file chosen for this print is not kept as the printer's own.
    EXPECT_TRUE(printer().outputFileName().isEmpty()) << "the next print asks again";
}

TEST_F(MainFormPrinting, PrintAllPrintsEveryPageOfTheDefaultOrder)
{
    // At the 600 dpi of the fixture an A4 sheet would be about 4961 x 7016 pixels, 64 times as
    // many, for each sheet drawn.
    printer().setResolution(75); // sheets of a few hundred pixels
    auto owned = SheetsOf(printer());
    ImagePrintDevice* device = owned.get();
    // The window gets a new forwarding object whenever it asks and may destroy it after the job,
    // while the real device stays with the test and can be read afterwards. No print may follow
    // once the test has let go of that device.
    form->SetPrintDevices([device] { return std::make_unique<Forward>(*device); });
    form->Stampatutte1Click();
    // One title for each page: the count shows that no page was skipped or printed twice over.
    EXPECT_EQ(int(device->Titles().size()), livePages());
    EXPECT_TRUE(boxes->calls().empty());
    EXPECT_TRUE(form->idle());
}

TEST_F(MainFormPrinting, TheCurrentPageWithUnsavedEditsPrintsTheEditedTextAndItsColour)
{
    // The button's state is set first, since its click handler is called by hand and no mouse
    // click has pressed it.
    form->SetEditButtonDown(true);
    form->EditButtonClick();
    ASSERT_TRUE(form->editModeOn());
    TXBKoggetto* modulo = page("Modulo");
    modulo->Record().Page().SetBackgroundColour(0x0000FF); // red
    // The page is coloured before it is shown and typed into after, so both edits are on the page
    // being printed.
    form->Editor().SetMainPageNumber(modulo->Index());
    TXBKbox* box = form->Editor().MainPageView()->Box();
    ASSERT_NE(box, nullptr);
    box->setFocus();
    QTest::keyClicks(box, "Zebrato ");
    // Nothing is saved from here on, so the printed word can have come only from the edited page.
    ASSERT_TRUE(form->IsModified());

    const fs::path pdf = config.folder() / "corrente.pdf";
    printer().setOutputFileName(QString::fromStdString(pdf.string()));
    form->Stampapaginacorrente1Click();
    EXPECT_TRUE(pdfText(pdf).contains("Zebrato")) << pdfText(pdf).toStdString();
    EXPECT_EQ(pdfTitle(pdf), QString("Quorin, pag: Modulo"));

    // The words were read from the PDF; the colour is checked in a second print, drawn as an image
    // whose pixels can be read.
    printer().setResolution(75); // sheets of a few hundred pixels
    auto device = SheetsOf(printer());
    ImagePrintDevice* kept = device.get();
    form->SetPrintDevices([kept] {
        return std::make_unique<Forward>(*kept);
    });
    form->Stampapaginacorrente1Click();
    ASSERT_FALSE(kept->Sheets().empty());
    // Two pixels from the corner lie in the margin at 75 dpi, under a millimetre from the edge, so
    // the colour must fill the whole sheet and not just the text area.
    EXPECT_EQ(kept->Sheets()[0].pixel(2, 2), qRgb(255, 0, 0));
    EXPECT_TRUE(boxes->calls().empty());
}

// A fresh settings folder and no printer: the current page is offered a
// PDF; a print that fails leaves the printer usable for the next one.
TEST_F(MainFormPrinting, TheCurrentPageWithoutAPrinterGoesToAPdfAfterAFailedPrint)
{
    printer().setOutputFileName(QString());
    dialogs->files.push_back(config.folder() / "manca" / "corrente.pdf"); // no such folder
    form->Stampapaginacorrente1Click();
    // One print that fails gives one message, not one from each step that noticed.
    ASSERT_EQ(boxes->texts().size(), 1u);
    const std::string message = boxes->texts().front();
    EXPECT_EQ(message, "Nessuna stampante raggiungibile nell'ambiente Windows.\rUscire dal programma ed usare il "
                       "pannello di controllo per installare stampanti. (Impossibile avviare la stampa.)");
    EXPECT_TRUE(form->idle());

    const fs::path pdf = config.folder() / "corrente.pdf";
    dialogs->files.push_back(pdf);
    form->Stampapaginacorrente1Click();
    EXPECT_EQ(dialogs->asked, 2);
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_GE(pdfPages(pdf), 1);
    // Still the single message of the failed print: the second one went through without a word.
    EXPECT_EQ(boxes->texts().size(), 1u);
    EXPECT_TRUE(form->statusBar()->currentMessage().contains(QString::fromStdString(pdf.string())));
}

TEST_F(MainFormPrinting, TheOrderCommandOpensModeOneAndCancelLeavesTheDocument)
{
    // Cleared so that the flag tells what the dialog did, and not what opening the book left.
    form->mainXBKset().SetModified(false);
    // Cancel goes first: Ok leaves the document modified, and a Cancel after it could no longer be
    // told apart.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        QString caption;
        bool printTab = true;
        test::WhenModalShows<TFprint> act([&](TFprint& dialog) {
            caption = dialog.windowTitle();
            printTab = dialog.PageControl1->isTabVisible(dialog.PageControl1->indexOf(dialog.TSstampa));
            dialog.BaddCapitoloClick(false);
            // The new chapter's caption edit ends with Enter, taking the caption.
            TXBKorderedTree& tree = *dialog.XBKorderedTree1;
            // With no edit field open on the current row there is nothing to end, and the step is
            // passed over.
            if (QWidget* editor = tree.indexWidget(tree.currentIndex())) {
                // Sent straight to the edit field, so it works without the keyboard focus.
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(editor, &enter);
                QCoreApplication::processEvents();
            }
            (ok ? dialog.Bokey : dialog.BAnnulla)->click();
        });
        form->Ordinepredefinitopagine1Click();
        ASSERT_TRUE(act.came());
        EXPECT_EQ(caption, QString::fromUtf8(kOrderCaption));
        EXPECT_FALSE(printTab);
        EXPECT_EQ(form->mainXBKset().Modified(), ok);
    }
}

TEST_F(MainFormPrinting, PrinterSetupFromASeparateWindowRunsTheMainWindowsCommand)
{
    int asked = 0;
    // One double serves both calls. That its count goes to 1 and then 2 shows that the separate
    // window and the main window reach the same printer dialog.
    form->SetPrinterDialog(std::make_unique<PrinterDialogDouble>(asked));
    form->secondaryWindows().Host().PrinterSetup();
    EXPECT_EQ(asked, 1);
    form->Impostastampante1Click();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(boxes->calls().empty());
}

// The printer setup chooses a printer and prints nothing: its title and
// button say so, and its page-range choice is in Italian.
TEST_F(MainFormPrinting, PrinterSetupSaysWhatItDoes)
{
    QString title;
    QStringList buttons;
    QStringList choices;
    // The texts are copied out while the dialog shows, because its widgets may be gone once the
    // command returns.
    test::WhenModalShows<QPrintDialog> act([&](QPrintDialog& d) {
        title = d.windowTitle();
        // Hidden buttons are skipped, as the user does not see them. The ampersand that marks the
        // shortcut letter is taken out, so "&Ok" is compared as "Ok".
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->isVisible())
                buttons << b->text().remove('&');
        // The choices are gathered whether they are visible or not, unlike the buttons.
        for (QRadioButton* r : d.findChildren<QRadioButton*>())
            choices << r->text().remove('&');
        d.reject();
    });
    form->Impostastampante1Click();
    ASSERT_TRUE(act.came());
    EXPECT_EQ(title, QString("Imposta stampante"));
    EXPECT_TRUE(buttons.contains("Ok")) << buttons.join(',').toStdString();
    EXPECT_FALSE(buttons.contains("Stampa")) << buttons.join(',').toStdString();
    EXPECT_FALSE(buttons.contains("Print")) << buttons.join(',').toStdString();
    EXPECT_TRUE(choices.contains("Pagine")) << choices.join(',').toStdString();
    EXPECT_FALSE(choices.contains("Pages")) << choices.join(',').toStdString();
}

// The order tab shows its preview and its buttons at a usable width.
TEST_F(MainFormPrinting, TheOrderTabShowsItsPreviewAndButtons)
{
    int preview = 0, add = 0, choose = 0, addHint = 0;
    test::WhenModalShows<TFprint> act([&](TFprint& d) {
        // The layout has to be carried out first, or the widths would be those from before the
        // dialog was arranged.
        QCoreApplication::processEvents();
        preview = d.PreviewOrd->width();
        add = d.BaddPagina->width();
        addHint = d.BaddPagina->sizeHint().width();
        // A hidden button still has a width, so it is noted as -1 and fails the check below.
        choose = d.BScegli->isVisible() ? d.BScegli->width() : -1;
        d.BAnnulla->click();
    });
    form->Ordinepredefinitopagine1Click();
    ASSERT_TRUE(act.came());
    EXPECT_GE(preview, 200);
    // A button narrower than its size hint would cut its caption.
    EXPECT_GE(add, addHint);
    EXPECT_GT(choose, 20);
}

TEST_F(MainFormPrinting, MenusAndToolbarRunThePrintCommands)
{
    for (const char* name : {"FilePrintItem", "PrintButton", "Stampatutte1", "Stampapaginacorrente1",
                             "Impostastampante1", "Impostamargini1", "Ordinepredefinitopagine1"}) {
        QAction* a = form->action(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(a->isEnabled()) << name;
    }
    EXPECT_EQ(form->action("FilePrintItem")->shortcut(), QKeySequence("Ctrl+P"));
    // Cancelled at once: the test asks just that the toolbar button opens the same dialog as the
    // menu item.
    test::WhenModalShows<TFprint> act([&](TFprint& dialog) { dialog.BAnnulla->click(); });
    form->action("PrintButton")->trigger();
    EXPECT_TRUE(act.came());
}

// Run by MarginsComeBackInANewProcess in a process of its own.
TEST(MainFormPrintingChild, PrintsTheStoredProfile)
{
    // An ordinary run of all tests passes here without the variable and skips this one, since no
    // parent has stored margins for it.
    if (qEnvironmentVariableIsEmpty("KQ_MARGINS_CHILD"))
        GTEST_SKIP() << "runs only as the child of MarginsComeBackInANewProcess";
    auto services = MakeProgramServices(writer::kProgramName);
    writer::TMainForm form(services);
    TPageSetupDialog& setup = form.PageSetupDialog1();
    // Loads the stored profile under its name; the margins printed below come from there, as
    // nothing in this process sets them.
    setup.SetIniSettings("PrinterSettings1");
    const QPageLayout layout = setup.Printer().pageLayout();
    // The parent looks for this line word for word, so the order and the single blanks are part of
    // the agreement between the two tests.
    std::cout << "PROFILE " << (layout.pageSize().id() == QPageSize::A4 ? "A4" : "other") << ' '
              << (layout.orientation() == QPageLayout::Landscape ? "landscape" : "portrait") << ' '
              << setup.MarginLeft() << ' ' << setup.MarginTop() << ' ' << setup.MarginRight() << ' '
              << setup.MarginBottom() << std::endl;
}

TEST_F(MainFormPrinting, MarginsComeBackInANewProcess)
{
    printer().setPageSize(QPageSize(QPageSize::A4));
    // The PDF output gets the margins dialog made for it, not the system's.
    QString title;
    test::WhenModalShows<PaperMarginsDialog> act([&](PaperMarginsDialog& d) {
        title = d.windowTitle();
        d.Landscape->click();
        // The dialog takes millimetres and the stored margins are in hundredths, so 20 is expected
        // back as 2000.
        for (QDoubleSpinBox* box : {d.Left, d.Top, d.Right, d.Bottom})
            box->setValue(20);
        d.accept();
    });
    form->Impostamargini1Click();
    ASSERT_TRUE(act.came());
    EXPECT_EQ(title, QString("Imposta margini"));

    QProcess child;
    // The child gets this process's environment and the one variable that keeps its test from
    // being skipped.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KQ_MARGINS_CHILD", "1");
    child.setProcessEnvironment(env);
    // The same test program is started again with a filter for the one test, so the values must
    // come from what was stored and not from memory.
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=MainFormPrintingChild.PrintsTheStoredProfile"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    // Searched for within the output, because the test framework prints its own lines around it.
    EXPECT_TRUE(out.contains("PROFILE A4 landscape 2000 2000 2000 2000")) << out.toStdString();
}

TEST(MainFormPrintStart, ThePrintSwitchOpensThePrintDialogAfterTheWindowShows)
{
    test::TempConfig config;
    auto services = MakeProgramServices(writer::kProgramName);
    auto boxes = std::make_shared<MessageBoxRecorder>();
    services->messages = boxes;
    writer::StartSwitches switches;
    // Stands for a start with /PRINT; no command is triggered by the test itself.
    switches.first = writer::StartSwitch::Print;
    writer::TMainForm form(services, switches);
    form.SetDialogServices(std::make_unique<test::ScriptedDialogServices>());
    QElapsedTimer clock;
    // -1 stays if the dialog never opened, and would fail the lower limit at the end.
    qint64 openedAfter = -1;
    test::WhenModalShows<TFprint> act([&](TFprint& dialog) {
        openedAfter = clock.elapsed();
        dialog.BAnnulla->click();
    });
    // Started before show(), so the time includes the showing. The handler that reads it cannot
    // run earlier, as no dialog has been opened yet.
    clock.start();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Keeps handling events until the dialog has come, for at most five seconds; the dialog opens
    // from the event loop and not within show().
    QTRY_VERIFY_WITH_TIMEOUT(act.came(), 5000);
    EXPECT_GE(openedAfter, 280); // a loaded machine only makes it later
}

} // namespace
