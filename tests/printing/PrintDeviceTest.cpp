/*
 * Checks print jobs on two kinds of device: QPrinterDevice, which writes a PDF here, and
 * ImagePrintDevice, which keeps its sheets as images in memory. A PrintJob starts the job and its
 * first sheet when constructed, hands out the painter, adds sheets on request and finishes when it
 * goes out of scope. Output must therefore be read after the job's block has closed. A job that
 * cannot start throws from the constructor.
 */
#include "printing/ImagePrintDevice.h"
#include "printing/PrintJob.h"
#include "printing/QPrinterDevice.h"

#include "tests/support/TempConfig.h"

#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kq {
namespace {

// No margins, 600 dpi.
const PrintSetup kSetup{0, 0, 0, 0, 600.0f / 2540, 600.0f / 2540};

// A PDF printer writing to `file`, A4 at 600 dpi.
void PdfTo(QPrinter& printer, const QString& file)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::A4));
}

// Runs a poppler tool on the file and gives its output.
QString Poppler(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // A tool that cannot be started, runs past 30 seconds, crashes or returns an error code is
    // recorded as a failure, and the output so far is still returned.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        ADD_FAILURE() << tool.toStdString() << " failed (poppler-utils installed?)";
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(QPrinterDevice, SheetsWithTextMakeAPdfWithTitleAndPages)
{
    test::TempFolder folder;
    const QString file = QString::fromStdString((folder.path() / "job.pdf").string());
    QPrinter printer(QPrinter::HighResolution);
    PdfTo(printer, file);
    QPrinterDevice device(printer);

    // A4 at 600 dpi, the whole sheet.
    EXPECT_NEAR(device.SheetMillimetres().width(), 210, 0.5);
    EXPECT_NEAR(device.SheetMillimetres().height(), 297, 0.5);
    // 210 mm / 25.4 × 600 = 4960.6 pixels. The tolerance leaves room for rounding of the paper
    // size.
    EXPECT_NEAR(device.SheetPixels().width(), 4961, 5);
    EXPECT_NEAR(device.SheetPixels().height(), 7016, 5);
    {
        // The braces end the job: its destructor has to complete the PDF before the tools open the
        // file.
        PrintJob job(device, "Quorin, pag: Prova", kSetup);
        QFont font("Liberation Serif");
        font.setPointSize(12);
        job.Painter().setFont(font);
        job.Painter().drawText(600, 600, "Primo foglio");
        job.NewSheet();
        // The font is set again for the second sheet, so the test does not depend on the painter
        // keeping its state across sheets.
        job.Painter().setFont(font);
        job.Painter().drawText(600, 600, "Secondo foglio");
    }

    const QString info = Poppler("pdfinfo", {file});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Quorin, pag: Prova\\n"))) << info.toStdString();
    const QString text = Poppler("pdftotext", {"-layout", file, "-"});
    const qsizetype first = text.indexOf("Primo foglio");
    const qsizetype second = text.indexOf("Secondo foglio");
    EXPECT_GE(first, 0) << text.toStdString();
    EXPECT_GT(second, first) << text.toStdString();
    // The two texts are on different pages.
    EXPECT_GT(text.indexOf('\f', first), first);
    // pdftotext ends each page with a form feed, so one lying between the two texts puts them on
    // separate pages.
    EXPECT_LT(text.indexOf('\f', first), second);
}

TEST(QPrinterDevice, JobThatCannotStartIsAnError)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The folder does not exist, so the printer cannot open its output.
    printer.setOutputFileName("/nonexistent-folder/job.pdf");
    QPrinterDevice device(printer);
    EXPECT_THROW(PrintJob(device, "x", kSetup), PrintJobError);
}

TEST(QPrinterDevice, MarginsWithoutRoomWriteNoPdf)
{
    test::TempFolder folder;
    const QString file = QString::fromStdString((folder.path() / "job.pdf").string());
    QPrinter printer(QPrinter::HighResolution);
    PdfTo(printer, file);
    QPrinterDevice device(printer);
    PrintSetup wide = kSetup;
    wide.marginLeft = wide.marginRight = 10500; // the whole 210 mm
    EXPECT_THROW(PrintJob(device, "x", wide), PrintAreaError);
    // The margins have to be checked before the printer opens its output, or an empty file would
    // be left behind.
    EXPECT_FALSE(QFile::exists(file));
}

TEST(ImagePrintDevice, EverySheetIsAWhiteImage)
{
    // 254 dpi is ten pixels per millimetre, so 100 × 50 mm gives 1000 × 500.
    ImagePrintDevice device = ImagePrintDevice::AtResolution(QSizeF(100, 50), 254);
    EXPECT_EQ(device.SheetPixels(), QSize(1000, 500));
    {
        // The factors in kSetup are for 600 dpi, but with zero margins they take nothing off the
        // sheet at this resolution either.
        PrintJob job(device, "uno", kSetup);
        job.Painter().fillRect(QRect(10, 10, 5, 5), Qt::black);
        job.NewSheet();
        // Two calls in a row leave the second sheet blank, and the red mark goes on the third.
        job.NewSheet();
        job.Painter().fillRect(QRect(0, 0, 1, 1), Qt::red);
    }
    {
        // A job in which nothing is drawn still gives one sheet.
        PrintJob job(device, "due", kSetup);
    }
    // Three sheets from the first job and one from the second: the device collects them across
    // jobs, in order.
    ASSERT_EQ(device.Sheets().size(), 4u);
    EXPECT_EQ(device.Titles(), (std::vector<QString>{"uno", "due"}));
    EXPECT_EQ(device.Sheets()[0].pixel(12, 12), qRgb(0, 0, 0));
    EXPECT_EQ(device.Sheets()[0].pixel(20, 20), qRgb(255, 255, 255));
    // The black square of the first sheet must not carry over to the next.
    EXPECT_EQ(device.Sheets()[1].pixel(12, 12), qRgb(255, 255, 255));
    EXPECT_EQ(device.Sheets()[2].pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(device.Sheets()[3].size(), QSize(1000, 500));
}

} // namespace
} // namespace kq
