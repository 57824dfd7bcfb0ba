// The spell checker and the document's language through the main window: a
// loaded book switches the checker to its language when a dictionary for it
// is installed, a language without one is reported and changes nothing, and
// a new book takes the checker's language; a language decided while the
// start-up dictionary is read stays when it arrives. The installed Italian
// dictionaries (it_IT, it_CH) are the ones the program finds.
#include "editor/spell/SpellLocales.h"
#include "editor/spell/TOzSpellChecker.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "model/XBKheader.h"
#include "model/u3UtilsOptions.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/options/TFopzProg.h"
#include "writer/dialogs/options/WriterSettings.h"

#include <QComboBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include <future>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Every test starts from a window whose checker is set to Italian. Tests derived from this fixture
// pass hooks, which have to be ready before the constructor runs because it builds the window
// itself.
struct SpellLanguage : ::testing::Test {
    explicit SpellLanguage(writer::MainFormHooks hooks = {})
    {
        // The checker starts in Italian, as the settings say.
        writer::WriteSettingNumber("lang", kLangItalian, "orto");
        // Built only after the setting above is written, so the language is already in the
        // settings when the window starts.
        form = test::MakeScriptedWriter(boxes, dialogs, std::move(hooks));
    }
    ~SpellLanguage() override
    {
        // The window goes while `config` and `boxes` are still alive. Objects it left to
        // deleteLater() are then deleted by hand, since no event loop runs here to do it before
        // the next test.
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Writes a one-page book whose header names `language`. The language number is part of the
    // file name, so books in different languages can exist side by side, while a second call with
    // the same language writes to the same path. The failure check is an EXPECT because an ASSERT
    // can't be used in a function that returns a value.
    fs::path book(TLanguage language)
    {
        const fs::path file = config.folder() / ("lingua" + std::to_string(language) + ".xbk");
        TXBKset set;
        set.New();
        views::addPage(set, views::pageMarkup("Una pagina"));
        set.Header().setU16(XBKheader::LanguageAt, language);
        EXPECT_TRUE(set.SaveToFile(file));
        return file;
    }
    // Runs the event loop while waiting, so work posted to the window can arrive. Gives false
    // after 20 seconds, which is why callers assert the result.
    bool waitForDictionary() { return QTest::qWaitFor([&] { return form->spellAvailable(); }, 20000); }
    TLanguage documentLanguage() { return std::as_const(form->mainXBKset()).Header().u16(XBKheader::LanguageAt); }

    // Declared first, so it exists before the constructor body writes a setting and outlives the
    // window and the recorder.
    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
};

// All steps run in one window, each starting from the language the one before left, so their order
// is part of the test.
TEST_F(SpellLanguage, TheCheckerFollowsTheLoadedBookAndANewBookTakesTheChecker)
{
    form->show();
    ASSERT_TRUE(waitForDictionary());
    ASSERT_EQ(form->OzSpellChecker1().Language(), kLangItalian);
    struct Step {
        TLanguage opened; // 0: "Nuovo ebook"
        TLanguage checker;
        bool reported;
    };
    // The first new book must come out Swiss although the settings started with Italian: it
    // follows the checker as it is now. The English book then leaves the checker Swiss, and the
    // last new book comes out Italian because the Italian book was loaded just before it.
    const Step steps[] = {
        {kLangItalianSwiss, kLangItalianSwiss, false},
        {0, kLangItalianSwiss, false},
        // No English dictionary is installed: the checker keeps its language.
        {kLangEnglishUS, kLangItalianSwiss, true},
        {kLangItalian, kLangItalian, false},
        {0, kLangItalian, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << "opened " << s.opened);
        // A report left from the step before would otherwise be counted as this step's.
        form->statusBar()->clearMessage();
        if (s.opened) {
            ASSERT_TRUE(form->OpenFile(book(s.opened)));
        } else {
            form->action("FileNewItem")->trigger();
            EXPECT_EQ(documentLanguage(), s.checker) << "a new book is checked in the checker's language";
        }
        pump();
        EXPECT_EQ(form->OzSpellChecker1().Language(), s.checker);
        EXPECT_TRUE(form->OzSpellChecker1().IsOpen());
        // Compared with `reported` both ways: a missing report fails the step, and so does one
        // that wasn't expected.
        EXPECT_EQ(form->statusBar()->currentMessage().startsWith(QStringLiteral("Nessun dizionario")), s.reported)
            << form->statusBar()->currentMessage().toStdString();
    }
    // A language without a dictionary is reported in the status bar alone, never in a message box.
    EXPECT_TRUE(boxes->calls().empty());
}

// Nothing holds the start-up read here, so it may finish before or after the book is opened. The
// outcome has to be the same.
TEST_F(SpellLanguage, ABookOpenedBeforeTheDictionaryIsCheckedInItsLanguage)
{
    form->show();
    ASSERT_TRUE(form->OpenFile(book(kLangItalianSwiss)));
    ASSERT_TRUE(waitForDictionary());
    pump();
    EXPECT_EQ(form->OzSpellChecker1().Language(), kLangItalianSwiss);
    EXPECT_TRUE(form->OzSpellChecker1().IsOpen());
}

// The window's start-up read of the dictionary, held until the test lets it
// finish: what the user does meanwhile comes before its arrival.
struct SpellDictionaryHeld : SpellLanguage {
    // Shared by the test and the loading hook, which blocks on it while the test goes on. `read`
    // is therefore touched only under `readMutex`; `releasedOnce` needs no lock, as only release()
    // uses it.
    struct Gate {
        std::promise<void> released;
        // Taken from `released`, so it must be declared after it. Being a shared future, it can be
        // waited on by more than one read, and once released it lets later reads pass at once.
        std::shared_future<void> held = released.get_future().share();
        bool releasedOnce = false;
        std::mutex readMutex;
        std::vector<TLanguage> read;
    };
    // The gate is made before the base class because the base constructor already builds the
    // window with the hook. In the second constructor the base is initialised before the member,
    // so `g` is still whole when hooksFor() copies it and is moved only afterwards.
    SpellDictionaryHeld() : SpellDictionaryHeld(std::make_shared<Gate>()) {}
    explicit SpellDictionaryHeld(std::shared_ptr<Gate> g) : SpellLanguage(hooksFor(g)), gate(std::move(g)) {}
    // Before the window goes: it waits for its reader.
    ~SpellDictionaryHeld() override { release(); }
    // The hook keeps its own share of the gate, so the gate lives as long as the window may still
    // call it.
    static writer::MainFormHooks hooksFor(std::shared_ptr<Gate> gate)
    {
        writer::MainFormHooks h;
        h.loadSpellEngine = [gate](TLanguage language, const fs::path& userDictionary) {
            {
                // The language is noted before the wait, so readStarted() turns true while the
                // read is still held. The inner block drops the lock first; kept during the wait,
                // it would block languagesRead() in the test and release() would never be reached.
                std::lock_guard lock(gate->readMutex);
                gate->read.push_back(language);
            }
            gate->held.wait();
            return TOzSpellChecker::LoadEngine(language, userDictionary);
        };
        return h;
    }
    void release()
    {
        // Setting a promise twice throws, and the destructor calls this again after a test has
        // released the gate. Only the call that finds the flag false sets the value.
        if (!std::exchange(gate->releasedOnce, true))
            gate->released.set_value();
    }
    // Returns a copy made under the lock, so the caller can compare it while another read adds to
    // the list.
    std::vector<TLanguage> languagesRead()
    {
        std::lock_guard lock(gate->readMutex);
        return gate->read;
    }
    bool readStarted() { return !languagesRead().empty(); }

    std::shared_ptr<Gate> gate;
};

TEST_F(SpellDictionaryHeld, TheLanguageChosenInTheOptionsStaysWhenTheDictionaryArrivesLater)
{
    form->show();
    // Without this wait the options could be used before the start-up read had begun, and the test
    // would prove nothing about a late arrival.
    ASSERT_TRUE(QTest::qWaitFor([&] { return readStarted(); }));
    ASSERT_EQ(languagesRead(), std::vector<TLanguage>{kLangItalian});
    // A book opened before the dictionary came; the options open the checker themselves.
    ASSERT_TRUE(form->OpenFile(book(kLangItalianSwiss)));
    ASSERT_FALSE(form->OzSpellChecker1().IsOpen());
    int chosen = 0;
    // Set up before the action is triggered, since the dialog has to be answered while it is open.
    test::WhenModalShows<TFopzProg> act([&](TFopzProg& d) {
        auto* pages = d.findChild<QTabWidget*>("PageControl1");
        pages->setCurrentWidget(d.findChild<QWidget*>("TSspell"));
        auto* lang = d.findChild<QComboBox*>("CBlang");
        // The loop takes the first installed language other than the one the dialog opened with:
        // if that is Italian, Swiss is chosen. `chosen` stays 0 when there is no other, which is
        // caught after the dialog closes.
        const int opened = lang->currentData().toInt();
        for (int i = 0; i < lang->count() && !chosen; ++i)
            if (lang->itemData(i).toInt() != opened)
                chosen = lang->itemData(i).toInt();
        lang->setCurrentIndex(lang->findData(chosen));
        d.findChild<QPushButton*>("BOk")->click();
    });
    form->action("Opzionidelprogramma1")->trigger();
    ASSERT_TRUE(act.came());
    ASSERT_NE(chosen, 0) << "hunspell-it installs it_IT and it_CH";
    ASSERT_EQ(form->OzSpellChecker1().Language(), chosen);

    release();
    // The link to the editor marks the arrival. IsOpen() would not do, since the options have
    // already opened the checker.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Editor().LinkedSpellChecker() != nullptr; }));
    pump();
    EXPECT_EQ(form->OzSpellChecker1().Language(), chosen);
    EXPECT_TRUE(form->OzSpellChecker1().IsOpen());
    EXPECT_TRUE(form->spellAvailable());
    EXPECT_EQ(ReadSubOption("orto", "lang"), std::to_string(chosen));
    // The list still holds the one start-up read: the late dictionary neither replaced the chosen
    // language nor caused another read through the hook.
    EXPECT_EQ(languagesRead(), std::vector<TLanguage>{kLangItalian}) << "nothing read again";
    EXPECT_TRUE(boxes->calls().empty());
}

TEST_F(SpellDictionaryHeld, ADictionaryReadForALanguageTheCheckerLeftIsReadAgainInItsLanguage)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return readStarted(); }));
    // The checker, still closed, changes language while the Italian is read.
    form->OzSpellChecker1().SetLanguage(kLangItalianSwiss);
    release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->spellAvailable(); }));
    pump();
    // Italian was asked for at start-up, then Swiss once the Italian engine arrived for a checker
    // that had moved on. The second read isn't held, as the gate is already open.
    EXPECT_EQ(languagesRead(), (std::vector<TLanguage>{kLangItalian, kLangItalianSwiss}));
    EXPECT_EQ(form->OzSpellChecker1().Language(), kLangItalianSwiss);
    EXPECT_TRUE(form->OzSpellChecker1().IsOpen());
    EXPECT_EQ(form->Editor().LinkedSpellChecker(), &form->OzSpellChecker1());
}

// Here the options are confirmed unchanged, which only opens the checker. The book loaded next has
// to switch an open checker, and the late start-up dictionary must not switch it back.
TEST_F(SpellDictionaryHeld, ABookOpenedAfterTheOptionsOpenedTheCheckerIsCheckedInItsLanguage)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return readStarted(); }));
    int opened = 0;
    test::WhenModalShows<TFopzProg> act([&](TFopzProg& d) {
        d.findChild<QTabWidget*>("PageControl1")->setCurrentWidget(d.findChild<QWidget*>("TSspell"));
        opened = d.findChild<QComboBox*>("CBlang")->currentData().toInt();
        d.findChild<QPushButton*>("BOk")->click();
    });
    form->action("Opzionidelprogramma1")->trigger();
    ASSERT_TRUE(act.came());
    ASSERT_TRUE(form->OzSpellChecker1().IsOpen());
    // Picks whichever of the two installed languages the dialog did not show, so opening the book
    // always asks for a change: Italian shown gives a Swiss book.
    const TLanguage other = opened == kLangItalian ? kLangItalianSwiss : kLangItalian;
    ASSERT_TRUE(form->OpenFile(book(other)));
    // Checked before the release: the switch must not depend on the held read.
    EXPECT_EQ(form->OzSpellChecker1().Language(), other);
    release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Editor().LinkedSpellChecker() != nullptr; }));
    pump();
    EXPECT_EQ(form->OzSpellChecker1().Language(), other);
    EXPECT_TRUE(form->OzSpellChecker1().IsOpen());
}

} // namespace
