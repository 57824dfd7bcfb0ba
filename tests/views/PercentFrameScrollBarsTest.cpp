// A page holding a floating frame sized in percent of the page: the frame
// grows and shrinks with the view, so at some small sizes the content fits
// without a bar only while that bar is shown. The view settles there instead
// of showing and hiding its bars for ever through queued layouts.
#include "ViewsTestSupport.h"

#include "editor/FormRecordOffsets.h"
#include "editor/ItemStream.h"
#include "editor/qt/ObjectViewFactories.h"
#include "editor/qt/TXBKpage.h"
#include "model/ObjectRef.h"
#include "tests/model/PageTestSupport.h"

#include <QScrollBar>

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::views;

namespace {

// Counts the queued calls and resizes the page's scroll area gets; past a
// bound it drops the queued calls, so a loop ends the test instead of
// hanging it.
class LayoutWatch : public QObject {
public:
    explicit LayoutWatch(TXBKpage& page) : m_page(page)
    {
        qApp->installEventFilter(this);
    }
    ~LayoutWatch() override { qApp->removeEventFilter(this); }
    int queued = 0;
    int resizes = 0;
    static constexpr int kBound = 1000;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == &m_page && e->type() == QEvent::MetaCall)
            return ++queued > kBound;
        if (o == m_page.viewport() && e->type() == QEvent::Resize)
            ++resizes;
        return false;
    }

private:
    TXBKpage& m_page;
};

TEST(PercentFrameScrollBars, ThePageSettlesAtSizesWhereTheBarsWouldComeAndGo)
{
    struct Case {
        std::int16_t widthPercent, heightPercent;
        QSize page;
    };
    for (const Case c : {Case {50, 50, {84, 30}}, Case {50, 50, {88, 30}}, Case {50, 50, {92, 30}},
                         Case {50, 100, {88, 30}}, Case {50, 100, {100, 30}}}) {
        SCOPED_TRACE(::testing::Message() << c.widthPercent << "x" << c.heightPercent << "% on " << c.page.width() << "x"
                                        << c.page.height());
        ShownDocument d(0);
        test::changeServices(d.doc, [&](DocumentServices& s) { RegisterObjectViewFactories(s); });
        TXBKoggetto* frame = test::addObject(d.doc, inputStat, StaticFieldStates::FloatingFrame);
        ObjectRecord& r = frame->Record();
        r.view().setU8(FormRecord::kFramePercent, 1);
        r.view().setU8(FormRecord::kFrameAutoJump, 0);
        r.view().setU8(FormRecord::kFrameShowNested, 0);
        r.view().setI32(FormRecord::kFramePage, 1);
        r.view().setI16(FormRecord::kFrameWidth, c.widthPercent);
        r.view().setI16(FormRecord::kFrameHeight, c.heightPercent);
        addPage(d.doc, pageMarkup("Sopra" + test::refTag(MakeRef(frame->Kind(), frame->Index()))));
        addPage(d.doc, pageMarkup("WWWWWWWWWW WWWWWWWWWW"));
        d.set.SetMainPageNumber(0);
        d.set.show();
        pump();
        TXBKpage* page = d.view();
        ASSERT_NE(page, nullptr);

        LayoutWatch watch(*page);
        page->resize(c.page);
        pump();
        EXPECT_LE(watch.queued, LayoutWatch::kBound) << "the bars are shown and hidden without end";
        watch.resizes = 0;
        pump();
        EXPECT_EQ(watch.resizes, 0) << "the view is still laid out again and again";
        // The whole content can be reached.
        EXPECT_GE(page->verticalScrollBar()->maximum() + page->viewport()->height(), page->VertRange());

        // A size of its own gives the bars back to the content's needs.
        page->resize(600, 400);
        pump();
        EXPECT_EQ(page->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        EXPECT_EQ(page->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        EXPECT_FALSE(page->horizontalScrollBar()->isVisible());
    }
}

} // namespace
