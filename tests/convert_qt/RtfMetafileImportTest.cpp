// Metafile pictures of RTF files: drawn and kept as GIF when pictures are
// converted, kept as they are (and drawn when shown) otherwise.
#include "convert/TXBKtortf.h"
#include "convert/qt/RtfQtServices.h"
#include "model/MessageBoxRecorder.h"
#include "platform/qt/PictureImage.h"
#include "tests/convert/ConvertTestSupport.h"
#include "tests/support/MetafileFixtures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

namespace kq::test {
namespace {

std::string hexOfRtfMetafileImport(const MetaBytes& bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
        if (i % 32 == 31)
            out += "\r\n";
    }
    return out;
}

// A red rectangle over the whole picture, with a white band on its left.
MetaBytes redRectangle()
{
    WmfWriter w;
    w.record(0x0103, {8})
        .window(0, 0, 1000, 500)
        .brush(0, colorRef(255, 0, 0))
        .select(0)
        .pen(5, 0, 0)
        .select(1)
        .rectangle(200, 0, 1000, 500);
    return w.bytes();
}

const TXBKoggetto* importedPicture(NewDocument& doc, const std::string& folder, const std::string& rtf, bool convert)
{
    const std::string file = folder + (convert ? "/gif.rtf" : "/wmf.rtf");
    std::ofstream(file, std::ios::binary) << rtf;
    MessageBoxRecorder boxes;
    TXBKtortf converter(boxes);
    converter.services = QtRtfServices();
    converter.ConvertPicturesToGif = convert;
    converter.SetLinkedXBKset(&doc.set);
    const std::int32_t before = doc.set.ObjectCount(immagine);
    converter.ImportFiles({file}, true);
    if (doc.set.ObjectCount(immagine) != before + 1)
        return nullptr;
    return doc.set.GetObject(immagine, before);
}

} // namespace

TEST(RtfMetafileImport, ConvertedToGifOrKeptAndShown)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 1500 x 750 twips: 100 x 50 pixels.
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Prima "
                            "{\\pict\\wmetafile8\\picw1500\\pich750\\picwgoal1500\\pichgoal750\r\n"
                            + hexOfRtfMetafileImport(redRectangle()) + "}\\par}";
    for (const bool convert : {true, false}) {
        SCOPED_TRACE(convert ? "converted" : "kept");
        NewDocument doc;
        const TXBKoggetto* object = importedPicture(doc, dir.path().toStdString(), rtf, convert);
        ASSERT_NE(object, nullptr);
        const std::vector<std::uint8_t> bytes = object->ReadMainContent();
        const Picture picture = Picture::decode(bytes);
        EXPECT_EQ(picture.format(), convert ? PictureFormat::Gif : PictureFormat::Metafile);
        EXPECT_EQ(object->GetFileName().substr(object->GetFileName().size() - 4), convert ? ".gif" : ".wmf");
        EXPECT_EQ(object->Record().Picture().Width(), 100);
        EXPECT_EQ(object->Record().Picture().Height(), 50);
        ASSERT_EQ(QSize(picture.width(), picture.height()), QSize(100, 50));
        const QImage shown = PictureImage(picture).convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(shown.pixel(60, 25), qRgb(255, 0, 0));
        // Left of the rectangle: white in the GIF, nothing drawn in the metafile.
        const QRgb left = shown.pixel(10, 25);
        if (convert)
            EXPECT_EQ(left, qRgb(255, 255, 255));
        else
            EXPECT_EQ(qAlpha(left), 0);
        if (!convert) {
            // The metafile kept is the file's, behind a placeable header.
            const MetaBytes original = redRectangle();
            ASSERT_EQ(bytes.size(), 22 + original.size());
            EXPECT_TRUE(std::equal(original.begin(), original.end(), bytes.begin() + 22));
        }
    }
}

// Pictures drawn as bitmaps get the pixels their bytes can fill: ten empty
// metafiles that each declare about 8192 x 8192 pixels, in one kilobyte.
TEST(RtfMetafileImport, DeclaredSizesCostNoMoreThanThePictureHolds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WmfWriter empty;
    const std::string data = hexOfRtfMetafileImport(empty.bytes());
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}";
    for (int i = 0; i < 10; ++i)
        rtf += "{\\pict\\wmetafile8\\picbmp\\picw" + std::to_string(122880 - 15 * i) + "\\pich122880 " + data + "}";
    rtf += "}";
    ASSERT_LE(rtf.size(), 1024u);
    const std::string file = dir.path().toStdString() + "/huge.rtf";
    std::ofstream(file, std::ios::binary) << rtf;

    NewDocument doc;
    MessageBoxRecorder boxes;
    TXBKtortf converter(boxes);
    converter.services = QtRtfServices();
    converter.SetLinkedXBKset(&doc.set);
    converter.ImportFiles({file}, true);
    ASSERT_EQ(doc.set.ObjectCount(immagineNew), 10);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const auto placed = doc.set.GetObject(immagineNew, i)->Record().PlacedPicture();
        const TXBKoggetto* image = doc.set.GetObject(immagine, placed.Picture());
        ASSERT_NE(image, nullptr);
        const auto stored = image->Record().Picture();
        EXPECT_LE(std::int64_t(stored.Width()) * stored.Height(), 512 * 512);
        EXPECT_GE(stored.Width(), 500);
        const Picture picture = Picture::decode(image->ReadMainContent());
        EXPECT_EQ(QSize(picture.width(), picture.height()), QSize(stored.Width(), stored.Height()));
        // Shown at the size the file asks for.
        EXPECT_EQ(placed.Height(), 8192);
        EXPECT_NEAR(placed.Width(), 8192, 10);
    }
}

// A metafile of many records that each fill the whole picture is drawn
// smaller than its bytes would allow, shown at the size asked, and still
// shows what it draws.
TEST(RtfMetafileImport, ManyWholePictureRecordsAreDrawnSmaller)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WmfWriter w;
    w.window(0, 0, 100, 100).brush(0, colorRef(0, 255, 0)).select(0).pen(5, 0, 0).select(1);
    for (int i = 0; i < 3000; ++i)
        w.rectangle(0, 0, 100, 100);
    w.brush(0, colorRef(255, 0, 0)).select(2).rectangle(0, 0, 50, 100);
    // 2000 x 2000 pixels asked.
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\pict\\wmetafile8\\picbmp\\picw30000\\pich30000 "
                            + hexOfRtfMetafileImport(w.bytes()) + "}}";

    NewDocument doc;
    const TXBKoggetto* image = importedPicture(doc, dir.path().toStdString(), rtf, true);
    ASSERT_NE(image, nullptr);
    const auto stored = image->Record().Picture();
    EXPECT_GE(stored.Width(), 100);
    EXPECT_LE(stored.Width(), 400);
    EXPECT_EQ(stored.Height(), stored.Width());
    const auto placed = doc.set.GetObject(immagineNew, 0)->Record().PlacedPicture();
    EXPECT_EQ(placed.Width(), 2000);
    const QImage shown = PictureImage(Picture::decode(image->ReadMainContent()), {}).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shown.size(), QSize(stored.Width(), stored.Height()));
    const int side = shown.width();
    EXPECT_EQ(shown.pixel(side / 4, side / 2), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(side * 3 / 4, side / 2), qRgb(0, 255, 0));
}

} // namespace kq::test
