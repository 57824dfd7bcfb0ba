// Under the programs' Italian locale the number fields still show and take
// "." as decimal separator, and refuse ",".
#include "components/qt/PaperMarginsDialog.h"
#include "components/qt/TOzSpinEdit.h"
#include "tests/support/ItalianLocaleScope.h"

#include <QDoubleSpinBox>
#include <QPageLayout>
#include <QPageSize>
#include <QTest>

#include <gtest/gtest.h>

namespace kq {
namespace {

// Counts the beeps in place of the base class's response, so a refused key can be checked.
class BeepingSpinEdit : public TOzSpinEdit {
public:
    using TOzSpinEdit::TOzSpinEdit;
    int beeps = 0;

protected:
    void Beep() override { ++beeps; }
};

TEST(DecimalPoint, SpinEditTakesADotAndRefusesAComma)
{
    // Declared before any spin box exists and kept to the end of the test, so each box is built
    // and used under the Italian locale.
    const test::ItalianLocaleScope italian;
    const struct {
        const char* typed;
        const char* text;
        int beeps;
    } cases[] = {
        {"1.5", "1.5", 0},
        {"1,5", "15", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        BeepingSpinEdit spin;
        // The first typed character replaces the initial text instead of being added to it.
        spin.selectAll();
        QTest::keyClicks(&spin, QString::fromLatin1(c.typed));
        // With "1,5" the 1 goes in, the comma is refused with one beep, and the 5 lands next to
        // the 1, giving "15".
        EXPECT_EQ(spin.text(), QString::fromLatin1(c.text));
        EXPECT_EQ(spin.beeps, c.beeps);
    }
}

TEST(DecimalPoint, PaperMarginsShowAndTakeADot)
{
    const test::ItalianLocaleScope italian;
    const struct {
        const char* typed;
        double value;
        const char* text;
    } cases[] = {
        {"12.5", 12.5, "12.5 mm"},
        {"12,5", 125, "125 mm"}, // the comma is refused, the digits stay
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                 QPageLayout::Millimeter);
        PaperMarginsDialog dialog(layout);
        // A value set from code checks the display alone, before any typing.
        dialog.Left->setValue(2.5);
        EXPECT_EQ(dialog.Left->text(), QStringLiteral("2.5 mm"));
        // Qt leaves the suffix out of this selection, so typing replaces the number and " mm"
        // stays.
        dialog.Left->selectAll();
        QTest::keyClicks(dialog.Left, QString::fromLatin1(c.typed));
        EXPECT_DOUBLE_EQ(dialog.Left->value(), c.value);
        EXPECT_EQ(dialog.Left->text(), QString::fromLatin1(c.text));
    }
}

} // namespace
} // namespace kq
