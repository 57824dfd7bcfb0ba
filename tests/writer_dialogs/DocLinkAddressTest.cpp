// The address written for a page of another e-book, read back by the link
// parser to the file and page chosen.
#include "model/DocLinks.h"
#include "platform/Cp1252.h"
#include "tests/support/TempConfig.h"
#include "writer/dialogs/links/DocLinkAddress.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace kq;
namespace fs = std::filesystem;

namespace {

// Makes an empty-looking but real file together with its folders. The files have to exist because
// fs::canonical, used below to compare paths, fails on a path that is not there.
void touch(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

TEST(DocLinkAddress, RelativeAddressesLeadBackToTheChosenFileAndPage)
{
    test::TempFolder dir;
    const fs::path r = dir.path();
    struct Case {
        fs::path open, chosen;
        int page;
        std::string address;
    };
    // The address is relative to the folder of the open book: from books/main to books/other is
    // one step up, then down, giving ..\other\b.xbk. The page follows the bar, and -1, no page
    // chosen, is written as 0.
    const Case cases[] = {
        {r / "books/main/a.xbk", r / "books/other/b.xbk", 3, "quil://..\\other\\b.xbk|3"},
        {r / "books/main/a.xbk", r / "books/main/b.xbk", 3, "quil://b.xbk|3"},
        {r / "books/main/a.xbk", r / "books/other/b.xbk", -1, "quil://..\\other\\b.xbk|0"},
        // Folders differing only in case are different folders here.
        {r / "r/Books/main/a.xbk", r / "r/books/other/b.xbk", 3, "quil://..\\..\\books\\other\\b.xbk|3"},
        {r / "books/main/a.xbk", r / "books/main/sub/deep/c.xbk", 2, "quil://sub\\deep\\c.xbk|2"},
        {r / "books/main/a.xbk", r / "books/main/città.xbk", 1, "quil://citt\xE0.xbk|1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        touch(c.open);
        touch(c.chosen);
        const auto built = BuildDocLinkAddress(c.open, c.chosen, c.page);
        // Index 0 holds the address and index 1 the message. The message is only fetched when the
        // assertion fails, so std::get does not throw on success.
        ASSERT_EQ(built.index(), 0u) << std::get<1>(built);
        EXPECT_EQ(std::get<0>(built), c.address);
        DocLinkTarget target;
        ASSERT_TRUE(ParseDocLink(std::get<0>(built), c.open, {}, target));
        EXPECT_FALSE(target.sameDocument);
        EXPECT_EQ(fs::canonical(target.file), fs::canonical(c.chosen));
        EXPECT_EQ(target.page, std::max(c.page, 0));
    }
}

TEST(DocLinkAddress, NamesALinkCannotHoldGiveTheMessage)
{
    test::TempFolder dir;
    const fs::path open = dir.path() / "a.xbk";
    // Cyrillic letters have no place in code page 1252, and the bar is what separates file and
    // page in an address.
    for (const char* name : {"Жук.xbk", "a|b.xbk"}) {
        SCOPED_TRACE(name);
        const auto built = BuildDocLinkAddress(open, dir.path() / "x" / name, 1);
        ASSERT_EQ(built.index(), 1u);
        EXPECT_EQ(std::get<1>(built), std::string(kUnusableLinkName) + "x\\" + name);
    }
}

} // namespace
