// Printing whole pages: the flow of lines over sheets, header and footer,
// numbering, tables and backgrounds, and a document left as it was.
#include "printing/ImagePrintDevice.h"
#include "printing/PrintViews.h"
#include "printing/QPrinterDevice.h"
#include "printing/TMyyTableP.h"
#include "printing/TXBKboxP.h"
#include "printing/TXBKpageP.h"
#include "printing/TXBKparagP.h"

#include "editor/DocumentUndo.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace kq {
namespace {

using views::addPage;
using views::pageMarkup;

// An inch is 2540 hundredths of a millimetre, so this turns margins in that unit into printer
// pixels: 2500 gives about 591.
constexpr float kFactor600 = 600.0f / 2540;
// 25 mm margins all round, 600 dpi.
const PrintSetup kSetup25{2500, 2500, 2500, 2500, kFactor600, kFactor600};

// A new document ready to print, with its message boxes recorded instead of shown, so that a test
// can count them and compare their text.
struct PrintDocument {
    PrintDocument()
    {
        doc.New();
        boxes = std::make_shared<MessageBoxRecorder>();
        test::changeServices(doc, [&](DocumentServices& s) {
            s.messages = boxes;
            InstallEditorPageViews(s);
            InstallPrintViews(s);
        });
    }
    TXBKset doc;
    std::shared_ptr<MessageBoxRecorder> boxes;
};

// Numbers run from 1. The word after the number matters to searches: "Paragrafo 1 del" cannot
// match inside "Paragrafo 10 del".
std::string numberedParagraphs(int count)
{
    std::string markup;
    for (int i = 1; i <= count; ++i)
        markup += "<Z S0 >Paragrafo " + std::to_string(i) + " del testo";
    return markup;
}

ImagePrintDevice a4At(int dpi)
{
    return ImagePrintDevice::AtResolution(QSizeF(210, 297), dpi);
}

// Rows of the sheet holding anything but white, within [from, to).
bool inkInRows(const QImage& sheet, int from, int to)
{
    // The range is clamped to the sheet, and an empty range counts as no ink. Anything not exactly
    // white is ink, so the faint edge of a smoothed letter is found too.
    for (int y = std::max(from, 0); y < std::min(to, sheet.height()); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            if (sheet.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

QString poppler(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // A tool that is not installed never starts, which also makes waitForFinished return false.
    // The failure does not stop the test: whatever output there is goes back to the caller, whose
    // own checks then fail as well.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        ADD_FAILURE() << tool.toStdString() << " failed (poppler-utils installed?)";
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Prints the page to a PDF at 600 dpi and gives its text as laid out.
QString printPdf(TXBKoggetto* page, const test::TempFolder& folder, const PrintSetup& setup,
                 QString* infoOut = nullptr)
{
    const QString file = QString::fromStdString((folder.path() / "page.pdf").string());
    // Without this, a print that wrote nothing could leave an earlier page.pdf to be read as its
    // result.
    QFile::remove(file);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    // The resolution has to agree with the factors in the setup, which the callers compute for 600
    // dpi.
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrinterDevice device(printer);
    // The tools below read the file while the printer and device still exist, so the job must be
    // finished and the file complete when Riempi returns.
    TXBKpageP(device).Riempi(page, setup);
    if (infoOut)
        *infoOut = poppler("pdfinfo", {file});
    // The final dash sends the text to standard output, where poppler() collects it.
    return poppler("pdftotext", {"-layout", file, "-"});
}

TEST(PagePrint, TwoHundredParagraphsWithHeaderAndFooterGoToPdfInOrder)
{
    PrintDocument d;
    TXBKtesto* header = addPage(d.doc, pageMarkup("Intestazione del libro"));
    TXBKtesto* footer = addPage(d.doc, pageMarkup("Piede del libro"));
    TXBKtesto* page = addPage(d.doc, numberedParagraphs(200));
    page->SetName("Capitolo");
    // Header and footer are ordinary pages of the same document, linked by index, so they must be
    // added before the links are set.
    page->Record().Page().SetHeaderPage(header->Index());
    page->Record().Page().SetFooterPage(footer->Index());

    // The layout's sheet count, from the image device at the same resolution.
    ImagePrintDevice images = a4At(600);
    TXBKpageP(images).Riempi(page, kSetup25);
    const size_t sheets = images.Sheets().size();
    // More than two sheets guarantees at least one in the middle, with page breaks on both sides
    // of it.
    ASSERT_GT(sheets, 2u);

    test::TempFolder folder;
    QString info;
    const QString text = printPdf(page, folder, kSetup25, &info);
    EXPECT_TRUE(d.boxes->calls().empty());

    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Quorin, pag: Capitolo\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QString("Pages:\\s+%1\\n").arg(sheets)))) << info.toStdString();

    // The walk starts at the first header, so the first paragraph has to come after it in the
    // text.
    qsizetype at = text.indexOf("Intestazione del libro");
    ASSERT_GE(at, 0);
    for (int i = 1; i <= 200; ++i) {
        const QString needle = QString("Paragrafo %1 del").arg(i);
        const qsizetype next = text.indexOf(needle, at);
        // A missing paragraph gives -1, which is below any position reached so far, so this one
        // check covers both absence and wrong order.
        ASSERT_GT(next, at) << "paragraph " << i;
        // Searching on from the match catches a paragraph repeated after a page break.
        EXPECT_EQ(text.indexOf(needle, next + 1), -1) << "paragraph " << i << " twice";
        at = next;
    }
    // Searched from the last paragraph on, so a footer from an earlier sheet does not count: the
    // last sheet needs its own.
    EXPECT_GT(text.indexOf("Piede del libro", at), at);
}

TEST(PagePrint, ATallParagraphFillsThreeSheetsEachLineOnceNoInkInTheBottomMargin)
{
    PrintDocument d;
    // 150 dpi keeps the probes quick; 25 mm margins.
    const PrintSetup setup{2500, 2500, 2500, 2500, 150.0f / 2540, 150.0f / 2540};
    ImagePrintDevice probe = a4At(150);
    // One line's height, from a one-line page.
    TXBKtesto* one = addPage(d.doc, pageMarkup("Riga"));
    TXBKpageP measuring(probe);
    measuring.Riempi(one, setup);
    ASSERT_EQ(probe.Sheets().size(), 1u);

    // The fewest words that reach a third sheet, then half a sheet more:
    // a paragraph two and a half sheets tall.
    const auto wordsOf = [](int n) {
        std::string words;
        for (int i = 0; i < n; ++i)
            words += "parola" + std::to_string(i) + " ";
        return words;
    };
    // Each call adds another page to the document and prints it on a fresh device, so the count
    // covers that page alone.
    const auto sheetsFor = [&](int n) {
        TXBKtesto* page = addPage(d.doc, pageMarkup(wordsOf(n)));
        ImagePrintDevice images = a4At(150);
        TXBKpageP(images).Riempi(page, setup);
        return images.Sheets().size();
    };
    int n = 100;
    // Stops at the first step of 50 words that spills onto a third sheet, so n words fill about
    // two sheets.
    while (sheetsFor(n) < 3)
        n += 50;
    // If n words fill two sheets, a quarter more is another half sheet: n = 1000 would give 1250
    // words. This keeps well clear of both the second and the fourth sheet, so the exact count
    // below does not hang on a single line.
    TXBKtesto* page = addPage(d.doc, pageMarkup(wordsOf(n + n / 4)));
    ImagePrintDevice images = a4At(150);
    TXBKpageP(images).Riempi(page, setup);
    ASSERT_EQ(images.Sheets().size(), 3u);
    // 2500 × 150 / 2540 = 147.6, so 148 rows.
    const int marginPx = int(std::lround(2500 * 150.0 / 2540));
    for (const QImage& sheet : images.Sheets()) {
        EXPECT_FALSE(inkInRows(sheet, sheet.height() - marginPx, sheet.height()));
        EXPECT_FALSE(inkInRows(sheet, 0, marginPx));
    }
    // Forty rows at 150 dpi are nearly 7 mm. Ink there shows that the text goes on right below the
    // top margin of the last sheet.
    EXPECT_TRUE(inkInRows(images.Sheets()[2], marginPx, marginPx + 40));
}

TEST(PagePrint, EveryLineOfALongParagraphPrintsOnceAndInOrder)
{
    PrintDocument d;
    std::string words;
    // The number stands between two letters, so every word is distinct and can be told apart as a
    // whole: w1x is not part of w11x.
    for (int i = 0; i < 1500; ++i)
        words += "w" + std::to_string(i) + "x ";
    TXBKtesto* page = addPage(d.doc, pageMarkup(words));
    test::TempFolder folder;
    const QString text = printPdf(page, folder, kSetup25);
    // Starting at -1 lets the first word match at position 0, while a word not found, also -1,
    // still fails the check that the position grows.
    qsizetype at = -1;
    for (int i = 0; i < 1500; ++i) {
        const QString word = QString(" w%1x").arg(i);
        // Words are looked up one by one because line breaks fall at places the test does not
        // know. The word boundaries keep a match from starting or ending inside a longer word.
        const qsizetype next = text.indexOf(QRegularExpression(QString("\\bw%1x\\b").arg(i)), at + 1);
        ASSERT_GT(next, at) << word.toStdString();
        EXPECT_EQ(text.indexOf(QRegularExpression(QString("\\bw%1x\\b").arg(i)), next + 1), -1) << word.toStdString();
        at = next;
    }
}

TEST(PagePrint, MarginsWithoutRoomGiveTheMessageAndNoJob)
{
    PrintDocument d;
    TXBKtesto* page = addPage(d.doc, pageMarkup("Testo"));
    ImagePrintDevice images = a4At(100);
    // Left and right margins of 105 mm add up to the 210 mm width of A4, leaving a printable width
    // of zero.
    TXBKpageP(images).Riempi(page, PrintSetup{10500, 0, 10500, 0, 100.0f / 2540, 100.0f / 2540});
    EXPECT_TRUE(images.Sheets().empty());
    ASSERT_EQ(d.boxes->calls().size(), 1u);
    EXPECT_EQ(d.boxes->calls()[0].text, kNoPrintableAreaMessage);
}

TEST(PagePrint, WithoutDialogOrPageNothingPrints)
{
    PrintDocument d;
    TXBKtesto* page = addPage(d.doc, pageMarkup("Testo"));
    ImagePrintDevice images = a4At(600);
    TXBKpageP printer(images);
    // The cast picks the overload that takes a dialog. A null dialog gives the page back with one
    // message; a null page with a valid setup gives null and no message, which is why just one box
    // is expected.
    EXPECT_EQ(printer.Riempi(page, static_cast<const TPageSetupDialog*>(nullptr)), page);
    EXPECT_EQ(printer.Riempi(nullptr, kSetup25), nullptr);
    EXPECT_TRUE(images.Sheets().empty());
    ASSERT_EQ(d.boxes->calls().size(), 1u);
    EXPECT_EQ(d.boxes->calls()[0].text, "pagesetupdialog=NIL");
}

TEST(PagePrint, EachCallIsAJobTitledWithItsPage)
{
    PrintDocument d;
    TXBKtesto* first = addPage(d.doc, pageMarkup("Uno"));
    TXBKtesto* second = addPage(d.doc, pageMarkup("Due"));
    first->SetName("Primo");
    second->SetName("Secondo");
    ImagePrintDevice images = a4At(100);
    const PrintSetup setup{2500, 2500, 2500, 2500, 100.0f / 2540, 100.0f / 2540};
    TXBKpageP printer(images);
    printer.Riempi(first, setup);
    printer.Riempi(second, setup);
    // The same printer object serves both jobs, so the second title also shows that nothing of the
    // first page's name is kept.
    ASSERT_EQ(images.Titles().size(), 2u);
    EXPECT_EQ(images.Titles()[0], "Quorin, pag: Primo");
    EXPECT_EQ(images.Titles()[1], "Quorin, pag: Secondo");
}

TEST(PagePrint, APageThatIsNoMarkupIsNotPrintable)
{
    PrintDocument d;
    std::unique_ptr<TXBKoggetto> other = d.doc.MakeObjectOfKind(keyword);
    ASSERT_NE(other, nullptr);
    ImagePrintDevice images = a4At(600);
    // An object of another kind is refused with a message before any sheet is begun.
    TXBKpageP(images).Riempi(other.get(), kSetup25);
    EXPECT_TRUE(images.Sheets().empty());
    ASSERT_EQ(d.boxes->calls().size(), 1u);
    EXPECT_EQ(d.boxes->calls()[0].text, kNotPrintableMessage);
}

TEST(PagePrint, VersionOneTextIsBroughtUpToDateAndPrinted)
{
    PrintDocument d;
    TXBKtesto* page = addPage(d.doc, "Vecchio <B>testo</B> ancora");
    // The text is added without paragraph tags and then marked as version 1, so that printing has
    // to convert it first. The bold markup must not show up in the printed words.
    page->Record().Page().SetTextVersion(1);
    test::TempFolder folder;
    const QString text = printPdf(page, folder, kSetup25);
    EXPECT_TRUE(text.contains("Vecchio testo ancora")) << text.toStdString();
    EXPECT_TRUE(d.boxes->calls().empty());
}

TEST(PagePrint, NumberedParagraphsCountAndRestart)
{
    PrintDocument d;
    std::string markup;
    int item = 0;
    // The empty entry is a paragraph without a number. The letter still advances for it, so it
    // reads "voced", and the numbering after it begins again at 1.
    for (const char* n : {"N6 ", "N6 ", "N6 ", "", "N6 ", "N6 "})
        markup += std::string("<Z S0 ") + n + ">voce" + char('a' + item++);
    TXBKtesto* page = addPage(d.doc, markup);
    test::TempFolder folder;
    const QString text = printPdf(page, folder, kSetup25);
    qsizetype at = -1;
    for (const char* expected : {"1. vocea", "2. voceb", "3. vocec", "voced", "1. vocee", "2. vocef"}) {
        // The dot is escaped and followed by optional white space, because the layout text may put
        // a wider gap between number and word. "voced" has no dot and is searched as it stands.
        const qsizetype next = text.indexOf(QRegularExpression(QString(expected).replace(".", "\\.\\s*")), at + 1);
        ASSERT_GT(next, at) << expected << "\n" << text.toStdString();
        at = next;
    }
}

// Pixels clearly red, as the link colour prints.
int redPixels(const QImage& sheet)
{
    // The thresholds accept darker and lighter reds as well as pure red, so smoothed letter edges
    // are counted too.
    int n = 0;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) {
            const QRgb p = sheet.pixel(x, y);
            n += qRed(p) > 150 && qGreen(p) < 100 && qBlue(p) < 100;
        }
    return n;
}

TEST(PagePrint, OnlyLinksPaperCanFollowTakeTheLinkColour)
{
    struct Case {
        const char* ref;
        bool linkColour;
    };
    // The references differ in their first two digits only: 00 and 03 are expected in the link
    // colour, 01 and 02 in the colour of the text around them.
    for (const Case c : {Case {"00000000", true}, Case {"03000000", true}, Case {"01000000", false},
                         Case {"02000000", false}}) {
        PrintDocument d;
        TXBKtesto* page =
            addPage(d.doc, std::string("<Z S0 CFF0000 Y0 >Vai <$") + c.ref + ">alla pagina seguente<%> ora");
        ImagePrintDevice images = a4At(100);
        TXBKpageP(images).Riempi(page, PrintSetup{2500, 2500, 2500, 2500, 100.0f / 2540, 100.0f / 2540});
        ASSERT_EQ(images.Sheets().size(), 1u);
        // More than 20 pixels are asked for, so a few stray reddish ones do not pass for a
        // coloured link.
        EXPECT_EQ(redPixels(images.Sheets()[0]) > 20, c.linkColour) << c.ref;
    }
}

TEST(PagePrint, BackgroundOnlyWithItsFlag)
{
    PrintDocument d;
    TXBKtesto* page = addPage(d.doc, pageMarkup("Testo"));
    page->Record().Page().SetBackgroundColour(0x0000FF); // red
    const PrintSetup setup{2500, 2500, 2500, 2500, 100.0f / 2540, 100.0f / 2540};
    for (bool flag : {false, true}) {
        ImagePrintDevice images = a4At(100);
        TXBKpageP printer(images);
        // The flag is set before Riempi, on a new printer and device each time, so the two runs
        // share nothing but the page.
        printer.PrintPageBackground = flag;
        printer.Riempi(page, setup);
        ASSERT_EQ(images.Sheets().size(), 1u);
        // The margin is 2500 × 100 / 2540 = 98 pixels, so this point lies well inside it: the
        // background covers the whole sheet and not just the printable area.
        const QRgb corner = images.Sheets()[0].pixel(5, 5);
        EXPECT_EQ(corner, flag ? qRgb(255, 0, 0) : qRgb(255, 255, 255)) << flag;
    }
}

TEST(PagePrint, PrintingThePageShownLeavesTheDocumentAndUndoAlone)
{
    views::ShownDocument shown(3);
    test::changeServices(shown.doc, [](DocumentServices& s) { InstallPrintViews(s); });
    shown.set.SetMainPageNumber(2);
    TXBKpage* view = shown.view();
    ASSERT_NE(view, nullptr);
    TXBKoggetto* page = shown.doc.GetObject(testoHtml, view->PageNumber());
    ASSERT_NE(page, nullptr);
    // Typing into the shown page first gives it fresh edits and an undo history, so a print that
    // saved, reloaded or reset the page would show in the values compared below.
    QTest::keyClicks(shown.box(), "abc");
    const int pages = shown.pageCount();
    const bool modified = shown.doc.Modified();
    const auto before = views::contentOf(*page);
    const auto objects = shown.doc.ObjectCount(immagineNew);
    // The snapshot has to be taken after the typing and before the print, otherwise the typing
    // itself would count as a change.
    const std::size_t steps = DocumentUndo::Of(shown.doc).List().Count();

    ImagePrintDevice images = a4At(100);
    TXBKpageP(images).Riempi(page, PrintSetup{2500, 2500, 2500, 2500, 100.0f / 2540, 100.0f / 2540});
    EXPECT_EQ(images.Sheets().size(), 1u);
    for (const auto& call : shown.boxes->calls())
        ADD_FAILURE() << call.text;
    EXPECT_EQ(shown.pageCount(), pages);
    EXPECT_EQ(shown.doc.Modified(), modified);
    EXPECT_EQ(views::contentOf(*page), before);
    // The same pointer means that the page view was neither replaced nor closed by printing.
    EXPECT_EQ(shown.view(), view);
    EXPECT_EQ(shown.doc.ObjectCount(immagineNew), objects);
    EXPECT_EQ(DocumentUndo::Of(shown.doc).List().Count(), steps);
}

} // namespace
} // namespace kq
