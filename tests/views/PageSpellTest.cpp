// The page view's background spell check and the frame set's spelling
// commands over real pages: marks appear once the timer fires, results for a
// freed page or an edited paragraph go nowhere, and the speller dialog walks
// a whole document.
#include "ViewsTestSupport.h"

#include "editor/DocumentUndo.h"
#include "editor/Markup.h"
#include "editor/qt/FrameSetSpellTarget.h"
#include "editor/qt/TXBKbox.h"
#include "editor/spell/TOzSpellChecker.h"
#include "editor/spell/qt/TOzSpellerDialog.h"
#include "tests/support/FakeSpell.h"
#include "tests/support/TempConfig.h"

#include <QImage>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace kq;
using namespace kq::views;

namespace {

// Pixels are compared for exact equality with this value, so a blended edge pixel of a wave is not
// counted.
const QRgb kMarkRed = qRgb(255, 0, 0);

// Counts the pure red pixels from column fromX rightwards. Comparing a count from 0 with one from
// a word's left edge shows whether anything is marked before that word.
int redPixels(QWidget& w, int fromX = 0)
{
    // In RGB32 pixel() gives full alpha, as qRgb() does, so the two values can be compared
    // directly.
    const QImage image = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = fromX; x < image.width(); ++x)
            if (image.pixel(x, y) == kMarkRed)
                ++n;
    return n;
}

// Pumps events until done() or the time is up.
template <class F>
bool pumpUntil(F done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The condition is asked once more after the loop, so a result that arrived in the last round
    // of events still counts.
    return done();
}

// An engine whose checks wait at a gate the test opens.
class GatedEngine : public test::FakeSpellEngine {
public:
    using FakeSpellEngine::FakeSpellEngine;
    // Runs on the checking thread. It reports its arrival before it waits, so a test that sees
    // entered knows the text has been handed over. The wait ends after 5000 sleeps of at least 1
    // ms, so a gate left shut cannot hold the thread for ever.
    SpellResult Verify(std::string_view text, std::size_t from, bool sentenceStart) override
    {
        entered = true;
        for (int i = 0; i < 5000 && !open.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return FakeSpellEngine::Verify(text, from, sentenceStart);
    }
    // Both flags are shared between the test's thread and the checking thread, hence atomic. The
    // gate starts open, so tests that do not shut it get plain fake checks.
    std::atomic<bool> open {true};
    std::atomic<bool> entered {false};
};

// Members are destroyed in reverse order: the checker goes first, while the folder holding its
// user dictionary and the environment setting still exist.
struct SpellWorld : ShownDocument {
    explicit SpellWorld(int pages = 0) : ShownDocument(pages)
    {
        set.AutoSpellCheck = true;
        set.SetLinkedSpellChecker(&checker);
    }
    // Opens the checker with a small word list. Words outside it, such as "mangai", "zorro" and
    // "bla", are errors, and "mangai" has the one suggestion "mangia".
    GatedEngine& openFake()
    {
        auto e = std::make_unique<GatedEngine>(std::set<std::string, std::less<>> {"il", "gatto", "la", "pappa", "uno", "qui", "mangia"},
                                               std::map<std::string, std::vector<std::string>> {{"mangai", {"mangia"}}});
        // The reference is taken before the move, because e is empty afterwards. The engine itself
        // stays at its address, now owned through the pointer given to the checker.
        GatedEngine& engine = *e;
        checker.OpenWith(std::move(e));
        return engine;
    }
    // Needs a shown page and a valid index, neither of which is checked. The reference points into
    // the box's list, so fetch it again once the paragraphs may have been replaced.
    TXBKparag& paragraph(int i) { return *box()->ParagraphList()[size_t(i)]; }

    test::TempFolder folder;
    test::ScopedEnv dictionaries {"KQ_HUNSPELL_DIR", "/usr/share/hunspell"};
    TOzSpellChecker checker;
};

TEST(PageSpell, AMisspellingIsUnderlinedOnceTheTimerFires)
{
    SpellWorld w;
    // The path is set before Open, so this test's user dictionary lies in the temporary folder.
    w.checker.UserDictionaryPath = w.folder.path() / "CUSTOM.DIC";
    w.checker.SetLanguage(kLangItalian);
    w.checker.Open();
    ASSERT_TRUE(w.checker.IsOpen()) << "hunspell-it is installed by scripts/install-deps";
    TXBKtesto* page = addPage(w.doc, pageMarkup("Il gatto mangai la pappa perch\xE9"));
    w.set.show();
    w.set.SetMainPageNumber(page->Index());
    TXBKpage* view = w.view();
    ASSERT_NE(w.box(), nullptr);
    EXPECT_TRUE(view->SpellTimerPending());
    EXPECT_EQ(redPixels(*w.box()), 0);

    // Waits for the mask and for the end of the thread, as a mark in the mask does not by itself
    // show that the thread has finished.
    ASSERT_TRUE(pumpUntil([&] { return w.paragraph(0).spellMask.find('!') != std::string::npos && !view->SpellThreadRunning(); },
                          6000));
    // The mask holds one character for each byte of the text. "mangai" takes positions 9 to 14 of
    // 31, and the \xE9 at the end counts as one.
    EXPECT_EQ(w.paragraph(0).spellMask, "         !!!!!!                ");
    pump(50);
    // The wave starts under "mangai", not before it.
    const TXBKparag& p = w.paragraph(0);
    // Adds up the left edge of "mangai": the line's offset and start, then the widths of the nine
    // characters of "Il gatto ".
    int wordX = p.lines.empty() ? 0 : p.lines[0].alignmentOffset + p.lines[0].xStart;
    for (int i = 0; i < 9; ++i)
        wordX += p.records[size_t(i)].width;
    const int before = redPixels(*w.box());
    EXPECT_GT(before, 0);
    // The same count from wordX as from 0 means that no red pixel lies to the left of the word.
    EXPECT_EQ(redPixels(*w.box(), wordX), before);

    // A word typed over "gatto" is checked once the timer fires again.
    FrameSetSpellTarget target(w.set);
    // The end is exclusive: characters 3 to 7 are "gatto". The replacement is one character
    // longer, so "mangai" moves from 9 to 10.
    target.SelectText(0, 3, 8);
    target.ReplaceSelection("gattto");
    EXPECT_EQ(w.paragraph(0).text, "Il gattto mangai la pappa perch\xE9");
    EXPECT_TRUE(view->SpellTimerPending());
    // A first mark at 3 tells the new mask from the old one, whose first mark was at 9.
    ASSERT_TRUE(pumpUntil([&] { return w.paragraph(0).spellMask.find('!') == 3 && !view->SpellThreadRunning(); }, 6000));
    EXPECT_EQ(w.paragraph(0).spellMask, "   !!!!!! !!!!!!                ");
    pump(50);
    EXPECT_GT(redPixels(*w.box()), before);
    ASSERT_EQ(DocumentUndo::Of(w.doc).List().Count(), 1u);
    EXPECT_EQ(DocumentUndo::Of(w.doc).List().Step(0).Caption(), "Sostituzione selezione con: gattto");

    // A read-only set checks nothing.
    w.paragraph(0).spellMask.clear();
    w.set.SetReadOnly(true);
    // The mask was cleared and a recheck is asked for, so the paragraph would be due for checking.
    // What keeps the thread from starting is the read-only state.
    w.view()->StartSpellThread(true);
    EXPECT_FALSE(w.view()->SpellThreadRunning());
}

TEST(PageSpell, RecheckLooksAgainAtCheckedParagraphs)
{
    SpellWorld w;
    GatedEngine& engine = w.openFake();
    TXBKtesto* page = addPage(w.doc, pageMarkup("il gatto") + pageMarkup("la pappa"));
    w.set.SetMainPageNumber(page->Index());
    TXBKpage* view = w.view();
    // Eight blanks, one for each character of "il gatto", stand for a paragraph already checked
    // without errors.
    w.paragraph(0).spellMask = "        ";
    for (const auto& [recheck, verifies] : {std::pair {false, 1}, std::pair {true, 2}}) {
        engine.verifies = 0;
        // The second paragraph loses its mask in both rounds, so it is due each time. The first
        // keeps one, which gives one engine call without recheck and two with it.
        w.paragraph(1).spellMask.clear();
        view->StartSpellThread(recheck);
        ASSERT_TRUE(pumpUntil([&] { return !view->SpellThreadRunning(); }, 4000));
        // One engine call per paragraph: the masked one is skipped without recheck.
        EXPECT_EQ(engine.verifies, verifies) << recheck;
    }
}

// Holds a check inside the engine, changes what it was started for, then lets it finish and looks
// for marks that should not be there.
TEST(PageSpell, ResultsForAnEditedParagraphOrAFreedPageGoNowhere)
{
    enum class Change { TextEdited, ParagraphsReplaced, PageFreed };
    for (Change change : {Change::TextEdited, Change::ParagraphsReplaced, Change::PageFreed}) {
        SpellWorld w;
        GatedEngine& engine = w.openFake();
        // The gate is shut before the check starts, so the change below is certain to come after
        // the text was handed over and before its result.
        engine.open = false;
        TXBKtesto* page = addPage(w.doc, pageMarkup("il gatto mangai"));
        w.set.SetMainPageNumber(page->Index());
        TXBKpage* view = w.view();
        view->StartSpellThread(false);
        // The worker holds the paragraph's text and waits in the engine.
        ASSERT_TRUE(pumpUntil([&] { return engine.entered.load(); }, 4000));
        switch (change) {
        case Change::TextEdited: {
            // An edit that does not stop the check: the text differs now.
            TXBKparag& p = w.paragraph(0);
            // The text is written straight into the paragraph, so the running check is not told.
            // Its result still describes "mangai", whose marks would fall on the corrected word.
            p.text = "il gatto mangia";
            p.spellMask.clear();
            engine.open = true;
            // Gives the late result time to arrive. Without this wait the test would pass before
            // anything could go wrong.
            pump(600);
            EXPECT_EQ(w.paragraph(0).spellMask.find('!'), std::string::npos);
            break;
        }
        case Change::ParagraphsReplaced: {
            engine.open = true;
            Paragraphs read;
            // The new paragraph has the same text as the old, so comparing texts alone would not
            // turn the late result away.
            const std::string markup = pageMarkup("il gatto mangai");
            MarkupStream stream(markup);
            ReadParagraphBlock(*w.box(), read, stream, false);
            w.box()->SetParagraphs(std::move(read));
            pump(600);
            EXPECT_EQ(w.paragraph(0).spellMask.find('!'), std::string::npos);
            break;
        }
        case Change::PageFreed:
            engine.open = true;
            // Page -1 shows nothing and frees the view, so the local view pointer must not be used
            // from here on. The late result then arrives with no page to go to.
            w.set.SetMainPageNumber(-1);
            EXPECT_EQ(w.view(), nullptr);
            pump(600);
            break;
        }
    }
}

// The checker is linked but was never opened. The factory notes any request for a dialog, so a
// command that got that far would be seen.
TEST(PageSpell, CommandsDoNothingWithoutAnOpenChecker)
{
    SpellWorld w(1);
    w.set.SetMainPageNumber(0);
    bool shown = false;
    w.checker.SetDialogFactory([&](TOzSpellChecker&) -> std::unique_ptr<SpellDialog> {
        shown = true;
        return nullptr;
    });
    w.set.SpellCheckPage(w.box(), 0, 0);
    w.set.SpellCheckDocument();
    w.set.SpellCheckFromCaret();
    w.set.RecheckSpelling();
    w.view()->StartSpellThread(false);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(w.view()->SpellThreadRunning());
}

TEST(PageSpell, TheDialogWalksARealDocumentAndReturnsToThePageShown)
{
    SpellWorld w;
    w.openFake();
    addPage(w.doc, pageMarkup("il gatto mangai"));
    addPage(w.doc, pageMarkup("uno zorro qui zorro"));
    addPage(w.doc, pageMarkup("la bla"));
    w.set.SetSaveOnExit(true);
    w.set.SetMainPageNumber(1);
    std::vector<int> shown; // the page on screen at every error

    MessageBoxRecorder messages;
    TOzSpellerDialog* dialog = nullptr;
    using Step = std::function<void(TOzSpellerDialog&)>;
    // One action for each expected stop: change "mangai" on page 0, pass over "zorro" on page 1,
    // add "bla" on page 2. Page 1 holds "zorro" twice but stops once, so BSalta covers the later
    // occurrence too.
    std::vector<Step> steps = {
        [](TOzSpellerDialog& d) { QTest::mouseClick(d.ChangeButton, Qt::LeftButton); },
        [](TOzSpellerDialog& d) { QTest::mouseClick(d.BSalta, Qt::LeftButton); },
        [](TOzSpellerDialog& d) { QTest::mouseClick(d.AddButton, Qt::LeftButton); },
    };
    size_t next = 0;
    std::vector<bool> nestedDuringRun;
    w.checker.SetDialogFactory([&](TOzSpellChecker& c) -> std::unique_ptr<SpellDialog> {
        auto d = std::make_unique<TOzSpellerDialog>(c, messages);
        dialog = d.get();
        // The connection is queued, so the click runs from the event loop after the dialog's
        // signal has returned. With the dialog as context, the connection ends when the dialog
        // does.
        QObject::connect(d.get(), &TOzSpellerDialog::waitingForUser, d.get(), [&](int) {
            nestedDuringRun.push_back(w.set.ShowNested());
            shown.push_back(w.view() ? w.view()->PageNumber() : -1);
            // An unexpected further error is answered with Cancel, so the walk ends and the test
            // fails instead of waiting for a user.
            if (next < steps.size())
                steps[next++](*dialog);
            else
                dialog->CancelButton->click();
        }, Qt::QueuedConnection);
        return d;
    });

    // The walk is over when this returns, which is why the locals captured by reference above may
    // live on the stack.
    w.set.SpellCheckDocument();
    EXPECT_EQ(next, steps.size());
    // The walk begins at page 0 although page 1 was shown, and page 1 is shown again at the end.
    EXPECT_EQ(shown, (std::vector<int> {0, 1, 2}));
    EXPECT_EQ(w.set.MainPageNumber(), 1);
    ASSERT_NE(w.view(), nullptr);
    EXPECT_EQ(w.view()->PageNumber(), 1);
    EXPECT_TRUE(w.set.ShowNested());
    EXPECT_EQ(nestedDuringRun, (std::vector<bool> {false, false, false}));
    EXPECT_TRUE(w.set.AutoSpellCheck);
    EXPECT_TRUE(w.view()->SpellTimerPending());
    // The change went through the page text with an undo step, and was stored.
    EXPECT_NE(contentOf(*w.doc.GetObject(testoHtml, 0)).find("il gatto mangia"), std::string::npos);
    TXBKundoList& list = DocumentUndo::Of(w.doc).List();
    ASSERT_GE(list.Count(), 1u);
    EXPECT_TRUE(messages.calls().empty());
}

TEST(PageSpell, CheckingFromTheCaretStartsAtTheWordHoldingIt)
{
    SpellWorld w;
    w.openFake();
    addPage(w.doc, pageMarkup("uno zorro qui zorro") + pageMarkup("la bla"));
    w.set.SetMainPageNumber(0);
    TXBKbox* box = w.box();
    TXBKPos caret;
    caret.paragraph = 0;
    // In "uno zorro qui zorro" the second "zorro" covers characters 14 to 18, so 16 falls inside
    // it.
    caret.character = 16; // inside the second "zorro"
    box->SetSelection(caret, caret);

    MessageBoxRecorder messages;
    std::vector<std::pair<int, int>> selected; // (paragraph, character) at every error
    TOzSpellerDialog* dialog = nullptr;
    w.checker.SetDialogFactory([&](TOzSpellChecker& c) -> std::unique_ptr<SpellDialog> {
        auto d = std::make_unique<TOzSpellerDialog>(c, messages);
        dialog = d.get();
        QObject::connect(d.get(), &TOzSpellerDialog::waitingForUser, d.get(), [&](int) {
            // The error is selected in the box by the time the dialog waits, so the selection's
            // start tells which word it stopped at.
            const TXBKPos start = box->GetSelStart();
            selected.emplace_back(start.paragraph, start.character);
            QTest::mouseClick(dialog->SkipButton, Qt::LeftButton);
        }, Qt::QueuedConnection);
        return d;
    });
    w.set.SpellCheckFromCaret();
    // The first "zorro" at 4 lies before the caret and is not reported. The check goes on into the
    // next paragraph, where "bla" starts at 3.
    EXPECT_EQ(selected, (std::vector<std::pair<int, int>> {{0, 14}, {1, 3}}));
    EXPECT_TRUE(w.set.AutoSpellCheck);
    EXPECT_TRUE(w.view()->SpellTimerPending());
}

} // namespace
