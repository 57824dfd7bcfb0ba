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
    void ParkView(std::int32_t x) override
    {
        placed = false;
        view->move(x, view->y());
    }
    bool HasView() const override { return true; }
    bool NeedsPlacing() const override { return !placed; }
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
            p->records.assign(5, TXBKcharRecord {10, 25, 20, -1, -1, -1});
            p->records.back().width = 0;
            for (ParaField f : {ParaField::MarginLeft, ParaField::MarginRight, ParaField::MarginTop,
                                ParaField::MarginBottom, ParaField::Indent, ParaField::LineHeight})
                p->style.Set(f, 0);
            if (i == 50) {
                p->objects.push_back(object.get());
                p->records[2].objectIndex = 0;
                p->records[2].link = 7;
            }
            p->AddLine();
            ps.push_back(std::move(p));
        }
        box->SetParagraphs(std::move(ps));
        box->SetBounds(0, 0, 400, 300);
    }
    ~ObjectPage() { delete box; }
    void paint(int top, int height)
    {
        QImage image(400, 300, QImage::Format_RGB32);
        QPainter painter(&image);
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
    t.paint(0, 300);
    EXPECT_EQ(t.object->placements, 0);
    EXPECT_EQ(t.object->view->x(), kParkedViewX);

    const TXBKparag& p = t.paragraph(50);
    t.paint(p.top - 100, 300);
    EXPECT_EQ(t.object->placements, 1);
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

    t.paint(t.paragraph(50).top, 50);
    pos = t.box->LocateObject(t.object->view, t.object.get());
    EXPECT_EQ(pos.paragraph, 50);
    EXPECT_EQ(pos.character, 2);
    EXPECT_EQ(t.box->LinkAt(pos), 7);
    TXBKPos end = pos;
    end.character = 4;
    EXPECT_EQ(t.box->LinkAt(end), -1);

    ObjectWithView stranger(t.box);
    EXPECT_EQ(t.box->LocateObject(stranger.view, &stranger).paragraph, -1);
}

TEST(BoxObjects, SelectingAViewSelectsItsCharacter)
{
    ObjectPage t;
    const int changes = t.page.frameSet.selectionChanges;
    ASSERT_TRUE(t.box->SelectEmbeddedControl(t.object->view));
    EXPECT_EQ(t.box->SelStartIndex(), std::make_pair(50, 2));
    EXPECT_EQ(t.box->SelEndIndex(), std::make_pair(50, 3));
    EXPECT_EQ(t.page.frameSet.selectionChanges, changes + 1);

    QWidget other(t.box);
    EXPECT_FALSE(t.box->SelectEmbeddedControl(&other));

    // A selected view shows its in-selection handles.
    t.box->SetSelectionRange(t.box->ResolvePosition({50, 0, 0}), t.box->ResolvePosition({50, 0, 4}));
    t.paint(t.paragraph(50).top, 50);
    EXPECT_TRUE(t.object->inSelection);
}

} // namespace
