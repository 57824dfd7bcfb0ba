// The number field: what typing, the arrows, leaving and Enter do to it, and
// where its arrows sit.
#include "components/qt/TOzSpinButton.h"
#include "components/qt/TOzSpinEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace kq {
namespace {

// Replaces the sound with a counter, so a test can tell a refused key or click from one that was
// silently ignored.
class CountingSpinEdit : public TOzSpinEdit {
public:
    using TOzSpinEdit::TOzSpinEdit;
    int beeps = 0;

protected:
    void Beep() override { ++beeps; }
};

// A dialog as the forms make it: a field before the spin edit and "&Ok" as
// the default button, answering 1.
struct TOzSpinEditForm {
    // The fields are created in the order Tab should visit them: before, spin, ok. The dialog has
    // to be the active window before focus and key events behave as they do for a user, hence the
    // wait. The check is an EXPECT because an ASSERT returns from its function, which a
    // constructor does not allow.
    TOzSpinEditForm()
    {
        auto* layout = new QVBoxLayout(&dialog);
        before = new QLineEdit(&dialog);
        spin = new CountingSpinEdit(&dialog);
        ok = new QPushButton(QStringLiteral("&Ok"), &dialog);
        ok->setDefault(true);
        layout->addWidget(before);
        layout->addWidget(spin);
        layout->addWidget(ok);
        // Closing with 1 lets a test see in result() that the default button answered, besides the
        // click count.
        QObject::connect(ok, &QPushButton::clicked, &dialog, [this] {
            ++okClicks;
            dialog.done(1);
        });
        QObject::connect(spin, &TOzSpinEdit::OnBtnClick, spin, [this] { ++btnClicks; });
        QObject::connect(spin, &TOzSpinEdit::OnReturn, spin, [this] { ++returns; });
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    // Into the spin edit by Tab from the field before it.
    void tabIn()
    {
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        // A failed ASSERT leaves only tabIn; the calling test goes on with its next step.
        ASSERT_TRUE(spin->hasFocus());
    }
    // Tab moves on to the Ok button, so the spin edit loses the focus and settles its text.
    void leave() { QTest::keyClick(spin, Qt::Key_Tab); }
    void clickArrow(bool up) { QTest::mouseClick(up ? spin->Button()->UpButton() : spin->Button()->DownButton(), Qt::LeftButton); }

    // The dialog owns the three widgets below as their parent, so the plain pointers are not
    // deleted here.
    QDialog dialog;
    QLineEdit* before;
    CountingSpinEdit* spin;
    QPushButton* ok;
    int okClicks = 0;
    int btnClicks = 0;
    int returns = 0;
};

// One row of the table: run acts on a fresh form, and the rest is what must hold afterwards. Text
// and value are kept apart because they can differ: a field showing "99999" with a maximum of
// 20000 reads as 20000 until it is left.
struct Case {
    const char* what;
    std::function<void(TOzSpinEditForm&)> run;
    QString text;
    int value;
    int beeps;
    int btnClicks;
};

constexpr int kIntMax = std::numeric_limits<int>::max();

// Rows that set no bounds run with minimum and maximum both 0, which means no limit.
const Case kCases[] = {
    {"typing below the minimum and leaving shows the minimum",
     [](TOzSpinEditForm& f) {
         f.spin->SetMinValue(20);
         f.spin->SetMaxValue(20000);
         f.spin->SetValue(100);
         f.tabIn();
         // Tabbing in has selected the whole "100", so the 5 replaces it instead of being added to
         // it. The text "5" is below 20 and becomes "20" when the field is left.
         QTest::keyClick(f.spin, Qt::Key_5);
         f.leave();
     },
     "20", 20, 0, 0},
    {"a number beyond the bounds reads bounded before the field is left",
     [](TOzSpinEditForm& f) {
         f.spin->SetMinValue(20);
         f.spin->SetMaxValue(20000);
         f.tabIn();
         // The field is not left here, so the text stays as typed while Value() already answers
         // with the maximum.
         QTest::keyClicks(f.spin, QStringLiteral("99999"));
     },
     "99999", 20000, 0, 0},
    {"a value set is clamped",
     [](TOzSpinEditForm& f) {
         f.spin->SetMinValue(20);
         f.spin->SetMaxValue(20000);
         f.spin->SetValue(30000);
     },
     "20000", 20000, 0, 0},
    {"equal bounds are none",
     [](TOzSpinEditForm& f) {
         f.tabIn();
         // The bounds are still 0 and 0, so neither the sign nor the size of the number is cut
         // back on leaving.
         QTest::keyClicks(f.spin, QStringLiteral("-123456"));
         f.leave();
     },
     "-123456", -123456, 0, 0},
    {"an empty field reads as the minimum and stays empty",
     [](TOzSpinEditForm& f) {
         f.spin->SetMinValue(7);
         f.spin->SetMaxValue(9);
         f.tabIn();
         // The text is selected after tabIn, so one Delete empties the field. Leaving does not
         // fill it again, although the value reads as 7.
         QTest::keyClick(f.spin, Qt::Key_Delete);
         f.leave();
     },
     "", 7, 0, 0},
    {"a letter beeps and changes nothing",
     [](TOzSpinEditForm& f) {
         f.spin->SetValue(42);
         f.spin->setFocus();
         // Puts the cursor at the end with nothing selected, so a letter let through would show as
         // "42a".
         f.spin->end(false);
         QTest::keyClick(f.spin, Qt::Key_A);
     },
     "42", 42, 1, 0},
    {"read-only arrows beep and still report the click",
     [](TOzSpinEditForm& f) {
         f.spin->SetValue(3);
         f.spin->SetReadOnly(true);
         // One click on the arrow and one Down key: each beeps and each is reported, giving 2 and
         // 2, while the 3 stays.
         f.clickArrow(true);
         QTest::keyClick(f.spin, Qt::Key_Down);
     },
     "3", 3, 2, 2},
    {"with the editor off digits beep and the arrows step by the increment",
     [](TOzSpinEditForm& f) {
         f.spin->SetEditorEnabled(false);
         f.spin->SetIncrement(5);
         f.tabIn();
         // The digit and the Backspace beep once each. The arrows still work, 0 to 5 to 10 and
         // back to 5, and their three steps are the three reported clicks.
         QTest::keyClick(f.spin, Qt::Key_7);
         QTest::keyClick(f.spin, Qt::Key_Backspace);
         f.clickArrow(true);
         f.clickArrow(true);
         QTest::keyClick(f.spin, Qt::Key_Down);
     },
     "5", 5, 2, 3},
    {"with the editor off nothing is pasted",
     [](TOzSpinEditForm& f) {
         // The clipboard holds a number the field could accept, so only the switched off editor
         // can keep it out.
         QGuiApplication::clipboard()->setText(QStringLiteral("77"));
         f.spin->SetEditorEnabled(false);
         f.tabIn();
         QTest::keyClick(f.spin, Qt::Key_V, Qt::ControlModifier);
     },
     "0", 0, 0, 0},
    {"with the editor off the context menu changes nothing",
     [](TOzSpinEditForm& f) {
         f.spin->SetValue(12);
         f.spin->SetEditorEnabled(false);
         f.tabIn();
         // The event is sent straight to the field, as if the menu key had been pressed. The menu
         // opens as a popup without blocking, so the test can look it up and work its entries.
         QContextMenuEvent open(QContextMenuEvent::Keyboard, QPoint(5, 5), f.spin->mapToGlobal(QPoint(5, 5)));
         QCoreApplication::sendEvent(f.spin, &open);
         auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
         ASSERT_NE(menu, nullptr);
         for (QAction* a : menu->actions()) {
             // The clipboard is filled again before each entry, since a cut or copy entry may have
             // replaced it and a later paste would then prove nothing.
             QGuiApplication::clipboard()->setText(QStringLiteral("77"));
             if (a->isEnabled())
                 a->trigger();
         }
         menu->close();
     },
     "12", 12, 0, 0},
    {"the arrows keep within the bounds",
     [](TOzSpinEditForm& f) {
         f.spin->SetMinValue(1);
         f.spin->SetMaxValue(3);
         f.spin->SetValue(2);
         // The first click goes from 2 to 3 and the second finds the maximum. It changes nothing
         // and does not beep, yet both are reported.
         f.clickArrow(true);
         f.clickArrow(true);
     },
     "3", 3, 0, 2},
    {"without bounds the arrows stop at the largest number instead of wrapping",
     [](TOzSpinEditForm& f) {
         // One more step would overflow an int, so the value must stay where it is while the click
         // is still reported.
         f.spin->SetValue(kIntMax);
         f.clickArrow(true);
     },
     QString::number(kIntMax), kIntMax, 0, 1},
};

TEST(TOzSpinEdit, TypingArrowsAndLeaving)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A new form for each row starts the counters at zero and leaves no bounds or focus behind
        // from the row before.
        TOzSpinEditForm f;
        c.run(f);
        EXPECT_EQ(f.spin->text(), c.text);
        EXPECT_EQ(f.spin->Value(), c.value);
        EXPECT_EQ(f.spin->beeps, c.beeps);
        EXPECT_EQ(f.btnClicks, c.btnClicks);
    }
}

TEST(TOzSpinEdit, StartsAtZeroWithTheDefaults)
{
    TOzSpinEdit spin;
    EXPECT_EQ(spin.text(), QStringLiteral("0"));
    EXPECT_EQ(spin.Value(), 0);
    EXPECT_EQ(spin.Increment(), 1);
    // Equal bounds of 0 and 0 stand for no bounds, so a new field takes any int.
    EXPECT_EQ(spin.MinValue(), 0);
    EXPECT_EQ(spin.MaxValue(), 0);
    EXPECT_EQ(spin.MaxLength(), 0);
    EXPECT_TRUE(spin.AutoSelect());
    EXPECT_TRUE(spin.AutoSize());
    EXPECT_TRUE(spin.EditorEnabled());
    EXPECT_FALSE(spin.ReadOnly());
    // The arrows hand the focus to the field and are no Tab stop themselves, so Tab passes the
    // pair as one control.
    EXPECT_EQ(spin.Button()->FocusControl(), &spin);
    EXPECT_FALSE(spin.Button()->TabStop());
}

TEST(TOzSpinEdit, EnterFiresOnReturnThenTheDefaultButtonAnswers)
{
    TOzSpinEditForm f;
    f.spin->setFocus();
    QTest::keyClick(f.spin, Qt::Key_Return);
    EXPECT_EQ(f.returns, 1);
    // OnReturn has run by now, but the key reaches the default button through a posted event. Only
    // the sendPostedEvents below delivers it, so a handler of OnReturn finishes before the dialog
    // closes.
    EXPECT_EQ(f.okClicks, 0) << "handed on later, once OnReturn is done";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(f.okClicks, 1);
    EXPECT_EQ(f.dialog.result(), 1);
    EXPECT_FALSE(f.dialog.isVisible());
}

TEST(TOzSpinEdit, TabInSelectsAllAndAClickDoesNot)
{
    TOzSpinEditForm f;
    f.spin->SetValue(1234);
    f.tabIn();
    EXPECT_EQ(f.spin->selectedText(), QStringLiteral("1234"));

    f.before->setFocus();
    // x = 4 hits the text area at the left, well away from the arrows at the right edge.
    QTest::mouseClick(f.spin, Qt::LeftButton, {}, QPoint(4, f.spin->height() / 2));
    EXPECT_TRUE(f.spin->hasFocus());
    EXPECT_FALSE(f.spin->hasSelectedText());

    // An arrow brings the focus too.
    f.before->setFocus();
    f.clickArrow(true);
    EXPECT_TRUE(f.spin->hasFocus());
    EXPECT_EQ(f.spin->Value(), 1235);

    f.before->setFocus();
    // Auto-select is switched off and any old selection removed, so a selection found after tabIn
    // could only come from tabbing in.
    f.spin->SetAutoSelect(false);
    f.spin->deselect();
    f.tabIn();
    EXPECT_FALSE(f.spin->hasSelectedText());
}

TEST(TOzSpinEdit, TheArrowsSitInsideTheFrameOnTheRightAndTheTextStopsShortOfThem)
{
    TOzSpinEditForm f;
    // A height of 1 is less than a line of text needs and must be raised to the minimum; 40 is
    // more than enough and must be kept.
    for (int height : {1, 22, 40}) {
        SCOPED_TRACE(height);
        f.spin->resize(120, height);
        const int text = f.spin->fontMetrics().height();
        const int system = QFontMetrics(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).height();
        // The least height is the text plus 4 and a quarter of the smaller of the two font
        // heights: with 16 for the field's font and 20 for the system's, 4 + 16 + 4 = 24.
        EXPECT_GE(f.spin->height(), 4 + text + std::min(text, system) / 4);
        EXPECT_EQ(f.spin->height(), std::max(height, f.spin->minimumHeight()));

        QStyleOptionFrame option;
        option.initFrom(f.spin);
        // The frame width comes from the style in use, so the expected place of the arrows holds
        // for whichever style runs the tests.
        option.lineWidth = f.spin->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, f.spin);
        const QRect client = f.spin->rect().adjusted(option.lineWidth, option.lineWidth, -option.lineWidth,
                                                     -option.lineWidth);
        const QRect arrows = f.spin->Button()->geometry();
        EXPECT_EQ(arrows.right(), client.right());
        EXPECT_EQ(arrows.top(), client.top());
        EXPECT_EQ(arrows.height(), client.height());
        EXPECT_EQ(arrows.width(), 15);
        // The text stops 2 pixels before the 15 that the arrows take.
        EXPECT_EQ(f.spin->textMargins().right(), 15 + 2);
    }
}

// A dialog like the one above, but with the arrow pair standing on its own between a field and the
// default button.
struct Pair {
    Pair()
    {
        auto* layout = new QVBoxLayout(&dialog);
        field = new QLineEdit(&dialog);
        pair = new TOzSpinButton(&dialog);
        ok = new QPushButton(QStringLiteral("&Ok"), &dialog);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dialog, [this] { dialog.done(1); });
        layout->addWidget(field);
        layout->addWidget(pair);
        layout->addWidget(ok);
        QObject::connect(pair, &TOzSpinButton::OnUpClick, pair, [this] { clicks += "u"; });
        QObject::connect(pair, &TOzSpinButton::OnDownClick, pair, [this] { clicks += "d"; });
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    QDialog dialog;
    QLineEdit* field;
    TOzSpinButton* pair;
    QPushButton* ok;
    // One letter for each click, in order, so a test checks the sequence as well as the number.
    std::string clicks;
};

TEST(TOzSpinButton, HalvesTheHeightAndSharesOneRow)
{
    TOzSpinButton pair;
    pair.show();
    EXPECT_EQ(pair.size(), QSize(20, 25));
    EXPECT_EQ(pair.FocusedButton(), pair.UpButton());
    EXPECT_EQ(pair.UpButton()->iconSize(), QSize(9, 3));
    for (const QSize size : {QSize(20, 25), QSize(10, 10), QSize(16, 9)}) {
        SCOPED_TRACE(size.height());
        pair.resize(size);
        EXPECT_EQ(pair.width(), std::max(size.width(), 15));
        // The upper button gets the odd row and the lower one starts on the upper one's last row.
        // For a height of 25 that is rows 0 to 12 and rows 12 to 24, both 13 high. A width of 10
        // is raised to 15.
        const int upHeight = (size.height() + 1) / 2;
        EXPECT_EQ(pair.UpButton()->geometry(), QRect(0, 0, pair.width(), upHeight));
        EXPECT_EQ(pair.DownButton()->geometry(), QRect(0, upHeight - 1, pair.width(), size.height() - upHeight + 1));
    }
}

TEST(TOzSpinButton, ClicksFocusTheFieldOrThePairAndKeysClick)
{
    Pair p;
    p.pair->SetFocusControl(p.field);
    // The focus starts elsewhere, so the click on the arrow has to bring it to the field.
    p.ok->setFocus();
    QTest::mouseClick(p.pair->DownButton(), Qt::LeftButton);
    EXPECT_TRUE(p.field->hasFocus());
    EXPECT_EQ(p.pair->FocusedButton(), p.pair->DownButton());

    {
        auto* gone = new QLineEdit(&p.dialog);
        p.pair->SetFocusControl(gone);
        // The pair must forget a focus control that is destroyed, or the next click would reach
        // for a deleted widget.
        delete gone;
        EXPECT_EQ(p.pair->FocusControl(), nullptr);
    }
    p.pair->SetTabStop(true);
    QTest::mouseClick(p.pair->UpButton(), Qt::LeftButton);
    EXPECT_TRUE(p.pair->hasFocus());
    QTest::keyClick(p.pair, Qt::Key_Space);
    QTest::keyClick(p.pair, Qt::Key_Down);
    QTest::keyClick(p.pair, Qt::Key_Space);
    // Down and up were clicked with the mouse; Space repeats up, the Down key clicks down and
    // makes it the focused button, and the last Space repeats that.
    EXPECT_EQ(p.clicks, "duudd");

    QTest::keyClick(p.pair, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(p.dialog.result(), 1);
}

TEST(TOzSpinButton, AGlyphOfTwoImagesShowsTheFirst)
{
    TOzSpinButton pair;
    QPixmap glyph(16, 6);
    glyph.fill(Qt::red);
    pair.SetUpGlyph(glyph);
    pair.SetUpNumGlyphs(2);
    // 16 pixels of width hold two images side by side, so the icon is 8 wide. The lower button
    // keeps its own default glyph.
    EXPECT_EQ(pair.UpButton()->iconSize(), QSize(8, 6));
    EXPECT_EQ(pair.DownButton()->iconSize(), QSize(9, 3));
}

} // namespace
} // namespace kq
