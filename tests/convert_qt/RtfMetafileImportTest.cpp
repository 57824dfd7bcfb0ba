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

std::string hexOf(const MetaBytes& bytes)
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
                            + hexOf(redRectangle()) + "}\\par}";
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

} // namespace kq::test
