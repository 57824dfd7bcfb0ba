// The window-record panel: what it shows and what it saves.
#include "components/qt/TOzSpinEdit.h"
#include "writer/dialogs/TDatiFinPanel.h"
#include "writer/dialogs/TFdatiFinestra.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace kq;

namespace {

// Reads a signed 16-bit number stored low byte first. For example -20000 is 0xB1E0, stored as E0
// B1; the cast restores the sign. Both b[at] and b[at + 1] must exist, as nothing is checked here.
std::int16_t i16At(const std::vector<std::uint8_t>& b, size_t at) { return std::int16_t(b[at] | (b[at + 1] << 8)); }

// The panel's texts come from the form's localisation table, by component name.
TEST(TDatiFinPanel, LabelsAndBoxesReadTheFormsTable)
{
    TDatiFinPanel panel;
    const std::pair<const char*, const char*> texts[] = {
        {"Label1", "Nome:"}, {"Label2", "Sinistra:"}, {"Label7", "Screen Y"}, {"Label8", "Visualizza:"}};
    // The widgets are found by object name, so the component names are part of what this test
    // fixes.
    for (const auto& [name, text] : texts) {
        auto* label = panel.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), QString::fromUtf8(text)) << name;
    }
    EXPECT_EQ(panel.findChild<QCheckBox*>(QStringLiteral("CBxy"))->text(), QStringLiteral("includi"));
    EXPECT_EQ(panel.findChild<QCheckBox*>(QStringLiteral("CBtoolb"))->text(), QStringLiteral("toolbar pulsanti"));
}

TEST(TDatiFinPanel, AFreshPanelSavesTheDefaults)
{
    TDatiFinPanel panel;
    // The old bytes must be replaced, not appended to: the result has 22 bytes, not 25.
    std::vector<std::uint8_t> stream = {1, 2, 3};
    EXPECT_EQ(panel.SaveData(stream), 22);
    ASSERT_EQ(stream.size(), 22u);
    // A record starts with six 16-bit numbers in three pairs at offsets 0, 4 and 8, followed by
    // ten single bytes. The value -20000 in the first number of a pair means that the pair is
    // unset; its second number is then 0 here. Only the size pair, 400 by 300, is set by default.
    EXPECT_EQ(i16At(stream, 0), -20000);
    EXPECT_EQ(i16At(stream, 2), 0);
    EXPECT_EQ(i16At(stream, 4), 400);
    EXPECT_EQ(i16At(stream, 6), 300);
    EXPECT_EQ(i16At(stream, 8), -20000);
    EXPECT_EQ(i16At(stream, 10), 0);
    for (size_t i = 12; i < 22; ++i)
        EXPECT_EQ(stream[i], 0) << i;
}

TEST(TDatiFinPanel, NoStreamOrAShortOneShowsTheDefaults)
{
    TWindowData given;
    given.Left = 10;
    given.Width = 50;
    const std::vector<std::uint8_t> full = given.toBytes();
    // One byte less than a full record, the longest input that must still be refused.
    const std::vector<std::uint8_t> shortStream(full.begin(), full.begin() + 21);
    for (const std::vector<std::uint8_t>* stream : {static_cast<const std::vector<std::uint8_t>*>(nullptr), &shortStream}) {
        TDatiFinPanel panel;
        // A valid record is loaded first, so the defaults seen afterwards come from the second
        // load and are not merely what a new panel shows.
        panel.LoadData(&full);
        panel.LoadData(stream);
        const TFdatiFinestra& f = panel.Form();
        EXPECT_FALSE(f.CBlt->isChecked());
        EXPECT_TRUE(f.CBwh->isChecked());
        EXPECT_EQ(f.Ewidth->Value(), 400);
        EXPECT_EQ(f.Eheight->Value(), 300);
        EXPECT_FALSE(f.CBxy->isChecked());
        EXPECT_EQ(panel.Data(), TWindowData());
    }
}

TEST(TDatiFinPanel, UncheckingAPairKeepsItsSecondValue)
{
    TWindowData given;
    given.Left = 10;
    given.Top = 20;
    given.ToolBar = true;
    const std::vector<std::uint8_t> bytes = given.toBytes();
    TDatiFinPanel panel;
    panel.LoadData(&bytes);
    EXPECT_TRUE(panel.Form().CBlt->isChecked());
    EXPECT_EQ(panel.Form().Eleft->Value(), 10);
    EXPECT_TRUE(panel.Form().CBtoolb->isChecked());
    // Unchecking marks the pair as unset through its first number only: left is saved as -20000
    // while top keeps its 20, so the two numbers cannot be treated as one value.
    panel.Form().CBlt->setChecked(false);
    std::vector<std::uint8_t> out;
    panel.SaveData(out);
    EXPECT_EQ(i16At(out, 0), -20000);
    EXPECT_EQ(i16At(out, 2), 20);
    // The toolbar flag is the last byte of the record.
    EXPECT_EQ(out[21], 1);
}

// Numbers outside 16 bits stop at the nearest limit, so 40000 is saved as 32767 and -40000 as
// -32768. A left of exactly -20000 would read back as an unset pair, so it is saved as -19999.
TEST(TDatiFinPanel, ValuesAreClampedAndAGivenPairNeverReadsAsUnset)
{
    const struct {
        int left, top;
        std::int16_t savedLeft, savedTop;
    } cases[] = {
        {40000, -40000, 32767, -32768},
        {-20000, 5, -19999, 5},
        {123, 456, 123, 456},
    };
    for (const auto& c : cases) {
        TDatiFinPanel panel;
        // The box has to be checked, or the pair would be saved as unset whatever the edits hold.
        panel.Form().CBlt->setChecked(true);
        panel.Form().Eleft->SetValue(c.left);
        panel.Form().Etop->SetValue(c.top);
        std::vector<std::uint8_t> out;
        panel.SaveData(out);
        EXPECT_EQ(i16At(out, 0), c.savedLeft) << c.left;
        EXPECT_EQ(i16At(out, 2), c.savedTop) << c.top;
    }
}

TEST(TDatiFinPanel, TheNameIsDocumentText)
{
    TDatiFinPanel panel;
    // The document keeps one byte per character, here E9 for the accented e, while the edit holds
    // Unicode. The name has to come back as the same byte.
    panel.SetNome("Perch\xe9");
    EXPECT_EQ(panel.Form().Enome->text(), QString::fromUtf8("Perché"));
    EXPECT_EQ(panel.Nome(), "Perch\xe9");
}

TEST(TDatiFinPanel, ThePanelIsBorrowedAndGivenBack)
{
    auto panel = std::make_unique<TDatiFinPanel>();
    // The controls belong to a form that stays hidden; its panel is moved into this widget and
    // shown there. Destroying the widget must leave the panel with a single owner.
    EXPECT_EQ(panel->Form().PanelFin->parentWidget(), panel.get());
    EXPECT_TRUE(panel->Form().isHidden());
    panel.reset(); // no double free of the borrowed panel
}

} // namespace
