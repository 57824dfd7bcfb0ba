/*
 * Builds a window from a fixed table of command rows and checks that the menus, toolbars, actions
 * and boxes that come out match those rows. Built owns the window, the handler map and a log:
 * BuildCommands binds the rows to the handlers, and a triggered action leaves its trace in the
 * log. The parameterised tests run once with items made at once and once with items made when
 * their menu shows, and expect the same outcome. Looking a part up by name can itself make it, so
 * the test of late making uses CommandMenuShell wherever a menu must stay unfilled.
 */
#include "components/qt/CommandTable.h"

#include "components/qt/CommandAttach.h"

#include "components/qt/TOzLanguager.h"
#include "components/qt/TOzSpinButton.h"
#include "components/qt/TOzSpinEdit.h"
#include "components/qt/TOzToolBar97.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace kq {
namespace {

using K = CommandKind;

// Columns run kind, name, parent, caption, keys, hint, handler, flags, and last a group name or,
// for Cus, the pop-up it opens. A parent stands above its children. Tests compare menus with the
// order of these rows, so a row added under FileMenu also changes the expected name lists.
constexpr CommandEntry kTable[] = {
    {K::Popup, "PopupUno"},
    {K::Item, "PopTaglia", "PopupUno", "&Taglia", "", "", "Cut"},
    {K::Menu, "FileMenu", "", "&File"},
    {K::Item, "OpenItem", "FileMenu", "&Apri ebook", "Ctrl+F12; Ctrl+O", "", "Open"},
    {K::Item, "AgainItem", "FileMenu", "Ripeti nell'eboo&k", "F4", "", "Again"},
    {K::Separator, "Nsep", "FileMenu"},
    {K::Menu, "SubMenu", "FileMenu", "&Altro"},
    {K::Item, "LaterItem", "SubMenu", "Più &tardi", "Shift+F5", "", "NotBuilt"},
    {K::Item, "HiddenItem", "FileMenu", "&Nascosto", "", "", "Open", kHidden},
    {K::Item, "SpellItem", "FileMenu", "&Ortografia", "F7", "", "Open", kStartDisabled},
    {K::Menu, "GoneMenu", "", "&Via", "", "", "", kHidden},
    {K::Item, "GoneItem", "GoneMenu", "&Dentro", "F9", "", "Open"},
    {K::Toolbar, "BarTop", "", "Principale"},
    {K::Button, "OpenButton", "BarTop", "Apri", "", "Apri|Apre un ebook", "Open"},
    {K::Button, "Left", "BarTop", "Sinistra", "", "", "Align", kCheckable, "Align"},
    {K::Button, "Right", "BarTop", "Destra", "", "", "Align", kCheckable, "Align"},
    {K::Button, "Bullets", "BarTop", "Elenco", "", "", "List", kCheckable | kAllowAllUp, "Lists"},
    {K::Button, "Cus", "BarTop", "Custom", "", "", "", 0, "PopupUno"},
    {K::ComboBox, "FontName", "BarTop", "", "", "Cambia font", "NotBuilt"},
    {K::Toolbar, "BarBottom", "", "Pagina", "", "", "", kBottom},
    {K::SpinBox, "PageNumber", "BarBottom", "", "", "", "Open"},
};

// The handlers capture this, so a Built has to stay where it was constructed. QMainWindow cannot
// be copied, which stops Built from being copied as well.
struct Built {
    explicit Built(CommandAttach attach = CommandAttach::AtOnce)
    {
        // "NotBuilt" is absent from this list, and that is what leaves LaterItem and FontName
        // without a handler. The lambda keeps the bare pointer in name, which stays valid because
        // it points at a string literal.
        for (const char* name : {"Open", "Cut", "Again", "Align", "List"})
            handlers[name] = [this, name](QAction& sender) {
                // Triggering OpenItem logs "Open:OpenItem", so rows sharing one handler can still
                // be told apart by their sender.
                calls.push_back(std::string(name) + ":" + sender.objectName().toStdString());
            };
        // The map is filled before the build, since a row whose handler is not found in it comes
        // out disabled.
        BuildCommands(window, kTable, handlers, attach);
    }
    QMainWindow window;
    CommandHandlers handlers;
    std::vector<std::string> calls;
};

// Every behaviour holds whether menu items are made at once or when their
// menu first shows.
class BothAttachments : public testing::TestWithParam<CommandAttach> {};

// The lambda supplies the last part of each test name, as in
// CommandTable/BothAttachments.KeysReachTheirItems/WhenShown, in place of a bare index.
INSTANTIATE_TEST_SUITE_P(CommandTable, BothAttachments,
                         testing::Values(CommandAttach::AtOnce, CommandAttach::WhenShown),
                         [](const testing::TestParamInfo<CommandAttach>& info) {
                             return info.param == CommandAttach::AtOnce ? "AtOnce" : "WhenShown";
                         });

TEST_P(BothAttachments, ItemsAreNamedCaptionedAndBound)
{
    Built b(GetParam());
    QAction* open = CommandAction(b.window, "OpenItem");
    ASSERT_NE(open, nullptr);
    // The action belongs to the window, not to the menu that displays it.
    EXPECT_EQ(open->parent(), &b.window);
    EXPECT_EQ(open->text(), QStringLiteral("&Apri ebook"));
    // "Ctrl+F12; Ctrl+O" is split at the semicolon and the blank after it is dropped. Order
    // matters to the comparison, as Qt treats the first shortcut as the primary one.
    EXPECT_EQ(open->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_F12),
                                                       QKeySequence(Qt::CTRL | Qt::Key_O)}));
    // With window context the key works while the menu is closed, as long as the window is active.
    EXPECT_EQ(open->shortcutContext(), Qt::WindowShortcut);
    EXPECT_EQ(CommandAction(b.window, "AgainItem")->text(), QStringLiteral("Ripeti nell'eboo&k"));
    EXPECT_EQ(CommandAction(b.window, "LaterItem")->text(), QStringLiteral("Più &tardi"));
    EXPECT_EQ(CommandMenu(b.window, "SubMenu")->title(), QStringLiteral("&Altro"));
    EXPECT_EQ(CommandToolbar(b.window, "BarTop")->windowTitle(), QStringLiteral("Principale"));
    QAction* button = CommandAction(b.window, "OpenButton");
    // A hint is split at the bar: the part before it becomes the tool tip, the part after it the
    // status tip.
    EXPECT_EQ(button->toolTip(), QStringLiteral("Apri"));
    EXPECT_EQ(button->statusTip(), QStringLiteral("Apre un ebook"));
    // With no bar in the hint, the whole text serves as the tool tip.
    EXPECT_EQ(CommandBox(b.window, "FontName")->toolTip(), QStringLiteral("Cambia font"));

    open->trigger();
    button->trigger();
    // PopTaglia sits in a pop-up that has not been shown; the look-up alone has to yield an action
    // already bound to its handler.
    CommandAction(b.window, "PopTaglia")->trigger();
    EXPECT_EQ(b.calls, (std::vector<std::string>{"Open:OpenItem", "Open:OpenButton", "Cut:PopTaglia"}));
}

TEST_P(BothAttachments, WhatIsNotBuiltIsThereDisabled)
{
    Built b(GetParam());
    EXPECT_FALSE(CommandAction(b.window, "LaterItem")->isEnabled());
    // Cus opens a pop-up but its handler column is empty, so it counts as not built too.
    EXPECT_FALSE(CommandAction(b.window, "Cus")->isEnabled());
    EXPECT_FALSE(CommandBox(b.window, "FontName")->isEnabled());
    EXPECT_FALSE(CommandAction(b.window, "SpellItem")->isEnabled()) << "starts disabled though bound";
    EXPECT_TRUE(CommandAction(b.window, "OpenItem")->isEnabled());
}

TEST_P(BothAttachments, MenusToolbarsAndGroupsFollowTheTable)
{
    Built b(GetParam());
    QMenu* file = CommandMenu(b.window, "FileMenu");
    // The two entries are FileMenu and GoneMenu: a hidden menu keeps its place in the bar.
    // PopupUno is not in the bar, and SubMenu hangs under FileMenu.
    ASSERT_EQ(b.window.menuBar()->actions().size(), 2);
    EXPECT_EQ(b.window.menuBar()->actions().front(), file->menuAction());
    QStringList names;
    // A sub-menu appears in the list as the action that opens it, so its name is taken from the
    // menu behind that action.
    for (QAction* a : file->actions())
        names << (a->menu() ? a->menu()->objectName() : a->objectName());
    EXPECT_EQ(names, (QStringList{"OpenItem", "AgainItem", "Nsep", "SubMenu", "HiddenItem", "SpellItem"}));
    EXPECT_TRUE(CommandAction(b.window, "Nsep")->isSeparator());
    EXPECT_FALSE(CommandAction(b.window, "HiddenItem")->isVisible());
    // Given a menu's name, CommandAction returns the action that stands for the menu.
    EXPECT_FALSE(CommandAction(b.window, "GoneMenu")->isVisible());
    EXPECT_EQ(b.window.toolBarArea(CommandToolbar(b.window, "BarBottom")), Qt::BottomToolBarArea);
    EXPECT_EQ(b.window.toolBarArea(CommandToolbar(b.window, "BarTop")), Qt::TopToolBarArea);
    EXPECT_EQ(CommandAction(b.window, "Cus")->menu(), CommandMenu(b.window, "PopupUno"));

    QAction* left = CommandAction(b.window, "Left");
    QAction* right = CommandAction(b.window, "Right");
    // Left and Right share the group "Align" without kAllowAllUp, so pressing Right releases Left,
    // and pressing Right again leaves it down.
    left->trigger();
    right->trigger();
    EXPECT_FALSE(left->isChecked());
    EXPECT_TRUE(right->isChecked());
    right->trigger();
    EXPECT_TRUE(right->isChecked()) << "one of the radio group stays down";
    QAction* bullets = CommandAction(b.window, "Bullets");
    // Bullets goes down on the first trigger and up on the second, which kAllowAllUp permits in
    // the group "Lists".
    bullets->trigger();
    bullets->trigger();
    EXPECT_FALSE(bullets->isChecked()) << "this group may have none down";
}

// A menu hidden in a mode keeps its items' keys: the viewer's copy key works
// with the Edit menu out of sight.
TEST_P(BothAttachments, KeysReachTheirItems)
{
    Built b(GetParam());
    b.window.show();
    b.window.activateWindow();
    // Qt delivers window shortcuts only to an active window, so keys sent before activation would
    // be lost and the log would come out short.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&b.window));
    // Both keys belong to OpenItem, hence its two entries at the head of the log.
    QTest::keyClick(&b.window, Qt::Key_F12, Qt::ControlModifier);
    QTest::keyClick(&b.window, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(&b.window, Qt::Key_F4);
    QTest::keyClick(&b.window, Qt::Key_F9); // inside a hidden menu
    QTest::keyClick(&b.window, Qt::Key_F7); // disabled
    EXPECT_EQ(b.calls,
              (std::vector<std::string>{"Open:OpenItem", "Open:OpenItem", "Again:AgainItem", "Open:GoneItem"}));
}

TEST(CommandTable, LocalisationTableWritesApostrophesAsTheTableReadsThem)
{
    // Each text takes two CRLF lines, the key "*_*Name_caption" or "*_*Name_hint" and then the
    // text after one blank. An apostrophe is doubled, so "nell'eboo&k" is written "nell''eboo&k".
    const std::string table = CommandLocalizationTable(kTable);
    EXPECT_NE(table.find("*_*AgainItem_caption\r\n Ripeti nell''eboo&k\r\n"), std::string::npos);
    // The hint goes out whole, bar included; the split into tool tip and status tip belongs to
    // whoever reads the table.
    EXPECT_NE(table.find("*_*OpenButton_hint\r\n Apri|Apre un ebook\r\n"), std::string::npos);
    EXPECT_EQ(table.find("Nsep"), std::string::npos) << "separators have no caption";
}

TEST_P(BothAttachments, ANumberBoxIsASpinEditWithoutBounds)
{
    Built b(GetParam());
    // A fixed width gives the last check a known scale: the box must stay under half the window.
    b.window.resize(800, 400);
    b.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.window));
    auto* box = qobject_cast<TOzSpinEdit*>(CommandBox(b.window, "PageNumber"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(box->Button()->isVisible());
    // Equal minimum and maximum mean no bounds at all, which is why -123456 is then accepted
    // unchanged.
    EXPECT_EQ(box->MinValue(), box->MaxValue());
    box->SetValue(-123456);
    EXPECT_EQ(box->Value(), -123456);
    // The toolbar does not stretch it across the window.
    EXPECT_LT(box->width(), b.window.width() / 2);
}

TEST_P(BothAttachments, VisibilityReachesBoxesAndToolbars)
{
    Built b(GetParam());
    // Shown first, because isVisible is false for every child of a window that is not on screen
    // and the checks below would pass without testing anything.
    b.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.window));
    SetCommandVisible(b.window, "FontName", false);
    QCoreApplication::processEvents(); // the toolbar lays itself out again
    // Checked before BarTop is hidden: a child of a hidden toolbar reports itself invisible
    // whatever its own state.
    EXPECT_FALSE(CommandBox(b.window, "FontName")->isVisible());
    SetCommandVisible(b.window, "BarTop", false);
    EXPECT_FALSE(CommandToolbar(b.window, "BarTop")->isVisible());
}

// Captions and hints that the localisation table escapes, trims or splits.
constexpr CommandEntry kAwkwardTable[] = {
    {K::Menu, "EdgeMenu", "", "  &Bordi\t"},
    {K::Item, "Quoted", "EdgeMenu", "L'altro ''due''", "", "", "Open"},
    {K::Item, "Section", "EdgeMenu", "Paragrafo \xC2\xA7 3", "", "", "Open"},
    {K::Item, "Dots", "EdgeMenu", "Altro ...", "", "", "Open"},
    {K::Item, "Accents", "EdgeMenu", "Proprietà \xE2\x82\xAC", "", "", "Open"},
    {K::Toolbar, "BarEdge", "", " Barra "},
    {K::Button, "Split", "BarEdge", " Corto|Lungo ", "", " Corto|Lungo ", "Open"},
    {K::Button, "NoHint", "BarEdge", "Solo", "", "", "Open"},
    {K::ComboBox, "Box", "BarEdge", "", "", "Scatola|Sceglie ", "Open", kEditable},
    {K::SpinBox, "Spin", "BarEdge", "", "", " Numero", "Open"},
};

// For a menu, text holds its title; for other widgets, the window title.
struct PartTexts {
    QString text, toolTip, statusTip;
    bool operator==(const PartTexts&) const = default;
};

// Gathers the texts of every named part at any depth, keyed by object name. If two objects share a
// name, the one visited last supplies the texts.
std::map<QString, PartTexts> partTexts(const QMainWindow& window)
{
    std::map<QString, PartTexts> texts;
    for (QObject* o : window.findChildren<QObject*>()) {
        // Objects without a name would all fall on one empty key, and names starting with "qt_"
        // belong to Qt's own inner widgets.
        if (o->objectName().isEmpty() || o->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // The entry is made before the kind is known, so a named object that is neither action nor
        // widget still counts in the map's size, with empty texts.
        PartTexts& t = texts[o->objectName()];
        // QMenu is itself a QWidget, so it has to be tried before the general widget case or its
        // title would be missed.
        if (auto* a = qobject_cast<QAction*>(o))
            t = {a->text(), a->toolTip(), a->statusTip()};
        else if (auto* m = qobject_cast<QMenu*>(o))
            t = {m->title(), m->toolTip(), m->statusTip()};
        else if (auto* w = qobject_cast<QWidget*>(o))
            t = {w->windowTitle(), w->toolTip(), w->statusTip()};
    }
    return texts;
}

TEST_P(BothAttachments, EachPartCarriesWhatItsLocalisationTableGives)
{
    const std::span<const CommandEntry> tables[] = {kTable, kAwkwardTable};
    for (const std::span<const CommandEntry> table : tables) {
        // Only "Open" is bound here. Other rows come out disabled, which does not matter because
        // texts alone are compared.
        CommandHandlers handlers{{"Open", [](QAction&) {}}};
        QMainWindow built;
        BuildCommands(built, table, handlers, GetParam());
        // Under WhenShown some items are still waiting at this point; without this call the two
        // maps would differ in size.
        AttachAllCommands(built);
        QMainWindow localised;
        BuildCommands(localised, table, handlers);
        // The second window goes through the localisation table as well. Equal texts therefore
        // mean that a plain build already trims, splits and unescapes as the table's reader does.
        LocalizeForm(localised, CommandLocalizationTable(table));
        const auto got = partTexts(built);
        const auto wanted = partTexts(localised);
        // Sizes are settled first because at() below throws for a name that is missing from the
        // built window.
        ASSERT_EQ(got.size(), wanted.size());
        for (const auto& [name, texts] : wanted) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(got.at(name).text, texts.text);
            EXPECT_EQ(got.at(name).toolTip, texts.toolTip);
            EXPECT_EQ(got.at(name).statusTip, texts.statusTip);
        }
    }
}

TEST_P(BothAttachments, LookUpsFollowItemsRemadeRenamedOrGone)
{
    Built b(GetParam());
    // After the deletion the look-up has to answer null: neither a dangling pointer nor an item
    // made afresh from its row.
    delete CommandAction(b.window, "OpenItem");
    EXPECT_EQ(CommandAction(b.window, "OpenItem"), nullptr);
    // An action made outside the table is found under the old name, provided it is a child of the
    // window.
    auto* again = new QAction(&b.window);
    again->setObjectName(QStringLiteral("OpenItem"));
    EXPECT_EQ(CommandAction(b.window, "OpenItem"), again);
    QAction* later = CommandAction(b.window, "LaterItem");
    later->setObjectName(QStringLiteral("Renamed"));
    EXPECT_EQ(CommandAction(b.window, "LaterItem"), nullptr);
    EXPECT_EQ(CommandAction(b.window, "Renamed"), later);
    QMenu* sub = CommandMenu(b.window, "SubMenu");
    // Taking the menu out of the window also ends the window's ownership, so the test deletes it
    // itself. Both the menu and its action must be gone from the look-ups before that.
    sub->setParent(nullptr);
    EXPECT_EQ(CommandMenu(b.window, "SubMenu"), nullptr);
    EXPECT_EQ(CommandAction(b.window, "SubMenu"), nullptr);
    delete sub;
    EXPECT_EQ(CommandMenu(b.window, "FileMenu")->menuAction(), CommandAction(b.window, "FileMenu"));
}

// Restricted to direct children, which leaves out the actions that menus own for themselves. The
// set drops order, so it answers only which items have been made.
std::set<QString> directActions(const QMainWindow& window)
{
    std::set<QString> names;
    for (const QAction* a : window.findChildren<QAction*>(Qt::FindDirectChildrenOnly))
        names.insert(a->objectName());
    return names;
}

// Reads the menu as it stands, without looking items up by name, so calling it makes nothing.
QStringList itemNames(const QMenu& menu)
{
    QStringList names;
    for (QAction* a : menu.actions())
        names << (a->menu() ? a->menu()->objectName() : a->objectName());
    return names;
}

// Made when shown: items holding keys and toolbar buttons exist from the
// start, the rest when their menu shows or is looked up, in the table's order
// and before the program's own handlers of the showing run.
TEST(CommandTable, MenuItemsWaitForTheirMenuToShow)
{
    Built b(CommandAttach::WhenShown);
    // These five rows hold keys and must exist for the keys to work, even LaterItem in an unopened
    // sub-menu and GoneItem in a hidden menu.
    const std::set<QString> keyed = {"OpenItem", "AgainItem", "LaterItem", "SpellItem", "GoneItem"};
    const std::set<QString> buttons = {"OpenButton", "Left", "Right", "Bullets", "Cus"};
    std::set<QString> atStart = keyed;
    atStart.insert(buttons.begin(), buttons.end());
    EXPECT_EQ(directActions(b.window), atStart);
    // CommandMenuShell returns the menu without filling it, whereas CommandMenu would put the
    // items in and spoil the next check.
    QMenu* file = CommandMenuShell(b.window, "FileMenu");
    ASSERT_NE(file, nullptr);
    // OpenItem already exists as an action of the window, yet it is not placed in the menu before
    // the showing.
    EXPECT_TRUE(file->actions().isEmpty());

    QStringList seenByProgram;
    // Connected after the build, as a program would do. Qt calls slots in the order of connection,
    // so this one must find the menu already filled.
    QObject::connect(file, &QMenu::aboutToShow, [&] { seenByProgram = itemNames(*file); });
    b.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.window));
    // popup returns at once, where exec would block the test until the menu closed.
    file->popup(b.window.mapToGlobal(QPoint(10, 10)));
    const QStringList wanted = {"OpenItem", "AgainItem", "Nsep", "SubMenu", "HiddenItem", "SpellItem"};
    EXPECT_EQ(seenByProgram, wanted);
    file->hide();
    EXPECT_TRUE(CommandMenuShell(b.window, "SubMenu")->actions().isEmpty()) << "a sub-menu waits for its own showing";
    EXPECT_FALSE(CommandAction(b.window, "HiddenItem")->isVisible());

    // A pop-up item looked up by name is made, and goes into its menu when
    // the menu is looked up or shown.
    EXPECT_EQ(CommandAction(b.window, "PopTaglia")->parent(), &b.window);
    EXPECT_TRUE(CommandMenuShell(b.window, "PopupUno")->actions().isEmpty());
    EXPECT_EQ(itemNames(*CommandMenu(b.window, "PopupUno")), QStringList{"PopTaglia"});
    // Every item running a handler is made, for walks of the window's actions.
    Built byHandler(CommandAttach::WhenShown);
    // PopTaglia runs "Cut" and is made; HiddenItem runs "Open" and has no key, so it goes on
    // waiting until AttachAllCommands.
    MakeCommandsRunning(byHandler.window, "Cut");
    EXPECT_TRUE(directActions(byHandler.window).count(QStringLiteral("PopTaglia")));
    EXPECT_FALSE(directActions(byHandler.window).count(QStringLiteral("HiddenItem")));
    AttachAllCommands(byHandler.window);
    EXPECT_TRUE(directActions(byHandler.window).count(QStringLiteral("HiddenItem")));
    EXPECT_EQ(itemNames(*CommandMenuShell(byHandler.window, "FileMenu")), wanted);
}

} // namespace
} // namespace kq
