// The keyboard in the real main window once the caret is in the page text:
// Alt with a menu's letter opens that menu, Ctrl+Alt (AltGr) still types,
// every command's keys reach it before any menu has been shown, and menus
// shown later hold their items as the program set them.
#include "components/qt/CommandAttach.h"
#include "components/qt/CommandTable.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKcursor.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "platform/qt/RecordingLauncher.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/FileChooser.h"
#include "writer/MainMenus.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// A book of one page reading "abc", in the test's settings folder.
fs::path abcBook(const test::TempConfig& config)
{
    const fs::path book = config.folder() / "libro.xbk";
    TXBKset set;
    set.New();
    views::addPage(set, views::pageMarkup("abc"));
    EXPECT_TRUE(set.SaveToFile(book));
    return book;
}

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
        const fs::path book = abcBook(config);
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
        if (opened) {
            // Opened from the keyboard, the menu has its first item current:
            // arrow keys count from there.
            QAction* first = nullptr;
            for (QAction* item : opened->actions())
                if (!first && item->isVisible() && !item->isSeparator() && item->isEnabled())
                    first = item;
            EXPECT_EQ(opened->activeAction(), first);
            opened->close();
        }
        pump();
        EXPECT_EQ(text(), "abc");
        box()->SetSelection(box()->TextEndPos(), box()->TextEndPos());
    }
}

// Records what a widget repaints.
class RepaintedArea final : public QObject {
public:
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

TEST_F(PageKeys, CtrlF2SelectsTheWholeTextAndShowsItSelected)
{
    const TXBKPos start = box()->ResolvePosition(box()->TextStartPos());
    ASSERT_GE(start.lineHeight, 0);
    RepaintedArea repaints;
    box()->installEventFilter(&repaints);
    QTest::keyClick(box(), Qt::Key_F2, Qt::ControlModifier);
    pump();
    box()->removeEventFilter(&repaints);
    EXPECT_EQ(form->Editor().MainPageNumber(), 0);
    EXPECT_EQ(QApplication::focusWidget(), box());
    EXPECT_TRUE(box()->Selection().selectionActive);
    EXPECT_EQ(box()->GetTextAttributes()->GetSelText(), "abc");
    // Painted as selected, from its first letter, and no caret blinks in it.
    EXPECT_TRUE(repaints.painted.contains(QPoint(start.x + 1, start.y + start.lineHeight / 2)));
    EXPECT_FALSE(box()->Cursor().Active());
}

TEST_F(PageKeys, CtrlAltTextIsTyped)
{
    // What AltGr gives on Italian keyboards.
    QTest::keyClick(box(), Qt::Key_At, Qt::ControlModifier | Qt::AltModifier);
    QTest::sendKeyEvent(QTest::Click, box(), Qt::Key_E, QStringLiteral("\u20AC"), Qt::ControlModifier | Qt::AltModifier);
    pump();
    EXPECT_EQ(text(), "abc@\x80");
}

// Every file question cancelled.
class NoFiles final : public writer::FileChooser {
public:
    std::optional<fs::path> chooseOpenFile(QWidget*, const fs::path&) override { return std::nullopt; }
    std::optional<writer::SaveChoice> chooseSaveFile(QWidget*, const fs::path&, const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<std::string> askEditPassword(QWidget*) override { return std::nullopt; }
};

// A dialog a command opens is cancelled as a person would, from inside its own loop.
class CancelDialogs {
public:
    CancelDialogs()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
            else if (QWidget* window = QApplication::activeModalWidget())
                window->close();
            else if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

// Each key of the command table pressed in a fresh window, the caret in the
// page text and no menu shown yet: the key triggers its own item and no other.
TEST(CommandKeys, EachKeyReachesItsItemBeforeAnyMenuIsShown)
{
    test::TempConfig config;
    const fs::path book = abcBook(config);
    CancelDialogs cancel;
    int keys = 0;
    for (const CommandEntry& e : writer::WriterCommands()) {
        if (!*e.shortcuts || (e.kind != CommandKind::Item && e.kind != CommandKind::Button))
            continue;
        for (const QKeySequence& key :
             QKeySequence::listFromString(QString::fromLatin1(e.shortcuts), QKeySequence::PortableText)) {
            SCOPED_TRACE(std::string(e.name) + " " + key.toString(QKeySequence::PortableText).toStdString());
            ++keys;
            auto boxes = std::make_shared<MessageBoxRecorder>();
            test::ScriptedDialogServices* dialogs = nullptr;
            std::unique_ptr<writer::TMainForm> form = test::MakeScriptedWriter(boxes, dialogs);
            form->SetFileChooser(std::make_unique<NoFiles>());
            // Help and the examples start programs: recorded, not run.
            form->SetLauncher(std::make_shared<RecordingLauncher>());
            form->show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
            ASSERT_TRUE(form->OpenFile(book));
            pump();
            form->Editor().SetMainPageNumber(0);
            pump();
            if (TXBKpage* page = form->Editor().MainPageView(); page && page->Box())
                page->Box()->setFocus();
            std::vector<std::string> fired;
            for (QAction* a : form->findChildren<QAction*>(Qt::FindDirectChildrenOnly))
                QObject::connect(a, &QAction::triggered, form.get(),
                                 [&fired, a] { fired.push_back(a->objectName().toStdString()); });
            QAction* item = CommandAction(*form, e.name);
            ASSERT_NE(item, nullptr);
            // Those that follow the selection or the document are enabled here to see where their keys go.
            item->setEnabled(true);
            QTest::keySequence(form.get(), key);
            // The item holding the key: the table's, unless the program gave
            // the key to another (F1 goes to the help shown in place of the
            // examples). Looked up only now, so the look-up makes nothing early.
            std::string holder;
            for (const CommandEntry& other : writer::WriterCommands())
                if (other.kind == CommandKind::Item || other.kind == CommandKind::Button)
                    if (QAction* a = CommandAction(*form, other.name); a && a->shortcuts().contains(key))
                        holder = other.name;
            EXPECT_EQ(fired, std::vector<std::string>{holder});
            EXPECT_TRUE(holder == e.name || !item->shortcuts().contains(key)) << holder;
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            form.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    EXPECT_GT(keys, 40);
}

struct ItemState {
    std::string name;
    std::string text;
    bool enabled, checked, visible;
    bool operator==(const ItemState&) const = default;
};

void PrintTo(const ItemState& s, std::ostream* os)
{
    *os << s.name << " '" << s.text << "' enabled " << s.enabled << " checked " << s.checked << " visible "
        << s.visible;
}

// Each menu of the menu bar and its sub-menus, shown in turn as a person
// opens them, with what each item shows.
std::map<std::string, std::vector<ItemState>> shownMenus(writer::TMainForm& form, const fs::path& folder)
{
    std::map<std::string, std::vector<ItemState>> menus;
    for (const CommandEntry& e : writer::WriterCommands()) {
        if (e.kind != CommandKind::Menu)
            continue;
        QMenu* menu = CommandMenuShell(form, e.name);
        if (!menu)
            continue;
        menu->popup(form.mapToGlobal(QPoint(20, 20)));
        std::vector<ItemState>& items = menus[e.name];
        // The untitled page's number counts the windows of the process; the
        // recent files lie in each run's own folder.
        static const QRegularExpression untitled(QStringLiteral("Senza titolo \\d+"));
        for (const QAction* a : menu->actions())
            items.push_back({(a->menu() ? a->menu()->objectName() : a->objectName()).toStdString(),
                             QString(a->text())
                                 .replace(untitled, QStringLiteral("Senza titolo"))
                                 .replace(QString::fromStdString(folder.string()), QString())
                                 .toStdString(),
                             a->isEnabled(), a->isChecked(), a->isVisible()});
        menu->hide();
        pump();
    }
    return menus;
}

// Every menu shown after start-up holds the same items in the same state as
// when every item was made and attached before the program set any state.
TEST(MenusShownLater, HoldTheirItemsAsTheProgramSetThem)
{
    std::map<std::string, std::vector<ItemState>> shown[2];
    for (const bool attachFirst : {true, false}) {
        SCOPED_TRACE(attachFirst ? "attached before start" : "attached when shown");
        // Each run in settings of its own: nothing one leaves changes the other.
        test::TempConfig config;
        const fs::path book = abcBook(config);
        auto boxes = std::make_shared<MessageBoxRecorder>();
        test::ScriptedDialogServices* dialogs = nullptr;
        std::unique_ptr<writer::TMainForm> form = test::MakeScriptedWriter(boxes, dialogs);
        if (attachFirst)
            AttachAllCommands(*form);
        form->SetFileChooser(std::make_unique<NoFiles>());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        ASSERT_TRUE(form->OpenFile(book));
        // The spelling items follow the dictionary, read after the first paint.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->spellAvailable(); }, 20000));
        pump();
        form->Editor().SetMainPageNumber(0);
        pump();
        // The dictionary is read on another thread; the spelling items
        // follow it once it has arrived.
        QTRY_VERIFY_WITH_TIMEOUT(form->Editor().LinkedSpellChecker() != nullptr, 20000);
        shown[attachFirst ? 0 : 1] = shownMenus(*form, config.folder());
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_GT(shown[0].size(), 10u);
    for (const auto& [menu, items] : shown[0]) {
        SCOPED_TRACE(menu);
        EXPECT_EQ(shown[1][menu], items);
    }
}

} // namespace
