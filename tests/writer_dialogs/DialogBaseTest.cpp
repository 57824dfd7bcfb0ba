// The dialog base: results, Enter in a search edit, the close query during
// caption edits, errors at a handler's edge, and where forms open.
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer_dialogs/TestDialog.h"

#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "model/u3UtilsOptions.h"
#include "platform/Edition.h"
#include "writer/dialogs/base/FormPlacement.h"
#include "writer/dialogs/links/TFlist.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QScreen>
#include <QSplitter>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kq;

namespace {

// Each test gets a new fixture, so a placement stored by one test does not reach the next. Members
// are destroyed in reverse order: the configuration is declared first and so outlives the
// services.
struct DialogBaseTest : ::testing::Test {
    test::TempConfig config;
    test::ScriptedDialogServices services;
};

TEST_F(DialogBaseTest, ButtonsAreLocalisedAndAnswerOkAndCancel)
{
    test::TestDialog dialog("TFancora", services);
    // The object name is the form's class name without its leading T.
    EXPECT_EQ(dialog.objectName(), "Fancora");
    EXPECT_EQ(dialog.BOk->text(), "&Ok");
    EXPECT_EQ(dialog.BAnnulla->text(), "A&nnulla");
    EXPECT_TRUE(dialog.BOk->isDefault());

    dialog.show();
    dialog.BOk->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), DialogBase::kResultOk);

    // The same dialog is shown again after an Ok, so the result has to come from the latest
    // closing and not linger from the one before.
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), DialogBase::kResultCancel);

    // Enter outside the search edit presses the default button.
    dialog.show();
    QTest::keyClick(dialog.Other, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), DialogBase::kResultOk);
}

TEST_F(DialogBaseTest, ExecAnswersTheButtonPressed)
{
    test::TestDialog dialog("TFancora", services);
    // exec blocks, so the key press is queued first. The zero timer fires only once events are
    // handled, which here means inside the dialog's modal loop.
    QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialog.exec(), DialogBase::kResultCancel);
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(dialog.ModalLoopRunning());
        QTest::mouseClick(dialog.BOk, Qt::LeftButton); // a press moves the focus off the search edit
    });
    EXPECT_EQ(dialog.exec(), DialogBase::kResultOk);
    EXPECT_FALSE(dialog.ModalLoopRunning());
}

TEST_F(DialogBaseTest, ExecEndsWhenTheDialogClosedWhileItsShowStillRan)
{
    test::TestDialog dialog("TFancora", services);
    // As a preview's document load does, the show lets timers run.
    dialog.onShow = [] { QCoreApplication::processEvents(); };
    // This timer fires inside the processEvents call of onShow, so Ok closes the dialog before
    // exec has begun to wait. exec has to notice that and answer the result already set.
    QTimer::singleShot(0, &dialog, [&] { dialog.BOk->click(); });
    // Without the fix the loop would wait for ever: this ends it as a failure.
    QTimer::singleShot(5000, &dialog, [&] {
        dialog.show();
        dialog.BAnnulla->click();
    });
    EXPECT_EQ(dialog.exec(), DialogBase::kResultOk);
    EXPECT_FALSE(dialog.isVisible());
    // The modal mark has to go on this early way out too; left set, it would make the next plain
    // show block the other windows.
    EXPECT_FALSE(dialog.testAttribute(Qt::WA_ShowModal));
}

TEST_F(DialogBaseTest, EnterInASearchEditSearchesAndTheDialogStays)
{
    test::TestDialog dialog("TFcerca", services);
    dialog.show();
    // Qt has two keys here, Return on the main block and Enter on the keypad, and both must
    // search.
    QTest::keyClick(dialog.Edit1, Qt::Key_Return);
    QTest::keyClick(dialog.Edit1, Qt::Key_Enter);
    EXPECT_EQ(dialog.searches, 2);
    EXPECT_TRUE(dialog.isVisible());

    // OK while the search edit has the focus is the search button too.
    dialog.Edit1->setFocus();
    // The dialog's own focusWidget is asked, not the application's, because it also answers when
    // the window is not the active one.
    ASSERT_EQ(dialog.focusWidget(), dialog.Edit1);
    // click() does not move the focus as a mouse press would, so the edit still has it when Ok's
    // handler runs. That is what turns Ok into a search here.
    dialog.BOk->click();
    EXPECT_EQ(dialog.searches, 3);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(DialogBaseTest, OksOwnKeyClosesEvenFromTheSearchEdit)
{
    test::TestDialog dialog("TFcerca", services);
    dialog.show();
    dialog.activateWindow();
    // A shortcut is only delivered to the active window, so the test waits for activation before
    // it sends the key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.Edit1->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), dialog.Edit1);
    // Alt+O comes from the ampersand in the caption "&Ok". Unlike a click with the focus in the
    // edit, it must close the dialog and leave the search count at 0.
    QTest::keyClick(dialog.Edit1, Qt::Key_O, Qt::AltModifier);
    // A button answers its shortcut with an animated click, which is released a moment later, so
    // the closing is polled for and not expected at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), DialogBase::kResultOk);
    EXPECT_EQ(dialog.searches, 0);
}

TEST_F(DialogBaseTest, ACloseDuringACaptionEditDropsTheEditAndTheNextCloses)
{
    TXBKset set;
    set.New();
    views::addPage(set, views::pageMarkup("Prima"));
    test::TestDialog dialog("TFscegliPag", services);
    auto* list = new TXBKListView(&dialog);
    dialog.layout()->addWidget(list);
    list->SetObjects(testoHtml);
    list->SetLinkedXBKset(&set);
    list->Reload();
    ASSERT_GT(list->Model().Count(), 0);
    // The name is read before the edit starts, to prove at the end that the typed text never
    // reached the object.
    const std::string name = set.ObjectByRef(list->Model().Item(0).ref)->GetName();
    dialog.RegisterCaptionEdit(list);
    bool fileEditing = false;
    int fileCancels = 0;
    // The second way to register a caption edit: one function tells whether an edit is running,
    // the other cancels it. The flag and the counter play the part of an editor that is not a
    // TXBKListView.
    dialog.RegisterCaptionEdit([&] { return fileEditing; },
                               [&] {
                                   ++fileCancels;
                                   fileEditing = false;
                               });
    dialog.show();

    list->EditCaption(list->Model().index(0, 0));
    ASSERT_TRUE(list->Editing());
    if (auto* editor = list->CurrentView().findChild<QLineEdit*>())
        editor->setText(QStringLiteral("Rinominata"));
    fileEditing = true;
    // One close request cancels both running edits and is then used up, so the dialog stays. With
    // no edit left, the next close goes through and answers Cancel.
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(list->Editing());
    EXPECT_EQ(fileCancels, 1);
    EXPECT_EQ(set.ObjectByRef(list->Model().Item(0).ref)->GetName(), name);

    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), DialogBase::kResultCancel);
}

TEST_F(DialogBaseTest, AnErrorInAHandlerIsShownOnceAndTheDialogStays)
{
    test::TestDialog dialog("TFancora", services);
    // The handler of Ok throws. The exception must end at the handler's edge as a single message
    // box and not leave through Qt's event code, and the dialog must not count as confirmed.
    dialog.throwOnOk = true;
    dialog.show();
    dialog.BOk->click();
    EXPECT_EQ(services.boxes.texts(), std::vector<std::string>{"Nome non valido."});
    EXPECT_TRUE(dialog.isVisible());
}

// A dialog registered as each form of the placement table, with the panels it keeps.
TEST_F(DialogBaseTest, EveryFormOfThePlacementTableKeepsItsPlacement)
{
    for (const FormPlacementRow& placement : FormPlacementTable()) {
        SCOPED_TRACE(std::string(placement.form));
        int stored = 0;
        {
            test::TestDialog dialog(placement.form, services);
            auto* splitter = new QSplitter(&dialog);
            dialog.layout()->addWidget(splitter);
            for (std::string_view property : placement.stored) {
                // A stored property is written as widget name, dot, property. The part before the
                // dot is the name the panel needs so that the placement code can find it.
                const QString name = QString::fromLatin1(property.substr(0, property.find('.')));
                // Two properties may belong to one panel, and the dialog may already own a widget
                // of that name; a second widget with the same name would make the lookup
                // ambiguous.
                if (!dialog.findChild<QWidget*>(name)) {
                    auto* panel = new QWidget(splitter);
                    panel->setObjectName(name);
                }
            }
            // One by one pixel is below the minimum of a row that has one, so show has to enlarge
            // the form. A row without a minimum holds an invalid size of -1 by -1, and the two
            // checks below then hold by themselves.
            dialog.resize(1, 1);
            dialog.show();
            EXPECT_GE(dialog.width(), placement.minTrack.width());
            EXPECT_GE(dialog.height(), placement.minTrack.height());
            dialog.move(33, 44);
            dialog.close();
            // Closing is what writes the placement, so the values are read while the dialog object
            // still exists but after close.
            EXPECT_FALSE(ReadSubOption(kFormsSection, FormPlacementStore::GeometryValue(placement)).empty());
            for (std::string_view property : placement.stored)
                stored += !ReadSubOption(kFormsSection, FormPlacementStore::PropertyValue(placement, property)).empty();
        }
        EXPECT_EQ(stored, int(placement.stored.size()));
        // A new object knows nothing of the move, so the position can only come from the store.
        test::TestDialog again(placement.form, services);
        again.show();
        EXPECT_EQ(again.pos(), QPoint(33, 44));
    }
}

// A dialog opened and closed again and again stays where it was, whole on
// the screen; a window kept with its state comes back maximised.
TEST_F(DialogBaseTest, PlacementStaysPutAndOnTheScreen)
{
    const FormPlacementRow& imports = *FormPlacementOf("TFimpStili");
    for (int round = 0; round < 3; ++round) {
        test::TestDialog dialog("TFimpStili", services);
        dialog.show();
        // Only round 0 sets the geometry. Rounds 1 and 2 start from what the round before stored,
        // so a frame margin added or lost on each trip would show as a shift from 40,50.
        if (round == 0)
            dialog.setGeometry(40, 50, 420, 310);
        EXPECT_EQ(dialog.geometry(), QRect(40, 50, 420, 310)) << "round " << round;
        dialog.close();
    }
    // Stored where no screen is: it opens on the screen, whole.
    WriteSubOption(kFormsSection, FormPlacementStore::GeometryValue(imports), "90000,90000,420,310,0");
    {
        test::TestDialog dialog("TFimpStili", services);
        dialog.show();
        const QRect screen = dialog.screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(dialog.geometry())) << dialog.x() << "," << dialog.y();
        // Only the position is corrected: the stored 420 by 310 is kept although 90000,90000 is
        // not.
        EXPECT_EQ(dialog.size(), QSize(420, 310));
    }
    const FormPlacementRow& exports = *FormPlacementOf("TFexp");
    // The stored fields are left, top, width, height and a last one that is 1 for maximised. It
    // counts for this form because its row keeps position and state.
    WriteSubOption(kFormsSection, FormPlacementStore::GeometryValue(exports), "10,20,530,320,1");
    test::TestDialog dialog("TFexp", services);
    dialog.show();
    EXPECT_TRUE(dialog.isMaximized());
}

TEST_F(DialogBaseTest, PlacementTableRows)
{
    struct Row { const char* form; int w, h; PlacementKept kept; size_t stored; };
    const Row rows[] = {
        {"TFCollega", 630, 390, PlacementKept::Position, 6},
        {"TFprint", 400, 400, PlacementKept::Position, 2},
        {"TFricerca", 0, 0, PlacementKept::PositionAndState, 0},
        {"TFexp", 520, 300, PlacementKept::PositionAndState, 0},
        {"TFcerca", 242, 350, PlacementKept::Position, 0},
        {"TFimpStili", 400, 300, PlacementKept::Position, 0},
        {"TFimgFromClip", 540, 320, PlacementKept::Position, 0},
        {"TFtabelle", 400, 350, PlacementKept::Position, 0},
        {"TFaggInTab", 200, 350, PlacementKept::Position, 0},
        {"TFlist", 200, 250, PlacementKept::Position, 0},
        {"TFstileRif", 0, 0, PlacementKept::Position, 0},
    };
    for (const Row& row : rows) {
        const FormPlacementRow* placement = FormPlacementOf(row.form);
        ASSERT_NE(placement, nullptr) << row.form;
        // A width of 0 in the expected row stands for a form without a minimum, which the table
        // holds as a default QSize.
        EXPECT_EQ(placement->minTrack, row.w ? QSize(row.w, row.h) : QSize()) << row.form;
        EXPECT_EQ(placement->kept, row.kept) << row.form;
        EXPECT_EQ(placement->stored.size(), row.stored) << row.form;
    }
    // These forms have no row, and the lookup answers null for them, so a caller must test the
    // pointer before using it.
    for (const char* none : {"TFFiles", "TFseparato", "TTipForm", "TFnewTab", "TFdatiFinestra", "TFabout", "TFAskName"})
        EXPECT_EQ(FormPlacementOf(none), nullptr) << none;
}

TEST_F(DialogBaseTest, AFormOpensWhereTheUserLeftItNeverBelowItsMinimum)
{
    {
        test::TestDialog dialog("TFimpStili", services);
        // 300 by 200 is under the form's minimum of 400 by 300, so show raises it. The later 450
        // by 320 is above the minimum and has to come back unchanged.
        dialog.resize(300, 200);
        dialog.show();
        EXPECT_EQ(dialog.size(), QSize(400, 300));
        dialog.move(120, 90);
        dialog.resize(450, 320);
        dialog.close();
    }
    const std::string key = OptionsProgramKey() + "forms";
    // The key is spelled out in full to pin the place where users' placements lie; a changed path
    // would lose what they had stored.
    EXPECT_EQ(key, "\\SOFTWARE\\KQ\\Quorin_\\forms");
    EXPECT_NE(ReadRegString(key, "TFimpStili"), "notfound");
    EXPECT_FALSE(ReadRegString(key, "TFimpStili").empty());

    test::TestDialog again("TFimpStili", services);
    again.show();
    EXPECT_EQ(again.pos(), QPoint(120, 90));
    EXPECT_EQ(again.size(), QSize(450, 320));

    // Shown and closed without a move or a resize, a form still stores its placement.
    test::TestDialog addInTab("TFaggInTab", services);
    addInTab.show();
    addInTab.close();
    EXPECT_FALSE(ReadRegString(key, "TFaggInTab").empty());
}

// The marker's choice list is a real form of the table: it keeps its place
// and its minimum like the rest.
TEST_F(DialogBaseTest, TheChoiceListOpensWhereItWasLeftNeverBelowItsMinimum)
{
    {
        TFlist list(services);
        list.resize(1, 1);
        list.show();
        EXPECT_GE(list.width(), 200);
        EXPECT_GE(list.height(), 250);
        list.move(70, 60);
        list.close();
    }
    // The first list is gone by now, so its position can only have come through the store.
    TFlist again(services);
    again.show();
    EXPECT_EQ(again.pos(), QPoint(70, 60));
    EXPECT_EQ(again.windowTitle(), QStringLiteral("Scegli:"));
}

TEST_F(DialogBaseTest, TheReaderKeepsItsFormsUnderItsOwnKey)
{
    setReaderEdition(true);
    {
        test::TestDialog dialog("TFcerca", services);
        dialog.show();
        dialog.close();
    }
    // The edition is a program-wide switch. It goes back before the reads, so that ReadSubOption
    // looks under the writer's own key and finds nothing there, and so that later tests do not run
    // as the reader.
    setReaderEdition(false);
    EXPECT_FALSE(ReadRegString("\\SOFTWARE\\KQ\\Velmar_\\forms", "TFcerca").empty());
    EXPECT_TRUE(ReadSubOption(kFormsSection, "TFcerca").empty());
}

TEST_F(DialogBaseTest, WithTheStoreOffClosingWritesNothing)
{
    // Storing is switched off before the dialog exists, so neither its show nor its close can
    // write.
    services.placements.StopStoring();
    test::TestDialog dialog("TFimpStili", services);
    dialog.show();
    dialog.move(120, 90);
    dialog.close();
    EXPECT_TRUE(ReadSubOption(kFormsSection, "TFimpStili").empty());
}

TEST_F(DialogBaseTest, ActivationRepaintsPreviewsOnlyOnLowColourScreens)
{
    test::TestDialog dialog("TFimmagini", services);
    int repaints = 0;
    dialog.RegisterPreview([&] { ++repaints; });
    dialog.show();
    // The signals are emitted by hand, as if the user had left the program and come back; the
    // return is the moment at which a preview could be repainted.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    // The offscreen screen has 32 bits per pixel.
    EXPECT_EQ(repaints, 0);
}

} // namespace
