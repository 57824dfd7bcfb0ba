// "Proprietà immagine" through the writer's main window: the previews open
// the program's picture chooser on a double click, the pop-up reaches its
// picture after a page change from the keyboard, and a replaced picture
// undone comes back at the size the author had set.
#include "components/qt/CommandTable.h"
#include "components/qt/TOzFileListView.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKoggetto.h"
#include "model/qt/XBKpictureDisplay.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/PictureBook.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/images/TFPropImm.h"
#include "writer/dialogs/images/TFimmagini.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Answers every showing of the picture chooser: picks the one file of the
// folder on "Da disco" and clicks Ok; remembers each showing's mode.
class ChooserAnswers {
public:
    // The chooser runs modally, so the test is stuck inside its own click while it shows. The
    // timer still fires in the dialog's event loop and does the answering there. The handler holds
    // this object's address, and the timer, being a member, stops when the object goes.
    explicit ChooserAnswers(fs::path folder) : m_folder(std::move(folder))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // When another modal window is on top, such as the properties dialog itself, the cast
            // gives null and the tick does nothing.
            auto* chooser = qobject_cast<TFimmagini*>(QApplication::activeModalWidget());
            if (!chooser || m_busy)
                return;
            // The pump() calls below can let this same timer fire again before the handler is
            // through. Without the flag that nested tick would answer one showing twice and record
            // its mode twice.
            m_busy = true;
            modes.push_back(chooser->Mode);
            chooser->PageControl1->setCurrentWidget(chooser->TSfile);
            chooser->FileListF->SetDirectory(QString::fromStdString(m_folder.string()));
            pump();
            // Row 0 is the one picture open() wrote into the folder. The click goes to the row's
            // place on screen, so the tab has to be in front and the new folder listed before
            // visualRect is asked.
            QAbstractItemView& view = chooser->FileListF->CurrentView();
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                              view.visualRect(view.model()->index(0, 0)).center());
            pump();
            QTest::mouseClick(chooser->BOk, Qt::LeftButton);
            m_busy = false;
        });
        m_timer.start();
    }
    // One entry for each showing, in the order the choosers opened.
    std::vector<int> modes;

private:
    fs::path m_folder;
    QTimer m_timer;
    bool m_busy = false;
};

struct PictureProperties : ::testing::Test {
    // Leaves the writer active on page 0 of a fresh book. The checks in here are EXPECTs, so a
    // failed step is recorded and the test still runs on.
    void open(const test::PictureBookLayout& layout)
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        book = config.folder() / "figure.xbk";
        test::writePictureBook(book, layout);
        // The one file the chooser offers: a 40 x 40 blue picture.
        others = config.folder() / "altre";
        fs::create_directories(others);
        // 40 x 40 is unlike the book's own picture, 200 x 120 in the undo test, so a width alone
        // tells which of the two is showing.
        writeFileAtomically(others / "blu.bmp", encodeBmp(RgbaImage(40, 40, rgba(0, 0, 200))));
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        EXPECT_TRUE(form->OpenFile(book));
        pump();
        form->Editor().SetMainPageNumber(0);
        pump();
    }
    ~PictureProperties() override
    {
        // The window goes while the folder and the message recorder still exist. Objects left to
        // deleteLater() need the explicit send, since no event loop runs after the test.
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Null also when the page holds no picture or more than one, so a test that asserts the result
    // has checked that there is exactly one. Ask again after an edit rather than keep the old
    // pointer.
    TMyyImage* picture()
    {
        TXBKpage* page = form->Editor().MainPageView();
        const QList<TMyyImage*> found = page ? page->findChildren<TMyyImage*>() : QList<TMyyImage*>();
        return found.size() == 1 ? found.front() : nullptr;
    }
    // A command that opens a modal dialog comes back only after the dialog ends, so the
    // WhenModalShows for it must exist before this call.
    void trigger(const char* name)
    {
        QAction* a = form->action(name);
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
        pump();
    }
    // Keys go where the focus is, as the keyboard's do.
    void key(Qt::Key key)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_TRUE(target);
        // Control is held for whatever key is passed: key(Qt::Key_Plus) sends Ctrl and plus.
        QTest::keyClick(target, key, Qt::ControlModifier);
        pump();
    }
    static void doubleClick(QWidget* w)
    {
        QTest::mouseDClick(w, Qt::LeftButton, {}, QPoint(5, 5));
        pump();
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
    fs::path book;
    fs::path others;
};

TEST_F(PictureProperties, DoubleClickedPreviewsOpenThePictureChooser)
{
    open({});
    TMyyImage* image = picture();
    ASSERT_TRUE(image);
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(20, 20));
    pump();
    ChooserAnswers chooser(others);
    // The widths are read while the dialog shows: the pictures it chose go when it is cancelled.
    auto widthOf = [](const TXBKpicture* picture) { return picture ? picture->Width() : -1; };
    // -1 stands for "no picture shown", so a preview that stayed empty cannot pass for one of some
    // width.
    int low = -1, mouse = -1, replacement = -1;
    bool replaceEnabled = false;
    test::WhenModalShows<TFPropImm> properties([&](TFPropImm& d) {
        d.PageControl1->setCurrentIndex(1);
        pump();
        doubleClick(d.PreviewLow);
        low = widthOf(d.PreviewLow->ShownPicture());
        doubleClick(d.PreviewMouse);
        mouse = widthOf(d.PreviewMouse->ShownPicture());
        d.PageControl1->setCurrentIndex(2);
        pump();
        doubleClick(d.PreviewReplacement);
        replacement = widthOf(d.PreviewReplacement->ShownPicture());
        replaceEnabled = d.BRImpiazza->isEnabled();
        QTest::mouseClick(d.BAnnulla, Qt::LeftButton);
    });
    trigger("ProprietaImmag1");
    ASSERT_TRUE(properties.came());
    // Two showings in mode 0 for the low and mouse previews, then one in mode 2 for the
    // replacement, in the order of the double clicks.
    EXPECT_EQ(chooser.modes, (std::vector<int> {0, 0, 2}));
    EXPECT_EQ(low, 40);
    EXPECT_EQ(mouse, 40);
    EXPECT_EQ(replacement, 40);
    EXPECT_TRUE(replaceEnabled);
    EXPECT_TRUE(boxes->texts().empty());
}

TEST_F(PictureProperties, AfterAPageChangeFromTheKeysThePopUpAndTheMenuReachThePicture)
{
    open({.pages = 3, .picturePage = 1});
    TXBKbox* box = form->Editor().MainPageView()->Box();
    ASSERT_TRUE(box);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(40, 10));
    pump();
    key(Qt::Key_Plus);
    // picture() searches the page being shown, so the editor must have gone from page 0 to page 1,
    // where the layout put the picture.
    ASSERT_EQ(form->Editor().MainPageNumber(), 1);
    TMyyImage* image = picture();
    ASSERT_TRUE(image);
    // The dialog has to be given this very object; an equal copy would fail the pointer comparison
    // below.
    const TXBKoggetto* placed = image->Object();

    for (const char* item : {"ProprietaImmag2", "ProprietaImmag1"}) {
        SCOPED_TRACE(item);
        QMenu* popup = CommandMenu(*form, "PopupMenuImmagine");
        QTest::mouseClick(image, Qt::RightButton, {}, QPoint(50, 50));
        pump();
        ASSERT_TRUE(popup->isVisible());
        popup->close();
        // A desktop gives the focus back to the text the keys went to.
        box = form->Editor().MainPageView()->Box();
        box->setFocus(Qt::ActiveWindowFocusReason);
        pump();
        TXBKoggetto* edited = nullptr;
        test::WhenModalShows<TFPropImm> properties([&](TFPropImm& d) {
            edited = d.PlacedImage;
            QTest::mouseClick(d.BAnnulla, Qt::LeftButton);
        });
        trigger(item);
        ASSERT_TRUE(properties.came());
        EXPECT_EQ(edited, placed);
        // The next round clicks and types again, so the window must be active before the focus is
        // put back on the text.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        box->setFocus();
        pump();
    }
}

TEST_F(PictureProperties, AReplacedPictureUndoneComesBackAtTheSizeTheAuthorSet)
{
    open({.shownWidth = 100, .shownHeight = 60});
    TMyyImage* image = picture();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->size(), QSize(100, 60));
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(20, 20));
    pump();
    ChooserAnswers chooser(others);
    test::WhenModalShows<TFPropImm> properties([&](TFPropImm& d) {
        d.PageControl1->setCurrentIndex(2);
        pump();
        // The chooser opened here is answered by ChooserAnswers. BRImpiazza comes after it because
        // it needs a chosen replacement to put in.
        QTest::mouseClick(d.BCerca, Qt::LeftButton);
        pump();
        QTest::mouseClick(d.BRImpiazza, Qt::LeftButton);
        pump();
        QTest::mouseClick(d.BOk, Qt::LeftButton);
    });
    trigger("ProprietaImmag1");
    ASSERT_TRUE(properties.came());
    // Fetched anew, as the replacement may have come with another widget.
    image = picture();
    ASSERT_TRUE(image);
    // The new picture takes its own size and does not inherit the 100 x 60 set for the old one.
    EXPECT_EQ(image->size(), QSize(40, 40));

    trigger("EditUndoItem");
    trigger("EditUndoItem");
    image = picture();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(100, 60));
    const auto fields = std::as_const(*image->Object()).Record().PlacedPicture();
    // The natural size and the size set by the author are separate fields. The widget's 100 x 60
    // alone would not show whether 200 x 120 had come back too.
    EXPECT_EQ(fields.NaturalWidth(), 200);
    EXPECT_EQ(fields.NaturalHeight(), 120);
    EXPECT_EQ(fields.Width(), 100);
    EXPECT_EQ(fields.Height(), 60);
    ASSERT_TRUE(image->PictureObject());
    EXPECT_EQ(std::as_const(*image->PictureObject()).Record().Picture().Width(), 200);
}

} // namespace
