/*
 * Follows a stored page through editing and back. CreatePageInstance makes an unregistered copy
 * whose references name the copy's own page-local and inline objects; CreateControl passes the
 * inline objects to a view; CommitPage then reads the text back, registers what is new and
 * replaces the stored page. The steps must run in that order, since a commit without a view fails.
 * Fake page views installed for a set take the place of real controls and can alter the text that
 * a commit reads. The remaining tests cover headers and footers, printing, clearing a page and the
 * order of pages in a group.
 */
#include "PageTestSupport.h"

#include "ModelTestSupport.h"

#include "model/MessageBoxRecorder.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

using test::addPage;
using test::markupOf;
using test::refTag;

// Gives each test an empty set and helpers that register the links and tables which page markup
// refers to.
class PageInstance : public ::testing::Test {
protected:
    TXBKoggetto* addLink(std::string_view address)
    {
        TXBKoggetto* link = test::addObject(set, internetLink);
        link->SetName(address);
        return link;
    }
    TXBKoggetto* addTable()
    {
        TXBKoggetto* table = test::addObject(set, tabellaHtml);
        table->SetMainContent({0xFF, 0xFF, 0xFF, 0xFF});
        return table;
    }

    TXBKset set;
    // Its address marks who owns an instance and the copies made for it; the value is not used.
    int tag = 0;
};

TEST_F(PageInstance, EmptyOrUnendedContentIsCompletedInTheInstanceOnly)
{
    TXBKtesto* empty = addPage(set, "");
    empty->DropMainContent();
    auto a = empty->CreatePageInstance(false, 0, nullptr, &tag);
    // The explicit length of 8 counts the seven characters of the tag and the closing null byte,
    // which a plain literal would lose.
    EXPECT_EQ(markupOf(*a), std::string("<Z S0 >\0", 8));
    EXPECT_FALSE(empty->HasMainContent());

    TXBKtesto* unended = addPage(set, "<Z S0 >abc");
    auto b = unended->CreatePageInstance(false, 0, nullptr, &tag);
    EXPECT_EQ(markupOf(*b), std::string("<Z S0 >abc\0", 11));
    // The missing terminator is added to the copy, while the stored text keeps its ten characters.
    EXPECT_EQ(markupOf(*unended), "<Z S0 >abc");
    EXPECT_EQ(b->OwnerTag(), &tag);
    // Creating an instance also marks the stored page with the owner's tag.
    EXPECT_EQ(unended->OwnerTag(), &tag);
    EXPECT_FALSE(b->Registered());
}

// One link used twice and a table: one local link named twice, the table
// inline; the view's registry index replaces the inline index; committing
// names one registered link (an equal one that was there) and the table in
// a new slot.
TEST_F(PageInstance, LinkUsedTwiceAndTableRoundTrip)
{
    // Has to be in place before CreateControl, which gets its view from here.
    test::PageViewsInstalled installed(set);
    test::FakePageViews& views = *installed.views;
    TXBKoggetto* newLink = addLink("http://nuovo/");
    TXBKoggetto* existing = addLink("http://esistente/");
    TXBKoggetto* table = addTable();
    const std::string before = "<Z S0 >A" + refTag(newLink->GetRef()) + "uno<%> e " + refTag(newLink->GetRef())
                               + "due<%>" + refTag(table->GetRef()) + "<Z S1 >cella<T><Z S0 >fine";
    // The null byte is appended as a separate string because a conversion from a literal stops at
    // the first null.
    TXBKtesto* page = addPage(set, before + std::string(1, '\0'));
    // Kept because the commit puts a new object into this slot; the index stays valid where the
    // old page pointer does not.
    const std::int32_t pageIndex = page->Index();

    auto instance = page->CreatePageInstance(false, 7, nullptr, &tag);
    // Both uses of the link share one local copy, so the text below names local object 0 twice.
    ASSERT_EQ(instance->PageLocalObjects().size(), 1u);
    TXBKoggetto* localLink = instance->PageLocalObjects()[0];
    EXPECT_NE(localLink, newLink);
    EXPECT_EQ(localLink->GetName(), "http://nuovo/");
    EXPECT_EQ(localLink->OwnerTag(), &tag);
    EXPECT_FALSE(localLink->Registered());
    ASSERT_EQ(instance->InlineObjects().size(), 1u);
    TXBKoggetto* tableCopy = instance->InlineObjects()[0];
    EXPECT_EQ(tableCopy->Kind(), tabellaHtml);
    EXPECT_NE(tableCopy, table);
    const std::string local = refTag(MakePageLocalRef(0));
    EXPECT_EQ(markupOf(*instance), "<Z S0 >A" + local + "uno<%> e " + local + "due<%>" + refTag(MakeInlineRef(0))
                                       + "<Z S1 >cella<T><Z S0 >fine" + std::string(1, '\0'));
    EXPECT_EQ(instance->ResolveRef(MakePageLocalRef(0)), localLink);

    // The address serves as an opaque token for the parent view and must not be dereferenced as a
    // QObject.
    int pageView = 0;
    QObject* box = instance->CreateControl(reinterpret_cast<QObject*>(&pageView));
    ASSERT_EQ(box, test::FakePageViews::token(views.box));
    EXPECT_EQ(instance->View(), box);
    ASSERT_EQ(views.registry.size(), 4u);  // three controls were there
    // Three controls were registered before, so the table lands at index 3 and its reference in
    // the loaded text changes from inline 0 to inline 3.
    EXPECT_EQ(views.registry[3].object, tableCopy);
    // The view's registry holds the inline objects from here on, so the instance's own list is
    // empty.
    EXPECT_TRUE(instance->InlineObjects().empty());
    EXPECT_NE(views.loaded.find(refTag(MakeInlineRef(3))), std::string::npos) << views.loaded;

    // The user changed the new link's address into the existing one's.
    localLink->SetName("http://esistente/");
    // The instance is passed by reference: a successful commit takes it over and leaves the
    // caller's pointer null.
    TXBKtesto* committed = TXBKtesto::CommitPage(instance, pageIndex, true);
    ASSERT_NE(committed, nullptr);
    EXPECT_EQ(instance, nullptr);
    EXPECT_TRUE(committed->Registered());
    EXPECT_EQ(set.GetObject(testoHtml, pageIndex), committed);
    // The edited link now equals a registered one, so the text is pointed at that one and the
    // local copy is not added.
    EXPECT_EQ(set.ObjectCount(internetLink), 2);
    EXPECT_EQ(set.ObjectCount(tabellaHtml), 2);
    TXBKoggetto* newTable = set.GetObject(tabellaHtml, 1);
    // The table is not copied a second time: the object edited in the view is itself registered,
    // in slot 1 beside the old table.
    EXPECT_EQ(newTable, tableCopy);
    EXPECT_EQ(views.stored[tableCopy], 1);
    const std::string link = refTag(existing->GetRef());
    EXPECT_EQ(markupOf(*committed), "<Z S0 >A" + link + "uno<%> e " + link + "due<%>" + refTag(newTable->GetRef())
                                        + "<Z S1 >cella<T><Z S0 >fine" + std::string(1, '\0'));
    EXPECT_TRUE(committed->PageLocalObjects().empty());
    EXPECT_EQ(committed->Record().Page().TextVersion(), 2);
    // The stored page's own table belonged to it and went with it.
    EXPECT_TRUE(table->IsFree());
    EXPECT_FALSE(newTable->IsFree());
    EXPECT_FALSE(existing->IsFree());
}

TEST_F(PageInstance, NewLinkWithoutAnEqualOneIsRegistered)
{
    test::PageViewsInstalled installed(set);
    TXBKoggetto* link = addLink("http://uno/");
    TXBKtesto* page = addPage(set, "<Z S0 >" + refTag(link->GetRef()) + "x<%>" + std::string(1, '\0'));
    auto instance = page->CreatePageInstance(false, 0, nullptr, &tag);
    int pageView = 0;
    instance->CreateControl(reinterpret_cast<QObject*>(&pageView));
    // No registered link has this address, so the commit must add the local copy as a new link and
    // leave the first one in its slot.
    instance->PageLocalObjects()[0]->SetName("http://due/");
    TXBKtesto* committed = TXBKtesto::CommitPage(instance, page->Index(), false);
    ASSERT_NE(committed, nullptr);
    ASSERT_EQ(set.ObjectCount(internetLink), 2);
    EXPECT_EQ(set.GetObject(internetLink, 1)->GetName(), "http://due/");
    EXPECT_EQ(markupOf(*committed), "<Z S0 >" + refTag(MakeRef(internetLink, 1)) + "x<%>" + std::string(1, '\0'));
}

TEST_F(PageInstance, CommitWithoutAViewLeavesTheStoredPageAlone)
{
    test::PageViewsInstalled installed(set);
    MessageBoxRecorder& boxes = *test::recordBoxes(set);
    TXBKoggetto* table = addTable();
    const std::string markup = "<Z S0 >" + refTag(table->GetRef()) + std::string(1, '\0');
    TXBKtesto* page = addPage(set, markup);
    auto instance = page->CreatePageInstance(false, 0, nullptr, &tag);
    // CreateControl was not called, so there is no view to read the text from.
    EXPECT_EQ(TXBKtesto::CommitPage(instance, page->Index(), true), nullptr);
    // After a failed commit the instance stays with the caller, unregistered, so the edited page
    // is not lost with the error.
    ASSERT_NE(instance, nullptr);
    EXPECT_FALSE(instance->Registered());
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_TRUE(boxes.texts()[0].starts_with(
        "Errore interno.\rPotrebbe ancora essere possibile l'uso della funzione \"Salva come...\" per salvare il "
        "lavoro. Salvare ed uscire dal programma.\r"));
    EXPECT_EQ(boxes.calls()[0].icon, MessageIcon::Error);
    // The stored page must still be the same object with the same text and its table in use, so
    // nothing may be replaced or freed before the commit is sure to succeed.
    EXPECT_EQ(set.GetObject(testoHtml, page->Index()), page);
    EXPECT_EQ(markupOf(*page), markup);
    EXPECT_FALSE(table->IsFree());
}

TEST_F(PageInstance, RepeatedRunTagsAreBlankedOnCommit)
{
    test::PageViewsInstalled installed(set);
    TXBKoggetto* table = addTable();
    TXBKtesto* page = addPage(set, "<Z S0 >" + refTag(table->GetRef()) + std::string(1, '\0'));
    auto instance = page->CreatePageInstance(false, 0, nullptr, &tag);
    int pageView = 0;
    instance->CreateControl(reinterpret_cast<QObject*>(&pageView));
    const std::string run = "<Y c0000FF >";
    // A blanked tag is overwritten with as many bytes of value 3, so the length of the text and
    // the positions after it do not change.
    const std::string blanked(run.size(), '\3');
    // Supplies the text that the commit reads, as if the user had edited the page, and must be set
    // before CommitPage runs.
    installed.views->edited = [&](const std::string& loaded) {
        // The tag is cut from the loaded text because the view has renumbered it: it follows the
        // seven characters of "<Z S0 >" and is 11 long.
        const std::string tableTag = loaded.substr(7, 11);
        return "<Z S0 >" + run + "a" + run + "b" + run + "c<Z S0 >" + run + "d" + tableTag + run + "e<F>x<f>" + run
               + "g" + std::string(1, '\0');
    };
    TXBKtesto* committed = TXBKtesto::CommitPage(instance, page->Index(), false);
    ASSERT_NE(committed, nullptr);
    // A repeat is blanked just while nothing has come between that needs the tag again. After a
    // new "<Z S0 >", after the table and after the "<F>x<f>" stretch the same tag is kept.
    EXPECT_EQ(markupOf(*committed), "<Z S0 >" + run + "a" + blanked + "b" + blanked + "c<Z S0 >" + run + "d"
                                        + refTag(MakeRef(tabellaHtml, 1)) + run + "e<F>x<f>" + run + "g"
                                        + std::string(1, '\0'));
}

// The text names an inline object its view no longer holds and a local
// object the page never had: the stored page names neither, and the table it
// does hold is stored as before.
TEST_F(PageInstance, ReferencesToNothingThePageHoldsAreLeftOutOnCommit)
{
    test::PageViewsInstalled installed(set);
    TXBKoggetto* table = addTable();
    TXBKtesto* page = addPage(set, "<Z S0 >" + refTag(table->GetRef()) + std::string(1, '\0'));
    auto instance = page->CreatePageInstance(false, 0, nullptr, &tag);
    int pageView = 0;
    instance->CreateControl(reinterpret_cast<QObject*>(&pageView));
    // A reference tag is 11 characters long, so the blank that covers it is too.
    const std::string blank(11, '\3');
    installed.views->edited = [&](const std::string& loaded) {
        const std::string tableTag = loaded.substr(7, 11);
        // Inline 1 lies among the controls that were there before this page's table, inline 40 is
        // beyond the registry, and the page has no local objects at all, so local 5 matches
        // nothing.
        return "<Z S0 >a" + refTag(MakeInlineRef(1)) + "b" + refTag(MakeInlineRef(40)) + "c" + tableTag + "d"
               + refTag(MakePageLocalRef(5)) + "e<%>" + std::string(1, '\0');
    };
    TXBKtesto* committed = TXBKtesto::CommitPage(instance, page->Index(), false);
    ASSERT_NE(committed, nullptr);
    // Just the dangling tags are blanked; the closing "<%>" after the last one stays in the text.
    EXPECT_EQ(markupOf(*committed), "<Z S0 >a" + blank + "b" + blank + "c" + refTag(MakeRef(tabellaHtml, 1)) + "d"
                                        + blank + "e<%>" + std::string(1, '\0'));
}

// A special link leading to a launch-window object that leads back to it:
// copying and committing each make one copy and end.
TEST_F(PageInstance, CyclicSpecialLinksAreCopiedAndCommittedOnce)
{
    test::PageViewsInstalled installed(set);
    TXBKoggetto* special = test::addObject(set, speclink, 1);
    TXBKoggetto* launcher = test::addObject(set, shortObj, 13);
    // The two objects point at each other, so a copy that followed references without remembering
    // what it had done would not end.
    special->Record().SpecialLink().SetTarget(launcher->GetRef());
    launcher->Record().ShortObject().SetValue(special->GetRef());
    TXBKoggetto* button = test::addObject(set, bottoneCGI);
    button->Record().Button().SetLink(special->GetRef());
    TXBKtesto* page = addPage(set, "<Z S0 >" + refTag(special->GetRef()) + "x<%>" + refTag(button->GetRef())
                                       + std::string(1, '\0'));

    auto instance = page->CreatePageInstance(false, 0, nullptr, &tag);
    // The special link is copied first because the text names it; the launcher is reached through
    // its target and becomes local object 1.
    ASSERT_EQ(instance->PageLocalObjects().size(), 2u);
    TXBKoggetto* specialCopy = instance->PageLocalObjects()[0];
    TXBKoggetto* launcherCopy = instance->PageLocalObjects()[1];
    EXPECT_EQ(specialCopy->Record().SpecialLink().Target(), MakePageLocalRef(1));
    EXPECT_EQ(launcherCopy->Record().ShortObject().Value(), MakePageLocalRef(0));
    ASSERT_EQ(instance->InlineObjects().size(), 1u);
    // The button is inline, but its link is rewritten as well and shares the local copy that the
    // text uses.
    EXPECT_EQ(instance->InlineObjects()[0]->Record().Button().Link(), MakePageLocalRef(0));

    int pageView = 0;
    instance->CreateControl(reinterpret_cast<QObject*>(&pageView));
    TXBKtesto* committed = TXBKtesto::CommitPage(instance, page->Index(), false);
    ASSERT_NE(committed, nullptr);
    // Both copies are registered as new objects, even though they were not edited, so each kind
    // now has its original and one more.
    ASSERT_EQ(set.ObjectCount(speclink), 2);
    ASSERT_EQ(set.ObjectCount(shortObj), 2);
    TXBKoggetto* newSpecial = set.GetObject(speclink, 1);
    TXBKoggetto* newLauncher = set.GetObject(shortObj, 1);
    // The local numbers mean nothing outside the instance, so both sides of the cycle must now
    // name registered slots.
    EXPECT_EQ(newSpecial->Record().SpecialLink().Target(), newLauncher->GetRef());
    EXPECT_EQ(newLauncher->Record().ShortObject().Value(), newSpecial->GetRef());
    EXPECT_EQ(set.GetObject(bottoneCGI, 1)->Record().Button().Link(), newSpecial->GetRef());
    EXPECT_EQ(markupOf(*committed), "<Z S0 >" + refTag(newSpecial->GetRef()) + "x<%>"
                                        + refTag(MakeRef(bottoneCGI, 1)) + std::string(1, '\0'));
    // Once committed, the link no longer points back to a page that contains it.
    EXPECT_EQ(newSpecial->ContainerPage(), nullptr);
}

TEST_F(PageInstance, HeaderAndFooterInstances)
{
    TXBKoggetto* link = addLink("http://testata/");
    TXBKoggetto* table = addTable();
    TXBKtesto* header = addPage(set, "<Z S0 >" + refTag(link->GetRef()) + "t<%>" + refTag(table->GetRef())
                                         + std::string(1, '\0'));
    TXBKtesto* footer = addPage(set, "<Z S0 >piede" + std::string(1, '\0'));
    TXBKtesto* other = addPage(set, "<Z S0 >altro" + std::string(1, '\0'));
    set.Header().setI32(XBKheader::DefaultHeaderPageAt, header->Index());
    // The default footer is a different page on purpose: the page's own footer, set below, must
    // win over it, so the copy reads "piede" and not "altro".
    set.Header().setI32(XBKheader::DefaultFooterPageAt, other->Index());
    TXBKtesto* page = addPage(set, "<Z S0 >" + refTag(link->GetRef()) + "p<%>" + std::string(1, '\0'));
    page->Record().Page().SetFooterPage(footer->Index());

    auto instance = page->CreatePageInstance(false, 9, nullptr, &tag);
    TXBKtesto* top = instance->HeaderInstance();
    TXBKtesto* bottom = instance->FooterInstance();
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    EXPECT_TRUE(top->IsHeaderOrFooter());
    // The value passed for the main instance is handed on to its header.
    EXPECT_EQ(top->PassThrough(), 9);
    EXPECT_EQ(markupOf(*bottom), "<Z S0 >piede" + std::string(1, '\0'));
    // A header gets no header of its own although the set has a default one, which keeps the
    // creation from repeating without end.
    EXPECT_EQ(top->HeaderInstance(), nullptr);
    // The header's link goes to the main instance's list, marked inactive.
    ASSERT_EQ(instance->PageLocalObjects().size(), 2u);
    EXPECT_FALSE(instance->PageLocalObjects()[0]->Inactive());
    EXPECT_TRUE(instance->PageLocalObjects()[1]->Inactive());
    EXPECT_TRUE(top->PageLocalObjects().empty());
    ASSERT_EQ(top->InlineObjects().size(), 1u);
    EXPECT_TRUE(top->InlineObjects()[0]->Inactive());
    // The two kinds of reference count differently: the local one indexes the main instance's
    // list, where the header's link is second, while the inline one indexes the header's own list.
    EXPECT_EQ(markupOf(*top), "<Z S0 >" + refTag(MakePageLocalRef(1)) + "t<%>" + refTag(MakeInlineRef(0))
                                  + std::string(1, '\0'));

    // Printing places the header's table in the main print list.
    test::PageViewsInstalled installed(set);
    int printer = 0;
    ASSERT_NE(instance->CreatePrintControl(reinterpret_cast<QObject*>(&printer)), nullptr);
    // The page itself has no inline objects, so print object 0 is the header's table. An index on
    // either side of the range gives null.
    EXPECT_NE(instance->GetPrintObject(0), nullptr);
    EXPECT_EQ(instance->GetPrintObject(1), nullptr);
    EXPECT_EQ(instance->GetPrintObject(-1), nullptr);
    // Printing must leave the header's text as it was, still naming inline object 0 of its own
    // list.
    EXPECT_EQ(markupOf(*top), "<Z S0 >" + refTag(MakePageLocalRef(1)) + "t<%>" + refTag(MakeInlineRef(0))
                                  + std::string(1, '\0'));

    // The plain pointers top and bottom must not be used after this call.
    instance->FreeHeaderFooter();
    EXPECT_EQ(instance->HeaderInstance(), nullptr);
}

TEST_F(PageInstance, ClearingARegisteredPageClearsWhatBelongsToIt)
{
    TXBKoggetto* link = addLink("http://x/");
    TXBKoggetto* table = addTable();
    TXBKtesto* page = addPage(set, "<Z S0 >" + refTag(link->GetRef()) + "x<%>" + refTag(table->GetRef())
                                       + std::string(1, '\0'));
    page->Clear();
    // The table belongs to the page and is cleared with it, while the link may be shared with
    // other pages and stays.
    EXPECT_TRUE(table->IsFree());
    EXPECT_FALSE(link->IsFree());
    // The answer survives clearing the page, so it does not tell whether the page is still in use.
    EXPECT_TRUE(page->HasPageMarkup());
    EXPECT_FALSE(link->HasPageMarkup());
}

TEST(PageGroups, PreviousAndNextPage)
{
    TXBKset set;
    // Pages are registered in the order of these calls, so their indexes give the book order that
    // the second half relies on.
    auto page = [&](int group, int order) {
        TXBKtesto* p = addPage(set, "");
        p->Record().Page().SetGroupNumber(std::int16_t(group));
        p->Record().Page().SetOrderNumber(std::int16_t(order));
        return p;
    };
    TXBKtesto* one = page(1, 1);
    TXBKtesto* five = page(1, 5);
    TXBKtesto* three = page(1, 3);
    TXBKtesto* otherGroup = page(2, 2);
    TXBKtesto* twin = page(1, 3);
    TXBKtesto* outside = page(1, -1);
    // The order number decides, not the index: 1 is followed by 3 although 5 was registered first.
    // Of the two pages numbered 3 the earlier one is chosen.
    EXPECT_EQ(one->NextPageIndex(), three->Index());
    EXPECT_EQ(five->PrevPageIndex(), three->Index());
    // A page at either end of its sequence returns its own index, so callers get a valid page and
    // can tell the end by comparing.
    EXPECT_EQ(one->PrevPageIndex(), one->Index());
    EXPECT_EQ(five->NextPageIndex(), five->Index());
    EXPECT_EQ(three->NextPageIndex(), five->Index());
    // Pages with the same order number are not each other's neighbours: from either 3 the previous
    // number is 1 and the next is 5.
    EXPECT_EQ(twin->PrevPageIndex(), one->Index());
    EXPECT_EQ(otherGroup->NextPageIndex(), otherGroup->Index());
    // An order number of -1 keeps a page out of the numbered sequence, even within the same group.
    EXPECT_EQ(outside->NextPageIndex(), outside->Index());
    EXPECT_EQ(outside->PrevPageIndex(), outside->Index());

    // Pages out of any sequence, as the writer makes them, follow the book's page order.
    TXBKtesto* first = page(3, -1);
    // Order number 0 still counts as a place in the sequence, so this page is skipped by the -1
    // pages around it and, alone in its sequence, has no neighbours.
    TXBKtesto* inSequence = page(3, 0);
    TXBKtesto* middle = page(3, -1);
    TXBKtesto* elsewhere = page(4, -1);
    TXBKtesto* last = page(3, -1);
    // The rows give a page, its previous and its next. The page from group 4 stands between middle
    // and last in the book and must be passed over as well.
    const struct {
        TXBKtesto* page;
        TXBKtesto* prev;
        TXBKtesto* next;
    } outOfSequence[] = {{first, first, middle}, {middle, first, last}, {last, middle, last},
                         {inSequence, inSequence, inSequence}, {elsewhere, elsewhere, elsewhere}};
    for (const auto& c : outOfSequence) {
        EXPECT_EQ(c.page->PrevPageIndex(), c.prev->Index()) << c.page->Index();
        EXPECT_EQ(c.page->NextPageIndex(), c.next->Index()) << c.page->Index();
    }
}

} // namespace
} // namespace kq
