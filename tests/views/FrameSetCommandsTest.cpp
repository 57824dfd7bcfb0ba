/*
 * Drives the frame set's user commands, namely select, find, clipboard and print, against a shown
 * page and checks what reaches the active control. Most tests show page 0, set a selection in its
 * box and report the box through SelectionChanged, because the commands act on whatever control
 * was last reported. Widgets that log their calls take the place of object views, image zones and
 * the printer, so a test can tell a refused command from one that was passed on. Commands must
 * also cope with having no page, or a control they do not know.
 */
#include "ViewsTestSupport.h"

#include "editor/DocumentUndo.h"
#include "editor/DocumentUndo.h"
#include "editor/qt/FrameSetPrinter.h"
#include "editor/qt/TMyyVisual.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/ZoneClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::views;

namespace {

TXBKPos atFrameSetCommands(std::int32_t paragraph, std::int32_t character)
{
    TXBKPos pos;
    pos.paragraph = paragraph;
    pos.character = character;
    return pos;
}

std::pair<std::int32_t, std::int32_t> pairFrameSetCommands(std::int32_t a, std::int32_t b) { return {a, b}; }

// Writes the box's paragraphs as markup, so a search in the result sees the format tags as well as
// the words.
std::string boxText(const TXBKbox& box)
{
    std::string out;
    box.WriteParagraphs(out);
    return out;
}

void showActive(TXBKCustomFrameSet& set)
{
    set.show();
    set.activateWindow();
    // Keyboard focus needs an active window, hence the wait. A failed assertion leaves this helper
    // but not the test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&set));
}

// An object view that records the clipboard operations asked of it.
class ViewDouble : public TMyyVisual {
public:
    using TMyyVisual::TMyyVisual;
    // Decides which rules the set applies: with Wrapper on, an image refuses cut and paste, while
    // another view still allows its content to be copied.
    bool IsImageView() const override { return image; }
    void CopyToClipboard() override { log.push_back("copy"); }
    bool PasteFromClipboard() override
    {
        log.push_back("paste");
        // Reports a paste that took place, after which the set is expected to count as modified.
        return true;
    }
    bool image = false;
    std::vector<std::string> log;
};

// Reaches the set as a plain widget, so the set has to find the clipboard interface from the
// object itself.
class ZoneDouble : public QWidget, public ZoneClipboard {
public:
    using QWidget::QWidget;
    void CopyToClipboard() override { log.push_back("copy"); }
    void DeleteFromImage() override { log.push_back("delete"); }
    bool PasteIntoImage() override
    {
        log.push_back("paste");
        return true;
    }
    std::vector<std::string> log;
};

// Follows one set through a chain of focus changes. Each part builds on the active control the
// previous one left, so the order of the steps matters.
TEST(FrameSetCommands, SelectAllFocusesAnObjectViewAndSelectsOnlyInATextBox)
{
    ShownDocument d;
    addPage(d.doc, pageMarkup("alfa beta"));
    EXPECT_EQ(d.set.FormActiveControl(), nullptr);
    d.set.SetMainPageNumber(0);
    showActive(d.set);
    TXBKbox* box = d.box();
    ASSERT_NE(box, nullptr);

    // A line edit placed inside the box plays the part of an object view on the page.
    auto* view = new QLineEdit(box);
    view->show();
    d.set.SelectionChanged(view);
    // False means that no text was selected; the view still receives the focus.
    EXPECT_FALSE(d.set.SelectAll());
    EXPECT_TRUE(view->hasFocus());
    EXPECT_EQ(d.set.FormActiveControl(), view);
    // The active box is the one around the view, though the view itself is the active control.
    EXPECT_EQ(d.set.ActiveBox(), box);
    EXPECT_EQ(d.set.TextAttributes(), nullptr);
    EXPECT_FALSE(d.set.Deselect());

    d.set.SelectionChanged(box);
    EXPECT_TRUE(d.set.SelectAll());
    EXPECT_EQ(box->SelStartIndex(), pairFrameSetCommands(0, 0));
    // "alfa beta" has nine characters, so the whole text runs from 0 to 9.
    EXPECT_EQ(box->SelEndIndex(), pairFrameSetCommands(0, 9));
    EXPECT_NE(d.set.TextAttributes(), nullptr);
    EXPECT_NE(d.set.ParaAttributes(), nullptr);
    EXPECT_TRUE(d.set.Deselect());
    EXPECT_EQ(box->SelStartIndex(), box->SelEndIndex());

    // A locked box hands out no attribute objects.
    box->BeginUpdate();
    EXPECT_EQ(d.set.TextAttributes(), nullptr);
    EXPECT_EQ(d.set.ParaAttributes(), nullptr);
    // Ends the update begun above, so that the box is unlocked again for the steps that follow.
    box->EndUpdate();

    // A control that cannot take the focus is forgotten.
    view->setEnabled(false);
    d.set.SelectionChanged(view);
    d.set.FocusActive();
    EXPECT_EQ(d.set.ActiveControl(), nullptr);
    // With no control remembered, the second call falls back to the page's text box.
    d.set.FocusActive();
    EXPECT_EQ(d.set.ActiveControl(), box);

    box->SetSelection(atFrameSetCommands(0, 2), atFrameSetCommands(0, 6));
    // The range from 2 to 6 is not just moved but collapsed: start and end both become 0.
    d.set.CaretToPageStart();
    EXPECT_EQ(box->SelStartIndex(), pairFrameSetCommands(0, 0));
    EXPECT_EQ(box->SelEndIndex(), pairFrameSetCommands(0, 0));
    EXPECT_TRUE(box->hasFocus());

    d.set.DropActiveControl();
    EXPECT_EQ(d.set.ActiveControl(), nullptr);
    EXPECT_FALSE(box->hasFocus());
}

// In "alfa beta gamma beta" the word "beta" stands at 5 to 9 and at 16 to 20, so the offsets show
// which occurrence was taken.
TEST(FrameSetCommands, FindInPageThenFindNextWalkTheOccurrences)
{
    ShownDocument d;
    addPage(d.doc, pageMarkup("alfa beta gamma beta"));
    d.set.SetMainPageNumber(0);
    TXBKbox* box = d.box();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(d.set.FindNext(""));
    EXPECT_EQ(box->SelStartIndex(), box->SelEndIndex());

    ASSERT_TRUE(d.set.FindInPage("beta"));
    EXPECT_EQ(box->SelStartIndex(), pairFrameSetCommands(0, 5));
    EXPECT_EQ(box->SelEndIndex(), pairFrameSetCommands(0, 9));
    // Goes on from the current selection, which covers the first occurrence, and so reaches the
    // one at 16.
    ASSERT_TRUE(d.set.FindNext("beta"));
    EXPECT_EQ(box->SelStartIndex(), pairFrameSetCommands(0, 16));
    EXPECT_EQ(box->SelEndIndex(), pairFrameSetCommands(0, 20));
    // The search stops at the end of the text and does not wrap round to the first occurrence.
    EXPECT_FALSE(d.set.FindNext("beta"));
    // "gamma" at 10 lies before the selection at 16, so this search does not go on from the
    // selection.
    EXPECT_TRUE(d.set.FindInMainPage("gamma"));
    EXPECT_EQ(box->SelStartIndex(), pairFrameSetCommands(0, 10));
    EXPECT_FALSE(d.set.FindInPage("delta"));
}

TEST(FrameSetCommands, FindWithoutAPageFindsNothing)
{
    ShownDocument d;
    EXPECT_EQ(d.set.ActiveBox(), nullptr);
    EXPECT_EQ(d.set.MainBox(), nullptr);
    EXPECT_FALSE(d.set.FindInPage("beta"));
    EXPECT_FALSE(d.set.FindInMainPage("beta"));
    EXPECT_FALSE(d.set.FindNext("beta"));
    EXPECT_FALSE(d.set.SelectAll());
    // Passes if the call returns: with no page there is no caret to move.
    d.set.CaretToPageStart();
}

TEST(FrameSetCommands, CutCopyAndPasteGoThroughTheActiveBox)
{
    ShownDocument d;
    addPage(d.doc, pageMarkup("alfa <Y y1 >beta<Y y0 > gamma"));
    addPage(d.doc, pageMarkup("uno"));
    d.set.SetMainPageNumber(0);
    TXBKbox* box = d.box();
    ASSERT_NE(box, nullptr);
    // Taken before the cut, because the formatted word is looked up in it at the end of the test.
    const std::string source = boxText(*box);
    box->SetSelection(atFrameSetCommands(0, 5), atFrameSetCommands(0, 9));
    d.set.SelectionChanged(box);

    d.set.Copy();
    EXPECT_FALSE(d.set.Modified());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat("application/x-quil30-objects"));
    // Just the first four characters are compared, so anything the plain text carries after the
    // word does not matter.
    EXPECT_EQ(data->text().left(4), "beta");

    // Emptied so that the data found after the cut must come from the cut and not from the earlier
    // copy.
    QGuiApplication::clipboard()->clear();
    d.set.Cut();
    EXPECT_TRUE(d.set.Modified());
    // Fetched again, as Qt may invalidate the earlier pointer once the clipboard changes.
    data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat("application/x-quil30-objects"));
    EXPECT_EQ(boxText(*box).find("beta"), std::string::npos) << boxText(*box);

    d.set.SetMainPageNumber(1);
    EXPECT_FALSE(d.set.Modified());
    TXBKbox* other = d.box();
    ASSERT_NE(other, nullptr);
    other->SetSelection(atFrameSetCommands(0, 0), atFrameSetCommands(0, 0));
    d.set.SelectionChanged(other);
    d.set.Paste();
    EXPECT_TRUE(d.set.Modified());
    const std::string pasted = boxText(*other);
    // The word comes with the format it had.
    const std::size_t word = source.find("beta");
    ASSERT_NE(word, std::string::npos);
    // Takes the text from the last '<' before the word up to the word's end. With '<' at 20 and
    // the word at 26 that is 26 - 20 + 4 = 10 characters, the tag and "beta".
    const std::string formatted = source.substr(source.rfind('<', word), word - source.rfind('<', word) + 4);
    EXPECT_NE(pasted.find(formatted), std::string::npos) << pasted << " / " << formatted;
    EXPECT_NE(pasted.find("uno"), std::string::npos);
}

TEST(FrameSetCommands, ClipboardCommandsOnAnUnknownControlDoNothing)
{
    ShownDocument d;
    addPage(d.doc, pageMarkup("alfa"));
    d.set.SetMainPageNumber(0);
    // A line edit is neither a text box, an object view nor a clipboard zone, so the three
    // commands have nothing to act on.
    auto* other = new QLineEdit(d.box());
    d.set.SelectionChanged(other);
    d.set.Cut();
    d.set.Paste();
    d.set.Copy();
    EXPECT_FALSE(d.set.Modified());
    EXPECT_EQ(boxText(*d.box()).find("alfa") != std::string::npos, true);
}

TEST(FrameSetCommands, ImagesAndZonesRefuseTheClipboardInWrapperMode)
{
    struct Case {
        const char* name;
        bool wrapper;
        bool image;
        bool zone;
        // The command under test as a pointer to member, so that one loop can run cut, copy and
        // paste alike.
        void (TXBKCustomFrameSet::*command)();
        // The calls expected on the selected widget, in order. For a cut zone the copy must come
        // before the delete, or there would be nothing left to copy.
        std::vector<std::string> log;
        bool modified;
    };
    using S = TXBKCustomFrameSet;
    const Case cases[] = {
        // A cut of an image is refused in Wrapper mode, yet marks the set.
        {"cut image, wrapper", true, true, false, &S::Cut, {}, true},
        {"paste image, wrapper", true, true, false, &S::Paste, {}, false},
        {"paste image", false, true, false, &S::Paste, {"paste"}, true},
        {"copy image", false, true, false, &S::Copy, {"copy"}, false},
        {"cut other view", true, false, false, &S::Cut, {"copy"}, true},
        {"copy other view", true, false, false, &S::Copy, {"copy"}, false},
        {"paste other view", false, false, false, &S::Paste, {}, false},
        {"cut zone", false, true, true, &S::Cut, {"copy", "delete"}, true},
        {"cut zone, wrapper", true, true, true, &S::Cut, {}, false},
        {"copy zone", false, true, true, &S::Copy, {"copy"}, false},
        {"copy zone, wrapper", true, true, true, &S::Copy, {}, false},
        {"paste zone", false, true, true, &S::Paste, {"paste"}, true},
        {"paste zone, wrapper", true, true, true, &S::Paste, {}, false},
    };
    for (const Case& c : cases) {
        // A new document for each row keeps the modified mark and the logs of one case out of the
        // next.
        ShownDocument d;
        addPage(d.doc, pageMarkup("alfa"));
        d.set.SetMainPageNumber(0);
        d.set.Wrapper = c.wrapper;
        auto* view = new ViewDouble(d.box());
        view->image = c.image;
        auto* zone = new ZoneDouble(view);
        // The cast gives both branches of the choice a common type, which the two unrelated
        // classes lack.
        d.set.SelectionChanged(c.zone ? static_cast<QWidget*>(zone) : view);
        (d.set.*c.command)();
        EXPECT_EQ(c.zone ? zone->log : view->log, c.log) << c.name;
        EXPECT_EQ(d.set.Modified(), c.modified) << c.name;
    }
}

// Keeps what it was asked to print.
class PrinterDouble : public FrameSetPrinter {
public:
    void PrintPage(TXBKoggetto& page, bool showDialog) override
    {
        printed.push_back(&page);
        registered.push_back(page.Registered());
        // Content is taken during the call, because an edited page arrives as a private copy that
        // need not outlive it. The stored pointers serve for comparing addresses.
        contents.push_back(contentOf(page));
        dialogs.push_back(showDialog);
    }
    std::vector<const TXBKoggetto*> printed;
    std::vector<bool> registered;
    std::vector<std::string> contents;
    std::vector<bool> dialogs;
};

TEST(FrameSetCommands, PrintingHandsThePrinterTheTextShown)
{
    ShownDocument d;
    addPage(d.doc, pageMarkup("alfa beta gamma"));
    PrinterDouble printer;
    d.set.SetPagePrinter(&printer);
    d.set.SetMainPageNumber(0);
    TXBKbox* box = d.box();
    ASSERT_NE(box, nullptr);
    box->SetSelection(atFrameSetCommands(0, 2), atFrameSetCommands(0, 4));
    d.set.SelectionChanged(box);

    // Unchanged: the stored page itself.
    d.set.PrintPage(true);
    ASSERT_EQ(printer.printed.size(), 1u);
    EXPECT_EQ(printer.printed[0], d.doc.GetObject(testoHtml, 0));
    // The selection is as it was.
    EXPECT_EQ(box->SelStartIndex(), pairFrameSetCommands(0, 2));
    EXPECT_EQ(box->SelEndIndex(), pairFrameSetCommands(0, 4));

    // Edited: a private copy with the box's text; the document, its slots
    // and its history stay as they are.
    box->SetSelection(atFrameSetCommands(0, 5), atFrameSetCommands(0, 10));
    d.set.Cut();
    // Measured after the cut, so that a difference further down could come from printing alone.
    const std::size_t undoDepth = DocumentUndo::Of(d.doc).List().Count();
    const std::int32_t slotCount = d.doc.ObjectCount(testoHtml);
    const std::string stored = contentOf(*d.doc.GetObject(testoHtml, 0));
    d.set.PrintPage(false);
    ASSERT_EQ(printer.printed.size(), 2u);
    // A copy that is not registered takes no slot in the document, which fits the unchanged slot
    // count below.
    EXPECT_FALSE(printer.registered[1]);
    EXPECT_EQ(printer.contents[1].find("beta"), std::string::npos) << printer.contents[1];
    EXPECT_NE(printer.contents[1].find("alfa"), std::string::npos) << printer.contents[1];
    EXPECT_EQ(printer.dialogs, std::vector<bool>({true, false}));
    EXPECT_EQ(DocumentUndo::Of(d.doc).List().Count(), undoDepth);
    EXPECT_EQ(d.doc.ObjectCount(testoHtml), slotCount);
    EXPECT_EQ(contentOf(*d.doc.GetObject(testoHtml, 0)), stored);
    // Printing does not store the edit: the page still counts as changed.
    EXPECT_TRUE(d.set.Modified());
}

} // namespace
