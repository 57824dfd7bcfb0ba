// A page registered for a preview only: freed however its scope ends, never
// saved with the book, no change of the book, and safe when the document is
// cleared or goes first.
#include "PageTestSupport.h"
#include "model/TemporaryPage.h"
#include "tests/support/TempConfig.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kq {
namespace {

namespace fs = std::filesystem;

int livePages(const TXBKset& set)
{
    int n = 0;
    set.ForEachLive(testoHtml, [&n](TXBKoggetto&) { ++n; });
    return n;
}

struct TemporaryPages : ::testing::Test {
    TemporaryPages()
    {
        set.New();
        for (const char* text : {"<Z S0 >uno", "<Z S0 >due"})
            test::addPage(set, text);
        set.SetModified(false);
    }
    test::TempFolder folder;
    TXBKset set;
};

TEST_F(TemporaryPages, TheScopeFreesItsPageHoweverItEndsAndChangesNothing)
{
    const int pages = livePages(set);
    try {
        const TemporaryPage page(TemporaryPage::EmptyPage(set));
        ASSERT_TRUE(page.Page());
        EXPECT_EQ(set.GetObject(testoHtml, page.Index()), page.Page());
        EXPECT_EQ(livePages(set), pages + 1);
        EXPECT_FALSE(set.Modified()) << "a preview's page is no edit of the book";
        throw std::runtime_error("the preview failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(livePages(set), pages);
    EXPECT_FALSE(set.Modified());

    // Freed early, it is freed once.
    TemporaryPage early(TemporaryPage::EmptyPage(set));
    const std::int32_t slot = early.Index();
    early.Free();
    EXPECT_FALSE(early.Page());
    EXPECT_EQ(livePages(set), pages);
    // Its free slot is the next page's; the scope leaves that page alone.
    TXBKtesto* next = test::addPage(set, "<Z S0 >tre");
    EXPECT_EQ(next->Index(), slot);
    early.Free();
    EXPECT_FALSE(next->IsFree());
}

TEST_F(TemporaryPages, ASaveWhileThePageLivesWritesItsSlotAsFree)
{
    const fs::path book = folder.path() / "libro.xbk";
    const int pages = livePages(set);
    {
        const TemporaryPage page(TemporaryPage::EmptyPage(set));
        ASSERT_TRUE(page.Page());
        ASSERT_TRUE(set.SaveToFile(book));
        // The save read the book again: the page is gone with the old objects.
        EXPECT_FALSE(page.Page());
        EXPECT_EQ(livePages(set), pages);
    }
    TXBKset reread;
    ASSERT_TRUE(reread.LoadFromFile(book));
    EXPECT_EQ(livePages(reread), pages);
}

TEST_F(TemporaryPages, AClearedOrGoneDocumentIsLeftAlone)
{
    {
        const TemporaryPage page(TemporaryPage::EmptyPage(set));
        const std::int32_t slot = page.Index();
        // The document starts again and gets a page where the preview's was.
        set.New();
        while (set.ObjectCount(testoHtml) <= slot)
            test::addPage(set, "<Z S0 >nuova");
        EXPECT_FALSE(page.Page());
    }
    for (std::int32_t i = 0; i < set.ObjectCount(testoHtml); ++i)
        EXPECT_FALSE(set.GetObject(testoHtml, i)->IsFree()) << i;

    auto doomed = std::make_unique<TXBKset>();
    doomed->New();
    const TemporaryPage page(TemporaryPage::EmptyPage(*doomed));
    doomed.reset();
    EXPECT_FALSE(page.Page());
}

} // namespace
} // namespace kq
