// A table named again in its own cell far past the depth shown, opened in
// the reader's window: the levels shown as tables have views, the deeper
// ones are read as the text of the deepest cell shown without any.
#include "ReaderFixture.h"

#include "editor/Markup.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TXBKpage.h"
#include "model/XBKheader.h"
#include "tests/views/HostilePages.h"

#include <QTest>

namespace kq::test {
namespace {

using ReaderNestedTables = ReaderFixture;

// Each level past those shown made a table view with its cells that
// nothing showed: 10,000 levels took seconds before the window showed.
TEST_F(ReaderNestedTables, ATableInItsOwnCellAThousandDeepMakesViewsOnlyForTheLevelsShown)
{
    const std::filesystem::path book = config.folder() / "una.xbk";
    // Made as the writer saves it.
    setReaderEdition(false);
    {
        views::HostileDocument d;
        const TXBKtesto* page = views::OneTableInItsOwnCell(d, 1000);
        d.doc.Header().setI32(XBKheader::CoverPageAt, page->Index());
        ASSERT_TRUE(d.doc.SaveToFile(book));
    }
    setReaderEdition(true);
    reader::TMainForm& form = start({book.string()});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.repaint();
    pumpEvents();

    const auto [tables, deepest] = views::liveTableViews();
    EXPECT_EQ(tables.size(), kMaxTableNesting);
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest->ParagraphList().back()->text, "fondo");
    EXPECT_TRUE(deepest->isVisible());
    const TXBKpage* view = form.Editor().MainPageView();
    ASSERT_TRUE(view && view->Box() && !view->Box()->ParagraphList().empty());
    EXPECT_EQ(view->Box()->ParagraphList().back()->text, "dopo");
    EXPECT_TRUE(boxes->calls().empty());
}

} // namespace
} // namespace kq::test
