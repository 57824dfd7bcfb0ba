// Floating toolbars: the extension menu, open while the author presses keys
// and clicks its items, keeps its own keys and leaves the mode switch
// working; a toolbar still on screen after its window closed runs nothing.
// A docked toolbar's menu in a short window runs the mode switch once the
// menu is done with it.
#include "editor/TXBKPos.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/TempConfig.h"
#include "tests/writer/ScriptedWriter.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

QToolButton* extensionButton(QToolBar& bar) { return bar.findChild<QToolButton*>("qt_toolbar_ext_button"); }

// Dragged by its handle away from the window, the toolbar floats.
void floatAway(QToolBar& bar)
{
    QStyleOptionToolBar opt;
    opt.initFrom(&bar);
    opt.features = QStyleOptionToolBar::Movable;
    opt.toolBarArea = Qt::TopToolBarArea;
    opt.state |= QStyle::State_Horizontal;
    const QPoint handle = bar.style()->subElementRect(QStyle::SE_ToolBarHandle, &opt, &bar).center();
    QTest::mousePress(&bar, Qt::LeftButton, {}, handle);
    for (int i = 1; i <= 10; ++i) {
        QTest::mouseMove(&bar, handle + QPoint(0, 40 * i));
        pump();
    }
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, bar.mapFromGlobal(QCursor::pos()));
    pump();
}

// Narrowed, its buttons move into the extension button's menu.
void floatNarrow(QToolBar& bar)
{
    floatAway(bar);
    bar.resize(40, bar.height());
    pump();
}

// Opens the extension menu and runs inside its loop, as the author would
// with the menu shown; whatever is still open afterwards is closed.
void insideTheMenu(QToolButton& extension, const std::function<void(QMenu&)>& act)
{
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "the extension menu did not open";
        EXPECT_EQ(menu, extension.menu());
        ran = true;
        act(*menu);
        while (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            QCoreApplication::processEvents();
        }
    });
    QTest::mouseClick(&extension, Qt::LeftButton);
    pump();
    EXPECT_TRUE(ran);
}

void pressKey(QWidget& popup, Qt::Key key)
{
    QPointer<QWindow> window = popup.windowHandle();
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        if (window) {
            qt_handleKeyEvent(window, type, key, Qt::NoModifier, {});
            QCoreApplication::processEvents();
        }
}

// The writer on a copy of the example book, editing its cover.
struct ToolbarExtensionMenu : ::testing::Test {
    void SetUp() override
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        const fs::path book = config.folder() / "esempio.xbk";
        fs::copy_file(test::exampleBook(), book);
        ASSERT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
        test::EditWithTheKeysInThePage(*form);
    }
    ~ToolbarExtensionMenu() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    test::ScriptedDialogServices* dialogs = nullptr;
    std::unique_ptr<writer::TMainForm> form;
};

TEST_F(ToolbarExtensionMenu, KeysAndClicksInTheOpenMenuThenTheModeSwitchLeaveTheToolbarWorking)
{
    QAction* readOnly = form->action("Sololettura1");
    ASSERT_NE(readOnly, nullptr);
    ASSERT_FALSE(readOnly->isChecked());
    QPointer<QToolBar> bar = form->findChild<QToolBar*>("ToolbarFormato");
    ASSERT_NE(bar, nullptr);
    floatNarrow(*bar);
    ASSERT_TRUE(bar->isFloating());
    QPointer<QToolButton> extension = extensionButton(*bar);
    ASSERT_NE(extension, nullptr);
    ASSERT_TRUE(extension->isVisible());
    ASSERT_NE(extension->menu(), nullptr);

    // Dialogs an item opens are closed as they come.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    closer.start(20);

    // The open menu has the keys: F5 and F11 do not reach the window's commands.
    insideTheMenu(*extension, [](QMenu& menu) {
        pressKey(menu, Qt::Key_F5);
        pressKey(menu, Qt::Key_F11);
        EXPECT_EQ(QApplication::activePopupWidget(), &menu);
    });
    EXPECT_FALSE(readOnly->isChecked());
    ASSERT_TRUE(extension && extension->menu());

    // Each item clicked, then double-clicked, in the open menu.
    int items = 0;
    for (int i = 0;; ++i) {
        for (const bool twice : {false, true}) {
            ASSERT_TRUE(extension && extension->menu());
            insideTheMenu(*extension, [&](QMenu& menu) {
                QList<QAction*> shown;
                for (QAction* a : menu.actions())
                    if (a->isVisible() && !a->isSeparator())
                        shown.push_back(a);
                items = int(shown.size());
                if (i >= items)
                    return;
                const QPoint at = menu.actionGeometry(shown[i]).center();
                if (twice)
                    QTest::mouseDClick(&menu, Qt::LeftButton, {}, at);
                else
                    QTest::mouseClick(&menu, Qt::LeftButton, {}, at);
            });
        }
        if (i >= items)
            break;
    }
    EXPECT_GT(items, 0);

    // "Solo lettura" with the menu closed: read-only hides the toolbar; back in edit mode
    // it comes again with its menu.
    readOnly->trigger();
    pump();
    EXPECT_TRUE(readOnly->isChecked());
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->isVisible());
    readOnly->trigger();
    pump();
    EXPECT_FALSE(readOnly->isChecked());
    // The toolbar comes with the caret in the text; the click is in the main
    // window, which the floating toolbar had taken the activation from.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    TXBKpage* page = form->Editor().MainPageView();
    ASSERT_TRUE(page && page->Box());
    const TXBKPos first = page->Box()->ResolvePosition(page->Box()->TextStartPos());
    QTest::mouseClick(page->Box(), Qt::LeftButton, {}, QPoint(first.x + 2, first.y + std::max(first.lineHeight, 2) / 2));
    pump();
    EXPECT_TRUE(bar->isVisible());
    ASSERT_TRUE(extension && extension->menu());
    insideTheMenu(*extension, [](QMenu& menu) { EXPECT_FALSE(menu.actions().isEmpty()); });
}

TEST_F(ToolbarExtensionMenu, AFloatingToolbarLeftAfterTheWindowClosedRunsNoCommand)
{
    QPointer<QToolBar> bar = form->findChild<QToolBar*>("ToolbarEdit");
    ASSERT_NE(bar, nullptr);
    floatAway(*bar);
    ASSERT_TRUE(bar->isFloating());
    QAction* frames = form->action("PropCorn");
    ASSERT_NE(frames, nullptr);
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(frames));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());

    ASSERT_TRUE(form->close());
    pump();
    // Whatever is still shown of the window, its commands are over.
    QPointer<QWidget> opened;
    QTimer::singleShot(0, [&] {
        opened = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QDialog*>(opened.data()))
            dialog->reject();
    });
    ASSERT_TRUE(bar && bar->isVisible()) << "the floating toolbar is still on screen";
    QTest::mouseClick(button, Qt::LeftButton);
    pump();
    EXPECT_EQ(opened, nullptr) << "a dialog opened for a closed window";
}

// In a window too short for a docked toolbar's rows, the toolbar's overflow
// button opens a menu. Back in edit mode the window grows to show the editing
// toolbars, and Qt deletes that menu, as it has no more use for it.
TEST_F(ToolbarExtensionMenu, TheModeSwitchChosenInTheMenuOfAShortWindowRunsOnceTheMenuIsDone)
{
    QAction* readOnly = form->action("Sololettura1");
    QAction* edit = form->action("EditButton");
    QPointer<QToolBar> bar = form->findChild<QToolBar*>("ToolbarFile");
    QPointer<QToolBar> editBar = form->findChild<QToolBar*>("ToolbarEdit");
    ASSERT_TRUE(readOnly && edit && bar && editBar);
    readOnly->trigger();
    pump();
    ASSERT_TRUE(readOnly->isChecked());
    ASSERT_FALSE(editBar->isVisible());
    form->resize(1, 1);
    pump();
    const int previewHeight = form->height();
    ASSERT_FALSE(bar->isFloating());
    QPointer<QToolButton> extension = extensionButton(*bar);
    ASSERT_TRUE(extension && extension->isVisible() && extension->menu()) << "the toolbar fits the window";

    QPointer<QMenu> opened;
    bool keptWhileRunning = false;
    bool keptInItsLoop = false;
    bool switchedInItsLoop = false;
    insideTheMenu(*extension, [&](QMenu& menu) {
        opened = &menu;
        ASSERT_TRUE(menu.actions().contains(edit));
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(edit).center());
        keptWhileRunning = !opened.isNull();
        // Events handled before the menu's loop has returned leave it there too.
        QCoreApplication::processEvents();
        keptInItsLoop = !opened.isNull();
        switchedInItsLoop = !readOnly->isChecked();
    });
    EXPECT_TRUE(keptWhileRunning) << "the menu was deleted while it ran the chosen item";
    EXPECT_TRUE(keptInItsLoop) << "the menu was deleted inside its own event loop";
    EXPECT_FALSE(switchedInItsLoop) << "the command ran inside the menu's event loop";
    EXPECT_TRUE(edit->isChecked());
    EXPECT_FALSE(readOnly->isChecked());
    ASSERT_TRUE(editBar);
    EXPECT_TRUE(editBar->isVisible());
    EXPECT_GT(form->height(), previewHeight);
}

} // namespace
