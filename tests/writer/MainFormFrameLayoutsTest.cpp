// The main window's frame-layout commands on the example e-book, the new
// document reaching the style box and the separate windows, the custom font
// colour, toolbars moved and restored without touching the text, and the
// ruler following its box when the window is resized.
#include "components/qt/CommandTable.h"
#include "components/qt/TFColorComboBox.h"
#include "components/qt/TFFontComboBox.h"
#include "components/qt/TOzRuler.h"
#include "components/qt/TOzSpinEdit.h"
#include "editor/DocumentUndo.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/TXBKundoList.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/FrameLayoutStream.h"
#include "model/MessageBoxRecorder.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/qt/ProgramServices.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/MainForm.h"
#include "writer/dialogs/SecondaryWindows.h"
#include "writer/dialogs/TFseparato.h"
#include "writer/dialogs/pages/TFpropCorn.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Scripted services that remember the colour the colour dialog started with.
class Services final : public DialogServices {
public:
    // Each dialog call goes on to inner, which holds the scripted answers; the class adds nothing
    // but the record of the proposed colour.
    MessageBoxes& Messages() override { return inner.Messages(); }
    FormPlacementStore& Placements() override { return inner.Placements(); }
    std::optional<QString> InputBox(QWidget* p, const QString& c, const QString& t, const QString& v) override
    {
        return inner.InputBox(p, c, t, v);
    }
    std::optional<QColor> ChooseColour(QWidget* p, const QColor& initial) override
    {
        // Stored before the scripted answer is fetched, so a test can check the proposed colour
        // apart from the chosen one.
        started = initial;
        return inner.ChooseColour(p, initial);
    }
    std::optional<fs::path> ChooseOpenFile(QWidget* p, const QString& t, const QString& f, const fs::path& d) override
    {
        return inner.ChooseOpenFile(p, t, f, d);
    }
    std::optional<fs::path> ChooseSaveFile(QWidget* p, const QString& t, const QString& f, const fs::path& d) override
    {
        return inner.ChooseSaveFile(p, t, f, d);
    }
    // Public, so that tests queue their answers straight into inner.files and inner.colours.
    test::ScriptedDialogServices inner;
    QColor started;
};

// Copied with memcpy because the offsets need not be multiples of four, such as 8 + 34 = 42. There
// is no bounds check: the caller makes sure of the size first.
std::int32_t i32(const std::vector<char>& bytes, std::size_t at)
{
    std::int32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

struct Layouts : ::testing::Test {
    // Brings the window to the state the tests share: example book open, edit mode on, page 1
    // shown and its box reported as the current selection.
    Layouts()
    {
        auto services = MakeProgramServices(writer::kProgramName);
        // The recorder goes in before the form is built from these services, so message boxes are
        // answered by the test.
        services->messages = boxes;
        form = std::make_unique<writer::TMainForm>(services);
        auto owned = std::make_unique<Services>();
        // The plain pointer is taken before ownership moves to the form; it is for queueing
        // answers and reading the colour while the form lives.
        dialogs = owned.get();
        form->SetDialogServices(std::move(owned));
        form->resize(800, 600);
        book = config.folder() / "esempio.xbk";
        // Works on a copy in the temporary folder, so that nothing a test does reaches the shared
        // example.
        fs::copy_file(test::exampleBook(), book);
        form->show();
        pump();
        EXPECT_TRUE(form->OpenFile(book));
        pump();
        // Setting the button down comes first, then its click handler is called by hand to act on
        // that state.
        form->SetEditButtonDown(true);
        form->EditButtonClick();
        show(1);
    }
    ~Layouts() override
    {
        // The form goes first, while the folder and the recorder still exist. Widgets released
        // with deleteLater need the explicit send, since no event loop runs here to delete them.
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Reports the selection by hand after the page change, so that the commands and boxes reflect
    // the new page's box; a page without a box skips this.
    void show(int page)
    {
        form->Editor().SetMainPageNumber(page);
        pump();
        if (TXBKbox* b = box())
            form->Editor().SelectionChanged(b);
    }
    // Null while the editor has no main page view, hence the ASSERT_TRUE(box()) that opens several
    // tests.
    TXBKbox* box() { return form->Editor().MainPageView() ? form->Editor().MainPageView()->Box() : nullptr; }
    std::size_t undoSteps() { return DocumentUndo::Of(form->mainXBKset()).List().Count(); }
    // Runs check on the modal dialog the action opens, then cancels it.
    void onDialog(const std::function<void(TFpropCorn&)>& check)
    {
        // Call this before triggering the command: trigger() does not return while the modal
        // dialog is up, and the timer fires from the dialog's own event loop. The check is
        // captured by copy because it runs after onDialog has returned, but locals it refers to
        // must still be alive then.
        QTimer::singleShot(0, form.get(), [this, check] {
            auto* dialog = form->findChild<TFpropCorn*>();
            ASSERT_TRUE(dialog);
            check(*dialog);
            dialog->BAnnulla->click();
        });
    }

    // Declared first and so destroyed last, after the members that use its folder.
    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    Services* dialogs = nullptr;
    fs::path book;
};

TEST_F(Layouts, TheChildFramePopUpSavesTheTwoFrameLayout)
{
    show(10); // "Due cornici"
    const fs::path file = config.folder() / "due";
    // The scripted name has no extension; the file is read back as "due.frm", so the command has
    // to add it.
    dialogs->inner.files.push_back(file);
    QAction* save = CommandAction(*form, "Salvadisposizionecornici1");
    ASSERT_TRUE(save);
    EXPECT_TRUE(save->isEnabled());
    save->trigger();
    pump();
    std::ifstream in(file.string() + ".frm", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    // 182 = 8 + 3 * 58: a header of two 32-bit numbers, then a record each for the root and its
    // two children. The assertion stops the test here if the file is short, which keeps the reads
    // below in range.
    ASSERT_EQ(bytes.size(), 182u);
    EXPECT_EQ(i32(bytes, 0), 4660);
    EXPECT_EQ(i32(bytes, 4), 58);
    // Within a record the name's length is at byte 8 and its letters start at byte 9. For the
    // first child that is byte 74, holding 5, and "Sopra" from byte 75.
    EXPECT_EQ(std::string(bytes.data() + 8 + 58 + 9, 5), "Sopra");
    EXPECT_EQ(bytes[8 + 58 + 8], 5);
    EXPECT_EQ(std::string(bytes.data() + 8 + 2 * 58 + 9, 5), "Sotto");
    // The page number is at byte 34 of each record, so at 42, 100 and 158 in the file. The root
    // shows no page of its own and has -1.
    const std::int32_t pages[] = {-1, 2, 3};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(i32(bytes, 8 + i * 58 + 34), pages[i]) << i;
    EXPECT_TRUE(boxes->calls().empty());
}

TEST_F(Layouts, TheLoadCommandsOpenTheTemplatesTabAndTheChildFrameOneAsksFirst)
{
    for (const char* name : {"Caricadisposizionecornici1", "Caricadisposizionecornici2", "Caricadisposizionecornici3",
                             "Caricadisposizionecornici4", "Caricadisposizionecornici5"})
        EXPECT_TRUE(CommandAction(*form, name)->isEnabled()) << name;
    int opened = 0;
    // The counter proves that the dialog came: without it, expectations inside a callback that did
    // not run would pass unnoticed.
    onDialog([&](TFpropCorn& d) {
        ++opened;
        EXPECT_EQ(d.PageControl1->currentWidget(), d.TSmodello);
    });
    CommandAction(*form, "Caricadisposizionecornici3")->trigger();
    pump();
    EXPECT_EQ(opened, 1);

    // The child-frame pop-up asks "Sei sicuro?"; No opens nothing.
    boxes->answer(kIdNo);
    CommandAction(*form, "Caricadisposizionecornici1")->trigger();
    pump();
    ASSERT_EQ(boxes->texts().size(), 1u);
    EXPECT_EQ(boxes->texts()[0], "Sei sicuro?");
    EXPECT_EQ(opened, 1);
    boxes->answer(kIdYes);
    onDialog([&](TFpropCorn&) { ++opened; });
    CommandAction(*form, "Caricadisposizionecornici1")->trigger();
    pump();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(form->findChild<TFpropCorn*>(), nullptr); // freed after its use
}

TEST_F(Layouts, ANewDocumentRefillsTheStyleBoxAndTellsEverySeparateWindow)
{
    std::vector<TFseparato*> windows;
    for (const char* name : {"Uno", "Due"}) {
        TFseparato* w = form->secondaryWindows().FindOrCreateWindow(name);
        w->ApplyWindowData(nullptr, name);
        w->ShowLinkTarget(nullptr, form->mainXBKset().GetObject(testoHtml, 2), -1, SeparateKind::Separate, 0);
        windows.push_back(w);
    }
    auto* styles = qobject_cast<QComboBox*>(CommandBox(*form, "ParStyle"));
    ASSERT_TRUE(styles);
    // Emptied by hand, so that the entries counted after the book is opened again can only come
    // from a refill.
    styles->clear();
    EXPECT_TRUE(form->OpenFile(book));
    pump();
    EXPECT_EQ(styles->count(), int(form->mainXBKset().GetStyleNames().size()));
    EXPECT_GT(styles->count(), 0);
    // Each window shows its page again, from the hypertext it had.
    for (TFseparato* w : windows) {
        ASSERT_TRUE(w->Preview().LinkedXBKset());
        EXPECT_EQ(w->Preview().MainPageNumber(), 2);
        EXPECT_NE(w->Preview().MainPageView(), nullptr);
    }
}

TEST_F(Layouts, TheCustomColourStartsAtTheBoxColourAndColoursTheSelectionInOneStep)
{
    ASSERT_TRUE(box());
    form->Editor().SelectAll();
    // The selection is reported before the colour is read, so the box shows the colour of the
    // selected text.
    form->Editor().SelectionChanged(box());
    auto* colour = qobject_cast<TFColorComboBox*>(CommandBox(*form, "FontColor"));
    ASSERT_TRUE(colour);
    // Read before the click, which replaces it with the chosen colour.
    const std::uint32_t before = colour->ColorValue();
    const std::size_t steps = undoSteps();
    dialogs->inner.colours.push_back(QColor(0x12, 0x34, 0x56));
    // The last entry is the one that asks for a custom colour; selecting it and calling Click
    // stands for the user's choice.
    colour->setCurrentIndex(colour->count() - 1);
    colour->Click();
    pump();
    EXPECT_EQ(ColorToModel(dialogs->started), before);
    EXPECT_EQ(colour->ColorValue(), ColorToModel(QColor(0x12, 0x34, 0x56)));
    EXPECT_EQ(std::uint32_t(form->Editor().TextAttributes()->GetColor()), ColorToModel(QColor(0x12, 0x34, 0x56)));
    // Colouring the whole selection must add a single undo step, however much text it covers.
    EXPECT_EQ(undoSteps(), steps + 1);
}

TEST_F(Layouts, MovingAndRestoringToolbarsKeepsTheBoxesAndTheText)
{
    ASSERT_TRUE(box());
    // With all the text selected, a value sent by a box during a move would be applied to it and
    // show as an undo step, a colour change or a modified document.
    form->Editor().SelectAll();
    form->Editor().SelectionChanged(box());
    auto* name = qobject_cast<TFFontComboBox*>(CommandBox(*form, "FontName"));
    auto* colour = qobject_cast<TFColorComboBox*>(CommandBox(*form, "FontColor"));
    auto* size = qobject_cast<TOzSpinEdit*>(CommandBox(*form, "FontSize"));
    ASSERT_TRUE(name && colour && size);
    const QString shownName = name->currentText();
    const std::uint32_t shownColour = colour->ColorValue();
    const int shownSize = size->Value();
    const std::size_t steps = undoSteps();
    const std::int32_t textColour = form->Editor().TextAttributes()->GetColor();
    form->SetModified(false);
    // Saved while the toolbar is still at the top; the restore below is measured against this
    // state.
    const QByteArray saved = form->saveState();

    QToolBar* formato = form->toolbar("ToolbarFormato");
    ASSERT_TRUE(formato);
    form->addToolBar(Qt::BottomToolBarArea, formato);
    pump();
    EXPECT_EQ(form->toolBarArea(formato), Qt::BottomToolBarArea);
    form->addToolBar(Qt::TopToolBarArea, formato);
    pump();
    // Moved down once more so that the restore has something to put back; otherwise the toolbar
    // would already be at the top.
    form->addToolBar(Qt::BottomToolBarArea, formato);
    form->RestoreToolbarLayout(saved);
    pump();
    EXPECT_EQ(form->toolBarArea(formato), Qt::TopToolBarArea);
    EXPECT_EQ(name->currentText(), shownName);
    EXPECT_EQ(colour->ColorValue(), shownColour);
    EXPECT_EQ(size->Value(), shownSize);
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(form->Editor().TextAttributes()->GetColor(), textColour);
    EXPECT_FALSE(form->IsModified());
}

TEST_F(Layouts, ResizingTheWindowKeepsTheRulerOnTheTextBox)
{
    ASSERT_TRUE(box());
    form->Ruler()->show();
    // Places the ruler by hand, so that the width noted next belongs to the box at the old window
    // size.
    form->EditorRulerPosChanged(box());
    const int before = form->Ruler()->WindowSize();
    form->resize(1000, 650);
    // The second round lets work queued during the first finish before the ruler is measured.
    pump();
    pump();
    EXPECT_NE(form->Ruler()->WindowSize(), before);
    // A changed width alone could still be wrong, so it is also compared with the page view's
    // client width.
    EXPECT_EQ(form->Ruler()->WindowSize(), form->Editor().MainPageView()->ClientSize().width());
}

} // namespace
