// The font-name and colour boxes of the formatting toolbar.
#include "components/qt/TFColorComboBox.h"
#include "components/qt/TFFontComboBox.h"

#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace kq;

namespace {

// The box lists sixteen basic colours in rows 0 to 15 and the custom entry last, so row 16 is both
// the last index and the fallback for a colour with no row of its own.
TEST(ColorComboBox, BasicColoursSelectTheirRowAnyOtherTheCustomOne)
{
    TFColorComboBox box;
    ASSERT_EQ(box.count(), 17);
    EXPECT_EQ(box.itemText(16), QStringLiteral("Personalizzato"));
    box.SetColorValue(0xFFFFFF);
    EXPECT_EQ(box.currentText(), QStringLiteral("Bianco"));
    // 0x123456 is no basic colour, so row 16 is chosen and takes over the value: both
    // ItemColor(16) and ColorValue() then return it.
    box.SetColorValue(0x123456);
    EXPECT_EQ(box.currentIndex(), 16);
    EXPECT_EQ(box.ItemColor(16), 0x123456u);
    EXPECT_EQ(box.ColorValue(), 0x123456u);
}

TEST(ColorComboBox, ChoosingCustomAsksForTheColourBeforeTheClick)
{
    TFColorComboBox box;
    std::vector<std::string> order;
    // The handler answers the request by setting the colour from inside the signal, so a click
    // handler running after it already reads the new value.
    QObject::connect(&box, &TFColorComboBox::OnCustomColor, [&] {
        order.push_back("custom");
        box.SetColorValue(0x0000C0);
    });
    QObject::connect(&box, &TFColorComboBox::OnClick, [&] { order.push_back("click"); });
    // The final list must hold exactly two entries, so selecting the row by code must not emit a
    // second pair beside the one from Click().
    box.setCurrentIndex(16);
    box.Click();
    EXPECT_EQ(order, (std::vector<std::string>{"custom", "click"}));
    EXPECT_EQ(box.ColorValue(), 0x0000C0u);
}

// How many pixels of the closed box have the colour.
int pixelsOf(TFColorComboBox& box, const QColor& color)
{
    const QImage shot = box.grab().toImage();
    int found = 0;
    // Only exact matches count, so pixels blended at the edges of the text or frame are left out.
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            found += shot.pixelColor(x, y) == color;
    return found;
}

TEST(ColorComboBox, TheClosedBoxShowsTheChosenColoursSwatch)
{
    TFColorComboBox box;
    box.resize(120, 22);
    box.show();
    box.SetColorValue(0x123456); // not a basic colour: "Personalizzato"
    ASSERT_EQ(box.currentIndex(), 16);
    const QColor custom = ColorFromModel(0x123456);
    // At 120 by 22 the box has about 2640 pixels: 40 is enough to prove a small swatch, while the
    // 400 asked for below needs a much wider one.
    EXPECT_GT(pixelsOf(box, custom), 40) << "the swatch beside the name";
    box.SetColorValue(0x00FF00);
    EXPECT_EQ(pixelsOf(box, custom), 0);
    EXPECT_GT(pixelsOf(box, ColorFromModel(0x00FF00)), 40);
    // Without names the swatch takes the whole field.
    box.SetDisplayNames(false);
    EXPECT_GT(pixelsOf(box, ColorFromModel(0x00FF00)), 400);
}

TEST(FontComboBox, ListsTheNamesDocumentsUseAndFindsThemWithoutCase)
{
    TFFontComboBox box;
    for (const char* name : {"Arial", "Courier New", "Times New Roman"})
        EXPECT_GE(box.findText(QString::fromLatin1(name)), 0) << name;
    // The text given is all lower case, but the box must report the name as its list spells it.
    box.SetFontName(QStringLiteral("courier new"));
    EXPECT_EQ(box.FontName(), QStringLiteral("Courier New"));
}

} // namespace
