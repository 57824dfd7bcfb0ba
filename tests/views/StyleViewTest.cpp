/*
 * Checks that a style given to the style view changes how its sample text is drawn, and can be
 * read back. Two styles from a separate document differ in their left margin. After events have
 * run, the view is grabbed and the left edge of its text is measured in pixels for both.
 */
#include "ViewsTestSupport.h"

#include "editor/qt/TXBKstyleView.h"

#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::views;

namespace {

// The leftmost dark pixel inside the borders and above the scroll bar: where
// the text begins.
int TextLeft(QWidget& view)
{
    constexpr int kBorders = 5;
    const QImage image = view.grab().toImage();
    int left = image.width();
    // A row is searched up to the best column so far, so left can just shrink. It stays at the
    // image width if no dark pixel is found.
    for (int y = kBorders; y < image.height() / 2; ++y)
        for (int x = kBorders; x < left; ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                left = x;
                break;
            }
    return left;
}

std::unique_ptr<TXBKoggetto> StyleWithMargin(TXBKset& doc, std::int16_t leftPx)
{
    // The caller owns the style, which is not registered in the document.
    auto style = doc.MakeObjectOfKind(stileParagrafo);
    style->Clear();
    style->SetInUse();
    style->SetName("Rientrato");
    style->Record().Style().SetLeftMargin(leftPx);
    return style;
}

TEST(TXBKstyleView, PreviewsTheStyleOnTheSampleText)
{
    TXBKstyleView view;
    view.resize(400, 300);
    view.show();
    EXPECT_EQ(view.MainPageNumber(), -1);
    EXPECT_TRUE(view.ReadOnly());
    EXPECT_EQ(view.PreviewStyle()->Index(), 2); // the sample text's S2
    QSignalSpy changed(&view, &TXBKstyleView::OnStyleChange);
    TXBKset other;
    other.New();
    auto plain = StyleWithMargin(other, 0);
    view.SetStyle(*plain);
    pump();
    EXPECT_EQ(view.MainPageNumber(), 0);
    const int plainLeft = TextLeft(view);
    // 2 cm at 96 dpi.
    auto indented = StyleWithMargin(other, 76);
    view.SetStyle(*indented);
    pump();
    EXPECT_EQ(changed.count(), 2);
    const int indentedLeft = TextLeft(view);
    ASSERT_LT(plainLeft, 400) << indentedLeft;
    // 2 cm at 96 dpi are 75.6 pixels, rounded to 76. Six pixels either way are allowed for how the
    // letters are drawn.
    EXPECT_GE(indentedLeft - plainLeft, 70);
    EXPECT_LE(indentedLeft - plainLeft, 82);

    auto copy = StyleWithMargin(other, 0);
    view.GetStyle(*copy);
    EXPECT_EQ(copy->Record().Style().LeftMargin(), 76);
    EXPECT_EQ(copy->GetName(), "Rientrato");

    view.NewStyle();
    EXPECT_EQ(view.MainPageNumber(), -1);
    EXPECT_EQ(view.PreviewStyle()->GetName().rfind("Nuovo stile ", 0), 0u);
}

} // namespace
