// The page view with the box's caret: the caret starts at the text's start,
// an editable box takes the focus back on the blink tick, a found word is
// scrolled into view and an anchor near the top of the view.
#include "ViewsTestSupport.h"

#include "editor/Markup.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKcursor.h"
#include "tests/model/ModelTestSupport.h"

#include <QApplication>
#include <QSignalBlocker>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

using namespace kq;
using namespace kq::views;

namespace {

// An anchor's view on the page, registered like the views the factories make.
struct AnchorView : QWidget, EmbeddedObject {
    AnchorView(TXBKpage& page, TXBKoggetto* object) : QWidget(page.Box()), object(object), index(page.RegisterControl(this))
    {
        resize(10, 10);
    }
    std::int32_t InlineIndex() const override { return index; }
    InlineExtent GetInlineExtent(bool) const override { return {10, 10}; }
    TXBKoggetto* Object() const override { return object; }
    TXBKoggetto* object;
    std::int32_t index;
};

std::string tag(std::int32_t index)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "<$FF%06x>", unsigned(index));
    return buf;
}

void setText(TXBKpage& page, const std::string& markup)
{
    TXBKbox& box = *page.Box();
    Paragraphs read;
    MarkupStream stream(markup);
    ReadParagraphBlock(box, read, stream, false);
    box.SetParagraphs(std::move(read));
    box.SetBounds(0, 0, page.ClientSize().width(), page.ClientSize().height());
}

std::string lines(int count, int special, const std::string& text)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += pageMarkup(i == special ? text : "riga " + std::to_string(i));
    return out;
}

TEST(PageCaret, TheCaretStartsAtTheTextAndOnlyAnEditableBoxTakesTheFocus)
{
    for (bool readOnly : {false, true}) {
        ShownDocument d(1);
        d.set.SetReadOnly(readOnly);
        d.set.SetMainPageNumber(0);
        ASSERT_NE(d.box(), nullptr);
        EXPECT_EQ(d.box()->focusPolicy(), readOnly ? Qt::NoFocus : Qt::StrongFocus) << readOnly;
        const TXBKPos caret = d.box()->Cursor().Position();
        EXPECT_EQ(caret.paragraph, 0);
        EXPECT_EQ(caret.character, 0);
    }
    // The page turned read-only later gives the focus up too.
    ShownDocument d(1);
    d.set.SetMainPageNumber(0);
    d.view()->SetReadOnly(true);
    EXPECT_EQ(d.box()->focusPolicy(), Qt::NoFocus);
}

TEST(PageCaret, TheBlinkTickGivesAnEditableBoxItsFocusBack)
{
    ShownDocument d(1);
    d.set.SetMainPageNumber(0);
    d.set.show();
    QApplication::setActiveWindow(&d.set);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d.set));
    TXBKbox* box = d.box();
    box->FocusShowCaret();
    ASSERT_TRUE(box->hasFocus());
    {
        // The focus goes without the box hearing of it: its caret still runs.
        QSignalBlocker quiet(qApp);
        box->FocusByMessage = false;
        box->clearFocus();
        box->FocusByMessage = true;
    }
    ASSERT_FALSE(box->hasFocus());
    ASSERT_NE(CaretBlinkTimer::Find(), nullptr);
    CaretBlinkTimer::Find()->Fire();
    EXPECT_TRUE(box->hasFocus());
}

TEST(PageCaret, AFoundWordIsScrolledIntoView)
{
    ShownDocument d(1);
    d.set.show();
    d.set.SetMainPageNumber(0);
    TXBKpage* view = d.view();
    setText(*view, lines(80, 60, "ecco il bersaglio qui"));
    view->SetVertPos(0);
    ASSERT_EQ(view->VertPos(), 0);
    view->BeginFind();
    ASSERT_TRUE(view->FindText("bersaglio")) ;
    const TXBKparag& p = *d.box()->ParagraphList()[60];
    EXPECT_GT(view->VertPos(), 0);
    EXPECT_GE(p.top, view->VertPos());
    EXPECT_LE(p.bottom, view->VertPos() + view->ClientSize().height());
    const TXBKPos caret = d.box()->Cursor().Position();
    EXPECT_EQ(caret.paragraph, 60);
    EXPECT_EQ(caret.character, 8);
}

TEST(PageCaret, AnAnchorIsShownNearTheTopOfTheView)
{
    ShownDocument d(1);
    d.set.show();
    d.set.SetMainPageNumber(0);
    TXBKpage* view = d.view();
    TXBKoggetto* anchor = test::addObject(d.doc, shortObj, 14);
    anchor->Record().ShortObject().SetValue(4);
    auto* v = new AnchorView(*view, anchor);
    view->AddAnchorView(v);
    setText(*view, lines(80, 50, "qui " + tag(v->index)));
    ASSERT_TRUE(view->GoToAnchor(4));
    const TXBKPos caret = d.box()->Cursor().Position();
    EXPECT_EQ(caret.paragraph, 50);
    EXPECT_EQ(caret.character, 4);
    // About 25 pixels below the view's top.
    EXPECT_NEAR(d.box()->y() + caret.y - view->VertPos(), 25, 2);
}

} // namespace
