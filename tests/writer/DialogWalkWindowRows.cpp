// Dialog-walk rows of the writer's windows: the window list, the toolbar
// visibility dialog and the secondary viewer window a link opens.
#include "tests/writer/DialogWalk.h"

#include "components/qt/TOzToolBar97.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/ObjectStates.h"
#include "tests/support/TargetLinks.h"
#include "writer/TFabout.h"
#include "writer/dialogs/SecondaryWindows.h"
#include "writer/dialogs/TFseparato.h"
#include "writer/dialogs/base/RadioGroup.h"
#include "writer/dialogs/search/TFKeywords.h"
#include "writer/dialogs/search/TFcerca.h"
#include "writer/dialogs/windows/TFFinestre.h"
#include "writer/dialogs/windows/TFtoolbar.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>

namespace kq::dialogwalk {

namespace {

// --- the window list

// The search window and the keywords window open beside the main window.
void twoWindowsOpen(Walk& w)
{
    // Opens the two windows that the list is expected to show. They are looked up as children of
    // the main form, so a command that opened nothing is noticed here and not as a wrong count in
    // the list.
    w.show(w.textPage);
    w.trigger("Cercasostituisci1");
    w.trigger("Parolechiave1");
    ASSERT_NE(w.form->findChild<TFcerca*>(), nullptr);
    ASSERT_NE(w.form->findChild<TFKeywords*>(), nullptr);
}

// Row n of the list box stands for window n of ListedWindows. The index is checked by at(), which
// throws when it is out of range. After a window is closed the rows behind it move up.
QWidget* listed(TFFinestre& d, int row) { return d.ListedWindows().at(std::size_t(row)); }

std::vector<Opening> windowListOpenings()
{
    // In the first opening the rows use up the two windows: each is hidden and shown again, one is
    // closed, and "Chiudi tutte" takes what is left. The other two openings check that Ok and
    // Cancel leave the windows alone.
    return {
        modal<TFFinestre>(
            "Finestre1", twoWindowsOpen,
            {
                {"ListBox1", "the two open windows by their captions; not the main window, not the list itself",
                 [](Walk& w, TFFinestre& d) {
                     // Fatal, because the loop reads rows 0 and 1.
                     ASSERT_EQ(d.ListBox1->count(), 2);
                     for (int row = 0; row < 2; ++row) {
                         EXPECT_EQ(d.ListBox1->item(row)->text(), listed(d, row)->windowTitle());
                         EXPECT_NE(listed(d, row), w.form.get());
                         EXPECT_NE(listed(d, row), &d);
                     }
                 }},
                {"BMostra", "\"Mostra\" shows the window chosen again",
                 [](Walk&, TFFinestre& d) {
                     // Hidden first, so that there is something to show again. The entry stays in
                     // the list while its window is hidden.
                     listed(d, 0)->hide();
                     d.ListBox1->item(0)->setSelected(true);
                     click(d.BMostra);
                     EXPECT_TRUE(listed(d, 0)->isVisible());
                 }},
                {"ListBox1", "a double click shows the window as \"Mostra\" does",
                 [](Walk&, TFFinestre& d) {
                     listed(d, 1)->hide();
                     clickRow(*d.ListBox1, 1, 2);
                     EXPECT_TRUE(listed(d, 1)->isVisible());
                 }},
                {"Bchiudi", "\"Chiudi\" closes the window chosen and drops its entry",
                 [](Walk&, TFFinestre& d) {
                     // Closing may delete the window, and a QPointer then turns null where a plain
                     // pointer would dangle. Deleted or just hidden, the window counts as closed.
                     QPointer<QWidget> first = listed(d, 0);
                     clickRow(*d.ListBox1, 0);
                     click(d.Bchiudi);
                     EXPECT_TRUE(!first || !first->isVisible());
                     // One entry is left, the window that was in row 1 and is now in row 0.
                     EXPECT_EQ(d.ListBox1->count(), 1);
                 }},
            },
            {"BchiudiTutto", "\"Chiudi tutte\" closes the other windows and the list",
             [](Walk&, TFFinestre& d) { click(d.BchiudiTutto); }},
            [](Walk& w) {
                // Looks at the top-level widgets of the whole application. The main window may
                // stay, and menus are left out because Qt counts them as top-level too. The list
                // dialog is not excepted, so it has to be closed as well.
                for (QWidget* window : QApplication::topLevelWidgets()) {
                    const bool other = window != w.form.get() && window->isVisible() && !qobject_cast<QMenu*>(window);
                    EXPECT_FALSE(other) << window->windowTitle().toStdString();
                }
            }),
        modal<TFFinestre>(
            "Finestre1", twoWindowsOpen, {inert<TFFinestre>("BMostra", "without a choice nothing happens")},
            {"BOk", "Ok closes the list; the windows stay open",
             [](Walk&, TFFinestre& d) {
                 // Pressed with no row chosen: the dialog has to stay open and usable, as the Ok
                 // that follows is what closes it.
                 click(d.BMostra);
                 click(d.BOk);
             }},
            [](Walk& w) {
                EXPECT_TRUE(w.form->findChild<TFcerca*>()->isVisible());
                EXPECT_TRUE(w.form->findChild<TFKeywords*>()->isVisible());
            }),
        modal<TFFinestre>(
            "Finestre1", twoWindowsOpen, {},
            {"BAnnulla", "Cancel closes the list; the windows stay open",
             [](Walk&, TFFinestre& d) { click(d.BAnnulla); }},
            [](Walk& w) { EXPECT_TRUE(w.form->findChild<TFcerca*>()->isVisible()); }),
    };
}

// --- the toolbar visibility

TOzToolBar97* toolbarNamed(Walk& w, const char* caption)
{
    // Finds a docked toolbar by its caption, given in UTF-8. Null when no docked toolbar has it,
    // and the rows use the result unchecked, so the captions there must match exactly.
    for (TOzToolBar97* bar : DockedToolbars(*w.form))
        if (bar->windowTitle() == QString::fromUtf8(caption))
            return bar;
    return nullptr;
}

std::vector<Opening> toolbarOpenings()
{
    // The choices act on the real toolbars of the main window while the dialog is open, and each
    // row starts from what the one before left. The last row hides "Principale" so that the check
    // after Cancel has a change to find.
    return {
        modal<TFtoolbar>(
            "Toolbars1", nullptr,
            {
                {"ListaTool", "the docked toolbars by caption, the top dock's first",
                 [](Walk& w, TFtoolbar& d) {
                     const auto bars = DockedToolbars(*w.form);
                     // Fatal, since the loop below pairs row n of the list with toolbar n.
                     ASSERT_EQ(d.ListaTool->count(), int(bars.size()));
                     EXPECT_EQ(d.ListaTool->item(0)->text(), QStringLiteral("Principale"));
                     for (int row = 0; row < d.ListaTool->count(); ++row)
                         EXPECT_EQ(d.ListaTool->item(row)->text(), bars[std::size_t(row)]->windowTitle());
                     // Both groups use the same order: 0 hides, 1 shows, 2 is "Automatica". They
                     // start at 2.
                     EXPECT_EQ(d.RGsel->ItemIndex(), 2);
                     EXPECT_EQ(d.RGglob->ItemIndex(), 2);
                 }},
                {"ListaTool", "a toolbar clicked shows its mode in \"Toolbar selezionata:\"",
                 [](Walk& w, TFtoolbar& d) {
                     // The mode is set on the toolbar behind the dialog's back, so the click on
                     // its row has to read it from there: vmEverVisible gives item 1.
                     toolbarNamed(w, "Formato")->SetVisibleMode(TOzToolBar97::vmEverVisible);
                     clickRowShowing(*d.ListaTool, QStringLiteral("Formato"));
                     EXPECT_EQ(d.RGsel->ItemIndex(), 1);
                 }},
                {"RGsel", "\"Nascondi\" hides the toolbar chosen at once",
                 [](Walk& w, TFtoolbar& d) {
                     // Acts on "Formato", still chosen from the row before. The click alone is
                     // enough, with no button to apply it.
                     click(d.RGsel->Item(0));
                     EXPECT_EQ(toolbarNamed(w, "Formato")->VisibleMode(), TOzToolBar97::vmEverInvisible);
                     EXPECT_FALSE(toolbarNamed(w, "Formato")->isVisible());
                 }},
                {"RGsel", "\"Visualizza\" shows a hidden toolbar at once",
                 [](Walk& w, TFtoolbar& d) {
                     clickRowShowing(*d.ListaTool, QStringLiteral("Tabelle"));
                     click(d.RGsel->Item(1));
                     EXPECT_TRUE(toolbarNamed(w, "Tabelle")->isVisible());
                 }},
                {"RGglob", "\"Nascondi tutte\" and \"Applica globale\" hide every toolbar",
                 [](Walk& w, TFtoolbar& d) {
                     click(d.RGglob->Item(0));
                     // The global choice is followed by its own button, unlike the choice for a
                     // single toolbar.
                     click(d.BApplicaGlob);
                     for (TOzToolBar97* bar : DockedToolbars(*w.form))
                         EXPECT_FALSE(bar->isVisible()) << bar->windowTitle().toStdString();
                 }},
                {"BApplicaGlob", "\"Visualizza tutte\" applied shows every toolbar",
                 [](Walk& w, TFtoolbar& d) {
                     click(d.RGglob->Item(1));
                     click(d.BApplicaGlob);
                     // The mode is checked here, not the visibility: each toolbar has to be set to
                     // stay shown, not just happen to be visible.
                     for (TOzToolBar97* bar : DockedToolbars(*w.form))
                         EXPECT_EQ(bar->VisibleMode(), TOzToolBar97::vmEverVisible) << bar->windowTitle().toStdString();
                 }},
                {"RGsel", "\"Nascondi\" on \"Principale\" before the cancel",
                 [](Walk& w, TFtoolbar& d) {
                     clickRowShowing(*d.ListaTool, QStringLiteral("Principale"));
                     click(d.RGsel->Item(0));
                     EXPECT_FALSE(toolbarNamed(w, "Principale")->isVisible());
                 }},
            },
            {"BAnnulla", "Cancel keeps the changes made: \"Principale\" stays hidden",
             [](Walk&, TFtoolbar& d) { click(d.BAnnulla); }},
            [](Walk& w) { EXPECT_FALSE(toolbarNamed(w, "Principale")->isVisible()); }),
        modal<TFtoolbar>(
            "Toolbars1", nullptr,
            {{"RGglob", "\"Automatica\" applied to all: each toolbar follows the selection again",
              [](Walk& w, TFtoolbar& d) {
                  // This opening has a fresh main window, so "Principale" is no longer hidden from
                  // the one before. Under the automatic mode it must still be visible after Ok.
                  click(d.RGglob->Item(2));
                  click(d.BApplicaGlob);
                  for (TOzToolBar97* bar : DockedToolbars(*w.form))
                      EXPECT_EQ(bar->VisibleMode(), TOzToolBar97::vmAuto);
              }}},
            {"BOk", "Ok closes the dialog", [](Walk&, TFtoolbar& d) { click(d.BOk); }},
            [](Walk& w) { EXPECT_TRUE(toolbarNamed(w, "Principale")->isVisible()); }),
    };
}

// --- the secondary viewer window

// The text page's first words made a link that opens the contents in a new
// window; then clicked in the preview.
void newWindowLinkClicked(Walk& w)
{
    // The order matters: the link is made, given to the selected words, and only then is the
    // editor switched to the preview, where the click can follow it.
    w.show(w.textPage);
    // The contents page number also serves as the index among the text objects. The link is given
    // that object's reference, not the page number.
    const int contents = doc(w).GetContentsPage();
    TXBKoggetto* link = test::addSpecialLink(doc(w), SpecialLinkStates::ToTarget, 3,
                                             doc(w).GetObject(testoHtml, contents)->GetRef(), -1, "");
    // The words are selected before the attributes are touched, so that the link is put on them.
    effectwalk::selectWords(w);
    w.box()->GetTextAttributes()->SetLink(link);
    w.box()->SetModified();
    w.trigger("EditButton");
    // Read-only means that the preview is on. In the editing view the click below would not be the
    // test of a link, so there is no use in going on.
    ASSERT_TRUE(w.form->Editor().ReadOnly());
    // Fetched again after the switch, as the box of the preview may be another than the one
    // edited.
    TXBKbox* b = w.box();
    TXBKPos at = b->TextStartPos();
    // One character into the text, so that the point lies within the linked words and not on their
    // edge.
    at.character += 1;
    QTest::mouseClick(b, Qt::LeftButton, {}, effectwalk::popup::pointOf(b, at));
    pump();
}

// Serves the opening as the way to its window: the first secondary window, or null when none is
// open.
TFseparato* viewer(Walk& w)
{
    const auto windows = w.form->secondaryWindows().Windows();
    return windows.empty() ? nullptr : windows.front();
}

QAction* toolButton(TFseparato& v, const char* name) { return v.ToolbarFile()->findChild<QAction*>(QString::fromLatin1(name)); }

// Looks one level deep, in the menus of the bar but not in submenus. The text is compared with its
// ampersand, so "&Copertina" has to be written just so. Null when nothing matches, which trigger
// reports.
QAction* menuItem(TFseparato& v, const char* text)
{
    for (QAction* menu : v.menuBar()->actions())
        if (menu->menu())
            for (QAction* item : menu->menu()->actions())
                if (item->text() == QString::fromUtf8(text))
                    return item;
    return nullptr;
}

// Stricter than a bare trigger: a missing or disabled action fails here with its text, and not
// later as a page that did not change.
void trigger(QAction* action)
{
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
    action->trigger();
    pump();
}

// The rows walk one history through: contents, cover, contents, then back, forward and a jump to
// the first entry. The counts and positions expected depend on that order. The opener does nothing
// because the preparation has already clicked the link.
std::vector<Opening> viewerOpenings()
{
    return {
        modeless<TFseparato>(
            {"a link to a new window, clicked in the preview", [](Walk&) {}}, newWindowLinkClicked, viewer,
            {
                {"form", "the window shows the link's page under its title, with its history entry",
                 [](Walk& w, TFseparato& v) {
                     EXPECT_EQ(v.Preview().MainPageNumber(), doc(w).GetContentsPage());
                     EXPECT_EQ(v.windowTitle(), QStringLiteral("Indice"));
                     EXPECT_EQ(v.HistoryCombo()->count(), 1);
                     // With a single entry there is nothing to go back to.
                     EXPECT_FALSE(v.BPrecedente()->isEnabled());
                 }},
                {"CoverButton", "the cover shows; the history grows and \"Precedente\" is enabled",
                 [](Walk& w, TFseparato& v) {
                     trigger(toolButton(v, "CoverButton"));
                     EXPECT_EQ(v.Preview().MainPageNumber(), doc(w).GetCoverPage());
                     EXPECT_EQ(v.HistoryCombo()->count(), 2);
                     EXPECT_TRUE(v.BPrecedente()->isEnabled());
                 }},
                {"SummaryButton", "the contents show again",
                 [](Walk& w, TFseparato& v) {
                     trigger(toolButton(v, "SummaryButton"));
                     EXPECT_EQ(v.Preview().MainPageNumber(), doc(w).GetContentsPage());
                     // The contents page is entered a second time although it is already listed:
                     // the history keeps visits, not distinct pages.
                     EXPECT_EQ(v.HistoryCombo()->count(), 3);
                 }},
                {"BPrecedente", "\"Precedente\" goes back to the cover",
                 [](Walk& w, TFseparato& v) {
                     trigger(v.BPrecedente());
                     EXPECT_EQ(v.Preview().MainPageNumber(), doc(w).GetCoverPage());
                     // Going back from the third entry to the second leaves one ahead, so
                     // "Seguente" becomes available. The next row uses it up and finds it disabled
                     // again.
                     EXPECT_TRUE(v.Bseguente()->isEnabled());
                 }},
                {"Bseguente", "\"Seguente\" goes forward to the contents",
                 [](Walk& w, TFseparato& v) {
                     trigger(v.Bseguente());
                     EXPECT_EQ(v.Preview().MainPageNumber(), doc(w).GetContentsPage());
                     EXPECT_FALSE(v.Bseguente()->isEnabled());
                 }},
                {"HistoryCombo", "the first entry chosen shows its page",
                 [](Walk& w, TFseparato& v) {
                     // The signal is sent as if a user had picked the entry. Sending it does not
                     // move the combo box itself, so the index of 0 checked below is set by the
                     // window.
                     v.HistoryCombo()->activated(0);
                     pump();
                     EXPECT_EQ(v.Preview().MainPageNumber(), doc(w).GetContentsPage());
                     EXPECT_EQ(v.HistoryCombo()->currentIndex(), 0);
                 }},
                {"Preview", "a page link clicked in the window shows its page there, not in the main window",
                 [](Walk& w, TFseparato& v) {
                     // The box belongs to the viewer's own page, not to the main window that
                     // w.box() gives.
                     TXBKbox* box = v.Preview().MainPageView()->Box();
                     clickText(box, firstChapterLink(box));
                     // The accented letter is the single byte 0xE8, as in Latin-1. The escape ends
                     // at the space, which is no hexadecimal digit.
                     EXPECT_EQ(v.Preview().MainPageNumber(), pageNamed(w, "Che cos'\xe8 un ipertesto"));
                     EXPECT_EQ(w.page(), w.textPage);
                     // The jump left the history at entry 0, so the page reached by the link takes
                     // the place after it, entry 1, and not the end of the older visits.
                     EXPECT_EQ(v.HistoryCombo()->currentIndex(), 1);
                 }},
                {"&Copertina", "the menu's cover item shows the cover",
                 [](Walk& w, TFseparato& v) {
                     // The menu items must lead to the same pages as the toolbar buttons tried
                     // above.
                     trigger(menuItem(v, "&Copertina"));
                     EXPECT_EQ(v.Preview().MainPageNumber(), doc(w).GetCoverPage());
                 }},
                {"&Sommario", "the menu's contents item shows the contents",
                 [](Walk& w, TFseparato& v) {
                     trigger(menuItem(v, "&Sommario"));
                     EXPECT_EQ(v.Preview().MainPageNumber(), doc(w).GetContentsPage());
                 }},
                {"&Informazioni...", "the about box opens over the window",
                 [](Walk&, TFseparato& v) {
                     // The about box holds up the trigger until it is closed, so it is answered
                     // from inside and rejected. The viewer stays open for the rows that follow.
                     EXPECT_TRUE(answerNested<writer::TFabout>([&] { trigger(menuItem(v, "&Informazioni...")); },
                                                       [](writer::TFabout& a) { a.reject(); }));
                 }},
                inert<TFseparato>("CercaKeyButton", "hidden at creation: the keyword search is the main window's"),
                inert<TFseparato>("PrintButton", "hidden at creation: printing comes with the main window's commands"),
            },
            {"&Esci", "\"Esci\" closes the window, which the main window then frees",
             [](Walk&, TFseparato& v) { trigger(menuItem(v, "&Esci")); }},
            [](Walk& w) {
                // The closed window is freed by a deferred deletion, which is sent by hand here.
                // Only after that can the list of secondary windows be expected to be empty.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                pump();
                EXPECT_TRUE(w.form->secondaryWindows().Windows().empty());
            }),
    };
}

} // namespace

// The three windows in the form the test takes them, each with a function that is called only when
// its own test runs.
std::vector<DialogRows> WindowDialogs()
{
    return {
        {"TFFinestre", windowListOpenings},
        {"TFtoolbar", toolbarOpenings},
        {"TFseparato", viewerOpenings},
    };
}

} // namespace kq::dialogwalk
