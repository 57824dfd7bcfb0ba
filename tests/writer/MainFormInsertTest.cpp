// The insert commands on a shown main window: images from the chooser in
// list order, anchors and their numbers, symbols, quick special links, a
// dropped picture through the chooser and the properties.
#include "components/qt/CommandTable.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectStates.h"
#include "model/TXBKoggetto.h"
#include "platform/FileBytes.h"
#include "platform/GifCodec.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/PlainPagesWriter.h"
#include "components/qt/TOzFileListView.h"
#include "components/qt/TOzSpinEdit.h"
#include "model/qt/TXBKListView.h"
#include "writer/dialogs/base/FileBrowser.h"
#include "writer/MainForm.h"
#include "writer/dialogs/images/TFInsSym.h"
#include "writer/dialogs/images/TFPropImm.h"
#include "writer/dialogs/images/TFimmagini.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Triggers the insert commands on a shown book and checks what lands in the text. The fixture puts
// the caret at the start of the box and gives the tests the embedded objects in text order.
// Dialogs are either replaced by a scripted callback or shown for real and answered by handlers,
// and both have to be in place before the command runs. Results are read from the placed objects'
// records, from the dialogs' widgets or, for the pasted picture, from the saved book.
RgbaImage plain(int w, int h, std::uint32_t colour) { return RgbaImage(w, h, colour); }

struct InsertCommands : test::PlainPagesWriter {
    InsertCommands()
        : PlainPagesWriter(3, 1)
    {
        // Equal ends make an empty selection, a bare caret. The editor is told separately through
        // SelectionChanged, here and wherever a test moves the selection itself.
        box()->SetSelection(box()->TextStartPos(), box()->TextStartPos());
        form->Editor().SelectionChanged(box());
    }
    TXBKpage* page() { return form->Editor().MainPageView(); }
    // The document objects in the box's text, in text order.
    std::vector<TXBKoggetto*> objects()
    {
        // Null entries and entries without a document object are left out, so the size counts real
        // objects only. The pointers belong to the book and are of no use once another one is
        // opened.
        std::vector<TXBKoggetto*> out;
        for (const auto& p : box()->ParagraphList())
            for (const EmbeddedObject* o : p->objects)
                if (o && o->Object())
                    out.push_back(o->Object());
        return out;
    }
    // The name also makes the file name, so two pictures in one test need different names or the
    // second would overwrite the first one's file. The picture returned is already registered in
    // the open book, which owns it.
    TXBKoggetto* picture(const char* name, std::uint32_t colour)
    {
        const fs::path file = config.folder() / (std::string(name) + ".gif");
        writeFileAtomically(file, encodeGif(gifFromRgba(plain(4, 4, colour))));
        TXBKoggetto* p = form->mainXBKset().NewImageFromFile(file.string(), false, 4, 4).Register();
        p->SetName(name);
        return p;
    }
};

TEST_F(InsertCommands, ThreeChosenImagesAreInsertedInListOrder)
{
    std::vector<TXBKoggetto*> pictures{picture("a", rgba(255, 0, 0)), picture("b", rgba(0, 255, 0)),
                                       picture("c", rgba(0, 0, 255))};
    writer::InsertDialogs scripted;
    int mode = -1;
    // Captures the test's locals by reference while the window keeps the callback, so it must run
    // only while this test body is active. The initial -1 in mode would show that it was never
    // called.
    scripted.chooseImages = [&](int m, const QString&) {
        mode = m;
        std::vector<ChosenImage> images(3);
        for (int i = 0; i < 3; ++i)
            images[size_t(i)].chosen = pictures[size_t(i)];
        return std::optional<std::vector<ChosenImage>>(std::move(images));
    };
    form->SetInsertDialogs(std::move(scripted));
    QAction* item = form->action("Immagine1");
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    pump();
    EXPECT_EQ(mode, 4);
    const std::vector<TXBKoggetto*> placed = objects();
    ASSERT_EQ(placed.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // What stands in the text is a separate immagineNew object that refers to the album
        // picture by index. Comparing the indexes one by one proves the order, since objects()
        // follows the text.
        EXPECT_EQ(placed[size_t(i)]->Kind(), immagineNew);
        EXPECT_EQ(placed[size_t(i)]->Record().PlacedPicture().Picture(), pictures[size_t(i)]->Index());
    }
    EXPECT_TRUE(form->idle());
}

TEST_F(InsertCommands, TwoAnchorsOnAnAnchorlessPageGet0And1)
{
    // -1 stands for a page without anchors. Each insertion then takes the next number: 0, then 1,
    // which leaves 2 as the next free one.
    EXPECT_EQ(form->LastAnchor(), -1);
    QAction* item = form->action("Ancora1");
    ASSERT_TRUE(item);
    item->trigger();
    pump();
    EXPECT_EQ(form->LastAnchor(), 0);
    item->trigger();
    pump();
    EXPECT_EQ(form->LastAnchor(), 1);
    std::vector<std::int32_t> numbers;
    for (TXBKoggetto* o : objects()) {
        EXPECT_EQ(o->Kind(), shortObj);
        // The kind alone does not make an anchor; the state tells it from other short objects.
        EXPECT_EQ(o->State(), ShortObjectStates::Anchor);
        numbers.push_back(o->Record().ShortObject().Value());
    }
    EXPECT_EQ(numbers.size(), 2u);
    EXPECT_EQ(page()->NextAnchorNumber(), 2);
}

TEST_F(InsertCommands, TheSymbolTableTypesTheByteAtTheCaret)
{
    const TXBKPos before = box()->Selection().caret;
    test::WhenModalShows<TFInsSym> pick([](TFInsSym& d) {
        // The grid starts at character 32 and has 32 cells a row. 0xE9 is 233, and 233 - 32 = 201,
        // which gives row 6 and column 9.
        d.StringGrid1->setCurrentCell((0xE9 - 32) / 32, (0xE9 - 32) % 32);
        d.Button2->click();
    });
    QAction* item = form->action("Simbolo1");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F2));
    item->trigger();
    pump();
    ASSERT_TRUE(pick.came());
    EXPECT_EQ(box()->Selection().caret.character, before.character + 1);
    // The text holds one byte per character, so the symbol is the single byte E9 at the old caret
    // and the caret moves by exactly one.
    EXPECT_EQ(box()->ParagraphList()[size_t(before.paragraph)]->text.substr(size_t(before.character), 1), "\xE9");
    // The status bar follows at once: the caret after the symbol, the page changed.
    const auto [paragraph, character] = box()->SelStartIndex();
    EXPECT_EQ(form->StatusPanel(0)->text(), QStringLiteral("%1: %2").arg(paragraph).arg(character));
    EXPECT_EQ(form->StatusPanel(2)->text(), QStringLiteral("P modificata"));
}

TEST_F(InsertCommands, AQuickSpecialLinkLinksTheSelection)
{
    // Selects the first six characters; the first paragraph must be at least that long.
    TXBKPos end = box()->TextStartPos();
    end.character += 6;
    box()->SetSelection(box()->TextStartPos(), end);
    form->Editor().SelectionChanged(box());
    form->QuickSpecialLink(2);
    pump();
    // The link is read from the attributes of the text still selected, so this also shows that the
    // command left the selection on the linked text.
    TXBKoggetto* link = box()->GetTextAttributes()->GetLink();
    ASSERT_TRUE(link);
    EXPECT_EQ(link->Kind(), speclink);
    const auto r = link->Record().SpecialLink();
    EXPECT_EQ(link->State(), SpecialLinkStates::ToTarget);
    EXPECT_EQ(r.TargetMode(), 0);
    EXPECT_EQ(r.Anchor(), -1);
    EXPECT_EQ(r.WindowName(), "");
    // The record holds a reference, not an index. Once resolved, it must be the very object of
    // page 2, the number given to the command.
    EXPECT_EQ(form->mainXBKset().ObjectByRef(r.Target()), form->mainXBKset().GetObject(testoHtml, 2));
}

TEST_F(InsertCommands, ADroppedGifGoesThroughTheChooserAndTheProperties)
{
    const fs::path file = config.folder() / "goccia.gif";
    writeFileAtomically(file, encodeGif(gifFromRgba(plain(40, 20, rgba(0, 0, 200)))));
    // Nothing is picked in this handler: OK takes what the drop has already put in the chooser.
    // click() does not move the focus as a mouse press would, so the button is focused first.
    test::WhenModalShows<TFimmagini> chooser([](TFimmagini& d) {
        EXPECT_EQ(d.Mode, 3);
        d.BOk->setFocus();
        d.BOk->click();
    });
    test::WhenModalShows<TFPropImm> properties([](TFPropImm& d) {
        // Percent is switched on before the numbers are entered, so 50 means half: the 40 x 20
        // picture is placed at 20 x 10.
        d.CBpercent->click();
        d.EditX->SetValue(50);
        d.EditY->SetValue(50);
        d.BOk->click();
    });
    form->EditorDropFile({QString::fromStdString(file.string())});
    pump();
    EXPECT_TRUE(chooser.came());
    EXPECT_TRUE(properties.came());
    const std::vector<TXBKoggetto*> placed = objects();
    ASSERT_EQ(placed.size(), 1u);
    const auto r = placed[0]->Record().PlacedPicture();
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 10);
    // The placed object points to a picture that must exist in the album and be registered there.
    TXBKoggetto* album = form->mainXBKset().GetObject(immagine, r.Picture());
    ASSERT_TRUE(album);
    EXPECT_TRUE(album->Registered());
}

// "Da altri ipertesti" opens on small icons with no image list; a book
// loaded, its images share the column under the file list.
TEST_F(InsertCommands, TheOtherBooksImagesComeUnderTheFileList)
{
    fs::copy_file(book, config.folder() / "altro.xbk");
    bool looked = false;
    test::WhenModalShows<TFimmagini> chooser([&](TFimmagini& d) {
        d.PageControl1->setCurrentWidget(d.TSaltroIpertesto);
        pump();
        EXPECT_EQ(d.BrowserAI->OzFileListView1->ViewStyle(), FileViewStyle::SmallIcon);
        EXPECT_TRUE(d.BrowserAI->OzFileListView1->IconView().isVisible());
        // The image list stays hidden until a book has been loaded.
        EXPECT_FALSE(d.XBKListViewAI->isVisible());
        d.BrowserAI->EditFile->setText(QString::fromStdString((config.folder() / "altro.xbk").string()));
        d.BrowserAI->BCercaFile->click();
        pump();
        EXPECT_TRUE(d.PanelImmaginiAI->isVisible());
        EXPECT_TRUE(d.XBKListViewAI->isVisible());
        // The two lists have different parents, so both rectangles are mapped into the dialog
        // before their edges are compared.
        const QRect files(d.BrowserAI->OzFileListView1->mapTo(&d, QPoint()), d.BrowserAI->OzFileListView1->size());
        const QRect images(d.XBKListViewAI->mapTo(&d, QPoint()), d.XBKListViewAI->size());
        // QRect::bottom() is top + height - 1: a file list at 0 with height 100 gives 99, and an
        // image list right below it starts at 100.
        EXPECT_GE(images.top(), files.bottom()) << images.top() << " " << files.bottom();
        EXPECT_LE(std::abs(images.width() - files.width()), 10) << images.width() << " " << files.width();
        EXPECT_GE(images.height(), 60);
        EXPECT_GE(files.height(), 60);
        // Set after the last check, so it shows that the handler ran to its end. The dialog is
        // then cancelled and nothing is inserted.
        looked = true;
        d.BAnnulla->click();
    });
    form->action("Immagine1")->trigger();
    pump();
    EXPECT_TRUE(chooser.came());
    EXPECT_TRUE(looked);
}

// A picture copied from one book and pasted into another whose own picture
// is stored under the same file name gets a free name, as an inserted one
// does: the saved book holds two names and shows both pictures.
TEST_F(InsertCommands, APastedPictureWhoseStoredNameIsInUseGetsAFreeOne)
{
    // A folder of its own lets this picture be called "foto.gif" as well, without touching the red
    // one written later.
    fs::create_directories(config.folder() / "altra");
    const fs::path blue = config.folder() / "altra" / "foto.gif";
    const std::vector<std::uint8_t> blueBytes = encodeGif(gifFromRgba(plain(8, 8, rgba(0, 0, 200))));
    writeFileAtomically(blue, blueBytes);
    test::WhenModalShows<TFimmagini> chooser([](TFimmagini& d) {
        d.BOk->setFocus();
        d.BOk->click();
    });
    test::WhenModalShows<TFPropImm> properties([](TFPropImm& d) { d.BOk->click(); });
    form->EditorDropFile({QString::fromStdString(blue.string())});
    pump();
    ASSERT_TRUE(chooser.came());
    ASSERT_TRUE(properties.came());
    ASSERT_EQ(objects().size(), 1u);
    // The copy has to be made while the first book is open, since opening the other one replaces
    // it.
    form->action("Selezionabrano1")->trigger();
    form->action("EditCopyItem")->trigger();
    pump();

    // The other book: a red picture stored as "foto.gif".
    const fs::path other = config.folder() / "altro.xbk";
    const fs::path red = config.folder() / "foto.gif";
    const std::vector<std::uint8_t> redBytes = encodeGif(gifFromRgba(plain(8, 8, rgba(200, 0, 0))));
    {
        writeFileAtomically(red, redBytes);
        TXBKset made;
        made.New();
        views::addPage(made, views::pageMarkup("Pagina con foto"));
        // The red picture is in the album but not placed on the page, so the one object found
        // after pasting must be the blue one.
        made.NewImageFromFile(red.string(), false, 8, 8).Register();
        ASSERT_TRUE(made.SaveToFile(other));
    }
    boxes->answer(kIdNo); // the first book's changes are not kept
    ASSERT_TRUE(form->OpenFile(other));
    pump();
    form->Editor().SetMainPageNumber(0);
    pump();
    ASSERT_TRUE(box());
    box()->SetSelection(box()->TextEndPos(), box()->TextEndPos());
    form->Editor().SelectionChanged(box());
    form->action("EditPasteItem")->trigger();
    pump();
    ASSERT_EQ(objects().size(), 1u) << "the picture is pasted on the page";
    form->action("FileSaveItem")->trigger();
    pump();
    EXPECT_TRUE(form->saveSucceeded());

    TXBKset again;
    ASSERT_TRUE(again.LoadFromFile(other));
    std::vector<std::string> names;
    std::vector<std::vector<std::uint8_t>> contents;
    again.ForEachLive(immagine, [&](TXBKoggetto& p) {
        // Names and contents are gathered in the same pass, so equal positions in the two lists
        // belong to the same picture.
        names.push_back(p.GetFileName());
        contents.push_back(p.ReadMainContent());
        const auto picture = p.GetPicture();
        EXPECT_TRUE(picture && !picture->Empty()) << p.GetFileName();
    });
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "foto.gif");
    EXPECT_NE(names[1], names[0]);
    EXPECT_TRUE(names[1].ends_with(".gif")) << names[1];
    // The bytes must match the original files: red first under its old name, then blue under the
    // new one. A blue picture stored over the red, or the reverse, would fail here.
    EXPECT_EQ(contents, (std::vector<std::vector<std::uint8_t>>{redBytes, blueBytes}));
}

} // namespace
