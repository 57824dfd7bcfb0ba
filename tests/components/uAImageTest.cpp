/*
 * Exercises two operations that write picture files: SetGifTransparent, which switches a GIF's
 * transparency in the file and in memory together, and SaveAsGifOrJpeg, which converts a picture
 * and saves it. Each fixture works in a temporary folder of its own and removes it afterwards. The
 * first also writes a GIF of three frames and decodes the same bytes into a Picture, so both start
 * out equal; its tests then decode the file again to see whether they still agree.
 */
#include "components/uAImage.h"

#include "platform/FileBytes.h"
#include "platform/GifCodec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace kq;
namespace fs = std::filesystem;

namespace {

// Frame 1 (3x3) has an extension, frame 2 (2x2) none, frame 3 is one pixel high
// with an extension whose index is 2.
GifImage threeFrames()
{
    GifImage gif;
    gif.width = 3;
    gif.height = 3;
    gif.palette = {rgba(0, 0, 0), rgba(255, 0, 0), rgba(0, 255, 0), rgba(0, 0, 255)};
    GifFrame a;
    a.width = a.height = 3;
    // Indices run row by row from the top, so the bottom-left pixel is at (height - 1) * width:
    // place 6 here, place 2 in the next frame.
    a.indices = {0, 0, 0, 0, 0, 0, 1, 0, 0};   // bottom-left: 1
    a.control = GifControl{GifDisposal::Keep, false, false, 0, 10};
    GifFrame b;
    b.width = b.height = 2;
    b.indices = {1, 1, 3, 1};                   // bottom-left: 3
    GifFrame c;
    c.width = 3;
    c.height = 1;
    c.indices = {1, 1, 1};
    // The pixels are 1 and the stored index is 2, so a test can tell a kept index from one taken
    // off the frame.
    c.control = GifControl{GifDisposal::Keep, false, false, 2, 10};
    gif.frames = {a, b, c};
    return gif;
}

// Lowers the file size limit of the whole process while it lives. Writing past the limit raises
// SIGXFSZ, which by default ends the process; with the signal ignored the write fails with an
// error instead, which the tested code can handle.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = m_old;
        // Only the soft limit moves: without privileges a lowered hard limit could not be raised
        // again.
        lower.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        // The handler comes back last, once the low limit is gone.
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
};

class SetGifTransparentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("kq_gif_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        file = dir / "pic.gif";
        Bytes bytes = encodeGif(threeFrames());
        writeFileAtomically(file, bytes);
        picture = Picture::decode(bytes);
        ASSERT_TRUE(picture.isGif());
    }
    void TearDown() override { fs::remove_all(dir); }
    GifImage onDisk() const { return decodeGif(readFileBytes(file)); }

    fs::path dir;
    fs::path file;
    Picture picture;
};

} // namespace

TEST_F(SetGifTransparentTest, SwitchingOnMarksEveryFrameWithItsBottomLeftPixel)
{
    ASSERT_TRUE(SetGifTransparent(picture, file, true));
    EXPECT_FALSE(GifConversionBusy);
    // A const view of this image gives both pointers in the loop's braced list the same type,
    // which the list needs.
    GifImage disk = onDisk();
    // The picture in memory is what the file now holds.
    for (const GifImage* gif : {picture.gif(), &std::as_const(disk)}) {
        ASSERT_NE(gif, nullptr);
        ASSERT_EQ(gif->frames.size(), 3u);
        for (const GifFrame& f : gif->frames) {
            ASSERT_TRUE(f.control);
            EXPECT_TRUE(f.control->transparent);
        }
        EXPECT_EQ(gif->frames[0].control->transparentIndex, 1);
        // This frame came without an extension, so switching on had to make one to hold the index.
        EXPECT_EQ(gif->frames[1].control->transparentIndex, 3);
        EXPECT_EQ(gif->frames[2].control->transparentIndex, 2);   // one pixel high: kept
        EXPECT_EQ(gif->frames[0].control->delay, 10);             // the rest is kept
    }
    EXPECT_TRUE(picture.gifTransparent());
    // Pixel (0, 2) is the bottom-left one of the 3x3 frame, so it has the colour that is now
    // transparent.
    EXPECT_EQ(alphaOf(picture.frames()[0].image.pixel(0, 2)), 0);
}

TEST_F(SetGifTransparentTest, SwitchingOffKeepsExtensionsAndAddsNone)
{
    ASSERT_TRUE(SetGifTransparent(picture, file, false));
    GifImage disk = onDisk();
    EXPECT_TRUE(disk.frames[0].control);
    EXPECT_FALSE(disk.frames[1].control);   // no extension made for "off"
    EXPECT_TRUE(disk.frames[2].control);

    ASSERT_TRUE(SetGifTransparent(picture, file, true));
    ASSERT_TRUE(SetGifTransparent(picture, file, false));
    disk = onDisk();
    for (const GifFrame& f : disk.frames) {
        ASSERT_TRUE(f.control);   // made when switched on, kept when off
        EXPECT_FALSE(f.control->transparent);
    }
    EXPECT_FALSE(picture.gifTransparent());
}

TEST_F(SetGifTransparentTest, AFailedSaveLeavesFileAndPictureAsTheyWere)
{
    Bytes before = readFileBytes(file);
    {
        // Files may not grow past 16 bytes while it runs (a full disk, also for root).
        FileSizeLimit limit(16);
        EXPECT_FALSE(SetGifTransparent(picture, file, true));
    }
    // The flag must be down after a failure as well as after a success.
    EXPECT_FALSE(GifConversionBusy);
    EXPECT_EQ(readFileBytes(file), before);
    EXPECT_FALSE(picture.gifTransparent());
    EXPECT_EQ(picture.encoded(), before);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(SetGifTransparentTest, OtherPicturesAreLeftAlone)
{
    Picture empty;
    // The file is a valid GIF, but the picture passed with it is empty: the call answers false and
    // the file keeps its first frame opaque.
    EXPECT_FALSE(SetGifTransparent(empty, file, true));
    EXPECT_TRUE(empty.empty());
    EXPECT_FALSE(onDisk().frames[0].control->transparent);
}

namespace {

// A picture of many colours (more than a GIF palette holds) with a known
// bottom-left pixel.
Picture gradient(int w, int h)
{
    RgbaImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.pixel(x, y) = rgba(x * 7, y * 5, (x * y) & 255);
    // Set after the loop, which leaves rgba(0, (h - 1) * 5, 0) here. The tests below look for this
    // blue, in the reduced palette and in the web palette.
    image.pixel(0, h - 1) = rgba(0, 0, 255);
    return Picture::decode(encodeGif(gifFromRgba(image)));
}

class SaveAsGifOrJpegTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("kq_saveas_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

} // namespace

TEST_F(SaveAsGifOrJpegTest, GifAndJpegFilesReadBackWithTheSourceSize)
{
    const Picture source = gradient(40, 30);
    // The second argument chooses GIF or JPEG, the third is the JPEG quality and the last asks for
    // transparency.
    const Picture gif = SaveAsGifOrJpeg(source, true, 25, dir / "a.gif", false);
    EXPECT_TRUE(gif.isGif());
    EXPECT_EQ(gif.width(), 40);
    EXPECT_FALSE(gif.gifTransparent());
    const Picture jpg = SaveAsGifOrJpeg(source, false, 25, dir / "a.jpg", false);
    EXPECT_EQ(jpg.format(), PictureFormat::Jpeg);
    EXPECT_EQ(jpg.height(), 30);
    // A lower quality makes a smaller file.
    SaveAsGifOrJpeg(source, false, 95, dir / "b.jpg", false);
    EXPECT_LT(fs::file_size(dir / "a.jpg"), fs::file_size(dir / "b.jpg"));
}

TEST_F(SaveAsGifOrJpegTest, TransparentIndexIsTheBottomLeftPixels)
{
    const Picture gif = SaveAsGifOrJpeg(gradient(20, 10), true, 25, dir / "t.gif", true);
    ASSERT_TRUE(gif.gifTransparent());
    const GifFrame& frame = gif.gif()->frames.front();
    EXPECT_EQ(frame.control->transparentIndex, frame.index(0, frame.height - 1));
    // The index alone does not show that the colour survived, so its palette entry is checked too.
    // The mask drops the top byte, and blue is the low one.
    EXPECT_EQ(gif.gif()->paletteOf(frame)[frame.control->transparentIndex] & 0xFFFFFF, 0x0000FFu);
}

TEST_F(SaveAsGifOrJpegTest, ARefusedReductionFallsBackToTheWebPalette)
{
    // Passing in the reduction lets the test make it fail; its PictureError must not reach the
    // caller.
    const GifReduction refuse = [](const RgbaImage&) -> GifImage { throw PictureError("no"); };
    const Picture gif = SaveAsGifOrJpeg(gradient(20, 10), true, 25, dir / "w.gif", true, refuse);
    ASSERT_TRUE(gif.isGif());
    EXPECT_EQ(gif.gif()->palette.size(), 256u);   // 216 colours, padded to a power of two
    // The web palette has six levels each of red, green and blue, 51 apart. With blue running
    // fastest, entry 5 is (0, 0, 5 * 51), the pure blue that gradient puts at the bottom left.
    EXPECT_EQ(gif.gif()->palette[5] & 0xFFFFFF, 0x0000FFu);
    const GifFrame& frame = gif.gif()->frames.front();
    EXPECT_EQ(frame.index(0, frame.height - 1), 5);
    EXPECT_EQ(frame.control->transparentIndex, 5);
}

TEST_F(SaveAsGifOrJpegTest, AnEmptySourceThrowsAndWritesNothing)
{
    // Unlike a refused reduction, an empty source has no fallback: the PictureError reaches the
    // caller.
    EXPECT_THROW(SaveAsGifOrJpeg(Picture(), true, 25, dir / "e.gif", false), PictureError);
    EXPECT_FALSE(fs::exists(dir / "e.gif"));
}
