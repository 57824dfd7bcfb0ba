// Placed pictures in printed text: their printed size from the picture scale
// and the size they are shown at.
#include "printing/ImagePrintDevice.h"
#include "printing/PrintViews.h"
#include "printing/TXBKpageP.h"

#include "platform/BmpCodec.h"
#include "platform/FileBytes.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

// natural is the size of the bitmap written to disk and shown the size given to the placed object,
// both in screen pixels. printedWidth is the blue run expected on the sheet, in printer pixels.
struct Case {
    QSize natural;
    QSize shown;
    int printedWidth;
};

class PagePicturePrint : public ::testing::TestWithParam<Case> {};

// The widest run of blue pixels in any row.
int blueWidthPagePicturePrint(const QImage& sheet)
{
    int widest = 0;
    // Every third row is enough because the pictures print far taller than that: 30 rows at 591
    // per 100 make about 177 printed rows. The test is for exact blue, so a blended edge pixel
    // ends a run.
    for (int y = 0; y < sheet.height(); y += 3) {
        int run = 0;
        for (int x = 0; x < sheet.width(); ++x) {
            run = sheet.pixel(x, y) == qRgb(0, 0, 255) ? run + 1 : 0;
            widest = std::max(widest, run);
        }
    }
    return widest;
}

TEST_P(PagePicturePrint, PrintsAtTheShownShareOfThePictureScale)
{
    const Case c = GetParam();
    TXBKset doc;
    doc.New();
    auto boxes = std::make_shared<MessageBoxRecorder>();
    // The recorder takes the place of the message service so that a box raised while printing can
    // be reported below as a failure. The print views have to be installed before Riempi is
    // called.
    test::changeServices(doc, [&](DocumentServices& s) {
        s.messages = boxes;
        InstallEditorPageViews(s);
        InstallPrintViews(s);
    });
    test::TempFolder folder;
    const std::string file = (folder.path() / "blu.bmp").string();
    writeFileAtomically(file, encodeBmp(RgbaImage(c.natural.width(), c.natural.height(), 0xFF0000FFu)));
    NewPictureObject picture = doc.NewImageFromFile(file, false, c.natural.width(), c.natural.height());
    TXBKoggetto* pictureObject = picture.Register();
    ASSERT_NE(pictureObject, nullptr);

    // The placed object refers to the stored picture by index and carries both sizes. Printing
    // scales by shown over natural, so the natural size set here has to match the bitmap.
    std::unique_ptr<TXBKoggetto> placed = doc.MakeObjectOfKind(immagineNew);
    auto fields = placed->Record().PlacedPicture();
    fields.SetPicture(pictureObject->Index());
    fields.SetNaturalWidth(std::int16_t(c.natural.width()));
    fields.SetNaturalHeight(std::int16_t(c.natural.height()));
    fields.SetWidth(std::int16_t(c.shown.width()));
    fields.SetHeight(std::int16_t(c.shown.height()));
    TXBKoggetto* registered = TXBKoggetto::Register(std::move(placed), -1);
    char tag[16];
    // Two opening characters, eight hex digits and a closing one are 11, or 12 with the
    // terminator, which fits in 16.
    std::snprintf(tag, sizeof tag, "<$%08X>", unsigned(registered->GetRef()));
    TXBKtesto* page = views::addPage(doc, "<Z S0 >Figura " + std::string(tag) + " fine");

    // A6 at 600 dpi, 25 mm margins: 591 printer pixels per 100 screen pixels.
    ImagePrintDevice images = ImagePrintDevice::AtResolution(QSizeF(105, 148), 600);
    const float factor = 600.0f / 2540;
    TXBKpageP printer(images);
    printer.Riempi(page, PrintSetup{2500, 2500, 2500, 2500, factor, factor});
    // 2500 × 600 / 2540 = 590.55, rounded to 591.
    EXPECT_EQ(printer.HorzPictureScale, 591);
    for (const auto& call : boxes->calls())
        ADD_FAILURE() << call.text;
    ASSERT_EQ(images.Sheets().size(), 1u);
    EXPECT_NEAR(blueWidthPagePicturePrint(images.Sheets()[0]), c.printedWidth, 1);
}

// At full size 100 pixels print 591 wide. At half size the scale is 591 × 100 / 200 = 295.5, cut
// to 295, and 200 pixels at 295 per 100 give 590, so the two widths differ by one.
INSTANTIATE_TEST_SUITE_P(Sizes, PagePicturePrint,
                         ::testing::Values(Case {{100, 40}, {100, 40}, 591}, Case {{200, 100}, {100, 50}, 590}));

TEST(ExternalPicturePrint, AFileNamedByTheObjectPrintsAtItsNaturalSize)
{
    for (bool exists : {true, false}) {
        TXBKset doc;
        doc.New();
        auto boxes = std::make_shared<MessageBoxRecorder>();
        test::changeServices(doc, [&](DocumentServices& s) {
            s.messages = boxes;
            InstallEditorPageViews(s);
            InstallPrintViews(s);
        });
        test::TempFolder folder;
        const std::string file = (folder.path() / "esterna.bmp").string();
        if (exists)
            writeFileAtomically(file, encodeBmp(RgbaImage(100, 30, 0xFF0000FFu)));
        std::unique_ptr<TXBKoggetto> placed = doc.MakeObjectOfKind(immagineNew);
        // With -1 no stored picture is named, and the image has to come from the file in the
        // externalfile attribute.
        placed->Record().PlacedPicture().SetPicture(-1);
        placed->SetHtmlAttr("externalfile", file);
        TXBKoggetto* registered = TXBKoggetto::Register(std::move(placed), -1);
        char tag[16];
        std::snprintf(tag, sizeof tag, "<$%08X>", unsigned(registered->GetRef()));
        TXBKtesto* page = views::addPage(doc, "<Z S0 >Figura " + std::string(tag) + " fine");

        ImagePrintDevice images = ImagePrintDevice::AtResolution(QSizeF(105, 148), 600);
        const float factor = 600.0f / 2540;
        TXBKpageP(images).Riempi(page, PrintSetup{2500, 2500, 2500, 2500, factor, factor});
        ASSERT_EQ(images.Sheets().size(), 1u);
        // 100 pixels at 591 per 100 print 591 wide. With the file absent the sheet still comes
        // out, but with no blue on it.
        EXPECT_NEAR(blueWidthPagePicturePrint(images.Sheets()[0]), exists ? 591 : 0, 1) << exists;
        // The document's object is not the one that took the picture.
        EXPECT_FALSE(registered->OwnPicture());
    }
}

} // namespace
} // namespace kq
