// A placed metafile picture printed to PDF: played onto the sheet at the
// size the picture prints at.
#include "printing/PrintViews.h"
#include "printing/QPrinterDevice.h"
#include "printing/TXBKpageP.h"

#include "platform/FileBytes.h"
#include "tests/support/MetafileFixtures.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"

#include <QImage>
#include <QPrinter>
#include <QProcess>

#include <gtest/gtest.h>

namespace kq {
namespace {

// The widest run of (nearly) pure blue in any row.
int blueWidth(const QImage& sheet)
{
    int widest = 0;
    for (int y = 0; y < sheet.height(); ++y) {
        int run = 0;
        for (int x = 0; x < sheet.width(); ++x) {
            const QRgb c = sheet.pixel(x, y);
            // A pixel that is not blue sets the run back to zero, so separate blue areas in a row
            // are not added up. The thresholds leave room for small colour changes on the way
            // through PDF and PNG.
            run = qRed(c) < 30 && qGreen(c) < 30 && qBlue(c) > 225 ? run + 1 : 0;
            widest = std::max(widest, run);
        }
    }
    return widest;
}

TEST(MetafilePrint, APlacedMetafilePrintsIntoThePdf)
{
    TXBKset doc;
    doc.New();
    auto boxes = std::make_shared<MessageBoxRecorder>();
    // The recorder takes the place of real message boxes; whatever the printing reports is turned
    // into a test failure further down.
    test::changeServices(doc, [&](DocumentServices& s) {
        s.messages = boxes;
        InstallEditorPageViews(s);
        InstallPrintViews(s);
    });
    test::TempFolder folder;
    // 2000 x 1000 units at 960 per inch: 200 x 100 screen pixels.
    test::WmfWriter w;
    w.window(0, 0, 2000, 1000).brush(0, test::colorRef(0, 0, 255)).select(0).pen(5, 0, 0).select(1);
    w.rectangle(0, 0, 2000, 1000);
    const std::string file = (folder.path() / "disegno.wmf").string();
    writeFileAtomically(file, w.bytes(0, 0, 2000, 1000, 960));
    NewPictureObject picture = doc.NewImageFromFile(file, false, 200, 100);
    // Registered before the placed object is made, since that one refers to the picture by its
    // index.
    TXBKoggetto* pictureObject = picture.Register();
    ASSERT_NE(pictureObject, nullptr);
    std::unique_ptr<TXBKoggetto> placed = doc.MakeObjectOfKind(immagineNew);
    // The natural size is 200 x 100 and the shown size 100 x 50, so a print that ignored the shown
    // size would come out twice as wide as the last check allows.
    auto fields = placed->Record().PlacedPicture();
    fields.SetPicture(pictureObject->Index());
    fields.SetNaturalWidth(200);
    fields.SetNaturalHeight(100);
    fields.SetWidth(100);
    fields.SetHeight(50);
    TXBKoggetto* registered = TXBKoggetto::Register(std::move(placed), -1);
    char tag[16];
    // The text refers to the placed object by its reference in eight hex digits. With the brackets
    // and the dollar sign that is 11 characters and the terminator, within the 16 of the buffer.
    std::snprintf(tag, sizeof tag, "<$%08X>", unsigned(registered->GetRef()));
    TXBKtesto* page = views::addPage(doc, "<Z S0 >Figura " + std::string(tag) + " fine");

    const QString pdf = QString::fromStdString((folder.path() / "disegno.pdf").string());
    {
        // The inner block ends the printer's life, and with it the writing of the PDF, before
        // pdftoppm reads the file.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(600);
        printer.setPageSize(QPageSize(QPageSize::A4));
        QPrinterDevice device(printer);
        // An inch is 2540 hundredths of a millimetre, so this turns them into pixels at 600 dpi:
        // 2500 of them, or 25 mm, come to about 591.
        const float factor = 600.0f / 2540;
        TXBKpageP(device).Riempi(page, PrintSetup{2500, 2500, 2500, 2500, factor, factor});
    }
    for (const auto& call : boxes->calls())
        ADD_FAILURE() << call.text;
    const QString png = QString::fromStdString((folder.path() / "foglio").string());
    QProcess pdftoppm;
    // With -singlefile the tool adds ".png" to the given name and no page number, which is the
    // name loaded below.
    pdftoppm.start("pdftoppm", {"-r", "60", "-png", "-singlefile", pdf, png});
    // The wait also fails when the tool cannot be started, so the test needs it installed.
    ASSERT_TRUE(pdftoppm.waitForFinished(60000) && pdftoppm.exitCode() == 0) << "pdftoppm (poppler-utils) failed";
    const QImage sheet(png + ".png");
    ASSERT_FALSE(sheet.isNull());
    // Shown at half its natural size: 100 screen pixels, 591 per cent of a
    // 600-dpi printer pixel each, are 591 printer pixels, 59 at 60 dpi.
    EXPECT_NEAR(blueWidth(sheet), 59, 2);
}

} // namespace
} // namespace kq
