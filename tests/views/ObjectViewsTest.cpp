// The object views on real pages: form fields, buttons, placeholders and
// floating frames made by the editor's factories, placed by painting,
// driven with the mouse.
#include "ViewsTestSupport.h"

#include "editor/DocumentUndo.h"
#include "editor/FormRecordOffsets.h"
#include "editor/ItemStream.h"
#include "editor/qt/ObjectViewFactories.h"
#include "editor/qt/PlaceholderIconSet.h"
#include "editor/qt/TMyyBelPanel.h"
#include "editor/qt/TMyyButton.h"
#include "editor/qt/TMyyCheckedControl.h"
#include "editor/qt/TMyyComboBox.h"
#include "editor/qt/TMyyEdit.h"
#include "editor/qt/TMyyFloating.h"
#include "editor/qt/TMyyListBox.h"
#include "editor/qt/TMyyMemo.h"
#include "editor/qt/TXBKbox.h"
#include "model/ObjectRef.h"
#include "platform/BmpCodec.h"
#include "platform/Edition.h"
#include "platform/FileBytes.h"
#include "tests/model/PageTestSupport.h"
#include "tests/support/ExampleBook.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::views;

namespace {

// A document whose pages get the editor's object views.
struct FormDocument : ShownDocument {
    // The factories go into the document's services before a test adds or shows a page, because
    // the views are made when a page is shown. The set gets a fixed size, so that layout and
    // placing do not depend on a default window size.
    FormDocument() : ShownDocument(0)
    {
        test::changeServices(doc, [&](DocumentServices& s) { RegisterObjectViewFactories(s); });
        set.resize(600, 400);
    }

    // Adds an object of the given kind and state to the document. The tests fill in its record and
    // content before calling show(), since the page then works on copies and a later write to this
    // original would not reach the view.
    TXBKoggetto* add(std::uint8_t kind, int state)
    {
        return test::addObject(doc, kind, state);
    }
    // Gives the reference that page markup uses to embed the object. It is built from the object's
    // kind and index, so the object must already be in the document.
    static std::string tag(const TXBKoggetto* object) { return test::refTag(MakeRef(object->Kind(), object->Index())); }

    // Shows page n and paints it, so the views are placed.
    void show(int n)
    {
        set.SetMainPageNumber(n);
        set.show();
        // grab() renders at once instead of waiting for a paint event, and that painting moves the
        // views to their places. Positions read without it could still be the parked ones.
        set.grab();
        pump();
    }
    // Takes the first view of the wanted type whose copy still has the same record bytes as the
    // original. Two objects with equal records therefore give the same view twice, and a view that
    // has changed its own record is not found. The result is null when nothing matches, so callers
    // check it before use.
    template <class View>
    View* viewOf(const TXBKoggetto* original)
    {
        // The page shows copies; a view is found by its object's kind and
        // the record it was copied from.
        for (View* v : set.findChildren<View*>())
            if (v->Object() && v->Object()->Kind() == original->Kind()
                && v->Object()->Record().Image() == original->Record().Image())
                return v;
        return nullptr;
    }
};

// Writes one raw byte at a record offset, for fields the tests set without a named setter. It
// changes the object passed in: an original before show(), or the page's own copy when given
// view->Object().
void setByte(TXBKoggetto* o, std::size_t at, std::uint8_t v) { o->Record().view().setU8(at, v); }

// Makes a button with a caption and neither picture nor link, both stored as -1. A test that wants
// a picture button overwrites the picture index afterwards. Different captions also give different
// records, which lets viewOf tell two buttons apart.
TXBKoggetto* plainButton(FormDocument& d, const std::string& caption, std::uint8_t state = ButtonStates::Submit)
{
    TXBKoggetto* b = d.add(bottoneCGI, state);
    auto f = b->Record().Button();
    f.SetCaption(caption);
    f.SetPicture(-1);
    f.SetLink(-1);
    return b;
}

// Builds a list or combo box from text with three lines for each item: the shown text, the value
// and a choice flag. "Uno\nu\nn\nDue\nd\ns\n" is two items, Uno with value u and Due with value d,
// and the s makes Due the chosen one.
TXBKoggetto* listObject(FormDocument& d, std::uint8_t state, std::string_view items)
{
    TXBKoggetto* l = d.add(inputStat, state);
    setByte(l, FormRecord::kWidthChars, 4);
    setByte(l, FormRecord::kMultiSelect, 0);
    // The items live in the object's main content and not in its record, so viewOf does not
    // compare them.
    l->SetMainContent(std::vector<std::uint8_t>(items.begin(), items.end()));
    return l;
}

// Delivers one mouse event straight to the widget and returns when it has been handled. "button"
// is the one that caused the event and "buttons" those held after it: a move with the left button
// down passes NoButton and LeftButton, a left release passes LeftButton and NoButton.
void sendMouseObjectViews(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint p)
{
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The two lookups differ for an unknown name: Icon answers with null, while LoadGifResource
// throws.
TEST(ObjectViews, EveryPlaceholderIconLoads)
{
    const PlaceholderIconSet icons;
    for (const auto& style : kPlaceholderIcons) {
        const QImage* icon = icons.Icon(style.name);
        ASSERT_NE(icon, nullptr) << style.name;
        EXPECT_EQ(icon->size(), QSize(18, 18)) << style.name;
    }
    EXPECT_EQ(icons.Icon("nessuna"), nullptr);
    EXPECT_THROW(LoadGifResource("nessuna"), MissingIconError);
}

// Puts one view of each tested kind on a single page and compares sizes, contents and a few pixels
// with what the records ask for.
TEST(ObjectViews, FormPageSizesAndPixels)
{
    FormDocument d;
    TXBKoggetto* send = plainButton(d, "Invia");
    TXBKoggetto* longer = plainButton(d, "0123456789");
    TXBKoggetto* area = d.add(inputDin, DynamicFieldStates::TextArea);
    setByte(area, FormRecord::kColumns, 40);
    setByte(area, FormRecord::kRows, 5);
    TXBKoggetto* list = listObject(d, StaticFieldStates::List, "Uno\nu\nn\nDue\nd\ns\n");
    TXBKoggetto* combo = listObject(d, StaticFieldStates::ComboBox, "Uno\nu\nn\nDue\nd\nN\n");
    TXBKoggetto* check = d.add(inputStat, StaticFieldStates::CheckBox);
    // Stored before the page is shown, so the view starts out checked without a call to SetValue.
    setByte(check, FormRecord::kChecked, 1);
    addPage(d.doc, pageMarkup("A" + d.tag(send) + d.tag(longer) + d.tag(area) + d.tag(list) + d.tag(combo)
                              + d.tag(check)));
    d.show(0);

    auto* b1 = d.viewOf<TMyyButton>(send);
    auto* b2 = d.viewOf<TMyyButton>(longer);
    ASSERT_TRUE(b1 && b2);
    EXPECT_EQ(b1->size(), QSize(70, 21));
    // Both widths fit 10 pixels for each caption character plus 20: "Invia" has 5 characters and
    // gives 70, the ten digits give 120.
    EXPECT_EQ(b2->size(), QSize(120, 21));
    EXPECT_EQ(b1->Button()->text(), "Invia");
    EXPECT_TRUE(b1->Button()->isVisible());
    // A view that has not been placed sits at kViewParkedLeft, so a larger x shows that the
    // painting has moved it.
    EXPECT_GT(b1->x(), kViewParkedLeft);

    auto* memo = d.viewOf<TMyyMemo>(area);
    ASSERT_NE(memo, nullptr);
    // 40 columns of 10 pixels make 400, and 5 rows of 16 plus 4 make 84. The inner editor must
    // fill the view exactly.
    EXPECT_EQ(memo->size(), QSize(400, 84));
    EXPECT_EQ(memo->Memo()->geometry(), QRect(0, 0, 400, 84));

    auto* lv = d.viewOf<TMyyListBox>(list);
    ASSERT_NE(lv, nullptr);
    ASSERT_EQ(lv->FList()->count(), 2);
    EXPECT_EQ(lv->FList()->item(0)->text(), "Uno");
    EXPECT_EQ(lv->FList()->item(1)->text(), "Due");
    // Row 1 is Due, whose third line is s. The value handed out is d, its second line, and not the
    // text shown.
    EXPECT_EQ(lv->FList()->currentRow(), 1);
    EXPECT_EQ(lv->GetValue(), "d");
    // Read from the view's copy, which shows that the main content came along with the record.
    const std::vector<std::uint8_t> items = lv->Object()->ReadMainContent();
    EXPECT_EQ(GetListItemValue(items, 0), "u");
    EXPECT_EQ(lv->size(), QSize(170, 16 * 4 + 4));

    auto* cv = d.viewOf<TMyyComboBox>(combo);
    ASSERT_NE(cv, nullptr);
    // Neither combo item carries the s flag, one having n and the other N, so the first item is
    // the current one.
    EXPECT_EQ(cv->FList()->currentIndex(), 0);
    EXPECT_EQ(cv->GetText(), "Uno");
    EXPECT_EQ(cv->GetValue(), "u");
    EXPECT_EQ(cv->size(), QSize(170, 21));

    auto* cb = d.viewOf<TMyyCheckBox>(check);
    ASSERT_NE(cb, nullptr);
    EXPECT_TRUE(cb->Checked());
    const QImage checked = cb->grab().toImage();
    // The box is centred on the height of a text line, so the sampled rows follow the font. With a
    // height of 16, top is 4 and the two points lie at y 9 and y 13.
    const int top = QFontMetrics(cb->font()).height() / 2 - 4;
    // The tick's first stroke starts 3 pixels in, 5 down; the inside is white.
    EXPECT_EQ(checked.pixelColor(3, top + 5), QColor(Qt::black));
    EXPECT_EQ(checked.pixelColor(9, top + 9), QColor(Qt::white));
    // An empty value unchecks the box, and an unchecked box reports an empty value.
    cb->SetValue("");
    EXPECT_EQ(cb->GetValue(), "");
    const QImage unchecked = cb->grab().toImage();
    EXPECT_EQ(unchecked.pixelColor(3, top + 5), QColor(Qt::white));
    // The word counts in capitals too; the other tests pass it in small letters.
    cb->SetValue("CHECKED");
    EXPECT_TRUE(cb->Checked());
    EXPECT_EQ(cb->size().width(), 13);

    // The button paints as a button: not the page's grey everywhere.
    const QImage button = b1->grab().toImage();
    EXPECT_EQ(button.size(), QSize(70, 21));
    bool varied = false;
    // Compares the pixels of row 10 with the one in the middle, at x 35, and stops at the first
    // that differs. A button filled with one flat colour would leave varied false.
    for (int x = 0; x < 70 && !varied; ++x)
        varied = button.pixelColor(x, 10) != button.pixelColor(35, 10);
    EXPECT_TRUE(varied);
}

// Changes three kinds of field away from their stored values and expects the reset button to bring
// back what the records hold: the text Mario, an unchecked box and a checked radio button.
TEST(ObjectViews, ResetPutsFieldsBackInViewingMode)
{
    FormDocument d;
    TXBKoggetto* text = d.add(inputStat, StaticFieldStates::TextBox);
    setByte(text, FormRecord::kWidthChars, 10);
    setByte(text, FormRecord::kShowValue, 1);
    text->Record().StaticField().SetValue("Mario");
    TXBKoggetto* check = d.add(inputStat, StaticFieldStates::CheckBox);
    setByte(check, FormRecord::kChecked, 0);
    TXBKoggetto* radio = d.add(inputStat, StaticFieldStates::RadioButton);
    setByte(radio, FormRecord::kChecked, 1);
    radio->Record().StaticField().SetValue("si");
    TXBKoggetto* reset = plainButton(d, "Annulla", ButtonStates::Reset);
    addPage(d.doc, pageMarkup(d.tag(text) + d.tag(check) + d.tag(radio) + d.tag(reset)));
    // Set before the page is shown, so the views are made and placed for viewing, where fields
    // take input and buttons act.
    d.set.SetReadOnly(true);
    d.show(0);

    auto* edit = d.viewOf<TMyyEdit>(text);
    auto* cb = d.viewOf<TMyyCheckBox>(check);
    auto* rb = d.viewOf<TMyyRadioButton>(radio);
    auto* button = d.viewOf<TMyyButton>(reset);
    ASSERT_TRUE(edit && cb && rb && button);
    EXPECT_EQ(edit->GetValue(), "Mario");
    EXPECT_EQ(edit->size(), QSize(100, 21));

    // With the whole text selected, the typed keys replace Mario instead of adding to it.
    edit->Edit()->selectAll();
    QTest::keyClicks(edit->Edit(), "Luigi");
    EXPECT_EQ(edit->GetValue(), "Luigi");
    QTest::mouseClick(cb, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(cb->Checked());

    // A checked radio button clicked again stays checked; released outside
    // it keeps its state.
    QTest::mouseClick(rb, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(rb->Checked());
    EXPECT_EQ(rb->GetValue(), "si");
    // Unchecked first, because a checked radio button would stay checked whether or not the
    // release outside counted.
    rb->SetValue("");
    QTest::mousePress(rb, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(rb, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_FALSE(rb->Checked());
    QTest::mouseClick(rb, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(rb->Checked());
    // Cleared again so that the reset has something to restore; its stored state is checked.
    rb->SetValue("");

    // The click goes to the push button inside the view, which has to pass it on as the view's
    // action.
    QTest::mouseClick(button->Button(), Qt::LeftButton);
    EXPECT_EQ(edit->GetValue(), "Mario");
    EXPECT_FALSE(cb->Checked());
    EXPECT_TRUE(rb->Checked());
}

// The page holds, in order, a check box, a form start, a second check box and the reset button.
// Both boxes are checked by hand; the reset clears the one between the form start and the button
// and leaves the one before the start alone.
TEST(ObjectViews, ResetStopsAtTheFormStartBeforeTheButton)
{
    FormDocument d;
    TXBKoggetto* before = d.add(inputStat, StaticFieldStates::CheckBox);
    TXBKoggetto* start = d.add(inizioForm, 1);
    TXBKoggetto* inside = d.add(inputStat, StaticFieldStates::CheckBox);
    setByte(inside, FormRecord::kWidthChars, 1); // tells the two apart
    setByte(before, FormRecord::kChecked, 0);
    setByte(inside, FormRecord::kChecked, 0);
    TXBKoggetto* reset = plainButton(d, "Annulla", ButtonStates::Reset);
    addPage(d.doc, pageMarkup(d.tag(before) + d.tag(start) + d.tag(inside) + d.tag(reset)));
    d.set.SetReadOnly(true);
    d.show(0);
    auto* outer = d.viewOf<TMyyCheckBox>(before);
    auto* inner = d.viewOf<TMyyCheckBox>(inside);
    // The inequality guards the test itself: with equal records viewOf would return one view for
    // both boxes, and the last two expectations would contradict each other.
    ASSERT_TRUE(outer && inner && outer != inner);
    outer->SetValue("checked");
    inner->SetValue("checked");
    // Runs the action directly, without a mouse event, so the result depends on the reset alone.
    d.viewOf<TMyyButton>(reset)->ButtonAction();
    EXPECT_TRUE(outer->Checked());
    EXPECT_FALSE(inner->Checked());
}

// Follows the mouse through a placeholder panel, the list views and a push button inside its view:
// when a move becomes a drag, and what a double click does to the release after it.
TEST(ObjectViews, MouseDragThresholdAndDoubleClicks)
{
    FormDocument d;
    TXBKoggetto* hidden = d.add(inputStat, StaticFieldStates::Hidden);
    TXBKoggetto* list = listObject(d, StaticFieldStates::List, "Uno\nu\nn\n");
    TXBKoggetto* combo = listObject(d, StaticFieldStates::ComboBox, "Uno\nu\nn\n");
    TXBKoggetto* send = plainButton(d, "Invia");
    addPage(d.doc, pageMarkup("ab" + d.tag(hidden) + d.tag(list) + d.tag(combo) + d.tag(send)));
    d.show(0);
    d.set.activateWindow();
    // Activation comes from the window system with a delay, so the test waits for it before it
    // sends mouse input that depends on focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d.set));
    auto* panel = d.viewOf<TMyyBelPanel>(hidden);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->IconName(), "hidden");
    ASSERT_NE(panel->ParentBox(), nullptr);
    QSignalSpy drags(panel, &TMyyVisual::DragRequested);

    struct Move {
        const char* name;
        QPoint to;
        bool drags;
    };
    // Each press is at (2, 2), so the distance is the target minus 2 on each axis. (4, 7) is 2 and
    // 5 and drags; (6, 6) is 4 and 4 and does not, though its sum of 8 is larger than 7. A
    // straight move of 10 does not drag either: both axes must move, and one of them far enough.
    const Move moves[] = {
        {"10 px purely horizontal", {12, 2}, false},
        {"10 px purely vertical", {2, 12}, false},
        {"5 down and 2 right", {4, 7}, true},
        {"5 right and 2 down", {7, 4}, true},
        {"4 down and 4 right", {6, 6}, false},
    };
    for (const Move& m : moves) {
        // The spy keeps adding up signals, so it is emptied to count those of one move.
        drags.clear();
        sendMouseObjectViews(panel, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {2, 2});
        sendMouseObjectViews(panel, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, m.to);
        EXPECT_EQ(drags.count(), m.drags ? 1 : 0) << m.name;
        TXBKbox* box = panel->ParentBox();
        EXPECT_EQ(box->InputState().dragging, m.drags) << m.name;
        if (m.drags) {
            EXPECT_TRUE(drags.at(0).at(0).toBool()) << m.name;
            // The box drags the view's character and holds the mouse; ended
            // here without a drop, the view gets its release as before.
            EXPECT_EQ(QWidget::mouseGrabber(), box) << m.name;
            box->EndDrag(false, box->mapToGlobal(QPoint(0, 0)));
            EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << m.name;
        }
        sendMouseObjectViews(panel, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, m.to);
        // Takes the view out of the selection, so the next press starts from the same state as
        // this one.
        panel->HandleGroup()->SetInSelection(false);
    }

    // A double click asks for the properties and swallows the release.
    QSignalSpy properties(&d.set, &TXBKCustomFrameSet::OnProperties);
    sendMouseObjectViews(panel, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, {2, 2});
    EXPECT_EQ(properties.count(), 1);
    // The flag lasts from the double click to the next release, which uses it up. If it stayed
    // set, a later, unrelated release would be lost.
    EXPECT_TRUE(panel->SwallowNextRelease());
    sendMouseObjectViews(panel, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {2, 2});
    EXPECT_FALSE(panel->SwallowNextRelease());

    // The list and combo views ask for properties without the swallow.
    for (TXBKoggetto* o : {list, combo}) {
        properties.clear();
        // The two view types differ, so both branches are cast to their common base to give the
        // conditional one type.
        TMyyVisual* v = o == list ? static_cast<TMyyVisual*>(d.viewOf<TMyyListBox>(o))
                                  : static_cast<TMyyVisual*>(d.viewOf<TMyyComboBox>(o));
        ASSERT_NE(v, nullptr);
        v->DoDblClick();
        EXPECT_EQ(properties.count(), 1);
        EXPECT_FALSE(v->SwallowNextRelease());
    }

    // The embedded button: one properties request, no click for the release.
    auto* button = d.viewOf<TMyyButton>(send);
    ASSERT_NE(button, nullptr);
    properties.clear();
    // Qt by default handles a double click as another press, after which the release would emit
    // clicked. The count of 0 shows that the view keeps this from the button.
    QSignalSpy clicks(button->Button(), &QPushButton::clicked);
    sendMouseObjectViews(button->Button(), QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, {5, 5});
    sendMouseObjectViews(button->Button(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {5, 5});
    EXPECT_EQ(properties.count(), 1);
    EXPECT_EQ(clicks.count(), 0);
}

// An anchor's placeholder is for editing: in viewing mode it takes no width and paints nothing,
// unless the frame set's AnchorPreview is on.
TEST(ObjectViews, AnchorPlaceholderHidesInViewingModeUnlessPreviewed)
{
    FormDocument d;
    TXBKoggetto* a3 = d.add(shortObj, ShortObjectStates::Anchor);
    a3->Record().ShortObject().SetValue(3);
    TXBKoggetto* a7 = d.add(shortObj, ShortObjectStates::Anchor);
    a7->Record().ShortObject().SetValue(7);
    addPage(d.doc, pageMarkup("x" + d.tag(a3) + "y" + d.tag(a7)));
    d.show(0);
    TXBKpage* page = d.view();
    // One above the 7 on the page; free lower numbers such as 4 are not reused.
    EXPECT_EQ(page->NextAnchorNumber(), 8);
    EXPECT_FALSE(page->GoToAnchor(5));
    // An empty list of messages has no last entry, so the test stops here before back() is called.
    ASSERT_FALSE(d.boxes->texts().empty());
    EXPECT_EQ(d.boxes->texts().back(), "Ancora non trovata: a5");

    auto* anchor = d.viewOf<TMyyBelPanel>(a3);
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->IconName(), "ancora");
    // The argument stands for viewing mode: 18 pixels while editing, 0 while viewing, and 18 again
    // below once the preview is on.
    EXPECT_EQ(anchor->GetInlineExtent(false).width, 18);
    EXPECT_EQ(anchor->GetInlineExtent(true).width, 0);
    EXPECT_TRUE(anchor->HiddenWhenReadOnly(true));
    // The panel answers differently right after the flag changes, without being built anew, so it
    // reads the flag at each call and keeps no copy.
    d.set.AnchorPreview = true;
    EXPECT_FALSE(anchor->HiddenWhenReadOnly(true));
    EXPECT_EQ(anchor->GetInlineExtent(true).width, 18);
    d.set.AnchorPreview = false;

    // Painted while editing, nothing in viewing mode.
    QImage shown(18, 18, QImage::Format_ARGB32);
    shown.fill(Qt::transparent);
    // DrawChildren leaves out the window background. Pixels the panel does not paint itself keep
    // the transparent fill, so an alpha of 0 means that nothing was drawn.
    anchor->render(&shown, {}, {}, QWidget::DrawChildren);
    EXPECT_NE(shown.pixelColor(0, 0).alpha(), 0);
    anchor->SetReadOnly(true);
    QImage hidden(18, 18, QImage::Format_ARGB32);
    hidden.fill(Qt::transparent);
    anchor->render(&hidden, {}, {}, QWidget::DrawChildren);
    EXPECT_EQ(hidden.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(hidden.pixelColor(9, 9).alpha(), 0);
    // The panel is still in viewing mode here; the preview flag alone brings the picture back.
    d.set.AnchorPreview = true;
    QImage previewed(18, 18, QImage::Format_ARGB32);
    previewed.fill(Qt::transparent);
    anchor->render(&previewed, {}, {}, QWidget::DrawChildren);
    EXPECT_NE(previewed.pixelColor(0, 0).alpha(), 0);
}

// The page keeps its controls in a list, and a view's undo index is its slot there. Looking up the
// slot leads back to the view's object, which is how an undo step can find its target without
// holding a pointer to the view.
TEST(ObjectViews, UndoIndexObjectAndOwnerPage)
{
    FormDocument d;
    TXBKoggetto* send = plainButton(d, "Invia");
    addPage(d.doc, pageMarkup(d.tag(send)));
    d.show(0);
    auto* view = d.viewOf<TMyyButton>(send);
    ASSERT_NE(view, nullptr);
    TXBKundoIndiciList& controls = d.view()->Controls();
    EXPECT_EQ(GetUndoIndexObject(controls, view->UndoIndex()), view->Object());
    EXPECT_EQ(GetOwnerPageText(view), d.view()->WorkingPage());
    EXPECT_EQ(GetOwnerPageText(nullptr), nullptr);
    // The box, out of range, empty or freed: none.
    EXPECT_EQ(GetUndoIndexObject(controls, d.box()->UndoIndex()), nullptr);
    EXPECT_EQ(GetUndoIndexObject(controls, -1), nullptr);
    // Valid slots run from 0 to Count() - 1, so Count() is the first one outside.
    EXPECT_EQ(GetUndoIndexObject(controls, controls.Count()), nullptr);
    // Copied out first, since the view cannot be asked after it is deleted. Its old slot must then
    // give null and not a dangling object.
    const std::int32_t index = view->UndoIndex();
    delete view;
    EXPECT_EQ(GetUndoIndexObject(controls, index), nullptr);
}

// Builds floating frame objects in a form document. It keeps a reference, so the document must
// outlive it and is declared first in the tests.
struct FloatingPages {
    explicit FloatingPages(FormDocument& d) : doc(d) {}
    // Makes a frame of 200 by 100 pixels that shows the page with the given index. Only the number
    // is stored, so the page may be added later, as the callers do. With the percent byte at 0 the
    // sizes are pixels; a test can set it to 1 and store percentages.
    TXBKoggetto* frame(std::int32_t page)
    {
        TXBKoggetto* f = doc.add(inputStat, StaticFieldStates::FloatingFrame);
        setByte(f, FormRecord::kFramePercent, 0);
        setByte(f, FormRecord::kFrameAutoJump, 0);
        setByte(f, FormRecord::kFrameShowNested, 0);
        f->Record().view().setI32(FormRecord::kFramePage, page);
        f->Record().view().setI16(FormRecord::kFrameWidth, 200);
        f->Record().view().setI16(FormRecord::kFrameHeight, 100);
        return f;
    }
    FormDocument& doc;
};

TEST(ObjectViews, FloatingFrameShowsAnotherPage)
{
    FormDocument d;
    FloatingPages f(d);
    TXBKoggetto* frame = f.frame(1);
    addPage(d.doc, pageMarkup("Sopra" + d.tag(frame)));
    addPage(d.doc, pageMarkup("WWWWWWWWWW WWWWWWWWWW"));
    d.show(0);
    auto* view = d.viewOf<TMyyFloating>(frame);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->size(), QSize(200, 100));
    EXPECT_EQ(view->NestedSet()->MainPageNumber(), 1);
    ASSERT_NE(view->NestedSet()->MainPageView(), nullptr);
    EXPECT_EQ(view->NestedSet()->MainPageView()->PageNumber(), 1);
    // The test never asks for viewing mode; the frame makes its nested set read-only by itself.
    EXPECT_TRUE(view->NestedSet()->ReadOnly());
    const QImage shot = view->grab().toImage();
    // Counts the dark pixels in the top 40 rows, each true comparison adding 1. The line of W
    // letters gives far more ink than the limit of 20, so the check does not depend on exact glyph
    // shapes.
    int dark = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            dark += shot.pixelColor(x, y).lightness() < 100;
    EXPECT_GT(dark, 20);
}

// Three ways for frames to nest without end: a page that shows itself, two pages that show each
// other, and a chain of different pages. In each the frame's view still exists, but its nested set
// must have no page view.
TEST(ObjectViews, FloatingFramesNeverRecurse)
{
    for (bool reader : {false, true}) {
        // The edition is a setting of the whole process. The same flag also chooses viewing mode
        // below, so each shape is tried while editing outside the reader edition and while viewing
        // inside it.
        setReaderEdition(reader);
        {
            // A page whose frame shows itself.
            FormDocument d;
            FloatingPages f(d);
            // This frame will stand on the first page added, index 0, and so points at its own
            // page.
            TXBKoggetto* self = f.frame(0);
            addPage(d.doc, pageMarkup("Io" + d.tag(self)));
            d.set.SetReadOnly(reader);
            d.show(0);
            auto* view = d.viewOf<TMyyFloating>(self);
            ASSERT_NE(view, nullptr) << reader;
            EXPECT_EQ(view->NestedSet()->MainPageView(), nullptr) << reader;
        }
        {
            // 0 -> 1 -> 0: the inner frame of page 1 stays empty.
            FormDocument d;
            FloatingPages f(d);
            TXBKoggetto* toOne = f.frame(1);
            TXBKoggetto* toZero = f.frame(0);
            addPage(d.doc, pageMarkup("Zero" + d.tag(toOne)));
            addPage(d.doc, pageMarkup("Uno" + d.tag(toZero)));
            d.set.SetReadOnly(reader);
            d.show(0);
            auto* outer = d.viewOf<TMyyFloating>(toOne);
            ASSERT_NE(outer, nullptr) << reader;
            ASSERT_NE(outer->NestedSet()->MainPageView(), nullptr) << reader;
            // Paints the nested page on its own, so that the views on it are in place before the
            // search.
            outer->NestedSet()->grab();
            auto inner = outer->NestedSet()->findChildren<TMyyFloating*>();
            ASSERT_EQ(inner.size(), 1) << reader;
            // Depth counts the frames around a view, itself included: the frame on page 0 is at 1,
            // the one on page 1 inside it at 2.
            EXPECT_EQ(inner[0]->Depth(), 2);
            EXPECT_EQ(inner[0]->NestedSet()->MainPageView(), nullptr) << reader;
        }
        {
            // A chain of distinct pages stops at the depth limit.
            FormDocument d;
            FloatingPages f(d);
            // Pages 0 to 7 each show the next one, and page 8 has no frame. No page repeats, so a
            // check for pages already open would not stop this chain; without a depth limit the
            // frames would reach depth 8.
            for (int i = 0; i < 8; ++i)
                addPage(d.doc, pageMarkup("P" + std::to_string(i) + d.tag(f.frame(i + 1))));
            addPage(d.doc, pageMarkup("Ultima"));
            d.set.SetReadOnly(reader);
            d.show(0);
            int deepest = 0;
            for (TMyyFloating* v : d.set.findChildren<TMyyFloating*>())
                deepest = std::max(deepest, v->Depth());
            // One level beyond the limit is allowed, because the last page that is shown still
            // creates a view for its own frame. That view stays empty, which the loop below
            // checks.
            EXPECT_LE(deepest, kMaxFloatingDepth + 1) << reader;
            for (TMyyFloating* v : d.set.findChildren<TMyyFloating*>())
                if (v->Depth() > kMaxFloatingDepth) {
                    EXPECT_EQ(v->NestedSet()->MainPageView(), nullptr);
                }
        }
    }
    setReaderEdition(false);
}

// With percent sizes the record holds shares of the room and not pixels. Ending a resize turns
// pixels back into shares, which has no answer when the room is 0, so the stored 50 and 25 must
// survive.
TEST(ObjectViews, PercentFloatingFrameKeepsItsSizeWithoutRoom)
{
    FormDocument d;
    FloatingPages f(d);
    TXBKoggetto* frame = f.frame(1);
    setByte(frame, FormRecord::kFramePercent, 1);
    frame->Record().view().setI16(FormRecord::kFrameWidth, 50);
    frame->Record().view().setI16(FormRecord::kFrameHeight, 25);
    addPage(d.doc, pageMarkup("A" + d.tag(frame)));
    addPage(d.doc, pageMarkup("B"));
    d.show(0);
    auto* view = d.viewOf<TMyyFloating>(frame);
    ASSERT_NE(view, nullptr);
    view->SetAvailableWidth(400);
    // 50 percent of an available width of 400 is 200 pixels.
    EXPECT_EQ(view->width(), 200);
    view->resize(100, 40);
    // Takes away the room in both directions before the resize ends: the page becomes 0 by 0 and
    // the available width 0.
    d.view()->resize(0, 0);
    view->SetAvailableWidth(0);
    view->EndResize();
    // Reads through the const overload of Record(), since the test only looks at the copy.
    const ObjectRecord& r = std::as_const(*view->Object()).Record();
    EXPECT_EQ(FormRecord::Int16(r, FormRecord::kFrameWidth), 50);
    EXPECT_EQ(FormRecord::Int16(r, FormRecord::kFrameHeight), 25);
}

// A view finds its document through the frame set it lies in. Without one, SetObject takes no
// object, reports the problem in a message, and leaves the view with no place in an undo list.
TEST(ObjectViews, ViewWithoutFrameSetSaysSo)
{
    FormDocument d;
    TXBKoggetto* send = plainButton(d, "Invia");
    TMyyButton orphan;
    orphan.SetObject(send);
    EXPECT_EQ(orphan.Object(), nullptr);
    ASSERT_FALSE(d.boxes->texts().empty());
    EXPECT_EQ(d.boxes->texts().back(), "Parent insieme?");
    EXPECT_EQ(orphan.size(), QSize(105, 105));
    EXPECT_EQ(orphan.UndoIndex(), -1);
    // Without a parent the stored width stays.
    orphan.SetAvailableWidth(0);
    EXPECT_EQ(orphan.AvailableWidth(), 0);
}

} // namespace

namespace {

// Runs the same fields on a page loaded from a book file, from finding the page by name to
// resetting its form.
TEST(ObjectViews, TheExampleBookHasAFormPage)
{
    ShownDocument d;
    ASSERT_TRUE(d.doc.LoadFromFile(test::exampleBook()));
    test::changeServices(d.doc, [&](DocumentServices& s) {
        s.messages = d.boxes;
        InstallEditorPageViews(s);
        RegisterObjectViewFactories(s);
    });
    // Links the set afresh after the load and the change of services. Passing null first makes the
    // second call a real change of document.
    d.set.SetLinkedXBKset(nullptr);
    d.set.SetLinkedXBKset(&d.doc);
    // Stays -1 when no page has the name, and the assertion after the search then ends the test
    // before the number is used.
    int formPage = -1;
    d.doc.ForEachLive(testoHtml, [&](TXBKoggetto& p) {
        if (p.GetName() == "Modulo")
            formPage = p.Index();
    });
    ASSERT_GE(formPage, 0);
    d.set.SetReadOnly(true);
    d.set.SetMainPageNumber(formPage);
    d.set.show();
    d.set.grab();
    // The book's form has one field of each kind; the assertions also make the [0] accesses below
    // valid.
    ASSERT_EQ(d.set.findChildren<TMyyEdit*>().size(), 1);
    ASSERT_EQ(d.set.findChildren<TMyyCheckBox*>().size(), 1);
    ASSERT_EQ(d.set.findChildren<TMyyListBox*>().size(), 1);
    ASSERT_EQ(d.set.findChildren<TMyyButton*>().size(), 1);
    TMyyEdit* name = d.set.findChildren<TMyyEdit*>()[0];
    TMyyCheckBox* member = d.set.findChildren<TMyyCheckBox*>()[0];
    EXPECT_EQ(name->GetValue(), "Mario Rossi");
    // A checked box reports its stored value, here si, and an empty string when it is unchecked.
    EXPECT_EQ(member->GetValue(), "si");
    EXPECT_EQ(d.set.findChildren<TMyyListBox*>()[0]->GetValue(), "S");
    name->SetValue("Altro");
    member->SetValue("");
    // The form's single button is its reset: it brings back the stored name and the check mark.
    d.set.findChildren<TMyyButton*>()[0]->ButtonAction();
    EXPECT_EQ(name->GetValue(), "Mario Rossi");
    EXPECT_TRUE(member->Checked());
}

} // namespace

namespace {

TEST(ObjectViews, PasswordBoxShowsHashesAndTextAreaItsContent)
{
    FormDocument d;
    TXBKoggetto* password = d.add(inputStat, StaticFieldStates::PasswordBox);
    setByte(password, FormRecord::kWidthChars, 8);
    setByte(password, FormRecord::kShowValue, 1);
    password->Record().StaticField().SetValue("abc");
    TXBKoggetto* area = d.add(inputStat, StaticFieldStates::TextArea);
    setByte(area, FormRecord::kColumns, 20);
    setByte(area, FormRecord::kRows, 3);
    setByte(area, FormRecord::kShowValue, 1);
    // The content is stored with CR LF line ends, and the memo's value comes back with LF alone.
    const std::string text = "riga uno\r\nriga due";
    area->SetMainContent(std::vector<std::uint8_t>(text.begin(), text.end()));
    addPage(d.doc, pageMarkup(d.tag(password) + d.tag(area)));
    d.show(0);
    auto* edit = d.viewOf<TMyyEdit>(password);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Edit()->echoMode(), QLineEdit::Password);
    // One # for each of the three characters; GetValue below still returns the real text.
    EXPECT_EQ(edit->Edit()->displayText(), "###");
    EXPECT_EQ(edit->GetValue(), "abc");
    // 8 characters of 10 pixels make 80. The memo below follows the same measure: 20 columns make
    // 200, and 3 rows of 16 plus 4 make 52.
    EXPECT_EQ(edit->size(), QSize(80, 21));
    auto* memo = d.viewOf<TMyyMemo>(area);
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->GetValue(), "riga uno\nriga due");
    EXPECT_EQ(memo->size(), QSize(200, 52));
}

// After a change of its object the view leaves its place and marks itself for placing. The next
// painting puts it back, and as the layout is the same, at the same point.
TEST(ObjectViews, ChangedObjectIsParkedAndPlacedAgainByThePaint)
{
    FormDocument d;
    TXBKoggetto* check = d.add(inputStat, StaticFieldStates::CheckBox);
    addPage(d.doc, pageMarkup("abc" + d.tag(check)));
    d.show(0);
    auto* view = d.viewOf<TMyyCheckBox>(check);
    ASSERT_NE(view, nullptr);
    const QPoint placed = view->pos();
    EXPECT_GT(placed.x(), 0);
    view->ObjectChanged(false);
    EXPECT_EQ(view->x(), kViewParkedLeft);
    EXPECT_TRUE(view->NeedsPlacing());
    d.set.grab();
    EXPECT_EQ(view->pos(), placed);
    EXPECT_FALSE(view->NeedsPlacing());
}

TEST(ObjectViews, ShiftedArrowsStayWithTheView)
{
    FormDocument d;
    TXBKoggetto* check = d.add(inputStat, StaticFieldStates::CheckBox);
    addPage(d.doc, pageMarkup("abc" + d.tag(check)));
    d.show(0);
    auto* view = d.viewOf<TMyyCheckBox>(check);
    ASSERT_NE(view, nullptr);
    // An accepted key event does not go on to the parent widgets. The shifted arrow thus ends at
    // the view, and the box's selection stays empty, its start equal to its end.
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier);
    QApplication::sendEvent(view, &shifted);
    EXPECT_TRUE(shifted.isAccepted());
    EXPECT_EQ(d.box()->GetSelStart().character, d.box()->GetSelEnd().character);
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(view, &plain);
    // The view's character is selected for the box, which takes the key:
    // Left collapses that selection to its start.
    EXPECT_FALSE(d.box()->Selection().selectionActive);
    // The letters a, b and c are characters 0 to 2, so the check box is character 3. Its selection
    // runs from 3 to 4 and collapses to 3.
    EXPECT_EQ(d.box()->Selection().caret.character, 3);
}

} // namespace

namespace {

TEST(ObjectViews, RightClickOnAnInactiveViewGivesTheCaretToTheMainBox)
{
    FormDocument d;
    TXBKoggetto* hidden = d.add(inputStat, StaticFieldStates::Hidden);
    addPage(d.doc, pageMarkup("ab" + d.tag(hidden)));
    d.show(0);
    d.set.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d.set));
    auto* panel = d.viewOf<TMyyBelPanel>(hidden);
    ASSERT_NE(panel, nullptr);
    panel->SetInactive(true);
    // Makes sure the caret is hidden beforehand, so that a visible caret at the end can be put
    // down to the right click.
    ASSERT_FALSE(d.box()->Selection().caretVisible);
    sendMouseObjectViews(panel, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, {2, 2});
    sendMouseObjectViews(panel, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, {2, 2});
    // The box's own rule decides whether it takes the focus; its caret shows.
    EXPECT_TRUE(d.box()->Selection().caretVisible);
}

} // namespace

namespace {

TEST(ObjectViews, PictureButtonTakesThePictureSizeAndPaintsIt)
{
    FormDocument d;
    RgbaImage red(30, 20, rgba(255, 0, 0));
    // The picture goes through a temporary file into the document. The file is removed before the
    // page is shown, so the later painting must do with what the document holds.
    const std::string file = d.doc.TempFileName("rosso.bmp");
    writeFileAtomically(file, encodeBmp(red));
    TXBKoggetto* picture = d.doc.AddImageFile(file);
    std::filesystem::remove(file);
    ASSERT_NE(picture, nullptr);
    TXBKoggetto* button = plainButton(d, "");
    // Replaces the -1 that plainButton stored, before the page makes its copy.
    button->Record().Button().SetPicture(picture->Index());
    addPage(d.doc, pageMarkup(d.tag(button)));
    d.show(0);
    // The copy took the picture's size into its record: found as the only one.
    const auto buttons = d.set.findChildren<TMyyButton*>();
    ASSERT_EQ(buttons.size(), 1);
    TMyyButton* view = buttons[0];
    // With a picture the embedded push button stays hidden and the view paints itself, at the
    // picture's 30 by 20 pixels.
    EXPECT_FALSE(view->PlainButton());
    EXPECT_FALSE(view->Button()->isVisible());
    EXPECT_EQ(view->size(), QSize(30, 20));
    EXPECT_TRUE(view->IsOpaque());
    EXPECT_EQ(view->HandleGroup()->Mode(), kHandleResize);
    // The picture is one solid red, so the pixel at its centre is enough to show that it was
    // drawn.
    EXPECT_EQ(view->grab().toImage().pixelColor(15, 10), QColor(255, 0, 0));
    const auto fields = std::as_const(*view->Object()).Record().Button();
    EXPECT_EQ(fields.Width(), 30);
    EXPECT_EQ(fields.NaturalHeight(), 20);
}

TEST(ObjectViews, WidePlaceholderShowsItsHintAfterTheColon)
{
    FormDocument d;
    TXBKoggetto* params = d.add(shortObj, ShortObjectStates::Parameters);
    addPage(d.doc, pageMarkup(d.tag(params)));
    d.show(0);
    auto* panel = d.viewOf<TMyyBelPanel>(params);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->IconName(), "par");
    // Wider than the 18 pixels of an anchor's placeholder: the space beside the icon is there for
    // the hint.
    EXPECT_EQ(panel->size(), QSize(90, 18));
    QImage shot(90, 18, QImage::Format_ARGB32);
    shot.fill(Qt::transparent);
    panel->render(&shot, {}, {}, QWidget::DrawChildren);
    // Blue along the top beyond the icon, white below it.
    EXPECT_EQ(shot.pixelColor(60, 0), QColor(0, 0, 255));
    EXPECT_EQ(shot.pixelColor(88, 16), QColor(Qt::white));
}

TEST(ObjectViews, CopyingAViewCopiesItsCharacterThroughTheBox)
{
    FormDocument d;
    TXBKoggetto* check = d.add(inputStat, StaticFieldStates::CheckBox);
    addPage(d.doc, pageMarkup("ab" + d.tag(check)));
    d.show(0);
    auto* view = d.viewOf<TMyyCheckBox>(check);
    ASSERT_NE(view, nullptr);
    // Emptied first, so the format found below must come from this copy.
    QGuiApplication::clipboard()->clear();
    view->CopyToClipboard();
    // The copy works by selecting the view's character in the box: a and b are 0 and 1, so the
    // check box runs from 2 to 3. The selection remains afterwards.
    EXPECT_EQ(d.box()->GetSelStart().character, 2);
    EXPECT_EQ(d.box()->GetSelEnd().character, 3);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat("application/x-quil30-objects"));
}

TEST(ObjectViews, ABackupOfAViewIsUndoneToTheObjectAsItWas)
{
    FormDocument d;
    TXBKoggetto* check = d.add(inputStat, StaticFieldStates::CheckBox);
    addPage(d.doc, pageMarkup("ab" + d.tag(check)));
    d.show(0);
    auto* view = d.viewOf<TMyyCheckBox>(check);
    ASSERT_NE(view, nullptr);
    // The page's copy and not the original "check"; the backup and the undo both work on this one.
    TXBKoggetto* shown = view->Object();
    view->UndoCaption = "Modifica campo";
    TXBKundoList& list = DocumentUndo::Of(d.doc).List();
    const std::size_t steps = list.Count();
    // The backup has to be made before the change, since it records the state that the undo
    // restores. It takes its caption from UndoCaption, which is set beforehand.
    ASSERT_NE(view->CreateBackup(), nullptr);
    const auto before = shown->Record().Image();
    ASSERT_EQ(list.Count(), steps + 1);
    EXPECT_EQ(list.Step(steps).Caption(), "Modifica campo");
    // XOR with a nonzero value changes the byte whatever it held, for example 0x00 to 0x5a, so the
    // comparison after the undo cannot pass by chance.
    setByte(shown, 20, std::uint8_t(shown->Record().At(20) ^ 0x5a));
    list.Undo();
    EXPECT_EQ(shown->Record().Image(), before);
}

} // namespace

namespace {

// The record's choice is Due, row 1, and the reader picks Uno, row 0. Laying out the paragraph
// again must keep row 0, while ObjectChanged loads the list from the object again and returns to
// row 1.
TEST(ObjectViews, ARelayoutKeepsWhatTheReaderChoseAChangedObjectRefreshes)
{
    FormDocument d;
    TXBKoggetto* list = listObject(d, StaticFieldStates::List, "Uno\nu\nn\nDue\nd\ns\n");
    addPage(d.doc, pageMarkup("abc" + d.tag(list)));
    d.set.SetReadOnly(true);
    d.show(0);
    auto* view = d.viewOf<TMyyListBox>(list);
    ASSERT_NE(view, nullptr);
    view->FList()->setCurrentRow(0);
    d.box()->RelayoutParagraphs(0, 0);
    d.set.grab();
    EXPECT_EQ(view->FList()->currentRow(), 0);
    view->ObjectChanged(false);
    d.set.grab();
    EXPECT_EQ(view->FList()->currentRow(), 1);
}

} // namespace
