// Embedded views in a box: placed by the paint that first reaches them,
// found again from their view, selected as one character.
#include "editor/qt/TXBKbox.h"
#include "model/MessageBoxRecorder.h"
#include "tests/editor_qt/BoxPageStandIn.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace kq;
using kq::testing::BoxPageStandIn;

namespace {

struct ObjectWithView : EmbeddedObject {
    explicit ObjectWithView(QWidget* parent) : view(new QWidget(parent)) { view->resize(20, 20); }
    std::int32_t InlineIndex() const override { return 0; }
    InlineExtent GetInlineExtent(bool) const override { return {20, 20}; }
    // Only x changes, and clearing placed makes NeedsPlacing true again, so a later paint has to
    // place the view anew.
    void ParkView(std::int32_t x) override
    {
        placed = false;
        view->move(x, view->y());
    }
    bool HasView() const override { return true; }
    bool NeedsPlacing() const override { return !placed; }
    // Setting placed turns NeedsPlacing off, so the count stays at 1 over repeated paints unless
    // the view is parked in between.
    void PlaceView(ParagraphHost&, std::int32_t x, std::int32_t top) override
    {
        view->move(x, top);
        placed = true;
        ++placements;
    }
    void SetInSelection(bool value) override { inSelection = value; }
    QObject* ViewObject() const override { return view; }

    QWidget* view;
    bool placed = false;
    int placements = 0;
    bool inSelection = false;
};

// 100 paragraphs "ab_c" 25 pixels high; paragraph 50's third character is
// an embedded view carrying link 7.
struct ObjectPage {
    ObjectPage() : page(400, 300)
    {
        box = new TXBKbox(&page);
        box->SetPage(&page);
        box->SetTextServices({&canvas, &styles, &messages});
        object = std::make_unique<ObjectWithView>(box);
        Paragraphs ps;
        for (int i = 0; i < 100; ++i) {
            auto p = std::make_unique<TXBKparag>(box);
            p->text = "ab c";
            // Four characters take five records: the extra one stands for the end of the paragraph
            // and gets zero width below.
            p->records.assign(5, TXBKcharRecord {10, 25, 20, -1, -1, -1});
            p->records.back().width = 0;
            for (ParaField f : {ParaField::MarginLeft, ParaField::MarginRight, ParaField::MarginTop,
                                ParaField::MarginBottom, ParaField::Indent, ParaField::LineHeight})
                p->style.Set(f, 0);
            if (i == 50) {
                p->objects.push_back(object.get());
                // An index into this paragraph's own objects list, so 0 is the object just pushed.
                // The paragraph gets a raw pointer; the fixture keeps ownership.
                p->records[2].objectIndex = 0;
                p->records[2].link = 7;
            }
            p->AddLine();
            ps.push_back(std::move(p));
        }
        box->SetParagraphs(std::move(ps));
        box->SetBounds(0, 0, 400, 300);
    }
    // The destructor body runs before the members are destroyed, so the box goes while the object,
    // canvas, styles and messages it was given still exist.
    ~ObjectPage() { delete box; }
    void paint(int top, int height)
    {
        QImage image(400, 300, QImage::Format_RGB32);
        QPainter painter(&image);
        // Shifts document row top to image row 0, so the box paints in its own coordinates. The
        // image content is never looked at.
        painter.translate(0, -top);
        box->PaintRect(painter, QRect(0, top, 400, height));
    }
    const TXBKparag& paragraph(size_t i) const { return *box->ParagraphList()[i]; }

    BoxPageStandIn page;
    TXBKbox* box = nullptr;
    std::unique_ptr<ObjectWithView> object;
    FixedWidthMeasurer canvas {10};
    StyleValuesCatalog styles;
    MessageBoxRecorder messages;
};

TEST(BoxObjects, AViewIsPlacedByThePaintThatFirstReachesIt)
{
    ObjectPage t;
    EXPECT_EQ(t.object->view->x(), kParkedViewX);
    // Rows 0 to 300 hold about the first 12 paragraphs of 25 pixels, far above paragraph 50, so
    // the view must stay parked.
    t.paint(0, 300);
    EXPECT_EQ(t.object->placements, 0);
    EXPECT_EQ(t.object->view->x(), kParkedViewX);

    const TXBKparag& p = t.paragraph(50);
    t.paint(p.top - 100, 300);
    EXPECT_EQ(t.object->placements, 1);
    // Two characters of width 10 precede the view, giving x = 20. Its 20 pixel height is taken off
    // the line's ascent, so its bottom edge rests on the baseline.
    EXPECT_EQ(t.object->view->pos(), QPoint(20, p.top + p.lines[0].maxAscent - 20));
    // Placed once: later paints leave it where it is.
    t.paint(p.top - 100, 300);
    EXPECT_EQ(t.object->placements, 1);
    EXPECT_FALSE(t.object->inSelection);
}

TEST(BoxObjects, ThePlaceOfAViewGivesItsCharacterAndLink)
{
    ObjectPage t;
    // Parked: found by searching the paragraphs.
    TXBKPos pos = t.box->LocateObject(t.object->view, t.object.get());
    EXPECT_EQ(pos.paragraph, 50);
    EXPECT_EQ(pos.character, 2);

    // This paint places the view, so the same lookup now starts from a real position and must give
    // the same answer as when it was parked.
    t.paint(t.paragraph(50).top, 50);
    pos = t.box->LocateObject(t.object->view, t.object.get());
    EXPECT_EQ(pos.paragraph, 50);
    EXPECT_EQ(pos.character, 2);
    EXPECT_EQ(t.box->LinkAt(pos), 7);
    TXBKPos end = pos;
    // Position 4 is the end of the four-character text, and only record 2 carries link 7.
    end.character = 4;
    EXPECT_EQ(t.box->LinkAt(end), -1);

    // Its view is a child of the box, but no paragraph lists the object, so the lookup reports
    // paragraph -1.
    ObjectWithView stranger(t.box);
    EXPECT_EQ(t.box->LocateObject(stranger.view, &stranger).paragraph, -1);
}

TEST(BoxObjects, SelectingAViewSelectsItsCharacter)
{
    ObjectPage t;
    // Compared as a difference, so notifications raised while the fixture was built do not count.
    const int changes = t.page.frameSet.selectionChanges;
    ASSERT_TRUE(t.box->SelectEmbeddedControl(t.object->view));
    EXPECT_EQ(t.box->SelStartIndex(), std::make_pair(50, 2));
    // The end is exclusive: 2 to 3 covers just the view's character.
    EXPECT_EQ(t.box->SelEndIndex(), std::make_pair(50, 3));
    EXPECT_EQ(t.page.frameSet.selectionChanges, changes + 1);

    QWidget other(t.box);
    EXPECT_FALSE(t.box->SelectEmbeddedControl(&other));

    // A selected view shows its in-selection handles.
    t.box->SetSelectionRange(t.box->ResolvePosition({50, 0, 0}), t.box->ResolvePosition({50, 0, 4}));
    t.paint(t.paragraph(50).top, 50);
    EXPECT_TRUE(t.object->inSelection);
}

// A box that remembers which rows it was asked to repaint.
class RowRecordingBox : public TXBKbox {
public:
    using TXBKbox::TXBKbox;
    // Notes the request in this box's own rows and, when a log is set, in the shared order, then
    // lets the base class do its work.
    void InvalidateRows(std::int32_t top, std::int32_t bottom) override
    {
        rows.emplace_back(top, bottom);
        if (log)
            log->push_back(this);
        TXBKbox::InvalidateRows(top, bottom);
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> rows;
    std::vector<QWidget*>* log = nullptr;
};

class TableViewBox : public RowRecordingBox {
public:
    using RowRecordingBox::RowRecordingBox;
    bool IsTableView() const override { return true; }
};

// An object whose view is a table box. The view pointer is not owned and must be filled in once
// that box has been created.
struct TableHolder : EmbeddedObject {
    std::int32_t InlineIndex() const override { return 0; }
    InlineExtent GetInlineExtent(bool) const override { return {50, 40}; }
    MarkupTable* TableView() const override { return const_cast<Stand*>(&stand); }
    QObject* ViewObject() const override { return view; }
    struct Stand : MarkupTable {
        int RowCount() const override { return 1; }
        int ColCount() const override { return 1; }
        std::vector<const TXBKparag*> CellParagraphs(int, int) const override { return {}; }
        void ReadCellBlock(MarkupStream&, const MarkupRemap&) override {}
    } stand;
    QWidget* view = nullptr;
};

struct NoCellTable : CellTable {
    void CellWidthChanged(TXBKbox&) override {}
    void CellHeightChanged(TXBKbox&) override {}
};

// A table in a cell of a table on the page: marking text in the inner cell
// repaints the page's table paragraph first, then the outer cell's.
TEST(BoxObjects, ACellRepaintsTheTableParagraphsAroundItOutermostFirst)
{
    BoxPageStandIn page(400, 300);
    FixedWidthMeasurer canvas(10);
    NoCellTable cells;
    std::vector<QWidget*> order;
    // Gives a box two paragraphs: plain text, then a single space whose record points at the
    // holder. The table thus sits in paragraph 1, and a repaint of paragraph 0 would show up as
    // wrong rows.
    const auto tableParagraphs = [](TXBKbox& box, TableHolder& holder) {
        Paragraphs ps;
        for (int i = 0; i < 2; ++i) {
            auto p = std::make_unique<TXBKparag>(&box);
            p->text = i == 1 ? " " : "testo";
            p->records.assign(p->text.size() + 1, TXBKcharRecord {10, 25, 20, -1, -1, -1});
            if (i == 1) {
                p->objects.push_back(&holder);
                p->records[0].objectIndex = 0;
            }
            p->AddLine();
            ps.push_back(std::move(p));
        }
        box.SetParagraphs(std::move(ps));
    };
    auto* pageBox = new RowRecordingBox(&page);
    pageBox->SetPage(&page);
    pageBox->SetTextServices({&canvas, nullptr, nullptr});
    TableHolder outer;
    auto* outerTable = new TableViewBox(pageBox);
    outer.view = outerTable;
    tableParagraphs(*pageBox, outer);
    pageBox->SetBounds(0, 0, 400, 300);
    auto* outerCell = new RowRecordingBox(outerTable);
    outerCell->SetOwnerTable(&cells);
    outerCell->SetTextServices({&canvas, nullptr, nullptr});
    TableHolder inner;
    auto* innerTable = new TableViewBox(outerCell);
    inner.view = innerTable;
    tableParagraphs(*outerCell, inner);
    auto* innerCell = new RowRecordingBox(innerTable);
    innerCell->SetOwnerTable(&cells);

    // Building the boxes may already have requested repaints, so these are dropped before the call
    // under test.
    pageBox->rows.clear();
    outerCell->rows.clear();
    // Both boxes write to one vector, since their separate row lists could not show which was
    // asked first.
    pageBox->log = outerCell->log = &order;
    innerCell->RepaintTableParagraph();
    EXPECT_EQ(order, (std::vector<QWidget*> {pageBox, outerCell}));
    ASSERT_EQ(pageBox->rows.size(), 1u);
    ASSERT_EQ(outerCell->rows.size(), 1u);
    const TXBKparag& p = *pageBox->ParagraphList()[1];
    // The rows run from the table paragraph's top to one past its bottom.
    EXPECT_EQ(pageBox->rows[0], std::make_pair(p.top, p.bottom + 1));
    // The call repaints only the paragraphs around the cell; the cell itself requests nothing.
    EXPECT_TRUE(innerCell->rows.empty());
    // Locals are destroyed in reverse order and page was declared first, so the box tree is
    // deleted here, while the holders, cells and canvas it points to are still alive.
    delete pageBox;
}

} // namespace
