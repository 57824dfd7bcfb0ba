// The page and book spelling checks of the writer: F7 and Ctrl+F7 open the
// speller dialog over the window, correct what the author chooses, and the
// walk through the book changes nothing it does not correct.
#include "components/qt/CommandTable.h"
#include "editor/TableStreams.h"
#include "editor/spell/DictionaryEngine.h"
#include "editor/spell/TOzSpellChecker.h"
#include "editor/spell/qt/TOzSpellerDialog.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRef.h"
#include "model/TOggettiHel.h"
#include "model/TXBKset.h"
#include "model/XBKheader.h"
#include "model/u3UtilsNumbers.h"
#include "model/qt/ProgramServices.h"
#include "platform/FileBytes.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/model/PageTestSupport.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/TempConfig.h"
#include "tests/support/XbkFileWalk.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/MainForm.h"

#include <QAction>
#include <QImage>
#include <QScreen>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Every word is right but the listed ones.
class WordsBut final : public SpellWords {
public:
    // `wrong` lists the misspelt words and `suggestions` gives the corrections offered for some of
    // them. A word may be wrong without having any suggestion.
    WordsBut(std::set<std::string, std::less<>> wrong, std::map<std::string, std::vector<std::string>> suggestions)
        : m_wrong(std::move(wrong)), m_suggestions(std::move(suggestions))
    {
    }
    // The set compares with std::less<>, so the view is looked up without making a string. The map
    // has the default comparison, which is why Suggest() has to build one.
    bool Check(std::string_view word) override { return !m_wrong.count(word); }
    std::vector<std::string> Suggest(std::string_view word) override
    {
        const auto it = m_suggestions.find(std::string(word));
        return it == m_suggestions.end() ? std::vector<std::string>{} : it->second;
    }
    // An added word leaves the wrong list and passes from then on; adding a word that was already
    // right changes nothing.
    void Add(std::string_view word) override { m_wrong.erase(std::string(word)); }

private:
    std::set<std::string, std::less<>> m_wrong;
    std::map<std::string, std::vector<std::string>> m_suggestions;
};

// The speller dialog answered while it waits in its modal loop: each error
// shown gets the button `choose` names; what each error showed is kept.
class SpellerScript {
public:
    // Has to be created before the command is triggered, because the trigger returns only when the
    // dialog has closed. The timer goes on firing inside the dialog's own loop, and each tick
    // answers at most one error.
    explicit SpellerScript(std::function<QPushButton*(TOzSpellerDialog&)> choose) : m_choose(std::move(choose))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The cast gives null when no modal window is up or when it is of another kind; the
            // tick is then skipped.
            auto* d = qobject_cast<TOzSpellerDialog*>(QApplication::activeModalWidget());
            if (!d)
                return;
            // Set before the status is looked at, so it tells that the dialog came up even if it
            // never stopped at an error.
            dialogSeen = true;
            // Status 0 means there is no error to answer yet, so the next tick looks again.
            if (d->ShownStatus() == 0)
                return;
            // Kept before the click, which may already move the dialog on to the next error. The
            // text is the whole paragraph with the error in it, such as "il gattto dorme", not the
            // word alone.
            shown.push_back(d->Misspelling->toPlainText().toStdString());
            QTest::mouseClick(m_choose(*d), Qt::LeftButton);
        });
        m_timer.start();
    }
    std::vector<std::string> shown;
    bool dialogSeen = false;

private:
    std::function<QPushButton*(TOzSpellerDialog&)> m_choose;
    // Declared last and so destroyed first: no tick can reach `m_choose` or `shown` after they are
    // gone.
    QTimer m_timer;
};

// The window is made in open() rather than in a constructor, since each test brings its own book
// and word list. A test can call open() again for another round after resetting `form`.
struct Spelling : ::testing::Test {
    // `make` writes the book to the path it is given. With no `wrong` words every word passes, so
    // a check has nothing to stop at. On return the book is open for editing and the spelling
    // command is enabled.
    void open(const std::function<void(const fs::path&)>& make, std::set<std::string, std::less<>> wrong = {},
              std::map<std::string, std::vector<std::string>> suggestions = {})
    {
        // The recorder takes the place of the message service before the window is built, so boxes
        // are recorded and can be compared by the tests.
        auto services = MakeProgramServices(writer::kProgramName);
        services->messages = boxes;
        form = std::make_unique<writer::TMainForm>(services);
        form->resize(800, 600);
        // A word list of the test's own stands for the dictionary; the one the
        // window loads on start finds the checker open and leaves it so.
        form->OzSpellChecker1().OpenWith(std::make_unique<DictionaryEngine>(
            std::make_unique<WordsBut>(std::move(wrong), std::move(suggestions)), std::nullopt));
        book = config.folder() / "libro.xbk";
        make(book);
        form->show();
        pump();
        ASSERT_TRUE(form->OpenFile(book));
        pump();
        // The button's state is set first, then its click handler is called, as a real click would
        // leave it. The spelling command may be enabled only some events later, so the loop pumps
        // up to 2000 times and the assertion after it reports a command that never came.
        form->SetEditButtonDown(true);
        form->EditButtonClick();
        for (int i = 0; i < 2000 && !form->action("Controlloortografia1")->isEnabled(); ++i)
            pump(10);
        ASSERT_TRUE(form->action("Controlloortografia1")->isEnabled());
        // Drops what opening the book may have shown, so the tests compare only messages from the
        // check itself.
        boxes->clear();
    }
    // The window may already be gone when a test reset it at the end of its last round; resetting
    // it again does nothing.
    ~Spelling() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Really saves the book over its own file and reads that back, so each call also moves the
    // save counter in the header.
    std::vector<std::uint8_t> saved()
    {
        form->FileSave();
        pump();
        return readFileBytes(book);
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    fs::path book;
};

TEST_F(Spelling, TheBookWalkLeavesAFrameLayoutAndDeletedPagesAsTheyWere)
{
    open([](const fs::path& file) { fs::copy_file(test::exampleBook(), file); });
    // The book is saved by the window once before the check, so both files compared come from the
    // same writer and a difference can only come from what happened between the two saves.
    const std::vector<std::uint8_t> before = saved();
    const test::XbkFileWalk first(before);
    ASSERT_TRUE(first.problems().empty());
    const std::int32_t twoFrames = first.pageNamed("Due cornici");
    ASSERT_GE(twoFrames, 0);
    // The value at this place in the page's record is taken as a slot among the frame records. It
    // must be live now, and it must be the same and still live after the walk.
    const std::int32_t layout = first.i32(first.recordAt(test::XbkFileWalk::kPage, twoFrames) + 81);
    ASSERT_TRUE(first.live(test::XbkFileWalk::kFrames, layout));
    // Slots of deleted pages. They are looked at again after the walk, which must not bring any of
    // them back to life.
    std::vector<std::int32_t> freeSlots;
    for (std::int32_t i = 0; i < first.count(test::XbkFileWalk::kPage); ++i)
        if (!first.live(test::XbkFileWalk::kPage, i))
            freeSlots.push_back(i);
    const int shown = form->Editor().MainPageNumber();

    // No word is wrong, so the button should never be needed. If the dialog did stop, Cancel would
    // end it and the empty `shown` check would fail, instead of the test hanging.
    SpellerScript script([](TOzSpellerDialog& d) { return d.CancelButton; });
    form->action("Controlloortografiaipertesto1")->trigger();
    pump();
    EXPECT_TRUE(script.shown.empty());
    EXPECT_EQ(boxes->texts(), std::vector<std::string>{writer::TMainForm::kSpellCheckDone});
    EXPECT_EQ(form->Editor().MainPageNumber(), shown);
    EXPECT_TRUE(form->Editor().ShowNested());

    const std::vector<std::uint8_t> after = saved();
    const test::XbkFileWalk walked(after);
    EXPECT_TRUE(walked.problems().empty());
    EXPECT_EQ(walked.count(test::XbkFileWalk::kPage), first.count(test::XbkFileWalk::kPage));
    for (const std::int32_t slot : freeSlots)
        EXPECT_FALSE(walked.live(test::XbkFileWalk::kPage, slot)) << slot;
    EXPECT_EQ(walked.i32(walked.recordAt(test::XbkFileWalk::kPage, twoFrames) + 81), layout);
    EXPECT_TRUE(walked.live(test::XbkFileWalk::kFrames, layout));
    // Nothing was misspelt: nothing changed, but the count of saves.
    ASSERT_EQ(after.size(), before.size());
    // Counts changed bytes outside the four of the save counter: one at SaveCounterAt + 3 is
    // passed over, one at SaveCounterAt + 4 is counted. The size check above keeps the index
    // inside both files.
    std::size_t differing = 0;
    for (std::size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i] && (i < XBKheader::SaveCounterAt || i >= XBKheader::SaveCounterAt + 4))
            ++differing;
    EXPECT_EQ(differing, 0u);
}

TEST_F(Spelling, F7AndCtrlF7CorrectInTheDialogThePageOrTheWholeBook)
{
    const auto make = [](const fs::path& file) {
        TXBKset set;
        set.New();
        views::addPage(set, views::pageMarkup("il gattto dorme"));
        views::addPage(set, views::pageMarkup("un gattto nero"));
        ASSERT_TRUE(set.SaveToFile(file));
    };
    struct Case {
        const char* command;
        std::vector<std::string> shown;
        std::string page0, page1;
    };
    // The same misspelling stands on both pages, which tells the commands apart: the page check
    // must leave "un gattto nero" on the second page, while the book check must stop there too and
    // correct it.
    const Case cases[] = {
        {"Controlloortografia1", {"il gattto dorme"}, "il gatto dorme", "un gattto nero"},
        {"Controlloortografiaipertesto1", {"il gattto dorme", "un gattto nero"}, "il gatto dorme", "un gatto nero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Clears the book of the round before, as every round writes to the same path. In the
        // first round there is no file, and removing nothing is not an error.
        fs::remove(config.folder() / "libro.xbk");
        open(make, {"gattto"}, {{"gattto", {"gatto", "gatti"}}});
        // The page check works on the page shown, so the first one is chosen explicitly.
        form->Editor().SetMainPageNumber(0);
        pump();
        SpellerScript script([](TOzSpellerDialog& d) {
            EXPECT_EQ(d.Variants->item(0)->text(), QStringLiteral("gatto"));
            return d.ChangeButton;
        });
        form->action(c.command)->trigger();
        pump();
        EXPECT_TRUE(script.dialogSeen);
        EXPECT_EQ(script.shown, c.shown);
        EXPECT_EQ(boxes->texts(), std::vector<std::string>{writer::TMainForm::kSpellCheckDone});
        const test::XbkFileWalk walked(saved());
        EXPECT_TRUE(walked.problems().empty());
        // Collects the text of the live pages without their tags, so a correction is found even if
        // formatting splits the sentence. The line break added after each page keeps the end of
        // one from joining the start of the next.
        std::string all;
        for (std::int32_t i = 0; i < walked.count(test::XbkFileWalk::kPage); ++i)
            if (walked.live(test::XbkFileWalk::kPage, i))
                for (bool inTag = false; const char ch : walked.pageMarkup(i) + "\n") {
                    // Neither bracket is copied: in "il <Y y1 >gatto" the "<" starts the skipping,
                    // the ">" ends it, and "il gatto" remains.
                    if (ch == '<' || ch == '>')
                        inTag = ch == '<';
                    else if (!inTag)
                        all += ch;
                }
        EXPECT_NE(all.find(c.page0), std::string::npos) << all;
        EXPECT_NE(all.find(c.page1), std::string::npos) << all;
        // The window is closed before the next round removes the file it has open and builds
        // another window.
        form.reset();
    }
}

// F7 on a page with a web address as link text and one misspelt word:
// the address is passed over, and "Cambia" puts the correction in the
// word's place in the word's own format, with no tag of its own.
TEST_F(Spelling, F7PassesOverAnAddressAndCambiaLeavesNoEmptyTag)
{
    struct Case {
        const char* name;
        std::string before, after; // the word and the full stop after it
    };
    // In the last case the word is split by a format tag. "sbagliatta" and "sbagliata" share
    // "sbagliat", so only the bold "ta" changes, to "a", and the tag stays where it was.
    const Case cases[] = {
        {"plain", "sbagliatta.", "sbagliata."},
        {"bold word", "<Y y1 >sbagliatta<Y >.", "<Y y1 >sbagliata<Y >."},
        {"bold end", "sbagliat<Y y1 >ta.", "sbagliat<Y y1 >a."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(config.folder() / "libro.xbk");
        const std::string head = "Vedi ";
        // The parts of the address are listed as wrong on purpose. If the check looked inside the
        // address it would stop there, so a single stop shows that it was passed over.
        open(
            [&](const fs::path& file) {
                TXBKset set;
                set.New();
                // The link has to be registered in the set first, because the page refers to it by
                // its reference, written as eight hex digits in the opening tag.
                TXBKoggetto* web = TXBKoggetto::Register(set.NewInternetLink("http://www.example.org/"));
                views::addPage(set, views::pageMarkup(head + "<$" + IntToHexLower(std::uint32_t(web->GetRef()), 8)
                                                      + ">http://www.example.org/<%> e la parola " + c.before));
                ASSERT_TRUE(set.SaveToFile(file));
            },
            {"sbagliatta", "example", "org", "www", "http"}, {{"sbagliatta", {"sbagliata"}}});
        form->Editor().SetMainPageNumber(0);
        pump();
        // An error without a suggestion may leave the change button disabled, and a click on it
        // would answer nothing. Skipping moves on, so an unwanted stop shows up in the count
        // instead of holding the test.
        SpellerScript script([](TOzSpellerDialog& d) { return d.ChangeButton->isEnabled() ? d.ChangeButton : d.SkipButton; });
        form->action("Controlloortografia1")->trigger();
        pump();
        EXPECT_TRUE(script.dialogSeen);
        EXPECT_EQ(script.shown.size(), 1u) << "stops: " << script.shown.size();
        const test::XbkFileWalk walked(saved());
        ASSERT_TRUE(walked.problems().empty());
        // The markup is compared with its tags here, since their place around the corrected word
        // is what is tested.
        const std::string markup = walked.pageMarkup(0);
        EXPECT_NE(markup.find("e la parola " + c.after), std::string::npos) << markup;
        EXPECT_EQ(markup.find("<Y >sbagliata"), std::string::npos) << markup;
        form.reset();
    }
}

TEST_F(Spelling, ClosingTheDialogStopsTheBookAndSaysNothing)
{
    open(
        [](const fs::path& file) {
            TXBKset set;
            set.New();
            views::addPage(set, views::pageMarkup("il gattto dorme"));
            views::addPage(set, views::pageMarkup("un gattto nero"));
            ASSERT_TRUE(set.SaveToFile(file));
        },
        {"gattto"});
    // Cancel is pressed at the first error. The second page has one as well, so a single entry in
    // `shown` proves that the walk stopped, and no closing message may follow.
    SpellerScript script([](TOzSpellerDialog& d) { return d.CancelButton; });
    form->action("Controlloortografiaipertesto1")->trigger();
    pump();
    EXPECT_EQ(script.shown, std::vector<std::string>{"il gattto dorme"});
    EXPECT_TRUE(boxes->texts().empty());
    EXPECT_EQ(form->Editor().MainPageNumber(), 0);
}

// Each word the dialog stops at shows selected on the page, also one in a
// table cell reached from the page's text.
TEST_F(Spelling, EveryWordTheDialogStopsAtShowsSelectedOnThePage)
{
    // One page with a misspelling in its first paragraph and another in the first cell of a table
    // of one row and two columns. "qui" and "fine" are right and must cause no stop.
    open(
        [](const fs::path& file) {
            TXBKset set;
            set.New();
            TXBKoggetto* table = test::addObject(set, tabellaHtml);
            auto f = table->Record().Table();
            f.SetRows(1);
            f.SetColumns(2);
            f.SetCellSpacing(2);
            f.SetWidthMode(1);
            f.SetWidthPercent(100);
            f.SetBackground(-1);
            for (size_t c = 0; c < 2; ++c) {
                f.SetColumnKind(c, kColumnWeight);
                f.SetColumnWidth(c, 10);
            }
            // The table's reference tag is followed by the text of its two cells, each closed by
            // "<T>", before the page's last paragraph.
            views::addPage(set, views::pageMarkup("il gattto dorme") + "<Z S0 >" +
                                    test::refTag(MakeRef(table->Kind(), table->Index())) +
                                    "<Z S0 >sul tapetto<T><Z S0 >qui<T>" + views::pageMarkup("fine"));
            ASSERT_TRUE(set.SaveToFile(file));
        },
        {"gattto", "tapetto"});
    form->Editor().SetMainPageNumber(0);
    pump();
    TXBKpage* view = form->Editor().MainPageView();
    ASSERT_NE(view, nullptr);
    // The highlighted pixels of the page as the window shows them.
    const auto highlighted = [&] {
        // Delivers waiting events first, repaint requests among them, so the picture shows the
        // selection as it is now.
        QCoreApplication::sendPostedEvents();
        const QImage shot = form->screen()->grabWindow(form->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        // The page's rectangle in window coordinates. It may reach beyond the window, so the loops
        // below are cut to the picture on all sides.
        const QRect area(view->mapTo(form.get(), QPoint(0, 0)), view->size());
        // Only pixels of exactly this colour count, not ones blended with the text. The tests
        // therefore ask whether there are any, not how many.
        const QRgb colour = view->Box()->palette().color(QPalette::Highlight).rgb();
        int n = 0;
        for (int y = std::max(area.top(), 0); y <= area.bottom() && y < shot.height(); ++y)
            for (int x = std::max(area.left(), 0); x <= area.right() && x < shot.width(); ++x)
                if (shot.pixel(x, y) == colour)
                    ++n;
        return n;
    };
    std::vector<int> shownHighlighted;
    SpellerScript script([&](TOzSpellerDialog& d) {
        // Measured before the button is returned: the click that follows moves the dialog on and
        // the selection with it.
        shownHighlighted.push_back(highlighted());
        return d.SkipButton;
    });
    form->action("Controlloortografia1")->trigger();
    pump();
    EXPECT_EQ(script.shown, (std::vector<std::string>{"il gattto dorme", "sul tapetto"}));
    // An ASSERT, since the two entries are read by index right after.
    ASSERT_EQ(shownHighlighted.size(), 2u);
    EXPECT_GT(shownHighlighted[0], 0);
    EXPECT_GT(shownHighlighted[1], 0);
    // The dialog's end leaves nothing selected.
    EXPECT_EQ(highlighted(), 0);
}

// "Ca&ncella" on a repeated word takes it and the blank before it off the
// page, and a later change in that paragraph lands on its own word.
TEST_F(Spelling, CancellaTakesARepeatedWordOffThePage)
{
    open(
        [](const fs::path& file) {
            TXBKset set;
            set.New();
            views::addPage(set, views::pageMarkup("il cane cane dorme sul tapetto"));
            ASSERT_TRUE(set.SaveToFile(file));
        },
        {"tapetto"}, {{"tapetto", {"tappeto"}}});
    TOzSpellChecker& checker = form->OzSpellChecker1();
    // Adds the search for repeated words to the options already set, leaving the others alone. It
    // must be on before the command runs, or "cane cane" would pass.
    checker.SetOptions(TSpellOptions(checker.Options() | SpellOptionBit(spoFindRepeatWord)));
    form->Editor().SetMainPageNumber(0);
    pump();
    std::vector<int> statuses;
    SpellerScript script([&](TOzSpellerDialog& d) {
        statuses.push_back(d.ShownStatus());
        // The delete button shows only for a repeated word, so it answers "cane cane"; the
        // misspelt "tapetto" is answered with its first suggestion.
        return d.DelButton->isVisible() ? d.DelButton : d.ChangeButton;
    });
    form->action("Controlloortografia1")->trigger();
    pump();
    // Two stops: the repeated word, then the misspelling. Taking out " cane" moves "tapetto" from
    // position 23 to 18 in the paragraph; a change still made at 23 would damage the text compared
    // below.
    EXPECT_EQ(statuses.size(), 2u);
    TXBKpage* view = form->Editor().MainPageView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Box(), nullptr);
    EXPECT_EQ(view->Box()->ParagraphList()[0]->text, "il cane dorme sul tappeto");
}

} // namespace
