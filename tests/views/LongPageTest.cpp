// A long page opens with its first screen read and reads the rest in idle
// time: whatever needs the whole text before that (the caret at the end,
// find, an edit, saving, closing or opening another page) sees exactly the
// text a whole reading gives, and damaged markup is told as before.
#include "ViewsTestSupport.h"

#include "editor/Markup.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKcursor.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::views;

namespace {

// The tests assert TailUnread() straight after opening, so the page has to be longer than one
// opening reads. 50 paragraphs, in the last test, are read whole at once.
constexpr int kLongParagraphs = 3000;

// Writes paragraphs - 1 filler paragraphs and then last, so with 3000 the fillers run from "riga
// 0" to "riga 2998" and last has index 2999. The fillers carry run tags and an entity, so
// comparing texts also compares how the markup was parsed.
std::string longMarkup(const std::string& last, int paragraphs = kLongParagraphs)
{
    std::string out;
    for (int i = 0; i + 1 < paragraphs; ++i)
        out += pageMarkup("riga " + std::to_string(i) + " <Y g1 >con un po' di testo<Y > &amp; altro ancora");
    out += pageMarkup(last);
    return out;
}

// The texts a whole reading of the markup gives.
std::vector<std::string> textsReadAtOnce(TXBKbox& box, const std::string& markup)
{
    Paragraphs read;
    MarkupStream stream(markup);
    // The paragraphs go into the local list, so the box serves as the reader while its own list is
    // still there to compare with.
    ReadParagraphBlock(box, read, stream, false);
    std::vector<std::string> texts;
    for (const auto& p : read)
        texts.push_back(p->text);
    return texts;
}

// ParagraphList() holds header and footer paragraphs too, so this matches textsReadAtOnce() for a
// page that has neither, as LongPage's.
std::vector<std::string> textsOf(TXBKbox& box)
{
    std::vector<std::string> texts;
    for (const auto& p : box.ParagraphList())
        texts.push_back(p->text);
    return texts;
}

// The constructor does not pump, so a test can look at the page, or act on it, while its tail is
// still unread.
struct LongPage : ShownDocument {
    explicit LongPage(const std::string& markup)
    {
        page = addPage(doc, markup);
        set.show();
        set.SetMainPageNumber(page->Index());
    }
    TXBKtesto* page;
};

TEST(LongPage, OpensWithItsFirstScreenAndReadsTheRestInIdleTime)
{
    const std::string markup = longMarkup("ultima riga");
    {
        LongPage d(markup);
        TXBKbox& box = *d.box();
        ASSERT_TRUE(box.TailUnread());
        // The first screen paints from what is read, and looks as it does
        // with the whole text.
        const QImage early = d.view()->viewport()->grab().toImage();
        // Asked again because painting must not force the whole reading; otherwise the early
        // picture would already show the finished text and the comparison below would prove
        // nothing.
        ASSERT_TRUE(box.TailUnread());
        // A scroll bar long enough for the whole text, estimated.
        EXPECT_GT(d.view()->VertRange(), 20 * d.view()->ClientSize().height());
        box.FinishReading();
        EXPECT_FALSE(box.TailUnread());
        EXPECT_EQ(d.view()->viewport()->grab().toImage(), early);
    }
    LongPage d(markup);
    TXBKbox& box = *d.box();
    // Nothing in this loop asks for the text, so the tail can be read by the pumped events alone.
    while (box.TailUnread())
        pump();
    EXPECT_EQ(textsOf(box), textsReadAtOnce(box, markup));
    // Every paragraph laid out in order, as a whole reading lays them out.
    std::int32_t y = box.ParagraphList().front()->top;
    for (const auto& p : box.ParagraphList()) {
        ASSERT_TRUE(p->linesValid);
        ASSERT_EQ(p->top, y);
        // bottom is the paragraph's last row, not the one after it: a paragraph from 0 to 19 puts
        // the next top at 20. A gap or overlap where the idle reading resumed would stop the test
        // here.
        y = p->bottom + 1;
    }
    EXPECT_EQ(box.ParagraphList().back()->text, "ultima riga");
    // Once the text is whole, the estimated scroll range must have given way to the real end of
    // the text.
    EXPECT_EQ(d.view()->VertRange(), box.TextEnd());
    EXPECT_GE(box.height(), box.TextEnd());
    EXPECT_TRUE(d.boxes->calls().empty());
}

// Each case acts on a freshly opened page without pumping first, so the action itself has to bring
// in the tail.
TEST(LongPage, WholeTextUsesBeforeTheIdleReadingSeeAllOfIt)
{
    const std::string markup = longMarkup("ultima riga col bersaglio");
    struct Case {
        const char* name;
        std::function<void(LongPage&)> act;
        std::function<void(LongPage&)> check;
    };
    const Case cases[] = {
        {"caret to the end",
         [](LongPage& d) {
             d.box()->setFocus();
             QTest::keyClick(d.box(), Qt::Key_End, Qt::ControlModifier);
         },
         [](LongPage& d) {
             const TXBKPos caret = d.box()->Cursor().Position();
             EXPECT_EQ(caret.paragraph, kLongParagraphs - 1);
             // The caret stands after the last character: the text has 25 characters, so the
             // offset is 25 while the paragraph index, counted from 0, is 2999.
             EXPECT_EQ(caret.character, std::int32_t(std::string("ultima riga col bersaglio").size()));
         }},
        {"find",
         [](LongPage& d) {
             d.view()->BeginFind();
             // The word stands in the last paragraph and in none of the fillers, so a hit proves
             // that the search went through the tail.
             EXPECT_TRUE(d.view()->FindText("bersaglio"));
         },
         [](LongPage& d) { EXPECT_EQ(d.box()->Cursor().Position().paragraph, kLongParagraphs - 1); }},
        {"edit at the end",
         [](LongPage& d) {
             d.box()->setFocus();
             QTest::keyClick(d.box(), Qt::Key_End, Qt::ControlModifier);
             QTest::keyClicks(d.box(), "!");
         },
         [](LongPage& d) {
             EXPECT_EQ(d.box()->ParagraphList().back()->text, "ultima riga col bersaglio!");
             EXPECT_EQ(d.box()->ParagraphList().size(), size_t(kLongParagraphs));
         }},
        {"scrolled to the bottom and painted",
         [](LongPage& d) {
             // The range is still the estimate at this moment, so the scroll aims at a guessed
             // bottom and the painting must show the real one.
             d.view()->SetVertPos(d.view()->VertRange());
             d.view()->viewport()->grab();
         },
         [](LongPage& d) { EXPECT_EQ(d.box()->ParagraphList().back()->text, "ultima riga col bersaglio"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LongPage d(markup);
        ASSERT_TRUE(d.box()->TailUnread());
        c.act(d);
        // Checked before c.check(), which may ask for the paragraph list and so finish the reading
        // by itself, hiding an action that had not done so.
        EXPECT_FALSE(d.box()->TailUnread());
        c.check(d);
        EXPECT_EQ(d.view()->VertRange(), d.box()->TextEnd());
        pump();
    }
}

TEST(LongPage, SavingBeforeTheIdleReadingWritesWhatReadingAtOnceWrites)
{
    const std::string markup = longMarkup("fine");
    LongPage d(markup);
    ASSERT_TRUE(d.box()->TailUnread());
    std::string early;
    // Writing must finish the reading first; a save of what is read so far would cut the page
    // short.
    d.box()->WriteParagraphs(early);
    EXPECT_FALSE(d.box()->TailUnread());

    LongPage whole(markup);
    while (whole.box()->TailUnread())
        pump();
    std::string late;
    whole.box()->WriteParagraphs(late);
    EXPECT_EQ(early, late);
}

TEST(LongPage, ClosingOrOpeningAnotherPageWhileReadingIsPending)
{
    const std::string markup = longMarkup("ultima");
    {
        LongPage d(markup);
        ASSERT_TRUE(d.box()->TailUnread());
        d.set.SetMainPageNumber(-1);
        // Lets an idle reading that was still pending at the closing come due, now that its view
        // is gone.
        pump(20);
        EXPECT_EQ(d.view(), nullptr);
    }
    {
        LongPage d(markup);
        TXBKtesto* second = addPage(d.doc, longMarkup("seconda", 2000));
        ASSERT_TRUE(d.box()->TailUnread());
        d.set.SetMainPageNumber(second->Index());
        while (d.box()->TailUnread())
            pump();
        // Exactly 2000: no paragraph from the first page's pending tail may end up in the page
        // that replaced it.
        EXPECT_EQ(d.box()->ParagraphList().size(), size_t(2000));
        EXPECT_EQ(d.box()->ParagraphList().back()->text, "seconda");
        // And back: the first page reads again from its start.
        d.set.SetMainPageNumber(d.page->Index());
        EXPECT_TRUE(d.box()->TailUnread());
        // There is no pump after the check above, so asking for the list must itself finish the
        // reading and give all 3000 paragraphs.
        EXPECT_EQ(d.box()->ParagraphList().size(), size_t(kLongParagraphs));
    }
    {
        // The whole document closed while its page reads.
        auto d = std::make_unique<LongPage>(markup);
        ASSERT_TRUE(d->box()->TailUnread());
        d.reset();
        pump(20);
    }
}

TEST(LongPage, DamagedMarkupFoundLateIsToldAsBefore)
{
    // A run tag cut short near the end: "Truncated line!" once, as reading
    // the page at once tells it.
    const std::string markup = longMarkup("quasi <Y s123456789012345678> fine");
    LongPage d(markup);
    ASSERT_TRUE(d.box()->TailUnread());
    EXPECT_TRUE(d.boxes->calls().empty());
    while (d.box()->TailUnread())
        pump();
    const std::vector<std::string> late = d.boxes->texts();

    ShownDocument reference(1);
    reference.set.show();
    reference.set.SetMainPageNumber(0);
    // Drops whatever showing the page told, so that the messages compared below come from the
    // reading alone.
    reference.boxes->clear();
    textsReadAtOnce(*reference.box(), markup);
    EXPECT_EQ(late, reference.boxes->texts());
    // Without this, two empty lists would pass as equal.
    EXPECT_EQ(late.size(), size_t(1));
}

TEST(LongPage, TheFooterFollowsTheTailAndShortPagesReadAtOnce)
{
    ShownDocument d;
    TXBKtesto* header = addPage(d.doc, pageMarkup("intestazione"));
    TXBKtesto* footer = addPage(d.doc, pageMarkup("piede") + pageMarkup("piede due"));
    TXBKtesto* page = addPage(d.doc, longMarkup("ultima"));
    page->Record().Page().SetHeaderPage(header->Index());
    page->Record().Page().SetFooterPage(footer->Index());
    d.set.show();
    d.set.SetMainPageNumber(page->Index());
    TXBKbox& box = *d.box();
    ASSERT_TRUE(box.TailUnread());
    EXPECT_EQ(box.HeaderCount, 1);
    // This is an index in the whole list: the header takes 0 and the body 1 to 3000. With no pump
    // since the check above, the unread part must be counted already.
    EXPECT_EQ(box.LastEditableParagraph(), kLongParagraphs);
    EXPECT_EQ(box.FooterCount, 2);
    const Paragraphs& all = box.ParagraphList();
    ASSERT_EQ(all.size(), size_t(kLongParagraphs + 3));
    EXPECT_EQ(all.front()->text, "intestazione");
    // The list holds 1 + 3000 + 2 paragraphs, so size() - 3 is index 3000, the last of the body,
    // right before the two of the footer.
    EXPECT_EQ(all[all.size() - 3]->text, "ultima");
    EXPECT_EQ(all.back()->text, "piede due");
    EXPECT_EQ(all.back()->kind, 2);

    // A short page reads whole at once, as before.
    ShownDocument shortOne;
    TXBKtesto* small = addPage(shortOne.doc, longMarkup("breve", 50));
    shortOne.set.show();
    shortOne.set.SetMainPageNumber(small->Index());
    EXPECT_FALSE(shortOne.box()->TailUnread());
    EXPECT_EQ(shortOne.box()->ParagraphList().size(), size_t(50));
}

} // namespace
