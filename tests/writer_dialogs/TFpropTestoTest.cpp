// The page properties on a shown page: what OK stores in the page record,
// the header and footer choices and the message they post, the slide fields
// left alone unless visited, and the dialog without a page.
#include "writer/dialogs/pages/TFpropTesto.h"

#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "editor/qt/TXBKFrame.h"
#include "model/ObjectRecord.h"
#include "platform/qt/PostedMessage.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/views/ViewsTestSupport.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::views;

namespace {

// The fixture installs this on the editor as an event filter to count the go-to-page messages that
// reach it. It returns false, so the editor still handles each message as usual.
struct TFpropTestoGoToPageCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The test for m comes first because events that are not window messages also pass through
        // the filter, and Message() may only be called on a real one.
        if (const WindowMessageEvent* m = AsWindowMessage(e); m && m->Message() == kMsgGoToPage)
            ++count;
        return false;
    }
};

struct TFpropTestoFixture {
    TFpropTestoFixture() : d(4)
    {
        // The filter goes in after the page is set, so a message handled during that call is not
        // counted. The tests expect exact counts, such as 0 after a plain OK and 1 after a header
        // change.
        d.set.SetMainPageNumber(1);
        d.set.installEventFilter(&counter);
        page = d.doc.GetObject(0, 1);
    }
    // Page, Frame and OpenOn are filled in between construction and show(), so a test's choices
    // are in place when the dialog appears. The host's callbacks capture the fixture, so the
    // returned form must be destroyed before it; the tests ensure this by declaring the form after
    // f.
    std::unique_ptr<TFpropTesto> open(int on = TFpropTesto::TextProperties, bool withPage = true)
    {
        PagePropertiesHost host;
        host.document = &d.doc;
        host.editor = &d.set;
        // Stands in for the page picker. It hands out the queued picks from the front, and an
        // empty queue returns null, which plays a cancelled picker. pickerRuns counts both
        // outcomes.
        host.pickPage = [this](TXBKoggetto*) {
            TXBKoggetto* next = picks.empty() ? nullptr : picks.front();
            if (!picks.empty())
                picks.erase(picks.begin());
            ++pickerRuns;
            return next;
        };
        host.setModified = [this] { ++modified; };
        auto form = std::make_unique<TFpropTesto>(services, std::move(host));
        form->Page = withPage ? page : nullptr;
        form->Frame = d.set.RootFrame();
        form->OpenOn = on;
        form->show();
        pump();
        return form;
    }
    template <class W>
    W* child(QWidget& form, const char* name)
    {
        W* w = form.findChild<W*>(QString::fromLatin1(name));
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns a pointer. The message names the child that was not found.
        EXPECT_TRUE(w) << name;
        return w;
    }
    void ok(QWidget& form)
    {
        child<QPushButton>(form, "BOk")->click();
        pump();
    }
    // Each call makes a fresh view on the page's record, so a setter called on the temporary still
    // changes the record, and a read after OK sees what the dialog stored.
    PageFields<ObjectRecordView> fields() { return page->Record().Page(); }

    ShownDocument d;
    test::ScriptedDialogServices services;
    // Declared after d, so it is destroyed before the editor it watches. Qt drops a destroyed
    // filter by itself.
    TFpropTestoGoToPageCounter counter;
    TXBKoggetto* page = nullptr;
    std::vector<TXBKoggetto*> picks;
    int pickerRuns = 0;
    int modified = 0;
};

TEST(TFpropTesto, OkStoresTheTextPropertiesWithinTheirFields)
{
    TFpropTestoFixture f;
    auto form = f.open();
    // 90 characters are more than the title holds: 71 of them are stored. The three blanks in the
    // next field are stored as an empty string.
    f.child<QLineEdit>(*form, "EditTit")->setText(QString(90, 'x'));
    f.child<QLineEdit>(*form, "EhtmRedir")->setText("   ");
    f.ok(*form);
    EXPECT_EQ(f.fields().Title(), std::string(71, 'x'));
    EXPECT_EQ(f.page->Record().view().shortString(247, 40), "");
    EXPECT_EQ(f.modified, 1);
    EXPECT_EQ(f.counter.count, 0);
}

TEST(TFpropTesto, OkRepaintsTheShownPageInItsNewBackground)
{
    TFpropTestoFixture f;
    // The editor must be on screen here, because the test grabs the picture of the page box after
    // OK.
    f.d.set.show();
    pump();
    const QColor chosen(200, 30, 40);
    // Queued before the button is clicked, as the scripted services answer the colour question
    // from this list.
    f.services.colours.push_back(chosen);
    auto form = f.open();
    f.child<QPushButton>(*form, "BcoloreSfondo")->click();
    f.ok(*form);
    ASSERT_TRUE(f.d.box());
    const QImage image = f.d.box()->grab().toImage();
    // Below the text, where only the page's background shows.
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 4), chosen);
}

TEST(TFpropTesto, SlideFieldsStayUnlessVisited)
{
    TFpropTestoFixture f;
    // The record holds 9 while the edit shows 0 on a dialog opened on the text properties. If OK
    // wrote the unvisited edit back, the 9 would be lost, and so would the -1.
    f.fields().SetNextSlide(-1);
    f.fields().SetSlideDelay(9);
    auto form = f.open();
    EXPECT_EQ(f.child<TOzSpinEdit>(*form, "Ecambia")->text(), "0");
    f.ok(*form);
    EXPECT_EQ(f.fields().SlideDelay(), 9);
    EXPECT_EQ(f.fields().NextSlide(), -1);

    // Opening directly on this tab counts as visiting it, so this time OK does store the delay.
    auto other = f.open(TFpropTesto::OtherFunctions);
    auto* delay = f.child<TOzSpinEdit>(*other, "Ecambia");
    // 32767 is the largest signed 16-bit number. Without the limit, 40000 would wrap to 40000 -
    // 65536 = -25536.
    delay->setText("40000");
    EXPECT_EQ(delay->Value(), 32767) << "no value wraps";
    f.ok(*other);
    EXPECT_EQ(f.fields().SlideDelay(), 32767);
}

TEST(TFpropTesto, HeaderChoicesAndTheMessageTheyPost)
{
    TFpropTestoFixture f;
    // A header that refers to a definite page must come up as choice 2. Choice 1 then replaces the
    // reference with -1, and OK posts one go-to-page message.
    f.fields().SetHeaderPage(f.d.doc.GetObject(0, 3)->GetRef());
    auto form = f.open(TFpropTesto::HeaderFooter);
    auto* head = f.child<QButtonGroup>(*form, "RGhead");
    EXPECT_EQ(head->checkedId(), 2);
    head->button(1)->click(); // "globale"
    f.ok(*form);
    EXPECT_EQ(f.fields().HeaderPage(), -1);
    EXPECT_EQ(f.counter.count, 1);

    // The footer starts at -2 so that the -1 expected below can only come from OK. No picks are
    // queued, so the picker runs once and returns null.
    f.fields().SetFooterPage(-2);
    auto here = f.open(TFpropTesto::HeaderFooter);
    f.child<QButtonGroup>(*here, "RGfoot")->button(2)->click(); // "definita qui", picker cancelled
    EXPECT_EQ(f.pickerRuns, 1);
    f.ok(*here);
    EXPECT_EQ(f.fields().FooterPage(), -1) << "the document's default, not none";
}

TEST(TFpropTesto, ARootFrameHasNoFrameTab)
{
    TFpropTestoFixture f;
    // The dialog is asked for the frame tab while its frame is the root. It must hide that tab and
    // fall back to TSprop.
    auto form = f.open(TFpropTesto::FrameProperties);
    auto* tabs = f.child<QTabWidget>(*form, "PageControl1");
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(form->TScornici)));
    EXPECT_EQ(tabs->currentWidget(), form->TSprop);
    // Kept to show that OK leaves the frame's record alone when the frame tab is hidden.
    const std::uint8_t bar = f.d.set.RootFrame()->Record().BarWidth();
    f.ok(*form);
    EXPECT_EQ(f.d.set.RootFrame()->Record().BarWidth(), bar);
    EXPECT_EQ(f.child<TOzSpinEdit>(*form, "EditSpaz")->MaxValue(), 255);
}

TEST(TFpropTesto, WithoutAPageItSaysSoAndWritesNothing)
{
    TFpropTestoFixture f;
    const std::string before = f.fields().Title();
    auto form = f.open(TFpropTesto::TextProperties, false);
    EXPECT_EQ(f.services.boxes.texts(), std::vector<std::string>{"OggettoTesto NIL"});
    // open() has already pumped once. This second round lets a close that was still queued take
    // effect before visibility is checked.
    pump();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(f.fields().Title(), before);
    EXPECT_EQ(f.modified, 0);
}

} // namespace
