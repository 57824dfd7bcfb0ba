// Undo over the real frame set and page view: the registries that name the
// controls of a step's path, a cell re-seated under its old index, a freed
// frame set, and which page views clear the list when they free their text.
#include "ViewsTestSupport.h"

#include "editor/DocumentUndo.h"
#include "editor/qt/TboBackup.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKundoIndiciList.h"
#include "model/ViewFactories.h"
#include "tests/editor_qt/UndoStandIns.h"
#include "tests/model/ModelTestSupport.h"

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::views;

namespace {

TXBKPos atUndoViews(std::int32_t paragraph, std::int32_t character)
{
    TXBKPos p;
    p.paragraph = paragraph;
    p.character = character;
    return p;
}

TEST(UndoRegistry, IndicesAreNeverHandedOutTwice)
{
    // r is declared before the widgets, so a, b and c are destroyed while the registry still
    // exists.
    TXBKundoIndiciList r;
    QWidget a, b, c;
    EXPECT_EQ(r.Add(&a), 0);
    EXPECT_EQ(r.Add(&b), 1);
    // Put grows the list with empty entries and leaves the last index.
    r.Put(&c, 5);
    // Put at 5 on a list of two fills 2, 3 and 4 with null, so the count is the highest used index
    // plus one.
    EXPECT_EQ(r.Count(), 6);
    EXPECT_EQ(r.Get(5), &c);
    EXPECT_EQ(r.Get(3), nullptr);
    // The next index is counted apart from the list's length: two Adds gave 0 and 1, so this one
    // gives 2, a slot Put had already made. From here c stands under both 2 and 5.
    EXPECT_EQ(r.Add(&c), 2);
    // A negative index is ignored: nothing is stored and the list doesn't grow.
    r.Put(&a, -1);
    EXPECT_EQ(r.Count(), 6);
    // A cleared entry stays cleared; the next index is new.
    r.Put(nullptr, 0);
    EXPECT_EQ(r.Get(0), nullptr);
    // Slot 0 is empty again, yet the answer is 3. Reusing 0 would let an older step that names it
    // reach a different control.
    EXPECT_EQ(r.Add(&a), 3);
    {
        // Destroyed at the end of the block while still registered under 1, so the registry has to
        // notice the widget's end by itself.
        QWidget gone;
        r.Put(&gone, 1);
    }
    // In turn: a destroyed widget, a negative index, one past the end (count 6) and far past it.
    // All answer null instead of reading outside the list.
    for (std::int32_t none : {1, -1, 6, 100})
        EXPECT_EQ(r.Get(none), nullptr) << none;
    EXPECT_EQ(r.Get(2), &c);
}

TEST(UndoViews, FrameSetsAndPagesRegisterOnFirstUse)
{
    ShownDocument d(2);
    UndoIndexRegistry* frameSets = DocumentUndo::Of(d.doc).FrameSets();
    ASSERT_NE(frameSets, nullptr);
    // The first call registers the set and the second must return the same number, since recorded
    // steps keep using it.
    const std::int32_t fs = d.set.UndoIndex();
    EXPECT_GE(fs, 0);
    EXPECT_EQ(d.set.UndoIndex(), fs);
    EXPECT_EQ(frameSets->Get(fs), &d.set);

    d.set.SetMainPageNumber(0);
    // A QPointer, because the page change below may delete this view. The later comparison then
    // holds either way: null with null if it is gone, the same view if it lives.
    QPointer<TXBKpage> first = d.view();
    ASSERT_TRUE(first);
    const std::int32_t p0 = first->UndoIndex();
    EXPECT_EQ(d.set.PageRegistry().Get(p0), first.data());
    // The box registers in its page's registry.
    const std::int32_t boxIndex = d.box()->UndoIndex();
    EXPECT_EQ(first->ControlRegistry().Get(boxIndex), d.box());

    d.set.SetMainPageNumber(1);
    const std::int32_t p1 = d.view()->UndoIndex();
    EXPECT_NE(p1, p0);
    // A page view gone answers none under its index.
    EXPECT_EQ(d.set.PageRegistry().Get(p0), first.data());

    // Laying the frames out again keeps the text.
    const std::string before = PageBoxMarkup(*d.box());
    d.set.RelayoutFrameBoxes();
    EXPECT_EQ(PageBoxMarkup(*d.box()), before);
    EXPECT_TRUE(d.box()->ParagraphList()[0]->linesValid);

    // Unlinked, the set is gone from the document's registry.
    d.set.SetLinkedXBKset(nullptr);
    // The document outlives the link, so its registry must drop the set here. ShownDocument's
    // destructor unlinks once more, which makes a repeated unlink part of what is exercised.
    EXPECT_EQ(frameSets->Get(fs), nullptr);
}

TEST(UndoViews, ACellStepFindsTheCellRebuiltUnderItsOldIndex)
{
    ShownDocument d(1);
    d.set.SetMainPageNumber(0);
    TXBKpage* page = d.view();
    TXBKbox* box = d.box();
    ASSERT_NE(box, nullptr);
    FixedWidthMeasurer canvas {10};
    StyleValuesCatalog styles;
    BoxTextServices services {&canvas, &styles, d.boxes.get()};
    auto object = d.doc.MakeObjectOfKind(tabellaHtml);
    object->SetSet(&d.doc);
    auto* table = new kq::testing::TableViewStandIn(box, *page, page->ControlRegistry(), std::move(object), services, 1, 2);
    const std::string cells = "<Z S0 >x<T><Z S0 >y<T>";
    // The tag carries the table's inline index, so reading the box's markup meets the existing
    // table between a and b. The cell texts follow the tag, and x goes to cell (0, 0).
    const std::string markup = "<Z S0 >a<Z S0 >" + kq::testing::UndoWorld::tag(table->InlineIndex()) + cells + "<Z S0 >b";
    {
        Paragraphs read;
        MarkupStream stream(markup);
        ReadParagraphBlock(*box, read, stream, false);
        box->SetParagraphs(std::move(read));
    }
    TXBKbox* cell = table->cell(0, 0);
    cell->SetSelection(atUndoViews(0, 1), atUndoViews(0, 1));
    // The step is taken before the text changes, so it holds x with the caret after it. That is
    // the state undo must bring back.
    ASSERT_NE(TboBackup::Create(*cell, "Digitazione"), nullptr);
    // Read while the first cell still lives; the rebuilt one must answer to this same number.
    const std::int32_t index = cell->UndoIndex();
    EXPECT_EQ(page->ControlRegistry().Get(index), cell);

    Paragraphs typed;
    const std::string typedMarkup = "<Z S0 >xyz";
    MarkupStream typedText(typedMarkup);
    ReadParagraphBlock(*cell, typed, typedText, false);
    cell->SetParagraphs(std::move(typed));
    // Proves that rebuildCell really deletes the old cell. Without that, the undo below could pass
    // by reaching the old widget.
    QPointer<TXBKbox> old = cell;
    TXBKbox* rebuilt = table->rebuildCell(0, 0, page->ControlRegistry());
    ASSERT_TRUE(old.isNull());
    EXPECT_EQ(page->ControlRegistry().Get(index), rebuilt);

    TXBKundoList& list = DocumentUndo::Of(d.doc).List();
    // The step can't hold a usable pointer to its cell any more, so it has to go through the
    // registry, where the old index now leads to the rebuilt cell.
    EXPECT_EQ(list.UndoOne().Control(), rebuilt);
    EXPECT_EQ(rebuilt->ParagraphList()[0]->text, "x");
    // A failure in following the path would show a message box, so an empty record means each
    // control was found.
    EXPECT_TRUE(d.boxes->calls().empty());
}

TEST(UndoViews, AFreedFrameSetBreaksTheChain)
{
    ShownDocument d(1);
    // A second frame set on the same document, on the heap so that it can be freed while the
    // document and its undo list live on.
    auto set = std::make_unique<TInsiemeCornici>();
    set->resize(400, 300);
    set->SetLinkedXBKset(&d.doc);
    set->SetMainPageNumber(0);
    TXBKbox* box = set->MainPageView()->Box();
    ASSERT_NE(box, nullptr);
    box->SetSelection(atUndoViews(0, 1), atUndoViews(0, 1));
    ASSERT_NE(TboBackup::Create(*box, "Digitazione"), nullptr);
    set.reset();
    TXBKundoList& list = DocumentUndo::Of(d.doc).List();
    // Freeing the set leaves its step in the list; the broken path is only noticed when the step
    // is undone.
    ASSERT_EQ(list.Count(), 1u);
    // The undo gives up with an empty result and exactly one message, and afterwards nothing is
    // left to undo.
    EXPECT_TRUE(list.UndoOne().IsNone());
    EXPECT_EQ(d.boxes->texts(), std::vector<std::string> {"Errore nella catena undo list!"});
    EXPECT_FALSE(list.CanUndo());
}

TEST(UndoViews, OnlyTheMainEditorsPageViewsClearTheList)
{
    struct Case {
        const char* name;
        bool mainEditor;
        // Without a value the page view keeps the role it was given when it was made.
        std::optional<PageViewRole> role;
        // Steps expected after FreeText, out of the three recorded: 3 means the list was left
        // alone, 0 that it was cleared.
        size_t left;
    };
    // Both conditions count: a set that isn't the main editor keeps its steps, and so does a Print
    // view inside the main editor.
    for (const Case& c : {Case {"preview", false, std::nullopt, 3}, Case {"print box", true, PageViewRole::Print, 3},
                          Case {"main editor", true, std::nullopt, 0}}) {
        ShownDocument d(2);
        d.set.MainEditor = c.mainEditor;
        d.set.SetMainPageNumber(0);
        if (c.role)
            d.view()->SetRole(*c.role);
        TXBKbox* box = d.box();
        ASSERT_NE(box, nullptr) << c.name;
        for (int i = 0; i < 3; ++i) {
            // The caret moves on by one each round. The 3 expected in two of the cases also needs
            // these backups to stay separate steps despite their equal name.
            box->SetSelection(atUndoViews(0, i), atUndoViews(0, i));
            ASSERT_NE(TboBackup::Create(*box, "Digitazione"), nullptr) << c.name;
        }
        d.view()->FreeText();
        EXPECT_EQ(DocumentUndo::Of(d.doc).List().Count(), c.left) << c.name;
    }
}

// An object's view as the factories make it: registered on its page.
struct RestoredView : QWidget, EmbeddedObject {
    // The index is whatever RegisterControl answers during construction and isn't changed later.
    // To bring a view back under its old index, the page must therefore have that number ready
    // before it calls the factory.
    RestoredView(TXBKpage& page, TXBKoggetto* object) : QWidget(page.Box()), object(object), index(page.RegisterControl(this)) {}
    std::int32_t InlineIndex() const override { return index; }
    InlineExtent GetInlineExtent(bool) const override { return {10, 10}; }
    TXBKoggetto* Object() const override { return object; }
    TXBKoggetto* object;
    std::int32_t index;
};

TEST(UndoViews, AnObjectComesBackWithItsViewUnderItsOldIndexAndGoesWithIt)
{
    ShownDocument d(1);
    test::changeServices(d.doc, [](DocumentServices& s) {
        s.views.RegisterControlFactory(immagineNew, [](TXBKoggetto& object, QObject* owner) {
            auto* page = dynamic_cast<TXBKpage*>(owner);
            // An owner that isn't a page yields no view. The handle captures a QPointer, so it
            // answers null once the widget has been deleted elsewhere.
            QPointer<QWidget> view = page ? new RestoredView(*page, &object) : nullptr;
            return ViewHandle([view] { return static_cast<QObject*>(view.data()); });
        });
    });
    d.set.SetMainPageNumber(0);
    TXBKpage* page = d.view();
    ASSERT_NE(d.box(), nullptr);
    auto object = d.doc.MakeObjectOfKind(immagineNew);
    object->SetSet(&d.doc);
    const std::int32_t old = 7;
    EmbeddedObject* shown = page->RestoreObjectView(*d.box(), std::move(object), old);
    ASSERT_NE(shown, nullptr);
    // RestoredView takes its index from RegisterControl alone, so 7 here shows that the restore
    // passed the old index through the factory.
    EXPECT_EQ(shown->InlineIndex(), old);
    QPointer<QWidget> view = page->ControlRegistry().Get(old);
    ASSERT_TRUE(view);
    // The registry stores QWidget pointers and shown is the other base of the same object, so a
    // cross cast is needed to compare them.
    EXPECT_EQ(dynamic_cast<EmbeddedObject*>(view.data()), shown);
    EXPECT_EQ(page->ObjectOfControl(old), shown);
    // Later views get new indices; the old one is not handed out again.
    QWidget later(page->View());
    // The widget is a local with a parent. It is declared after d, so it is destroyed first and
    // leaves its parent before that would delete it.
    const std::int32_t next = page->RegisterControl(&later);
    EXPECT_NE(next, old);
    EXPECT_EQ(page->ControlRegistry().Get(old), view.data());

    // Frees the object together with its view, so shown dangles from here on and only the QPointer
    // may still be asked.
    page->FreeObjectWithView(old);
    EXPECT_TRUE(view.isNull());
    EXPECT_EQ(page->ControlRegistry().Get(old), nullptr);
}

} // namespace
