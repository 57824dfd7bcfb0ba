/*
 * Drives the page view through showing, changing and storing pages, and checks what reaches the
 * document: markup, modified flag, keywords and page count. Pages are added to a ShownDocument and
 * shown by number through its frame set, where -1 shows none. Text is stored by SaveText, or on
 * leaving a changed page in tests that turn on SetSaveOnExit. Message texts come from the
 * document's recorder, so silence can be checked as well. The later tests cover scroll bars, line
 * breaking, control indexes, the spell timer, two-step loading and the lists of anchor and
 * auto-start views.
 */
#include "ViewsTestSupport.h"

#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKsfondo.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::views;

namespace {

// The reference is the markup the box writes, not the source string, so the first reading may
// normalise the source. From then on storing and reading again must change nothing.
TEST(PageView, StoredPageReReadsWithIdenticalMarkup)
{
    ShownDocument d;
    const std::string markup = "<Z S0 >Primo paragrafo<Z S0 >Secondo, con <Y y1 >corsivo<Y > e &amp; altro";
    TXBKtesto* page = addPage(d.doc, markup);
    d.set.SetSaveOnExit(true);
    d.set.SetMainPageNumber(page->Index());
    ASSERT_NE(d.box(), nullptr);
    const std::string shown = PageBoxMarkup(*d.box());
    // Marks the page changed, so that leaving it below stores its text.
    d.view()->SetModified();
    d.set.SetMainPageNumber(-1);
    TXBKoggetto* stored = d.doc.GetObject(testoHtml, 0);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(contentOf(*stored), shown);
    // Shown again, the stored text writes the same markup.
    d.set.SetMainPageNumber(0);
    ASSERT_NE(d.box(), nullptr);
    EXPECT_EQ(PageBoxMarkup(*d.box()), shown);
    // The text went back into its own slot and did not become a second page.
    EXPECT_EQ(d.pageCount(), 1);
}

// Both starting values are tried: false shows that leaving does not set the flag, true that it
// does not clear it.
TEST(PageView, LeavingAnUnchangedPageKeepsTheDocumentsModifiedFlag)
{
    for (const bool before : {false, true}) {
        ShownDocument d(2);
        d.set.SetSaveOnExit(true);
        d.set.SetMainPageNumber(0);
        ASSERT_NE(d.box(), nullptr);
        // Set after the page is shown, so whatever loading does to the flag plays no part.
        d.doc.SetModified(before);
        d.set.SetMainPageNumber(1);
        EXPECT_EQ(d.doc.Modified(), before) << "was modified: " << before;
        // A changed page marks it.
        d.view()->SetModified();
        d.set.SetMainPageNumber(0);
        EXPECT_TRUE(d.doc.Modified());
    }
}

TEST(PageView, NilShowsATemporaryPageAndStoringRegistersIt)
{
    ShownDocument d(2);
    d.set.SetMainPageNumber(0);
    TXBKpage* view = d.view();
    ASSERT_NE(view, nullptr);
    TXBKoggetto* used = view->LoadPage(nullptr);
    ASSERT_NE(used, nullptr);
    EXPECT_TRUE(view->TemporaryPage());
    EXPECT_EQ(view->PageNumber(), -1);
    ASSERT_NE(view->Box(), nullptr);
    // The stored text ends with a zero byte. It is appended as a character because a zero inside a
    // plain literal would end the string there.
    EXPECT_EQ(PageBoxMarkup(*view->Box()), std::string("<Z S0 >") + '\0');
    // Storing registers the temporary page, taking the count from 2 to 3. The view then knows it
    // as stored, so the second call adds nothing.
    view->SaveText();
    EXPECT_EQ(d.pageCount(), 3);
    // A second store does nothing.
    view->SaveText();
    EXPECT_EQ(d.pageCount(), 3);
}

TEST(PageView, KeywordsGivenToTheStoredPageWhileItIsShownSurviveStoringTheText)
{
    ShownDocument d(2);
    d.set.SetMainPageNumber(1);
    ASSERT_NE(d.view(), nullptr);
    // The keyword goes to the document's page while the view is showing it. Storing the text must
    // not write older page settings over it.
    d.doc.GetObject(testoHtml, 1)->Record().Page().SetKeyword(2, 7);
    d.view()->SetModified();
    d.view()->SaveText();
    // Fetched again after the store, so the check looks at whatever object now holds slot 1.
    auto stored = d.doc.GetObject(testoHtml, 1)->Record().Page();
    EXPECT_EQ(stored.Keyword(2), 7);
    EXPECT_EQ(stored.Keyword(0), -1);
}

TEST(PageView, ReplacedSlotStoresAModifiedTextAsANewPageWithAWarning)
{
    ShownDocument d(2);
    d.set.SetMainPageNumber(1);
    TXBKpage* view = d.view();
    ASSERT_NE(view, nullptr);
    // Meanwhile another page takes slot 1.
    addPage(d.doc, pageMarkup("Intrusa"), 1);
    view->SetModified();
    view->SaveText();
    EXPECT_EQ(d.pageCount(), 3);
    // The newcomer keeps its slot. The changed text goes to the next free number, 2, and the
    // message names that number.
    EXPECT_EQ(contentOf(*d.doc.GetObject(testoHtml, 1)), pageMarkup("Intrusa") + '\0');
    const std::string stored = contentOf(*d.doc.GetObject(testoHtml, 2));
    EXPECT_NE(stored.find("Pagina 1"), std::string::npos);
    ASSERT_EQ(d.boxes->texts().size(), 1u);
    EXPECT_EQ(d.boxes->texts()[0], "La pagina è stata sostituita: il testo modificato è salvato come nuova pagina n° 2");
}

TEST(PageView, ReplacedSlotForgetsAnUnmodifiedText)
{
    ShownDocument d(2);
    d.set.SetMainPageNumber(1);
    addPage(d.doc, pageMarkup("Intrusa"), 1);
    // With nothing changed there is no text to rescue: no page is added, no message appears, and
    // the view lets go of the replaced page.
    d.view()->SaveText();
    EXPECT_EQ(d.pageCount(), 2);
    EXPECT_TRUE(d.boxes->texts().empty());
    EXPECT_EQ(d.view()->ShownPage(), nullptr);
}

TEST(PageView, ScrollModesHideBarsOnlyWhenReadOnly)
{
    struct Case {
        std::uint8_t mode;
        bool readOnly;
        Qt::ScrollBarPolicy expected;
    };
    // Read-only pages hide their bars in modes 0 and 1 and show them as needed in modes 2 and 3.
    // An editable page shows them as needed even in modes 0 and 1.
    const Case cases[] = {
        {0, true, Qt::ScrollBarAlwaysOff},  {1, true, Qt::ScrollBarAlwaysOff},  {2, true, Qt::ScrollBarAsNeeded},
        {3, true, Qt::ScrollBarAsNeeded},   {0, false, Qt::ScrollBarAsNeeded}, {1, false, Qt::ScrollBarAsNeeded},
    };
    for (const Case& c : cases) {
        TXBKpage page;
        page.SetScrollMode(c.mode);
        page.SetReadOnly(c.readOnly);
        // The mode is cast to int because a std::uint8_t would be printed as a character.
        EXPECT_EQ(page.verticalScrollBarPolicy(), c.expected) << int(c.mode) << c.readOnly;
        EXPECT_EQ(page.horizontalScrollBarPolicy(), c.expected) << int(c.mode) << c.readOnly;
    }
}

TEST(PageView, ANarrowerPageBreaksItsTextIntoMoreLines)
{
    ShownDocument d;
    std::string words;
    for (int i = 0; i < 40; ++i)
        words += "parola ";
    TXBKtesto* page = addPage(d.doc, "<Z S0 >" + words);
    d.set.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d.set));
    d.set.SetMainPageNumber(page->Index());
    ASSERT_NE(d.box(), nullptr);
    // The count is read anew at each call, since a resize lays the lines out again.
    const auto lines = [&] { return d.box()->ParagraphList().front()->lines.size(); };
    const std::size_t wide = lines();
    const int wideBox = d.box()->width();
    d.set.resize(200, 300);
    QCoreApplication::processEvents();
    EXPECT_GT(lines(), wide);
    EXPECT_LT(d.box()->width(), wideBox);
    d.set.resize(400, 300);
    QCoreApplication::processEvents();
    // Going back to 400 gives the first line count, so the set's starting width must break this
    // text as 400 pixels do.
    EXPECT_EQ(lines(), wide);
}

// A number stays retired whether its control was cleared or deleted, so an old index cannot come
// to mean a newer control.
TEST(PageView, ControlRegistryNeverReusesAnIndex)
{
    TXBKpage page;
    auto* a = new QWidget(page.View());
    auto* b = new QWidget(page.View());
    const std::int32_t ia = page.RegisterControl(a);
    const std::int32_t ib = page.RegisterControl(b);
    EXPECT_NE(ia, ib);
    page.ClearControl(ia);
    EXPECT_EQ(page.Controls().Get(ia), nullptr);
    // No call to ClearControl here: deleting the widget is enough to empty its entry.
    delete b;
    EXPECT_EQ(page.Controls().Get(ib), nullptr);
    auto* c = new QWidget(page.View());
    const std::int32_t ic = page.RegisterControl(c);
    EXPECT_NE(ic, ia);
    EXPECT_NE(ic, ib);
    for (std::int32_t bad : {-1, ic + 1, 1000})
        EXPECT_EQ(page.Controls().Get(bad), nullptr);
    EXPECT_EQ(page.ObjectOfControl(ic), nullptr);
}

TEST(PageView, AnchorsAndGoToAnchorWithoutAnchors)
{
    ShownDocument d(1);
    d.set.SetMainPageNumber(0);
    TXBKpage* view = d.view();
    EXPECT_EQ(view->NextAnchorNumber(), 0);
    EXPECT_FALSE(view->HasAnchors());
    // A negative number fails without a message, while the missing anchor 4 is reported by name.
    EXPECT_FALSE(view->GoToAnchor(-1));
    EXPECT_TRUE(d.boxes->texts().empty());
    EXPECT_FALSE(view->GoToAnchor(4));
    ASSERT_EQ(d.boxes->texts().size(), 1u);
    EXPECT_EQ(d.boxes->texts()[0], "Ancora non trovata: a4");
    // A viewer says nothing.
    d.set.SetReadOnly(true);
    EXPECT_FALSE(d.view()->GoToAnchor(4));
    EXPECT_EQ(d.boxes->texts().size(), 1u);
}

// The tag follows the timer: 0 after loading, 1 once a recheck is asked for, and -1 when storing
// has stopped it.
TEST(PageView, SpellTimerIsArmedByLoadingAndStoppedByStoring)
{
    ShownDocument d(1);
    d.set.SetMainPageNumber(0);
    TXBKpage* view = d.view();
    EXPECT_TRUE(view->SpellTimerPending());
    EXPECT_EQ(view->SpellTimerTag(), 0);
    view->RecheckSpelling();
    EXPECT_EQ(view->SpellTimerTag(), 1);
    view->SaveText();
    EXPECT_FALSE(view->SpellTimerPending());
    EXPECT_EQ(view->SpellTimerTag(), -1);
}

TEST(PageView, TwoStepLoadPaintsTheBackgroundThenTheText)
{
    ShownDocument d;
    TXBKtesto* page = addPage(d.doc, pageMarkup("Sfondo"));
    // Red sits in the lowest byte of a stored colour, the reverse of a QRgb.
    page->Record().Page().SetBackgroundColour(0x0000FF); // red
    // A child of the set that lives on the stack. It is declared after d and so destroyed first,
    // before its parent could try to delete it.
    TXBKpage view(&d.set);
    view.resize(200, 150);
    view.show();
    // Step 1 leaves a background painter and no text box. Step 2 swaps them, so between the two
    // steps the view can already be painted.
    view.LoadPageStep(1, page);
    ASSERT_NE(view.BackgroundPainter(), nullptr);
    EXPECT_EQ(view.Box(), nullptr);
    const QImage shot = view.viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(20, 20), QColor(255, 0, 0));
    view.LoadPageStep(2, page);
    EXPECT_EQ(view.BackgroundPainter(), nullptr);
    EXPECT_NE(view.Box(), nullptr);
}

} // namespace

namespace {

// A view of an embedded object, as the object views will be.
struct FakeObjectView : QWidget, EmbeddedObject {
    // The parent widget owns the view, while the object is merely pointed to and stays with the
    // document.
    FakeObjectView(QWidget* parent, TXBKoggetto* object) : QWidget(parent), object(object) {}
    std::int32_t InlineIndex() const override { return -1; }
    InlineExtent GetInlineExtent(bool) const override { return {}; }
    TXBKoggetto* Object() const override { return object; }
    TXBKoggetto* object;
};

TEST(PageViewViews, AnchorNumbersAndGoingToAnchors)
{
    ShownDocument d(1);
    d.set.SetMainPageNumber(0);
    TXBKpage* view = d.view();
    TXBKoggetto* a3 = test::addObject(d.doc, shortObj, 14);
    TXBKoggetto* a7 = test::addObject(d.doc, shortObj, 14);
    // The anchor's number is the value in its object's record. The next free number is the highest
    // one shown plus one.
    a3->Record().ShortObject().SetValue(3);
    a7->Record().ShortObject().SetValue(7);
    auto* v3 = new FakeObjectView(view->Box(), a3);
    auto* v7 = new FakeObjectView(view->Box(), a7);
    view->AddAnchorView(v3);
    view->AddAnchorView(v7);
    // Added twice on purpose: the single removal below takes the next number from 8 to 4, so no
    // second entry for 7 was left.
    view->AddAnchorView(v7);
    EXPECT_TRUE(view->HasAnchors());
    EXPECT_EQ(view->NextAnchorNumber(), 8);
    EXPECT_TRUE(view->GoToAnchor(7));
    EXPECT_TRUE(d.set.GoToAnchor(3));
    EXPECT_TRUE(d.boxes->texts().empty());
    view->RemoveAnchorView(v7);
    EXPECT_EQ(view->NextAnchorNumber(), 4);
    // A view that goes leaves the list by itself.
    delete v3;
    EXPECT_EQ(view->NextAnchorNumber(), 0);
}

// The started object is page 2 itself. Events are pumped before both checks, so a jump that was
// posted would have happened by then in the first check too.
TEST(PageViewViews, AutoStartObjectsAreFollowedOnlyInActivePreview)
{
    ShownDocument d(3);
    d.set.SetMainPageNumber(0);
    TXBKpage* view = d.view();
    auto* autoStart = new FakeObjectView(view->Box(), d.doc.GetObject(testoHtml, 2));
    view->AddAutoStartView(autoStart);
    view->RunAutoObjects();
    pump();
    EXPECT_EQ(d.set.MainPageNumber(), 0);
    d.set.ActivePreview = true;
    view->RunAutoObjects();
    pump();
    EXPECT_EQ(d.set.MainPageNumber(), 2);
}

} // namespace
