/*
 * Fills a set with two genLink objects and three custom ones whose content refers to the first,
 * clears one of the three, and compares the pointers CustomObjectsUsing lists with those expected.
 */
#include "ModelTestSupport.h"

#include "components/u3propList.h"
#include "model/CustomObjectsUsing.h"
#include "model/TXBKset.h"

#include <gtest/gtest.h>

#include <vector>

namespace kq {
namespace {

// Appends the least significant byte first: 0x01020304 goes in as 04 03 02 01.
void appendI32(std::vector<std::uint8_t>& out, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
}

// A prototype whose file table names the packed file.
TXBKoggetto* prototypeUsing(TXBKset& set, const TXBKoggetto& file)
{
    TXBKoggetto* prototype = test::addObject(set, custom);
    std::vector<std::uint8_t> content;
    appendI32(content, 4);
    appendI32(content, file.GetRef());
    const auto list = writePropListStream(std::vector<std::string>{"foto", "7"});
    content.insert(content.end(), list.begin(), list.end());
    prototype->SetMainContent(content);
    return prototype;
}

TEST(CustomObjectsUsing, ListsTheLivePrototypesReferringToTheObject)
{
    TXBKset set;
    set.New();
    TXBKoggetto* used = test::addObject(set, genLink);
    TXBKoggetto* unused = test::addObject(set, genLink);
    TXBKoggetto* first = prototypeUsing(set, *used);
    TXBKoggetto* freed = prototypeUsing(set, *used);
    TXBKoggetto* second = prototypeUsing(set, *used);
    freed->Clear();

    // The cleared object lies between two live ones, so the expected list shows both that it is
    // skipped and that the others keep their order.
    std::vector<TXBKoggetto*> list;
    CustomObjectsUsing(set, *used, list);
    EXPECT_EQ(list, (std::vector<TXBKoggetto*>{first, second}));
    list.clear();
    CustomObjectsUsing(set, *unused, list);
    EXPECT_TRUE(list.empty());
}

} // namespace
} // namespace kq
