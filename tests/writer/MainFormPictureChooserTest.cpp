// Inserisci > Immagine/mappa on the "Da disco" tab: a file picked in the
// list with the mouse, a key or Ctrl-click is previewed and enables Ok; the picture picked is the one placed in the page.
#include "components/qt/CommandTable.h"
#include "components/qt/TOzFileListView.h"
#include "model/qt/TXBKListView.h"
#include "writer/dialogs/base/FileBrowser.h"
#include "model/qt/XBKpictureDisplay.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecord.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "platform/FileBytes.h"
#include "platform/BmpCodec.h"
#include "platform/GifCodec.h"
#include "model/u3UtilsOptions.h"
#include "platform/qt/RecordingLauncher.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/PictureBook.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/images/TFimmagini.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

struct DiskPictures : ::testing::Test {
    DiskPictures()
    {
        writer::MainFormHooks hooks;
        // The clip art the build made is not there for the window.
        hooks.clipartFolders = {config.folder() / "Clipart"};
        form = test::MakeScriptedWriter(boxes, dialogs, std::move(hooks));
        form->SetLauncher(launcher);
        book = config.folder() / "libro.xbk";
        TXBKset set;
        set.New();
        for (int i = 0; i < 2; ++i)
            views::addPage(set, views::pageMarkup("Pagina numero " + std::to_string(i)));
        EXPECT_TRUE(set.SaveToFile(book));
        pictures = config.folder() / "figure";
        fs::create_directories(pictures);
        // Sizes tell the pictures apart once placed.
        const std::pair<const char*, int> files[] = {{"alfa.gif", 30}, {"beta.gif", 40}, {"gamma.gif", 50}};
        for (const auto& [name, width] : files)
            writeFileAtomically(pictures / name, encodeGif(gifFromRgba(RgbaImage(width, 10, rgba(0, 0, 200)))));
        form->show();
        pump();
        EXPECT_TRUE(form->OpenFile(book));
        pump();
        form->Editor().SetMainPageNumber(1);
        pump();
        box()->SetSelection(box()->TextStartPos(), box()->TextStartPos());
        form->Editor().SelectionChanged(box());
    }
    ~DiskPictures() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TXBKbox* box() { return form->Editor().MainPageView() ? form->Editor().MainPageView()->Box() : nullptr; }
    std::vector<TXBKoggetto*> placed()
    {
        std::vector<TXBKoggetto*> out;
        for (const auto& p : box()->ParagraphList())
            for (const EmbeddedObject* o : p->objects)
                if (o && o->Object() && o->Object()->Kind() == immagineNew)
                    out.push_back(o->Object());
        return out;
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    fs::path book;
    fs::path pictures;
};

// The row of a file in the list, and a point on its item.
int rowOf(TOzFileListView& list, const char* name)
{
    for (int row = 0; row < list.CurrentView().model()->rowCount(); ++row)
        if (fs::path(list.GetItemFileName(row).toStdString()).filename() == name)
            return row;
    return -1;
}

// On the disk tab, the folder opened and a bitmap in it clicked: the
// conversion panel shows.
void clickBitmapOnDisk(TFimmagini& d, const fs::path& folder, const char* name)
{
    d.PageControl1->setCurrentWidget(d.TSfile);
    d.FileListF->SetDirectory(QString::fromStdString(folder.string()));
    pump();
    QAbstractItemView& view = d.FileListF->CurrentView();
    const int row = rowOf(*d.FileListF, name);
    ASSERT_GE(row, 0) << name;
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(row, 0)).center());
    pump();
    ASSERT_TRUE(d.PanelImportImg->isVisible());
}

TEST_F(DiskPictures, AFilePickedInTheListIsPreviewedAndPlaced)
{
    QAction* item = form->action("Immagine1");
    ASSERT_TRUE(item);
    test::WhenModalShows<TFimmagini> chooser([&](TFimmagini& d) {
        d.PageControl1->setCurrentWidget(d.TSfile);
        d.FileListF->SetDirectory(QString::fromStdString(pictures.string()));
        pump();
        QAbstractItemView& view = d.FileListF->CurrentView();
        const auto pointOf = [&](const char* name) {
            const int row = rowOf(*d.FileListF, name);
            EXPECT_GE(row, 0) << name;
            return view.visualRect(view.model()->index(row, 0)).center();
        };
        // A click: previewed, Ok enabled.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, pointOf("alfa.gif"));
        pump();
        EXPECT_TRUE(d.BOk->isEnabled());
        EXPECT_EQ(d.AImageF->sizeHint().width(), 30);
        // A key moves to the last file and previews it.
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_End);
        pump();
        const QModelIndexList after = view.selectionModel()->selectedRows();
        ASSERT_EQ(after.size(), 1);
        EXPECT_EQ(fs::path(d.FileListF->GetItemFileName(after.front().row()).toStdString()).filename(), "gamma.gif");
        EXPECT_EQ(d.AImageF->sizeHint().width(), 50);
        EXPECT_TRUE(d.BOk->isEnabled());
        // Ctrl-click adds a second file: Ok stays enabled for both.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, pointOf("beta.gif"));
        pump();
        EXPECT_EQ(view.selectionModel()->selectedRows().size(), 2);
        EXPECT_TRUE(d.BOk->isEnabled());
        // Back to one file, the one placed.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, pointOf("alfa.gif"));
        pump();
        EXPECT_EQ(d.AImageF->sizeHint().width(), 30);
        ASSERT_TRUE(d.BOk->isEnabled());
        QTest::mouseClick(d.BOk, Qt::LeftButton);
    });
    item->trigger();
    pump();
    ASSERT_TRUE(chooser.came());
    const std::vector<TXBKoggetto*> images = placed();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->Record().PlacedPicture().Width(), 30);
    EXPECT_EQ(images[0]->Record().PlacedPicture().Height(), 10);
}

// A bitmap is converted: the conversion panel shows beside the list, and
// the disk tab's captions and search row still show whole.
TEST_F(DiskPictures, TheConversionPanelLeavesTheCaptionsWhole)
{
    writeFileAtomically(pictures / "delta.bmp", encodeBmp(RgbaImage(160, 100, rgba(200, 0, 0))));
    QAction* item = form->action("Immagine1");
    ASSERT_TRUE(item);
    test::WhenModalShows<TFimmagini> chooser([&](TFimmagini& d) {
        ASSERT_NO_FATAL_FAILURE(clickBitmapOnDisk(d, pictures, "delta.bmp"));
        for (QWidget* w : d.TSfile->findChildren<QWidget*>()) {
            // Captions only: glyph buttons (the spin box's arrows) have none.
            if (!w->isVisible() || !(qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)) ||
                w->property("text").toString().isEmpty())
                continue;
            EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString() << " \""
                                                         << w->property("text").toString().toStdString() << "\" is cut";
        }
        // The search row: field and buttons side by side, none over another.
        QWidget* row0[] = {d.EditFileF, d.BCercaF, d.BTrovaF, d.BClipart};
        for (std::size_t i = 0; i + 1 < std::size(row0); ++i) {
            if (row0[i]->isVisible() && row0[i + 1]->isVisible()) {
                EXPECT_LE(row0[i]->geometry().right(), row0[i + 1]->geometry().left()) << i;
            }
        }
        EXPECT_GE(d.EditFileF->width(), d.EditFileF->minimumWidth());
        d.BAnnulla->click();
    });
    item->trigger();
    pump();
    ASSERT_TRUE(chooser.came());
}

// Made again after the dialog cache let it go, the chooser opens in the
// folder the user left it in.
TEST_F(DiskPictures, TheChooserMadeAgainOpensInTheLastFolder)
{
    QAction* item = form->action("Immagine1");
    ASSERT_TRUE(item);
    test::WhenModalShows<TFimmagini> first([&](TFimmagini& d) {
        d.PageControl1->setCurrentWidget(d.TSfile);
        d.FileListF->SetDirectory(QString::fromStdString(pictures.string()));
        pump();
        d.BAnnulla->click();
    });
    item->trigger();
    pump();
    ASSERT_TRUE(first.came());

    // What the cache does when it needs room.
    delete form->findChild<TFimmagini*>();
    QString folder;
    test::WhenModalShows<TFimmagini> again([&](TFimmagini& d) {
        d.PageControl1->setCurrentWidget(d.TSfile);
        pump();
        folder = d.FileListF->Directory();
        d.BAnnulla->click();
    });
    item->trigger();
    pump();
    ASSERT_TRUE(again.came());
    EXPECT_EQ(fs::path(folder.toStdString()), fs::path(pictures.string() + "/"));
}

// Ctrl+I twice: the chooser comes back where it was the first time, not
// centred again over the main window at the size its first showing grew to
// (a bitmap picked shows the conversion panel, which widens it).
TEST_F(DiskPictures, TheChooserComesBackWhereItWas)
{
    writeFileAtomically(pictures / "delta.bmp", encodeBmp(RgbaImage(160, 100, rgba(200, 0, 0))));
    std::vector<QRect> shown;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The offscreen platform leaves no window active once the dialog has
        // gone, where a window manager gives the main window back its keys.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        box()->setFocus();
        test::WhenModalShows<TFimmagini> chooser([&](TFimmagini& d) {
            pump();
            shown.push_back(d.geometry());
            if (round == 0) {
                EXPECT_NO_FATAL_FAILURE(clickBitmapOnDisk(d, pictures, "delta.bmp"));
            }
            d.BAnnulla->click();
        });
        QTest::keySequence(form.get(), QKeySequence(Qt::CTRL | Qt::Key_I));
        pump();
        ASSERT_TRUE(chooser.came());
    }
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].x(), shown[0].x());
    EXPECT_EQ(shown[1].y(), shown[0].y());
}

// "Clipart" opens the clip-art folder; without one, the download is offered
// only when the maker's site is set, and the desktop opens it.
TEST_F(DiskPictures, ClipartWithoutItsFolderOffersTheDownloadOnlyWhenTheSiteIsSet)
{
    const struct {
        const char* site;
        int answer;  // to the question, when one comes
        bool folder;
        const char* opened;
    } cases[] = {
        {"", kIdYes, false, nullptr},
        {"http://www.example.org/", kIdNo, false, nullptr},
        {"http://www.example.org/", kIdYes, false, "http://www.example.org/download/clip3.exe"},
        {"http://www.example.org", kIdYes, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.site) + (c.folder ? " with the folder" : ""));
        WriteOption("ClipartAddress", c.site);
        if (c.folder)
            fs::copy(pictures, config.folder() / "Clipart");
        dialogs->boxes.clear();
        dialogs->boxes.answer(c.answer);
        launcher->opened.clear();
        QString shown;
        test::WhenModalShows<TFimmagini> chooser([&](TFimmagini& d) {
            d.PageControl1->setCurrentWidget(d.TSfile);
            QTest::mouseClick(d.BClipart, Qt::LeftButton);
            pump();
            shown = d.FileListF->Directory();
            QTest::mouseClick(d.BAnnulla, Qt::LeftButton);
        });
        form->action("Immagine1")->trigger();
        pump();
        ASSERT_TRUE(chooser.came());
        const bool asked = *c.site && !c.folder;
        EXPECT_EQ(dialogs->boxes.texts(),
                  asked ? std::vector<std::string>{"Clipart non trovate. Scarico clipart?"} : std::vector<std::string>{});
        EXPECT_EQ(launcher->opened, c.opened ? std::vector<QString>{QString::fromLatin1(c.opened)} : std::vector<QString>{});
        if (c.folder) {
            EXPECT_EQ(QDir(shown).dirName(), QStringLiteral("Clipart")) << shown.toStdString();
        }
    }
    EXPECT_TRUE(boxes->calls().empty());
}

// On the other books tab, the book in folder opened: what the tab shows,
// and each view button pressed in turn.
void checkOtherBooksTab(TFimmagini& d, const fs::path& folder)
{
    d.PageControl1->setCurrentWidget(d.TSaltroIpertesto);
    TOzFileListView& files = *d.BrowserAI->OzFileListView1;
    files.SetDirectory(QString::fromStdString(folder.string()));
    pump();
    QAbstractItemView& view = files.CurrentView();
    const int row = rowOf(files, "altro.xbk");
    ASSERT_GE(row, 0);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(row, 0)).center());
    pump();
    ASSERT_TRUE(d.PanelImmaginiAI->isVisible());
    ASSERT_EQ(d.XBKListViewAI->Model().rowCount(), 1);

    // "Cerca ipertesto:" stands just before the box it names.
    QLineEdit* edit = d.TSaltroIpertesto->findChild<QLineEdit*>(QStringLiteral("EditFileAI"));
    ASSERT_NE(edit, nullptr);
    QLabel* caption = nullptr;
    for (QLabel* l : d.TSaltroIpertesto->findChildren<QLabel*>())
        if (l->isVisible() && l->text() == QStringLiteral("Cerca ipertesto:"))
            caption = l;
    ASSERT_NE(caption, nullptr) << "no caption before the book search box";
    const QRect label(caption->mapTo(&d, QPoint(0, 0)), caption->size());
    const QRect box(edit->mapTo(&d, QPoint(0, 0)), edit->size());
    EXPECT_LE(label.right(), box.left());
    EXPECT_GT(label.bottom(), box.top());
    EXPECT_LT(label.top(), box.bottom());
    EXPECT_EQ(caption->buddy(), edit);

    struct Press {
        const char* button;
        ListViewStyle images;
        FileViewStyle files;
    };
    // From the lists' own first styles, each press a change.
    const Press presses[] = {
        {"SBlistaAI", ListViewStyle::Report, FileViewStyle::SmallIcon},
        {"SBgrandiAI", ListViewStyle::Icon, FileViewStyle::SmallIcon},
        {"SBpiccoleAI", ListViewStyle::SmallIcon, FileViewStyle::SmallIcon},
        {"SBgrandiFile", ListViewStyle::SmallIcon, FileViewStyle::Icon},
        {"SBgrandiAI", ListViewStyle::Icon, FileViewStyle::Icon},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(press.button);
        auto* button = d.TSaltroIpertesto->findChild<QToolButton*>(QString::fromLatin1(press.button));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        pump();
        EXPECT_EQ(d.XBKListViewAI->ViewStyle(), press.images);
        EXPECT_EQ(files.ViewStyle(), press.files);
        EXPECT_TRUE(d.XBKListViewAI->CurrentView().isVisible());
    }
}

// Ctrl+I, "Da altri ipertesti": the search box says what it searches, and
// the other book's images have view buttons of their own beside the file
// list's, each switching only its list.
TEST_F(DiskPictures, TheOtherBooksImagesHaveTheirOwnViewButtons)
{
    test::writePictureBook(pictures / "altro.xbk", {});
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    box()->setFocus();
    test::WhenModalShows<TFimmagini> chooser([&](TFimmagini& d) {
        // The chooser closes whatever the checks found.
        checkOtherBooksTab(d, pictures);
        d.BAnnulla->click();
    });
    QTest::keySequence(form.get(), QKeySequence(Qt::CTRL | Qt::Key_I));
    pump();
    ASSERT_TRUE(chooser.came());
}

} // namespace
