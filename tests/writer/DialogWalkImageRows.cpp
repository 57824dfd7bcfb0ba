// Dialog-walk rows of the picture dialogs: the image chooser with its three
// sources, the album of images and files, the deletion of album objects,
// the image properties, the picture from the clipboard, the editing of a
// picture by an outside program and the symbol table.
#include "tests/writer/DialogWalk.h"

#include "components/qt/TOzFileListView.h"
#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecord.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/XBKpicture.h"
#include "model/qt/TXBKListView.h"
#include "model/qt/XBKpictureDisplay.h"
#include "model/u3UtilsOptions.h"
#include "writer/dialogs/base/FileBrowser.h"
#include "writer/dialogs/images/TFInsSym.h"
#include "writer/dialogs/links/TFCollega.h"
#include "writer/dialogs/images/TFPropImm.h"
#include "writer/dialogs/images/TFalbum.h"
#include "writer/dialogs/images/TFcancella.h"
#include "writer/dialogs/images/TFeditImg.h"
#include "writer/dialogs/images/TFimgFromClip.h"
#include "writer/dialogs/images/TFimmagini.h"
#include "writer/dialogs/options/TFopzProg.h"
#include "writer/dialogs/search/TFTrovaFile.h"

#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <fstream>

namespace kq::dialogwalk {

namespace {

// Counts the live objects of one kind in a book. ForEachLive does the walking and the callback
// ignores the object it gets, so the result is 0 for a kind without live objects. It takes the set
// as a parameter, not the walk, because the checks compare the open book with the saved one read
// through savedBook.
int liveOf(TXBKset& set, std::uint8_t kind)
{
    int n = 0;
    set.ForEachLive(kind, [&](TXBKoggetto&) { ++n; });
    return n;
}

// Counts the placements (immagineNew) embedded in the page's text, not the album images (immagine)
// that liveOf is mostly asked for. The two numbers move separately: placing an image the book
// already has raises this one and leaves the album count as it was.
int placedOnPage(Walk& w)
{
    return effectwalk::insertformat::embeddedOf(w, immagineNew);
}

// The order of the tests matters: the display pointer first, then its picture, then whether the
// picture is empty. Each test stops the evaluation before the next would go through a null
// pointer, so a display without a picture just gives false.
bool shows(TAImageDisplay* display) { return display && display->ShownPicture() && !display->ShownPicture()->Empty(); }

// Pictures on disk to choose from: a bitmap, a GIF made from it.
fs::path pictureFolder(Walk& w) { return w.config.folder() / "immagini"; }

// Writes a red bitmap, the same picture as PNG, and a blue JPEG, each 40 x 30 pixels. The rows
// lean on these details: the BMP opens the conversion panel, the JPEG is taken as it is, and the
// width of 40 is how later checks recognise the replacement picture. It returns void because the
// ASSERT macros need that; a failed one leaves this helper, not its caller.
void picturesOnDisk(Walk& w)
{
    fs::create_directories(pictureFolder(w));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    ASSERT_TRUE(image.save(QString::fromStdString((pictureFolder(w) / "rosso.bmp").string()), "BMP"));
    ASSERT_TRUE(image.save(QString::fromStdString((pictureFolder(w) / "rosso.png").string()), "PNG"));
    // The same QImage is filled again after the red files are written, so the blue colour reaches
    // the JPEG alone.
    image.fill(QColor(40, 40, 200));
    ASSERT_TRUE(image.save(QString::fromStdString((pictureFolder(w) / "blu.jpg").string()), "JPG"));
}

// Prepares the text page for placing a picture. The page is shown before its box gets the focus,
// and the placements are counted last, before the dialog opens. The final checks compare with that
// number: one more, two more, or the same after Cancel.
void caretInText(Walk& w)
{
    w.show(w.textPage);
    picturesOnDisk(w);
    w.box()->setFocus();
    w.pageBefore = placedOnPage(w);
}

// --- the image chooser

QAbstractItemView& album(TFimmagini& d) { return d.XBKListViewImg->CurrentView(); }
// The list is asked for its current view at each use and no reference is kept between rows. A row
// that switches the view style therefore can't leave a later row working on the view that was
// current before.
QAbstractItemView& diskFiles(TFimmagini& d) { return d.FileListF->CurrentView(); }

// Brings the chooser to the test pictures from whatever tab or folder the row before left it on.
// The rows call it again after they have wandered off, and the nested choosers of the album and of
// the properties use it too.
void showPictureFolder(Walk& w, TFimmagini& d)
{
    clickTab(d.PageControl1, d.TSfile);
    // Joining an empty name to the path adds a trailing separator, so "immagini" becomes
    // "immagini/". The field then holds a folder and an empty file name, instead of a file called
    // "immagini" in the parent folder.
    typeInto(d.EditFileF, QString::fromStdString((pictureFolder(w) / "").string()));
    click(d.BCercaF);
    pump();
}

// The rows work on one dialog in this order and build on each other. The bitmap clicked in one row
// is what "JPG" converts in the next, and the quality row needs the JPG chosen before it. The last
// row must leave rosso.bmp selected, since the closing Ok clicks the button without choosing
// anything itself.
std::vector<Control<TFimmagini>> chooserControls()
{
    return {
        {"form", "\"Inserisci immagine:\" on the book's album, its three tabs, the images counted",
         [](Walk& w, TFimmagini& d) {
             EXPECT_EQ(d.windowTitle(), QStringLiteral("Inserisci immagine:"));
             EXPECT_EQ(d.PageControl1->currentWidget(), d.TSinterno);
             for (QWidget* tab : {d.TSinterno, d.TSfile, d.TSaltroIpertesto})
                 EXPECT_TRUE(d.PageControl1->isTabVisible(d.PageControl1->indexOf(tab)));
             // The expected count is taken from the book, not written as a number, so the sample
             // book may gain or lose images without breaking this row. The label below must show
             // the same count.
             EXPECT_EQ(album(d).model()->rowCount(), liveOf(doc(w), immagine));
             EXPECT_EQ(d.LabelNum->text(), QStringLiteral("N°: %1").arg(liveOf(doc(w), immagine)));
             EXPECT_FALSE(d.BOk->isEnabled());
         }},
        {"XBKListViewImg", "an image clicked shows in the preview and enables Ok",
         [](Walk&, TFimmagini& d) {
             clickRowShowing(album(d), QStringLiteral("Logo"));
             EXPECT_TRUE(shows(d.DisplayImg));
             EXPECT_TRUE(d.BOk->isEnabled());
         }},
        {"Edit1", "Enter finds the image by its title; the dialog stays",
         [](Walk&, TFimmagini& d) {
             // The row before left "Logo" selected. Without clearing it, the check on
             // SelectedObject would pass even if the search found nothing. The text typed is the
             // lower-case beginning "log", so the search has to match part of the title without
             // regard to case.
             album(d).clearSelection();
             typeInto(d.Edit1, QStringLiteral("log"));
             QTest::keyClick(d.Edit1, Qt::Key_Return);
             // Return in an edit field could also press a dialog's default button. The dialog
             // still being visible shows that the key was used for the search.
             EXPECT_TRUE(d.isVisible());
             // A fatal assertion, because the next line goes through the pointer; a search without
             // a result ends the row here instead of crashing the test.
             ASSERT_NE(d.XBKListViewImg->SelectedObject(), nullptr);
             EXPECT_EQ(d.XBKListViewImg->SelectedObject()->GetName(), "Logo");
         }},
        {"SBgrandiImg", "the album's view buttons switch the list",
         [](Walk&, TFimmagini& d) {
             // The view buttons are looked up by object name, unlike the other controls, which are
             // reached through members of the dialog. The three clicks end on small icons, and the
             // rows after this one go on with that style.
             click(child<QToolButton>(d, "SBgrandiImg"));
             EXPECT_EQ(d.XBKListViewImg->ViewStyle(), ListViewStyle::Icon);
             click(child<QToolButton>(d, "SBlistaImg"));
             EXPECT_EQ(d.XBKListViewImg->ViewStyle(), ListViewStyle::Report);
             click(child<QToolButton>(d, "SBpiccoleImg"));
             EXPECT_EQ(d.XBKListViewImg->ViewStyle(), ListViewStyle::SmallIcon);
         }},
        {"CBstretch", "\"Stretch\" stretches the previews, and back",
         [](Walk&, TFimmagini& d) {
             click(d.CBstretch);
             EXPECT_TRUE(d.DisplayImg->Stretch());
             // The second click puts the box back, so the rows that follow and the closing Ok run
             // with stretching off.
             click(d.CBstretch);
             EXPECT_FALSE(d.DisplayImg->Stretch());
         }},
        // The empty name after the folder is found in every caption: the first picture.
        {"EditFileF", "a folder typed and \"Cerca\": its pictures are listed, the first one chosen and shown",
         [](Walk& w, TFimmagini& d) {
             showPictureFolder(w, d);
             EXPECT_NE(rowShowing(diskFiles(d), QStringLiteral("rosso.bmp")), -1);
             const QModelIndexList chosen = diskFiles(d).selectionModel()->selectedRows();
             // Exactly one row must be selected before front() is read, as front() on an empty
             // list is undefined; hence the fatal assertion.
             ASSERT_EQ(chosen.size(), 1);
             EXPECT_EQ(chosen.front().row(), 0);
             EXPECT_TRUE(shows(d.AImageF));
             EXPECT_TRUE(d.BOk->isEnabled());
         }},
        {"FileListF", "a bitmap clicked is converted: the conversion panel with both sizes, GIF chosen",
         [](Walk&, TFimmagini& d) {
             // Selecting the bitmap starts a conversion, so two displays are checked: AImageF with
             // the file and AImageImpF in the conversion panel. With GIF chosen the quality field
             // is off and transparency is on; the next row expects the reverse for JPG.
             clickRowShowing(diskFiles(d), QStringLiteral("rosso.bmp"));
             EXPECT_TRUE(shows(d.AImageF));
             EXPECT_TRUE(d.PanelImportImg->isVisible());
             EXPECT_TRUE(d.RBgif->isChecked());
             EXPECT_FALSE(d.LabelSize->text().isEmpty());
             EXPECT_FALSE(d.LabelSrcSize->text().isEmpty());
             EXPECT_TRUE(shows(d.AImageImpF));
             EXPECT_FALSE(d.Equalita->isEnabled());
             EXPECT_TRUE(d.CBtrans->isEnabled());
             EXPECT_TRUE(d.BOk->isEnabled());
         }},
        {"RBjpg", "\"JPG\": converted again, the quality enabled, \"Trasparente\" off",
         [](Walk&, TFimmagini& d) {
             // The size label is read before the click, while it still describes the GIF that the
             // row before produced. A different text afterwards shows that the picture was
             // converted anew and not merely that the button changed.
             const QString gifSize = d.LabelSize->text();
             click(d.RBjpg);
             EXPECT_TRUE(d.Equalita->isEnabled());
             EXPECT_FALSE(d.CBtrans->isEnabled());
             EXPECT_NE(d.LabelSize->text(), gifSize);
         }},
        {"Equalita", "a higher quality makes a larger file",
         [](Walk&, TFimmagini& d) {
             // The starting point is the JPG at the quality it had when the row before ended, so
             // this row depends on "JPG" still being chosen.
             const QString before = d.LabelSize->text();
             typeInto(d.Equalita, QStringLiteral("95"));
             pump();
             EXPECT_NE(d.LabelSize->text(), before);
         }},
        {"FileListF", "a JPEG clicked is taken as it is: no conversion panel",
         [](Walk&, TFimmagini& d) {
             // The panel is still open from the bitmap, so this also proves that it closes when a
             // file needing no conversion is selected.
             clickRowShowing(diskFiles(d), QStringLiteral("blu.jpg"));
             EXPECT_FALSE(d.PanelImportImg->isVisible());
             EXPECT_TRUE(shows(d.AImageF));
         }},
        {"SBdirPrecF", "\"Directory precedente\" shows the parent folder",
         [](Walk& w, TFimmagini& d) {
             click(d.SBdirPrecF);
             pump();
             // The parent is recognised by the entry "immagini", the folder just left; rowShowing
             // gives -1 when no row carries the caption. The picture folder is then shown again so
             // that the next row starts from it.
             EXPECT_NE(rowShowing(diskFiles(d), QStringLiteral("immagini")), -1);
             showPictureFolder(w, d);
         }},
        {"BTrovaF", "\"Trova file...\" opens the file finder for pictures",
         [](Walk&, TFimmagini& d) {
             // The click is passed as a function because the finder has to be answered while it is
             // open. The answer rejects it after looking at its mode, so no file is chosen and the
             // chooser stays as it was.
             EXPECT_TRUE(answerNested<TFTrovaFile>([&] { click(d.BTrovaF); },
                                                   [](TFTrovaFile& f) {
                                                       EXPECT_EQ(f.Mode, 1);
                                                       f.reject();
                                                   }));
         }},
        {"BClipart", "\"Clipart\" shows the program's clip-art folder",
         [](Walk&, TFimmagini& d) {
             click(d.BClipart);
             pump();
             EXPECT_TRUE(d.FileListF->Directory().contains(QStringLiteral("Clipart")))
                 << d.FileListF->Directory().toStdString();
         }},
        {"CBclipart", "\"clipart\" is kept for the next run when the dialog closes",
         [](Walk& w, TFimmagini& d) {
             // The click has no visible effect to check here; its result is read after the dialog
             // has closed, where the option "ClipImg" must be "1". The clip-art row left the list
             // on another folder, so the picture folder is shown again and the bitmap selected for
             // the closing Ok.
             click(d.CBclipart);
             showPictureFolder(w, d);
             clickRowShowing(diskFiles(d), QStringLiteral("rosso.bmp"));
         }},
    };
}

// Walks the tab that takes images from another book. The first row loads the file, and the two
// after it work on the list it filled. "Logo" is left selected at the end, which is the image the
// closing Ok places.
std::vector<Control<TFimmagini>> otherBookControls()
{
    return {
        {"TSaltroIpertesto", "another book's file clicked lists its images",
         [](Walk& w, TFimmagini& d) {
             // The other book is a copy of the book being walked, so its "Logo" equals one the
             // open book already has. The check after Ok relies on this: the placement is added
             // and the number of album images stays the same. copy_file without options reports an
             // error if the target exists, so the folder must not hold altro.xbk yet.
             fs::copy_file(w.book, w.config.folder() / "altro.xbk");
             clickTab(d.PageControl1, d.TSaltroIpertesto);
             typeInto(d.BrowserAI->EditFile, QString::fromStdString((w.config.folder() / "altro.xbk").string()));
             click(d.BrowserAI->BCercaFile);
             pump();
             EXPECT_TRUE(d.PanelImmaginiAI->isVisible());
             EXPECT_NE(rowShowing(d.XBKListViewAI->CurrentView(), QStringLiteral("Logo")), -1);
         }},
        {"XBKListViewAI", "an image of the other book shows in its preview and enables Ok",
         [](Walk&, TFimmagini& d) {
             clickRowShowing(d.XBKListViewAI->CurrentView(), QStringLiteral("Logo"));
             EXPECT_TRUE(shows(d.DisplayAI));
             EXPECT_TRUE(d.BOk->isEnabled());
         }},
        {"EditAI", "Enter finds the other book's image by title",
         [](Walk&, TFimmagini& d) {
             // The selection made by the row before is cleared first, so that a selected object
             // afterwards can only come from the search.
             d.XBKListViewAI->CurrentView().clearSelection();
             typeInto(d.EditAI, QStringLiteral("Logo"));
             QTest::keyClick(d.EditAI, Qt::Key_Return);
             EXPECT_TRUE(d.isVisible());
             ASSERT_NE(d.XBKListViewAI->SelectedObject(), nullptr);
         }},
    };
}

// Four ways out of the chooser, all opened by the same command from the same caret: a converted
// bitmap, an image of another book, two files at once, and Cancel. Each compares the placements
// with pageBefore and, apart from Cancel, the album images with the count kept in textBefore.
std::vector<Opening> chooserOpenings()
{
    return {
        modal<TFimmagini>("Immagine1", caretInText, chooserControls(),
                          {"BOk", "Ok with the converted bitmap: the picture is placed at the caret, a new image of the book",
                           [](Walk& w, TFimmagini& d) {
                               // The walk's text field carries a number here: the album count just
                               // before Ok, turned into a string for the check to compare. It is
                               // taken in the closing row, after the control rows, so nothing they
                               // did to the book can distort it.
                               w.textBefore = std::to_string(liveOf(doc(w), immagine));
                               click(d.BOk);
                           }},
                          [](Walk& w) {
                              EXPECT_EQ(placedOnPage(w), w.pageBefore + 1);
                              // One is taken off the new count before comparing. With 5 images
                              // before Ok the field holds "5", the book then has 6, and 6 - 1
                              // gives "5" again.
                              EXPECT_EQ(std::to_string(liveOf(doc(w), immagine) - 1), w.textBefore);
                              EXPECT_EQ(ReadOption("ClipImg"), "1");
                              // The saved book must hold as many placements as the open one. The
                              // page's own count is just a lower bound for it, because other
                              // pages, such as the cover with its logo, may have placements too.
                              const int placed = placedOnPage(w);
                              std::unique_ptr<TXBKset> saved = savedBook(w);
                              EXPECT_EQ(liveOf(*saved, immagineNew), liveOf(doc(w), immagineNew));
                              EXPECT_GE(liveOf(*saved, immagineNew), placed);
                          }),
        modal<TFimmagini>("Immagine1", caretInText, otherBookControls(),
                          {"BOk", "Ok with the other book's image: the book's equal image is placed at the caret",
                           [](Walk& w, TFimmagini& d) {
                               w.textBefore = std::to_string(liveOf(doc(w), immagine));
                               click(d.BOk);
                           }},
                          [](Walk& w) {
                              EXPECT_EQ(placedOnPage(w), w.pageBefore + 1);
                              // No subtraction here: the image placed equals one already in the
                              // album, so the book must reuse that one and not store a second
                              // copy.
                              EXPECT_EQ(std::to_string(liveOf(doc(w), immagine)), w.textBefore);
                          }),
        modal<TFimmagini>("Immagine1", caretInText,
                          {{"FileListF", "two files chosen: Ok enabled, no conversion panel",
                            [](Walk& w, TFimmagini& d) {
                                showPictureFolder(w, d);
                                // An ordinary click first reduces the selection to blu.jpg; the
                                // Ctrl click below adds the bitmap to it. With two files selected
                                // the conversion panel must stay closed, although the bitmap alone
                                // would open it.
                                clickRowShowing(diskFiles(d), QStringLiteral("blu.jpg"));
                                const int second = rowShowing(diskFiles(d), QStringLiteral("rosso.bmp"));
                                ASSERT_GE(second, 0);
                                // visualRect gives coordinates inside the viewport, so the click
                                // goes to the viewport and not to the view, whose frame and
                                // headers would shift the position.
                                QTest::mouseClick(diskFiles(d).viewport(), Qt::LeftButton, Qt::ControlModifier,
                                                  diskFiles(d).visualRect(diskFiles(d).model()->index(second, 0)).center());
                                EXPECT_FALSE(d.PanelImportImg->isVisible());
                                EXPECT_TRUE(d.BOk->isEnabled());
                            }}},
                          {"BOk", "Ok: both files become images of the book, both placed",
                           [](Walk& w, TFimmagini& d) {
                               w.textBefore = std::to_string(liveOf(doc(w), immagine));
                               click(d.BOk);
                           }},
                          [](Walk& w) {
                              // Two files mean two placements and two new album images. With 5
                              // images before, the book has 7 and 7 - 2 gives the "5" kept in
                              // textBefore.
                              EXPECT_EQ(placedOnPage(w), w.pageBefore + 2);
                              EXPECT_EQ(std::to_string(liveOf(doc(w), immagine) - 2), w.textBefore);
                          }),
        modal<TFimmagini>("Immagine1", caretInText, {},
                          {"BAnnulla", "Cancel: nothing placed", [](Walk&, TFimmagini& d) { click(d.BAnnulla); }},
                          [](Walk& w) {
                              // The opening command and the Cancel must both leave the book
                              // unmarked; a modified flag here would mean that looking at the
                              // dialog counted as an edit.
                              EXPECT_EQ(placedOnPage(w), w.pageBefore);
                              EXPECT_FALSE(w.form->IsModified());
                          }),
    };
}

// --- the album

QAbstractItemView& albumList(TFalbum& d) { return d.XBKListViewImg->CurrentView(); }

// Changes the album's tab by a real mouse click on the tab bar, then lets the pending events run
// so that the list is filled before it is read. The indices the rows use are 0 images, 1 files, 2
// and 5 \"Prototipi\" and \"Alt\", 3 pages, 4 external links.
void chooseAlbumTab(TFalbum& d, int tab)
{
    QTest::mouseClick(d.TabControl1, Qt::LeftButton, {}, d.TabControl1->tabRect(tab).center());
    pump();
    ASSERT_EQ(d.TabControl1->currentIndex(), tab);
}

// Gives the book one packed file, leggimi.txt, which the album and deletion walks look for by
// name. The page is shown after the object has been added, so the dialog opens over the text page.
void packedFileInBook(Walk& w)
{
    const fs::path file = w.config.folder() / "leggimi.txt";
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file, so its content is on disk when AddFileObject is given the path on the next line.
    std::ofstream(file) << "contenuto";
    ASSERT_NE(doc(w).AddFileObject(file.string()), nullptr);
    w.show(w.textPage);
}

// The rows share one album and change the book as they go: an image and a file are added, an
// address is added and then deleted again. They end on the page tab, where the closing
// \"Edita...\" expects to find \"Modulo\".
std::vector<Control<TFalbum>> albumControls()
{
    return {
        {"form", "\"Album immagini e files\" on its images: add, replace, edit and delete offered",
         [](Walk& w, TFalbum& d) {
             EXPECT_EQ(d.windowTitle(), QStringLiteral("Album immagini e files"));
             EXPECT_EQ(d.TabControl1->currentIndex(), 0);
             for (QPushButton* b : {d.BAggiungi, d.BSostituisci, d.BEdita, d.Bcanc})
                 EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
             EXPECT_FALSE(d.Bapplica->isEnabled());
             EXPECT_EQ(albumList(d).model()->rowCount(), liveOf(doc(w), immagine));
         }},
        {"XBKListViewImg", "an image clicked shows in the preview",
         [](Walk&, TFalbum& d) {
             clickRowShowing(albumList(d), QStringLiteral("Logo"));
             EXPECT_FALSE(d.DisplayImg->pixmap().isNull());
         }},
        {"BSostituisci", "with nothing chosen: \"Seleziona oggetto da sostituire\"",
         [](Walk& w, TFalbum& d) {
             // \"Logo\" is still selected from the row before, and the message under test belongs
             // to an empty selection. The text compared is the last one recorded, so the box must
             // have come from this click.
             albumList(d).clearSelection();
             click(d.BSostituisci);
             EXPECT_EQ(w.dialogs->boxes.texts().back(), "Seleziona oggetto da sostituire");
         }},
        {"BSostituisci", "with two chosen: \"Seleziona un solo oggetto\"",
         [](Walk& w, TFalbum& d) {
             albumList(d).selectAll();
             // The message for several objects needs at least two images in the album. With fewer,
             // GTEST_SKIP returns from this row at once and the button is not clicked.
             if (albumList(d).selectionModel()->selectedRows().size() < 2)
                 GTEST_SKIP() << "one image only";
             click(d.BSostituisci);
             EXPECT_EQ(w.dialogs->boxes.texts().back(), "Seleziona un solo oggetto");
         }},
        {"BEdita", "with nothing chosen: \"Seleziona oggetto da editare\"",
         [](Walk& w, TFalbum& d) {
             albumList(d).clearSelection();
             click(d.BEdita);
             EXPECT_EQ(w.dialogs->boxes.texts().back(), "Seleziona oggetto da editare");
         }},
        {"Edit1", "\"Cerca\" finds the image by name",
         [](Walk&, TFalbum& d) {
             typeInto(d.Edit1, QStringLiteral("Logo"));
             click(d.BCerca);
             ASSERT_NE(d.XBKListViewImg->SelectedObject(), nullptr);
             EXPECT_EQ(d.XBKListViewImg->SelectedObject()->GetName(), "Logo");
         }},
        {"BAggiungi", "on the images the image chooser adds one from disk",
         [](Walk& w, TFalbum& d) {
             // The count is taken inside the row and not at the start of the walk. After the
             // nested chooser's Ok both the book and the visible list must have grown by one,
             // which shows that the album refreshed itself while staying open.
             const int before = liveOf(doc(w), immagine);
             EXPECT_TRUE(answerNested<TFimmagini>([&] { click(d.BAggiungi); },
                                                  [&w](TFimmagini& c) {
                                                      // Opened from the album, the chooser starts on its
                                                      // disk tab; opened from the editor's own command it
                                                      // starts on the book's album, as the form row of the
                                                      // chooser walk checks.
                                                      EXPECT_EQ(c.PageControl1->currentWidget(), c.TSfile);
                                                      showPictureFolder(w, c);
                                                      clickRowShowing(diskFiles(c), QStringLiteral("blu.jpg"));
                                                      click(c.BOk);
                                                  }));
             EXPECT_EQ(liveOf(doc(w), immagine), before + 1);
             EXPECT_EQ(albumList(d).model()->rowCount(), before + 1);
             EXPECT_TRUE(w.form->IsModified());
         }},
        {"TabControl1", "\"Files\": the packed files listed, the same buttons",
         [](Walk&, TFalbum& d) {
             chooseAlbumTab(d, 1);
             EXPECT_NE(rowShowing(albumList(d), QStringLiteral("leggimi.txt")), -1);
             EXPECT_TRUE(d.BSostituisci->isVisible());
         }},
        {"BAggiungi", "on the files a file chosen is packed into the book",
         [](Walk& w, TFalbum& d) {
             std::ofstream(w.config.folder() / "nota.txt") << "nota";
             // The path is queued before the click, since the file question is answered from this
             // queue while the button's handler is still running.
             w.dialogs->files.push_back(w.config.folder() / "nota.txt");
             click(d.BAggiungi);
             // Two files: leggimi.txt, packed by the opener, and nota.txt from this row. The fixed
             // number assumes that the sample book brings no packed files of its own, and the
             // check after the dialog closes expects 2 again in the saved book.
             EXPECT_EQ(liveOf(doc(w), genLink), 2);
             ASSERT_NE(d.XBKListViewImg->SelectedObject(), nullptr);
             EXPECT_NE(d.XBKListViewImg->SelectedObject()->GetName().find("nota"), std::string::npos);
         }},
        {"TabControl1", "\"Prototipi\" and \"Alt\": no add, replace or edit",
         [](Walk&, TFalbum& d) {
             for (int tab : {2, 5}) {
                 chooseAlbumTab(d, tab);
                 EXPECT_FALSE(d.BAggiungi->isVisible()) << tab;
                 EXPECT_FALSE(d.BSostituisci->isVisible()) << tab;
                 EXPECT_FALSE(d.BEdita->isVisible()) << tab;
             }
         }},
        {"TabControl1", "\"Collegamenti esterni\": add only; a new address opens for typing",
         [](Walk& w, TFalbum& d) {
             chooseAlbumTab(d, 4);
             EXPECT_TRUE(d.BAggiungi->isVisible());
             EXPECT_FALSE(d.BEdita->isVisible());
             // The new address becomes an object of the book as soon as the button is clicked,
             // before a word is typed; typing then changes the caption of an object that already
             // exists.
             const int before = liveOf(doc(w), internetLink);
             click(d.BAggiungi);
             EXPECT_EQ(liveOf(doc(w), internetLink), before + 1);
             EXPECT_TRUE(d.XBKListViewImg->Editing());
             // The editor inside the list has no member in the dialog, so it is reached as the
             // widget that has the focus. This works because the button opens the caption for
             // typing at once; without an editor the fatal assertion below ends the row.
             QWidget* editor = QApplication::focusWidget();
             ASSERT_NE(editor, nullptr);
             // Ctrl+A marks the text the editor opened with, so that the address replaces it
             // instead of being added to it. Return then ends the editing, and the list must show
             // the address as typed.
             QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(editor, QStringLiteral("http://www.example.net/"));
             QTest::keyClick(editor, Qt::Key_Return);
             pump();
             EXPECT_NE(rowShowing(albumList(d), QStringLiteral("http://www.example.net/")), -1);
             // Adding an address must leave the editor behind the dialog on the page it was on.
             EXPECT_EQ(w.page(), w.textPage);
         }},
        {"Bcanc", "the address chosen goes to the deletion dialog; Ok there deletes it",
         [](Walk& w, TFalbum& d) {
             // Uses the address the row before typed in, so the two rows must keep their order.
             // After it the book has as many external links as before both.
             clickRowShowing(albumList(d), QStringLiteral("http://www.example.net/"));
             const int before = liveOf(doc(w), internetLink);
             // The nested deletion dialog is confirmed straight away, without waiting for its
             // search of the pages; the deletion walk below covers the search itself.
             EXPECT_TRUE(answerNested<TFcancella>([&] { click(d.Bcanc); }, [](TFcancella& c) { click(c.BOk); }));
             EXPECT_EQ(liveOf(doc(w), internetLink), before - 1);
             EXPECT_EQ(rowShowing(albumList(d), QStringLiteral("http://www.example.net/")), -1);
         }},
        {"TabControl1", "\"Pagine\": add and edit only, the page preview instead of the picture",
         [](Walk&, TFalbum& d) {
             chooseAlbumTab(d, 3);
             EXPECT_TRUE(d.BAggiungi->isVisible());
             EXPECT_TRUE(d.BEdita->isVisible());
             EXPECT_FALSE(d.BSostituisci->isVisible());
             EXPECT_TRUE(d.PanelPreview->isVisible());
         }},
        {"cbpreview", "\"anteprima\" on, a page clicked shows in the preview",
         [](Walk& w, TFalbum& d) {
             // The box may be on or off when the album opens, so it is clicked only if it is off.
             // The last click of the row switches it off, and the preview must then hold no page
             // object at all.
             if (!d.cbpreview->isChecked())
                 click(d.cbpreview);
             clickRowShowing(albumList(d), QStringLiteral("Modulo"));
             EXPECT_EQ(d.Preview->MainPageNumber(), pageNamed(w, "Modulo"));
             click(d.cbpreview);
             EXPECT_EQ(d.Preview->CurrentPageObject(), nullptr);
         }},
    };
}

// Two walks through the album: one over its tabs, left through \"Edita...\" on a page, and one
// that replaces an image and leaves through \"Chiudi\". The first opener packs a file because the
// files tab is visited; the second needs just the pictures on disk.
std::vector<Opening> albumOpenings()
{
    return {
        modal<TFalbum>("Albumimmaginiefiles1",
                       [](Walk& w) {
                           picturesOnDisk(w);
                           packedFileInBook(w);
                       },
                       albumControls(),
                       {"BEdita", "\"Edita...\" on a page: the editor shows it and the album closes",
                        [](Walk&, TFalbum& d) {
                            // The list shows pages here because the last control rows left the
                            // album on tab 3. On another tab \"Modulo\" would not be among the
                            // rows.
                            clickRowShowing(albumList(d), QStringLiteral("Modulo"));
                            click(d.BEdita);
                        }},
                       [](Walk& w) {
                           EXPECT_EQ(w.page(), pageNamed(w, "Modulo"));
                           // The saved book is compared with what the rows did: 2 packed files,
                           // and as many images as the open book has now, the added JPEG included.
                           std::unique_ptr<TXBKset> saved = savedBook(w);
                           EXPECT_EQ(liveOf(*saved, genLink), 2);
                           EXPECT_EQ(liveOf(*saved, immagine), liveOf(doc(w), immagine));
                       }),
        modal<TFalbum>("Albumimmaginiefiles1",
                       [](Walk& w) {
                           picturesOnDisk(w);
                           w.show(w.textPage);
                       },
                       {{"BSostituisci", "an image replaced with another from disk: every placement shows the new one",
                         [](Walk& w, TFalbum& d) {
                             clickRowShowing(albumList(d), QStringLiteral("Logo"));
                             // The reference number is kept, not the object pointer, and the
                             // object is looked up again after the replacement. Finding it under
                             // the same number is part of the check: placements that refer to the
                             // image then show the new content without being changed themselves.
                             const int before = d.XBKListViewImg->SelectedObject()->GetRef();
                             EXPECT_TRUE(answerNested<TFimmagini>([&] { click(d.BSostituisci); },
                                                                  [&w](TFimmagini& c) {
                                                                      showPictureFolder(w, c);
                                                                      clickRowShowing(diskFiles(c), QStringLiteral("blu.jpg"));
                                                                      click(c.BOk);
                                                                  }));
                             TXBKoggetto* logo = doc(w).ObjectByRef(before);
                             ASSERT_NE(logo, nullptr);
                             // 40 is the width of blu.jpg, so the record under the old number now
                             // holds the new picture. std::as_const makes this a read through a
                             // const object.
                             EXPECT_EQ(std::as_const(*logo).Record().Picture().Width(), 40);
                             EXPECT_TRUE(w.form->IsModified());
                         }}},
                       {"BAnnulla", "\"Chiudi\" closes; the replacement stays", [](Walk&, TFalbum& d) { click(d.BAnnulla); }},
                       [](Walk& w) { EXPECT_TRUE(w.form->IsModified()); }),
    };
}

// Point 6 of the issue: a page added from the album's page tab shows in its list at once.
std::vector<Opening> albumPageOpenings()
{
    return {
        modal<TFalbum>("Albumimmaginiefiles1", [](Walk& w) { w.show(w.textPage); },
                       {{"BAggiungi", "on \"Pagine\": the new page is listed, selected, its caption open for typing",
                         [](Walk& w, TFalbum& d) {
                             chooseAlbumTab(d, 3);
                             // The rows are counted after the tab has changed, when the list shows
                             // pages. The link dialog that asks about the new page is accepted as
                             // it stands, and exactly one row must be added.
                             const int before = albumList(d).model()->rowCount();
                             EXPECT_TRUE(answerNested<TFCollega>([&] { click(d.BAggiungi); },
                                                                 [](TFCollega& c) { click(c.BOk); }));
                             EXPECT_EQ(albumList(d).model()->rowCount(), before + 1);
                             ASSERT_NE(d.XBKListViewImg->SelectedObject(), nullptr);
                             // The object selected in the album has the index of the page the
                             // editor shows, so list and editor agree on the new page while the
                             // album is still open.
                             EXPECT_EQ(d.XBKListViewImg->SelectedObject()->Index(), w.page());
                             EXPECT_TRUE(d.XBKListViewImg->Editing());
                         }}},
                       {"BAnnulla", "closed", [](Walk&, TFalbum& d) { d.reject(); d.reject(); }}),
    };
}

// --- the deletion dialog, from the album

std::vector<Opening> deletionOpenings()
{
    // The deletion dialog has no command of its own in these walks, so its opener is a function
    // instead of an action name. It opens the album, picks the packed file and clicks
    // \"Cancella\"; the dialog that this brings up is the one being walked.
    const Opener fromAlbum {"Albumimmaginiefiles1 > Bcanc", [](Walk& w) {
                                // The watcher has to exist before the album is triggered, because
                                // trigger comes back after the album has closed. Inside it, the
                                // click on Bcanc lasts as long as the deletion dialog is open, and
                                // rejecting the album afterwards lets trigger return. came() then
                                // tells whether the album appeared at all.
                                test::WhenModalShows<TFalbum> albumShown([](TFalbum& a) {
                                    chooseAlbumTab(a, 1);
                                    clickRowShowing(albumList(a), QStringLiteral("leggimi.txt"));
                                    click(a.Bcanc);
                                    pump();
                                    a.reject();
                                });
                                w.trigger("Albumimmaginiefiles1");
                                EXPECT_TRUE(albumShown.came());
                            }};
    // Builds the state the deletion is tested against: a packed file, a link to it on some words
    // of the text, the book saved, and a copy of the file extracted. Both walks start from it, one
    // to see all of this vanish and one to see it stay.
    const auto fileLinkedInText = [](Walk& w) {
        packedFileInBook(w);
        TXBKoggetto* packed = nullptr;
        // The callback overwrites the pointer at each object, so the last live one remains. With
        // leggimi.txt as the one packed file there is no choice to make; more files would need a
        // test on the name.
        doc(w).ForEachLive(genLink, [&](TXBKoggetto& o) { packed = &o; });
        ASSERT_NE(packed, nullptr);
        // The words are selected before the link is set, as it is applied to the selection. The
        // checks call the same helper again after the dialog to ask these words for their link.
        effectwalk::selectWords(w);
        w.box()->GetTextAttributes()->SetLink(packed);
        // The link was set directly on the text attributes and not through a command, so the box
        // is marked as modified by hand before the book is saved.
        w.box()->SetModified();
        w.trigger("FileSaveItem");
        // Its copy extracted into the book's temporary folder, as a link
        // followed makes it; the object as the book holds it once saved.
        doc(w).ForEachLive(genLink, [&](TXBKoggetto& o) { packed = &o; });
        // In these walks textBefore holds the path of the extracted copy. Both checks look for
        // that file on disk: gone after Ok, still there after Cancel.
        w.textBefore = packed->ExtractContent();
        ASSERT_TRUE(fs::exists(w.textBefore)) << w.textBefore;
    };
    // Waits up to 10 seconds for the search through the pages. Both conditions are needed: a
    // hidden progress bar alone would also fit a search that has not started, and text in the list
    // alone would fit one still running. It gives false on a timeout, which the row turns into a
    // fatal assertion.
    const auto searchDone = [](TFcancella& d) {
        return QTest::qWaitFor([&] { return !d.ProgressBar1->isVisible() && !d.MemoList->toPlainText().isEmpty(); },
                               10000);
    };
    return {
        modal<TFcancella>(
            fromAlbum, fileLinkedInText,
            {{"MemoSel", "the chosen file is named under \"Selezionati\"",
              [](Walk&, TFcancella& d) {
                  EXPECT_EQ(d.windowTitle(), QStringLiteral("Cancella oggetti dagli album interni"));
                  EXPECT_EQ(d.PageControl1->currentIndex(), 0);
                  EXPECT_TRUE(d.MemoSel->toPlainText().contains(QStringLiteral("leggimi")));
              }},
             {"MemoList", "the page linking to it is found \"nel testo\"",
              [searchDone](Walk&, TFcancella& d) {
                  // The result list is read only after the search has ended. The entry must begin
                  // with a plus sign and a quoted title, name the page that was given the link,
                  // and say that the link was found in the text.
                  ASSERT_TRUE(searchDone(d));
                  const QString found = d.MemoList->toPlainText();
                  EXPECT_TRUE(found.startsWith(QStringLiteral("+ \""))) << found.toStdString();
                  EXPECT_TRUE(found.contains(QStringLiteral("Che cos'è un ipertesto"))) << found.toStdString();
                  EXPECT_TRUE(found.contains(QStringLiteral("{nel testo}"))) << found.toStdString();
              }}},
            {"BOk", "Ok: the file, its extracted copy and the link to it are gone, in the book saved",
             [](Walk&, TFcancella& d) { click(d.BOk); }},
            [](Walk& w) {
                // Four traces of the file are checked: the object in the open book, the extracted
                // copy, the link on the words, and the object in the saved book.
                EXPECT_EQ(liveOf(doc(w), genLink), 0);
                EXPECT_FALSE(fs::exists(w.textBefore));
                effectwalk::selectWords(w);
                EXPECT_EQ(effectwalk::insertformat::linkOfSelection(w), nullptr);
                // The set returned by savedBook is a temporary that lives until this statement
                // ends, long enough for liveOf to count in it.
                EXPECT_EQ(liveOf(*savedBook(w), genLink), 0);
            }),
        modal<TFcancella>(fromAlbum, fileLinkedInText, {},
                          {"BAnnulla", "Cancel while the search runs: the file and the link to it stay",
                           [](Walk&, TFcancella& d) { click(d.BAnnulla); }},
                          // The album marks the book modified after its "Cancella" whatever
                          // this dialog answered, so the book's content is what is checked.
                          [](Walk& w) {
                              EXPECT_EQ(liveOf(doc(w), genLink), 1);
                              EXPECT_TRUE(fs::exists(w.textBefore));
                              effectwalk::selectWords(w);
                              EXPECT_NE(effectwalk::insertformat::linkOfSelection(w), nullptr);
                              EXPECT_EQ(liveOf(*savedBook(w), genLink), 1);
                          }),
    };
}

// --- image properties

TMyyImage* coverLogo(Walk& w)
{
    // Takes the first image widget found under the main page view, or null when the page has none.
    // Callers ask again after each change instead of keeping the pointer, since a replaced or
    // resized picture may be shown by another widget.
    const QList<TMyyImage*> views = w.form->Editor().MainPageView()->findChildren<TMyyImage*>();
    return views.isEmpty() ? nullptr : views.front();
}

// Selects the logo on the cover the way the properties and edit commands need it. The page must be
// shown before its widget can be found. Focus and the editor's selection are then set together,
// and the events run before the command is triggered. Here pageBefore holds the logo's width in
// pixels, not a count.
void logoSelected(Walk& w)
{
    picturesOnDisk(w);
    w.show(doc(w).GetCoverPage());
    TMyyImage* image = coverLogo(w);
    ASSERT_NE(image, nullptr);
    image->setFocus();
    w.form->Editor().SelectionChanged(image);
    pump();
    w.pageBefore = image->width();
}

// Some rows undo what they did and others leave values for the closing Ok. Kept are the text,
// \"Alto\", the border, the 50 per cent and the mouse-over picture; the low-resolution picture is
// removed again, and the replacement is found but not applied. The check after Ok expects exactly
// this mixture.
std::vector<Control<TFPropImm>> propertiesControls()
{
    return {
        {"form", "\"Proprietà immagine\" on the picture's own size, \"Centro\" or as stored",
         [](Walk& w, TFPropImm& d) {
             EXPECT_EQ(d.windowTitle(), QStringLiteral("Proprietà immagine"));
             EXPECT_EQ(d.PageControl1->currentIndex(), 0);
             EXPECT_EQ(d.EditX->Value(), w.pageBefore);
             EXPECT_FALSE(d.PageControl1->isTabVisible(d.PageControl1->indexOf(d.TShtml)));
             EXPECT_TRUE(shows(d.Preview));
         }},
        {"CBpercent", "\"Percentuale\" turns the sizes into 100 per cent, and back into pixels",
         [](Walk& w, TFPropImm& d) {
             // Both sizes start at 100 per cent because nothing has been typed yet. The second
             // click has to bring back the pixel width unchanged, so the trip through percentages
             // may not lose anything.
             click(d.CBpercent);
             EXPECT_EQ(d.EditX->Value(), 100);
             EXPECT_EQ(d.EditY->Value(), 100);
             click(d.CBpercent);
             EXPECT_EQ(d.EditX->Value(), w.pageBefore);
         }},
        {"EditAlt", "the alternative text, \"Alto\" and \"Bordo\" set for Ok",
         [](Walk&, TFPropImm& d) {
             typeInto(d.EditAlt, QStringLiteral("Il logo"));
             click(d.RBalto);
             click(d.CBborder);
         }},
        {"EditX", "half the size typed in per cent",
         [](Walk&, TFPropImm& d) {
             // Per cent stays switched on, so the 50 typed here is still a percentage when Ok is
             // clicked: a logo 200 pixels wide would end up 100 wide.
             click(d.CBpercent);
             typeInto(d.EditX, QStringLiteral("50"));
             typeInto(d.EditY, QStringLiteral("50"));
         }},
        {"BaddLow", "a low-resolution picture chosen shows in its preview",
         [](Walk&, TFPropImm& d) {
             // The tab is taken by its position, 1. The two rows after this one work on the same
             // tab without choosing it again.
             clickTab(d.PageControl1, d.PageControl1->widget(1));
             EXPECT_TRUE(answerNested<TFimmagini>([&] { click(d.BaddLow); },
                                                  [](TFimmagini& c) {
                                                      clickRowShowing(album(c), QStringLiteral("Logo"));
                                                      click(c.BOk);
                                                  }));
             EXPECT_TRUE(shows(d.PreviewLow));
         }},
        {"BdelLow", "\"Nessuna immagine in bassa risoluzione\" empties it",
         [](Walk&, TFPropImm& d) {
             click(d.BdelLow);
             EXPECT_FALSE(shows(d.PreviewLow));
         }},
        {"BaddMouse", "a mouse-over picture chosen shows in its preview",
         [](Walk&, TFPropImm& d) {
             EXPECT_TRUE(answerNested<TFimmagini>([&] { click(d.BaddMouse); },
                                                  [](TFimmagini& c) {
                                                      clickRowShowing(album(c), QStringLiteral("Logo"));
                                                      click(c.BOk);
                                                  }));
             EXPECT_TRUE(shows(d.PreviewMouse));
         }},
        {"BCerca", "a replacement found: \"Rimpiazza\" enabled and blinking",
         [](Walk& w, TFPropImm& d) {
             clickTab(d.PageControl1, d.PageControl1->widget(2));
             // The button must be off before a replacement has been found, otherwise its being
             // enabled after the search would prove nothing.
             EXPECT_FALSE(d.BRImpiazza->isEnabled());
             EXPECT_TRUE(answerNested<TFimmagini>([&] { click(d.BCerca); },
                                                  [&w](TFimmagini& c) {
                                                      showPictureFolder(w, c);
                                                      clickRowShowing(diskFiles(c), QStringLiteral("blu.jpg"));
                                                      click(c.BOk);
                                                  }));
             // \"Rimpiazza\" is enabled and its timer runs, but it is not clicked in this walk.
             // That is why the check after Ok expects half the old width and not the 40 pixels of
             // blu.jpg; the next walk does click it.
             EXPECT_TRUE(d.BRImpiazza->isEnabled());
             EXPECT_TRUE(d.TimerR->isActive());
             EXPECT_TRUE(shows(d.PreviewReplacement));
         }},
        {"CBstretch", "\"stretch\" stretches the previews",
         [](Walk&, TFPropImm& d) {
             click(d.CBstretch);
             EXPECT_TRUE(d.Preview->Stretch());
             click(d.CBstretch);
         }},
    };
}

// Gives the object behind the cover's image widget, which is the placement with its own text,
// alignment and size, not the album image it shows. The result is null without a picture, and the
// caller doesn't own it.
const TXBKoggetto* placedLogo(Walk& w)
{
    TMyyImage* image = coverLogo(w);
    return image ? image->Object() : nullptr;
}

std::vector<Opening> propertiesOpenings()
{
    return {
        modal<TFPropImm>("ProprietaImmag1", logoSelected, propertiesControls(),
                         {"BOk", "Ok: alt text, \"Alto\", border, half size and the mouse-over picture, in the book saved",
                          [](Walk&, TFPropImm& d) { click(d.BOk); }},
                         [](Walk& w) {
                             const TXBKoggetto* placed = placedLogo(w);
                             ASSERT_NE(placed, nullptr);
                             const auto f = placed->Record().PlacedPicture();
                             EXPECT_EQ(f.Name(), "Il logo");
                             EXPECT_EQ(f.VAlign(), 5);
                             EXPECT_EQ(f.Byte14(), 1);
                             EXPECT_EQ(f.Byte23(), 1);
                             // -1 stands for no picture. The low-resolution picture was chosen and
                             // then removed, so its field must be -1 again, while the mouse-over
                             // picture was kept and must refer to something.
                             EXPECT_EQ(f.SecondPicture(), -1);
                             EXPECT_NE(f.AltPicture(), -1);
                             // Halving an integer width and scaling by per cent can round
                             // differently, so two pixels of difference are allowed. For 101
                             // pixels the expected value is 50, and 48 to 52 pass.
                             EXPECT_NEAR(coverLogo(w)->width(), w.pageBefore / 2, 2);
                             // The reference number links the two sets: the placement in the saved
                             // book is another object in another set, found by the number of the
                             // one on the page.
                             const int ref = placed->GetRef();
                             std::unique_ptr<TXBKset> saved = savedBook(w);
                             const TXBKoggetto* kept = saved->ObjectByRef(ref);
                             ASSERT_NE(kept, nullptr);
                             EXPECT_EQ(kept->Record().PlacedPicture().Name(), "Il logo");
                         }),
        modal<TFPropImm>("ProprietaImmag1", logoSelected,
                         {{"BRImpiazza", "\"Rimpiazza\": the album image becomes the one found, the size its",
                           [](Walk& w, TFPropImm& d) {
                               clickTab(d.PageControl1, d.PageControl1->widget(2));
                               EXPECT_TRUE(answerNested<TFimmagini>([&] { click(d.BCerca); },
                                                                    [&w](TFimmagini& c) {
                                                                        showPictureFolder(w, c);
                                                                        clickRowShowing(diskFiles(c), QStringLiteral("blu.jpg"));
                                                                        click(c.BOk);
                                                                    }));
                               // The click applies the replacement at once: the blinking stops,
                               // the button goes off, and the size fields show 40 x 30, the size
                               // of blu.jpg, without waiting for Ok.
                               click(d.BRImpiazza);
                               EXPECT_FALSE(d.TimerR->isActive());
                               EXPECT_FALSE(d.BRImpiazza->isEnabled());
                               EXPECT_EQ(d.EditXX->text(), QStringLiteral("40"));
                               EXPECT_EQ(d.EditYY->text(), QStringLiteral("30"));
                           }}},
                         {"BOk", "Ok: the picture on the cover is the new one",
                          [](Walk&, TFPropImm& d) { click(d.BOk); }},
                         [](Walk& w) {
                             // The placement has taken over the new picture's own width as well as
                             // its content.
                             EXPECT_EQ(coverLogo(w)->width(), 40);
                             EXPECT_TRUE(w.form->IsModified());
                         }),
        modal<TFPropImm>("ProprietaImmag1", logoSelected, {},
                         {"BAnnulla", "Cancel: the picture keeps its size and text",
                          [](Walk&, TFPropImm& d) {
                              // Both fields are changed before Cancel, so the check shows that
                              // typed values are dropped and not merely that an untouched dialog
                              // changes nothing.
                              typeInto(d.EditX, QStringLiteral("10"));
                              typeInto(d.EditAlt, QStringLiteral("altro"));
                              click(d.BAnnulla);
                          }},
                         [](Walk& w) {
                             EXPECT_EQ(coverLogo(w)->width(), w.pageBefore);
                             EXPECT_FALSE(w.form->IsModified());
                         }),
    };
}

// --- the picture from the clipboard

void bitmapOnClipboard(Walk& w)
{
    // The same preparation as for the image chooser, with a bitmap on the clipboard in place of
    // files. The 60 x 20 size matters: the form row looks for 2400, which is 60 x 20 x 2. The
    // clipboard outlives the walk, so each check clears it again.
    w.show(w.textPage);
    w.box()->setFocus();
    w.pageBefore = placedOnPage(w);
    QImage image(60, 20, QImage::Format_RGB32);
    image.fill(QColor(10, 160, 10));
    QGuiApplication::clipboard()->setImage(image);
}

// The watcher of the properties that follow the clipboard dialog's Ok.
std::unique_ptr<test::WhenModalShows<TFPropImm>> clipProperties;

// Pasting a bitmap opens this dialog, and its Ok leads on to the image properties, so the first
// walk has to answer two dialogs in turn. The second leaves with Cancel and needs no watcher for
// the properties.
std::vector<Opening> clipboardOpenings()
{
    return {
        modal<TFimgFromClip>(
            "EditPasteItem", bitmapOnClipboard,
            {
                {"form", "a bitmap alone: no metafile choice, GIF chosen, \"Da:\" width x height x 2",
                 [](Walk&, TFimgFromClip& d) {
                     EXPECT_EQ(d.windowTitle(), QStringLiteral("Inserisci immagine:"));
                     EXPECT_FALSE(d.PanelWarn->isVisible());
                     EXPECT_TRUE(d.PanelImport->isVisible());
                     EXPECT_TRUE(d.RBgif->isChecked());
                     EXPECT_TRUE(d.LabelSrcSize->text().contains(QStringLiteral("2400")));
                     EXPECT_FALSE(d.Equalita->isEnabled());
                     EXPECT_TRUE(d.CBtrans->isEnabled());
                     EXPECT_TRUE(shows(d.AImageImpF));
                 }},
                {"RBjpg", "\"JPG\": the quality enabled, \"Trasparente\" not; another size",
                 [](Walk&, TFimgFromClip& d) {
                     // Read while GIF is still chosen from the opening state, so the comparison
                     // below is between the two formats of the same bitmap.
                     const QString gif = d.LabelSize->text();
                     click(d.RBjpg);
                     EXPECT_TRUE(d.Equalita->isEnabled());
                     EXPECT_FALSE(d.CBtrans->isEnabled());
                     EXPECT_NE(d.LabelSize->text(), gif);
                 }},
                {"Equalita", "another quality converts again",
                 [](Walk&, TFimgFromClip& d) {
                     const QString before = d.LabelSize->text();
                     typeInto(d.Equalita, QStringLiteral("90"));
                     pump();
                     EXPECT_NE(d.LabelSize->text(), before);
                 }},
                {"RBgif", "back to GIF, \"Trasparente\" checked",
                 [](Walk&, TFimgFromClip& d) {
                     // Returning to GIF enables \"Trasparente\" again, which the JPG row found
                     // switched off; only then can the box be clicked. The picture is placed with
                     // these settings.
                     click(d.RBgif);
                     click(d.CBtrans);
                     EXPECT_TRUE(shows(d.AImageImpF));
                 }},
            },
            {"BOk", "Ok: the picture's properties follow; Ok there places it at the caret",
             [](Walk&, TFimgFromClip& d) {
                 // The properties show once this dialog's own loop has ended,
                 // after this row returns: the watcher outlives the row.
                 clipProperties = std::make_unique<test::WhenModalShows<TFPropImm>>(
                     [](TFPropImm& p) { click(p.BOk); });
                 click(d.BOk);
             }},
            [](Walk& w) {
                // Moving the watcher into a local empties the shared pointer and ends the watcher
                // with this check, so it can't answer a properties dialog of a later walk.
                const std::unique_ptr<test::WhenModalShows<TFPropImm>> props = std::move(clipProperties);
                // The pointer is tested first, so a watcher that was not created fails the check
                // instead of crashing it.
                EXPECT_TRUE(props && props->came());
                QGuiApplication::clipboard()->clear();
                EXPECT_EQ(placedOnPage(w), w.pageBefore + 1);
                EXPECT_TRUE(w.form->IsModified());
            }),
        modal<TFimgFromClip>("EditPasteItem", bitmapOnClipboard, {},
                             {"BAnnulla", "Cancel: nothing placed", [](Walk&, TFimgFromClip& d) { click(d.BAnnulla); }},
                             [](Walk& w) {
                                 QGuiApplication::clipboard()->clear();
                                 EXPECT_EQ(placedOnPage(w), w.pageBefore);
                                 EXPECT_FALSE(w.form->IsModified());
                             }),
    };
}

// --- editing a picture with the program set for its type

// A script named as the editor of every picture type: it writes the name of
// the file it got and puts a 40 x 30 blue JPEG in its place.
void pictureEditor(Walk& w)
{
    // Has to come first: it writes the blu.jpg that the script copies and records the logo's
    // width, which the Cancel walk compares with.
    logoSelected(w);
    const fs::path script = w.config.folder() / "editor.sh";
    {
        // The inner block closes the stream, so the script is complete on disk before its
        // permissions are set and before a program start can read it.
        std::ofstream out(script);
        // The script gets the picture's path as its first argument. printf stores that path in
        // edited.txt, which also serves as proof that the program ran, and cp overwrites the
        // picture in place. The quotes keep paths with blanks in one piece.
        out << "#!/bin/sh\nprintf '%s' \"$1\" > '" << (w.config.folder() / "edited.txt").string() << "'\ncp '"
            << (pictureFolder(w) / "blu.jpg").string() << "' \"$1\"\n";
    }
    // A new file is normally written without the execute permission, and the script could not be
    // started without it.
    fs::permissions(script, fs::perms::owner_all);
    // The doubled backslash is C++ escaping, so the option keys contain one, as in ext\.gif.
    // Several extensions are registered so that the script is found whichever type the logo is
    // stored as.
    for (const char* extension : {"ext\\.gif", "ext\\.jpg", "ext\\.jpeg", "ext\\.png", "ext\\.bmp"}) {
        WriteSubOptionInt(extension, "comp", 3);
        WriteSubOption(extension, "appPath", script.string());
    }
}

// Ok starts the program; the dialog closes itself when the program ends.
void startAndWaitForTheProgram(TFeditImg& d)
{
    click(d.Bok);
    // The wait keeps processing events, which lets the dialog learn that the program has ended and
    // close itself. If it is still open after 10 seconds the row fails instead of hanging.
    EXPECT_TRUE(QTest::qWaitFor([&d] { return !d.isVisible(); }, 10000));
}

// Three walks with the same script as the picture program: the result used for every appearance,
// for this placement alone, and Cancel before the program is started.
std::vector<Opening> editOpenings()
{
    return {
        modal<TFeditImg>(
            "Edita2", pictureEditor,
            {
                {"form", "\"Edita immagine\": every appearance chosen, \"Applica\" off",
                 [](Walk&, TFeditImg& d) {
                     EXPECT_EQ(d.windowTitle(), QStringLiteral("Edita immagine"));
                     EXPECT_TRUE(d.RBtutte->isChecked());
                     EXPECT_FALSE(d.BApplica->isEnabled());
                     EXPECT_TRUE(d.Bopzioni->isVisible());
                 }},
                {"Bopzioni", "\"Opzioni...\" opens the program options on their extension tab, with the image note",
                 [](Walk&, TFeditImg& d) {
                     EXPECT_TRUE(answerNested<TFopzProg>([&] { click(d.Bopzioni); },
                                                         [](TFopzProg& o) {
                                                             // The options dialog is searched by widget type
                                                             // because the row uses no members of it. The page
                                                             // shown is identified by the text of its tab, not by
                                                             // its position.
                                                             auto* tabs = o.findChild<QTabWidget*>();
                                                             ASSERT_NE(tabs, nullptr);
                                                             EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QStringLiteral("Estensioni/applicazioni"));
                                                             // Collects over all labels of the dialog whether one
                                                             // of them carries the note, so the row doesn't
                                                             // depend on which label that is or where it stands.
                                                             bool note = false;
                                                             for (QLabel* label : o.findChildren<QLabel*>())
                                                                 note = note || label->text() == QStringLiteral("Inserisci qui le corrispondenze per l'elaborazione di immagini:");
                                                             EXPECT_TRUE(note);
                                                             o.reject();
                                                         }));
                 }},
            },
            {"Bok", "Ok: the program gets the picture's file; its result replaces the picture everywhere",
             [](Walk&, TFeditImg& d) { startAndWaitForTheProgram(d); }},
            [](Walk& w) {
                // The new picture may reach the page after the dialog has closed, so the width is
                // polled for up to 10 seconds. The widget is looked up at each try and tested for
                // null, as it may be missing while the page is being rebuilt.
                EXPECT_TRUE(QTest::qWaitFor([&] { return coverLogo(w) && coverLogo(w)->width() == 40; }, 10000));
                EXPECT_TRUE(w.form->IsModified());
            }),
        modal<TFeditImg>("Edita2", pictureEditor,
                         {{"RGtipoM", "\"questa immagine\" chosen", [](Walk&, TFeditImg& d) { click(d.RBquesta); }}},
                         {"Bok", "Ok on this placement only: the picture changes, the album image stays",
                          [](Walk& w, TFeditImg& d) {
                              // Editing one placement alone must leave the shared album image as
                              // it is, so the result becomes an album image of its own. The check
                              // after Ok expects one image more than the count kept here.
                              w.textBefore = std::to_string(liveOf(doc(w), immagine));
                              startAndWaitForTheProgram(d);
                          }},
                         [](Walk& w) {
                             EXPECT_TRUE(QTest::qWaitFor([&] { return coverLogo(w) && coverLogo(w)->width() == 40; }, 10000));
                             EXPECT_EQ(std::to_string(liveOf(doc(w), immagine) - 1), w.textBefore);
                         }),
        modal<TFeditImg>("Edita2", pictureEditor, {},
                         {"Bannulla", "Cancel: no program runs, the picture stays",
                          [](Walk&, TFeditImg& d) { click(d.Bannulla); }},
                         [](Walk& w) {
                             // The script writes edited.txt as its first act, so the missing file
                             // shows that no program was started.
                             EXPECT_FALSE(fs::exists(w.config.folder() / "edited.txt"));
                             EXPECT_EQ(coverLogo(w)->width(), w.pageBefore);
                             EXPECT_FALSE(w.form->IsModified());
                         }),
    };
}

// --- the symbol table

std::vector<Opening> symbolOpenings()
{
    // Puts an empty selection, start equal to end, at the beginning of the page's own text and
    // tells the editor about it. The text is saved last as the starting point for both checks.
    const auto caret = [](Walk& w) {
        w.show(w.textPage);
        TXBKbox* b = w.box();
        b->setFocus();
        b->SetSelection(b->TextStartPos(), b->TextStartPos());
        w.form->Editor().SelectionChanged(b);
        w.textBefore = w.text();
    };
    return {
        modal<TFInsSym>(
            "Simbolo1", caret,
            {
                {"StringGrid1", "the 224 characters from the blank to code 255, in the font of the font box",
                 [](Walk&, TFInsSym& d) {
                     EXPECT_EQ(d.windowTitle(), QStringLiteral("Inserisci simbolo"));
                     // 7 rows of 32 columns give the 224 characters. The code of a cell is 32 +
                     // row x 32 + column, so cell (0, 0) is 32, the blank, and cell (6, 31) is 32
                     // + 192 + 31 = 255. The size is asserted because item() gives null outside
                     // the grid.
                     ASSERT_EQ(d.StringGrid1->rowCount(), 7);
                     ASSERT_EQ(d.StringGrid1->columnCount(), 32);
                     EXPECT_EQ(d.StringGrid1->item(0, 0)->text(), QStringLiteral(" "));
                     EXPECT_EQ(d.StringGrid1->item(6, 31)->text(), QString(QChar(0xFF)));
                     EXPECT_FALSE(d.Magnifier->isVisible());
                 }},
                {"StringGrid1", "a cell pressed shows its character in the magnifier; released, it goes",
                 [](Walk&, TFInsSym& d) {
                     const QRect cell = d.StringGrid1->visualItemRect(d.StringGrid1->item(1, 1)); // code 65
                     // Press and release are sent separately, since the magnifier is visible only
                     // between them and a complete click would leave nothing to look at.
                     QTest::mousePress(d.StringGrid1->viewport(), Qt::LeftButton, {}, cell.center());
                     EXPECT_TRUE(d.Magnifier->isVisible());
                     EXPECT_EQ(d.Magnifier->text(), QStringLiteral("A"));
                     QTest::mouseRelease(d.StringGrid1->viewport(), Qt::LeftButton, {}, cell.center());
                     EXPECT_FALSE(d.Magnifier->isVisible());
                 }},
            },
            {"Button2", "Ok: the character chosen is typed at the caret",
             [](Walk&, TFInsSym& d) {
                 // By the same formula, 32 + 5 x 32 + 9 = 201, which is 0xC9, the byte the check
                 // looks for in the text. The cell is made current directly, without the mouse and
                 // the magnifier.
                 d.StringGrid1->setCurrentCell(5, 9); // code 201, "É"
                 click(d.Button2);
             }},
            [](Walk& w) {
                // The caret stood at the start of the page's own text, under its header.
                EXPECT_EQ(w.text().size(), w.textBefore.size() + 1);
                // The literal is split after \xC9 on purpose: a hex escape takes all hex digits
                // that follow, and the C of \"Che\" is one. The newline in front shows that the
                // character went to the start of the text below the header, not into the header
                // itself.
                EXPECT_NE(w.text().find("\n\xC9" "Che cos'"), std::string::npos) << w.text();
                EXPECT_TRUE(w.form->IsModified());
            }),
        modal<TFInsSym>("Simbolo1", caret, {},
                        {"Button1", "Cancel: nothing typed", [](Walk&, TFInsSym& d) { click(d.Button1); }},
                        [](Walk& w) {
                            EXPECT_EQ(w.text(), w.textBefore);
                            EXPECT_FALSE(w.form->IsModified());
                        }),
    };
}

} // namespace

// The one function visible outside this file. It pairs names with the functions that build the
// openings and doesn't call them, so the rows are made when a walk asks for them. The album has
// two entries; the new-page walk has a name of its own and can be told apart from the other album
// walks.
std::vector<DialogRows> ImageDialogs()
{
    return {
        {"TFimmagini", chooserOpenings},
        {"TFalbum", albumOpenings},
        {"TFalbumNewPage", albumPageOpenings},
        {"TFcancella", deletionOpenings},
        {"TFPropImm", propertiesOpenings},
        {"TFimgFromClip", clipboardOpenings},
        {"TFeditImg", editOpenings},
        {"TFInsSym", symbolOpenings},
    };
}

} // namespace kq::dialogwalk
