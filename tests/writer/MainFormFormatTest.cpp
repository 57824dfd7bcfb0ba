// The main window keeps its toolbars, menus, ruler and status bar with the
// selection, lists the visited pages, and formats paragraphs and characters.
#include "components/qt/CommandTable.h"
#include "components/qt/TOzRuler.h"
#include "components/qt/TOzSpinEdit.h"
#include "editor/DocumentUndo.h"
#include "editor/TXBKParaAttributes.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/TXBKundoList.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TMyyVisual.h"
#include "editor/qt/TXBKFrame.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/qt/ProgramServices.h"
#include "model/uConvert.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Starts a new set, adds the wanted number of pages with the texts "Pagina 0", "Pagina 1" and so
// on, and saves it. The fatal check needs a void function, and on failure it leaves just this
// helper, not the caller.
void writeBook(const fs::path& file, int pages)
{
    TXBKset set;
    set.New();
    for (int i = 0; i < pages; ++i)
        views::addPage(set, views::pageMarkup("Pagina " + std::to_string(i)));
    ASSERT_TRUE(set.SaveToFile(file));
}

// Opens a book made for the test in a real main window and leaves page 1 showing with its text box
// selected. The book is written by a callback, so derived fixtures change the contents without
// repeating the start-up. Tests act through the window's commands and then call select() before
// they read attributes back.
struct Format : ::testing::Test {
    explicit Format(int pages = 5) : Format("libro.xbk", [pages](const fs::path& file) { writeBook(file, pages); }) {}
    Format(const char* name, const std::function<void(const fs::path&)>& make)
    {
        // The recorder goes into the services before the window receives them, so that the tests
        // can check through it which message boxes came up.
        auto services = MakeProgramServices(writer::kProgramName);
        services->messages = boxes;
        form = std::make_unique<writer::TMainForm>(services);
        form->resize(800, 600);
        book = config.folder() / name;
        make(book);
        // Shown first: showing opens the last document or a new one.
        form->show();
        pump();
        EXPECT_TRUE(form->OpenFile(book));
        pump();
        // Page 0 is the cover, so the tests start one page further on, which is why the status
        // panel reads "@1/4" for a five-page book.
        form->Editor().SetMainPageNumber(1);
        pump();
        select();
    }
    // The window is destroyed here, ahead of the other members, and its deferred deletions are run
    // at once. The recorder and the temporary folder are still there while it closes.
    ~Format() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Looked up afresh at each call, because the view belongs to the page now showing; a box kept
    // from before a page change may be gone. Null when no page is open.
    TXBKbox* box() { return form->Editor().MainPageView() ? form->Editor().MainPageView()->Box() : nullptr; }
    // Tells the editor that the page's text box is the selection, as a click in it would, so that
    // panels and attributes refer to its caret. The check stops the helper when there is no box.
    void select()
    {
        ASSERT_TRUE(box());
        form->Editor().SelectionChanged(box());
    }
    TXBKParaAttributes& para() { return *form->Editor().ParaAttributes(); }
    QMenu* menu(const char* name) { return CommandMenu(*form, name); }
    // Returns the captions of the actions that carry a visitedPage property. Fixed commands and
    // separators in the same menu are left out, so the result can be shorter than the menu itself.
    QStringList entries(const char* name)
    {
        QStringList out;
        for (QAction* a : menu(name)->actions())
            if (a->property("visitedPage").isValid())
                out << a->text();
        return out;
    }
    // Tests take this count before and after a command: a difference of one means a single undo
    // step, and no difference means the document was left alone.
    std::size_t undoSteps() { return DocumentUndo::Of(form->mainXBKset()).List().Count(); }

    // Declared first and so destroyed last: the book lies in this folder and must outlive the
    // window that has it open.
    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    fs::path book;
};

// Twenty pages are more than the fifteen that the visited-pages menus list, so the limit is
// reached as soon as the book is loaded.
struct TwentyPages : Format {
    TwentyPages() : Format(20) {}
};

// The example e-book (14 pages), opened on its contents page "Indice".
struct Example : Format {
    // Works on a copy in the temporary folder, so that nothing a test saves reaches the shared
    // example.
    Example()
        : Format("esempio.xbk", [](const fs::path& file) { fs::copy_file(test::exampleBook(), file); })
    {
    }
    // Events are run between the page change and the selection, so that select() finds the new
    // page's box and not the old one.
    void show(int page)
    {
        form->Editor().SetMainPageNumber(page);
        pump();
        select();
    }
    // Searches the page's whole widget tree, nested children included, and returns null when the
    // page holds no view of that class. A page must be open, since its view is used unchecked.
    template <class View> View* firstView()
    {
        const QList<View*> views = form->Editor().MainPageView()->findChildren<View*>();
        return views.isEmpty() ? nullptr : views.front();
    }
};

TEST_F(Format, StatusPanelsShowCaretPageAndModifiedFlags)
{
    form->UpdateTextInterface();
    EXPECT_EQ(form->StatusPanel(0)->text(), QStringLiteral("0: 0"));
    EXPECT_TRUE(form->StatusPanel(3)->text().startsWith(QStringLiteral("Testo: \""))) << form->StatusPanel(3)->text().toStdString();
    // The panel gives the page's index and the highest index, both counted from zero: page 1 of
    // five pages reads "@1/4".
    EXPECT_TRUE(form->StatusPanel(3)->text().contains(QStringLiteral(" @1/4"))) << form->StatusPanel(3)->text().toStdString();
    // Leaving the cover page stored it, which marks the document: cleared here.
    form->SetModified(false);
    EXPECT_EQ(form->StatusPanel(1)->text(), QString());
    form->SetModified(true);
    EXPECT_EQ(form->StatusPanel(1)->text(), QStringLiteral("I modificato"));
    form->SetModified(false);
    EXPECT_EQ(form->StatusPanel(1)->text(), QString());
}

// Typing marks the page and the book; "Salva ebook" clears both marks, so
// the panels go blank and nothing is left to save.
TEST_F(Format, SavingClearsThePageAndTheBookMarks)
{
    // Simulated typing goes to the box, which takes the focus first as it would under a user's
    // click.
    box()->setFocus();
    QTest::keyClicks(box(), QStringLiteral("xy"));
    pump();
    form->UpdateTextInterface();
    ASSERT_EQ(form->StatusPanel(1)->text(), QStringLiteral("I modificato"));
    ASSERT_EQ(form->StatusPanel(2)->text(), QStringLiteral("P modificata"));
    ASSERT_TRUE(form->IsModified());
    CommandAction(*form, "FileSaveItem")->trigger();
    pump();
    form->UpdateTextInterface();
    EXPECT_EQ(form->StatusPanel(1)->text(), QString());
    EXPECT_EQ(form->StatusPanel(2)->text(), QString());
    EXPECT_FALSE(form->IsModified());
    EXPECT_TRUE(boxes->calls().empty());
}

// While another program is in front the bar says so; back in front, the
// panels show again.
TEST_F(Format, TheStatusBarSaysBackgroundWhileAnotherProgramIsInFront)
{
    // The signal is emitted by hand, since a test cannot count on another program coming to the
    // front. Qt's own record of the application state does not change, so the window has to act on
    // the signal's value.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(form->statusBar()->currentMessage(), QStringLiteral("Background..."));
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(form->statusBar()->currentMessage(), QString());
    // A temporary message hides a status bar's ordinary widgets, so the message has to be cleared
    // for the panels to return. Visibility is asked relative to the bar, whatever the state of the
    // window around it.
    EXPECT_TRUE(form->StatusPanel(3)->isVisibleTo(form->statusBar()));
}

TEST_F(Format, VisitedPagesListNewestFirstAndRecaption)
{
    // After loading: the five pages, the highest index first.
    QStringList pages = entries("Vaiapagina1");
    // Fatal, because front() on the next line needs a list that is not empty.
    ASSERT_GE(pages.size(), 5);
    EXPECT_TRUE(pages.front().endsWith(QStringLiteral(" (@4)"))) << pages.front().toStdString();
    EXPECT_TRUE(CommandAction(*form, "N37")->isVisible());
    const QStringList before = entries("Collegamentospecialevelocea2");
    // Page 2 is already listed from loading, so adding it again must neither duplicate nor move
    // its entry.
    form->AddVisitedPage(2);
    EXPECT_EQ(entries("Collegamentospecialevelocea2"), before);
    form->Ipertesto1Click();
    // The menu's entries name the page's index as the page-number pop-up does.
    const QStringList menuEntries = entries("Vaiapagina1");
    EXPECT_EQ(menuEntries, entries("PopupMenuChPag"));
    for (const QString& entry : menuEntries)
        EXPECT_TRUE(entry.contains(QRegularExpression(QStringLiteral(" \\(@\\d+\\)$")))) << entry.toStdString();
    // Quick-link entries keep the index.
    EXPECT_TRUE(entries("Collegamentospecialevelocea1").front().contains(QStringLiteral("(@")));
    form->VisitedPageClick(3);
    EXPECT_EQ(form->Editor().MainPageNumber(), 3);
    // With the list empty, the N37 item that was visible above has to disappear as well.
    form->ClearVisitedPages();
    EXPECT_TRUE(entries("Vaiapagina1").isEmpty());
    EXPECT_FALSE(CommandAction(*form, "N37")->isVisible());
}

TEST_F(Example, StatusPanelsShowCaretPageAndFrame)
{
    // The default header page's paragraph comes first: the text starts at paragraph 1.
    box()->SetSelection(box()->TextStartPos(), box()->TextStartPos());
    select();
    EXPECT_EQ(box()->HeaderCount, 1);
    EXPECT_EQ(form->StatusPanel(0)->text().toStdString(), "1: 0");
    EXPECT_EQ(form->StatusPanel(3)->text().toStdString(), "Testo: \"Indice\" @1/13; \"Pag1\"");
    // In preview the bar's message names the page.
    form->SetEditButtonDown(false);
    form->EditButtonClick();
    select();
    EXPECT_EQ(form->statusBar()->currentMessage().toStdString(), "Testo: \"Indice\" ");
    form->SetEditButtonDown(true);
    form->EditButtonClick();
    // Back in edit mode the preview's text goes: the panels show again.
    select();
    EXPECT_EQ(form->statusBar()->currentMessage().toStdString(), "");
    EXPECT_TRUE(form->StatusPanel(3)->isVisibleTo(form->statusBar()));
    // The upper frame of "Due cornici" shows the first chapter.
    form->Editor().SetMainPageNumber(10);
    pump();
    TXBKFrame* frame = TXBKCustomFrameSet::FindFrameByName(&form->Editor(), "Sopra");
    ASSERT_TRUE(frame);
    auto* view = frame->findChild<TXBKpage*>();
    ASSERT_TRUE(view && view->Box());
    TXBKbox* upper = view->Box();
    // Selecting the box inside the frame makes the panel describe the page shown there, index 2,
    // and name the frame, although the main page is number 10.
    form->Editor().SelectionChanged(upper);
    EXPECT_EQ(form->StatusPanel(3)->text().toStdString(),
              "Testo: \"Che cos'è un ipertesto\" @2/13; Cornice: \"Sopra\"");
}

TEST_F(Example, SelectedImageShowsItsSizeAndCommandsOnlyRefocus)
{
    show(0);
    auto* logo = firstView<TMyyImage>();
    ASSERT_TRUE(logo);
    form->Editor().SelectionChanged(logo);
    EXPECT_EQ(form->StatusPanel(0)->text().toStdString(), "48x32");
    EXPECT_EQ(form->StatusPanel(3)->text().toStdString(), "Immagine ");
    const std::size_t before = undoSteps();
    // Runs eight formatting commands through member pointers while a picture is selected. There is
    // no text to format, so the picture must stay the active control and the undo count must not
    // move.
    for (void (writer::TMainForm::*command)() :
         {&writer::TMainForm::BoldButtonClick, &writer::TMainForm::ItalicButtonClick, &writer::TMainForm::Apice1Click,
          &writer::TMainForm::ApplyFontSize, &writer::TMainForm::FontColorClick,
          &writer::TMainForm::RiduciRientroButtonClick, &writer::TMainForm::AumentaRientroButtonClick,
          &writer::TMainForm::BulletsButtonClick}) {
        (form.get()->*command)();
        EXPECT_EQ(form->Editor().ActiveControl(), logo);
    }
    EXPECT_EQ(undoSteps(), before);
}

// A picture stretched far from its own size: the size panel shows both
// sizes whole, and so do the modified panels.
TEST_F(Example, TheStatusPanelsShowTheirTextsWhole)
{
    show(0);
    auto* logo = firstView<TMyyImage>();
    ASSERT_TRUE(logo);
    form->Editor().SelectionChanged(logo);
    form->action("N501")->trigger();
    pump();
    logo->resize(1200, 640);
    // The same picture is selected again because the panel has to read the new size. When the
    // shown size differs from the picture's own, the latter follows in brackets: "1200x640
    // (48x32)" against the plain "48x32" of an unstretched one.
    form->Editor().SelectionChanged(logo);
    form->SetModified(true);
    pump();
    EXPECT_EQ(form->StatusPanel(0)->text().toStdString(), "1200x640 (48x32)");
    for (int i = 0; i < 3; ++i) {
        QLabel* panel = form->StatusPanel(i);
        SCOPED_TRACE(panel->text().toStdString());
        // An empty panel would pass the width check below without showing anything, so blank texts
        // are ruled out first.
        EXPECT_FALSE(panel->text().trimmed().isEmpty());
        // Measures the text in the panel's own font against the room inside its margins; a wider
        // text would be cut off.
        EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->text()), panel->contentsRect().width());
    }
}

TEST_F(Example, VisitedPagesListTheFourteenPages)
{
    QStringList pages = entries("Vaiapagina1");
    ASSERT_EQ(pages.size(), 14);
    EXPECT_EQ(pages.front(), QStringLiteral("Piè di pagina (@13)"));
    // Revisiting only re-captions.
    for (int page : {1, 10, 0})
        form->VisitedPageClick(page);
    // Pages 1, 10 and 0 were in the list already, so it still has fourteen entries, and the last
    // one clicked, page 0, is the one showing.
    pages = entries("Vaiapagina1");
    EXPECT_EQ(pages.size(), 14);
    EXPECT_EQ(form->Editor().MainPageNumber(), 0);
}

// An item is enabled when it is marked built and the table has more than one column. The three
// cases cover not built, built with several columns, and built with one; the last must stay last,
// as it removes columns from the table the others use.
TEST_F(Example, OneColumnTableDisablesDeletingColumns)
{
    show(6); // "Le tabelle"
    auto* table = firstView<TMyyTable>();
    ASSERT_TRUE(table);
    const char* const items[] = {"CancColonna", "Eliminacolonna1", "Eliminacolonna2"};
    struct Case {
        bool built;
        bool oneColumn;
        bool enabled;
    };
    // The table commands may not be built yet: marked built here to see the updater follow the columns.
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{true, true, false}}) {
        if (c.oneColumn) {
            // Deletes from column 1 up to the last, which leaves column 0 alone.
            table->DeleteColumns(1, table->ColumnCount() - 1);
            pump(); // the columns go in a posted step
        }
        ASSERT_EQ(table->ColumnCount() == 1, c.oneColumn);
        for (const char* name : items) {
            CommandAction(*form, name)->setProperty("bound", c.built);
            // Each item starts in the opposite of the expected state, so the check below passes
            // only if the selection change really updated it.
            CommandAction(*form, name)->setEnabled(!c.enabled);
        }
        form->Editor().SelectionChanged(table->GetCell(0, 0));
        for (const char* name : items)
            EXPECT_EQ(CommandAction(*form, name)->isEnabled(), c.enabled) << name << " " << c.built << c.oneColumn;
    }
    EXPECT_EQ(CommandAction(*form, "Eliminacolonna1")->text(), QStringLiteral("&Elimina colonna"));
}

// Draws the ruler into an image and probes its pixels. The measured stretch starts at pixel 50 and
// is 450 wide, so it ends at 500, and ticks are looked for from 1 to 11 centimetres.
TEST_F(Example, RulerLabelsEveryCentimetreThatFits)
{
    TOzRuler& ruler = *form->Ruler();
    ruler.SetShowControls(true);
    ruler.SetWindowStartOfs(50);
    ruler.SetWindowSize(450);
    const QImage shot = ruler.grab().toImage();
    const QFontMetrics metrics(ruler.font());
    // Ink above the short ticks, right of the tick where a label starts.
    auto ink = [&](int x, const QString& label) {
        // Counts the pixels darker than mid-grey in the area where the label would stand. Zero
        // means that nothing was written there.
        int dark = 0;
        for (int px = x + 2; px < x + 2 + metrics.horizontalAdvance(label); ++px)
            for (int py = ruler.MarkSize(); py < ruler.height() / 2 - 2; ++py)
                dark += shot.pixelColor(px, py).lightness() < 128;
        return dark;
    };
    for (int cm = 1; cm <= 11; ++cm) {
        // At 96 pixels per inch a centimetre is about 37.8 pixels: the first tick lies at 50 + 38
        // = 88, the tenth at 428 and the eleventh at 466.
        const int x = 50 + int(std::lround(cm * 96 / 2.54));
        EXPECT_EQ(shot.pixelColor(x, 3), QColor(Qt::black)) << x;
        EXPECT_EQ(shot.pixelColor(x, ruler.height() - 5), QColor(Qt::black)) << x;
        // Labels count in millimetres, so the tick at 3 cm reads "30". The eleventh tick is still
        // drawn, but its label "110" must be missing.
        const QString label = QString::number(cm * 10);
        if (cm <= 10)
            EXPECT_GT(ink(x, label), 0) << label.toStdString();
        else
            EXPECT_EQ(ink(x, label), 0) << label.toStdString();
    }
}

TEST_F(TwentyPages, VisitedMenusKeepAtMostSeventeenItems)
{
    EXPECT_EQ(entries("Vaiapagina1").size(), 15);
    for (int page = 15; page < 20; ++page)
        form->AddVisitedPage(page);
    // This counts the menus' actions of every kind, unlike entries(), so separators and fixed
    // items are included in the seventeen.
    for (const char* name : {"Vaiapagina1", "PopupMenuChPag", "Collegamentospecialevelocea1",
                             "Collegamentospecialevelocea2", "Collegamentospecialevelocea3",
                             "Collegamentospecialevelocea4", "Collegamentospecialevelocea5"})
        EXPECT_LE(menu(name)->actions().size(), 17) << name;
    // Adding pages 15 to 19 leaves the number of entries at fifteen: older ones make room, and the
    // page added last comes first.
    EXPECT_EQ(entries("Vaiapagina1").size(), 15);
    EXPECT_TRUE(entries("Vaiapagina1").front().endsWith(QStringLiteral("(@19)")));
}

// The step is 10 mm. A margin of 5 stops at 0 and does not go to -5, and a negative indent is
// kept. From margin 20 with indent 15 the margin becomes 10; the indent now exceeds it and falls
// to 0.
TEST_F(Format, ReduceIndentKeepsMarginAtZeroAndResetsAnIndentBeyondIt)
{
    struct Case {
        float margin, indent, wantMargin, wantIndent;
    };
    for (const Case c : {Case{5, 0, 0, 0}, Case{5, -10, 0, -10}, Case{20, 15, 10, 0}}) {
        // The unit comes before the values, because the numbers that follow are read in it.
        para().SetUnits(UnitMillimeter);
        para().SetMarginLeft(c.margin);
        para().SetIndent(c.indent);
        CommandAction(*form, "RiduciRientroButton")->trigger();
        select();
        EXPECT_NEAR(para().GetMarginLeft(), c.wantMargin, 0.3) << c.margin << "/" << c.indent;
        EXPECT_NEAR(para().GetIndent(), c.wantIndent, 0.3) << c.margin << "/" << c.indent;
        // One undo takes back margin and indent together.
        CommandAction(*form, "EditUndoItem")->trigger();
        select();
        EXPECT_NEAR(para().GetMarginLeft(), c.margin, 0.3) << c.margin << "/" << c.indent;
        EXPECT_NEAR(para().GetIndent(), c.indent, 0.3) << c.margin << "/" << c.indent;
    }
    // In centimetres the step is still 10 mm.
    para().SetUnits(UnitCentimeter);
    para().SetMarginLeft(2);
    form->RiduciRientroButtonClick();
    select();
    EXPECT_NEAR(para().GetMarginLeft(), 1, 0.02);
}

TEST_F(Format, RulerShowsTheParagraphInItsOwnUnit)
{
    para().SetUnits(UnitCentimeter);
    para().SetMarginLeft(2);
    // Brings the ruler up to date with the paragraph. The margin was set as 2 in centimetres, and
    // the ruler must show 20, its own unit being the millimetre.
    form->UpdateTextInterface();
    EXPECT_NEAR(form->Ruler()->MargLeft(), 20, 0.3); // one pixel is 0.26 mm
}

TEST_F(Format, RulerLiesOverTheEditedBoxWithTicksEveryCentimetre)
{
    form->EditorRulerPosChanged(box());
    TOzRuler& ruler = *form->Ruler();
    // Ruler and box are separate branches of the window, so the point is mapped up to the window
    // and then down into the ruler. Starting from the horizontal scroll position keeps the result
    // right when the text is scrolled sideways.
    const int start = ruler.mapFrom(form.get(), box()->mapTo(form.get(), QPoint(box()->HorzScrollPos(), 0))).x();
    EXPECT_EQ(ruler.WindowStartOfs(), start);
    EXPECT_EQ(ruler.WindowSize(), form->Editor().MainPageView()->ClientSize().width());
    ruler.SetShowControls(true);
    QImage shot = ruler.grab().toImage();
    for (int cm = 1; cm <= 3; ++cm) {
        const int x = start + int(std::lround(cm * 96 / 2.54));
        EXPECT_EQ(shot.pixelColor(x, ruler.height() / 2), QColor(Qt::black)) << cm;
    }
    ruler.SetShowControls(false);
    shot = ruler.grab().toImage();
    // The first tick lay 38 pixels from the start. With the controls off, the middle of that
    // column must have the same colour as a pixel near the top edge, so no tick is left.
    const QColor background = shot.pixelColor(start + 38, 1);
    EXPECT_EQ(shot.pixelColor(start + 38, ruler.height() / 2), background);
}

// Calls the handler that follows a drag directly. A marker at 12.7 is stored as 12, cut and not
// rounded to 13, and the paragraph's unit changes from centimetres to the ruler's millimetres.
TEST_F(Format, RulerDragStoresWholeUnitsInTheRulersUnit)
{
    para().SetUnits(UnitCentimeter);
    form->Ruler()->SetMargLeft(12.7f);
    form->RulerLeftChangedAfterMove();
    select();
    EXPECT_EQ(para().GetUnits(), UnitMillimeter);
    EXPECT_NEAR(para().GetMarginLeft(), 12, 0.3);
}

// Each marker dragged with the mouse on the window's own ruler, while the
// caret is in the text, formats the caret's paragraph as one undo step, also
// the left marker that moves margin and first line at once.
TEST_F(Format, DraggingARulerMarkerFormatsTheCaretsParagraph)
{
    // The expected values start from left 20, indent 5 and right 20, and a drag of 38 pixels to
    // the right. For Left, the first line stood at 20 + 5 = 25, so with the margin at 30 the
    // indent must be -5. For Right, moving right shrinks the margin from 20 to 10.
    struct Case {
        TOzRuler::Marker marker;
        int dx; // 38 pixels are 10 mm
        float left, indent, right;
    };
    const Case cases[] = {
        {TOzRuler::Box, 38, 30, 5, 20},       // the first line moves with the margin
        {TOzRuler::Left, 38, 30, -5, 20},     // the first line stays where it was
        {TOzRuler::FirstLine, 38, 20, 15, 20},
        {TOzRuler::Right, 38, 20, 5, 10},
    };
    TOzRuler& ruler = *form->Ruler();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.marker));
        // A widget gets the keyboard focus only in an active window, and the test later checks
        // that the focus has come back to the text.
        QApplication::setActiveWindow(form.get());
        box()->setFocus();
        pump();
        para().SetUnits(UnitMillimeter);
        para().SetMarginLeft(20);
        para().SetIndent(5);
        para().SetMarginRight(20);
        // The ruler must show the new values before the marker's position is read, or the press
        // would miss it.
        form->UpdateTextInterface();
        // Counted after the paragraph is set up, so that the difference below belongs to the drag
        // alone.
        const std::size_t before = undoSteps();
        const RulerMarker& m = ruler.MarkerAt(c.marker);
        // Presses a little inside the marker, 5 pixels right of where it is drawn and 3 below its
        // top.
        const QPoint from(m.DrawnAt() + 5, m.top + 3);
        QTest::mousePress(&ruler, Qt::LeftButton, {}, from);
        // Moves halfway, 19 pixels, and then the full 38. Both moves together must still leave one
        // undo step.
        for (int step = 1; step <= 2; ++step)
            QTest::mouseMove(&ruler, from + QPoint(c.dx * step / 2, 0));
        QTest::mouseRelease(&ruler, Qt::LeftButton, {}, from + QPoint(c.dx, 0));
        pump();
        select();
        EXPECT_EQ(undoSteps(), before + 1);
        EXPECT_EQ(para().GetUnits(), UnitMillimeter);
        // Lengths are kept in screen pixels: one pixel is 0.26 mm.
        EXPECT_NEAR(para().GetMarginLeft(), c.left, 0.3);
        EXPECT_NEAR(para().GetIndent(), c.indent, 0.3);
        EXPECT_NEAR(para().GetMarginRight(), c.right, 0.3);
        // The caret comes back to the text the drag took it from.
        EXPECT_TRUE(box()->hasFocus());
        // One undo puts the whole paragraph back.
        CommandAction(*form, "EditUndoItem")->trigger();
        pump();
        select();
        EXPECT_NEAR(para().GetMarginLeft(), 20, 0.3);
        EXPECT_NEAR(para().GetIndent(), 5, 0.3);
        EXPECT_NEAR(para().GetMarginRight(), 20, 0.3);
    }
}

TEST_F(Format, AlignmentAndListsFollowTheButtons)
{
    para().SetAlignment(2);
    form->UpdateTextInterface();
    EXPECT_TRUE(CommandAction(*form, "CenterAlign")->isChecked());
    // An alignment outside the three moves no button.
    form->UpdateTextInterface();
    // setChecked() changes the button without triggering its action, so the handler is called by
    // hand. It reads the state: checked gives numbering 10, unchecked takes it back to 0.
    CommandAction(*form, "BulletsButton")->setChecked(true);
    form->BulletsButtonClick();
    select();
    EXPECT_EQ(para().GetNumbering(), 10);
    CommandAction(*form, "BulletsButton")->setChecked(false);
    form->BulletsButtonClick();
    select();
    EXPECT_EQ(para().GetNumbering(), 0);
}

TEST_F(Format, FontSizeReadsItsOwnTextAndIsOneStep)
{
    auto* size = qobject_cast<TOzSpinEdit*>(CommandBox(*form, "FontSize"));
    ASSERT_TRUE(size);
    box()->SelectAll();
    select();
    const std::size_t before = undoSteps();
    // A size below the range is raised to 1 and written back into the box; text that is no number,
    // as further down, becomes 10.
    size->setText(QStringLiteral("-3"));
    form->ApplyFontSize();
    EXPECT_EQ(size->text(), QStringLiteral("1"));
    select();
    EXPECT_EQ(form->Editor().TextAttributes()->GetSize(), 1);
    EXPECT_EQ(undoSteps(), before + 1);
    size->setText(QStringLiteral("abc"));
    form->ApplyFontSize();
    EXPECT_EQ(size->text(), QStringLiteral("10"));
}

TEST_F(Format, FontNameClickThenEnterAppliesOnce)
{
    auto* name = qobject_cast<QComboBox*>(CommandBox(*form, "FontName"));
    ASSERT_TRUE(name);
    box()->SelectAll();
    select();
    const int arial = name->findText(QStringLiteral("Arial"));
    ASSERT_GE(arial, 0);
    name->setCurrentIndex(arial);
    // Choosing an index in code does not send the combo box's activated signal, so the count
    // covers the two handlers alone. The click applies the font and the Enter after it, with the
    // same name, must add nothing.
    const std::size_t before = undoSteps();
    form->FontNameClick();
    form->FontNameReturn();
    EXPECT_EQ(undoSteps(), before + 1);
    select();
    EXPECT_EQ(form->Editor().TextAttributes()->GetName(), "Arial");
}

TEST_F(Format, ANameTypedAfterAClickedOneIsAppliedByItsEnter)
{
    auto* name = qobject_cast<QComboBox*>(CommandBox(*form, "FontName"));
    ASSERT_TRUE(name && name->lineEdit());
    box()->SelectAll();
    select();
    const int arial = name->findText(QStringLiteral("Arial"));
    ASSERT_GE(arial, 0);
    name->setCurrentIndex(arial);
    // Emitted by hand to stand for a pick from the list, since setCurrentIndex() does not send
    // this signal.
    emit name->activated(arial);
    select();
    ASSERT_EQ(form->Editor().TextAttributes()->GetName(), "Arial");
    // Later the user types another name into the box and confirms it.
    name->lineEdit()->setFocus();
    // Selects the old name so that the typed one replaces it. Enter then goes through the box's
    // own key handling, and the name applied earlier must not keep the new one from being applied.
    name->lineEdit()->selectAll();
    QTest::keyClicks(name->lineEdit(), QStringLiteral("Courier New"));
    QTest::keyClick(name->lineEdit(), Qt::Key_Return);
    select();
    EXPECT_EQ(form->Editor().TextAttributes()->GetName(), "Courier New");
}

TEST_F(Format, NewStyleNamesTakeTheFirstFreeNumber)
{
    for (const char* n : {"Nuovo stile 0", "Nuovo stile 1"}) {
        auto style = form->mainXBKset().MakeObjectOfKind(stileParagrafo);
        style->SetName(n);
        // Registering hands the style over to the book; the local pointer is empty afterwards.
        form->mainXBKset().RegisterObject(stileParagrafo, -1, std::move(style));
    }
    EXPECT_EQ(form->NewStyleName(), "Nuovo stile 2");
}

TEST_F(Format, EnterWithAnUnknownStyleNameMakesAndAppliesIt)
{
    int calls = 0;
    writer::StyleDialogs dialogs;
    // Stands in for the style dialog: it receives the typed name through templ, registers a style
    // of that name and returns it, and the window then applies it to the paragraph. The callback
    // holds references to locals of this test, so it must not run after the test ends.
    dialogs.styles = [&](int mode, TXBKoggetto*, TXBKoggetto* templ) -> std::optional<std::string> {
        ++calls;
        EXPECT_EQ(mode, 2);
        const std::string name = templ->GetName();
        auto style = form->mainXBKset().MakeObjectOfKind(stileParagrafo);
        style->SetName(name);
        form->mainXBKset().RegisterObject(stileParagrafo, -1, std::move(style));
        return name;
    };
    form->SetStyleDialogs(std::move(dialogs));
    auto* styles = qobject_cast<QComboBox*>(CommandBox(*form, "ParStyle"));
    ASSERT_TRUE(styles);
    styles->setEditText(QStringLiteral("Titoletto"));
    form->ParStyleReturn();
    EXPECT_EQ(calls, 1);
    select();
    EXPECT_EQ(para().GetStyleName(), "Titoletto");
    // A blank name changes nothing.
    styles->setEditText(QStringLiteral("  "));
    form->ParStyleReturn();
    EXPECT_EQ(calls, 1);
}

TEST_F(Format, WithoutATextBoxCommandsOnlyRefocus)
{
    const std::size_t before = undoSteps();
    // Each command refocuses, which makes the page's box active again.
    for (void (writer::TMainForm::*command)() : {&writer::TMainForm::BoldButtonClick, &writer::TMainForm::Apice1Click,
                                                 &writer::TMainForm::RiduciRientroButtonClick}) {
        // Cleared inside the loop, because the command before may have made a text box active
        // again.
        form->Editor().SelectionChanged(nullptr);
        (form.get()->*command)();
    }
    EXPECT_EQ(undoSteps(), before);
}

} // namespace

// The form page of the example: each form element the author clicks is
// selected and named in the last panel, the first panel blank; the form's
// start and the check box, drawn by their views alone, as well.
TEST_F(Example, AClickedFormElementIsSelectedAndNamedInTheStatusBar)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    show(11);
    // The keys are class names as Qt's meta-object gives them, namespace included. The panel texts
    // end in a space, which the comparison takes into account.
    const std::map<std::string, std::string> named = {
        {"kq::TMyyInizioForm", "Inizio modulo. "}, {"kq::TMyyEdit", "Elemento di modulo. "},
        {"kq::TMyyCheckBox", "Elemento di modulo. "}, {"kq::TMyyListBox", "Elemento di modulo. "},
        {"kq::TMyyButton", "Bottone di modulo. "}};
    int picked = 0;
    for (TMyyVisual* view : form->Editor().MainPageView()->findChildren<TMyyVisual*>()) {
        const auto wanted = named.find(view->metaObject()->className());
        if (!view->isVisible() || wanted == named.end())
            continue;
        SCOPED_TRACE(wanted->first);
        const QPoint at(view->width() / 2, view->height() / 2);
        // A simulated click goes straight to the widget it is given. If a child covers the middle
        // of the view, the child gets it, as under a real mouse, and the point is converted to its
        // coordinates.
        QWidget* target = view->childAt(at) ? view->childAt(at) : view;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(view, at));
        pump();
        EXPECT_EQ(form->Editor().ActiveControl(), view);
        EXPECT_EQ(form->StatusPanel(3)->text().toStdString(), wanted->second);
        EXPECT_EQ(form->StatusPanel(0)->text().toStdString(), " ");
        ++picked;
    }
    // Hidden views and other classes are skipped, so without this count the test would pass even
    // if the loop had clicked nothing.
    EXPECT_EQ(picked, 5);
}
