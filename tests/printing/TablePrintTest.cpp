// Printed tables: column widths from the column rules, cells across sheet
// breaks, cell backgrounds only when asked for.
#include "printing/ImagePrintDevice.h"
#include "printing/PrintViews.h"
#include "printing/QPrinterDevice.h"
#include "printing/TMyyTableP.h"
#include "printing/TXBKpageP.h"

#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kq {
namespace {

using views::addPage;

// Both the editor's page views and the print views are installed in one document's services, so a
// test can add a page and print it from the same object.
struct TableDocument {
    TableDocument()
    {
        doc.New();
        boxes = std::make_shared<MessageBoxRecorder>();
        test::changeServices(doc, [&](DocumentServices& s) {
            s.messages = boxes;
            InstallEditorPageViews(s);
            InstallPrintViews(s);
        });
    }

    // A registered table of weighted columns; `cellWords` (one colour word
    // per cell, row by row) as its main content when given.
    TXBKoggetto* addTable(int rows, std::vector<int> weights, std::vector<std::uint32_t> cellWords = {})
    {
        std::unique_ptr<TXBKoggetto> table = doc.MakeObjectOfKind(tabellaHtml);
        auto fields = table->Record().Table();
        // Rows and columns are narrowed to a byte, so a table here can have at most 255 of either.
        fields.SetRows(std::uint8_t(rows));
        fields.SetColumns(std::uint8_t(weights.size()));
        fields.SetCellSpacing(2);
        for (size_t c = 0; c < weights.size(); ++c) {
            fields.SetColumnKind(c, 0);
            fields.SetColumnWidth(c, std::int16_t(weights[c]));
        }
        if (!cellWords.empty()) {
            std::vector<std::uint8_t> bytes;
            // Each word goes out lowest byte first: 0x1000080 becomes 80 00 00 01. Fewer words
            // than cells are accepted, which leaves the last cells without one.
            for (std::uint32_t w : cellWords)
                for (int i = 0; i < 4; ++i)
                    bytes.push_back(std::uint8_t(w >> (8 * i)));
            table->SetMainContent(std::move(bytes));
        }
        // Ownership moves into Register, so the pointer handed back is for use only and the tests
        // do not free it.
        return TXBKoggetto::Register(std::move(table), -1);
    }

    TXBKset doc;
    // Shared with the document's services, so a test can read here which boxes were raised while
    // printing.
    std::shared_ptr<MessageBoxRecorder> boxes;
};

// Page markup holding the table with a text in every cell.
std::string tablePage(const TXBKoggetto& table, int rows, int columns)
{
    // The tag takes 11 characters, "<$", eight hex digits and ">", plus the closing null, so 16
    // bytes are enough.
    char tag[16];
    std::snprintf(tag, sizeof tag, "<$%08X>", unsigned(table.GetRef()));
    std::string markup = "<Z S0 >Prima<Z S0 >" + std::string(tag);
    // Cells follow row by row, and every text is unique, from "cella0x0" up to "cella39x1" for 40
    // rows of 2, so that a printed copy can be counted.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            markup += "<Z S0 >cella" + std::to_string(r) + "x" + std::to_string(c) + "<T>";
    markup += "<Z S0 >Dopo la tabella";
    return markup;
}

QString popplerTablePrint(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // A tool that cannot start, hangs for a minute or ends badly records a failure but does not
    // stop the test; whatever it printed is still returned.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        ADD_FAILURE() << tool.toStdString() << " failed (poppler-utils installed?)";
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(TablePrint, WeightedColumnsCarryTheirRemainders)
{
    TableDocument d;
    TXBKoggetto* object = d.addTable(1, {30, 70});
    ImagePrintDevice device = ImagePrintDevice::AtResolution(QSizeF(210, 297), 100);
    TXBKpageP printer(device);
    TMyyTableP table(&printer, nullptr);
    table.SetTable(object);
    table.LayoutCells(1000);
    ASSERT_NE(table.Cell(0, 1), nullptr);
    // The figures agree with 1000 less three gaps of 2, which is 994, shared 30 to 70: 298.2 and
    // 695.8, each without its fraction.
    EXPECT_EQ(table.Cell(0, 0)->Width, 298);
    EXPECT_EQ(table.Cell(0, 1)->Width, 695);
    EXPECT_EQ(table.Cell(0, 1)->Left, 2 + 298 + 2);
}

TEST(TablePrint, ATableAcrossASheetBreakPrintsEachCellOnce)
{
    TableDocument d;
    TXBKoggetto* table = d.addTable(40, {50, 50});
    TXBKtesto* page = addPage(d.doc, tablePage(*table, 40, 2));

    test::TempFolder folder;
    const QString file = QString::fromStdString((folder.path() / "table.pdf").string());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::A5));
    QPrinterDevice device(printer);
    // Dots per inch over hundredths of a millimetre per inch: a length of 2500 comes to about 590
    // dots.
    const float factor = 600.0f / 2540;
    // The tools below read the file while printer and device still exist, so the PDF has to be
    // complete when this statement ends.
    TXBKpageP(device).Riempi(page, PrintSetup{2500, 2500, 2500, 2500, factor, factor});
    EXPECT_TRUE(d.boxes->calls().empty());

    const QString info = popplerTablePrint("pdfinfo", {file});
    const QRegularExpressionMatch pages = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    ASSERT_TRUE(pages.hasMatch());
    // With a single sheet there would be no break, and the counts below would prove nothing about
    // one.
    EXPECT_GE(pages.captured(1).toInt(), 2);
    const QString text = popplerTablePrint("pdftotext", {"-layout", file, "-"});
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 2; ++c) {
            const QString cell = QString("cella%1x%2").arg(r).arg(c);
            EXPECT_EQ(text.count(QRegularExpression("\\b" + cell + "\\b")), 1) << cell.toStdString();
        }
    EXPECT_EQ(text.count("Dopo la tabella"), 1);
    // A missing cell would give -1 and pass here; the count of each cell above rules that out.
    EXPECT_LT(text.indexOf("cella39x1"), text.indexOf("Dopo la tabella"));
}

TEST(TablePrint, CellBackgroundsOnlyWithTheirFlag)
{
    TableDocument d;
    TXBKoggetto* table = d.addTable(1, {50, 50}, {0x0000FF, 0x0000FF});
    TXBKtesto* page = addPage(d.doc, tablePage(*table, 1, 2));
    const float factor = 100.0f / 2540;
    // Each pass has its own device, so the sheet examined comes from that pass alone.
    for (bool flag : {false, true}) {
        ImagePrintDevice images = ImagePrintDevice::AtResolution(QSizeF(210, 297), 100);
        TXBKpageP printer(images);
        printer.PrintTableBackgrounds = flag;
        printer.Riempi(page, PrintSetup{2500, 2500, 2500, 2500, factor, factor});
        ASSERT_EQ(images.Sheets().size(), 1u);
        int red = 0;
        const QImage& sheet = images.Sheets()[0];
        // Every second pixel in both directions is enough for filled cells. Only exact red counts,
        // the colour that the word 0x0000FF is expected to give, so red sits in the low byte.
        for (int y = 0; y < sheet.height(); y += 2)
            for (int x = 0; x < sheet.width(); x += 2)
                red += sheet.pixel(x, y) == qRgb(255, 0, 0);
        EXPECT_EQ(red > 100, flag) << red;
    }
}

TEST(TablePrint, CellBackgroundWordsReadAsOnScreen)
{
    TableDocument d;
    // A colour, a picture index that names no picture, a reserved high byte
    // and a word the stream lacks.
    TXBKoggetto* table = d.addTable(1, {25, 25, 25, 25}, {0x1000080, 0x3000063, 0x2000000});
    ImagePrintDevice images = ImagePrintDevice::AtResolution(QSizeF(210, 297), 100);
    TXBKpageP printer(images);
    TMyyTableP view(&printer, nullptr);
    view.SetTable(table);
    ASSERT_NE(view.Cell(0, 3), nullptr);
    // 0x1000080 has 1 in its high byte and 0x80 below it; the cell's colour is expected without
    // the high byte.
    EXPECT_FALSE(view.Cell(0, 0)->Transparent);
    EXPECT_EQ(view.Cell(0, 0)->Colour, 0x80);
    for (int c = 1; c < 4; ++c) {
        EXPECT_TRUE(view.Cell(0, c)->Transparent) << c;
        EXPECT_EQ(view.Cell(0, c)->Picture, nullptr) << c;
    }
}

} // namespace
} // namespace kq
