/*
 * Checks the methods that gather objects, links, styles and names from a paragraph and from the
 * table cells inside it. One fixture paragraph holds two plain objects and a table, and one cell
 * of that table holds another object; both paragraphs link to the same local object. The tests
 * call a collector on the outer paragraph and compare order, range limits and handling of repeats.
 */
#include "editor/Paragraph.h"
#include "model/TXBKoggetto.h"
#include "tests/editor/MarkupTestHost.h"

#include <gtest/gtest.h>

using namespace kq;
using kq::testing::TestHost;

namespace {

class WalkObject : public EmbeddedObject {
public:
    WalkObject(std::int32_t index, TXBKoggetto* object) : m_index(index), m_object(object) {}
    std::int32_t InlineIndex() const override { return m_index; }
    InlineExtent GetInlineExtent(bool) const override { return {10, 10}; }
    TXBKoggetto* Object() const override { return m_object; }

private:
    std::int32_t m_index;
    TXBKoggetto* m_object;
};

// One row of two cells, of which the second is always empty.
class WalkTable : public WalkObject, public MarkupTable {
public:
    WalkTable(std::int32_t index, TXBKoggetto* object, std::vector<const TXBKparag*> cell,
              std::vector<TXBKoggetto*> pictures)
        : WalkObject(index, object), m_cell(std::move(cell)), m_pictures(std::move(pictures))
    {
    }
    MarkupTable* TableView() const override { return const_cast<WalkTable*>(this); }
    int RowCount() const override { return 1; }
    int ColCount() const override { return 2; }
    std::vector<const TXBKparag*> CellParagraphs(int, int col) const override
    {
        return col == 0 ? m_cell : std::vector<const TXBKparag*> {};
    }
    void ReadCellBlock(MarkupStream&, const MarkupRemap&) override {}
    std::vector<TXBKoggetto*> BackgroundPictures() const override { return m_pictures; }

private:
    std::vector<const TXBKparag*> m_cell;
    std::vector<TXBKoggetto*> m_pictures;
};

// Resolves the one local link to an object it owns and gives null for any other number.
class LinkHost : public TestHost {
public:
    TXBKoggetto* ResolveLocalLink(std::int32_t link) override { return link == kLocal ? &target : nullptr; }
    static constexpr std::int32_t kLocal = std::int32_t(0x6F000003);
    TXBKoggetto target;
};

std::unique_ptr<TXBKparag> paragraphParagraphWalks(ParagraphHost& host, std::string_view text)
{
    auto p = std::make_unique<TXBKparag>(&host);
    p->text = std::string(text);
    p->records.assign(text.size() + 1, TXBKcharRecord {});
    return p;
}

void embed(TXBKparag& p, size_t at, EmbeddedObject& object)
{
    // Taken before the push, when the size is still the position the new object will get.
    p.records[at].objectIndex = std::int32_t(p.objects.size());
    p.objects.push_back(&object);
}

// A page paragraph "a_b_" with an object at 1 and a table at 3 whose first
// cell holds an object and a link to a page-local object.
struct Page {
    // Declared before the paragraphs that are built with its address, so it is constructed first
    // and destroyed last.
    LinkHost host;
    TXBKoggetto o1, o2, cellObject, tableObject, picture;
    StyleBaseValues pageStyle, cellStyle;
    WalkObject v1 {11, &o1};
    WalkObject v2 {12, &o2};
    WalkObject vCell {21, &cellObject};
    std::unique_ptr<TXBKparag> cell = paragraphParagraphWalks(host, " x");
    std::unique_ptr<WalkTable> table;
    std::unique_ptr<TXBKparag> p = paragraphParagraphWalks(host, "a b  ");

    Page()
    {
        embed(*cell, 0, vCell);
        cell->records[1].link = LinkHost::kLocal;
        cell->style.SetBase(&cellStyle);
        // The picture is listed twice with a null between, so the collector has to skip the null
        // and drop the repeat.
        table = std::make_unique<WalkTable>(30, &tableObject, std::vector<const TXBKparag*> {cell.get()},
                                            std::vector<TXBKoggetto*> {&picture, nullptr, &picture});
        // In "a b  " the characters at 1, 3 and 4 are blanks, and each gives its place to an
        // object.
        embed(*p, 1, v1);
        embed(*p, 3, *table);
        embed(*p, 4, v2);
        p->records[0].link = LinkHost::kLocal;
        p->style.SetBase(&pageStyle);
    }
};

TEST(ParagraphWalks, ObjectRefsOfARangeGoIntoCells)
{
    Page page;
    std::vector<std::int32_t> refs;
    // An end of -1 means up to the end of the paragraph. A table's own index comes before those in
    // its cells, hence 30 and then 21.
    page.p->CollectObjectRefs(refs, 0, -1);
    EXPECT_EQ(refs, (std::vector<std::int32_t> {11, 30, 21, 12}));
    refs.clear();
    // The end isn't included: the object at 4 stays out, while the table at 3 brings its cell
    // along.
    page.p->CollectObjectRefs(refs, 2, 4);
    EXPECT_EQ(refs, (std::vector<std::int32_t> {30, 21}));
    refs.clear();
    // An end far past the text is accepted and stops at the last character.
    page.p->CollectObjectRefs(refs, 4, 400);
    EXPECT_EQ(refs, (std::vector<std::int32_t> {12}));

    // Each object found takes one entry out of the list. So 21, 12, 30 and one of the two 11s go;
    // the other 11 and the unknown 5 stay.
    std::vector<std::int32_t> list {5, 21, 11, 12, 11, 30};
    page.p->ReleaseObjectIndices(list);
    EXPECT_EQ(list, (std::vector<std::int32_t> {5, 11}));
}

TEST(ParagraphWalks, RangeObjectsPicturesOnceAndLocalLinksOnce)
{
    Page page;
    std::vector<TXBKoggetto*> objects, pictures, links;
    // Here the limit comes before the start, the other way round than in CollectObjectRefs. The
    // link appears in the paragraph and in the cell but is collected once.
    page.p->CollectRangeObjects(objects, pictures, -1, 0, links);
    EXPECT_EQ(objects, (std::vector<TXBKoggetto*> {&page.o1, &page.tableObject, &page.cellObject, &page.o2}));
    EXPECT_EQ(pictures, (std::vector<TXBKoggetto*> {&page.picture}));
    EXPECT_EQ(links, (std::vector<TXBKoggetto*> {&page.host.target}));

    objects.clear();
    links.clear();
    // Starting at 1 leaves out the link on character 0, and the limit of 2 stops before the table.
    page.p->CollectRangeObjects(objects, pictures, 2, 1, links);
    EXPECT_EQ(objects, (std::vector<TXBKoggetto*> {&page.o1}));
    EXPECT_TRUE(links.empty());
}

TEST(ParagraphWalks, StylesOnceEach)
{
    Page page;
    // A style already in the list isn't added again, so the one new entry is the outer
    // paragraph's.
    std::vector<const StyleBase*> styles {&page.cellStyle};
    page.p->CollectStyles(styles);
    EXPECT_EQ(styles, (std::vector<const StyleBase*> {&page.cellStyle, &page.pageStyle}));
}

TEST(ParagraphWalks, HtmlNamesOfLinkedObjectsOnce)
{
    Page page;
    TXBKparag::HtmlNames names;
    page.p->CollectHtmlNames(names);
    // Plain objects without a name add nothing; the linked one comes once.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].second, &page.host.target);
}

} // namespace
