// The e-books the build makes beside the example: the help book links to the
// example, the presentation is a chain of five timed slides, and the two
// templates open as complete books.
#include "model/DocLinks.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRef.h"
#include "model/PageMarkup.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "tests/support/ExampleBook.h"

#include <gtest/gtest.h>

#include <set>

namespace kq {
namespace {

namespace fs = std::filesystem;

// Goes two levels up from the example book's file, so a book at a/b/x.xbk gives a; the tests then
// find es_xbk and HypTemplates below that folder.
fs::path dataFolder() { return test::exampleBook().parent_path().parent_path(); }

// The constructor loads the book at once and leaves the outcome in ok, so a test asserts ok before
// it uses document.
struct Loaded {
    explicit Loaded(const fs::path& file)
    {
        // The recorder goes in before the load, so that a message raised while loading is found in
        // boxes afterwards.
        services->messages = boxes;
        document = std::make_unique<TXBKset>(services);
        ok = document->LoadFromFile(file);
    }
    TXBKoggetto* page(std::int32_t index) const { return document->GetObject(testoHtml, index); }
    std::set<std::int32_t> refsOf(const TXBKoggetto& page) const
    {
        const std::vector<std::uint8_t> bytes = page.ReadMainContent();
        // A set, so a page or link named several times in the markup counts once in the tests
        // below.
        std::set<std::int32_t> refs;
        for (const PageMarkupRef& r : PageMarkupRefs(AsText(bytes)))
            refs.insert(r.ref);
        return refs;
    }

    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::shared_ptr<DocumentServices> services = std::make_shared<DocumentServices>();
    std::unique_ptr<TXBKset> document;
    bool ok = false;
};

TEST(HelpBooks, EachLoadsWithoutAMessageAndOpensOnACoverWithText)
{
    for (const fs::path& file : {dataFolder() / "es_xbk" / "index.xbk", dataFolder() / "es_xbk" / "demoQRN.xbk",
                                 dataFolder() / "HypTemplates" / "Libro.xbk",
                                 dataFolder() / "HypTemplates" / "Presentazione.xbk"}) {
        SCOPED_TRACE(file.string());
        Loaded book(file);
        // A failed ASSERT leaves the whole test, so the books after this one in the list are not
        // tried.
        ASSERT_TRUE(book.ok);
        EXPECT_TRUE(book.boxes->calls().empty());
        TXBKoggetto* cover = book.page(book.document->GetCoverPage());
        ASSERT_NE(cover, nullptr);
        EXPECT_GT(SearchableText(AsText(cover->ReadMainContent()), false).size(), 10u);
    }
}

TEST(HelpBooks, TheHelpBookLinksFromItsContentsToTheExample)
{
    const fs::path help = dataFolder() / "es_xbk" / "index.xbk";
    Loaded book(help);
    ASSERT_TRUE(book.ok);
    TXBKoggetto* contents = book.page(book.document->GetContentsPage());
    ASSERT_NE(contents, nullptr);
    const std::set<std::int32_t> refs = book.refsOf(*contents);
    int documentLinks = 0;
    book.document->ForEachLive(internetLink, [&](TXBKoggetto& link) {
        // The walk covers the whole book; links that the contents page does not name are passed
        // over.
        if (!refs.count(link.GetRef()))
            return;
        DocLinkTarget target;
        // Inside the lambda a failed ASSERT ends only this call: the walk goes on and the count
        // below is still checked.
        ASSERT_TRUE(ParseDocLink(link.GetName(), help, {}, target)) << link.GetName();
        EXPECT_FALSE(target.sameDocument);
        // Both paths are made canonical, so a difference in dots or symbolic links does not
        // matter. The call throws if the linked file does not exist.
        EXPECT_EQ(fs::canonical(target.file), fs::canonical(test::exampleBook()));
        ++documentLinks;
    });
    EXPECT_EQ(documentLinks, 1);
    // Every page it links to is one of its own live pages.
    int pages = 0;
    for (std::int32_t ref : refs)
        if (RefKind(ref) == testoHtml) {
            TXBKoggetto* target = book.page(RefIndex(ref));
            ASSERT_NE(target, nullptr);
            EXPECT_FALSE(target->IsFree());
            ++pages;
        }
    EXPECT_GE(pages, 3);
}

TEST(HelpBooks, ThePresentationIsAChainOfFiveTimedSlides)
{
    Loaded book(dataFolder() / "es_xbk" / "demoQRN.xbk");
    ASSERT_TRUE(book.ok);
    std::set<std::int32_t> visited;
    std::int32_t at = book.document->GetCoverPage();
    // The insert fails on a page already seen, which ends the walk if the slides lead back instead
    // of looping for ever.
    while (at >= 0 && visited.insert(at).second) {
        TXBKoggetto* slide = book.page(at);
        ASSERT_NE(slide, nullptr);
        const std::int32_t next = slide->Record().Page().NextSlide();
        // The last slide is already in visited here, so it counts among the five, but its delay is
        // not checked.
        if (next == kNoRef)
            break;
        EXPECT_GT(slide->Record().Page().SlideDelay(), 0) << slide->GetName();
        ASSERT_EQ(RefKind(next), testoHtml);
        at = RefIndex(next);
    }
    EXPECT_EQ(visited.size(), 5u) << "five slides, the last ends the show";
}

} // namespace
} // namespace kq
