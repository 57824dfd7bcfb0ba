/*
 * Plays a user at the spelling dialog: scripted steps look at the widgets and press buttons while
 * a check runs over a fake document. The checker creates the dialog through the fixture's factory,
 * and whenever the dialog waits for an answer the next step runs from the event loop. A step has
 * to give the answer that lets the check go on, and when the script is used up the fixture presses
 * Close so that a modal loop cannot hang. After the run the tests compare the document, the
 * engine's memory and the statuses seen.
 */
#include "editor/spell/qt/TOzSpellerDialog.h"

#include "model/MessageBoxRecorder.h"
#include "editor/spell/SpellDocumentWalk.h"
#include "platform/Registry.h"
#include "tests/spell_qt/FakeSpellDocument.h"
#include "tests/support/FakeSpell.h"
#include "tests/support/TempConfig.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace kq {
namespace {

using Step = std::function<void(TOzSpellerDialog&)>;

// Reads the suggestions in the order shown, since the tests check the order as well.
std::vector<std::string> variants(const TOzSpellerDialog& d)
{
    std::vector<std::string> out;
    for (int i = 0; i < d.Variants->count(); ++i)
        out.push_back(d.Variants->item(i)->text().toStdString());
    return out;
}

class SpellerDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The checker takes ownership; the plain pointer serves to script answers and to ask the
        // engine afterwards what it has learned. It dangles once a test closes the checker and
        // opens another engine.
        engine = new test::FakeSpellEngine({"il", "gatto", "la", "pappa", "uno", "qui", "mangia", "ciao", "Ciao", "mondo", "parola"},
                                           {{"mangai", {"mangia", "manga"}}});
        checker.OpenWith(std::unique_ptr<SpellEngine>(engine));
        checker.SetLanguage(kLangItalian); // ignored while open: stays 1033
        // Keeps a plain pointer to a dialog the checker owns. Tests read it after the run, so the
        // dialog has to outlive the check that created it.
        checker.SetDialogFactory([this](TOzSpellChecker& c) -> std::unique_ptr<SpellDialog> {
            auto d = std::make_unique<TOzSpellerDialog>(c, messages);
            dialog = d.get();
            // The queued connection delivers the signal after the dialog has returned to its event
            // loop, so a step can click a button without re-entering the code that announced the
            // wait.
            QObject::connect(d.get(), &TOzSpellerDialog::waitingForUser, d.get(), [this](int status) {
                statuses.push_back(status);
                // Every step runs once the dialog waits; a script that runs out closes it.
                if (next < steps.size())
                    steps[next++](*dialog);
                else
                    dialog->CancelButton->click();
            }, Qt::QueuedConnection);
            return d;
        });
    }

    test::FakeSpellEngine* engine = nullptr;
    MessageBoxRecorder messages;
    TOzSpellChecker checker;
    TOzSpellerDialog* dialog = nullptr;
    std::vector<Step> steps;
    // Counts the steps that have run. A test with a second run has to set it back to 0, or the new
    // script is skipped and Close pressed.
    std::size_t next = 0;
    std::vector<int> statuses;
};

TEST_F(SpellerDialogTest, CaptionsAndPrompts)
{
    // A separate checker that was never opened, because SetLanguage() has no effect on the
    // fixture's open one.
    TOzSpellChecker closed;
    closed.SetLanguage(kLangItalian);
    TOzSpellerDialog d(closed, messages);
    EXPECT_EQ(d.windowTitle().toStdString(), "Controllo ortografico Italiano (Italia)");
    const std::pair<QWidget*, const char*> captions[] = {
        {d.ChangeButton, "&Cambia"}, {d.ChangeAllButton, "Cambia &Tutto"}, {d.SkipButton, "&Ignora"},
        {d.SkipAllButton, "I&gnora Tutto"}, {d.DelButton, "Ca&ncella"}, {d.CancelButton, "C&hiudi"},
        {d.CancelEdit, "Annulla &edit"}, {d.StartButton, "Ini&zia"}, {d.Bresume, "&Riprendi"},
        {d.BSalta, "&Salta la pagina"}, {d.AddButton, "&Aggiungi"},
    };
    for (auto [widget, caption] : captions)
        EXPECT_EQ(static_cast<QPushButton*>(widget)->text().toStdString(), caption);
    EXPECT_EQ(d.Label2->text().toStdString(), "Correggi la parola in rosso o scegli uno dei &suggerimenti:");
    EXPECT_EQ(d.Label3->text().toStdString(), "Controllo in corso...");
    EXPECT_EQ(d.ProgressBar1->maximum(), 100);
    closed.SetLanguage(kLangItalianSwiss);
    // The title follows a change of language through this call.
    d.LanguageChanged();
    EXPECT_EQ(d.windowTitle().toStdString(), "Controllo ortografico Italiano (Svizzera)");
}

TEST_F(SpellerDialogTest, WalksThreePagesAndReturnsToThePageShown)
{
    // Page 1 is the one shown at first, so the walk has to leave it for page 0 and come back at
    // the end.
    test::FakeSpellDocument doc({{"il gatto mangai", "", "la pappa"}, {"uno zorro qui zorro"}, {"la bla"}}, 1);
    steps = {
        [](TOzSpellerDialog& d) {
            EXPECT_EQ(d.InfoMsg->text().toStdString(), "Parola sconosciuta:");
            EXPECT_EQ(d.Misspelling->toPlainText().toStdString(), "il gatto mangai");
            EXPECT_EQ(variants(d), (std::vector<std::string>{"mangia", "manga"}));
            EXPECT_TRUE(d.BSalta->isVisible());
            EXPECT_TRUE(d.ChangeAllButton->isEnabled());
            EXPECT_TRUE(d.AddButton->isEnabled());
            EXPECT_FALSE(d.Panel1->isVisible());
            QTest::mouseClick(d.ChangeButton, Qt::LeftButton);
        },
        [](TOzSpellerDialog& d) {
            EXPECT_EQ(d.Misspelling->toPlainText().toStdString(), "uno zorro qui zorro");
            EXPECT_EQ(d.Label2->text().toStdString(), "Correggi la parola in rosso.");
            // The engine has no suggestion for zorro, so there is nothing to change it to until
            // the word is edited.
            EXPECT_FALSE(d.ChangeButton->isEnabled());
            // Leaves the whole page: its second zorro is not offered, and the next step already
            // sees bla on page 2.
            QTest::mouseClick(d.BSalta, Qt::LeftButton);
        },
        [](TOzSpellerDialog& d) { QTest::mouseClick(d.AddButton, Qt::LeftButton); },
    };
    SpellCheckDocument(checker, doc);
    // Every step ran. A further stop would not raise next but press Close, which the check of
    // Cancelled() below would show.
    EXPECT_EQ(next, steps.size());
    EXPECT_EQ(doc.visited, (std::vector<int>{0, 1, 2, 1}));
    // The nested setting is off on the three pages being checked and already on again when page 1
    // is shown last.
    EXPECT_EQ(doc.nestedWhenShown, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(doc.shown, 1);
    EXPECT_TRUE(doc.nested);
    EXPECT_TRUE(doc.autoSpell);
    EXPECT_EQ(doc.timerRestarts, (std::vector<int>{0}));
    EXPECT_EQ(doc.pages[0][0], "il gatto mangia");
    EXPECT_EQ(doc.undo, (std::vector<std::string>{"il gatto mangai"})); // one undo step
    EXPECT_EQ(doc.pages[1][0], "uno zorro qui zorro");                   // skipped
    EXPECT_FALSE(checker.Cancelled());
    EXPECT_EQ(engine->Verify("bla", 0, true).status, kSpellNoErrors);   // added
    // A replacement taken from the list is remembered, so the engine now answers mangai with a
    // change and not as an unknown word.
    EXPECT_EQ(engine->Verify("mangai", 0, true).status, kSpellReturningChangeOnce);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(messages.calls().empty());
}

TEST_F(SpellerDialogTest, CloseEndsTheWholeRun)
{
    test::FakeSpellDocument doc({{"uno zorro"}, {"uno zorro"}, {"uno zorro"}}, 2);
    steps = {[](TOzSpellerDialog& d) { QTest::mouseClick(d.CancelButton, Qt::LeftButton); }};
    SpellCheckDocument(checker, doc);
    // The first error is on page 0; pages 1 and 2 are not walked, and the 2 is the return to the
    // page shown before.
    EXPECT_EQ(doc.visited, (std::vector<int>{0, 2}));
    EXPECT_TRUE(checker.Cancelled());
    EXPECT_EQ(statuses.size(), 1u);
}

TEST_F(SpellerDialogTest, EscapeAndClosingTheWindowEndTheRunLikeClose)
{
    // Neither way goes through the Close button, yet both must leave the checker cancelled and the
    // dialog hidden.
    const std::vector<Step> ways = {
        [](TOzSpellerDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](TOzSpellerDialog& d) { d.close(); },
    };
    for (const Step& way : ways) {
        test::FakeSpellDocument doc({{"uno zorro"}, {"uno zorro"}});
        steps = {way};
        // The second way uses the same fixture, so its script has to start from the beginning.
        next = 0;
        SpellCheckDocument(checker, doc);
        // The first 0 is the page being checked, the second the return to the page shown at first;
        // page 1 is not reached.
        EXPECT_EQ(doc.visited, (std::vector<int>{0, 0}));
        EXPECT_TRUE(checker.Cancelled());
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(doc.selection.paragraph, -1); // the end of the run deselected the word
    }
}

TEST_F(SpellerDialogTest, SuggestsTheCapitalAndCollapsesExtraSpaces)
{
    // Script() makes the engine give a fixed status for a text, here for errors that a plain word
    // list cannot produce.
    engine->Script("ciao", kSpellNoSentenceStartCap);
    engine->Script("parola   .", kSpellExtraSpaces);
    test::FakeSpellDocument doc({{"ciao mondo parola   ."}});
    steps = {
        [](TOzSpellerDialog& d) {
            EXPECT_EQ(d.InfoMsg->text().toStdString(), "Errore nella maiuscola a inizio frase:");
            // The engine was given suggestions for mangai only, so this one is made from the word
            // itself.
            EXPECT_EQ(variants(d), (std::vector<std::string>{"Ciao"}));
            EXPECT_TRUE(d.ChangeButton->isEnabled());
            // The word is spelt correctly and only its place is wrong, so changing, skipping or
            // adding it everywhere is not offered.
            EXPECT_FALSE(d.ChangeAllButton->isEnabled());
            EXPECT_FALSE(d.SkipAllButton->isEnabled());
            EXPECT_FALSE(d.AddButton->isEnabled());
            EXPECT_FALSE(d.BSalta->isVisible()); // a page check
            d.ChangeButton->click();
        },
        [](TOzSpellerDialog& d) {
            EXPECT_EQ(d.InfoMsg->text().toStdString(), "Spazi extra:");
            // The three blanks before the full stop become one; the replacement covers the word,
            // the blanks and the stop.
            EXPECT_EQ(variants(d), (std::vector<std::string>{"parola ."}));
            d.ChangeButton->click();
        },
    };
    SpellCheckPage(checker, doc);
    EXPECT_EQ(statuses, (std::vector<int>{kSpellNoSentenceStartCap, kSpellExtraSpaces}));
    EXPECT_EQ(doc.pages[0][0], "Ciao mondo parola .");
}

TEST_F(SpellerDialogTest, StatusesWithoutSuggestionsAndRepeatedWords)
{
    engine->Script("3gatti", kSpellInitialNumeral);
    // Repeated words are reported on request, so the option is added to the defaults instead of
    // replacing them.
    checker.SetOptions(kDefaultSpellOptions | SpellOptionBit(spoFindRepeatWord));
    test::FakeSpellDocument doc({{"il il gatto 3gatti"}});
    steps = {
        [](TOzSpellerDialog& d) {
            EXPECT_EQ(d.InfoMsg->text().toStdString(), "Parole ripetute:");
            // For a repeated word Delete takes the place of Change; the next step checks that the
            // buttons swap back for another status.
            EXPECT_TRUE(d.DelButton->isVisible());
            EXPECT_FALSE(d.ChangeButton->isVisible());
            EXPECT_FALSE(d.AddButton->isEnabled());
            d.DelButton->click();
        },
        [](TOzSpellerDialog& d) {
            EXPECT_EQ(d.InfoMsg->text().toStdString(), "Numeri all'inizio di una parola:");
            EXPECT_FALSE(d.DelButton->isVisible());
            EXPECT_TRUE(d.ChangeButton->isVisible());
            EXPECT_FALSE(d.ChangeButton->isEnabled());
            EXPECT_EQ(d.Variants->count(), 0);
            d.SkipButton->click();
        },
    };
    SpellCheckPage(checker, doc);
    // One il went together with one blank, so no double space is left, while the skipped 3gatti is
    // unchanged.
    EXPECT_EQ(doc.pages[0][0], "il gatto 3gatti");
    EXPECT_EQ(next, steps.size());
}

TEST_F(SpellerDialogTest, OnlyTheWordCanBeEditedInPlace)
{
    test::FakeSpellDocument doc({{"il gatto mangai la"}});
    steps = {[](TOzSpellerDialog& d) {
        QTextEdit* edit = d.Misspelling;
        QTextCursor cursor = edit->textCursor();
        EXPECT_EQ(cursor.position(), 9); // at the error
        // Offset 15 is just behind mangai, which covers 9 to 15, so the Backspaces remove its last
        // two letters.
        cursor.setPosition(15);
        edit->setTextCursor(cursor);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, "gix");
        // The word is now manggix. Add and Change All are off because they would apply to the word
        // as found, not to the edited text.
        EXPECT_TRUE(d.WordEdited());
        EXPECT_TRUE(d.CancelEdit->isVisible());
        EXPECT_TRUE(d.ChangeButton->isEnabled());
        EXPECT_FALSE(d.AddButton->isEnabled());
        EXPECT_FALSE(d.ChangeAllButton->isEnabled());
        d.CancelEdit->click(); // back to the word as found
        EXPECT_EQ(edit->toPlainText().toStdString(), "il gatto mangai la");
        EXPECT_TRUE(d.AddButton->isEnabled());
        EXPECT_FALSE(d.CancelEdit->isVisible());

        cursor.setPosition(15);
        edit->setTextCursor(cursor);
        // The second edit makes mangia: two letters removed from mangai and ia typed in their
        // place.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, "ia");
        cursor = edit->textCursor();
        // Only the word in error accepts typing, so the zz sent here must leave the text as it is.
        cursor.setPosition(1); // inside "il": protected
        edit->setTextCursor(cursor);
        QTest::keyClicks(edit, "zz");
        // Lets queued reactions to the typing run first, so that the comparison sees the final
        // text.
        QCoreApplication::processEvents();
        EXPECT_EQ(edit->toPlainText().toStdString(), "il gatto mangia la");
        d.ChangeButton->click();
    }};
    SpellCheckPage(checker, doc);
    EXPECT_EQ(doc.pages[0][0], "il gatto mangia la");
    // An edited word is not remembered as a change.
    EXPECT_EQ(engine->Verify("mangai", 0, true).status, kSpellUnknownInputWord);
}

TEST_F(SpellerDialogTest, ASuggestionClickedWhileEditingGoesIntoTheWord)
{
    test::FakeSpellDocument doc({{"il gatto mangai"}});
    steps = {[](TOzSpellerDialog& d) {
        // Any typed letter puts the dialog into the edited state, in which a clicked suggestion
        // goes into the text field.
        QTest::keyClicks(d.Misspelling, "x");
        ASSERT_TRUE(d.WordEdited());
        d.Variants->setCurrentRow(1);
        // Selecting a row from code does not send itemClicked, so the signal is emitted by hand.
        emit d.Variants->itemClicked(d.Variants->item(1));
        // The suggestion replaces the whole edited word, the typed x included, instead of being
        // inserted at the caret.
        EXPECT_EQ(d.Misspelling->toPlainText().toStdString(), "il gatto manga");
        d.ChangeButton->click();
    }};
    SpellCheckPage(checker, doc);
    EXPECT_EQ(doc.pages[0][0], "il gatto manga");
}

TEST_F(SpellerDialogTest, AnEngineErrorIsShownAndTheCheckGoesOn)
{
    test::TempFolder folder;
    // An ordinary file where the dictionary's folder should be: nothing can be created below it,
    // so saving an added word fails.
    std::ofstream(folder.path() / "file") << "x";
    // The fixture has already opened the checker with its own engine, which has to go before this
    // one is set.
    checker.Close();
    checker.OpenWith(std::make_unique<DictionaryEngine>(
        std::make_unique<test::FakeWords>(std::set<std::string, std::less<>>{"il"}),
        UserDictionary(folder.path() / "file" / "CUSTOM.DIC"))); // cannot be written
    test::FakeSpellDocument doc({{"il quorin zzz"}});
    steps = {[](TOzSpellerDialog& d) { d.AddButton->click(); },
             [&doc](TOzSpellerDialog& d) {
                 // quorin starts at 3 and zzz at 10. The failed Add must not move the check on, so
                 // the offset stays at 3 until Skip.
                 EXPECT_EQ(doc.selection.from, 3); // not added: the same word again
                 d.SkipButton->click();
             },
             [&doc](TOzSpellerDialog& d) {
                 EXPECT_EQ(doc.selection.from, 10);
                 d.SkipButton->click();
             }};
    SpellCheckPage(checker, doc);
    // The recorder takes the message in place of a real box, which would block the test.
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Errore spelling No 4"}));
    EXPECT_EQ(next, steps.size());
}

TEST_F(SpellerDialogTest, StartsAtTheWordHoldingTheCaret)
{
    test::FakeSpellDocument doc(std::vector<std::vector<std::string>>{{"zorro", "bla zorro gatto zorro"}});
    steps = {[](TOzSpellerDialog& d) {
        // The first zorro of the paragraph lies before the start word: blanked.
        EXPECT_EQ(d.Misspelling->textCursor().position(), 16);
        d.SkipButton->click();
    }};
    SpellCheckPage(checker, doc, 1, 12);
    // A single stop: neither the zorro of paragraph 0 nor the words before the caret's word are
    // offered.
    EXPECT_EQ(next, 1u);
}

TEST_F(SpellerDialogTest, AddedWordsPassAfterReopening)
{
    test::TempFolder folder;
    const auto path = folder.path() / "CUSTOM.DIC";
    // Each call builds a new engine whose word list knows only il. The file at path is all the two
    // engines share, so quorin passes the second time only if it was saved there.
    auto open = [&] {
        checker.Close();
        checker.OpenWith(std::make_unique<DictionaryEngine>(
            std::make_unique<test::FakeWords>(std::set<std::string, std::less<>>{"il"}), UserDictionary(path)));
    };
    open();
    test::FakeSpellDocument doc({{"il quorin"}});
    steps = {[](TOzSpellerDialog& d) { d.AddButton->click(); }};
    SpellCheckPage(checker, doc);
    open();
    // The engine is shared, so it is reached through With(), which hands it to the callback.
    EXPECT_EQ(checker.Engine()->With([](SpellEngine& e) { return e.Verify("il quorin", 0, true).status; }),
              kSpellNoErrors);
}

TEST_F(SpellerDialogTest, KeepsItsPositionWhenAskedTo)
{
    test::TempConfig config;
    // Setting a path is what makes the dialog store its position; the other tests leave it alone.
    checker.RegistryPathForWinPos = "Software\\KQ\\Quorin_\\orto";
    test::FakeSpellDocument doc({{"uno zorro"}});
    steps = {[](TOzSpellerDialog& d) {
        // Moved before the last answer, because the run ends with Skip and the position must be
        // stored by the time the check returns.
        d.move(40, 50);
        d.SkipButton->click();
    }};
    SpellCheckPage(checker, doc);
    const auto key = RegKey::open(RegRoot::CurrentUser, "Software\\KQ\\Quorin_\\orto");
    ASSERT_TRUE(key);
    // Compared with where the dialog ended up and not with 40, since the window system may place
    // it differently.
    EXPECT_EQ(key->readString("Left"), std::to_string(dialog->x()));
    EXPECT_TRUE(key->valueExists("Top"));
}

TEST_F(SpellerDialogTest, WaitsForStartWhenAsked)
{
    checker.WaitUserStartToBegin = true;
    test::FakeSpellDocument doc({{"uno zorro"}});
    // Queued before the check starts, because SpellCheckPage() does not return until the dialog is
    // done; the callback runs inside its event loop.
    QTimer::singleShot(0, [this] {
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->isVisible());
        // With WaitUserStartToBegin the dialog appears first and the engine is asked only after
        // Start, so no status is shown.
        EXPECT_EQ(dialog->ShownStatus(), 0); // nothing checked yet
        dialog->StartButton->click();
    });
    steps = {[](TOzSpellerDialog& d) { d.SkipButton->click(); }};
    SpellCheckPage(checker, doc);
    EXPECT_EQ(statuses, (std::vector<int>{kSpellUnknownInputWord}));
}

TEST_F(SpellerDialogTest, ANonModalDialogLeftByTheUserOffersToResume)
{
    checker.ModalDialog = false;
    std::vector<std::string> paragraphs{"uno zorro"};
    // Hands out the one paragraph and then empty texts, which tell the checker that there is no
    // more to check.
    checker.OnGetPar = [&](std::string& text, int&) {
        text = paragraphs.empty() ? std::string() : paragraphs.front();
        if (!paragraphs.empty())
            paragraphs.erase(paragraphs.begin());
    };
    int resumed = 0;
    checker.OnResume = [&] { ++resumed; };
    // The first step leaves the error unanswered, so the dialog keeps waiting while the test moves
    // the focus away. The second answers it after the resume.
    steps = {[](TOzSpellerDialog&) {}, [](TOzSpellerDialog& d) { d.SkipButton->click(); }};
    checker.Check(); // returns at once
    ASSERT_TRUE(dialog);
    // Check() has returned already, so the test has to run the event loop itself until the dialog
    // has stopped at zorro.
    ASSERT_TRUE(QTest::qWaitFor([&] { return next == 1; }, 5000));
    EXPECT_EQ(dialog->ShownStatus(), kSpellUnknownInputWord);

    QWidget other;
    other.show();
    // Activating another window is what counts as leaving the dialog. The user may edit the
    // document there, so the shown error is withdrawn and only resuming is offered.
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->Bresume->isVisible(); }, 5000));
    EXPECT_FALSE(dialog->SkipButton->isEnabled());
    EXPECT_EQ(dialog->Variants->count(), 0);
    EXPECT_TRUE(dialog->Misspelling->toPlainText().isEmpty());

    // Resuming offers an error again, which uses the second step; with that skipped and no
    // paragraph left, the dialog hides itself.
    dialog->Bresume->click();
    EXPECT_EQ(resumed, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 5000));
    EXPECT_EQ(next, 2u);
}

TEST_F(SpellerDialogTest, DoubleClickOnTheProgressPanelCloses)
{
    std::vector<std::string> paragraphs{"uno zorro"};
    // Gives the same paragraph every time and so never signals the end; the check stops only when
    // the dialog is closed.
    checker.OnGetPar = [&](std::string& text, int&) { text = paragraphs.front(); };
    // Replaces the fixture's factory, so no scripted steps are connected and closing is up to the
    // timer below.
    checker.SetDialogFactory([this](TOzSpellChecker& c) -> std::unique_ptr<SpellDialog> {
        auto d = std::make_unique<TOzSpellerDialog>(c, messages);
        dialog = d.get();
        // Started while the dialog is being created, so it fires as soon as the modal loop runs.
        QTimer::singleShot(0, d.get(), [this] {
            // The progress form comes first; never leave the modal loop running.
            EXPECT_TRUE(dialog->Panel1->isVisible());
            if (dialog->Panel1->isVisible())
                QTest::mouseDClick(dialog->Panel1, Qt::LeftButton);
            else
                dialog->CancelButton->click();
        });
        return d;
    });
    checker.Check();
    EXPECT_FALSE(dialog->isVisible());
}

} // namespace
} // namespace kq
