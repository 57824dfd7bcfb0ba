// The Format menu's style commands open the style editor on the caret
// paragraph's style, and the style box asks its question with the cached form.
#include "components/qt/CommandTable.h"
#include "components/qt/TOzSpinEdit.h"
#include "editor/DocumentUndo.h"
#include "editor/TXBKParaAttributes.h"
#include "editor/TXBKbackup.h"
#include "editor/TXBKundoList.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecord.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/ProgramServices.h"
#include "model/qt/TXBKListView.h"
#include "platform/SystemInfo.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/MainForm.h"
#include "writer/dialogs/base/FileBrowser.h"
#include "writer/dialogs/styles/TFimpStili.h"
#include "writer/dialogs/styles/TFstileRif.h"
#include "writer/dialogs/styles/TFstili.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Drives the writer's real main window on a private copy of the example book, with message boxes
// recorded and dialog services scripted instead of waiting for a user. The style forms themselves
// still open as modal windows, so a test arms WhenModalShows first and triggers the command after
// it; the lambda fills in the form and closes it while the command is still running. Answers that
// a form will ask for are queued before the trigger for the same reason. Afterwards the test looks
// at the style records, the undo list and the recorded boxes.
struct MainFormStyles : ::testing::Test {
    MainFormStyles()
    {
        auto services = MakeProgramServices(writer::kProgramName);
        // The recorder goes in before the window is built from these services, so boxes raised
        // while the window is made or a file is opened are recorded too.
        services->messages = boxes;
        form = std::make_unique<writer::TMainForm>(services);
        auto scripted = std::make_unique<test::ScriptedDialogServices>();
        // The plain pointer is taken before the move, which leaves the unique_ptr empty. The form
        // holds the object from then on, so tests may use the pointer as long as the form lives.
        dialogs = scripted.get();
        form->SetDialogServices(std::move(scripted));
        form->resize(800, 600);
        book = config.folder() / "esempio.xbk";
        // Tests change the document, so they work on a copy in the temporary folder and the shared
        // example stays as it is.
        fs::copy_file(test::exampleBook(), book);
        form->show();
        pump();
        EXPECT_TRUE(form->OpenFile(book));
        pump();
    }
    ~MainFormStyles() override
    {
        // The window goes first, while the temporary folder and the recorder still exist. Objects
        // handed to deleteLater() are then destroyed by the explicit sendPostedEvents, as no event
        // loop runs here to do it.
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TXBKset& doc() { return form->mainXBKset(); }
    // The caret in the contents page's third paragraph, a "Corpo testo" one.
    void caretInBody()
    {
        form->Editor().SetMainPageNumber(doc().GetContentsPage());
        pump();
        TXBKbox* box = form->Editor().MainPageView()->Box();
        // A failed ASSERT leaves just this helper, not the test that called it; the test goes on
        // with whatever caret there was.
        ASSERT_TRUE(box);
        box->SetSelection(TXBKPos{2, 0, 0}, TXBKPos{2, 0, 0});
        // The editor is told of the new selection by hand, so that its paragraph attributes are
        // those of the caret paragraph when the next line reads them.
        form->Editor().SelectionChanged(box);
        ASSERT_EQ(form->Editor().ParaAttributes()->GetStyleName(), "Corpo testo");
    }
    TXBKundoList& undo() { return DocumentUndo::Of(doc()).List(); }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
    fs::path book;
};

// Size and margin are changed in one visit to the form and must come back with a single UndoOne,
// so OK has to record both as one step.
TEST_F(MainFormStyles, FormatStylesOpensTheListOnTheCaretStyleAndOkChangesIt)
{
    caretInBody();
    QAction* styles = CommandAction(*form, "Stili1");
    ASSERT_TRUE(styles);
    EXPECT_TRUE(styles->isEnabled());
    TXBKoggetto* body = doc().FindStyle("Corpo testo");
    // The record is read by byte offset: 86 holds the left margin and 72 the font size. The margin
    // is kept from the record for the check after the undo, while the old size is known to be 12.
    const std::int16_t margin = body->Record().view().i16(86);
    QString title;
    test::WhenModalShows<TFstili> edit([&](TFstili& d) {
        title = d.windowTitle();
        EXPECT_EQ(d.XBKstili->SelectedObject(), body);
        d.FontSize->SetValue(14);
        // The unit is picked before the number is entered, so 1.0 counts in that unit; the record
        // must then hold 38.
        d.RGmis[0]->click();
        d.SEsx->setValue(1.0);
        d.BOk->click();
    });
    styles->trigger();
    EXPECT_TRUE(edit.came());
    EXPECT_EQ(title, QStringLiteral("Proprietà stili"));
    EXPECT_EQ(body->Record().view().i16(72), 14);
    EXPECT_EQ(body->Record().view().i16(86), 38);
    ASSERT_TRUE(undo().CanUndo());
    EXPECT_EQ(undo().Step(undo().Count() - 1).Caption(), "Modifica stile: Corpo testo");
    undo().UndoOne();
    EXPECT_EQ(body->Record().view().i16(72), 12);
    EXPECT_EQ(body->Record().view().i16(86), margin);
}

TEST_F(MainFormStyles, DeletingAStyleIntoItselfKeepsItAsStoredAndTheBookUnchanged)
{
    caretInBody();
    TXBKoggetto* body = doc().FindStyle("Corpo testo");
    const auto before = body->Record().Persistent(stileParagrafo);
    // The bytes are copied into a vector of their own, so the later comparison is with the style
    // as it was and not with a view of the record being edited.
    const std::vector<std::uint8_t> stored(before.begin(), before.end());
    // Both replies wait in their queues before the form opens: Yes for the question, then the
    // style's own name as the one to put in its place.
    boxes->answer(kIdYes);
    dialogs->texts.push_back(QStringLiteral("Corpo testo"));
    test::WhenModalShows<TFstili> edit([&](TFstili& d) {
        // The size 30 is pending in the form when the deletion is tried. It must not reach the
        // record, neither through the deletion nor on leaving with BAnnulla.
        d.FontSize->SetValue(30);
        QTest::mouseClick(d.BCanc, Qt::LeftButton);
        QTest::mouseClick(d.BAnnulla, Qt::LeftButton);
    });
    CommandAction(*form, "Stili1")->trigger();
    ASSERT_TRUE(edit.came());
    const auto after = body->Record().Persistent(stileParagrafo);
    EXPECT_EQ(std::vector<std::uint8_t>(after.begin(), after.end()), stored);
    EXPECT_FALSE(doc().Modified());
}

TEST_F(MainFormStyles, ImportFromTheStyleListAddsWhatTheBookLacksAndListsIt)
{
    // The example's body style made different here: the import must keep both.
    doc().FindStyle("Corpo testo")->Record().Style().SetFontSize(10);
    const QString source = QString::fromStdString(fs::canonical(test::exampleBook()).string());
    bool listed = false;
    // Two waiters are armed at once because the forms nest: the import form opens from a button of
    // the style list, inside the other lambda.
    test::WhenModalShows<TFimpStili> import([&](TFimpStili& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Importa stili:"));
        d.Browser->EditFile->setFocus();
        d.Browser->EditFile->setText(source);
        QTest::keyClick(d.Browser->EditFile, Qt::Key_Return);
        d.Btutti->click();
        QTest::mouseClick(d.BOk, Qt::LeftButton);
    });
    test::WhenModalShows<TFstili> styles([&](TFstili& d) {
        // The click comes back once the import form has closed, so the loop below reads the list
        // as the import left it.
        QTest::mouseClick(d.BImportaSt, Qt::LeftButton);
        for (int row = 0; row < d.XBKstili->Model().Count(); ++row)
            listed = listed || d.XBKstili->Model().Item(row).caption == "Corpo testo 1";
        QTest::mouseClick(d.BOk, Qt::LeftButton);
    });
    CommandAction(*form, "Stili1")->trigger();
    ASSERT_TRUE(styles.came());
    ASSERT_TRUE(import.came());
    EXPECT_TRUE(listed);
    TXBKoggetto* imported = doc().FindStyle("Corpo testo 1");
    ASSERT_TRUE(imported);
    // The two sizes tell the styles apart: the imported one has the file's 12 under the new name,
    // and the book's own keeps the 10 set above.
    EXPECT_EQ(imported->Record().Style().FontSize(), 12);
    EXPECT_EQ(doc().FindStyle("Corpo testo")->Record().Style().FontSize(), 10);
    EXPECT_TRUE(doc().Modified());
}

TEST_F(MainFormStyles, NewStyleRegistersNuovoStile0)
{
    caretInBody();
    test::WhenModalShows<TFstili> create([](TFstili& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Crea stile"));
        d.BOk->click();
    });
    CommandAction(*form, "Nuovostile1")->trigger();
    EXPECT_TRUE(create.came());
    TXBKoggetto* made = doc().FindStyle("Nuovo stile 0");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Kind(), stileParagrafo);
    EXPECT_EQ(made->Record().Style().FontSize(), 12); // after the caret paragraph
}

// The form is asked twice through the same StyleDialogs. The second question must find the same
// form, with the radio button still as the first answer left it.
TEST_F(MainFormStyles, TheStyleQuestionIsCachedAndKeepsItsChoice)
{
    writer::StyleDialogs dialogs = form->ProgramStyleDialogs();
    // A QPointer becomes null when its object is destroyed, so the equality below shows that the
    // form lived on, not that a new one happened to get the old address.
    QPointer<TFstileRif> first;
    test::WhenModalShows<TFstileRif> answer([&](TFstileRif& d) {
        first = &d;
        EXPECT_EQ(d.Label1->text(), QStringLiteral("Stile \"Corpo testo\""));
        d.RadioButton2->setChecked(true);
        d.Button1->click();
    });
    EXPECT_EQ(dialogs.choice("Stile \"Corpo testo\""), 3);
    test::WhenModalShows<TFstileRif> again([&](TFstileRif& d) {
        EXPECT_EQ(&d, first.data());
        EXPECT_TRUE(d.RadioButton2->isChecked());
        d.Button2->click();
    });
    // Button2 gives 2 although RadioButton2 is still checked; the choice of 3 is returned when the
    // form is closed with Button1.
    EXPECT_EQ(dialogs.choice("x"), 2);
}

// Each way to the style editor is tried in turn under the same simulated shortage: it must show
// the one warning, open no form and leave the list of styles alone.
TEST_F(MainFormStyles, TheStyleCommandsOpenNoEditorWhenResourcesAreShort)
{
    caretInBody();
    SystemInfo info = systemInfo();
    info.majorVersion = 4;
    info.freeResourcesPercent = 4;
    // The changed system data holds while this object is in scope, so it has to outlive the loop
    // over the commands.
    SystemInfoOverride shortOfResources(info);
    const std::size_t styles = doc().GetStyleNames().size();
    auto* box = qobject_cast<QComboBox*>(CommandBox(*form, "ParStyle"));
    ASSERT_TRUE(box && box->lineEdit());
    const std::vector<std::pair<std::string, std::function<void()>>> commands = {
        {"Stili", [&] { CommandAction(*form, "Stili1")->trigger(); }},
        {"Stile paragrafo", [&] { CommandAction(*form, "Stileparagrafo1")->trigger(); }},
        {"Nuovo stile", [&] { CommandAction(*form, "Nuovostile1")->trigger(); }},
        {"Enter on a new name", [&] {
             box->setEditText(QStringLiteral("Titoletto"));
             QTest::keyClick(box->lineEdit(), Qt::Key_Return);
         }},
    };
    for (const auto& [what, command] : commands) {
        SCOPED_TRACE(what);
        // The recorder is emptied for each command, so the comparison below means exactly one
        // warning from this command and none left from the one before.
        boxes->clear();
        // Should the form open after all, it is rejected at once; the test then fails on came()
        // instead of hanging in a modal loop.
        test::WhenModalShows<TFstili> opened([](TFstili& d) { d.reject(); });
        command();
        pump();
        EXPECT_FALSE(opened.came());
        EXPECT_EQ(boxes->texts(),
                  std::vector<std::string>{"Poche risorse di sistema disponibili. Chiudere qualche applicazione."});
    }
    EXPECT_EQ(doc().GetStyleNames().size(), styles);
    EXPECT_FALSE(doc().StyleExists("Titoletto"));
}

} // namespace
