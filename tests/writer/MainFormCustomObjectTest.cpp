// A custom object on a page, opened by a double click: its property grid
// takes the author's keys in the value of a text row (a lone Shift or Ctrl
// among them) and writes them back at OK; its colour row names the colour.
#include "components/qt/TOzPropList.h"
#include "components/u3propList.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyVisual.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecord.h"
#include "model/ObjectRecordEmbeddedKinds.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/model/PageTestSupport.h"
#include "tests/support/DrawnText.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/objects/TFmultimedia.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

constexpr std::int32_t kObjectPage = 1;

// A custom component's definitions: no references, then the property list.
std::vector<std::uint8_t> definitions(std::vector<std::string> lines)
{
    std::vector<std::uint8_t> out(4, 0);
    const std::vector<std::uint8_t> list = writePropListStream(lines);
    out.insert(out.end(), list.begin(), list.end());
    return out;
}

// A book whose page 1 holds an instance of the custom component "scheda",
// with a text property "titolo" and a colour property "colore".
struct CustomObject : ::testing::Test {
    CustomObject()
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        book = config.folder() / "scheda.xbk";
        TXBKset set;
        set.New();
        TXBKoggetto* prototype = test::addObject(set, custom, 2);
        prototype->SetName("scheda");
        prototype->SetMainContent(definitions({"Titolo", "1", "colore", "3"}));
        TXBKoggetto* instance = test::addObject(set, multiMedia, 6);
        auto m = instance->Record().Multimedia();
        m.SetMedia(prototype->GetRef());
        m.SetWidth(80);
        m.SetHeight(40);
        m.SetAltPicture(-1);
        instance->SetMainContent(writePropListStream(std::vector<std::string>{"titolo", "Ciao", "colore", "#FF0000"}));
        views::addPage(set, views::pageMarkup("Copertina"));
        views::addPage(set, views::pageMarkup("Oggetto " + test::refTag(instance->GetRef()) + " fine"));
        EXPECT_TRUE(set.SaveToFile(book));
        EXPECT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
        form->Editor().SetMainPageNumber(kObjectPage);
        pump();
    }
    ~CustomObject() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TMyyVisual* objectView()
    {
        for (TMyyVisual* view : form->Editor().findChildren<TMyyVisual*>())
            if (view->Object() && view->Object()->Kind() == multiMedia)
                return view;
        return nullptr;
    }
    static int rowNamed(TOzPropList& list, const char* name)
    {
        for (int i = 0; i < list.Count(); ++i)
            if (list.RowText(i) == name)
                return i;
        return -1;
    }
    // The instance's values as the saved book holds them.
    std::vector<std::pair<std::string, std::string>> savedValues()
    {
        form->FileSave();
        pump();
        TXBKset saved;
        if (!saved.LoadFromFile(book))
            return {};
        std::vector<std::pair<std::string, std::string>> values;
        saved.ForEachLive(multiMedia, [&](TXBKoggetto& o) {
            if (o.HasMainContent())
                values = readPropValues(o.ReadMainContent());
        });
        return values;
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    test::ScriptedDialogServices* dialogs = nullptr;
    std::unique_ptr<writer::TMainForm> form;
    fs::path book;
};

// The keys go where the keyboard sends them: to the widget with the focus.
void press(Qt::Key key)
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key);
}

// A capital: Shift held, then the letter.
void typeCapital(char letter)
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, letter, Qt::ShiftModifier);
}

TEST_F(CustomObject, ModifierKeysInATextValueAreHarmlessAndTheTypedValueIsKept)
{
    TMyyVisual* view = objectView();
    ASSERT_NE(view, nullptr);
    bool typedIn = false;
    QStringList colourRow;
    // Every step checked inside the dialog; a failed one still closes it.
    const auto steps = [&](TFmultimedia& d) {
        // The keys go to the dialog once the desktop has made it the active window.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &d; }));
        TOzPropList& list = *d.OzPropList1;
        ASSERT_TRUE(list.isVisible());
        const int titolo = rowNamed(list, "titolo");
        const int colore = rowNamed(list, "colore");
        ASSERT_GE(titolo, 0);
        ASSERT_GE(colore, 0);
        QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(list.Split() + 30, titolo * list.RowHeight() + 5));
        ASSERT_TRUE(list.TEdit1->isVisible());
        ASSERT_EQ(QApplication::focusWidget(), list.TEdit1);
        EXPECT_EQ(list.TEdit1->text(), "Ciao");
        press(Qt::Key_Shift);
        press(Qt::Key_Control);
        typeCapital('M');
        press(Qt::Key_Shift);
        typeCapital('Z');
        typedIn = list.TEdit1->text() == "CiaoMZ";
        for (const test::DrawnWord& w : test::DrawnText(list))
            if (w.at.y() > colore * list.RowHeight() && w.at.y() <= (colore + 1) * list.RowHeight()
                && w.at.x() > list.Split())
                colourRow << w.text;
        QTest::mouseClick(d.BOk, Qt::LeftButton);
    };
    test::WhenModalShows<TFmultimedia> act([&](TFmultimedia& d) {
        steps(d);
        if (d.isVisible())
            d.reject();
    });
    QTest::mouseDClick(view, Qt::LeftButton, {}, view->rect().center());
    pump();
    ASSERT_TRUE(act.came());
    EXPECT_TRUE(typedIn);
    EXPECT_EQ(colourRow.join(' '), "Rosso");
    EXPECT_TRUE(form->IsModified());
    EXPECT_EQ(savedValues(),
              (std::vector<std::pair<std::string, std::string>>{{"colore", "#FF0000"}, {"titolo", "CiaoMZ"}}));
    EXPECT_TRUE(boxes->texts().empty());
}

} // namespace
