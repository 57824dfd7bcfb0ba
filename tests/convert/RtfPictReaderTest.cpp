// Pictures of RTF: blip types, sizes, the placeable header, the equal
// picture of the document, and pictures that cannot be read.
#include "RtfImportTestSupport.h"

#include "convert/RtfPictReader.h"
#include "platform/BmpCodec.h"
#include "platform/JpegCodec.h"

#include <gtest/gtest.h>

namespace kq::test {
namespace {

// Builds tiny metafiles and bitmaps byte by byte, writes them as hex into \pict groups and checks
// what the import makes of them. A picture that can be read gives two objects: an image in the
// document and a placed object that refers to it by number, so the tests go from the run's placed
// objects to the image. The hex text breaks after every 32 bytes, so longer data also runs across
// line ends.
std::string hex(const Bytes& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
        if (i % 32 == 31)
            out += "\r\n";
    }
    return out;
}

void put16(Bytes& b, int v)
{
    // Low byte first, the cast dropping the higher bits: 0x0F43 becomes 43 0F.
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void put32(Bytes& b, std::uint32_t v)
{
    put16(b, int(v & 0xFFFF));
    put16(b, int(v >> 16));
}

// A packed 2x2 24-bit DIB.
Bytes smallDib()
{
    // The header fields add up to the 40 bytes the first one states: three of 4, two of 2 and six
    // more of 4.
    Bytes b;
    put32(b, 40);
    put32(b, 2);
    put32(b, 2);
    put16(b, 1);
    put16(b, 24);
    for (int i = 0; i < 6; ++i)
        put32(b, 0);
    for (int row = 0; row < 2; ++row) {
        for (int px = 0; px < 2; ++px) {
            // Pixels are stored blue, green, red, so this one is pure red.
            b.push_back(0);
            b.push_back(0);
            b.push_back(255);
        }
        // Two pixels take 6 bytes, and DIB rows must fill a multiple of 4, hence two more. The
        // whole DIB is 40 + 2 * 8 = 56 bytes.
        b.push_back(0);
        b.push_back(0);
    }
    return b;
}

// A metafile drawing the DIB with `records` StretchDIB records.
Bytes metafileWithDibs(int records)
{
    const Bytes dib = smallDib();
    // The fields before the loop make up the 18-byte metafile header, which is the 9 words its
    // second field gives.
    Bytes m;
    put16(m, 1);
    put16(m, 9);
    put16(m, 0x300);
    put32(m, 0);
    put16(m, 0);
    put32(m, 0);
    put16(m, 0);
    for (int i = 0; i < records; ++i) {
        // Record sizes count 16-bit words and include the size field itself: 4 + 2 + 22 bytes
        // before the 56-byte DIB give 84 bytes, so 42.
        put32(m, std::uint32_t((28 + dib.size()) / 2));
        put16(m, 0x0F43);
        for (int k = 0; k < 22; ++k)
            m.push_back(0);
        m.insert(m.end(), dib.begin(), dib.end());
    }
    // The closing record is 3 words long with function 0.
    put32(m, 3);
    put16(m, 0);
    return m;
}

const TXBKoggetto* pictureOf(const RtfRun& r, const TXBKoggetto* placed)
{
    // The placed object holds only the image's number, which the document resolves among objects
    // of kind immagine.
    return r.doc.GetObject(immagine, placed->Record().PlacedPicture().Picture());
}

std::string fileNameOf(const TXBKoggetto* o) { return o->Record().Picture().FileName(); }

TEST(RtfPictReader, MetafileGetsAPlaceableHeaderOnce)
{
    RtfRun r;
    const Bytes wmf = metafileWithDibs(0);
    const std::string text = r.Body("{\\pict\\wmetafile8\\picw0\\pich0\\picwgoal1500\\pichgoal750 " + hex(wmf) + "}");
    const auto placed = r.Objects(immagineNew);
    ASSERT_EQ(placed.size(), 1u);
    const TXBKoggetto* image = pictureOf(r, placed[0]);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(fileNameOf(image), "p.wmf");
    EXPECT_EQ(image->Record().Picture().Width(), 67);  // 1000 twips
    EXPECT_EQ(placed[0]->Record().PlacedPicture().NaturalWidth(), 67);
    // The goal size sets the placed size at 15 twips a pixel: 1500 gives 100 and 750 gives 50,
    // while the natural size stays 67.
    EXPECT_EQ(placed[0]->Record().PlacedPicture().Width(), 100);
    EXPECT_EQ(placed[0]->Record().PlacedPicture().Height(), 50);
    const Bytes content = *image->MainMemory();
    // The 22 bytes of the placeable header come before the unchanged metafile.
    ASSERT_EQ(content.size(), 22 + wmf.size());
    EXPECT_EQ(Bytes(content.begin(), content.begin() + 4), (Bytes {0xD7, 0xCD, 0xC6, 0x9A}));
    // Low byte of the right edge of the header's box, in agreement with the image width.
    EXPECT_EQ(content[10], 67);
    EXPECT_EQ(PlaceableChecksum(content), std::uint16_t(content[20] | content[21] << 8));
    EXPECT_EQ(text, r.Para() + ">" + "<$" + std::string("10") + "000000>");

    // Data that has its header already keeps it as it is.
    RtfRun again;
    // A second header would make the content 22 bytes longer and fail the comparison below.
    again.Body("{\\pict\\wmetafile8 " + hex(content) + "}");
    EXPECT_EQ(*pictureOf(again, again.Objects(immagineNew)[0])->MainMemory(), content);
}

TEST(RtfPictReader, BlipTypes)
{
    RgbaImage red(3, 2, rgba(255, 0, 0));
    const Bytes jpeg = encodeJpeg(RgbaImage(4, 5, rgba(0, 0, 255)));
    // The last two cases differ only in their record count: a \picbmp metafile with a single DIB
    // is replaced by that 2x2 bitmap, while one with two stays a metafile at the default 67
    // pixels. The \pngblip case shows that the decoded 3x2 size counts for the image, not the goal
    // of 300 twips.
    struct Case {
        std::string pict;
        std::string fileName;
        int width;
        int height;
    } cases[] = {
        {"\\pngblip\\picwgoal300\\pichgoal300 89504e47", "p.gif", 3, 2},
        {"\\jpegblip " + hex(jpeg), "p.jpg", 4, 5},
        {"\\dibitmap0 " + hex(smallDib()), "p.gif", 2, 2},
        {"\\emfblip\\picw2000\\pich1000 0100000000", "p.emf", 133, 67},
        {"\\wmetafile8\\picbmp " + hex(metafileWithDibs(1)), "p.gif", 2, 2},
        {"\\wmetafile8\\picbmp " + hex(metafileWithDibs(2)), "p.wmf", 67, 67},
    };
    for (const Case& c : cases) {
        RtfRun r;
        r.target.png = red;
        r.Body("{\\pict" + c.pict + "}");
        const auto placed = r.Objects(immagineNew);
        ASSERT_EQ(placed.size(), 1u) << c.pict.substr(0, 20);
        const TXBKoggetto* image = pictureOf(r, placed[0]);
        EXPECT_EQ(fileNameOf(image), c.fileName) << c.pict.substr(0, 20);
        EXPECT_EQ(image->Record().Picture().Width(), c.width) << c.pict.substr(0, 20);
        EXPECT_EQ(image->Record().Picture().Height(), c.height) << c.pict.substr(0, 20);
        EXPECT_EQ(image->State(), c.fileName == "p.gif" ? 0 : 1);
    }
}

TEST(RtfPictReader, UnreadablePicturesLeaveOnlyAMark)
{
    for (const std::string pict : {"\\pngblip 89504e47", "\\jpegblip 0102", "\\macpict 0102", "\\dibitmap0 01",
                                   "\\wmetafile8 ", "\\wmetafile8\\picw1000000000 0100"}) {
        RtfRun r;  // its PNG decoder decodes nothing
        const std::string text = r.Body("a{\\pict" + pict + "}b");
        // The mark stands exactly where the picture was, and the text on both sides survives.
        EXPECT_EQ(text, r.Para() + ">a[i] b") << pict;
        EXPECT_EQ(r.doc.ObjectCount(immagine), 0) << pict;
        EXPECT_TRUE(r.run->Objects().empty()) << pict;
    }
}

TEST(RtfPictReader, ShapePictureReadAndItsTwinSkipped)
{
    RtfRun r;
    r.target.png = RgbaImage(7, 3, rgba(0, 255, 0));
    r.Body("{\\*\\shppict{\\pict\\pngblip 89504e47}}{\\nonshppict{\\pict\\wmetafile8 " + hex(metafileWithDibs(0))
           + "}}");
    const auto placed = r.Objects(immagineNew);
    ASSERT_EQ(placed.size(), 1u);
    // Width 7 comes from the PNG; the metafile twin would have given 67.
    EXPECT_EQ(pictureOf(r, placed[0])->Record().Picture().Width(), 7);
}

TEST(RtfPictReader, EqualPicturesShareOneImage)
{
    RtfRun r;
    const std::string pict = "{\\pict\\wmetafile8 " + hex(metafileWithDibs(0)) + "}";
    r.Body(pict + "x" + pict);
    // Each occurrence is placed separately, though both refer to the same image.
    EXPECT_EQ(r.Objects(immagineNew).size(), 2u);
    EXPECT_EQ(r.doc.ObjectCount(immagine), 1);
}

TEST(RtfPictReader, HexDataStopsAtTheFirstOtherByte)
{
    RtfStream s {"0a0\r\nB c1 2x", 0};
    Bytes out;
    HexToStream(s, out);
    // A byte's two digits may be split by a line break, as in 0B here. The lone 2 before the x is
    // consumed but yields no byte.
    EXPECT_EQ(out, (Bytes {0x0A, 0x0B, 0xC1}));
    EXPECT_EQ(s.data.substr(s.pos), "x");
}

} // namespace
} // namespace kq::test
