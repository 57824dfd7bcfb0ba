/*
 * Checks that a LinkedDocument runs its callback when the document it currently points at is
 * destroyed, and keeps quiet about one it has left or that outlives it.
 */
#include "model/LinkedDocument.h"

#include <gtest/gtest.h>

#include <memory>

namespace kq {
namespace {

TEST(LinkedDocument, FreeingTheDocumentTellsTheViewOnce)
{
    int freed = 0;
    LinkedDocument link([&] { ++freed; });
    auto set = std::make_unique<TXBKset>();
    link.Set(set.get());
    set.reset();
    EXPECT_EQ(link.get(), nullptr);
    EXPECT_EQ(freed, 1);
}

TEST(LinkedDocument, RelinkedOrGoneViewHearsNothing)
{
    int freed = 0;
    auto first = std::make_unique<TXBKset>();
    auto second = std::make_unique<TXBKset>();
    {
        LinkedDocument link([&] { ++freed; });
        link.Set(first.get());
        link.Set(second.get());
        // The link now points at second, so this must neither clear it nor count.
        first.reset();
        EXPECT_EQ(link.get(), second.get());
    }
    second.reset(); // the view went first
    EXPECT_EQ(freed, 0);
}

} // namespace
} // namespace kq
