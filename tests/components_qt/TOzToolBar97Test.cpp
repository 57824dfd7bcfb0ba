/*
 * Checks how a toolbar's visibility mode and its disabled flag together decide whether it is shown
 * and whether it is enabled. Each test puts the bar in a main window that is really on screen,
 * because a child widget counts as visible only when its window is. The table runs through the
 * modes with both flag values and both orders of setting them; the later tests cover switching
 * back and setting a value that is already there.
 */
#include "components/qt/TOzToolBar97.h"

#include <QAction>
#include <QMainWindow>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kq {
namespace {

using Mode = TOzToolBar97::TVisibleMode;

struct Window {
    Window()
    {
        bar = new TOzToolBar97(&window);
        button = bar->addAction(QStringLiteral("Apri"));
        window.addToolBar(bar);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QMainWindow window;
    TOzToolBar97* bar;
    QAction* button;
};

TEST(TOzToolBar97, StartsAutomaticAndEnabled)
{
    Window w;
    EXPECT_EQ(w.bar->VisibleMode(), TOzToolBar97::vmAuto);
    EXPECT_FALSE(w.bar->Disabled());
    EXPECT_TRUE(w.bar->isVisible());
    EXPECT_TRUE(w.bar->isEnabled());
}

// The result expected for one mode and flag. In automatic mode a disabled bar is hidden but stays
// enabled; in the two fixed modes the flag changes only the enabled state.
struct Cell {
    Mode mode;
    bool disabled;
    bool shown;
    bool enabled;
};

TEST(TOzToolBar97, StateTable)
{
    const Cell cells[] = {
        {TOzToolBar97::vmEverInvisible, false, false, true}, {TOzToolBar97::vmEverInvisible, true, false, false},
        {TOzToolBar97::vmEverVisible, false, true, true},    {TOzToolBar97::vmEverVisible, true, true, false},
        {TOzToolBar97::vmAuto, false, true, true},           {TOzToolBar97::vmAuto, true, false, true},
    };
    for (const Cell& c : cells) {
        // Both orders of setting the two properties end in the same state.
        for (bool modeFirst : {true, false}) {
            // A new window for each order, so the first setter always meets the starting state.
            Window w;
            if (modeFirst) {
                w.bar->SetVisibleMode(c.mode);
                w.bar->SetDisabled(c.disabled);
            } else {
                w.bar->SetDisabled(c.disabled);
                w.bar->SetVisibleMode(c.mode);
            }
            SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " disabled " << c.disabled << " mode first "
                                            << modeFirst);
            EXPECT_EQ(w.bar->isVisible(), c.shown);
            EXPECT_EQ(w.bar->isEnabled(), c.enabled);
        }
    }
}

TEST(TOzToolBar97, AutomaticToolbarComesBackEnabled)
{
    Window w;
    w.bar->SetDisabled(true);
    EXPECT_FALSE(w.bar->isVisible());
    w.bar->SetDisabled(false);
    EXPECT_TRUE(w.bar->isVisible());
    EXPECT_TRUE(w.bar->isEnabled());
    EXPECT_TRUE(w.bar->widgetForAction(w.button)->isEnabled());
}

TEST(TOzToolBar97, AlwaysVisibleToolbarStaysGreyed)
{
    Window w;
    w.bar->SetVisibleMode(TOzToolBar97::vmEverVisible);
    w.bar->SetDisabled(true);
    EXPECT_TRUE(w.bar->isVisible());
    EXPECT_FALSE(w.bar->widgetForAction(w.button)->isEnabled()) << "its buttons are greyed";
    w.bar->SetDisabled(false);
    EXPECT_TRUE(w.bar->widgetForAction(w.button)->isEnabled());
}

TEST(TOzToolBar97, ModeIsAppliedEvenWhenUnchanged)
{
    Window w;
    // Hiding the bar behind the setters' back shows which of them acts again on an unchanged
    // value: the mode does, the flag does not.
    w.bar->hide(); // the user closed it by hand
    w.bar->SetVisibleMode(TOzToolBar97::vmAuto);
    EXPECT_TRUE(w.bar->isVisible());
    // Disabled is not re-applied when it does not change.
    w.bar->hide();
    w.bar->SetDisabled(false);
    EXPECT_FALSE(w.bar->isVisible());
}

} // namespace
} // namespace kq
