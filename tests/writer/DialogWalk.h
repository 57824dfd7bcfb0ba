// The dialog walk's harness: every control of a dialog operated through the
// real dialog, opened from its command in the writer's main window on a copy
// of the example e-book (the command walk's Walk), its effect asserted on the
// dialog, the screen, the settings or the document saved and read back.
//
// An opening is one showing of a dialog: a start on the book, the command
// that opens it, the controls operated while it is open (in order, each
// checked at once, so rows that do not disturb each other share one
// opening), then the control that closes it and what must follow.
#pragma once

#include "tests/support/ShownTabs.h"
#include "tests/support/WhenModalShows.h"
#include "tests/writer/EffectWalk.h"
#include "tests/writer/EffectWalkInsertFormat.h"
#include "tests/writer/EffectWalkPopupSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QTabBar>
#include <QTabWidget>
#include <QApplication>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Texts in failures as a person reads them.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace kq::dialogwalk {

using effectwalk::Walk;
using views::pump;
namespace fs = std::filesystem;

// Acts on the modal window W once its own modal loop runs: a show handler
// that lets events through (a document loaded, a list filled) would
// otherwise meet a half-shown window. It acts once, when the window has come
// to the front as a person sees it.
template <class W>
class WhenShownModal : public test::WhenModalShows<W> {
public:
    explicit WhenShownModal(std::function<void(W&)> act)
        : test::WhenModalShows<W>(
              [act = std::move(act)](W& window) {
                  EXPECT_TRUE(QTest::qWaitFor([&window] { return window.isActiveWindow(); }));
                  act(window);
              },
              true)
    {
    }
};

// A control operated as the user would, its effect checked at once.
template <class D>
struct Control {
    const char* control;
    const char* effect;
    std::function<void(Walk&, D&)> operate;
};

// A control meant to change nothing visible: the row says why.
template <class D>
Control<D> inert(const char* control, const char* reason)
{
    return {control, reason, [](Walk&, D&) {}};
}

// The row of an opening, as the walk names it in a failure and counts it.
struct RowName {
    std::string control;
    std::string effect;
};

struct Opening {
    const char* command;
    std::vector<RowName> rows;
    std::function<void(Walk&, const std::string& dialog)> run;
};

struct DialogRows {
    const char* dialog;
    std::vector<Opening> (*openings)();
    // Rows that wait for a mend on another branch: the test says so and skips.
    const char* pending = nullptr;
};

// A failing test names its dialog, not the bytes of its row table.
inline void PrintTo(const DialogRows& rows, std::ostream* os) { *os << rows.dialog; }

inline std::string trace(const std::string& dialog, const RowName& row)
{
    return dialog + " / " + row.control + ": " + row.effect;
}

// What opens the dialog: a command of the main window, or steps of a row's own.
struct Opener {
    const char* command = nullptr;
    std::function<void(Walk&)> open;
    Opener(const char* item) : command(item) {}
    Opener(const char* label, std::function<void(Walk&)> steps) : command(label), open(std::move(steps)) {}
    void operator()(Walk& w) const
    {
        if (open)
            open(w);
        else
            w.trigger(command);
    }
};

// The modal dialog D opened by `opener` after `start`: each control in turn,
// then `close` (which must close it), then `after` on the book.
template <class D>
Opening modal(Opener opener, std::function<void(Walk&)> start, std::vector<Control<D>> controls, Control<D> close,
              std::function<void(Walk&)> after = {})
{
    std::vector<RowName> names;
    for (const Control<D>& c : controls)
        names.push_back({c.control, c.effect});
    names.push_back({close.control, close.effect});
    Opening opening {opener.command, names, nullptr};
    opening.run = [opener, start, controls, close, after, names](Walk& w, const std::string& dialog) {
        if (start)
            start(w);
        if (testing::Test::HasFatalFailure())
            return;
        WhenShownModal<D> watcher(
            [&](D& d) {
                for (std::size_t i = 0; i < controls.size(); ++i) {
                    SCOPED_TRACE(trace(dialog, names[i]));
                    controls[i].operate(w, d);
                    pump();
                    if (!d.isVisible()) {
                        ADD_FAILURE() << "the dialog closed";
                        return;
                    }
                }
                SCOPED_TRACE(trace(dialog, names.back()));
                close.operate(w, d);
                pump();
                if (d.isVisible()) {
                    ADD_FAILURE() << "the dialog stayed open";
                    d.reject();
                }
            });
        opener(w);
        ASSERT_TRUE(watcher.came()) << dialog << " did not show from " << opener.command;
        SCOPED_TRACE(trace(dialog, names.back()));
        if (after)
            after(w);
    };
    return opening;
}

// A modeless window W that `opener` shows, found by `find`, once it is in
// front (active, or staying on top); each control in turn, then `close`,
// then `after`.
template <class W>
Opening modeless(Opener opener, std::function<void(Walk&)> start, std::function<W*(Walk&)> find,
                 std::vector<Control<W>> controls, Control<W> close, std::function<void(Walk&)> after = {})
{
    std::vector<RowName> names;
    for (const Control<W>& c : controls)
        names.push_back({c.control, c.effect});
    names.push_back({close.control, close.effect});
    Opening opening {opener.command, names, nullptr};
    opening.run = [opener, start, find, controls, close, after, names](Walk& w, const std::string& dialog) {
        if (start)
            start(w);
        if (testing::Test::HasFatalFailure())
            return;
        opener(w);
        pump();
        W* window = find(w);
        ASSERT_TRUE(window && window->isVisible()) << dialog << " did not show from " << opener.command;
        // A window that stays on top is in front while another one is active.
        if (!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            EXPECT_TRUE(QTest::qWaitFor([window] { return window->isActiveWindow(); })) << "not in front";
        }
        for (std::size_t i = 0; i < controls.size(); ++i) {
            SCOPED_TRACE(trace(dialog, names[i]));
            controls[i].operate(w, *window);
            pump();
            ASSERT_TRUE(window->isVisible()) << "the window closed";
        }
        SCOPED_TRACE(trace(dialog, names.back()));
        close.operate(w, *window);
        pump();
        if (after)
            after(w);
    };
    return opening;
}

// A modal window W that a control of an open dialog opens: act answers it
// once it shows (and must close it). False when it never came.
template <class W>
bool answerNested(const std::function<void()>& press, std::function<void(W&)> act)
{
    WhenShownModal<W> watcher([act](W& w) {
        act(w);
        pump();
        if (w.isVisible()) {
            ADD_FAILURE() << "the nested dialog stayed open";
            w.reject();
        }
    });
    press();
    pump();
    return watcher.came();
}

// A click on a button as a person makes it (focus moves to it first); a
// check box or radio button is clicked on its box, which is what takes the
// click when the button is wider than its text.
inline void click(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    QPoint at = button->rect().center();
    if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
        QStyleOptionButton option;
        option.initFrom(button);
        const QStyle::SubElement box = qobject_cast<QCheckBox*>(button) ? QStyle::SE_CheckBoxIndicator
                                                                          : QStyle::SE_RadioButtonIndicator;
        at = button->style()->subElementRect(box, &option, button).center();
    }
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

// A control of the dialog found by its object name.
template <class C = QWidget>
C* child(QWidget& parent, const char* name)
{
    C* found = parent.findChild<C*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// A click on a row of a list or tree, where the row shows.
inline void clickRow(QAbstractItemView& view, int row, int clicks = 1)
{
    const QModelIndex index = view.model()->index(row, 0);
    ASSERT_TRUE(index.isValid()) << "no row " << row;
    view.scrollTo(index);
    pump();
    const QPoint at = view.visualRect(index).center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    if (clicks == 2)
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
}

// An item of a combo box chosen as a person does: its list opened and the
// item clicked.
inline void chooseItem(QComboBox* box, int index)
{
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(index >= 0 && index < box->count()) << index;
    box->showPopup();
    pump();
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(list->isVisible());
    const QModelIndex item = list->model()->index(index, box->modelColumn(), list->rootIndex());
    list->scrollTo(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    pump();
    ASSERT_FALSE(list->isVisible());
    ASSERT_EQ(box->currentIndex(), index);
}
inline void chooseItem(QComboBox* box, const QString& text)
{
    ASSERT_NE(box, nullptr);
    chooseItem(box, box->findText(text));
}

// The row of the view whose first column shows text, -1 when none.
inline int rowShowing(QAbstractItemView& view, const QString& text)
{
    for (int row = 0; row < view.model()->rowCount(); ++row)
        if (view.model()->index(row, 0).data().toString() == text)
            return row;
    return -1;
}

inline void clickRowShowing(QAbstractItemView& view, const QString& text, int clicks = 1)
{
    const int row = rowShowing(view, text);
    ASSERT_GE(row, 0) << text.toStdString();
    clickRow(view, row, clicks);
}

// Text typed into an edit as a person types it, after its old text went.
inline void typeInto(QWidget* edit, const QString& text)
{
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// The pointer moved over a tab of a tab bar.
inline void hoverTab(QTabBar* bar, int index)
{
    const QPoint at = test::shownTabRect(*bar, index).center();
    QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &move);
}

// A click on the text of a box at a position, where a person sees it.
inline void clickText(TXBKbox* box, TXBKPos at)
{
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, {}, effectwalk::popup::pointOf(box, at));
    pump();
}

// The contents page's link to its nth chapter (from 0), in a box that shows
// it: the items of the list below the title and its introduction.
inline TXBKPos chapterLink(TXBKbox* box, int nth)
{
    TXBKPos at = box->TextStartPos();
    at.paragraph += 2 + nth;
    at.character = 2;
    return at;
}
inline TXBKPos firstChapterLink(TXBKbox* box) { return chapterLink(box, 0); }

// The tab of a tab widget chosen with a click on its tab.
inline void clickTab(QTabWidget* tabs, QWidget* page)
{
    const int index = tabs->indexOf(page);
    ASSERT_GE(index, 0);
    ASSERT_TRUE(tabs->isTabVisible(index));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, test::shownTabRect(*tabs->tabBar(), index).center());
    ASSERT_EQ(tabs->currentWidget(), page);
}

using effectwalk::insertformat::doc;
using effectwalk::popup::pageNamed;

// A live page of a book by its title, -1 when none.
inline int pageIn(TXBKset& set, const std::string& name)
{
    for (int i = 0; i < set.ObjectCount(testoHtml); ++i)
        if (TXBKoggetto* p = set.GetObject(testoHtml, i); p && !p->IsFree() && p->GetName() == name)
            return i;
    return -1;
}
using effectwalk::popup::savedBook;

// The walk's dialogs, family by family; each dialog is a test of its own.
std::vector<DialogRows> LinkDialogs();
std::vector<Opening> PageChooserOpenings();
std::vector<DialogRows> WindowDialogs();
std::vector<DialogRows> SearchDialogs();
std::vector<DialogRows> ExportDialogs();
std::vector<DialogRows> ImportDialogs();
std::vector<DialogRows> ImageDialogs();
std::vector<DialogRows> ObjectDialogs();
std::vector<DialogRows> TableDialogs();
std::vector<DialogRows> StyleDialogs();
std::vector<DialogRows> PageDialogs();
std::vector<DialogRows> PageToolDialogs();
std::vector<DialogRows> PrintDialogs();
std::vector<DialogRows> OptionDialogs();
std::vector<DialogRows> UserDialogs();
std::vector<DialogRows> SaveDialogs();

} // namespace kq::dialogwalk
