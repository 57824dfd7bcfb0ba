// The main window's link commands on a shown window: linking the selected
// text through the link dialog, unlinking with the button, the address made
// of the selected text, the anchor link and following with F9.
#include "components/qt/CommandTable.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TMyyZona.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecord.h"
#include "model/ObjectRecordEmbeddedKinds.h"
#include "model/ObjectRef.h"
#include "model/ObjectStates.h"
#include "model/PageMarkup.h"
#include "model/TXBKoggetto.h"
#include "model/ZoneRecords.h"
#include "model/qt/ProgramServices.h"
#include "model/qt/TXBKListView.h"
#include "platform/BmpCodec.h"
#include "platform/Cp1252.h"
#include "platform/FileBytes.h"
#include "tests/model/PageTestSupport.h"
#include "tests/support/ActiveWindow.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/ShownTabs.h"
#include "tests/writer/PlainPagesWriter.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/support/XbkFileWalk.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/MainForm.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/links/TFCollega.h"
#include "writer/dialogs/links/TFLinkAction.h"
#include "writer/dialogs/objects/TFcommenti.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <iterator>
#include <string>
#include <vector>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Runs the link commands through the form's actions and checks the link left on the selection, the
// link button, the page shown and the message boxes. A modal dialog holds up the call that opens
// it, so a WhenModalShows handler is set before the trigger; it works the dialog from inside and
// closes it, and came() tells whether it ran. A selection set in code is passed on with
// SelectionChanged, and UpdateTextInterface then refreshes the actions. LinkCommands covers text,
// ZoneLinkCommands a picture with a zone, and LinkDialogTabs the dialogs' layout.
struct LinkCommands : test::PlainPagesWriter {
    // The tests count on what the base makes from these numbers: pages 0 to 3 exist, and page 1 is
    // the one shown at the start.
    LinkCommands()
        : PlainPagesWriter(4, 1)
    {
    }
    QAction* linkButton() { return form->action("LinkButton"); }
};

TEST_F(LinkCommands, TheQuickSpecialLinkMenuOpensOverASelectionAndLinksIt)
{
    QAction* quick = form->action("Collegamentospecialevelocea1");
    ASSERT_TRUE(quick && quick->menu());
    TXBKbox* b = box();
    ASSERT_TRUE(b);
    // Start and end are the same position, which makes a caret and no selection: the quick menu
    // has to be greyed here and come back once a word is selected.
    b->SetSelection(b->TextStartPos(), b->TextStartPos());
    form->Editor().SelectionChanged(b);
    form->UpdateTextInterface();
    EXPECT_FALSE(quick->isEnabled());
    selectWord();
    EXPECT_TRUE(quick->isEnabled());
    form->action("Copertina2")->trigger();
    TXBKoggetto* link = linkOfSelection();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Kind(), speclink);
}

// The link a pop-up was raised over goes with its page's text: once another
// page is shown, the special link's items act on nothing.
TEST_F(LinkCommands, ThePopupsLinkGoesWithItsPage)
{
    // The word gets its special link and the book is saved before the loop, which leaves page 1
    // and comes back to it for the second item.
    selectWord();
    form->action("Copertina2")->trigger();
    form->action("FileSaveItem")->trigger();
    pump();
    for (const char* item : {"Proprietcollegamento1", "Editafile1"}) {
        SCOPED_TRACE(item);
        form->Editor().SetMainPageNumber(1);
        pump();
        TXBKbox* b = box();
        ASSERT_TRUE(b);
        // The selection is emptied first, so that the right click below lands on a link and not on
        // selected text.
        b->SetSelection(b->TextStartPos(), b->TextStartPos());
        form->Editor().SelectionChanged(b);
        TXBKPos inLink = b->TextStartPos();
        // Two characters in is still inside the linked word. LinkAt gives -1 where there is no
        // link, so the check below makes sure the click has one to hit.
        inLink.character += 2;
        ASSERT_NE(b->LinkAt(inLink), -1);
        const TXBKPos at = b->ResolvePosition(inLink);
        // The click goes 2 pixels into the character and half a line down. A line height of 20
        // gives 10; a height of 0 or -1 is raised to 2 and gives 1, still below the top edge.
        QTest::mouseClick(b, Qt::RightButton, {}, QPoint(at.x + 2, at.y + std::max(at.lineHeight, 2) / 2));
        pump();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu, CommandMenu(*form, "PopupSpecLink"));
        menu->close();
        pump();
        // Closing the menu must not forget the link, because a menu closes before its chosen item
        // runs.
        ASSERT_TRUE(form->Editor().CurrentLinkObject());

        form->Editor().SetMainPageNumber(2);
        pump();
        // The copy the page's text held is freed with it.
        EXPECT_EQ(form->Editor().CurrentLinkObject(), nullptr);
        // No dialog is expected. If one opened, this would cancel it so that trigger() returns,
        // and came() would report it.
        test::WhenModalShows<QDialog> shown([](QDialog& d) { d.reject(); });
        form->action(item)->trigger();
        pump();
        EXPECT_FALSE(shown.came());
        EXPECT_EQ(form->Editor().MainPageNumber(), 2);
    }
    // The items do not complain either: with no link to act on, they end without a message.
    EXPECT_EQ(boxes->texts(), std::vector<std::string>{});
}

TEST_F(LinkCommands, OkNotChangingPageLinksAndPutsTheButtonDown)
{
    selectWord();
    QAction* item = form->action("Collegamento1");
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    test::WhenModalShows<TFCollega> act([](TFCollega& d) {
        // Page 3 is chosen in the dialog, and BokNotChange accepts it while the main window stays
        // on page 1, so the selection is still there to be checked.
        d.Pages->ShowPage(3);
        d.BokNotChange->click();
    });
    item->trigger();
    EXPECT_TRUE(act.came());
    EXPECT_EQ(form->Editor().MainPageNumber(), 1);
    EXPECT_EQ(linkOfSelection(), form->mainXBKset().GetObject(testoHtml, 3));
    EXPECT_TRUE(linkButton()->isChecked());
    EXPECT_TRUE(form->idle());
}

// "Collega a..." at its own size: every tab that shows has its caption whole,
// and the page list its titles.
TEST_F(LinkCommands, TheLinkDialogShowsItsTabsAndTitlesWhole)
{
    // The titles are made long before the dialog opens, so that its page list has to find room for
    // them. The number at the end keeps them apart.
    for (int n = 0; n < 4; ++n)
        page(n)->Record().Page().SetTitle("Il titolo di una pagina lungo come sono i titoli " + std::to_string(n));
    selectWord();
    // An ASSERT in the handler returns from the lambda and not from the test, so this flag shows
    // that the handler reached its end.
    bool looked = false;
    test::WhenModalShows<TFCollega> act([&](TFCollega& d) {
        pump();
        QTabBar* tabs = d.PageControl1->tabBar();
        EXPECT_EQ(tabs->elideMode(), Qt::ElideNone);
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i))
                continue;
            SCOPED_TRACE(tabs->tabText(i).toStdString());
            // Room for an icon is asked for whether the tab has one or not: a caption of 60 pixels
            // with icons 16 wide needs a tab of at least 76.
            EXPECT_GE(test::shownTabRect(*tabs, i).width(),
                      tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)) + tabs->iconSize().width());
        }
        QAbstractItemView& pages = d.Pages->XBKListViewPag->CurrentView();
        ASSERT_GT(pages.model()->rowCount(), 0);
        for (int r = 0; r < pages.model()->rowCount(); ++r) {
            const QModelIndex at = pages.model()->index(r, 0);
            SCOPED_TRACE(at.data().toString().toStdString());
            // The row must be as wide as its title asks, and that width must also fit the
            // viewport; a row wider than the viewport would pass the first check and still need
            // scrolling sideways.
            EXPECT_LE(pages.sizeHintForIndex(at).width(), pages.visualRect(at).width());
            EXPECT_LE(pages.sizeHintForIndex(at).width(), pages.viewport()->width());
        }
        looked = true;
        d.BAnnulla->click();
    });
    form->action("Collegamento1")->trigger();
    ASSERT_TRUE(act.came());
    EXPECT_TRUE(looked);
}

// With the caret on a link the button pops up the link's short hint and
// puts the long one in the status bar; off the link it is the plain button.
TEST_F(LinkCommands, TheButtonsHintOverALinkIsSplitLikeEveryOther)
{
    selectWord();
    test::WhenModalShows<TFCollega> act([](TFCollega& d) {
        d.Pages->ShowPage(3);
        d.BokNotChange->click();
    });
    form->action("Collegamento1")->trigger();
    ASSERT_TRUE(act.came());
    // Object names are held in code page 1252, so they are converted to UTF-8 before a QString is
    // made of them.
    const QString title = QString::fromStdString(cp1252ToUtf8(page(3)->GetName()));
    TXBKbox* b = box();
    ASSERT_TRUE(b);
    TXBKPos inLink = b->TextStartPos();
    // A caret inside the linked word, with nothing selected, is enough for the button to show the
    // link's hint.
    inLink.character += 2;
    b->SetSelection(inLink, inLink);
    form->Editor().SelectionChanged(b);
    form->UpdateTextInterface();
    QToolBar* formato = form->toolbar("ToolbarFormato");
    ASSERT_TRUE(formato);
    // The short hint is read from the tool bar's widget, since that is what pops up under the
    // mouse; the long one, with the page number added, is the action's status tip.
    QWidget* shown = formato->widgetForAction(linkButton());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->toolTip(), QStringLiteral("Collegamento a: ") + title);
    EXPECT_EQ(linkButton()->statusTip(), QStringLiteral("Collegamento a: ") + title + QStringLiteral(" (3)"));

    TXBKPos after = b->TextStartPos();
    // Ten characters in is past the linked word, so both hints must go back to the plain caption.
    after.character += 10;
    b->SetSelection(after, after);
    form->Editor().SelectionChanged(b);
    form->UpdateTextInterface();
    EXPECT_EQ(shown->toolTip(), QStringLiteral("Collegamento"));
    EXPECT_EQ(linkButton()->statusTip(), QStringLiteral("Collegamento"));
}

// Ctrl+C and Ctrl+Insert in the link dialog copy the preview's selection,
// also while the page list, which has a copy of its own, has the focus; the
// search edit keeps its own.
TEST_F(LinkCommands, CopyKeysInTheLinkDialogCopyThePreviewsSelection)
{
    selectWord();
    QClipboard* clipboard = QGuiApplication::clipboard();
    struct Case { Qt::Key key; bool inList; QString expected; };
    // An empty expected text stands for the preview's selection, which is checked by its content
    // further down. In the last case the search edit has the first 4 letters of "Pagina" selected,
    // so "Pagi" is copied.
    const Case cases[] = {
        {Qt::Key_C, true, QString()},
        {Qt::Key_Insert, true, QString()},
        {Qt::Key_C, false, QStringLiteral("Pagi")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.key));
        // A known text goes in first, so a key that copies nothing leaves "vuoto" behind and fails
        // the check instead of passing on the copy of the case before.
        clipboard->setText(QStringLiteral("vuoto"));
        QString title;
        test::WhenModalShows<TFCollega> act([&](TFCollega& d) {
            d.Pages->ShowPage(3);
            pump();
            TXBKpage* view = d.Pages->Preview->MainPageView();
            ASSERT_TRUE(view && view->Box());
            // The preview has a selection in every case, also when the search edit is the one
            // expected to copy.
            view->Box()->SelectAll();
            title = QString::fromStdString(form->mainXBKset().GetObject(testoHtml, 3)->GetName());
            QWidget* target = nullptr;
            if (c.inList) {
                target = &d.Pages->XBKListViewPag->CurrentView();
            } else {
                d.Pages->Edit1->setText(QStringLiteral("Pagina"));
                d.Pages->Edit1->setSelection(0, 4);
                target = d.Pages->Edit1;
            }
            target->setFocus();
            QTest::keyClick(target, c.key, Qt::ControlModifier);
            d.BAnnulla->click();
        });
        form->action("Collegamento1")->trigger();
        ASSERT_TRUE(act.came());
        const QString copied = clipboard->text();
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(copied.contains(QStringLiteral("Pagina numero 3"))) << copied.toStdString();
            // The list's own copy would give the title, which may contain the same words, so the
            // text must also differ from the title.
            EXPECT_NE(copied, title);
        } else {
            EXPECT_EQ(copied, c.expected);
        }
    }
}

TEST_F(LinkCommands, OkChangesPageAndLeavesTheButton)
{
    selectWord();
    test::WhenModalShows<TFCollega> act([](TFCollega& d) {
        d.Pages->ShowPage(2);
        d.BOk->click();
    });
    linkButton()->trigger();
    EXPECT_TRUE(act.came());
    // BOk goes on to the linked page, unlike BokNotChange. The button is up there because the new
    // page has no linked selection.
    EXPECT_EQ(form->Editor().MainPageNumber(), 2);
    EXPECT_FALSE(linkButton()->isChecked());
    // The link was set on page 1 before the page changed.
    form->Editor().SetMainPageNumber(1);
    // The link is looked for on page 1 again, by selecting the same word once the page is back.
    pump();
    selectWord();
    EXPECT_EQ(linkOfSelection(), form->mainXBKset().GetObject(testoHtml, 2));
}

// The window command's page picked in the link dialog by the keys alone: a
// title typed in the page search and Enter find the page and keep the dialog;
// Alt+O then takes that page and closes the dialog.
TEST_F(LinkCommands, AltOAfterASearchTakesTheFoundPage)
{
    selectWord();
    const QString title = QString::fromStdString(page(3)->GetName());
    // The handlers put what they see into these locals, and the checks come after both dialogs
    // have closed. The starting values differ from the expected ones, so a handler that stops
    // early makes the test fail.
    int found = -1;
    bool openAfterEnter = false;
    bool closedByAltO = false;
    QString shown;
    test::WhenModalShows<TFcommenti> command([&](TFcommenti& w) {
        // The handlers nest as the dialogs do: the inner one must be set before the click on
        // BscegliPag, which does not return until the link dialog has closed.
        test::WhenModalShows<TFCollega> pick([&](TFCollega& d) {
            // Qt matches shortcuts in the active window, so Alt+O needs the dialog to be active
            // first.
            ASSERT_TRUE(test::ActivateAndWait(d));
            QTest::mouseClick(d.Pages->Edit1, Qt::LeftButton);
            QTest::keyClicks(d.Pages->Edit1, title);
            QTest::keyClick(d.Pages->Edit1, Qt::Key_Return);
            pump();
            // Read before Alt+O, to tell a page found by Enter from one chosen while the dialog
            // closes.
            found = d.Pages->SelectedPage();
            openAfterEnter = d.isVisible();
            // The key goes to whichever widget Enter left with the focus, as it would from a real
            // keyboard.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
            // If the dialog is still open when the wait runs out, it is cancelled below, so the
            // test fails on closedByAltO instead of hanging in the dialog's loop.
            closedByAltO = QTest::qWaitFor([&] { return !d.isVisible(); });
            if (!closedByAltO)
                d.BAnnulla->click();
        });
        QTest::mouseClick(w.BscegliPag, Qt::LeftButton);
        EXPECT_TRUE(pick.came());
        shown = w.LabelPag->text();
        w.BAnnulla->click();
    });
    form->action("Lanciafinestre1")->trigger();
    ASSERT_TRUE(command.came());
    EXPECT_EQ(found, 3) << "Enter in the search edit finds the page";
    EXPECT_TRUE(openAfterEnter) << "Enter in the search edit keeps the dialog";
    EXPECT_TRUE(closedByAltO);
    EXPECT_EQ(shown, QStringLiteral("(") + title + QStringLiteral(")"));
}

// In the page list, a page clicked and then Enter takes that page, as a
// double click does, while the preview shows it.
TEST_F(LinkCommands, EnterInThePageListTakesTheClickedPage)
{
    selectWord();
    const QString title = QString::fromStdString(page(2)->GetName());
    int previewed = -1;
    bool closedByEnter = false;
    QString shown;
    test::WhenModalShows<TFcommenti> command([&](TFcommenti& w) {
        test::WhenModalShows<TFCollega> pick([&](TFCollega& d) {
            ASSERT_TRUE(test::ActivateAndWait(d));
            QAbstractItemView& list = d.Pages->XBKListViewPag->CurrentView();
            QModelIndex item;
            // The row is looked up by its object and not by position, so the test does not depend
            // on the order in which the list shows the pages.
            for (int row = 0; row < list.model()->rowCount(); ++row)
                if (TXBKoggetto* o = d.Pages->XBKListViewPag->ItemObject(list.model()->index(row, 0)); o && o == page(2))
                    item = list.model()->index(row, 0);
            ASSERT_TRUE(item.isValid());
            // A row outside the viewport could not be clicked: its rectangle would lie beyond the
            // visible part.
            list.scrollTo(item);
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(item).center());
            pump();
            // Taken before Enter, because the click alone has to bring the page into the preview.
            previewed = d.Pages->Preview->MainPageNumber();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            closedByEnter = QTest::qWaitFor([&] { return !d.isVisible(); });
            if (!closedByEnter)
                d.BAnnulla->click();
        });
        QTest::mouseClick(w.BscegliPag, Qt::LeftButton);
        EXPECT_TRUE(pick.came());
        shown = w.LabelPag->text();
        w.BAnnulla->click();
    });
    form->action("Lanciafinestre1")->trigger();
    ASSERT_TRUE(command.came());
    EXPECT_EQ(previewed, 2) << "the clicked page is previewed";
    EXPECT_TRUE(closedByEnter);
    EXPECT_EQ(shown, QStringLiteral("(") + title + QStringLiteral(")"));
}

TEST_F(LinkCommands, TheButtonOverALinkedSelectionUnlinksWithoutTheDialog)
{
    selectWord();
    // The link is set straight on the text, so no link dialog has been opened before the button is
    // tried.
    box()->GetTextAttributes()->SetLink(form->mainXBKset().GetObject(testoHtml, 2));
    form->UpdateTextInterface();
    ASSERT_TRUE(linkButton()->isChecked());
    linkButton()->trigger();
    // findChild also finds hidden children, so null means that no link dialog was even made.
    EXPECT_EQ(form->findChild<TFCollega*>(), nullptr);
    EXPECT_EQ(linkOfSelection(), nullptr);
    EXPECT_FALSE(linkButton()->isChecked());
}

TEST_F(LinkCommands, TheSpecialLinkItemOverALinkedSelectionUnlinksWithoutTheDialog)
{
    selectWord();
    form->action("Copertina2")->trigger();
    pump();
    // The word is selected again, so that the command starts from a selection that is known to be
    // linked.
    selectWord();
    ASSERT_NE(linkOfSelection(), nullptr);
    ASSERT_TRUE(linkButton()->isChecked());
    // As the command should unlink at once, this handler is there to close a dialog that opens
    // against expectation and to let came() tell of it.
    test::WhenModalShows<TFLinkAction> shown([](TFLinkAction& d) { d.reject(); });
    form->action("Collegamentospeciale1")->trigger();
    pump();
    EXPECT_FALSE(shown.came());
    EXPECT_EQ(linkOfSelection(), nullptr);
    EXPECT_FALSE(linkButton()->isChecked());
    EXPECT_EQ(boxes->texts(), std::vector<std::string>{});
}

TEST_F(LinkCommands, WithoutASelectionTheUserIsToldToSelect)
{
    TXBKbox* b = box();
    ASSERT_TRUE(b);
    b->SetSelection(b->TextStartPos(), b->TextStartPos());
    form->Editor().SelectionChanged(b);
    // Called directly, so the check for a selection is reached whether or not the action is
    // enabled; false tells the caller that nothing was linked.
    EXPECT_FALSE(form->LinkSelection());
    EXPECT_EQ(boxes->texts(), std::vector<std::string>{"Seleziona prima un'immagine o un blocco di testo!"});
    EXPECT_EQ(form->findChild<TFCollega*>(), nullptr);
}

TEST_F(LinkCommands, SelfReferencingAddressesRegisterAddressObjects)
{
    struct Case {
        const char* address;
        std::uint8_t state;
    };
    // The start of the address decides the state given to the link: 8 for "mailto:", 7 for "http:"
    // and 6 for "quil:". The kind is internetLink for the three of them.
    for (const Case& c : {Case{"mailto:a@b.it", 8}, Case{"http://x.it", 7}, Case{"quil:b.xbk|2", 6}}) {
        SCOPED_TRACE(c.address);
        TXBKbox* b = box();
        // The whole text is replaced on each pass, so the selection is exactly this address and
        // nothing remains of the one before.
        b->SelectAll();
        b->GetTextAttributes()->ReplaceSelection(c.address);
        b->SelectAll();
        form->Editor().SelectionChanged(b);
        form->UpdateTextInterface();
        QAction* item = form->action("Collegamentoautoreferente1");
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        TXBKoggetto* link = linkOfSelection();
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->Kind(), internetLink);
        // The name is the address as written, with its prefix.
        EXPECT_EQ(link->GetName(), c.address);
        EXPECT_EQ(link->State(), c.state);
        EXPECT_TRUE(link->Registered());
        EXPECT_TRUE(linkButton()->isChecked());
    }
}

TEST_F(LinkCommands, TheZoneItemsWithoutAZoneTellTheProblem)
{
    struct Case {
        const char* item;
        const char* message;
    };
    // The selection is a word of the text, so neither command finds a zone, and each answers with
    // its own numbered message.
    for (const Case& c : {Case{"Definiscicollegamentospeciale2", "Problem detected #2. (DefCollSpecZoneClick)"},
                          Case{"Definiscicollancora1", "Problem detected #3. (Definiscicollancora1)"}}) {
        // The check compares the whole list of messages, so the one from the first item has to go.
        boxes->clear();
        selectWord();
        QAction* item = form->action(c.item);
        ASSERT_NE(item, nullptr) << c.item;
        item->setEnabled(true); // as the zone's pop-up has it
        item->trigger();
        pump();
        EXPECT_EQ(boxes->texts(), std::vector<std::string>{c.message}) << c.item;
    }
}

TEST_F(LinkCommands, AnchorLinkNeedsAZoneAndF9FollowsTheLink)
{
    selectWord();
    // No anchor has been set yet, which is given as -1.
    EXPECT_EQ(form->LastAnchor(), -1);
    form->Definiscicollancora1Click();
    EXPECT_EQ(boxes->texts(), std::vector<std::string>{"Problem detected #3. (Definiscicollancora1)"});

    // The text link to page 3 is set without the dialog; the refresh after it is what enables the
    // follow command.
    box()->GetTextAttributes()->SetLink(form->mainXBKset().GetObject(testoHtml, 3));
    form->UpdateTextInterface();
    QAction* follow = form->action("Seguicollegamentodoppioclic1");
    ASSERT_TRUE(follow->isEnabled());
    // The key is checked on the action and the action is then triggered directly, so this test
    // does not send F9 through the window.
    EXPECT_EQ(follow->shortcut(), QKeySequence(Qt::Key_F9));
    follow->trigger();
    pump();
    EXPECT_EQ(form->Editor().MainPageNumber(), 3);
}

TEST_F(LinkCommands, ThePickerOfPagesIsTheLinkDialogInModeFour)
{
    // The reference goes both ways: it goes in naming page 1, which the dialog must open on, and
    // comes back naming page 2, the page accepted there.
    std::int32_t reference = form->mainXBKset().GetObject(testoHtml, 1)->GetRef();
    // Starts at a value other than 4, so the check on the mode fails if the handler does not run.
    std::uint8_t mode = 0;
    test::WhenModalShows<TFCollega> act([&](TFCollega& d) {
        mode = d.Mode;
        EXPECT_EQ(d.Pages->SelectedPage(), 1);
        d.Pages->ShowPage(2);
        d.BOk->click();
    });
    form->PickReference(nullptr, 23, reference);
    EXPECT_TRUE(act.came());
    EXPECT_EQ(mode, 4);
    EXPECT_EQ(reference, form->mainXBKset().GetObject(testoHtml, 2)->GetRef());
}

// Page 1 shows a picture with one zone linked to page 1; pages 2 and 3
// are link targets.
struct ZoneLinkCommands : LinkCommands {
    // Builds a book of its own and opens it in place of the base's. The picture has to be
    // registered before page 1 is added, because that page's markup names it by kind and index.
    ZoneLinkCommands()
    {
        TXBKset set;
        set.New();
        views::addPage(set, views::pageMarkup("Pagina numero 0"));
        const std::string file = set.TempFileName("zona.bmp");
        writeFileAtomically(file, encodeBmp(RgbaImage(200, 100, 0xFF0000FFu)));
        TXBKoggetto* picture = set.AddImageFile(file);
        // The bitmap is needed only until AddImageFile has read it.
        std::filesystem::remove(file);
        EXPECT_TRUE(picture);
        TXBKoggetto* placed = TXBKoggetto::Register(set.AddImmagineNew(picture));
        // A reference is made from kind and index, so the zone can name page 1 before that page
        // exists. The zone starts on page 1 so that links to pages 2 and 3, which the tests set,
        // can be told from it.
        WriteZoneSlot(placed->Record(), 0, {MakeRef(testoHtml, 1), 20, 10, 40, 30});
        views::addPage(set, views::pageMarkup(test::refTag(MakeRef(placed->Kind(), placed->Index())) + " fine"));
        views::addPage(set, views::pageMarkup("Pagina numero 2"));
        views::addPage(set, views::pageMarkup("Pagina numero 3"));
        book = config.folder() / "zona.xbk";
        EXPECT_TRUE(set.SaveToFile(book));
        EXPECT_TRUE(form->OpenFile(book));
        pump();
        form->Editor().SetMainPageNumber(1);
        pump();
    }
    // The book saved by "Salva ebook", walked and read back into saved:
    // the live special link its picture's zone names, or nullptr.
    const TXBKoggetto* savedZoneLink(TXBKset& saved)
    {
        form->action("FileSaveItem")->trigger();
        pump();
        EXPECT_EQ(boxes->texts(), std::vector<std::string>{});
        std::ifstream in(book, std::ios::binary);
        // The bytes on disk are walked for faults in their structure before the book is loaded, so
        // a badly written file shows up even if loading it succeeds.
        const test::XbkFileWalk walk(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
        EXPECT_EQ(walk.problems(), std::vector<std::string>{});
        // The caller supplies the set, because the link returned belongs to it and is valid only
        // while it lives.
        if (!saved.LoadFromFile(book))
            return nullptr;
        const TXBKoggetto* shown = saved.GetObject(testoHtml, 1);
        const std::vector<PageMarkupRef> refs =
            shown ? PageMarkupRefs(AsText(shown->ReadMainContent())) : std::vector<PageMarkupRef>{};
        // From here the path goes from the page's single reference to the placed picture, and from
        // the picture's slot 0 to the link. A page with no reference or with several ends in
        // nullptr.
        const TXBKoggetto* placed = refs.size() == 1 ? saved.ObjectByRef(refs.front().ref) : nullptr;
        const TXBKoggetto* link = placed ? saved.ObjectByRef(ReadZoneSlot(placed->Record(), 0).link) : nullptr;
        // A link of another kind or a freed one counts as none, so a caller's null check covers
        // each way the link can be lost.
        return link && link->Kind() == speclink && !link->IsFree() ? link : nullptr;
    }
    TMyyZona* activeZone()
    {
        const auto zones = form->Editor().findChildren<TMyyZona*>();
        if (zones.size() != 1)
            return nullptr;
        // Makes the zone the current selection, which the zone commands work on. With no zone, or
        // more than one, nothing is selected and the caller gets nullptr.
        form->Editor().SelectionChanged(zones.front());
        return zones.front();
    }
};

TEST_F(ZoneLinkCommands, TheZoneCommandOffersItsLinkAndLinksTheChosenPage)
{
    // A QPointer turns null when its widget is deleted, so the second check on it, after the
    // command, shows that linking did not replace the zone's view.
    QPointer<TMyyZona> zone = activeZone();
    ASSERT_TRUE(zone);
    ASSERT_EQ(zone->LinkObject(), form->mainXBKset().GetObject(testoHtml, 1));
    TXBKoggetto* offered = nullptr;
    test::WhenModalShows<TFCollega> act([&](TFCollega& d) {
        // What the dialog offers is noted before another page is chosen; it should be the link the
        // zone already has.
        offered = d.CurrentObject;
        EXPECT_EQ(d.Mode, 0);
        d.Pages->ShowPage(3);
        d.BokNotChange->click();
    });
    form->LinkZoneClick();
    EXPECT_TRUE(act.came());
    EXPECT_EQ(offered, form->mainXBKset().GetObject(testoHtml, 1));
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->LinkObject(), form->mainXBKset().GetObject(testoHtml, 3));
    EXPECT_TRUE(form->Editor().Modified());
    EXPECT_EQ(form->Editor().MainPageNumber(), 1);
    EXPECT_TRUE(form->idle());
}

// A special link made for a zone stays the zone's when the page is stored
// and the book saved: the link dialog's new link, and the anchor link.
TEST_F(ZoneLinkCommands, ASpecialLinkDefinedOnAZoneIsSavedWithTheZone)
{
    ASSERT_TRUE(activeZone());
    // The two handlers wait for different types of dialog, so both can be set before the one
    // trigger that brings up both.
    test::WhenModalShows<TFCollega> pick([](TFCollega& d) {
        d.Pages->ShowPage(3);
        d.BOk->click();
    });
    test::WhenModalShows<TFLinkAction> act([](TFLinkAction& d) {
        d.PageControl1->setCurrentWidget(d.TSnormal);
        // The first choice on the normal tab is the one that needs a page, which the link dialog
        // supplies.
        d.RGnormal->button(0)->click();
        d.BOk->click();
    });
    form->action("Definiscicollegamentospeciale2")->trigger();
    EXPECT_TRUE(act.came());
    EXPECT_TRUE(pick.came());
    TXBKset saved;
    const TXBKoggetto* link = savedZoneLink(saved);
    ASSERT_TRUE(link);
    // The target is read from the reloaded book, so it shows what was written and not what the
    // open form remembers.
    EXPECT_EQ(std::as_const(*link).Record().SpecialLink().Target(), MakeRef(testoHtml, 3));
}

TEST_F(ZoneLinkCommands, AnAnchorLinkOfAZoneIsSavedWithTheZone)
{
    ASSERT_TRUE(activeZone());
    form->action("Definiscicollancora1")->trigger();
    TXBKset saved;
    const TXBKoggetto* link = savedZoneLink(saved);
    ASSERT_TRUE(link);
    // Mode 6 is what marks a link as an anchor link, and it has to survive the saving.
    EXPECT_EQ(std::as_const(*link).Record().SpecialLink().TargetMode(), 6);
}

TEST_F(ZoneLinkCommands, TheAnchorLinkOfAZoneWaitsForItsAnchor)
{
    TMyyZona* zone = activeZone();
    ASSERT_TRUE(zone);
    // With a zone selected the same command gives no message and makes the link at once, before
    // there is an anchor for it.
    form->Definiscicollancora1Click();
    EXPECT_TRUE(boxes->texts().empty());
    TXBKoggetto* link = zone->LinkObject();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Kind(), speclink);
    EXPECT_TRUE(link->Registered());
    EXPECT_EQ(link->State(), SpecialLinkStates::ToTarget);
    const auto fields = std::as_const(*link).Record().SpecialLink();
    EXPECT_EQ(fields.TargetMode(), 6);
    // Anchor and target both stay at -1 until an anchor is chosen, while the mode already says
    // what the link is waiting for.
    EXPECT_EQ(fields.Anchor(), -1);
    EXPECT_EQ(fields.Target(), -1);
    EXPECT_TRUE(form->Editor().Modified());
}

TEST_F(ZoneLinkCommands, TheZonePopUpLinksTheZoneItWasOpenedOn)
{
    // The zone is not made current through activeZone() here, because the right click has to do
    // that by itself.
    const auto zones = form->Editor().findChildren<TMyyZona*>();
    ASSERT_EQ(zones.size(), 1);
    QPointer<TMyyZona> zone = zones.front();
    QMenu* popup = CommandMenu(*form, "PopupMenuZona");
    ASSERT_TRUE(popup);
    QTest::mouseClick(zone, Qt::RightButton, {}, QPoint(3, 3));
    pump();
    ASSERT_TRUE(popup->isVisible());
    // The menu closes before its item runs, as a click on the item does.
    popup->close();
    pump();
    test::WhenModalShows<TFCollega> act([](TFCollega& d) {
        d.Pages->ShowPage(3);
        d.BokNotChange->click();
    });
    form->action("Definiscicollegamento2")->trigger();
    pump();
    EXPECT_TRUE(act.came());
    // The zone's view must have outlived the menu and the dialog before its link can be read.
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->LinkObject(), form->mainXBKset().GetObject(testoHtml, 3));
}

TEST_F(ZoneLinkCommands, AQuickSpecialLinkChosenOverAPictureLinksThePicture)
{
    TMyyZona* zone = activeZone();
    ASSERT_TRUE(zone);
    TMyyImage* image = zone->Image();
    ASSERT_TRUE(image);
    // The picture takes the selection over from its zone, so the link must land on the picture.
    form->Editor().SelectionChanged(image);
    form->UpdateTextInterface();
    form->action("Copertina2")->trigger();
    pump();
    TXBKoggetto* link = linkOfSelection();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Kind(), speclink);
    // The expected target is worked out by the model from the cover page and page 1, so it does
    // not rest on a fixed number.
    EXPECT_EQ(std::as_const(*link).Record().SpecialLink().Target(),
              page(form->mainXBKset().GetCoverPage())->IsContainedIn(page(1)));
    // The picture's view must come to the same link as the selection does.
    EXPECT_EQ(image->UpdateLink(), link);
}

TEST_F(ZoneLinkCommands, TheImageCommandLinksThePictureAndPutsItsButtonDown)
{
    TMyyZona* zone = activeZone();
    ASSERT_TRUE(zone);
    TMyyImage* image = zone->Image();
    ASSERT_TRUE(image);
    form->Editor().SelectionChanged(image);
    QAction* button = form->action("LinkImmagine");
    ASSERT_TRUE(button);
    // The button has to be up first, or finding it down at the end would prove nothing.
    EXPECT_FALSE(button->isChecked());
    test::WhenModalShows<TFCollega> act([](TFCollega& d) {
        d.Pages->ShowPage(2);
        d.BokNotChange->click();
    });
    button->trigger();
    EXPECT_TRUE(act.came());
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(form->Editor().MainPageNumber(), 1);
    EXPECT_EQ(linkOfSelection(), form->mainXBKset().GetObject(testoHtml, 2));
    EXPECT_TRUE(form->idle());
}

// The page's views rebuilt while the dialog is open (as storing the shown
// page does): the picture the command started on is gone when it ends, and
// the command ends without touching it.
TEST_F(ZoneLinkCommands, TheImageCommandEndsWellWhenThePageWasRebuiltUnderItsDialog)
{
    TMyyZona* zone = activeZone();
    ASSERT_TRUE(zone);
    // Watches the view without keeping it alive: it becomes null as soon as the page throws the
    // picture away.
    QPointer<TMyyImage> image = zone->Image();
    ASSERT_TRUE(image);
    form->Editor().SelectionChanged(image);
    QAction* button = form->action("LinkImmagine");
    ASSERT_TRUE(button);
    test::WhenModalShows<TFCollega> act([this](TFCollega& d) {
        // The command is still waiting for the dialog at this point, so a plain pointer to the
        // picture kept across that wait would be left dangling.
        form->ReloadCurrentPage();
        pump();
        d.Pages->ShowPage(2);
        d.BokNotChange->click();
    });
    button->trigger();
    EXPECT_TRUE(act.came());
    // Shows that the rebuild really took the old view away; without that, the rest would test an
    // ordinary link.
    EXPECT_TRUE(image.isNull()) << "the page kept its old picture view";
    EXPECT_EQ(form->Editor().MainPageNumber(), 1);
    EXPECT_EQ(form->Editor().findChildren<TMyyZona*>().size(), 1) << "the page shows its picture again";
    EXPECT_TRUE(form->idle());
}

// Each tab the strip shows lies whole inside the strip, all at once.
std::vector<std::string> tabsCut(QTabWidget& tabs)
{
    // Collects one line for each cut tab, so a failure names them together. A tab at 180 that is
    // 40 wide ends beyond a strip of 200 and is listed as "at 180+40 in 200".
    std::vector<std::string> cut;
    const QTabBar& bar = *tabs.tabBar();
    for (int i = 0; i < tabs.count(); ++i) {
        if (!tabs.isTabVisible(i))
            continue;
        const QRect at = test::shownTabRect(bar, i);
        if (!bar.rect().contains(at))
            cut.push_back(tabs.tabText(i).trimmed().toStdString() + " at " + std::to_string(at.x()) + "+" +
                          std::to_string(at.width()) + " in " + std::to_string(bar.width()));
    }
    return cut;
}

// The width the style leaves a tab's caption in its place on the strip.
int captionRoom(const QTabBar& bar, int index)
{
    // The option is filled by hand because QTabBar's own function for it is protected. It takes
    // the tab's rectangle as shown, so the width also holds for a strip wrapped into rows.
    QStyleOptionTab option;
    option.initFrom(&bar);
    option.shape = bar.shape();
    option.text = bar.tabText(index);
    option.icon = bar.tabIcon(index);
    option.iconSize = bar.iconSize();
    option.rect = test::shownTabRect(bar, index);
    return bar.style()->subElementRect(QStyle::SE_TabBarTabText, &option, &bar).width();
}

// The link dialogs at their own size: every tab of their strips reads whole,
// and the window panel's captions sit beside the boxes they name.
struct LinkDialogTabs : LinkCommands {};

TEST_F(LinkDialogTabs, EveryTabOfTheLinkDialogReadsWhole)
{
    // Co&llegamento... shows all nine tabs, &Nuova pagina... five: more
    // than a row holds, so the strip wraps into rows, each tab whole inside
    // the dialog; a click on the last tab and the page keys change the page.
    for (const char* command : {"Collegamento1", "Nuovapagina1"}) {
        SCOPED_TRACE(command);
        selectWord();
        // This entry is cleared by the handler; if the handler does not run, it stays and the
        // final comparison with an empty list fails.
        std::vector<std::string> faults{"not looked at"};
        int shown = 0;
        int rows = 0;
        test::WhenModalShows<TFCollega> look([&](TFCollega& d) {
            pump();
            faults.clear();
            QTabBar& bar = *d.PageControl1->tabBar();
            int last = -1;
            std::vector<QRect> taken;
            for (int i = 0; i < d.PageControl1->count(); ++i) {
                if (!d.PageControl1->isTabVisible(i))
                    continue;
                ++shown;
                last = i;
                const std::string name = d.PageControl1->tabText(i).toStdString();
                const QRect at = test::shownTabRect(bar, i);
                // The place is also worked out in the dialog's coordinates, since a strip wider
                // than the dialog would hold a tab that cannot be seen.
                const QRect inDialog(bar.mapTo(&d, at.topLeft()), at.size());
                if (!d.rect().contains(inDialog) || !bar.rect().contains(at))
                    faults.push_back(name + " outside the dialog at " + std::to_string(inDialog.x()) + "+" +
                                     std::to_string(inDialog.width()) + " in " + std::to_string(d.width()));
                const int text = bar.fontMetrics().horizontalAdvance(bar.tabText(i));
                // A caption of 70 pixels with 64 left by the style is reported as "cut: 70 px in
                // 64".
                if (text > captionRoom(bar, i))
                    faults.push_back(name + " cut: " + std::to_string(text) + " px in " +
                                     std::to_string(captionRoom(bar, i)));
                // A tab is compared with those before it, so an overlapping pair is reported once.
                for (const QRect& other : taken)
                    if (other.intersects(at))
                        faults.push_back(name + " over another tab");
                taken.push_back(at);
            }
            // Tabs in one row share their top edge, so the number of different tops is the number
            // of rows: tops of 0 and 22 make two.
            std::set<int> tops;
            for (const QRect& at : taken)
                tops.insert(at.top());
            rows = int(tops.size());
            // The last tab, clicked, shows its page.
            QTest::mouseClick(&bar, Qt::LeftButton, {}, test::shownTabRect(bar, last).center());
            pump();
            EXPECT_EQ(d.PageControl1->currentIndex(), last);
            EXPECT_TRUE(d.PageControl1->widget(last)->isVisible());
            // Ctrl+PgDown goes on to the first tab that can be chosen, Ctrl+Tab to the next.
            QTest::keyClick(&bar, Qt::Key_PageDown, Qt::ControlModifier);
            pump();
            int first = 0;
            // After the last tab the page key starts again from the front, passing over hidden and
            // greyed tabs. The loop has no end of its own and needs one tab that can be chosen.
            while (!d.PageControl1->isTabVisible(first) || !d.PageControl1->isTabEnabled(first))
                ++first;
            EXPECT_EQ(d.PageControl1->currentIndex(), first);
            EXPECT_TRUE(d.PageControl1->widget(first)->isVisible());
            QTest::keyClick(&bar, Qt::Key_Tab, Qt::ControlModifier);
            pump();
            // Hidden or greyed tabs may lie in between, so the next tab is only known to come
            // after the first.
            EXPECT_GT(d.PageControl1->currentIndex(), first);
            EXPECT_TRUE(d.PageControl1->currentWidget()->isVisible());
            d.BAnnulla->click();
        });
        form->action(command)->trigger();
        pump();
        ASSERT_TRUE(look.came());
        // Five is the smaller of the two commands' tab counts, so the same limit serves both.
        EXPECT_GE(shown, 5);
        EXPECT_GE(rows, 2);
        EXPECT_EQ(faults, std::vector<std::string>{});
    }
}

// "Collega a..." left on another tab than the first, then "Nuova pagina...":
// the strip holds the five tabs of a new page and no greyed tab of the link.
TEST_F(LinkDialogTabs, ANewPageOffersOnlyItsTabsAfterALinkLeftOnAnother)
{
    for (const CollegaTab left : {CollegaTab::AltroIpertesto, CollegaTab::Internet, CollegaTab::Zip}) {
        SCOPED_TRACE(int(left));
        selectWord();
        test::WhenModalShows<TFCollega> link([&](TFCollega& d) {
            pump();
            QTabBar& bar = *d.PageControl1->tabBar();
            // The enum's number is used as the tab's index, which the check on ActiveTab() below
            // confirms.
            QTest::mouseClick(&bar, Qt::LeftButton, {}, test::shownTabRect(bar, int(left)).center());
            pump();
            EXPECT_EQ(d.ActiveTab(), left);
            // An empty address book opens a new entry for its name: the
            // first "Annulla" ends that edit, the second closes.
            for (int tries = 0; tries < 2 && d.isVisible(); ++tries) {
                d.BAnnulla->click();
                pump();
            }
        });
        form->action("Collegamento1")->trigger();
        pump();
        ASSERT_TRUE(link.came());
        // The handler clears this entry before it gathers the names, so a dialog that did not come
        // cannot pass for a right one.
        std::vector<std::string> shown{"not looked at"};
        std::vector<int> greyed;
        test::WhenModalShows<TFCollega> fresh([&](TFCollega& d) {
            pump();
            shown.clear();
            for (int i = 0; i < d.PageControl1->count(); ++i) {
                if (!d.PageControl1->isTabVisible(i))
                    continue;
                // Tabs are listed by their page's object name and in strip order, so a tab out of
                // place fails as well as a missing one.
                shown.push_back(d.PageControl1->widget(i)->objectName().toStdString());
                if (!d.PageControl1->isTabEnabled(i))
                    greyed.push_back(i);
            }
            d.BAnnulla->click();
        });
        form->action("Nuovapagina1")->trigger();
        pump();
        ASSERT_TRUE(fresh.came());
        const std::vector<std::string> newPage = {"TSmodelli", "TSlinkInternoC", "TSaltroIpertestoC", "TShtml",
                                                  "TSvuota"};
        EXPECT_EQ(shown, newPage);
        EXPECT_EQ(greyed, std::vector<int>{});
    }
}

TEST_F(LinkDialogTabs, TheSpecialLinkDialogShowsItsTabsSideBySideAndItsCaptionsBesideTheirBoxes)
{
    selectWord();
    std::vector<std::string> cut{"not looked at"};
    std::vector<std::string> outer{"not looked at"};
    int tabs = 0;
    // Both rectangles start empty and are filled only if the label and the box are found; the
    // check for an empty one further down catches a renamed widget.
    QRect caption, firstFlag;
    int captionHint = 0;
    test::WhenModalShows<TFLinkAction> look([&](TFLinkAction& d) {
        pump();
        tabs = d.PageControl1->count();
        cut = tabsCut(*d.PageControl1);
        outer = tabsCut(*d.PageControl2);
        // The panel has to be the one shown, and the events run, before the places of its widgets
        // are worth measuring.
        d.PageControl1->setCurrentWidget(d.TSfinestra);
        pump();
        // "Visualizza:" names the bar boxes below the window's place and size.
        const auto* label = d.TSfinestra->findChild<QLabel*>(QStringLiteral("Label8"));
        const auto* flag = d.TSfinestra->findChild<QCheckBox*>(QStringLiteral("CBdepen"));
        if (label && flag) {
            // Label and box may have different parents, so both are brought into the dialog's
            // coordinates before they are compared.
            caption = QRect(label->mapTo(&d, QPoint()), label->size());
            firstFlag = QRect(flag->mapTo(&d, QPoint()), flag->size());
            captionHint = label->sizeHint().height();
        }
        d.BAnnulla->click();
    });
    form->action("Collegamentospeciale1")->trigger();
    pump();
    ASSERT_TRUE(look.came());
    EXPECT_EQ(tabs, 6);
    EXPECT_EQ(cut, std::vector<std::string>{});
    EXPECT_EQ(outer, std::vector<std::string>{});
    ASSERT_FALSE(firstFlag.isEmpty());
    // On the first row of boxes, no taller than its line.
    EXPECT_LE(caption.height(), 2 * captionHint);
    // These two checks together mean that the heights overlap: a caption from 100 to 115 shares a
    // row with a box from 98 to 114, but not with one from 120. The third puts the caption wholly
    // to the left.
    EXPECT_LT(caption.top(), firstFlag.bottom());
    EXPECT_GT(caption.bottom(), firstFlag.top());
    EXPECT_LT(caption.right(), firstFlag.left());
}

// A second link-dialog command that comes while the first one's dialog is
// closing (its loop has not returned yet) leaves no dialog shown behind it:
// a shown dialog nobody waits on would stay modal, hidden or not, and block
// every window.
TEST_F(LinkCommands, ALinkCommandWhileTheDialogClosesLeavesNoDialogBehind)
{
    QAction* paste = form->action("Incollapaginada1");
    ASSERT_TRUE(paste && paste->isEnabled());
    QPointer<TFCollega> dialog;
    // reject() hides the dialog, but the first command is still inside its loop until this handler
    // returns, so the second trigger arrives while the first is unfinished.
    test::WhenModalShows<TFCollega> act([&](TFCollega& d) {
        dialog = &d;
        d.reject();
        paste->trigger();
    });
    paste->trigger();
    pump();
    ASSERT_TRUE(act.came());
    // The dialog must still exist after closing, as the checks that follow look at the same
    // object.
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->isVisible());
    // Checked on the application as well, because a dialog left modal would block the windows even
    // while hidden.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The dialog still opens and closes for the next command.
    test::WhenModalShows<TFCollega> again([](TFCollega& d) { d.BAnnulla->click(); });
    // The same command is run once more, to show that the clash did not leave the dialog unable to
    // open or the form busy.
    paste->trigger();
    pump();
    EXPECT_TRUE(again.came());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(form->idle());
}

} // namespace
