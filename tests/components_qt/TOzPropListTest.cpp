// The property grid: names cleaned and made unique, the streams it loads
// and saves, the wrong-mode warning, the colour value and the split drag.
#include "components/qt/TOzPropList.h"

#include "components/qt/TFColorComboBox.h"
#include "model/MessageBoxRecorder.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kq {
namespace {

std::vector<std::uint8_t> stream(std::initializer_list<std::string> lines)
{
    return writePropListStream(std::vector<std::string>(lines));
}

struct PropList : ::testing::Test {
    PropList()
    {
        list.Messages = &boxes;
        list.resize(300, 200);
        list.show();
    }
    void Rename(int row, const QString& typed)
    {
        list.SetCurrentRow(row);
        QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(10, row * list.RowHeight() + 5));
        ASSERT_TRUE(list.TEdit1->isVisible());
        list.TEdit1->setFocus();
        list.TEdit1->selectAll();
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
    Rename(1, QStringLiteral("titolo"));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"titolo", "titolo1"}));
    Rename(1, QStringLiteral("2nd name"));
    EXPECT_EQ(list.Row(0).name, "_nd_name");
    list.AddRow();
    EXPECT_EQ(list.Row(list.CurrentRow()).name, "NuovaProprieta");
    list.AddRow();
    EXPECT_EQ(list.Row(list.CurrentRow()).name, "NuovaProprieta1");
    const struct {
        const char* typed;
        const char* clean;
    } cases[] = {{"2nd name", "_nd_name"}, {"a1_b", "a1_b"}, {"\xE8", "_"}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(TOzPropList::CleanName(c.typed), c.clean) << c.typed;
}

TEST_F(PropList, ValuesLoadByNameAndSaveTwoLinesEach)
{
    list.SetKind(TOzPropListType::PropEdit);
    list.LoadDefinitions(stream({"Titolo", "1", "sfondo", "3"}));
    list.LoadValues(stream({"TITOLO", "Ciao", "ignota", "x"}));
    EXPECT_EQ(list.Row(1).value, "Ciao");
    EXPECT_EQ(list.Row(0).value, "");
    const std::optional<std::vector<std::uint8_t>> saved = list.SaveValues();
    ASSERT_TRUE(saved);
    const PropListLines read = readPropListStream(*saved);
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
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"incorrect usage", "incorrect usage"}));
    EXPECT_EQ(list.Row(0).value, "");
}

TEST_F(PropList, RedIsStoredAsHex)
{
    list.SetKind(TOzPropListType::PropEdit);
    list.LoadDefinitions(stream({"colore", "3"}));
    list.SetCurrentRow(0);
    ASSERT_TRUE(list.TFColorComboBox1->isVisible());
    for (int i = 0; i < list.TFColorComboBox1->count(); ++i)
        if (list.TFColorComboBox1->ItemColor(i) == 0x0000FF)
            list.TFColorComboBox1->setCurrentIndex(i);
    list.TFColorComboBox1->Click();
    EXPECT_EQ(list.Row(0).value, "#FF0000");
}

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
}

TEST_F(PropList, SplitDragStaysTwentyPixelsFromTheEdges)
{
    list.LoadDefinitions(stream({"a", "1"}));
    const int y = 5;
    QTest::mousePress(&list, Qt::LeftButton, {}, QPoint(list.Split(), y));
    QMouseEvent move(QEvent::MouseMove, QPointF(2, y), QPointF(list.mapToGlobal(QPoint(2, y))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&list, &move);
    EXPECT_EQ(list.Split(), 20);
    QMouseEvent far(QEvent::MouseMove, QPointF(299, y), QPointF(list.mapToGlobal(QPoint(299, y))), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&list, &far);
    EXPECT_EQ(list.Split(), 280);
    QTest::mouseRelease(&list, Qt::LeftButton, {}, QPoint(280, y));
}

} // namespace
} // namespace kq
