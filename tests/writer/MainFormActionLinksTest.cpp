// The special-link commands on a shown window: a new special link on the
// selected text through the special-link dialog and the link dialog, the
// frame of the example book's framed page picked in the dialog's preview,
// and the properties of existing ones.
#include "components/qt/TOzSpinEdit.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKFrame.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecordEmbeddedKinds.h"
#include "model/TXBKoggetto.h"
#include "model/uMsgDirBoxes.h"
#include "platform/SystemInfo.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/LinkedWord.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/ShownTabs.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/PlainPagesWriter.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/SecondaryWindows.h"
#include "writer/dialogs/TFseparato.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/links/TFCollega.h"
#include "writer/dialogs/links/TFLinkAction.h"
#include "writer/dialogs/links/TWrapperPanel.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Drives the writer's special-link command on a shown window and checks the link object it leaves
// behind. A test arms WhenModalShows handlers for the special-link dialog (TFLinkAction) and the
// link dialog (TFCollega), then triggers the action or presses F5; the handlers work the dialogs
// and close them, so that control comes back to the test. The outcome is read from the link on the
// selected word and its SpecialLink record. Names the program asks for come from the queue in
// dialogs->texts, and message boxes are answered and recorded by boxes.
struct SpecialLinks : test::PlainPagesWriter {
    SpecialLinks()
        : PlainPagesWriter(4, 1)
    {
    }
    int specialLinks()
    {
        // Counts live speclink objects in the whole set, not just the one on the selection, so a
        // link object left behind without any text pointing to it still changes the number.
        int n = 0;
        form->mainXBKset().ForEachLive(speclink, [&](TXBKoggetto&) { ++n; });
        return n;
    }
    // A new special link made on the tab, the link dialog choosing page 3.
    TXBKoggetto* makeLink(std::function<void(TFLinkAction&)> setUp, std::uint8_t* pickMode = nullptr)
    {
        // Returns the link found on the word afterwards, or null when none was made. The caller's
        // setUp chooses the tab and options; OK is clicked here, so setUp must leave the dialog
        // open and OK enabled.
        selectWord();
        // Over a linked word the command takes the link away instead.
        if (linkOfSelection()) {
            box()->GetTextAttributes()->SetLink(nullptr);
            form->UpdateTextInterface();
        }
        // Both handlers must exist before the trigger, since the dialogs come and go while it
        // runs. Whether this one ran is not checked, because some actions, such as closing a
        // window, need no page. A caller that cares passes pickMode, which keeps its own starting
        // value if the link dialog never opens.
        test::WhenModalShows<TFCollega> pick([&](TFCollega& d) {
            if (pickMode)
                *pickMode = d.Mode;
            d.Pages->ShowPage(3);
            d.BOk->click();
        });
        test::WhenModalShows<TFLinkAction> act([&](TFLinkAction& d) {
            setUp(d);
            d.BOk->click();
        });
        form->action("Collegamentospeciale1")->trigger();
        EXPECT_TRUE(act.came());
        return linkOfSelection();
    }
};

TEST_F(SpecialLinks, F5OnAPageWithoutAnchorsWarnsThenAPopupLinksTheWord)
{
    selectWord();
    QAction* item = form->action("Collegamentospeciale1");
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_F5));
    bool warned = false;
    TXBKoggetto* link = makeLink([&](TFLinkAction& d) {
        EXPECT_EQ(d.windowTitle(), "Collegamenti speciali:");
        // With no anchors on the page the dialog still opens on the anchor tab, where OK is
        // disabled. Moving to TSfinestra is what enables it, so the order of these checks matters.
        EXPECT_EQ(d.PageControl1->currentWidget(), d.TSancora);
        EXPECT_FALSE(d.BOk->isEnabled());
        warned = d.LabelNoteAncora->text().contains("attenzione");
        EXPECT_FALSE(d.PageControl2->isTabVisible(1));
        d.PageControl1->setCurrentWidget(d.TSfinestra);
        EXPECT_TRUE(d.BOk->isEnabled());
        // This choice turns a separate window into a pop-up: the stored TargetMode becomes 4,
        // where the same tab left as it opens gives 2, as ASeparateWindowAsksForANameUntilGiven
        // shows.
        d.RGpopup->button(1)->click();
    });
    EXPECT_TRUE(warned);
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(link->Kind(), speclink);
    const auto f = std::as_const(*link).Record().SpecialLink();
    EXPECT_EQ(link->State(), 1);
    EXPECT_EQ(f.Anchor(), -1);
    EXPECT_EQ(f.TargetMode(), 4);
    // The target is a reference worked out for the page that holds the word, not a bare page
    // number, so the expected value comes from the same IsContainedIn call, for page 3 as seen
    // from page 1.
    EXPECT_EQ(f.Target(), page(3)->IsContainedIn(page(1)));
    EXPECT_EQ(link->ReadMainContent().size(), 22u);
    // No name asked for a pop-up.
    EXPECT_EQ(dialogs->asked, 0);
}

// F5 on a word, a click on the "Tipo del collegamento" tab and the arrow
// keys: the hidden raw-HTML tab never comes up, and its note, which names
// the tag "<A>", is plain text.
TEST_F(SpecialLinks, TheHiddenHtmlTabCannotBeReachedByKeys)
{
    selectWord();
    bool came = false;
    test::WhenModalShows<TFLinkAction> act([&](TFLinkAction& d) {
        came = true;
        QTabBar* bar = d.PageControl2->tabBar();
        ASSERT_EQ(d.PageControl2->tabText(0), "Tipo del collegamento");
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        // The hidden tab has index 1, right next to the visible one, so a step to the right is the
        // likeliest way in. The current page is checked after each key, so a brief visit is caught
        // even if the next key would leave the tab again.
        for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_End, Qt::Key_Right}) {
            QTest::keyClick(bar, key);
            EXPECT_EQ(d.PageControl2->currentWidget(), d.TStipo) << key;
        }
        // QTabWidget handles Ctrl+Tab itself, apart from the arrow keys of its tab bar, so this
        // way in needs a check of its own.
        QTest::keyClick(d.PageControl2, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(d.PageControl2->currentWidget(), d.TStipo);
        auto* note = d.WrapperPanel1->findChild<QLabel*>(QStringLiteral("LabelNota"));
        ASSERT_TRUE(note);
        EXPECT_TRUE(note->text().contains("nel tag (<A> o altro)"));
        // A label left on AutoText decides by Qt::mightBeRichText, so the format alone does not
        // tell how the note is drawn. Both ways of becoming rich text are covered here.
        const bool rich = note->textFormat() == Qt::RichText
                          || (note->textFormat() == Qt::AutoText && Qt::mightBeRichText(note->text()));
        EXPECT_FALSE(rich) << "shown as rich text, the tag disappears";
        d.BAnnulla->click();
    });
    // F5 arrives as the action's shortcut, and Qt matches a window's shortcuts only while that
    // window is active. Without the wait the key could come too early and no dialog would open.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(box(), Qt::Key_F5);
    pump();
    EXPECT_TRUE(came);
}

// F5 on a word, the dialog at its own size: every tab of the strip is
// reached with the mouse, through the strip's arrows where it lies out of
// view, from every other tab chosen before; and with the arrow keys.
TEST_F(SpecialLinks, EveryTabIsReachedByMouseAndKeysAtTheDialogsOwnSize)
{
    selectWord();
    bool came = false;
    test::WhenModalShows<TFLinkAction> act([&](TFLinkAction& d) {
        came = true;
        SCOPED_TRACE(QStringLiteral("dialog %1x%2").arg(d.width()).arg(d.height()).toStdString());
        QTabBar* bar = d.PageControl1->tabBar();
        const std::vector<QWidget*> tabs = {d.TSancora, d.TSnormal,        d.TSfinestra,
                                            d.TScornice, d.TSchiudiFinestra, d.TSvarie};
        // The positions in this vector are used as tab indexes from here on, so the order has to
        // agree with the widget's before anything is clicked.
        for (std::size_t i = 0; i < tabs.size(); ++i)
            ASSERT_EQ(d.PageControl1->indexOf(tabs[i]), int(i));
        // The part of the strip that shows tabs: left of its arrows.
        auto strip = [bar] {
            // Starts from the full bar and cuts it at the leftmost visible arrow. With a bar 300
            // wide and arrows at x 268 and 284, the right edge goes from 299 to 267 and stays
            // there. When no arrow is visible the whole bar counts.
            QRect r = bar->rect();
            for (QToolButton* arrow : bar->findChildren<QToolButton*>())
                if (arrow->isVisible())
                    r.setRight(std::min(r.right(), arrow->x() - 1));
            return r;
        };
        // Gives null when no visible arrow points that way, which reach reports as a tab that
        // cannot be got at.
        auto arrow = [bar](Qt::ArrowType type) -> QToolButton* {
            for (QToolButton* a : bar->findChildren<QToolButton*>())
                if (a->isVisible() && a->arrowType() == type)
                    return a;
            return nullptr;
        };
        // As a person does: the arrows until the tab shows whole, then the tab.
        auto reach = [&](int index) {
            // A tab that starts left of 0 needs the left arrow; any other tab not wholly in view
            // lies to the right. The limit of 20 clicks ends the loop if scrolling never brings
            // the tab in, and the assertion after it then reports the tab.
            for (int clicks = 0; clicks < 20 && !strip().contains(test::shownTabRect(*bar, index)); ++clicks) {
                QToolButton* a = arrow(test::shownTabRect(*bar, index).left() < 0 ? Qt::LeftArrow : Qt::RightArrow);
                ASSERT_TRUE(a && a->isEnabled()) << "no way to tab " << index;
                QTest::mouseClick(a, Qt::LeftButton);
            }
            ASSERT_TRUE(strip().contains(test::shownTabRect(*bar, index))) << "tab " << index << " out of view";
            QTest::mouseClick(bar, Qt::LeftButton, {}, test::shownTabRect(*bar, index).center());
            ASSERT_EQ(d.PageControl1->currentWidget(), tabs[std::size_t(index)]) << index;
        };
        // A failed ASSERT inside reach leaves only that lambda, so the loops look at
        // HasFatalFailure themselves and stop at the first bad pair. Six tabs give 36 ordered
        // pairs, including a tab followed by itself.
        for (int from = 0; from < int(tabs.size()) && !::testing::Test::HasFatalFailure(); ++from)
            for (int to = 0; to < int(tabs.size()) && !::testing::Test::HasFatalFailure(); ++to) {
                SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
                reach(from);
                reach(to);
            }
        // The keys step through the tabs and bring each into view.
        reach(0);
        // Starting at tab 0, five steps right give indexes 1 to 5. The left run starts from 5, so
        // step 1 expects 6 - 1 - 1 = 4 and step 5 expects 0. The second run therefore depends on
        // the first having ended on the last tab.
        for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left})
            for (std::size_t step = 1; step < tabs.size(); ++step) {
                QTest::keyClick(bar, key);
                const int index = d.PageControl1->currentIndex();
                EXPECT_EQ(index, key == Qt::Key_Right ? int(step) : int(tabs.size() - 1 - step));
                EXPECT_TRUE(strip().contains(test::shownTabRect(*bar, index))) << "tab " << index << " out of view";
            }
        d.BAnnulla->click();
    });
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(box(), Qt::Key_F5);
    pump();
    EXPECT_TRUE(came);
}

TEST_F(SpecialLinks, EachTabStoresItsActionAndStyle)
{
    // One way to fill in the dialog and what must be stored for it. An item of -1 means that no
    // radio button is clicked on that tab; action is compared with the link's State(), and style
    // with TargetMode() when action is 1.
    struct Case {
        const char* tab;
        int item;
        int action;
        int style;
        bool picks;
    };
    // The stored numbers do not follow the button order: items 0, 1 and 2 of TSnormal store styles
    // 5, 0 and 3, while those of TSvarie store actions 3, 4 and 5. These values end up in the
    // link's record, so reordering the buttons must not change them.
    const Case cases[] = {
        {"TSnormal", 0, 1, 5, true},  {"TSnormal", 1, 1, 0, true},  {"TSnormal", 2, 1, 3, true},
        {"TScornice", -1, 1, 1, true}, {"TSvarie", 0, 3, 0, false}, {"TSvarie", 1, 4, 0, false},
        {"TSvarie", 2, 5, 0, false},   {"TSchiudiFinestra", -1, 2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tab) + " " + std::to_string(c.item));
        // Each case starts again on page 1, whose word still carries the link of the case before;
        // makeLink takes that link off first.
        form->Editor().SetMainPageNumber(1);
        pump();
        // Queued for every case, though only some ask for a name. The clear at the end of the loop
        // drops an unused answer, so that it cannot be taken for a later question.
        dialogs->texts.push_back("cornice");
        std::uint8_t pickMode = 0;
        TXBKoggetto* link = makeLink(
            [&](TFLinkAction& d) {
                QWidget* tab = d.findChild<QWidget*>(c.tab);
                d.PageControl1->setCurrentWidget(tab);
                // Action 1 belongs to the RGnormal group, and the other rows with an item belong
                // to RGvarie.
                if (c.item >= 0)
                    (c.action == 1 ? d.RGnormal : d.RGvarie)->button(c.item)->click();
                if (tab == d.TSchiudiFinestra)
                    d.Echiudif->setEditText("aiuto");
            },
            &pickMode);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->State(), c.action);
        const auto f = std::as_const(*link).Record().SpecialLink();
        if (c.action == 1) {
            // pickMode began at 0, so a 1 also proves that the link dialog was opened for this
            // action.
            EXPECT_EQ(pickMode, 1);
            EXPECT_EQ(f.TargetMode(), c.style);
            EXPECT_EQ(f.Target(), page(3)->IsContainedIn(page(1)));
        }
        if (c.action == 1 && c.style == 1) {
            EXPECT_EQ(f.WindowName(), "cornice");
        }
        if (c.action == 2) {
            // The name typed in the combo box is stored as the window to close, with anchor -1.
            // PropertiesShowTheStoredLink uses -2, for which the dialog shows CBchiudi checked.
            EXPECT_EQ(f.WindowName(), "aiuto");
            EXPECT_EQ(f.Anchor(), -1);
        }
        dialogs->texts.clear();
    }
}

TEST_F(SpecialLinks, ASeparateWindowAsksForANameUntilGiven)
{
    // Both queued answers are used up, as the count of 2 shows. The second is cut to its first 19
    // characters when stored: "finestra" is 8, the space makes 9, and "lunghissim" adds 10.
    dialogs->texts = {"", "finestra lunghissima oltre il limite"};
    TXBKoggetto* link = makeLink([](TFLinkAction& d) { d.PageControl1->setCurrentWidget(d.TSfinestra); });
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(dialogs->asked, 2);
    EXPECT_EQ(std::as_const(*link).Record().SpecialLink().TargetMode(), 2);
    EXPECT_EQ(std::as_const(*link).Record().SpecialLink().WindowName(), "finestra lunghissim");
}

// A word of the example book's cover linked to a separate window, clicked in
// Solo lettura: the window shows the page, the main window stays on the cover.
struct ExampleSpecialLinks : SpecialLinks {};

TEST_F(ExampleSpecialLinks, ASeparateWindowLinkOnTheCoverLeavesTheMainWindowOnTheCover)
{
    // The test works on a copy in the temporary folder, so the shared example book is never opened
    // for editing.
    const fs::path example = config.folder() / "esempio.xbk";
    fs::copy_file(test::exampleBook(), example);
    ASSERT_TRUE(form->OpenFile(example));
    pump();
    const int cover = form->Editor().MainPageNumber();
    TXBKbox* b = box();
    ASSERT_TRUE(b);
    TXBKPos from{};
    // A paragraph of -1 stands for "not found" and is tested after the loop. The loop does not
    // stop at a match, so if several paragraphs hold the word the last one is taken, at its first
    // occurrence there.
    from.paragraph = -1;
    for (std::size_t p = 0; p < b->ParagraphList().size(); ++p)
        if (const std::size_t at = b->ParagraphList()[p]->text.find("piccolo"); at != std::string::npos) {
            from.paragraph = int(p);
            from.character = int(at);
        }
    ASSERT_GE(from.paragraph, 0);
    TXBKPos to = from;
    // The end lies just past the word's 7 letters: a word found at character 12 is selected from
    // 12 to 19.
    to.character += 7;
    b->SetSelection(from, to);
    // The selection was set from code, so the editor and the commands are told about it explicitly
    // before the action is triggered.
    form->Editor().SelectionChanged(b);
    form->UpdateTextInterface();
    dialogs->texts = {"Info"};
    TXBKoggetto* index = nullptr;
    test::WhenModalShows<TFCollega> pick([&](TFCollega& d) {
        d.Pages->ShowPage(1);
        // Keeps the page object itself, so the window can later be compared by that object's
        // Index() rather than by an assumed number.
        index = form->mainXBKset().GetObject(testoHtml, 1);
        d.BOk->click();
    });
    test::WhenModalShows<TFLinkAction> act([&](TFLinkAction& d) {
        d.PageControl1->setCurrentWidget(d.TSfinestra);
        d.BOk->click();
    });
    form->action("Collegamentospeciale1")->trigger();
    ASSERT_TRUE(act.came());
    ASSERT_TRUE(pick.came());
    // The button's state is set before its handler is called, since the call stands in for a click
    // that would have changed it. After this a click follows the link instead of placing the
    // cursor.
    form->SetEditButtonDown(false);
    form->EditButtonClick();
    pump();
    ASSERT_EQ(form->Editor().MainPageNumber(), cover);
    ASSERT_TRUE(box());
    // The box is fetched again here, as the pointer taken before the change of mode may no longer
    // be the one on show.
    const std::optional<QPoint> at = test::pointOnLinkedWord(*box(), "piccolo");
    ASSERT_TRUE(at);
    QTest::mouseClick(box(), Qt::LeftButton, {}, *at);
    pump();
    TFseparato* window = nullptr;
    // Window names are compared without regard to case, so "Info" and "INFO" count as the same
    // window.
    for (TFseparato* w : form->secondaryWindows().Windows())
        if (QString::fromStdString(w->WindowName()).compare(QStringLiteral("Info"), Qt::CaseInsensitive) == 0)
            window = w;
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(index);
    EXPECT_EQ(window->Preview().MainPageNumber(), index->Index());
    EXPECT_EQ(form->Editor().MainPageNumber(), cover);
}

TEST_F(SpecialLinks, ACancelledLinkDialogLeavesNoLink)
{
    selectWord();
    const int before = specialLinks();
    test::WhenModalShows<TFCollega> pick([](TFCollega& d) { d.reject(); });
    test::WhenModalShows<TFLinkAction> act([](TFLinkAction& d) {
        d.PageControl1->setCurrentWidget(d.TSnormal);
        d.BOk->click();
    });
    form->action("Collegamentospeciale1")->trigger();
    // Shows that the cancel happened in the second dialog, after OK in the first. The count that
    // follows then proves that no half-made link object stays in the set.
    EXPECT_TRUE(pick.came());
    EXPECT_EQ(linkOfSelection(), nullptr);
    EXPECT_EQ(specialLinks(), before);
}

TEST_F(SpecialLinks, PropertiesShowTheStoredLink)
{
    selectWord();
    // Builds a link by hand in place of the dialogs. Register takes ownership of the object, so
    // made is empty afterwards and the raw pointer it returns is the one to use.
    auto made = std::make_unique<TXBKoggetto>(&form->mainXBKset());
    (void)made->SetType(speclink);
    made->Clear();
    made->SetInUse();
    made->SetState(2);
    made->Record().SpecialLink().SetAnchor(-2);
    TXBKoggetto* close = TXBKoggetto::Register(std::move(made));
    box()->GetTextAttributes()->SetLink(close);
    form->UpdateTextInterface();
    QAction* properties = form->action("Proprietcollegamento2");
    ASSERT_TRUE(properties);
    EXPECT_TRUE(properties->isEnabled());
    bool checked = false;
    {
        // The block ends this handler's life before another one for the same dialog class is armed
        // further down.
        test::WhenModalShows<TFLinkAction> act([&](TFLinkAction& d) {
            EXPECT_EQ(d.windowTitle(), "Collegamenti speciali: proprieta");
            EXPECT_EQ(d.PageControl1->currentWidget(), d.TSchiudiFinestra);
            checked = d.CBchiudi->isChecked();
            d.BAnnulla->click();
        });
        properties->trigger();
        EXPECT_TRUE(act.came());
    }
    EXPECT_TRUE(checked);

    // An auto-import link shows its path, and OK stores the edited one.
    close->SetState(6);
    const std::string path = "c:\\pagine\\vecchia.htm";
    // The path is kept as plain bytes with no terminator, which is why it is read back below by
    // building a string from the whole vector.
    close->SetMainContent(std::vector<std::uint8_t>(path.begin(), path.end()));
    QString shown;
    {
        test::WhenModalShows<TFLinkAction> act([&](TFLinkAction& d) {
            EXPECT_TRUE(d.PageControl1->isTabVisible(d.PageControl1->indexOf(d.TSht)));
            EXPECT_EQ(d.PageControl1->currentWidget(), d.TSht);
            // All seven tabs show at once, the seventh on a row of its own.
            const QTabBar& bar = *d.PageControl1->tabBar();
            for (int i = 0; i < d.PageControl1->count(); ++i)
                EXPECT_TRUE(bar.rect().contains(test::shownTabRect(bar, i))) << i;
            shown = d.EditHt->text();
            d.EditHt->setText("c:\\pagine\\nuova.htm");
            d.BOk->click();
        });
        properties->trigger();
        EXPECT_TRUE(act.came());
    }
    EXPECT_EQ(shown, QString::fromStdString(path));
    // Reads through the same pointer as before: OK changes the existing object in place, and its
    // state stays 6.
    const std::vector<std::uint8_t> stored = close->ReadMainContent();
    EXPECT_EQ(std::string(stored.begin(), stored.end()), "c:\\pagine\\nuova.htm");
    EXPECT_EQ(close->State(), 6);
}

// Resources that ran low while the dialog was open: OK and the target
// button ask first, and "No" leaves the dialog open with no link dialog.
TEST_F(SpecialLinks, LowResourcesStopOkAndTheTargetButton)
{
    const std::string question = "Poche risorse di sistema disponibili. Chiudere qualche applicazione.\n"
                                 "Se continui, il sistema potrebbe non rispondere. Continui?";
    // Prepares one low-resources question: a copy of the real system information with version 4
    // and 6 percent free, and "No" as the answer. It also empties the recorder, so what is
    // recorded afterwards belongs to the click that follows.
    auto lowAndNo = [this] {
        SystemInfo info = systemInfo();
        info.majorVersion = 4;
        info.freeResourcesPercent = 6;
        boxes->clear();
        boxes->answer(kIdNo);
        return info;
    };
    selectWord();
    const int before = specialLinks();
    bool stayedOpen = false;
    {
        // Not expected to run. It is armed so that a link dialog opened by mistake is closed at
        // once and reported by came(), instead of leaving the test waiting.
        test::WhenModalShows<TFCollega> pick([](TFCollega& d) { d.reject(); });
        test::WhenModalShows<TFLinkAction> act([&](TFLinkAction& d) {
            d.PageControl1->setCurrentWidget(d.TSnormal);
            {
                // The override lasts for this one click, so the dialog opens and is cancelled
                // under the real values and the single question can be blamed on OK.
                SystemInfoOverride low(lowAndNo());
                d.BOk->click();
            }
            stayedOpen = d.isVisible();
            d.BAnnulla->click();
        });
        form->action("Collegamentospeciale1")->trigger();
        EXPECT_TRUE(act.came());
        EXPECT_FALSE(pick.came());
    }
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(boxes->texts(), std::vector<std::string>{question});
    EXPECT_EQ(linkOfSelection(), nullptr);
    EXPECT_EQ(specialLinks(), before);

    // The properties of a link: its target button opens nothing either.
    auto made = std::make_unique<TXBKoggetto>(&form->mainXBKset());
    (void)made->SetType(speclink);
    made->Clear();
    made->SetInUse();
    made->SetState(1);
    made->Record().SpecialLink().SetAnchor(-1);
    // A target on page 2 gives the label a page name to show, so a change made by the button could
    // be seen.
    made->Record().SpecialLink().SetTarget(page(2)->IsContainedIn(page(1)));
    TXBKoggetto* shown = TXBKoggetto::Register(std::move(made));
    box()->GetTextAttributes()->SetLink(shown);
    form->UpdateTextInterface();
    QString label;
    QString labelBefore;
    {
        test::WhenModalShows<TFCollega> pick([](TFCollega& d) { d.reject(); });
        test::WhenModalShows<TFLinkAction> act([&](TFLinkAction& d) {
            labelBefore = d.LabelPag->text();
            {
                SystemInfoOverride low(lowAndNo());
                d.BscegliPag->click();
            }
            label = d.LabelPag->text();
            d.BAnnulla->click();
        });
        form->action("Proprietcollegamento2")->trigger();
        EXPECT_TRUE(act.came());
        EXPECT_FALSE(pick.came());
    }
    // lowAndNo emptied the recorder again, so one entry here means that the target button asked
    // once by itself.
    EXPECT_EQ(boxes->texts(), std::vector<std::string>{question});
    EXPECT_EQ(labelBefore, QStringLiteral("(") + QString::fromStdString(page(2)->GetName()) + QStringLiteral(")"));
    EXPECT_EQ(label, labelBefore);
}

// The example book's page "Due cornici" shows two frames, "Sopra" and
// "Sotto", each with a page of its own.
struct FramedPageLinks : ::testing::Test {
    FramedPageLinks()
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        book = config.folder() / "esempio.xbk";
        fs::copy_file(test::exampleBook(), book);
        EXPECT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
    }
    ~FramedPageLinks() override
    {
        // The form goes first, while the services it uses still exist. Objects given to
        // deleteLater wait for an event loop that never runs here, so they are deleted explicitly
        // before the other members are destroyed.
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    int pageNamed(const std::string& title)
    {
        // Free and missing slots are skipped, and the first live page with the title wins. The
        // result is an index for SetMainPageNumber or ShowPage, and -1 when no page has that name.
        for (int i = 0; i < form->mainXBKset().ObjectCount(testoHtml); ++i)
            if (const TXBKoggetto* p = form->mainXBKset().GetObject(testoHtml, i);
                p && !p->IsFree() && p->GetName() == title)
                return i;
        return -1;
    }
    // The first word of a frame's page selected, as the author drags over it.
    TXBKbox* selectWordIn(const char* frameName)
    {
        // Returns null when the frame, its page view or its box is missing, so callers check the
        // result before they send keys to it.
        TXBKFrame* frame = TXBKCustomFrameSet::FindFrameByName(&form->Editor(), frameName);
        TXBKbox* b = frame && frame->PageView() ? frame->PageView()->Box() : nullptr;
        if (!b)
            return nullptr;
        b->setFocus();
        const TXBKPos start = b->TextStartPos();
        TXBKPos end = start;
        end.character += 4;
        b->SetSelection(start, end);
        form->Editor().SelectionChanged(b);
        form->UpdateTextInterface();
        return b;
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    // Filled in by MakeScriptedWriter and not deleted here.
    test::ScriptedDialogServices* dialogs = nullptr;
    std::unique_ptr<writer::TMainForm> form;
    fs::path book;
};

// A click in the middle of a frame of the preview, as a person makes it.
void clickPreviewFrame(TXBKFrame* frame)
{
    // QTest sends the click straight to the widget it is given, without looking for a child under
    // the point, so the innermost child is found first. Its position is then converted: in a 200
    // by 100 panel the centre is (99, 49), which for a child at (20, 10) becomes (79, 39).
    QWidget* inner = frame->InnerPanel();
    QWidget* target = inner->childAt(inner->rect().center());
    if (!target)
        target = inner;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(inner, inner->rect().center()));
}

// The colour the preview shows near a frame's top left corner.
QColor shownColour(TInsiemeCornici& preview, TXBKFrame* frame)
{
    // Draws the preview as it looks now and reads one pixel three steps inside the frame's panel.
    // Callers compare it with an earlier pixel of the same preview, so no fixed colour is assumed.
    const QImage image = preview.grab().toImage();
    return image.pixelColor(frame->InnerPanel()->mapTo(&preview, QPoint(3, 3)));
}

// A word of the upper frame, F5, "Altra cornice, o finestra": a click on a
// frame of the preview puts its name in "Nome cornice:" and shades it; a
// name typed and "Seleziona" shade that frame instead; OK makes the link
// that shows its page in the frame of that name.
TEST_F(FramedPageLinks, APreviewFrameIsNamedByAClickAndPickedByItsName)
{
    const int framed = pageNamed("Due cornici");
    ASSERT_GE(framed, 0);
    form->Editor().SetMainPageNumber(framed);
    pump();
    TXBKbox* word = selectWordIn("Sopra");
    ASSERT_NE(word, nullptr);
    const int chapter = pageNamed("Indice");
    ASSERT_GE(chapter, 0);
    test::WhenModalShows<TFCollega> pick([&](TFCollega& d) {
        d.Pages->ShowPage(chapter);
        d.BOk->click();
    });
    QString afterClick;
    bool clickShaded = false, typedShaded = false, otherPlain = false;
    test::WhenModalShows<TFLinkAction> act([&](TFLinkAction& d) {
        QTabBar* bar = d.PageControl1->tabBar();
        d.PageControl1->setCurrentWidget(d.TScornice);
        ASSERT_EQ(bar->currentIndex(), d.PageControl1->indexOf(d.TScornice));
        pump();
        TInsiemeCornici& preview = *d.InsiemeCorniciFrame;
        ASSERT_TRUE(preview.isVisible());
        TXBKFrame* sopra = TXBKCustomFrameSet::FindFrameByName(&preview, "Sopra");
        TXBKFrame* sotto = TXBKCustomFrameSet::FindFrameByName(&preview, "Sotto");
        ASSERT_TRUE(sopra && sotto);
        // Taken before any click, and used as the unshaded colour for both frames. This relies on
        // the two looking alike at that spot while neither is chosen.
        const QColor plain = shownColour(preview, sopra);
        clickPreviewFrame(sotto);
        pump();
        afterClick = d.EditNome->text();
        clickShaded = shownColour(preview, sotto) != plain;
        // The click has already put "Sotto" in the field; selecting it makes the typed name
        // replace that text rather than join it.
        d.EditNome->selectAll();
        QTest::keyClicks(d.EditNome, QStringLiteral("Sopra"));
        QTest::mouseClick(d.BApplica, Qt::LeftButton);
        pump();
        typedShaded = shownColour(preview, sopra) != plain;
        otherPlain = shownColour(preview, sotto) == plain;
        QTest::mouseClick(d.BOk, Qt::LeftButton);
    });
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(word, Qt::Key_F5);
    pump();
    ASSERT_TRUE(act.came());
    EXPECT_EQ(afterClick, "Sotto");
    EXPECT_TRUE(clickShaded) << "the clicked frame looks as before";
    EXPECT_TRUE(typedShaded) << "the frame named and selected looks as before";
    EXPECT_TRUE(otherPlain) << "the frame clicked before stays shaded";
    ASSERT_TRUE(pick.came());
    TXBKbox* box = selectWordIn("Sopra");
    ASSERT_NE(box, nullptr);
    TXBKoggetto* link = box->GetTextAttributes() ? box->GetTextAttributes()->GetLink() : nullptr;
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(link->Kind(), speclink);
    const auto f = std::as_const(*link).Record().SpecialLink();
    EXPECT_EQ(f.TargetMode(), 1);
    EXPECT_EQ(f.WindowName(), "Sopra");
    // The name came from the dialog's own field, so no question was needed. In
    // EachTabStoresItsActionAndStyle the same tab is left without a frame and the name comes from
    // the queued answer.
    EXPECT_EQ(dialogs->asked, 0);
}

} // namespace
