// The image dialogs on real widgets: the symbol table's cells, the image
// properties' sizes and record, the chooser's sources and conversions, and
// the picture taken from the clipboard.
#include "writer/dialogs/images/TFInsSym.h"
#include "writer/dialogs/images/TFPropImm.h"
#include "writer/dialogs/images/TFimgFromClip.h"
#include "writer/dialogs/images/TFimmagini.h"

#include "components/qt/TOzFileListView.h"
#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/TOzClipboard.h"
#include "model/ObjectRecord.h"
#include "model/qt/TXBKListView.h"
#include "model/qt/XBKpictureDisplay.h"
#include "platform/BmpCodec.h"
#include "platform/FileBytes.h"
#include "platform/GifCodec.h"
#include "tests/support/AppFontScope.h"
#include "tests/support/DialogShot.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdlib.h>

using namespace kq;
using namespace kq::views;
namespace fs = std::filesystem;

namespace {

// Owns a fresh folder for one test and deletes it with its contents at the end.
struct TempFolder {
    TempFolder()
    {
        // mkdtemp replaces the six X in place, so it needs a writable buffer; path takes the
        // finished name only afterwards.
        std::string pattern = (fs::temp_directory_path() / "kqimgdlg_XXXXXX").string();
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        path = pattern;
    }
    ~TempFolder()
    {
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // Returns the full path of the written file. The name may include a subfolder, as in
    // "altra/foto.bmp", which the test creates beforehand.
    std::string write(const std::string& name, const Bytes& bytes) const
    {
        writeFileAtomically(path / name, bytes);
        return (path / name).string();
    }
    fs::path path;
};

// A gradient with red growing to the right and green downwards: at width 200, x = 100 gives red
// 127. Dividing by w keeps the values below 255, since x stops at w - 1.
RgbaImage colours(int w, int h)
{
    RgbaImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.pixel(x, y) = rgba(x * 255 / w, y * 255 / h, 90);
    return image;
}

// A registered album picture of the document from a GIF of that size.
TXBKoggetto* albumImage(TXBKset& doc, const TempFolder& tmp, const std::string& name, int w, int h)
{
    // The name serves twice, as the file name and as the object's name, so two pictures in one
    // folder need different names. Callers only borrow the returned pointer and never delete it.
    const std::string file = tmp.write(name + ".gif", encodeGif(gifFromRgba(colours(w, h))));
    TXBKoggetto* image = doc.NewImageFromFile(file, false, w, h).Register();
    image->SetName(name);
    return image;
}

// What a preview shows wrong of its picture: the picture drawn beyond what
// the preview's box lets be seen, or the box squeezed to a strip.
std::string previewFault(const TAImageDisplay& display)
{
    // visibleRegion leaves out what parent widgets clip away and is empty for a hidden widget, so
    // call this while the dialog is on screen.
    const QRect seen = display.visibleRegion().boundingRect();
    const QRect drawn = display.PictureRect();
    const auto text = [](QRect r) { return std::to_string(r.width()) + "x" + std::to_string(r.height()); };
    if (drawn.isEmpty())
        return display.objectName().toStdString() + " shows nothing";
    if (!seen.contains(drawn))
        return display.objectName().toStdString() + " shows " + text(seen) + " of " + text(drawn);
    // The longer side may be at most three times the shorter: 300x100 passes, 300x90 counts as
    // squeezed because 270 is less than 300.
    if (std::min(seen.width(), seen.height()) * 3 < std::max(seen.width(), seen.height()))
        return display.objectName().toStdString() + " squeezed to " + text(seen);
    return {};
}

} // namespace

// --- symbol table

TEST(TFInsSym, CellsRunFrom32To255ThroughWindows1252)
{
    // Seven rows of 32 cells, with code = 32 + row * 32 + column: row 6, column 31 gives 255 and
    // row 3, column 0 gives 128.
    EXPECT_EQ(TFInsSym::CellText(0, 0), QStringLiteral(" "));
    EXPECT_EQ(TFInsSym::CellText(6, 31), QString(QChar(0xFF)));
    EXPECT_EQ(TFInsSym::CellText(3, 0), QString(QChar(0x20AC)));   // 0x80: the euro sign
    // Windows-1252 assigns no character to these five codes, so their cells stay empty. 0x81 is
    // 129, which lands in row 3, column 1.
    for (const int code : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_TRUE(TFInsSym::CellText((code - 32) / 32, (code - 32) % 32).isEmpty()) << code;

    test::ScriptedDialogServices services;
    TFInsSym form(services);
    form.SymbolFont = "Arial";
    // Has to exist before exec(), which blocks until the dialog closes; the function given here
    // acts on the dialog while it is open.
    test::WhenModalShows<TFInsSym> pick([](TFInsSym& d) {
        // 0xE9 is 233, and 233 - 32 = 201 gives row 6, column 9.
        d.StringGrid1->setCurrentCell((0xE9 - 32) / 32, (0xE9 - 32) % 32);
        EXPECT_TRUE(d.Magnifier->isVisible());
        EXPECT_EQ(d.Magnifier->text(), QStringLiteral("é"));
        d.Button2->click();
    });
    ASSERT_EQ(form.exec(), DialogBase::kResultOk);
    EXPECT_EQ(form.Symbol, 0xE9);
    // QFont::family() returns the family that was asked for, so this holds even where Arial is not
    // installed.
    EXPECT_EQ(form.StringGrid1->font().family(), QStringLiteral("Arial"));
    // Each row and column takes one pixel more than its cell, and the grid adds 4 in both
    // directions. The sizes come from the form's own metrics, so the check does not depend on the
    // desktop font.
    EXPECT_EQ(form.StringGrid1->height(), (form.RowHeight() + 1) * 7 + 4);
    EXPECT_EQ(form.StringGrid1->width(), (form.ColumnWidth() + 1) * 32 + 4);
    // Every column shows whole inside the grid.
    EXPECT_EQ(form.StringGrid1->columnWidth(31), form.ColumnWidth() + 1);
    // Left edge plus width of the last column must not pass the viewport's right edge, or the
    // column would be cut or need scrolling.
    EXPECT_LE(form.StringGrid1->columnViewportPosition(31) + form.StringGrid1->columnWidth(31),
              form.StringGrid1->viewport()->width());
    // OK with no new pick gives the same byte again.
    test::WhenModalShows<TFInsSym> again([](TFInsSym& d) { d.Button2->click(); });
    ASSERT_EQ(form.exec(), DialogBase::kResultOk);
    EXPECT_EQ(form.Symbol, 0xE9);
}

// Each character whole in its cell, whatever font the caller names (none at
// all when no text is selected) and however large the desktop's font is.
TEST(TFInsSym, EveryCharacterFitsItsCellWhateverTheFont)
{
    test::ScriptedDialogServices services;
    // One form serves all ten combinations of font and size, so each showing has to lay the grid
    // out anew and not keep the measures of the one before.
    TFInsSym form(services);
    for (const int points : {9, 16}) {
        QFont desktop = QApplication::font();
        desktop.setPointSize(points);
        test::AppFontScope scope(desktop);
        // The empty name is the case of no selected text, and the last one matches no ordinary
        // family, so Qt has to substitute a font.
        for (const char* font : {"", "Times New Roman", "DejaVu Sans", "DejaVu Sans Mono", "Nessun carattere così"}) {
            SCOPED_TRACE(std::string(font) + " at " + std::to_string(points) + " pt");
            form.SymbolFont = font;
            std::vector<std::string> cut;
            test::WhenModalShows<TFInsSym> look([&](TFInsSym& d) {
                QTableWidget& grid = *d.StringGrid1;
                for (int r = 0; r < grid.rowCount(); ++r)
                    for (int c = 0; c < grid.columnCount(); ++c) {
                        const QModelIndex at = grid.model()->index(r, c);
                        // Compares the room that the item asks for in the current font with the
                        // rectangle the cell really gets; a shortfall in either direction means a
                        // cut character.
                        const QSize need = grid.sizeHintForIndex(at);
                        const QRect cell = grid.visualRect(at);
                        if (need.width() > cell.width() || need.height() > cell.height())
                            cut.push_back(TFInsSym::CellText(r, c).toStdString());
                    }
                d.Button1->click();
            });
            form.exec();
            // gtest evaluates the streamed message only on failure, so front() is not called on an
            // empty vector.
            EXPECT_TRUE(cut.empty()) << cut.size() << " cut, the first " << cut.front();
        }
    }
}

// --- image properties

struct PropImmFixture {
    // The hooks keep a pointer to this fixture, so it must stay where it was built. They replace
    // the real chooser, undo and backup by simple records that the tests read afterwards.
    PropImmFixture()
    {
        logo = albumImage(d.doc, tmp, "Logo", 200, 100);
        PropImmHooks hooks;
        hooks.chooseImage = [this](int mode) {
            modes.push_back(mode);
            ChosenImage image;
            // The prepared picture is handed out once; further calls return an empty ChosenImage
            // until a test sets next again.
            if (next) {
                image.chosen = next;
                next = nullptr;
            }
            return image;
        };
        hooks.beforeEdit = [this](TXBKoggetto&) { ++edits; };
        hooks.pictureBackup = [this](TXBKoggetto&, const std::string& caption) { backups.push_back(caption); };
        form = std::make_unique<TFPropImm>(services, d.doc, std::move(hooks));
    }
    // Shows the dialog, lets act work on it and returns the dialog's result. act has to close the
    // dialog, or exec() does not come back.
    int run(std::function<void(TFPropImm&)> act)
    {
        test::WhenModalShows<TFPropImm> w(std::move(act));
        return form->exec();
    }

    ShownDocument d;
    TempFolder tmp;
    TXBKoggetto* logo = nullptr;
    TXBKoggetto* next = nullptr;
    std::vector<int> modes;
    std::vector<std::string> backups;
    int edits = 0;
    test::ScriptedDialogServices services;
    // Declared last and so destroyed first, while the document, the services and the records its
    // hooks write to still exist.
    std::unique_ptr<TFPropImm> form;
};

TEST(TFPropImm, PerCentAndBackAndTheRecordOkWrites)
{
    PropImmFixture f;
    // Zones of the album image travel into the placement.
    std::vector<std::uint8_t> zones(480);
    // The multiplication wraps at 256, for example i = 37 gives 259 and so 3. Neighbouring bytes
    // differ, which would reveal a shifted or shortened copy.
    for (std::size_t i = 0; i < zones.size(); ++i)
        zones[i] = std::uint8_t(i * 7);
    f.logo->Record().Write(PictureLayout::ZonesAt, zones);
    ChosenImage image;
    image.chosen = f.logo;
    f.form->SetNewImage(std::move(image));
    ASSERT_EQ(f.run([](TFPropImm& d) {
        EXPECT_EQ(d.EditX->Value(), 200);
        EXPECT_TRUE(d.RBcentro->isChecked());
        // Half of the natural width of 200 becomes 50 per cent, while the untouched height of 100
        // becomes 100 per cent. Switching back has to give the 100 pixels again.
        d.EditX->SetValue(100);
        d.CBpercent->click();
        EXPECT_EQ(d.EditX->Value(), 50);
        EXPECT_EQ(d.EditY->Value(), 100);
        d.CBpercent->click();
        EXPECT_EQ(d.EditX->Value(), 100);
        // Leaves per cent switched on for OK. The record below still holds pixels, 100 by 100, and
        // the later editing run finds the box checked with 50 in it.
        d.CBpercent->click();
        d.EditAlt->setText(QStringLiteral("Un logo con un testo alternativo molto lungo davvero"));
        d.RBalto->setChecked(true);
        d.CBborder->setChecked(true);
        d.BOk->click();
    }), DialogBase::kResultOk);
    // Ownership passes to the test, which keeps the object alive while the form edits it further
    // down.
    std::unique_ptr<TXBKoggetto> placed = f.form->TakePlacedImage();
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->Kind(), immagineNew);
    EXPECT_FALSE(placed->Registered());
    const auto r = placed->Record().PlacedPicture();
    EXPECT_EQ(r.Picture(), f.logo->Index());
    EXPECT_EQ(r.SecondPicture(), -1);
    EXPECT_EQ(r.AltPicture(), -1);
    EXPECT_EQ(r.VAlign(), 5);
    EXPECT_EQ(r.Byte14(), 1);
    EXPECT_EQ(r.NaturalWidth(), 200);
    EXPECT_EQ(r.NaturalHeight(), 100);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 100);
    EXPECT_EQ(r.Byte23(), 1);
    // The name field holds 32 characters; the longer text typed above is cut right after
    // "alternativo", which ends on the 32nd.
    EXPECT_EQ(r.Name(), std::string("Un logo con un testo alternativo").substr(0, 32));
    for (std::size_t i = 0; i < 480; ++i)
        ASSERT_EQ(placed->Record().At(PlacedPictureLayout::ZonesAt + i), std::uint8_t(i * 7)) << i;

    // Editing it: a code below 3 shows "Centro"; the view records the step.
    placed->Record().PlacedPicture().SetVAlign(1);
    // A plain pointer that switches the dialog to editing an existing placement in place; placed
    // goes on owning the object.
    f.form->PlacedImage = placed.get();
    ASSERT_EQ(f.run([](TFPropImm& d) {
        EXPECT_TRUE(d.RBcentro->isChecked());
        EXPECT_TRUE(d.CBpercent->isChecked());
        EXPECT_EQ(d.EditX->Value(), 50);
        d.BOk->click();
    }), DialogBase::kResultOk);
    // Editing creates nothing new, so there is nothing to take. The edit count covers both runs,
    // which shows that inserting the picture did not call beforeEdit.
    EXPECT_FALSE(f.form->TakePlacedImage());
    EXPECT_EQ(f.edits, 1);
    // The 1 set above was shown as "Centro", and OK writes that button's own code, 4, even though
    // nobody touched it.
    EXPECT_EQ(placed->Record().PlacedPicture().VAlign(), 4);
}

TEST(TFPropImm, ZeroNaturalSizeDisablesPerCentAndSizesStayInRange)
{
    PropImmFixture f;
    // An image object without a picture has no natural size, so a percentage would have nothing to
    // relate to.
    auto loose = std::make_unique<TXBKoggetto>(&f.d.doc);
    (void)loose->SetType(immagine);
    ChosenImage image;
    // The ChosenImage now owns the object; it is not yet in the album when the dialog opens.
    image.unregistered = std::move(loose);
    f.form->SetNewImage(std::move(image));
    ASSERT_EQ(f.run([](TFPropImm& d) {
        EXPECT_FALSE(d.CBpercent->isEnabled());
        // Out of range on both sides: 0 is raised to 1, and 90000 is lowered to 32767, the largest
        // signed 16-bit value.
        d.EditX->SetValue(0);
        d.EditY->SetValue(90000);
        d.BOk->click();
    }), DialogBase::kResultOk);
    const auto placed = f.form->TakePlacedImage();
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->Record().PlacedPicture().Width(), 1);
    EXPECT_EQ(placed->Record().PlacedPicture().Height(), 32767);
    // OK registered the new album image.
    EXPECT_TRUE(f.d.doc.GetObject(immagine, placed->Record().PlacedPicture().Picture()));
}

TEST(TFPropImm, ReplaceChangesTheAlbumImageWithItsUndoCaption)
{
    PropImmFixture f;
    // Its size of 30 by 20 differs from the logo's 200 by 100, so the fields show which of the two
    // pictures is in use.
    TXBKoggetto* other = albumImage(f.d.doc, f.tmp, "Altro", 30, 20);
    ChosenImage image;
    image.chosen = f.logo;
    f.form->SetNewImage(std::move(image));
    // The search button in the dialog runs the chooser hook, which hands out this picture.
    f.next = other;
    ASSERT_EQ(f.run([](TFPropImm& d) {
        EXPECT_TRUE(d.PageControl1->isTabVisible(2));
        EXPECT_FALSE(d.PageControl1->isTabVisible(3));   // "Html" stays hidden
        EXPECT_FALSE(d.BRImpiazza->isEnabled());
        d.BCerca->click();
        EXPECT_TRUE(d.BRImpiazza->isEnabled());
        EXPECT_TRUE(d.TimerR->isActive());
        // Replacing takes effect at the click: the size fields already show the new picture's
        // width before OK.
        d.BRImpiazza->click();
        EXPECT_EQ(d.EditX->Value(), 30);
        EXPECT_EQ(d.EditXX->text(), QStringLiteral("30"));
        d.BOk->click();
    }), DialogBase::kResultOk);
    // The chooser was opened exactly once, and with mode 2.
    EXPECT_EQ(f.modes, std::vector<int>{2});
    EXPECT_EQ(f.backups, std::vector<std::string>{"Modifica immagine Logo"});
    // The logo object stays the same and only its picture changes, so the pointer taken before the
    // replacement is still good.
    ASSERT_TRUE(f.logo->GetPicture());
    EXPECT_EQ(f.logo->GetPicture()->Width(), 30);
    EXPECT_TRUE(f.d.doc.Modified());
}

TEST(TFPropImm, TransparentChangesTheAlbumPictureAndMarksTheDocument)
{
    PropImmFixture f;
    // Building the fixture may already have marked the document, so the flag is cleared to make
    // the check at the end depend on what follows.
    f.d.doc.SetModified(false);
    ChosenImage image;
    image.chosen = f.logo;
    f.form->SetNewImage(std::move(image));
    ASSERT_EQ(f.run([](TFPropImm& d) {
        ASSERT_TRUE(d.CBtrans->isEnabled());
        EXPECT_FALSE(d.CBtrans->isChecked());
        d.CBtrans->click();
        // Cancel does not take the transparency back: the click changed the album picture at once,
        // and both checks below expect it to last.
        d.BAnnulla->click();
    }), DialogBase::kResultCancel);
    EXPECT_TRUE(f.d.doc.Modified());
    EXPECT_TRUE(f.logo->GetPicture()->Graphic().gifTransparent());
}

// --- image chooser

struct ChooserFixture {
    // The form takes references to the services and the document, so it has to remain the last
    // member, built after them and destroyed before them.
    ChooserFixture() : form(services, d.doc, d.doc.SharedServices()) {}
    // As in the other fixture, act has to close the dialog itself.
    int run(std::function<void(TFimmagini&)> act)
    {
        test::WhenModalShows<TFimmagini> w(std::move(act));
        return form.exec();
    }
    ShownDocument d;
    TempFolder tmp;
    test::ScriptedDialogServices services;
    TFimmagini form;
};

TEST(TFimmagini, ABitmapFoundInMode3ConvertsToJpegThenGif)
{
    ChooserFixture f;
    fs::create_directory(f.tmp.path / "altra");
    const std::string bmp = f.tmp.write("altra/foto.bmp", encodeBmp(colours(300, 200)));
    // With a file to find, this mode hides the album tab and opens the disk page with the file
    // already chosen, so the conversion panel shows without any click.
    f.form.Mode = 3;
    f.form.FileToFind = QString::fromStdString(bmp);
    QString jpg, gif;
    ASSERT_EQ(f.run([&](TFimmagini& d) {
        EXPECT_FALSE(d.PageControl1->isTabVisible(0));
        EXPECT_EQ(d.PageControl1->currentIndex(), 1);
        ASSERT_TRUE(d.PanelImportImg->isVisible());
        EXPECT_TRUE(d.RBgif->isChecked());
        d.RBjpg->click();
        // The quality is set before the file name is read, so the name belongs to the conversion
        // at 25.
        d.Equalita->SetValue(25);
        jpg = d.ConvertedFile();
        EXPECT_TRUE(jpg.endsWith(QStringLiteral(".jpg")));
        EXPECT_TRUE(f.d.doc.IsInTempDir(jpg.toStdString()));
        EXPECT_TRUE(fs::exists(jpg.toStdString()));
        // The source label gives the size of the bitmap file on disk, not that of the converted
        // one.
        EXPECT_EQ(d.LabelSrcSize->text(), QString::number(fs::file_size(bmp)));
        d.RBgif->click();
        gif = d.ConvertedFile();
        EXPECT_TRUE(gif.endsWith(QStringLiteral(".gif")));
        // Changing the format removes the previous conversion, so at this point the earlier JPEG
        // is gone and only the GIF is left.
        EXPECT_FALSE(fs::exists(jpg.toStdString()));
        EXPECT_TRUE(d.BOk->isEnabled());
        d.BOk->click();
    }), DialogBase::kResultOk);
    EXPECT_FALSE(fs::exists(gif.toStdString()));   // closing deleted it
    ASSERT_TRUE(f.form.ChosenObject);
    // Hands the new object over to the test. Its picture can still be read although the temporary
    // GIF has been deleted, so the object does not depend on that file.
    auto made = f.form.TakeObject(f.form.ChosenObject);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Record().Picture().Width(), 300);
    EXPECT_EQ(made->Record().Picture().State(), 0);   // stored as a GIF
}

TEST(TFimmagini, AnEmptyAlbumOpensOnDiskAndTwoFilesAreBothRegistered)
{
    ChooserFixture f;
    f.tmp.write("a.gif", encodeGif(gifFromRgba(colours(10, 10))));
    f.tmp.write("b.bmp", encodeBmp(colours(12, 8)));
    // Mode 0 with nothing in the album: the dialog passes over the album page and starts on the
    // disk page, index 1.
    f.form.Mode = 0;
    ASSERT_EQ(f.run([&](TFimmagini& d) {
        EXPECT_EQ(d.PageControl1->currentIndex(), 1);
        d.FileListF->SetDirectory(QString::fromStdString(f.tmp.path.string()));
        QAbstractItemView& view = d.FileListF->CurrentView();
        // Select adds to the selection where ClearAndSelect would replace it, so after the loop
        // all rows are selected. Rows extends each index to its whole line.
        for (int row = 0; row < view.model()->rowCount(); ++row)
            view.selectionModel()->select(view.model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The conversion panel deals with a single picture, so it stays hidden while several files
        // are selected.
        EXPECT_FALSE(d.PanelImportImg->isVisible());
        // OK while the search edit has the focus searches and stays open.
        d.EditFileF->setFocus();
        d.EditFileF->setText(QStringLiteral("a.gif"));
        d.BOk->click();
        EXPECT_TRUE(d.isVisible());
        // Selects both files again, so that the final OK does not depend on what the search did to
        // the selection.
        for (int row = 0; row < view.model()->rowCount(); ++row)
            view.selectionModel()->select(view.model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Moves the focus out of the search edit; otherwise this OK would search once more and the
        // dialog would stay open.
        d.BOk->setFocus();
        d.BOk->click();
    }), DialogBase::kResultOk);
    // The bitmap is accepted next to the GIF although no conversion was set up for it.
    ASSERT_EQ(f.form.ChosenObjects.size(), 2u);
    for (TXBKoggetto* o : f.form.ChosenObjects)
        EXPECT_TRUE(o->Registered());
    // For callers that want a single picture, ChosenObject repeats the last one of the list.
    EXPECT_EQ(f.form.ChosenObject, f.form.ChosenObjects.back());
}

TEST(TFimmagini, Mode4ChoosesSeveralAlbumImagesInListOrder)
{
    ChooserFixture f;
    // Raised before use, so the three pictures are 9, 10 and 11 pixels wide and no two are alike.
    int width = 8;
    for (const char* name : {"Primo", "Secondo", "Terzo"})
        albumImage(f.d.doc, f.tmp, name, ++width, 8);
    f.form.Mode = 4;
    ASSERT_EQ(f.run([](TFimmagini& d) {
        EXPECT_EQ(d.PageControl1->currentIndex(), 0);
        EXPECT_EQ(d.LabelNum->text(), QStringLiteral("N°: 3"));
        // Selects in the view itself, as a user would, and OK then has to turn the three rows into
        // album objects.
        d.XBKListViewImg->CurrentView().selectAll();
        d.BOk->click();
    }), DialogBase::kResultOk);
    EXPECT_EQ(f.form.ChosenObjects.size(), 3u);
}

// --- clipboard

TEST(TFimgFromClip, ABitmapAloneConvertsToGifAndIsNotTransparent)
{
    ShownDocument d;
    test::ScriptedDialogServices services;
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    // The clipboard takes ownership in setMimeData, so the test must not delete this.
    auto* data = new QMimeData;
    data->setImageData(image);
    QApplication::clipboard()->setMimeData(data);
    TOzClipboard clipboard(QApplication::clipboard());
    TFimgFromClip form(services, d.doc, clipboard);
    test::WhenModalShows<TFimgFromClip> act([](TFimgFromClip& f) {
        EXPECT_FALSE(f.PanelWarn->isVisible());
        EXPECT_TRUE(f.RBgif->isChecked());
        // 40 * 30 * 2 = 2400: the label counts two bytes per pixel, although the QImage itself
        // uses four.
        EXPECT_EQ(f.LabelSrcSize->text(), QString::number(40 * 30 * 2));
        EXPECT_TRUE(f.TempFile().endsWith(QStringLiteral("tmpclip.gif")));
        EXPECT_TRUE(f.BOk->isEnabled());
        f.BOk->click();
    });
    ASSERT_EQ(form.exec(), DialogBase::kResultOk);
    ASSERT_TRUE(form.ResultImage);
    EXPECT_EQ(form.ResultImage.get()->Record().Picture().Transparency(), -2);
    // The name was set while the dialog was open; closing clears it, so the result must not rely
    // on the temporary file.
    EXPECT_TRUE(form.TempFile().isEmpty());
}

TEST(TFimgFromClip, AMetafilePreselectsWmfKeepsItsBytesAndWarnsWhenLarge)
{
    ShownDocument d;
    test::ScriptedDialogServices services;
    TOzClipboard clipboard(QApplication::clipboard());
    // A placeable metafile header for 2 x 1 inches, then the metafile header.
    const std::vector<std::uint8_t> wmf{0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0xC0, 0x00, 0x60, 0x00,
                                        0x60, 0x00, 0, 0, 0, 0, 0, 0, 1, 0, 9, 0, 0, 3, 0, 0,
                                        0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Runs the same steps with 40 bytes and with 120040, on either side of the size at which the
    // dialog marks the choice in red.
    for (const std::size_t padding : {std::size_t(0), std::size_t(120000)}) {
        std::vector<std::uint8_t> bytes = wmf;
        bytes.resize(bytes.size() + padding, 0);
        {
            QImage image(3, 2, QImage::Format_RGB32);
            image.fill(Qt::blue);
            // The image and the stream go out together in one Commit, so the dialog finds both
            // formats at once. The block ends the writer before the form reads the clipboard.
            TOzClipboard::Writer writer(clipboard);
            writer.SetImage(image);
            writer.SetStream(ClipFormat::Metafile, bytes);
            writer.Commit();
        }
        TFimgFromClip form(services, d.doc, clipboard);
        test::WhenModalShows<TFimgFromClip> act([&](TFimgFromClip& f) {
            // The notice appears for any metafile, small or large; only the red style below
            // depends on the size.
            EXPECT_TRUE(f.PanelWarn->isVisible());
            EXPECT_FALSE(f.PanelImport->isVisible());
            EXPECT_FALSE(f.RBemf->isEnabled());
            EXPECT_TRUE(f.RBwmf->isChecked());
            EXPECT_TRUE(f.TempFile().endsWith(QStringLiteral("tmpClip.wmf")));
            // The temporary file has to match byte for byte, padding included, so the metafile is
            // stored without being drawn or encoded again.
            EXPECT_EQ(readFileBytes(f.TempFile().toStdString()), bytes);
            EXPECT_EQ(f.LabelSrcSize2->text(), QString::number(bytes.size()));
            EXPECT_EQ(f.RBwmf->styleSheet().contains(QStringLiteral("255, 0, 0")), padding > 0);
            // The bitmap instead: the conversion panels come back.
            f.RBbitmap->click();
            EXPECT_TRUE(f.PanelImport->isVisible());
            EXPECT_TRUE(f.TempFile().endsWith(QStringLiteral("tmpclip.gif")));
            // Goes back to the metafile before OK, because the result is made from the format
            // chosen last.
            f.RBwmf->click();
            f.BOk->click();
        });
        ASSERT_EQ(form.exec(), DialogBase::kResultOk) << padding;
        ASSERT_TRUE(form.ResultImage);
        EXPECT_EQ(form.ResultImage.get()->ReadMainContent(), bytes);
    }
}

// --- previews

// Every picture preview shows the whole picture, scaled down to its box: the
// chooser's source and converted pictures side by side with the conversion
// panel, the clipboard's two, and the properties' first tab.
TEST(PicturePreviews, ShowTheWholePictureScaledDown)
{
    const QSize picture(320, 240);
    // Collects one entry for each of the five previews and judges them at the end, so one bad
    // dialog does not hide the others.
    std::vector<std::string> faults;
    {
        ChooserFixture f;
        const std::string bmp = f.tmp.write("foto.bmp", encodeBmp(colours(picture.width(), picture.height())));
        f.form.Mode = 3;
        f.form.FileToFind = QString::fromStdString(bmp);
        f.run([&](TFimmagini& d) {
            EXPECT_TRUE(d.PanelImportImg->isVisible());
            // The picture of the dialog is saved before the checks, so it is there to look at when
            // a preview fails.
            test::SaveDialogShot(d, QStringLiteral("anteprime_scelta_da_disco"));
            for (const TAImageDisplay* display : {d.AImageF, d.AImageImpF})
                faults.push_back("chooser: " + previewFault(*display));
            d.BAnnulla->click();
        });
    }
    {
        ShownDocument d;
        test::ScriptedDialogServices services;
        QImage image(picture, QImage::Format_RGB32);
        image.fill(QColor(10, 200, 30));
        auto* data = new QMimeData;
        data->setImageData(image);
        QApplication::clipboard()->setMimeData(data);
        TOzClipboard clipboard(QApplication::clipboard());
        TFimgFromClip form(services, d.doc, clipboard);
        test::WhenModalShows<TFimgFromClip> act([&](TFimgFromClip& f) {
            // The previews are measured inside this function because the form is on screen only
            // until the button below closes it.
            test::SaveDialogShot(f, QStringLiteral("anteprime_da_cartella_appunti"));
            for (const TAImageDisplay* display : {f.AImageF, f.AImageImpF})
                faults.push_back("clipboard: " + previewFault(*display));
            f.BAnnulla->click();
        });
        form.exec();
    }
    {
        PropImmFixture f;
        ChosenImage image;
        // Larger than the fixture's own logo, so the preview has more to scale down.
        image.chosen = albumImage(f.d.doc, f.tmp, "Grande", picture.width(), picture.height());
        f.form->SetNewImage(std::move(image));
        f.run([&](TFPropImm& d) {
            EXPECT_EQ(d.PageControl1->currentIndex(), 0);
            test::SaveDialogShot(d, QStringLiteral("anteprima_proprieta_immagine"));
            faults.push_back("properties: " + previewFault(*d.Preview));
            d.BAnnulla->click();
        });
    }
    // A preview without a fault adds an empty text, so its entry ends right after the prefix, as
    // in "chooser: ". Anything behind the prefix is the fault and makes the check fail.
    for (const std::string& fault : faults)
        EXPECT_TRUE(fault.ends_with(": ")) << fault;
}
