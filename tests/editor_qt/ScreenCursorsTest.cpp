/*
 * Asks the cursor table for the editor's cursor numbers and compares the Qt shape behind them.
 * Numbers 10 and 11 are bitmaps, for which the shape says nothing about the picture, so their
 * pixels are searched as well.
 */
#include "editor/qt/ScreenCursors.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace kq;

TEST(ScreenCursors, EveryEditorNumberHasACursor)
{
    const ScreenCursors cursors;
    struct Case {
        int number;
        Qt::CursorShape shape;
    };
    for (const Case& c : {Case {2, Qt::PointingHandCursor}, Case {3, Qt::PointingHandCursor},
                          Case {4, Qt::PointingHandCursor}, Case {5, Qt::OpenHandCursor}, Case {6, Qt::OpenHandCursor},
                          Case {7, Qt::ClosedHandCursor}, Case {8, Qt::OpenHandCursor}, Case {-4, Qt::IBeamCursor},
                          Case {10, Qt::BitmapCursor}, Case {11, Qt::BitmapCursor}, Case {1, Qt::ArrowCursor}})
        EXPECT_EQ(cursors.Cursor(c.number).shape(), c.shape) << c.number;
    // The drawn ones show something opaque.
    for (int number : {10, 11}) {
        // A missing pixmap gives an image of size zero. The loops then do not run, opaque stays
        // false and the test fails as it should.
        const QImage image = cursors.Cursor(number).pixmap().toImage();
        bool opaque = false;
        for (int y = 0; y < image.height() && !opaque; ++y)
            for (int x = 0; x < image.width() && !opaque; ++x)
                opaque = qAlpha(image.pixel(x, y)) == 255;
        EXPECT_TRUE(opaque) << number;
    }
}
