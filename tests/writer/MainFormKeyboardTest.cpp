// The keyboard in the real main window once the caret is in the page text:
// Alt with a menu's letter opens that menu, Ctrl+Alt (AltGr) still types.
#include "components/qt/CommandTable.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

struct PageKeys : ::testing::Test {
    ~PageKeys() override
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void SetUp() override
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        const fs::path book = config.folder() / "libro.xbk";
        TXBKset set;
        set.New();
        views::addPage(set, views::pageMarkup("abc"));
        ASSERT_TRUE(set.SaveToFile(book));
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        ASSERT_TRUE(form->OpenFile(book));
        pump();
        form->Editor().SetMainPageNumber(0);
        pump();
        ASSERT_TRUE(box());
        box()->setFocus();
        box()->SetSelection(box()->TextEndPos(), box()->TextEndPos());
        form->Editor().SelectionChanged(box());
        pump();
        ASSERT_EQ(QApplication::focusWidget(), box());
    }
    TXBKbox* box() { return form->Editor().MainPageView() ? form->Editor().MainPageView()->Box() : nullptr; }
    std::string text()
    {
        box()->SelectAll();
        return box()->GetTextAttributes()->GetSelText();
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    test::ScriptedDialogServices* dialogs = nullptr;
    std::unique_ptr<writer::TMainForm> form;
};

TEST_F(PageKeys, AltWithAMenuLetterOpensTheMenuAndTypesNothing)
{
    // Every top menu shown: hidden object menus ("&Immagine") must not take
    // the letter of a shown one ("&Inserisci").
    std::vector<QAction*> shown;
    for (QAction* title : form->menuBar()->actions())
        if (title->isVisible() && title->menu() && !QKeySequence::mnemonic(title->text()).isEmpty())
            shown.push_back(title);
    std::vector<std::string> names;
    for (QAction* title : shown)
        names.push_back(title->menu()->objectName().toStdString());
    for (const char* expected : {"FileMenu", "EditMenu", "Inserisci1", "Formato1", "Ipertesto1"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    for (QAction* title : shown) {
        SCOPED_TRACE(title->text().toStdString());
        box()->setFocus();
        pump();
        const Qt::Key key = QKeySequence::mnemonic(title->text())[0].key();
        QTest::keyClick(box(), key, Qt::AltModifier);
        pump();
        QMenu* opened = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_EQ(opened, title->menu());
        if (opened)
            opened->close();
        pump();
        EXPECT_EQ(text(), "abc");
        box()->SetSelection(box()->TextEndPos(), box()->TextEndPos());
    }
}

TEST_F(PageKeys, CtrlAltTextIsTyped)
{
    // What AltGr gives on Italian keyboards.
    QTest::keyClick(box(), Qt::Key_At, Qt::ControlModifier | Qt::AltModifier);
    QTest::sendKeyEvent(QTest::Click, box(), Qt::Key_E, QStringLiteral("\u20AC"), Qt::ControlModifier | Qt::AltModifier);
    pump();
    EXPECT_EQ(text(), "abc@\x80");
}

} // namespace
