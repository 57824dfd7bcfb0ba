/*
 * Encodes small pictures in memory, writes them to a temporary folder, loads them into a
 * TXBKpicture and checks what the display widget paints from it. The checks grab the widget and
 * read single pixels, so a colour at a known place tells position, scale or frame, and white means
 * that nothing was painted there. GifConversionBusy is a global that painting obeys, so the
 * fixture clears it after a test. Animation needs a running event loop, which the gif test
 * provides while it waits.
 */
#include "model/qt/XBKpictureDisplay.h"

#include "components/uAImage.h"
#include "platform/BmpCodec.h"
#include "platform/FileBytes.h"
#include "platform/GifCodec.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace kq;
namespace fs = std::filesystem;

namespace {

// Left half red, right half blue.
RgbaImage halves()
{
    // Both sides halve to whole numbers, 40 x 30 to 20 x 15, which the scaling cases rely on.
    RgbaImage img(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            img.pixel(x, y) = x < 20 ? rgba(255, 0, 0) : rgba(0, 0, 255);
    return img;
}

// Two full frames, red then green, 50 ms each.
Bytes blinkingGif()
{
    GifImage gif;
    gif.width = 8;
    gif.height = 8;
    gif.palette = {rgba(255, 0, 0), rgba(0, 255, 0)};
    gif.loopCount = 0;
    for (std::uint8_t colour : {0, 1}) {
        GifFrame f;
        f.width = f.height = 8;
        // One palette index for each of the 8 * 8 = 64 pixels, all the same, so any pixel tells
        // which frame is up.
        f.indices.assign(64, colour);
        // The delay counts hundredths of a second, the GIF unit: 5 makes the 50 ms.
        f.control = GifControl{GifDisposal::Keep, false, false, 0, 5};
        gif.frames.push_back(f);
    }
    return encodeGif(gif);
}

class PictureDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run side by side out of each other's folder.
        dir = fs::temp_directory_path() / ("kq_display_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        display.resize(60, 40);
        display.setAutoFillBackground(true);
        QPalette pal = display.palette();
        pal.setColor(QPalette::Window, Qt::white);
        display.setPalette(pal);
    }
    void TearDown() override
    {
        // Cleared here as well, since a flag left set would make later tests in this process see
        // nothing painted.
        GifConversionBusy = false;
        fs::remove_all(dir);
    }
    // A failed ASSERT returns from this helper only; the calling test goes on.
    void load(TXBKpicture& p, const std::string& name, const Bytes& bytes)
    {
        writeFileAtomically(dir / name, bytes);
        p.SetImageNameL((dir / name).string());
        ASSERT_FALSE(p.Empty());
    }
    // grab() renders the widget even while it is hidden, so the painting code runs for the call.
    // The mask drops the alpha byte to leave plain 0xRRGGBB.
    QRgb shown(int x, int y) { return display.grab().toImage().pixel(x, y) & 0xFFFFFF; }

    fs::path dir;
    TXBKpictureDisplay display;
};

} // namespace

TEST_F(PictureDisplayTest, ShowsACopyOfThePicture)
{
    EXPECT_FALSE(display.ShowAsSfondo());
    EXPECT_EQ(shown(5, 5), 0xFFFFFFu);

    TXBKpicture picture;
    load(picture, "a.bmp", encodeBmp(halves()));
    display.ShowPicture(&picture);
    EXPECT_EQ(display.ShownPicture(), &picture);
    EXPECT_EQ(shown(5, 5), 0xFF0000u);
    EXPECT_EQ(shown(35, 25), 0x0000FFu);
    EXPECT_EQ(shown(50, 35), 0xFFFFFFu);   // outside the picture

    // The control keeps its copy until told to refresh.
    picture.SetImageNameL("");
    EXPECT_EQ(shown(5, 5), 0xFF0000u);
    // The picture was emptied above, so taking it anew leaves nothing to paint. The display still
    // knows it by the pointer given to ShowPicture, which must be valid here.
    display.RefreshPicture();
    EXPECT_EQ(shown(5, 5), 0xFFFFFFu);

    load(picture, "a.bmp", encodeBmp(halves()));
    display.ShowPicture(&picture);
    display.ShowPicture(nullptr);
    EXPECT_EQ(shown(5, 5), 0xFFFFFFu);
}

TEST_F(PictureDisplayTest, PaintsNothingWhileAGifIsBeingRewritten)
{
    TXBKpicture picture;
    load(picture, "a.bmp", encodeBmp(halves()));
    display.ShowPicture(&picture);
    GifConversionBusy = true;
    // The flag counts at paint time: the same picture vanishes and returns with no new ShowPicture
    // or refresh.
    EXPECT_EQ(shown(5, 5), 0xFFFFFFu);
    GifConversionBusy = false;
    EXPECT_EQ(shown(5, 5), 0xFF0000u);
}

TEST_F(PictureDisplayTest, MetafilesShowEmptyForNow)
{
    TXBKpicture picture;
    load(picture, "a.wmf", Bytes{0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0x40, 0x0B, 0xA0, 0x05, 0xA0, 0x05,
                                 0, 0, 0, 0, 0, 0, 1, 0, 9, 0, 0, 3});
    // load has checked that the picture is not empty, so the white pixel below is the display's
    // doing and not a failed load.
    display.ShowPicture(&picture);
    EXPECT_EQ(shown(5, 5), 0xFFFFFFu);
}

TEST_F(PictureDisplayTest, GifsAnimateExceptAsBackground)
{
    TXBKpicture picture;
    load(picture, "a.gif", blinkingGif());
    display.ShowPicture(&picture);
    EXPECT_TRUE(display.Animating());
    EXPECT_EQ(shown(2, 2), 0xFF0000u);
    // qWaitFor runs the event loop that the animation needs; 5000 ms is only the ceiling. No loop
    // runs between its return and the grab below, so frame 1 is still up there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return display.CurrentFrame() == 1; }, 5000));
    EXPECT_EQ(shown(2, 2), 0x00FF00u);

    display.SetShowAsSfondo(true);
    EXPECT_FALSE(display.Animating());
    // Becoming a background also rewinds, so a gif stopped on green shows its red first frame.
    EXPECT_EQ(display.CurrentFrame(), 0);
    EXPECT_EQ(shown(2, 2), 0xFF0000u);

    display.SetShowAsSfondo(false);
    EXPECT_TRUE(display.Animating());

    // A picture shown while the control is a background does not start animating.
    display.SetShowAsSfondo(true);
    display.ShowPicture(&picture);
    EXPECT_FALSE(display.Animating());
    EXPECT_EQ(display.property("ShowAsSfondo").toBool(), true);

    // Still pictures never animate.
    TAImageDisplay still2;
    TXBKpicture bmp;
    load(bmp, "b.bmp", encodeBmp(halves()));
    // A display of its own, because the fixture's is in background mode by now and would stay
    // still for that reason alone.
    still2.ShowPicture(&bmp);
    EXPECT_FALSE(still2.Animating());
}

// A preview shows the whole picture from the top-left corner: at its own
// size when it fits, else scaled down keeping its proportions, never up;
// stretched, over the whole control.
TEST_F(PictureDisplayTest, ShowsThePictureWholeScaledDownNeverUp)
{
    struct Case {
        const char* what;
        QSize control;
        bool stretch;
        QRect drawn;
    };
    // Unstretched, the scale is the smaller of width / 40 and height / 30, at most 1. For 20 x 40
    // that is min(0.5, 1.33), for 80 x 15 min(2, 0.5), so both give 20 x 15.
    const Case cases[] = {
        {"room to spare", {60, 40}, false, {0, 0, 40, 30}},
        {"too narrow", {20, 40}, false, {0, 0, 20, 15}},
        {"too low", {80, 15}, false, {0, 0, 20, 15}},
        {"stretched", {60, 40}, true, {0, 0, 60, 40}},
    };
    TXBKpicture picture;
    load(picture, "a.bmp", encodeBmp(halves()));
    display.ShowPicture(&picture);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        display.resize(c.control);
        display.SetStretch(c.stretch);
        EXPECT_EQ(display.PictureRect(), c.drawn);
        // Both halves show, the blue one up to the far edge.
        EXPECT_EQ(shown(1, 1), 0xFF0000u);
        // QRect::right() is left + width - 1, so the 40 x 30 case reads x = 38, y = 28, one pixel
        // in from the last.
        EXPECT_EQ(shown(c.drawn.right() - 1, c.drawn.bottom() - 1), 0x0000FFu);
        // Looks past the edge only where the control has room: in the 20 x 40 case right + 1 is
        // 20, already outside, while bottom + 1 is 15 and gets checked.
        if (c.drawn.right() + 1 < c.control.width()) {
            EXPECT_EQ(shown(c.drawn.right() + 1, 1), 0xFFFFFFu);
        }
        if (c.drawn.bottom() + 1 < c.control.height()) {
            EXPECT_EQ(shown(1, c.drawn.bottom() + 1), 0xFFFFFFu);
        }
    }
    display.SetStretch(false);
}
