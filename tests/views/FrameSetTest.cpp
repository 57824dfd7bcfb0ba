/*
 * Exercises the frame set as a whole: which page is shown, how links and window messages move it
 * on, slide shows, browse mode, events, frames-only display and the change or loss of its
 * document. Links and messages are posted, not carried out at once, so tests post, often change
 * something in between, and then call pump() to let them arrive. Many checks concern that gap,
 * when a target, page or document may already have gone. QSignalSpy and LinkLog record what the
 * application is told, while page number and history show what the set did itself.
 */
#include "ViewsTestSupport.h"

#include "editor/qt/TXBKbox.h"
#include "model/ObjectRef.h"
#include "platform/Edition.h"
#include "platform/qt/PostedMessage.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::views;

namespace {

// Records the links the set hands the application.
struct LinkLog {
    // The connected function writes through this, so a log has to stay where it was built while
    // the set can still raise the event.
    explicit LinkLog(TXBKCustomFrameSet& set)
    {
        QObject::connect(&set, &TXBKCustomFrameSet::OnDoLink, &set, [this](QObject* source, TXBKoggetto* obj) {
            sources.push_back(source);
            objects.push_back(obj);
        });
    }
    std::vector<QObject*> sources;
    std::vector<TXBKoggetto*> objects;
};

// Page number -1 stands for no page. Showing the current page again must not raise the event, but
// going to -1 counts as a change.
TEST(FrameSet, SameMainPageRaisesNoEventMinusOneEmpties)
{
    ShownDocument d(4);
    QSignalSpy changed(&d.set, &TXBKCustomFrameSet::OnPageChanged);
    EXPECT_EQ(d.set.MainPageNumber(), -1);
    d.set.SetMainPageNumber(2);
    EXPECT_EQ(changed.count(), 1);
    ASSERT_NE(d.view(), nullptr);
    EXPECT_EQ(d.view()->PageNumber(), 2);
    d.set.SetMainPageNumber(2);
    EXPECT_EQ(changed.count(), 1);
    d.set.SetMainPageNumber(-1);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(d.view(), nullptr);
    EXPECT_EQ(d.set.RootFrame(), nullptr);
}

// Asks for page 5 of a document with pages 0 to 3, under three settings; just the last may add a
// page.
TEST(FrameSet, AMissingPageIsMadeOnlyInAnEditableSet)
{
    {
        ShownDocument d(4);
        d.set.SetReadOnly(true);
        d.set.SetMainPageNumber(5);
        EXPECT_EQ(d.set.MainPageNumber(), -1);
        EXPECT_EQ(d.view(), nullptr);
        EXPECT_EQ(d.pageCount(), 4);
    }
    {
        // The reader never adds pages, even to a set that is not read-only.
        ShownDocument d(4);
        setReaderEdition(true);
        d.set.SetMainPageNumber(5);
        // The edition is a global setting, so it is put back before the checks and cannot leak
        // into later tests.
        setReaderEdition(false);
        EXPECT_EQ(d.set.MainPageNumber(), -1);
        EXPECT_EQ(d.pageCount(), 4);
    }
    {
        ShownDocument d(4);
        d.set.SetMainPageNumber(5);
        // The first free slot.
        EXPECT_EQ(d.set.MainPageNumber(), 4);
        // One page is added, not two: the request for 5 is met with slot 4, with no gap left
        // before it.
        EXPECT_EQ(d.pageCount(), 5);
        ASSERT_NE(d.view(), nullptr);
        EXPECT_EQ(d.view()->PageNumber(), 4);
    }
}

TEST(FrameSet, SlideMovesOnAfterAtLeast100msAndThePauseHoldsIt)
{
    ShownDocument d(4);
    // Page 1 names page 2 as its successor with a delay of 0, which brings the lower limit of 100
    // ms into play.
    d.doc.GetObject(testoHtml, 1)->Record().Page().SetNextSlide(MakeRef(testoHtml, 2));
    d.doc.GetObject(testoHtml, 1)->Record().Page().SetSlideDelay(0);
    d.set.SetReadOnly(true);
    d.set.ActivePreview = true;
    LinkLog log(d.set);

    // Not before 100 ms.
    QElapsedTimer shown;
    // Started before the page is shown, so the measured time includes the timer's whole wait and
    // the check for 100 ms holds.
    shown.start();
    d.set.SetMainPageNumber(1);
    // The limit of two seconds ends the loop if no link comes, so a failure does not hang the
    // test.
    while (log.objects.empty() && shown.elapsed() < 2000)
        pump(1);
    ASSERT_EQ(log.objects.size(), 1u);
    EXPECT_GE(shown.elapsed(), 100);
    log.objects.clear();
    log.sources.clear();
    // Emptied first, since showing page 1 while it is already shown would be no change and would
    // start no new wait.
    d.set.SetMainPageNumber(-1);

    // The pause is static and so shared between frame sets; it must be switched off again below or
    // it would hold slides in later tests.
    TXBKCustomFrameSet::SetSlidePause(true);
    d.set.SetMainPageNumber(1);
    EXPECT_TRUE(d.set.SlideTimerActive());
    EXPECT_EQ(d.set.SlideInterval(), 100);
    // Waits for more than two intervals of 100 ms. The timer keeps running but no link goes out.
    pump(250);
    EXPECT_TRUE(log.objects.empty());
    EXPECT_TRUE(d.set.SlideTimerActive());

    TXBKCustomFrameSet::SetSlidePause(false);
    QElapsedTimer clock;
    clock.start();
    while (log.objects.empty() && clock.elapsed() < 2000)
        pump(5);
    ASSERT_EQ(log.objects.size(), 1u);
    EXPECT_EQ(log.sources[0], &d.set);
    EXPECT_EQ(log.objects[0], d.doc.GetObject(testoHtml, 2));
    EXPECT_FALSE(d.set.SlideJumpPending);
    // The application jumps for the slide show; the set only recorded page 1.
    EXPECT_EQ(d.set.History(), std::vector<std::int32_t>({1, 1}));
}

TEST(FrameSet, SlideShowRunsOnlyReadOnlyWithTheDelayInSeconds)
{
    ShownDocument d(4);
    d.doc.GetObject(testoHtml, 1)->Record().Page().SetNextSlide(MakeRef(testoHtml, 2));
    d.doc.GetObject(testoHtml, 1)->Record().Page().SetSlideDelay(3);
    d.set.ActivePreview = true;
    d.set.SetMainPageNumber(1);
    // Editable: no slide show.
    EXPECT_FALSE(d.set.SlideTimerActive());
    // Leaves the page so that the same number counts as a new page once the set is read-only.
    d.set.SetMainPageNumber(-1);
    d.set.SetReadOnly(true);
    d.set.SetMainPageNumber(1);
    // The delay is stored in seconds and the timer counts milliseconds: 3 becomes 3000.
    EXPECT_EQ(d.set.SlideInterval(), 3000);
}

TEST(FrameSet, LinkThenGoBackAndGoBackWithoutHistory)
{
    ShownDocument d(4);
    d.set.SetMainPageNumber(1);
    // With an empty history, going back returns the current page and stays on it.
    EXPECT_EQ(d.set.GoBack(), 1);
    EXPECT_EQ(d.set.MainPageNumber(), 1);

    LinkLog log(d.set);
    d.set.PostLink(d.box(), d.doc.GetObject(testoHtml, 3));
    // Posted: nothing has happened yet.
    EXPECT_EQ(d.set.MainPageNumber(), 1);
    EXPECT_TRUE(log.objects.empty());
    pump();
    EXPECT_EQ(d.set.MainPageNumber(), 3);
    ASSERT_EQ(log.objects.size(), 1u);
    // The box that was clicked went with its page.
    EXPECT_EQ(log.sources[0], nullptr);
    EXPECT_EQ(d.set.History(), std::vector<std::int32_t>({1}));

    // Going back takes page 1 off the history as well as showing it, so the list ends empty.
    EXPECT_EQ(d.set.GoBack(), 1);
    EXPECT_EQ(d.set.MainPageNumber(), 1);
    EXPECT_TRUE(d.set.History().empty());
}

// With automatic jumps off the set leaves the move to the application, but KeepHistory still
// records the page the link came from. Two links are posted from different sources, and page 1 is
// expected once.
TEST(FrameSet, AutoJumpOffWithKeepHistoryRecordsButStays)
{
    ShownDocument d(4);
    d.set.SetMainPageNumber(1);
    d.set.SetAutoJump(false);
    d.set.KeepHistory = true;
    d.set.PostLink(&d.set, d.doc.GetObject(testoHtml, 3));
    d.set.PostLink(d.box(), d.doc.GetObject(testoHtml, 3));
    pump();
    EXPECT_EQ(d.set.MainPageNumber(), 1);
    EXPECT_EQ(d.set.History(), std::vector<std::int32_t>({1}));
}

// Three links that must lead nowhere: a target in another document, one destroyed while its
// message waits, and a null target.
TEST(FrameSet, LinksToGoneOrForeignObjectsAreDropped)
{
    ShownDocument d(4);
    ShownDocument other(2);
    d.set.SetMainPageNumber(1);
    LinkLog log(d.set);
    QSignalSpy changed(&d.set, &TXBKCustomFrameSet::OnPageChanged);

    d.set.PostLink(d.box(), other.doc.GetObject(testoHtml, 1));
    // The target page goes before the message arrives.
    d.set.PostLink(d.box(), d.doc.GetObject(testoHtml, 3));
    // Takes the page out of its slot and destroys it before pump(), so the message may not rely on
    // the address it was posted with.
    std::unique_ptr<TXBKoggetto> gone = d.doc.ReleaseSlot(testoHtml, 3);
    gone.reset();
    d.set.PostLink(d.box(), nullptr);
    pump();
    EXPECT_TRUE(log.objects.empty());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(d.set.MainPageNumber(), 1);
}

TEST(FrameSet, LinksPostedForAnEarlierDocumentAreDropped)
{
    ShownDocument d(4);
    ShownDocument other(4);
    d.set.SetMainPageNumber(1);
    LinkLog log(d.set);
    // The other document has a page 2 as well, so going by kind and number alone would wrongly
    // find a target there.
    d.set.PostLink(&d.set, d.doc.GetObject(testoHtml, 2));
    d.set.SetLinkedXBKset(&other.doc);
    pump();
    EXPECT_TRUE(log.objects.empty());
}

TEST(FrameSet, SpecialLinkToThePreviousPageOfTheGroup)
{
    ShownDocument d(5);
    auto page3 = d.doc.GetObject(testoHtml, 3)->Record().Page();
    page3.SetGroupNumber(1);
    // Order 0 makes page 3 the first of its group. It has no page before it, so the link leads
    // back to page 3 itself.
    page3.SetOrderNumber(0);
    TXBKoggetto* link = test::addObject(d.doc, speclink, 4);
    LinkLog log(d.set);

    d.set.SetMainPageNumber(3);
    d.set.PostLink(d.box(), link);
    pump();
    EXPECT_EQ(d.set.MainPageNumber(), 3);
    EXPECT_EQ(d.set.History(), std::vector<std::int32_t>({3}));
    ASSERT_EQ(log.objects.size(), 1u);
    // The application receives the page the link resolved to, not the link object.
    EXPECT_EQ(log.objects[0], d.doc.GetObject(testoHtml, 3));

    // On page 0 nothing is shown; the application gets the special link.
    d.set.SetMainPageNumber(0);
    d.set.PostLink(d.box(), link);
    pump();
    EXPECT_EQ(d.set.MainPageNumber(), 0);
    ASSERT_EQ(log.objects.size(), 2u);
    EXPECT_EQ(log.objects[1], link);
}

class PrintCounting : public TInsiemeCornici {
public:
    // Overridden to note the call in place of printing; the entry is the dialog choice, true for a
    // print started by a link.
    void PrintPage(bool withDialog) override { prints.push_back(withDialog); }
    std::vector<bool> prints;
};

TEST(FrameSet, OnclickPrintPrintsBeforeTheLinkEvent)
{
    ShownDocument d(2);
    PrintCounting set;
    set.SetLinkedXBKset(&d.doc);
    set.SetMainPageNumber(0);
    TXBKoggetto* target = d.doc.GetObject(testoHtml, 1);
    target->SetHtmlAttr("onclick", "window.PRINT(1)");
    // A value the count will not reach, so an event that was not raised differs from one raised
    // before printing, which would leave 0.
    size_t printsAtEvent = 99;
    QObject::connect(&set, &TXBKCustomFrameSet::OnDoLink, &set,
                     [&](QObject*, TXBKoggetto*) { printsAtEvent = set.prints.size(); });
    set.PostLink(&set, target);
    pump();
    EXPECT_EQ(set.prints, std::vector<bool>({true}));
    EXPECT_EQ(printsAtEvent, 1u);
    // Lets go of the document before the set and the document are destroyed.
    set.SetLinkedXBKset(nullptr);
}

// Entering browse mode overrides read-only and save-on-exit, and leaving it must bring back both
// values and the page shown at the start.
TEST(FrameSet, BrowseModeShowsReadOnlyAndRestoresOnLeaving)
{
    ShownDocument d(3);
    d.set.SetSaveOnExit(true);
    d.set.SetMainPageNumber(2);
    d.set.SetBrowseMode(true);
    EXPECT_TRUE(d.set.IsShowingTmpFrameSet());
    EXPECT_TRUE(d.set.ReadOnly());
    EXPECT_FALSE(d.set.SaveOnExit());
    ASSERT_NE(d.view(), nullptr);
    EXPECT_TRUE(d.view()->ReadOnly());
    EXPECT_EQ(d.set.MainPageNumber(), 2);

    // Moves on while browsing, to show that leaving returns to page 2 and not to the page last
    // seen.
    d.set.SetMainPageNumber(1);
    d.set.SetBrowseMode(false);
    EXPECT_FALSE(d.set.IsShowingTmpFrameSet());
    EXPECT_FALSE(d.set.ReadOnly());
    EXPECT_TRUE(d.set.SaveOnExit());
    EXPECT_EQ(d.set.MainPageNumber(), 2);
    ASSERT_NE(d.view(), nullptr);
    EXPECT_FALSE(d.view()->ReadOnly());
}

TEST(FrameSet, BrowseModeWhileTheTemporaryViewIsShownIsRefused)
{
    ShownDocument d(2);
    d.set.SetMainPageNumber(0);
    d.set.SetShowingTmpFrameSet(true);
    d.set.SetBrowseMode(true);
    EXPECT_FALSE(d.set.BrowseMode());
    // The refusal is reported in one message, which the test's message box object keeps as text.
    ASSERT_EQ(d.boxes->texts().size(), 1u);
    EXPECT_EQ(d.boxes->texts()[0], "Error: this property must be set true with IsShowingTmpFrameSet false");
}

TEST(FrameSet, GoToPageMessageRebuildsThePage)
{
    ShownDocument d(3);
    d.set.SetMainPageNumber(1);
    // Turns null once the old view is destroyed, which tells a rebuilt page from one left in
    // place.
    QPointer<TXBKpage> before = d.view();
    PostWindowMessage(&d.set, kMsgGoToPage, -1);
    // Posting alone changes nothing: the old view lives until pump().
    EXPECT_NE(before, nullptr);
    pump();
    EXPECT_EQ(d.set.MainPageNumber(), 1);
    EXPECT_NE(d.view(), nullptr);
    EXPECT_EQ(before, nullptr);
    // A number from 0 up goes to that page, where -1 rebuilt the current one.
    PostWindowMessage(&d.set, kMsgGoToPage, 2);
    pump();
    EXPECT_EQ(d.set.MainPageNumber(), 2);
}

TEST(FrameSet, RulerMessageAndIgnoredMessage)
{
    ShownDocument d(1);
    QSignalSpy ruler(&d.set, &TXBKCustomFrameSet::OnRulerPosChanged);
    PostWindowMessage(&d.set, kMsgFrameSetIgnored);
    // The object travels as a QPointer, so one destroyed before delivery would arrive as null and
    // not as a dangling address.
    PostWindowMessage(&d.set, kMsgRulerPosChanged, {}, QVariant::fromValue(QPointer<QObject>(&d.set)));
    EXPECT_EQ(ruler.count(), 0);
    pump();
    // Both messages have been delivered by now, and one event came of them: the ignored message
    // raised none.
    ASSERT_EQ(ruler.count(), 1);
    EXPECT_EQ(ruler[0][0].value<QObject*>(), &d.set);
}

TEST(FrameSet, ArrowsScrollTheReadOnlyScrollBoxBy20)
{
    ShownDocument d;
    std::string markup;
    // Eighty long lines make the page higher than its view, so that the scroll position 100 is
    // within range.
    for (int i = 0; i < 80; ++i)
        markup += pageMarkup("Una riga piuttosto lunga che va oltre il bordo della pagina, e poi ancora oltre " +
                             std::to_string(i));
    addPage(d.doc, markup);
    d.set.SetReadOnly(true);
    d.set.SetMainPageNumber(0);
    d.set.show();
    TXBKpage* view = d.view();
    ASSERT_NE(view, nullptr);
    d.set.SetScrollBox(view->Box());
    ASSERT_EQ(d.set.ScrollBox(), view->Box());
    view->verticalScrollBar()->setValue(100);
    // The key goes to the set, not to the view. From 100, one step down gives 120 and two steps up
    // give 80.
    QTest::keyClick(&d.set, Qt::Key_Down);
    EXPECT_EQ(view->verticalScrollBar()->value(), 120);
    QTest::keyClick(&d.set, Qt::Key_Up);
    QTest::keyClick(&d.set, Qt::Key_Up);
    EXPECT_EQ(view->verticalScrollBar()->value(), 80);
    // Editing: no scroll box.
    d.set.SetReadOnly(false);
    // Cleared first, so that the null checked below shows the refusal of the next call and not a
    // leftover.
    d.set.SetScrollBox(nullptr);
    d.set.SetScrollBox(view->Box());
    EXPECT_EQ(d.set.ScrollBox(), nullptr);
}

TEST(FrameSet, PressInATextBoxFocusesTheSetWhenReadOnlyAndTheBoxWhenEditing)
{
    for (const bool readOnly : {true, false}) {
        // Names the pass in a failure message, as both run through the same lines.
        SCOPED_TRACE(readOnly);
        ShownDocument d;
        addPage(d.doc, pageMarkup("Una riga da cliccare"));
        d.set.SetReadOnly(readOnly);
        d.set.SetMainPageNumber(0);
        d.set.show();
        d.set.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d.set));
        TXBKbox* box = d.box();
        ASSERT_NE(box, nullptr);
        ASSERT_FALSE(box->ParagraphList().empty());
        // Focus is taken away from both candidates, so whoever has it afterwards got it from the
        // click.
        d.set.clearFocus();
        box->clearFocus();
        const TXBKparag& line = *box->ParagraphList().front();
        // Four pixels below the top of the first paragraph, so the press falls on its text and not
        // on empty space.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(20, line.top + 4));
        QWidget* expected = readOnly ? static_cast<QWidget*>(&d.set) : box;
        EXPECT_EQ(QApplication::focusWidget(), expected);
    }
}

TEST(FrameSet, EventsCarryTheirArguments)
{
    ShownDocument d(1);
    d.set.SetMainPageNumber(0);
    QSignalSpy selection(&d.set, &TXBKCustomFrameSet::OnSelectionChange);
    QSignalSpy start(&d.set, &TXBKCustomFrameSet::OnEditStart);
    QSignalSpy stop(&d.set, &TXBKCustomFrameSet::OnEditStop);
    QSignalSpy clicked(&d.set, &TXBKCustomFrameSet::OnClickFrame);
    d.set.SelectionChanged(d.box());
    d.set.SelectionChanged(nullptr);
    // Two calls but one event: a null control clears the active one silently.
    EXPECT_EQ(selection.count(), 1);
    EXPECT_EQ(d.set.ActiveControl(), nullptr);
    d.set.DoEditStart(d.box());
    EXPECT_EQ(d.set.ActiveControl(), d.box());
    d.set.DoEditStop(d.box());
    EXPECT_EQ(start.count(), 1);
    EXPECT_EQ(stop.count(), 1);
    d.set.ClickFrame(d.set.RootFrame());
    EXPECT_EQ(d.set.ClickedFrame(), d.set.RootFrame());
    EXPECT_EQ(clicked.count(), 1);

    QObject::connect(&d.set, &TXBKCustomFrameSet::OnGetHint, &d.set,
                     [](TXBKoggetto*, std::string* hint) { *hint = "suggerimento"; });
    EXPECT_EQ(d.set.DoGetHint(nullptr), "suggerimento");
    TXBKoggetto* made = nullptr;
    QObject::connect(&d.set, &TXBKCustomFrameSet::OnImageFromClip, &d.set,
                     [&](QObject*, TXBKoggetto** aogg) { *aogg = d.doc.GetObject(testoHtml, 0); });
    // In Wrapper mode the listener's object is not taken over, so made stays null; with the mode
    // off the same call fills it.
    d.set.Wrapper = true;
    d.set.DoImageFromClip(d.box(), made);
    EXPECT_EQ(made, nullptr);
    d.set.Wrapper = false;
    d.set.DoImageFromClip(d.box(), made);
    EXPECT_EQ(made, d.doc.GetObject(testoHtml, 0));
}

TEST(FrameSet, PopupMenusShowThemselvesAsTheTableSays)
{
    const FramePopup viewsShow[] = {FramePopup::Spell, FramePopup::SpecialLink, FramePopup::GenLink,
                                    FramePopup::Comment, FramePopup::Java, FramePopup::Image,
                                    FramePopup::MapZone, FramePopup::Table, FramePopup::TableChild,
                                    FramePopup::FrameChild, FramePopup::Frame};
    int count = 0;
    // Goes through each menu kind by number, so a kind missing from the list above is checked to
    // be false as well.
    for (std::size_t i = 0; i < kFramePopupCount; ++i) {
        const auto which = FramePopup(i);
        const bool expected = std::find(std::begin(viewsShow), std::end(viewsShow), which) != std::end(viewsShow);
        EXPECT_EQ(TXBKCustomFrameSet::PopupShownByViews(which), expected) << i;
        count += expected;
    }
    // Guards the list itself: a kind entered twice, or outside the range, would make the count
    // smaller than 11.
    EXPECT_EQ(count, 11);
    TInsiemeCornici set;
    auto* menu = new QMenu(&set);
    set.SetPopup(FramePopup::Image, menu);
    EXPECT_EQ(set.Popup(FramePopup::Image), menu);
    // The set must notice that the menu is gone and hand out null, not the old address.
    delete menu;
    EXPECT_EQ(set.Popup(FramePopup::Image), nullptr);
}

TEST(FrameSet, CoverSummaryAndClear)
{
    ShownDocument d(4);
    // The header holds the page numbers of the cover and the contents page; both commands return
    // the number they went to.
    d.doc.Header().setI32(XBKheader::CoverPageAt, 2);
    d.doc.Header().setI32(XBKheader::ContentsPageAt, 3);
    EXPECT_EQ(d.set.GoCoverPage(), 2);
    EXPECT_EQ(d.set.GoSummaryPage(), 3);
    d.set.Clear();
    EXPECT_EQ(d.set.MainPageNumber(), -1);
    EXPECT_TRUE(d.set.History().empty());
}

TEST(FrameSet, ObjectInAFrameShowsAPlaceholderPageAndLeavesTheDocumentAlone)
{
    ShownDocument d(2);
    d.set.SetMainPageNumber(0);
    TXBKoggetto* link = test::addObject(d.doc, speclink, 1);
    const int before = d.pageCount();
    // Adding the link may have marked the document as changed, so the mark is cleared to measure
    // the showing alone.
    d.doc.SetModified(false);
    ASSERT_TRUE(d.set.ShowInNamedFrame("PAG0", link, -1, 0));
    EXPECT_TRUE(d.set.IsShowingTmpFrameSet());
    // The placeholder is not added to the document, whose page count stays as it was.
    EXPECT_EQ(d.pageCount(), before);
    // Showing is no change of the book: nothing asks to save it.
    EXPECT_FALSE(d.doc.Modified());
    ASSERT_NE(d.box(), nullptr);
    const std::string shown = PageBoxMarkup(*d.box());
    EXPECT_NE(shown.find("QUI APPARE UN OGGETTO. PER VEDERLO CLICCA SOTTO."), std::string::npos);
    // An unknown frame name is refused, though a temporary view is already shown.
    EXPECT_FALSE(d.set.ShowInNamedFrame("nessuna", link, -1, 0));
}

TEST(FrameSet, FreedDocumentLeavesTheSetEmpty)
{
    // Declared outside the block so that it outlives the document it is linked to.
    TInsiemeCornici set;
    {
        ShownDocument d(2);
        set.SetLinkedXBKset(&d.doc);
        set.SetMainPageNumber(1);
        // Still waiting when the document goes; delivery below must not touch the freed page.
        set.PostLink(&set, d.doc.GetObject(testoHtml, 0));
    }
    EXPECT_EQ(set.LinkedXBKset(), nullptr);
    EXPECT_EQ(set.MainPageView(), nullptr);
    pump();
    EXPECT_EQ(set.MainPageNumber(), -1);
}

} // namespace

namespace {

// In frames-only mode a page view exists but carries no text box and stays hidden, which leaves
// the frame's own panel to receive the click.
TEST(FrameSetFramesOnly, PagesStayEmptyAndAClickSelectsTheFrame)
{
    ShownDocument d(2);
    d.set.SetShowFramesOnly(true);
    d.set.SetMainPageNumber(1);
    TXBKpage* view = d.view();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Box(), nullptr);
    EXPECT_TRUE(view->ReadOnly());
    // Asks whether the view would be seen if the set were shown, so it can be checked before
    // show().
    EXPECT_FALSE(view->isVisibleTo(&d.set));
    d.set.show();
    QSignalSpy clicked(&d.set, &TXBKCustomFrameSet::OnClickFrame);
    QTest::mouseClick(d.set.RootFrame()->InnerPanel(), Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].value<QObject*>(), d.set.RootFrame());
    // The selected frame is marked by painting its panel in the set's dark colour.
    EXPECT_EQ(d.set.RootFrame()->InnerPanel()->palette().color(QPalette::Window),
              d.set.palette().color(QPalette::Dark));
    EXPECT_TRUE(d.set.SelectFrameByName("pag1"));
    EXPECT_EQ(d.set.ClickedFrame(), d.set.RootFrame());
}

// Changing the setting has to build the page again, which shows as one page event, a destroyed old
// view and an unchanged page number.
TEST(FrameSetFramesOnly, ShowNestedChangeShowsThePageAgain)
{
    ShownDocument d(2);
    d.set.SetMainPageNumber(1);
    QPointer<TXBKpage> before = d.view();
    QSignalSpy changed(&d.set, &TXBKCustomFrameSet::OnPageChanged);
    d.set.SetShowNested(false);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(before, nullptr);
    EXPECT_EQ(d.set.MainPageNumber(), 1);
}

} // namespace

namespace {

TEST(FrameSetDocuments, SwitchingDocumentsStoresThePageIntoItsOwn)
{
    ShownDocument d(2);
    ShownDocument other(1);
    d.set.SetSaveOnExit(true);
    d.set.SetMainPageNumber(1);
    // Marks the page as edited, so that the switch of documents has something to store.
    d.view()->SetModified();
    d.set.SetLinkedXBKset(&other.doc);
    // Storing reuses the page's own slot in its own document, so neither document gains a page.
    EXPECT_EQ(d.pageCount(), 2);
    EXPECT_EQ(other.pageCount(), 1);
    EXPECT_EQ(d.set.MainPageNumber(), -1);
    d.set.SetMainPageNumber(0);
    ASSERT_NE(d.view(), nullptr);
    EXPECT_EQ(d.view()->ShownPage(), other.doc.GetObject(testoHtml, 0));
    // The other document is declared later and so destroyed first; the set lets go of it before
    // that.
    d.set.SetLinkedXBKset(nullptr);
}

} // namespace

namespace {

// Four pages, of which 1 and 2 form a group in that order, with a "next page" link in the text of
// page 1. Following it from page 1 must therefore lead to page 2.
struct GroupedPages : ShownDocument {
    GroupedPages() : ShownDocument(4)
    {
        for (int i : {1, 2}) {
            auto fields = doc.GetObject(testoHtml, i)->Record().Page();
            fields.SetGroupNumber(1);
            fields.SetOrderNumber(std::int16_t(i));
        }
        next = test::addObject(doc, speclink, 5);
        // Page 1 links to "next page" from its text.
        const std::string tag = "<$" + std::string("0a") + std::string(6, '0') + ">";
        addPage(doc, pageMarkup("vai " + tag + "avanti<%>"), 1);
        // Page 1 was written anew just above, so its group and order are set a second time.
        auto fields = doc.GetObject(testoHtml, 1)->Record().Page();
        fields.SetGroupNumber(1);
        fields.SetOrderNumber(1);
    }
    // The page's own copy of the special link.
    TXBKoggetto* localLink()
    {
        // Null when no page is shown or the page has no objects of its own. The result belongs to
        // the shown page and goes with it.
        TXBKtesto* working = view() ? view()->WorkingPage() : nullptr;
        return working && !working->PageLocalObjects().empty() ? working->PageLocalObjects().front() : nullptr;
    }
    TXBKoggetto* next = nullptr;
};

TEST(FrameSetLocalLinks, APageOwnLinkIsFoundThroughItsSourcePage)
{
    GroupedPages d;
    ASSERT_EQ(d.next->Index(), 0);
    d.set.SetMainPageNumber(1);
    TXBKoggetto* link = d.localLink();
    ASSERT_NE(link, nullptr);
    // The copy has no slot in the document, so the set cannot look it up there and must go by its
    // local reference on the source page.
    ASSERT_FALSE(link->Registered());
    ASSERT_NE(link->LocalRef(), kNoRef);
    LinkLog log(d.set);
    d.set.PostLink(d.box(), link);
    pump();
    EXPECT_EQ(d.set.MainPageNumber(), 2);
    ASSERT_EQ(log.objects.size(), 1u);
    // The event carries the resolved page 2, whereas the object posted was the page's private
    // link.
    EXPECT_EQ(log.objects[0], d.doc.GetObject(testoHtml, 2));
    EXPECT_EQ(d.set.History(), std::vector<std::int32_t>({1}));
}

// The link is freed together with its page while the message still waits, so delivery must find
// that out without reading the old object.
TEST(FrameSetLocalLinks, APageOwnLinkWhosePageWentIsDropped)
{
    GroupedPages d;
    d.set.SetMainPageNumber(1);
    TXBKoggetto* link = d.localLink();
    ASSERT_NE(link, nullptr);
    LinkLog log(d.set);
    d.set.PostLink(d.box(), link);
    // The page, its box and its own objects go before delivery.
    d.set.SetMainPageNumber(3);
    pump();
    EXPECT_TRUE(log.objects.empty());
    EXPECT_EQ(d.set.MainPageNumber(), 3);
}

} // namespace
