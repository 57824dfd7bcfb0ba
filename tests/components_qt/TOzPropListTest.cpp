// The property grid: names cleaned and made unique, the streams it loads
// and saves, the wrong-mode warning, the colour value and its name, the keys
// an editor leaves, and the split drag.
#include "components/qt/TOzPropList.h"

#include "components/qt/TFColorComboBox.h"
#include "components/qt/TFFontComboBox.h"
#include "model/MessageBoxRecorder.h"
#include "tests/support/DrawnText.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kq {
namespace {

// The lines come in pairs: name and kind for definitions, name and value for values.
std::vector<std::uint8_t> stream(std::initializer_list<std::string> lines)
{
    return writePropListStream(std::vector<std::string>(lines));
}

// The list keeps a pointer to the recorder, so the recorder is declared first and destroyed last.
// The widget is shown because isVisible() on its editors is false while their parent is hidden.
struct PropList : ::testing::Test {
    PropList()
    {
        list.Messages = &boxes;
        list.resize(300, 200);
        list.show();
    }
    // Renames a row as a user would: click in the name column, replace the text, press Return. It
    // returns void because ASSERT_TRUE needs that, and a failed assertion leaves only this helper,
    // not the calling test.
    void Rename(int row, const QString& typed)
    {
        list.SetCurrentRow(row);
        // Rows start at the top of the widget without a header, so with a row height of 20, for
        // example, row 1 would be clicked at y = 25.
        QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(10, row * list.RowHeight() + 5));
        ASSERT_TRUE(list.TEdit1->isVisible());
        list.TEdit1->setFocus();
        list.TEdit1->selectAll();
        // Typing an empty text would send no key and leave the old name selected, so Delete clears
        // it instead.
        if (typed.isEmpty())
            QTest::keyClick(list.TEdit1, Qt::Key_Delete);
        else
            QTest::keyClicks(list.TEdit1, typed);
        QTest::keyClick(list.TEdit1, Qt::Key_Return);
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.Count(); ++i)
            out.push_back(list.RowText(i));
        return out;
    }

    MessageBoxRecorder boxes;
    TOzPropList list;
};

TEST_F(PropList, NamesAreListedLowerCaseCleanedAndUnique)
{
    list.LoadDefinitions(stream({"Titolo", "1", "zeta", "2"}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"titolo", "zeta"}));
    EXPECT_EQ(list.Row(0).name, "Titolo");
    // The clash is found without regard to case: "titolo" meets the stored "Titolo" and gets the
    // suffix 1.
    Rename(1, QStringLiteral("titolo"));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"titolo", "titolo1"}));
    Rename(1, QStringLiteral("2nd name"));
    // The renamed row moved from 1 to 0, because the list is sorted and the underscore comes
    // before the letter t.
    EXPECT_EQ(list.Row(0).name, "_nd_name");
    list.AddRow();
    // A new row also lands at its sorted place, so it is looked up through CurrentRow() and not by
    // a fixed index.
    EXPECT_EQ(list.Row(list.CurrentRow()).name, "NuovaProprieta");
    list.AddRow();
    EXPECT_EQ(list.Row(list.CurrentRow()).name, "NuovaProprieta1");
    // A digit in front is replaced, not prefixed, while digits further on are kept. Blanks and
    // bytes outside ASCII become underscores too, and an empty name stays empty.
    const struct {
        const char* typed;
        const char* clean;
    } cases[] = {{"2nd name", "_nd_name"}, {"a1_b", "a1_b"}, {"\xE8", "_"}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(TOzPropList::CleanName(c.typed), c.clean) << c.typed;
}

TEST_F(PropList, ValuesLoadByNameAndSaveTwoLinesEach)
{
    // Values can be loaded and saved only in this mode; in the initial one both calls warn and do
    // nothing.
    list.SetKind(TOzPropListType::PropEdit);
    list.LoadDefinitions(stream({"Titolo", "1", "sfondo", "3"}));
    list.LoadValues(stream({"TITOLO", "Ciao", "ignota", "x"}));
    // Sorting puts sfondo in row 0 and titolo in row 1. "TITOLO" finds its row in spite of the
    // case, and the unknown "ignota" is skipped.
    EXPECT_EQ(list.Row(1).value, "Ciao");
    EXPECT_EQ(list.Row(0).value, "");
    const std::optional<std::vector<std::uint8_t>> saved = list.SaveValues();
    ASSERT_TRUE(saved);
    const PropListLines read = readPropListStream(*saved);
    // The count is of lines, not rows: two rows with two lines each give 4. A row without a value
    // still writes its empty line, which keeps the pairs aligned.
    EXPECT_EQ(read.count, 4);
    EXPECT_EQ(read.lines, (std::vector<std::string>{"sfondo", "", "titolo", "Ciao"}));

    // A name no row has changes nothing.
    list.LoadValues(stream({"altro", "y"}));
    EXPECT_EQ(list.Row(1).value, "Ciao");
    EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(PropList, WrongModeWarnsAndChangesNothing)
{
    list.LoadDefinitions(stream({"a", "1"}));
    list.LoadValues(stream({"a", "v"}));
    EXPECT_FALSE(list.SaveValues());
    // One warning comes from LoadValues and one from SaveValues, so LoadDefinitions must be silent
    // in this mode.
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"incorrect usage", "incorrect usage"}));
    EXPECT_EQ(list.Row(0).value, "");
}

TEST_F(PropList, RedIsStoredAsHex)
{
    list.SetKind(TOzPropListType::PropEdit);
    list.LoadDefinitions(stream({"colore", "3"}));
    list.SetCurrentRow(0);
    ASSERT_TRUE(list.TFColorComboBox1->isVisible());
    // The combo's colours have red in the lowest byte, so 0x0000FF is red, while the stored text
    // puts red first: #FF0000. Selecting the row is not enough; Click() hands the choice to the
    // grid.
    for (int i = 0; i < list.TFColorComboBox1->count(); ++i)
        if (list.TFColorComboBox1->ItemColor(i) == 0x0000FF)
            list.TFColorComboBox1->setCurrentIndex(i);
    list.TFColorComboBox1->Click();
    EXPECT_EQ(list.Row(0).value, "#FF0000");
}

// What a colour row says beside its swatch, the row not being edited.
TEST_F(PropList, ColourRowsShowTheColoursName)
{
    list.SetKind(TOzPropListType::PropEdit);
    list.LoadDefinitions(stream({"a", "1", "colore", "3", "fondo", "3"}));
    list.LoadValues(stream({"colore", "#FF0000", "fondo", "#123456"}));
    // Makes the plain text row current, so the colour rows are painted by the grid itself and not
    // covered by the colour combo.
    list.SetCurrentRow(0);
    const auto wordsOfRow = [this](int row) {
        QStringList words;
        // Keeps the words whose position lies within the row's strip and right of the split, which
        // leaves out the property names.
        for (const test::DrawnWord& w : test::DrawnText(list))
            if (w.at.y() > row * list.RowHeight() && w.at.y() <= (row + 1) * list.RowHeight() && w.at.x() > list.Split())
                words << w.text;
        return words.join(' ');
    };
    EXPECT_EQ(wordsOfRow(1), "Rosso");
    EXPECT_EQ(wordsOfRow(2), "Personalizzato");
    list.SetDisplayColorNames(false);
    EXPECT_EQ(wordsOfRow(1), "");
}

// Shift, Ctrl or Escape alone in a value's editor: the editor leaves them, the
// grid does not hand them back to it, and they reach the dialog around it.
TEST(PropListKeys, KeysAnEditorLeavesGoOnToTheDialog)
{
    QDialog dialog;
    auto* list = new TOzPropList(&dialog);
    list->resize(300, 200);
    list->SetKind(TOzPropListType::PropEdit);
    list->LoadDefinitions(stream({"titolo", "1", "nome", "4"}));
    dialog.show();
    dialog.activateWindow();
    // A widget has focus only in the active window, so the focus checks below depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // The rows are sorted, so nome is row 0 and titolo row 1. The click lands in the value column
    // of titolo and opens its text editor.
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(list->Split() + 20, list->RowHeight() + 5));
    ASSERT_TRUE(list->TEdit1->isVisible());
    ASSERT_TRUE(list->TEdit1->hasFocus());
    QTest::keyClick(list->TEdit1, Qt::Key_Shift);
    QTest::keyClick(list->TEdit1, Qt::Key_Control);
    QTest::keyClick(list->TEdit1, 'A', Qt::ShiftModifier);
    QTest::keyClick(list->TEdit1, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(list->TEdit1, Qt::Key_Return);
    // Of all the keys sent only the shifted A is text. Shift, Ctrl and Ctrl+Q leave the value
    // alone, and Return stores it and gives the focus back to the grid.
    EXPECT_EQ(list->Row(1).value, "A");
    // With the grid focused a key goes to the shown editor, once, and the
    // editor takes the focus, so the keys after it go there.
    ASSERT_TRUE(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Shift);
    EXPECT_TRUE(list->TEdit1->hasFocus());
    QTest::keyClick(list->TEdit1, Qt::Key_Return);
    ASSERT_TRUE(list->hasFocus());
    QTest::keyClick(list, 'B');
    // "AB" shows that the key arrived exactly once, and after the existing text instead of
    // replacing it.
    EXPECT_EQ(list->TEdit1->text(), "AB");
    // The font combo leaves a lone Shift as well.
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(list->Split() + 20, 5));
    ASSERT_TRUE(list->FontCombo->hasFocus());
    QTest::keyClick(list->FontCombo, Qt::Key_Shift);
    EXPECT_TRUE(dialog.isVisible());
    // Escape passes through the combo to QDialog, which rejects and hides itself; the lone Shift
    // before it took the same way without closing anything.
    QTest::keyClick(list->FontCombo, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

// The row stores the raw value "12", while the read-only edit shows the caption OnGetName makes
// from it, "pagina 12". The value changes only through OnEdit.
TEST_F(PropList, PickedKindsUseTheButtonAndTheApplicationsName)
{
    list.SetKind(TOzPropListType::PropEdit);
    list.LoadDefinitions(stream({"pagina", "6"}));
    list.OnEdit = [](TProp& p) { p.value = "12"; };
    list.OnGetName = [](const std::string& v, std::string& caption) { caption = "pagina " + v; };
    list.SetCurrentRow(0);
    ASSERT_TRUE(list.TSpeedButton1->isVisible());
    EXPECT_TRUE(list.TEdit1->isReadOnly());
    QTest::mouseClick(list.TSpeedButton1, Qt::LeftButton);
    EXPECT_EQ(list.Row(0).value, "12");
    EXPECT_EQ(list.TEdit1->text(), QStringLiteral("pagina 12"));
    // A double click on the caption in the value column picks as well.
    list.OnEdit = [](TProp& p) { p.value = "13"; };
    QTest::mouseDClick(list.TEdit1, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(list.Row(0).value, "13");
}

TEST_F(PropList, SplitDragStaysTwentyPixelsFromTheEdges)
{
    list.LoadDefinitions(stream({"a", "1"}));
    const int y = 5;
    QTest::mousePress(&list, Qt::LeftButton, {}, QPoint(list.Split(), y));
    // The event is built by hand to carry the held left button. Its own button is NoButton, since
    // a move presses nothing. Position 2 is held at 20.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, y), QPointF(list.mapToGlobal(QPoint(2, y))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&list, &move);
    EXPECT_EQ(list.Split(), 20);
    QMouseEvent far(QEvent::MouseMove, QPointF(299, y), QPointF(list.mapToGlobal(QPoint(299, y))), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&list, &far);
    // The widget is 300 wide, so the right limit is 300 - 20 = 280 although the mouse is at 299.
    EXPECT_EQ(list.Split(), 280);
    QTest::mouseRelease(&list, Qt::LeftButton, {}, QPoint(280, y));
}

} // namespace
} // namespace kq
