// The shared classes in the reader edition: nothing shown is ever changed
// or written back, the undo list keeps its own depth, hints are the
// reader's and the converters' import steps only say "ko".
#include "tests/views/ViewsTestSupport.h"

#include "convert/TXBKtoTxt.h"
#include "editor/DocumentUndo.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/TXBKundoList.h"
#include "editor/qt/TXBKFrame.h"
#include "editor/qt/TXBKSplit.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKcursor.h"
#include "model/ObjectStates.h"
#include "model/TOggettiHel.h"
#include "platform/Edition.h"
#include "tests/support/TempConfig.h"
#include "tests/support/FileText.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace kq;
namespace fs = std::filesystem;

namespace {

// Switches the edition, a setting shared by the whole process, for the length of a scope. The
// destructor also runs when an assertion leaves the test early, so the reader edition does not
// leak into the next test. It always goes back to the writer, not to the earlier value, so guards
// must not be nested. Anything that has to be saved must be saved before a reader guard is made.
struct EditionGuard {
    explicit EditionGuard(bool reader) { setReaderEdition(reader); }
    ~EditionGuard() { setReaderEdition(false); }
};

// The file is first written as the writer, so that there are bytes and a time to compare with
// after the refusals.
TEST(ReaderEdition, SavingIsRefusedAndWritesNothing)
{
    test::TempFolder folder;
    const fs::path file = folder.path() / "libro.xbk";
    TXBKset doc;
    doc.New();
    views::addPage(doc, views::pageMarkup("Pagina"));
    ASSERT_TRUE(doc.SaveToFile(file));
    const std::string before = kq::test::readFile(file);
    const auto stamp = fs::last_write_time(file);

    EditionGuard reader(true);
    auto boxes = test::recordBoxes(doc);
    // Gives the document a change that the file lacks, so a save that went through would alter the
    // bytes.
    views::addPage(doc, views::pageMarkup("Altra"));
    EXPECT_FALSE(doc.SaveToFile(file));
    EXPECT_FALSE(doc.SaveToFile(folder.path() / "nuovo.xbk"));
    // One message for each refused save, the existing file and the new one alike.
    EXPECT_EQ(boxes->texts(), std::vector<std::string>(2, std::string(kReaderCannotSave)));
    EXPECT_EQ(kq::test::readFile(file), before);
    // The time also catches a save that rewrote the very same bytes.
    EXPECT_EQ(fs::last_write_time(file), stamp);
    EXPECT_FALSE(fs::exists(folder.path() / "nuovo.xbk"));
}

// The document keeps the 50 it is given in both editions, but only the writer's undo list takes it
// over; the reader's stays at the default depth. The writer's round shows that the setting does
// reach the list when it is allowed to.
TEST(ReaderEdition, UndoDeepIsStoredButTheListKeepsItsDepth)
{
    for (const bool reader : {false, true}) {
        EditionGuard edition(reader);
        TXBKset doc;
        doc.New();
        doc.SetUndoDeep(50);
        EXPECT_EQ(doc.UndoDeep(), 50);
        EXPECT_EQ(DocumentUndo::Of(doc).List().Depth(), reader ? TXBKundoList::kDefaultDepth : 50);
        // Clearing the document must not alter the depth in either edition, so the same value is
        // expected again.
        doc.Clear();
        EXPECT_EQ(DocumentUndo::Of(doc).List().Depth(), reader ? TXBKundoList::kDefaultDepth : 50);
    }
}

// Tries each way of changing text twice, first by calling the methods and then through the
// keyboard, and compares the paragraphs with their state at the start.
TEST(ReaderEdition, TextIsNeitherTypedNorDeletedWhateverTheBoxAllows)
{
    EditionGuard reader(true);
    views::ShownDocument d(2);
    d.set.show();
    d.set.SetMainPageNumber(1);
    TXBKbox* box = d.box();
    ASSERT_NE(box, nullptr);
    TXBKTextAttributes* text = box->GetTextAttributes();
    ASSERT_NE(text, nullptr);
    const std::string before = box->ParagraphList()[0]->text;
    const size_t paragraphs = box->ParagraphList().size();
    // Adding the pages may already have marked the document, so the flag is compared with this
    // value and not with false.
    const bool documentModified = d.doc.Modified(); // the pages added to it
    EXPECT_FALSE(text->InsertChar('x'));
    text->InsertParagraph();
    // Without a selection, DeleteSelection and the cut would have nothing to remove and would
    // prove nothing.
    box->SelectAll();
    text->DeleteSelection();
    box->CutToClipboard();
    box->PasteFromClipboard();
    // The keys reach the box, which is not read-only here.
    ASSERT_FALSE(box->ReadOnly());
    // Puts known text on the clipboard, so that the paste keys below have something they could
    // insert.
    QApplication::clipboard()->setText(QStringLiteral("incollato"));
    box->setFocus();
    // Drops the selection left by SelectAll, so the keys start from a plain caret.
    box->Deselect();
    QTest::keyClicks(box, QStringLiteral("abc"));
    for (int key : {int(Qt::Key_Backspace), int(Qt::Key_Delete), int(Qt::Key_Return), int(Qt::Key_Enter)})
        QTest::keyClick(box, Qt::Key(key));
    // Cut and paste are tried with both of their usual key pairs, Ctrl+X and Ctrl+V, then
    // Shift+Delete and Shift+Insert.
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete, Qt::ShiftModifier);
    QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(box->ParagraphList().size(), paragraphs);
    EXPECT_EQ(box->ParagraphList()[0]->text, before);
    EXPECT_FALSE(d.set.Modified());
    EXPECT_EQ(d.doc.Modified(), documentModified);
    // Nothing makes the set editable, and its caret never blinks.
    d.set.SetReadOnly(false);
    EXPECT_TRUE(d.set.ReadOnly());
    // Activating the caret is what could start its blinking; the missing timer shows that it did
    // not.
    box->Cursor().SetActive(true);
    EXPECT_EQ(CaretBlinkTimer::Find(), nullptr);
}

// Builds the event by hand to give a move the left button as held, which makes it a drag. In Qt
// the button that caused the event and the buttons still held are separate: a move has no causing
// button, and a release no longer holds any.
void send(QWidget* w, QEvent::Type type, QPoint at)
{
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Presses at the bar's own origin and moves along one axis: down with 80 ends at (0, 80),
// otherwise at (80, 0).
void drag(QWidget* bar, bool down, int distance)
{
    const QPoint to = down ? QPoint(0, distance) : QPoint(distance, 0);
    send(bar, QEvent::MouseButtonPress, {0, 0});
    send(bar, QEvent::MouseMove, to);
    send(bar, QEvent::MouseButtonRelease, to);
}

TEST(ReaderEdition, SplittingAndResizingFramesNeverMarksTheSetModified)
{
    // The same drags mark the writer's set modified.
    for (const bool reader : {false, true}) {
        EditionGuard edition(reader);
        views::ShownDocument d(4);
        d.set.show();
        d.set.SetMainPageNumber(1);
        TXBKFrame* root = d.set.RootFrame();
        ASSERT_NE(root, nullptr);
        root->SetBarMode(TXBKFramePanel::kBarBoth);
        drag(root->TopBar(), true, 80);
        // The drag on the top bar must have split the root in two, since the splitter is taken
        // from the first child.
        ASSERT_EQ(root->Children().size(), 2u);
        TXBKSplit* splitter = root->Children()[0]->Splitter();
        ASSERT_NE(splitter, nullptr);
        drag(splitter, true, 30);
        // The writer's round proves that the two drags do count as a change; without it the
        // reader's false could just mean that they did nothing.
        EXPECT_EQ(d.set.Modified(), !reader);
    }
}

// A document of four pages, the last untitled, "altro.xbk", beside the one shown.
struct LinkedFiles {
    // Saves two files, so it must be built before the reader edition is switched on. They share a
    // folder so that a link in libro.xbk can name altro.xbk without a path.
    LinkedFiles()
    {
        TXBKset other;
        other.New();
        for (int i = 0; i < 4; ++i)
            views::addPage(other, views::pageMarkup("Pagina"));
        // Page 2 gets a title and page 3 none, to give both forms of the hint: "altro.xbk|2" shows
        // "Capitolo due", while "altro.xbk|3" falls back to "altro.xbk (3)".
        other.GetObject(testoHtml, 2)->Record().Page().SetTitle("Capitolo due");
        other.GetObject(testoHtml, 3)->Record().Page().SetTitle("");
        EXPECT_TRUE(other.SaveToFile(folder.path() / "altro.xbk"));
        TXBKset self;
        self.New();
        views::addPage(self, views::pageMarkup("Qui"));
        EXPECT_TRUE(self.SaveToFile(folder.path() / "libro.xbk"));
    }
    test::TempFolder folder;
};

struct HintCase {
    std::uint8_t kind;
    // Only the special links in the table set a state; the other rows pass -1.
    int state;
    // When empty, the object keeps the name it was created with.
    std::string name;
    // The short text comes before the bar and the longer one after it; some kinds have only the
    // short one, and an empty string means no hint at all.
    std::string hint;
};

TEST(ReaderEdition, HintsComeFromTheReadersTable)
{
    test::TempConfig config;
    LinkedFiles files;
    EditionGuard reader(true);
    TXBKset doc;
    // Loaded from disk and not made new, so that the document has a folder in which altro.xbk can
    // be found.
    ASSERT_TRUE(doc.LoadFromFile(files.folder.path() / "libro.xbk"));
    const std::vector<HintCase> cases = {
        {internetLink, -1, "quil:altro.xbk|3", "altro.xbk (3)|Collegamento a: altro.xbk (3)"},
        {internetLink, -1, "quil:altro.xbk|2", "Capitolo due|Collegamento a: Capitolo due"},
        {internetLink, -1, "mailto:a@b.it", "a@b.it|Collegamento a e-mail: a@b.it"},
        {internetLink, -1, "run:prog.exe", ""},
        {internetLink, -1, "prog:HKCU\\a\\b", ""},
        {internetLink, -1, "http://www.example.org/", "http://www.example.org/|Collegamento a: http://www.example.org/"},
        {testoHtml, -1, "Capitolo", "Capitolo|Collegamento a: Capitolo"},
        {immagine, -1, "Foto", "Foto"},
        {custom, -1, "Mio", "Mio|Custom  Mio"},
        {speclink, SpecialLinkStates::KeywordWindow, "", "Parole chiave|Collegamento a: finestra parole chiave"},
        {speclink, SpecialLinkStates::PreviousPage, "", "pagina precedente|Collegamento a: pagina precedente"},
        {speclink, SpecialLinkStates::NextPage, "", "pagina successiva|Collegamento a: pagina successiva"},
        {speclink, SpecialLinkStates::AutoImport, "", "Auto import"},
        {speclink, SpecialLinkStates::CloseWindow, "", ""},
        {multiMedia, -1, "Suono", ""},
    };
    // Each row adds its own object to the same document, so no row depends on the one before it.
    for (const HintCase& c : cases) {
        TXBKoggetto* obj = test::addObject(doc, c.kind, c.state);
        if (!c.name.empty())
            obj->SetName(c.name);
        EXPECT_EQ(obj->GetHint(), c.hint) << c.name;
    }
}

TEST(ReaderEdition, ImportStepsOfTheConvertersOnlySayKo)
{
    EditionGuard reader(true);
    auto boxes = std::make_shared<MessageBoxRecorder>();
    TXBKtoTxt converter(*boxes);
    // Starts with text in it, so that an import which merely emptied the string would be noticed
    // too.
    std::string dest = "prima";
    converter.ImportClipboard("testo", dest, 0, false);
    EXPECT_EQ(dest, "prima");
    EXPECT_EQ(boxes->texts(), std::vector<std::string>{"ko"});
}

} // namespace
