// Effect-walk rows for the table, picture and zone pop-ups: each item is
// chosen from the pop-up the right click on the object opens, its dialogs
// answered, and its effect read back from the document, the clipboard, the
// file saved or the program it started.
#include "tests/writer/EffectWalkPopupSupport.h"
#include "tests/writer/EffectWalkInsertFormat.h"

#include "components/qt/CommandTable.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TMyyZona.h"
#include "model/TableCellBackgrounds.h"
#include "model/u3UtilsOptions.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/base/RadioGroup.h"
#include "writer/dialogs/images/TFPropImm.h"
#include "writer/dialogs/images/TFeditImg.h"
#include "writer/dialogs/images/TFimgFromClip.h"
#include "writer/dialogs/links/TFCollega.h"
#include "writer/dialogs/links/TFLinkAction.h"
#include "writer/dialogs/pages/TFpropTesto.h"
#include "writer/dialogs/tables/TFaggInTab.h"
#include "writer/dialogs/tables/TFtabelle.h"

#include "components/qt/TOzSpinEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <fstream>

namespace kq::effectwalk {

using namespace insertformat;

namespace {

using namespace popup;


// Whether the saved page refers to the target page (a link, plain or special).
bool savedPageRefersTo(TXBKset& copy, int page, int target)
{
    // Both numbers are indexes into the copy, though callers get them from the open book, so this
    // counts on saving to keep the pages' numbers. The reference is taken from the copy's own
    // target page. If either page is absent the answer is false.
    const TXBKoggetto* saved = copy.GetObject(testoHtml, page);
    const TXBKoggetto* to = copy.GetObject(testoHtml, target);
    return saved && to && saved->RefersTo(to->GetRef()) != 0;
}

// --- the clickable picture and its zones

// --- the table

TMyyTable* shownTable(Walk& w)
{
    // Looks at the page as it stands and does not change it, unlike firstTable, so a check sees
    // what the command left on view.
    const auto tables = w.form->Editor().MainPageView()->findChildren<TMyyTable*>();
    return tables.isEmpty() ? nullptr : tables.front();
}

// Rows and columns packed in one number so that it fits in pageBefore: 3 rows by 4 columns give
// 304, and two more rows give 504. It is unambiguous below 100 columns; -1 means that no table is
// shown.
int shownTableShape(Walk& w)
{
    TMyyTable* t = shownTable(w);
    return t ? t->RowCount() * 100 + t->ColumnCount() : -1;
}

// Every paragraph adds a line break, so a cell with one empty paragraph gives a text of size 1,
// not 0. A null cell gives an empty string.
std::string cellText(TXBKbox* cell)
{
    std::string all;
    if (cell)
        for (const auto& p : cell->ParagraphList())
            all += p->text + "\n";
    return all;
}

// The cell is looked up again at each call, so checks don't hold on to a pointer across an edit or
// an undo.
TXBKbox* firstCell(Walk& w) { return shownTable(w) ? shownTable(w)->GetCell(0, 0) : nullptr; }

// The right click on the first cell of the book's first table.
void cellTablePopup(Walk& w)
{
    TMyyTable* table = firstTable(w);
    ASSERT_NE(table, nullptr);
    // Taken after firstTable has brought the table's page into view, which shownTableShape depends
    // on. A start that needs pageBefore for something else has to set it after this function.
    w.pageBefore = shownTableShape(w);
    w.textBefore = cellText(table->GetCell(0, 0));
    rightClick(w, table->GetCell(0, 0), "PopupMenuTabella");
}

// The first cell's text selected, then its pop-up.
void selectedCellPopup(Walk& w)
{
    TMyyTable* table = firstTable(w);
    ASSERT_NE(table, nullptr);
    TXBKbox* cell = table->GetCell(0, 0);
    w.textBefore = cellText(cell);
    // Size 1 would be just the line break of an empty paragraph, with nothing to copy or cut.
    ASSERT_GT(w.textBefore.size(), 1u);
    cell->setFocus();
    cell->SetSelection(cell->TextStartPos(), cell->TextEndPos());
    w.form->Editor().SelectionChanged(cell);
    pump();
    // The click is written out here instead of calling rightClick, which closes the menu before it
    // returns: the selection has to be examined while the menu is still open.
    QTest::mouseClick(cell, Qt::RightButton, {}, QPoint(3, 3));
    pump();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, CommandMenu(*w.form, "PopupMenuTabella"));
    // Copy and cut act on the selection, so a right click that dropped it would leave them nothing
    // to work on.
    EXPECT_TRUE(cell->Selection().selectionActive) << "the right click kept the selection";
    menu->close();
    pump();
}

// How many tables of the saved book have their first row all in that colour.
int savedTablesWithFirstRow(TXBKset& copy, std::uint8_t kind, std::size_t columns, std::int32_t colour)
{
    // The kind is passed in because the loop goes through the saved objects of that one kind,
    // counting each table once.
    int found = 0;
    for (int i = 0; i < copy.ObjectCount(kind); ++i) {
        const TXBKoggetto* table = copy.GetObject(kind, i);
        if (!table || table->IsFree())
            continue;
        const std::vector<std::int32_t> words = ReadCellBackgrounds(*table);
        // The first entries, as many as there are columns, are taken as the first row: with 3
        // columns, entries 0 to 2 must all equal the colour. The size test comes first so that a
        // shorter list is not read past its end. With 0 columns every table in use would match.
        if (words.size() >= columns
            && std::all_of(words.begin(), words.begin() + std::ptrdiff_t(columns),
                           [colour](std::int32_t w) { return w == colour; }))
            ++found;
    }
    return found;
}

std::vector<EffectRow> tablePopupRows()
{
    return {
        dialogRow<TFtabelle>(
            "ProprietaTabella2", "Ok on a blue background for the clicked cell's row: the saved table has it",
            [](Walk& w) {
                cellTablePopup(w);
                // Queued ahead of the item, so that the colour is ready when the dialog's colour
                // button asks for one.
                w.dialogs->colours.push_back(QColor(0, 0, 255));
            },
            blueRowBackground,
            [](Walk& w) {
                EXPECT_TRUE(w.form->IsModified());
                TMyyTable* table = shownTable(w);
                ASSERT_TRUE(table && table->GetTableObject());
                // Kind and column count come from the table on view and serve for both files, the
                // one before the change and the one after.
                const std::uint8_t kind = table->GetTableObject()->Kind();
                const std::size_t columns = std::size_t(table->ColumnCount());
                TXBKset original;
                // The file has not been written since the change, so it still shows the book as it
                // was. This has to come before savedBook, which overwrites it.
                ASSERT_TRUE(original.LoadFromFile(w.book));
                // Blue is 0xFF0000 here because the stored number has blue in its high byte:
                // QColor(0, 0, 255) becomes 255 times 65536. No table may have such a row yet, so
                // the single one found after saving must come from this dialog.
                EXPECT_EQ(savedTablesWithFirstRow(original, kind, columns, 0xFF0000), 0);
                auto copy = savedBook(w);
                EXPECT_EQ(savedTablesWithFirstRow(*copy, kind, columns, 0xFF0000), 1);
            }),
        dialogRow<TFtabelle>(
            "ProprietaTabella2", "Cancel: the table and the book stay as they were",
            [](Walk& w) {
                cellTablePopup(w);
                w.dialogs->colours.push_back(QColor(0, 0, 255));
                // Replaces the table's shape that cellTablePopup left in pageBefore, so it has to
                // come after that call. The check compares the number of undo steps.
                w.pageBefore = int(undoSteps(w));
            },
            [](TFtabelle& d) {
                d.PageControl1->setCurrentWidget(d.TScasella);
                // A colour is chosen and a range picked before cancelling, so that anything
                // applied too early would show up as an undo step or a modified book.
                d.BColoreSfondoC->click();
                d.RGapplica->SetItemIndex(2);
                d.BAnnulla->click();
            },
            [](Walk& w) {
                EXPECT_EQ(int(undoSteps(w)), w.pageBefore);
                EXPECT_FALSE(w.form->IsModified());
            }),
        withClipboard({"Copia1", "the selected cell text reaches the clipboard, the cell unchanged",
                              selectedCellPopup,
                              [](Walk& w) {
                                  const QString copied = QGuiApplication::clipboard()->text();
                                  EXPECT_FALSE(copied.isEmpty());
                                  // Just the first three characters are looked for, after
                                  // trimming, so line ends and anything added around the text
                                  // don't matter: a copy of "Nome" is searched for as "Nom".
                                  EXPECT_NE(w.textBefore.find(copied.trimmed().left(3).toStdString()),
                                            std::string::npos);
                                  EXPECT_EQ(cellText(firstCell(w)), w.textBefore);
                                  EXPECT_FALSE(w.form->IsModified());
                              }}),
        withClipboard({"Taglia1", "the selected cell text leaves the cell for the clipboard; undo brings it back",
                              selectedCellPopup,
                              [](Walk& w) {
                                  EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty());
                                  // A smaller size is enough here, since an emptied cell may still
                                  // hold a paragraph and its line break. The undo that follows
                                  // must give back the exact text.
                                  EXPECT_LT(cellText(firstCell(w)).size(), w.textBefore.size());
                                  EXPECT_TRUE(w.form->IsModified());
                                  w.trigger("EditUndoItem");
                                  EXPECT_EQ(cellText(firstCell(w)), w.textBefore);
                              }}),
        withClipboard(
            {"Incolla1", "the cell's copied text is pasted at its end: the cell holds it twice; undo takes it back",
             [](Walk& w) {
                 selectedCellPopup(w);
                 // The copy is made through the program's own command, so the clipboard holds what
                 // the program itself puts there and not plain text set by the test.
                 w.trigger("Copia1");
                 TXBKbox* cell = firstCell(w);
                 ASSERT_NE(cell, nullptr);
                 // Start and end are the same position, which leaves a caret after the text. With
                 // the old selection still in place the paste would replace the text instead of
                 // adding to it.
                 cell->SetSelection(cell->TextEndPos(), cell->TextEndPos());
                 w.form->Editor().SelectionChanged(cell);
                 rightClick(w, cell, "PopupMenuTabella");
             },
             [](Walk& w) {
                 // The check asks for a longer text, not for an exact double, and then for a
                 // single undo to restore the original.
                 EXPECT_GT(cellText(firstCell(w)).size(), w.textBefore.size());
                 EXPECT_TRUE(w.form->IsModified());
                 w.trigger("EditUndoItem");
                 EXPECT_EQ(cellText(firstCell(w)), w.textBefore);
             }}),
        dialogRow<TFaggInTab>(
            "Aggiungi1", "Ok: two rows are added after the clicked cell's", cellTablePopup,
            [](TFaggInTab& d) {
                // Nothing but the number is set, so this row relies on the dialog opening with
                // rows, placed after the clicked one, as its choice.
                d.Enum->SetValue(2);
                d.BOk->click();
            },
            [](Walk& w) {
                // Two more rows add 200 to the packed shape, for example 304 to 504. An added
                // column would change the last two digits and fail the comparison.
                EXPECT_EQ(shownTableShape(w), w.pageBefore + 200);
                EXPECT_TRUE(w.form->IsModified());
            }),
        dialogRow<TFaggInTab>(
            "Aggiungi1", "Cancel: the table keeps its rows and columns", cellTablePopup,
            [](TFaggInTab& d) {
                d.Enum->SetValue(2);
                d.BAnnulla->click();
            },
            [](Walk& w) {
                EXPECT_EQ(shownTableShape(w), w.pageBefore);
                EXPECT_FALSE(w.form->IsModified());
            }),
        dialogRow<TFpropTesto>(
            "Proprietpagina1", "Ok with a new title: the table's page is so titled, also in the saved book",
            [](Walk& w) {
                cellTablePopup(w);
                // From here on pageBefore is the number of the page, replacing the table's shape,
                // and it also finds the page in the saved copy.
                w.pageBefore = w.page();
            },
            [](TFpropTesto& d) {
                // Opened from this item, the dialog has to start on its properties tab, where the
                // title is.
                EXPECT_EQ(d.PageControl1->currentWidget(), d.TSprop);
                d.EditTit->setText(QStringLiteral("Pagina della tabella"));
                d.findChild<QPushButton*>(QStringLiteral("BOk"))->click();
            },
            [](Walk& w) {
                EXPECT_EQ(w.page(), w.pageBefore);
                EXPECT_EQ(shownPage(w)->Record().Page().Title(), "Pagina della tabella");
                auto copy = savedBook(w);
                // Looked up by number and not by title, since the title is what the test has just
                // changed.
                const TXBKoggetto* saved = copy->GetObject(testoHtml, w.pageBefore);
                ASSERT_NE(saved, nullptr);
                EXPECT_EQ(saved->Record().Page().Title(), "Pagina della tabella");
            }),
        dialogRow<TFpropTesto>(
            "Proprietpagina1", "Cancel: the table's page keeps its title",
            [](Walk& w) {
                cellTablePopup(w);
                w.textBefore = shownPage(w)->Record().Page().Title();
            },
            [](TFpropTesto& d) {
                d.EditTit->setText(QStringLiteral("Pagina della tabella"));
                // The dialog is rejected directly, without its cancel button, so the row covers
                // leaving it by any path that ends in a rejection.
                d.reject();
            },
            [](Walk& w) {
                EXPECT_EQ(shownPage(w)->Record().Page().Title(), w.textBefore);
                EXPECT_FALSE(w.form->IsModified());
            }),
        withClipboard({"CopiaSfondo1", "the background picture of the table's page reaches the clipboard",
                              [](Walk& w) {
                                  // No page of the example has a background picture: the
                                  // table's page takes the clickable picture's.
                                  ASSERT_NE(firstTable(w), nullptr);
                                  // Noted now, because clickablePicture goes to another page and
                                  // w.page() would then give that one.
                                  const int tablePage = w.page();
                                  TMyyImage* picture = clickablePicture(w);
                                  ASSERT_TRUE(picture && picture->Object() && picture->Object()->GetImageObject());
                                  // Written straight into the record and not through a command, so
                                  // the book is not marked as modified and the check can still
                                  // require that the copy left it so.
                                  doc(w).GetObject(testoHtml, tablePage)->Record().Page().SetBackgroundPicture(
                                      picture->Object()->GetImageObject()->Index());
                                  // Goes back to the table's page, which is shown again now that
                                  // its record names a picture.
                                  cellTablePopup(w);
                                  const auto* page = dynamic_cast<TXBKtesto*>(shownPage(w));
                                  ASSERT_TRUE(page && page->GetImageObject())
                                      << "the table's page has a background picture";
                              },
                              [](Walk& w) {
                                  const QImage copied = QGuiApplication::clipboard()->image();
                                  // The clipboard was emptied before the start, and Qt gives a
                                  // null image when there is none, so a usable image must come
                                  // from the item.
                                  EXPECT_FALSE(copied.isNull());
                                  EXPECT_GT(copied.width(), 0);
                                  EXPECT_FALSE(w.form->IsModified());
                              }}),
    };
}

void picturePopup(Walk& w)
{
    TMyyImage* image = clickablePicture(w);
    ASSERT_NE(image, nullptr);
    // For the picture rows pageBefore is the width on screen before the command.
    w.pageBefore = image->width();
    rightClick(w, image, "PopupMenuImmagine", QPoint(2, 2));
}

// firstZone brings up the picture's page itself. If there is no zone, the null pointer is reported
// by rightClick.
void zonePopup(Walk& w) { rightClick(w, firstZone(w), "PopupMenuZona"); }

// The page a link row points at, noted by its start for the link dialog.
int& linkTarget()
{
    // Kept outside the walk because pickTarget is handed nothing but the dialog. The value lasts
    // from one row to the next, so each row that uses pickTarget has to set it in its start.
    static int page = -1;
    return page;
}

void pickTarget(TFCollega& d)
{
    d.Pages->ShowPage(linkTarget());
    QTest::mouseClick(d.BOk, Qt::LeftButton);
}

// The picture's page does not refer to the form page yet.
void pictureLinkPopup(Walk& w)
{
    linkTarget() = pageNamed(w, "Modulo");
    TXBKset original;
    ASSERT_TRUE(original.LoadFromFile(w.book));
    // The saved book must not already hold such a reference, or the check after the command would
    // pass without any link having been made.
    ASSERT_FALSE(savedPageRefersTo(original, pageNamed(w, "Le immagini cliccabili"), linkTarget()));
    picturePopup(w);
}

void pictureLinkSaved(Walk& w)
{
    // Asked before saving, because savedBook clears the modified state and tests that it did.
    EXPECT_TRUE(w.form->IsModified());
    auto copy = savedBook(w);
    EXPECT_TRUE(savedPageRefersTo(*copy, pageNamed(w, "Le immagini cliccabili"), linkTarget()));
}

// The special link's target, resolved from the page holding it.
const TXBKoggetto* specialTarget(Walk& w, const TXBKoggetto* link)
{
    // A picture or zone may have no link, or a plain one that points straight at a page; both give
    // null, so a comparison with a real page fails. The shown page has to be the one holding the
    // link, as the reference is resolved from there.
    if (!link || link->Kind() != speclink)
        return nullptr;
    return shownPage(w)->ResolveRef(link->Record().SpecialLink().Target());
}

const TXBKoggetto* coverPage(Walk& w) { return doc(w).GetObject(testoHtml, doc(w).GetCoverPage()); }

// A script the test's settings name as the editor of every picture type: it
// writes the file it was given beside the book and adds a byte after the
// picture's end, a change of the file that leaves the picture as it is.
void harmlessEditor(Walk& w)
{
    const fs::path script = w.config.folder() / "editor.sh";
    const fs::path record = w.config.folder() / "edited.txt";
    {
        // The inner block closes the stream before the script can be run, so the whole text is on
        // disk by then.
        std::ofstream out(script);
        // The script writes its first argument to the record file and then appends one line break
        // to the picture. Paths are quoted, so spaces in them do no harm.
        out << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record.string() << "'\nprintf '\\n' >> \"$1\"\n";
    }
    // A newly written file is not executable, so the owner is given that right before the program
    // tries to start it.
    fs::permissions(script, fs::perms::owner_all);
    // All five types are set, since the row does not look up which one the example's picture has.
    // The check accepts the same five endings.
    for (const char* extension : {"ext\\.gif", "ext\\.jpg", "ext\\.jpeg", "ext\\.png", "ext\\.bmp"}) {
        WriteSubOptionInt(extension, "comp", 3);
        WriteSubOption(extension, "appPath", script.string());
    }
}

std::string editedFile(Walk& w)
{
    std::ifstream in(w.config.folder() / "edited.txt");
    std::string file;
    // If the script did not run there is no file, the read fails and the string stays empty. The
    // cancel row takes that as proof that no editor started.
    std::getline(in, file);
    return file;
}

// The clicked picture copied through its pop-up, and its pop-up opened again.
void copiedPicturePopup(Walk& w)
{
    // Called for its effect of showing the picture's page, so that the count on the next line is
    // made there.
    clickablePicture(w);
    w.pageBefore = int(embedded(w));
    rightClick(w, clickablePicture(w), "PopupMenuImmagine", QPoint(2, 2));
    w.trigger("Copia5");
    // Copying must not touch the book, so that the modified state seen after the paste belongs to
    // the paste.
    ASSERT_FALSE(w.form->IsModified());
    rightClick(w, clickablePicture(w), "PopupMenuImmagine", QPoint(2, 2));
}

std::vector<EffectRow> pictureRows()
{
    return {
        dialogRow<TFPropImm>(
            "ProprietaImmag2", "Ok at 50%: the clicked picture is shown at half its size", picturePopup,
            [](TFPropImm& d) {
                // A click toggles the box, so it is clicked just when it is off. Left in the other
                // state, the 50 typed below would not be a percentage.
                if (!d.CBpercent->isChecked())
                    d.CBpercent->click();
                d.EditX->SetValue(50);
                d.EditY->SetValue(50);
                d.BOk->click();
            },
            [](Walk& w) {
                // With a width of 301 before, the integer half is 150, and 148 to 152 are accepted
                // to allow for rounding. The picture has to start at its full size for 50% to mean
                // half of what was shown.
                EXPECT_NEAR(clickablePicture(w)->width(), w.pageBefore / 2, 2);
                EXPECT_TRUE(w.form->IsModified());
            }),
        dialogRow<TFPropImm>(
            "ProprietaImmag2", "Cancel: the picture keeps its size", picturePopup,
            [](TFPropImm& d) {
                d.EditX->SetValue(50);
                d.BAnnulla->click();
            },
            [](Walk& w) {
                EXPECT_EQ(clickablePicture(w)->width(), w.pageBefore);
                EXPECT_FALSE(w.form->IsModified());
            }),
        dialogRow<TFeditImg>(
            "Edita3", "Ok: the editor set for pictures is started on the clicked picture's file",
            [](Walk& w) {
                // The editor is set before the dialog opens, so that the confirmed command finds
                // the script and not a real program.
                harmlessEditor(w);
                picturePopup(w);
            },
            [](TFeditImg& d) {
                // The dialog has to be working on the picture placed on the page, the one that was
                // clicked.
                EXPECT_EQ(d.Mode, 0);
                EXPECT_NE(d.PlacedImage, nullptr);
                QTest::mouseClick(d.Bok, Qt::LeftButton);
            },
            [](Walk& w) {
                const std::string file = editedFile(w);
                ASSERT_FALSE(file.empty()) << "the editor did not run";
                const std::string extension = fs::path(file).extension().string();
                EXPECT_TRUE(extension == ".gif" || extension == ".jpg" || extension == ".png"
                            || extension == ".jpeg" || extension == ".bmp")
                    << file;
                // The byte added after the picture's end changes the file but not its size in
                // pixels, so the width stays the same.
                EXPECT_EQ(clickablePicture(w)->width(), w.pageBefore);
            }),
        dialogRow<TFeditImg>(
            "Edita3", "Cancel: no editor runs and the picture stays",
            [](Walk& w) {
                harmlessEditor(w);
                picturePopup(w);
            },
            [](TFeditImg& d) { d.Bannulla->click(); },
            [](Walk& w) {
                EXPECT_TRUE(editedFile(w).empty());
                EXPECT_FALSE(w.form->IsModified());
            }),
        // Pasting onto the clicked picture replaces it with the clipboard's:
        // the picture from the clipboard, then its properties.
        withClipboard(twoDialogRow<TFimgFromClip, TFPropImm>(
            "Incolla5", "Ok: the picture copied is pasted over the clicked one, which it replaces",
            copiedPicturePopup, [](TFimgFromClip& d) { QTest::mouseClick(d.BOk, Qt::LeftButton); },
            [](TFPropImm& d) { d.BOk->click(); },
            [](Walk& w) {
                // The count is the same as before the paste because one picture took the other's
                // place; an extra picture would make it one more.
                EXPECT_EQ(int(embedded(w)), w.pageBefore);
                EXPECT_TRUE(w.form->IsModified());
            })),
        withClipboard(dialogRow<TFimgFromClip>(
            "Incolla5", "Cancel: the page keeps its pictures, the clicked one showing what it showed",
            [](Walk& w) {
                copiedPicturePopup(w);
                // The count alone could not tell a replaced picture from an untouched one, so the
                // index of the image shown is kept as well.
                w.textBefore = std::to_string(clickablePicture(w)->Object()->GetImageObject()->Index());
            },
            [](TFimgFromClip& d) { d.BAnnulla->click(); },
            [](Walk& w) {
                EXPECT_EQ(int(embedded(w)), w.pageBefore);
                ASSERT_TRUE(clickablePicture(w) && clickablePicture(w)->Object()->GetImageObject());
                EXPECT_EQ(std::to_string(clickablePicture(w)->Object()->GetImageObject()->Index()), w.textBefore);
            })),
        dialogRow<TFCollega>(
            "Definiscicollegamento3", "Ok on the form page: the clicked picture links to it, in the saved book too",
            pictureLinkPopup, pickTarget,
            [](Walk& w) {
                // A plain link is the page object itself, so the two pointers are compared
                // directly. The special links further down have to be resolved first.
                EXPECT_EQ(clickablePicture(w)->LinkObject(), doc(w).GetObject(testoHtml, linkTarget()));
                pictureLinkSaved(w);
            }),
        dialogRow<TFCollega>(
            "Definiscicollegamento3", "Cancel: the picture's link stays",
            [](Walk& w) {
                picturePopup(w);
                // No link is noted as an empty text, so the check handles a picture with and
                // without a link in the same way.
                w.textBefore = clickablePicture(w)->LinkObject()
                                   ? std::to_string(clickablePicture(w)->LinkObject()->GetRef())
                                   : std::string();
            },
            [](TFCollega& d) { d.BAnnulla->click(); },
            [](Walk& w) {
                TXBKoggetto* link = clickablePicture(w)->LinkObject();
                EXPECT_EQ(link ? std::to_string(link->GetRef()) : std::string(), w.textBefore);
                EXPECT_FALSE(w.form->IsModified());
            }),
        twoDialogRow<TFLinkAction, TFCollega>(
            "Definiscicollegamentospeciale3",
            "Ok on a pop-up window of the form page: the picture gets a special link to it, in the saved book too",
            pictureLinkPopup,
            [](TFLinkAction& d) {
                // The target of this special link is chosen in a second dialog, which pickTarget
                // answers after this one is confirmed.
                d.PageControl1->setCurrentWidget(d.TSfinestra);
                d.RGpopup->button(1)->click();
                d.BOk->click();
            },
            pickTarget,
            [](Walk& w) {
                // The link object stands between the picture and the page, so its target is
                // resolved before being compared. Finding the picture also brings up the page from
                // which the reference is resolved.
                EXPECT_EQ(specialTarget(w, clickablePicture(w)->LinkObject()),
                          doc(w).GetObject(testoHtml, linkTarget()));
                pictureLinkSaved(w);
            }),
        dialogRow<TFLinkAction>(
            "Definiscicollegamentospeciale3", "Cancel: the picture keeps no special link",
            [](Walk& w) {
                picturePopup(w);
                TXBKoggetto* link = clickablePicture(w)->LinkObject();
                w.textBefore = link ? std::to_string(link->GetRef()) : std::string();
            },
            [](TFLinkAction& d) { d.BAnnulla->click(); },
            [](Walk& w) {
                TXBKoggetto* link = clickablePicture(w)->LinkObject();
                EXPECT_EQ(link ? std::to_string(link->GetRef()) : std::string(), w.textBefore);
                EXPECT_FALSE(w.form->IsModified());
            }),
        {"Copertina3", "the picture clicked is linked to the cover: the link's target is the cover page",
         picturePopup,
         [](Walk& w) {
             TMyyImage* image = clickablePicture(w);
             // No dialog is expected here, so this is a plain row: it opens the pop-up, the item
             // runs, and the link is read back.
             ASSERT_TRUE(image && image->LinkObject());
             EXPECT_EQ(specialTarget(w, image->LinkObject()), coverPage(w));
             EXPECT_TRUE(w.form->IsModified());
         }},
    };
}

std::vector<EffectRow> zoneRows()
{
    return {
        twoDialogRow<TFLinkAction, TFCollega>(
            "Definiscicollegamentospeciale2", "Ok on a pop-up window of the form page: the zone's link leads there",
            [](Walk& w) {
                // Set before the pop-up opens, as pickTarget reads it once the second dialog comes
                // up.
                linkTarget() = pageNamed(w, "Modulo");
                zonePopup(w);
            },
            [](TFLinkAction& d) {
                d.PageControl1->setCurrentWidget(d.TSfinestra);
                d.RGpopup->button(1)->click();
                d.BOk->click();
            },
            pickTarget,
            [](Walk& w) {
                TMyyZona* zone = firstZone(w);
                ASSERT_NE(zone, nullptr);
                EXPECT_EQ(specialTarget(w, zone->LinkObject()), doc(w).GetObject(testoHtml, linkTarget()));
                EXPECT_TRUE(w.form->IsModified());
            }),
        // The picture selected while the dialog is open (focus coming back
        // to the page): the link still goes on the zone the command was for.
        twoDialogRow<TFLinkAction, TFCollega>(
            "Definiscicollegamentospeciale2", "Ok after the picture was selected meanwhile: the zone's link leads there",
            [](Walk& w) {
                linkTarget() = pageNamed(w, "Modulo");
                zonePopup(w);
            },
            [](TFLinkAction& d) {
                // The answer receives the dialog and not the walk, so the main form is reached
                // through the dialog's parent.
                auto* form = qobject_cast<writer::TMainForm*>(d.parentWidget());
                ASSERT_NE(form, nullptr);
                const auto images = form->Editor().MainPageView()->findChildren<TMyyImage*>();
                ASSERT_FALSE(images.isEmpty());
                // Makes the picture the edited object while the dialog is open. If the command
                // took its object on closing instead of on opening, the link would land on the
                // picture and the check on the zone would fail.
                form->Editor().DoEditStart(images.front());
                d.PageControl1->setCurrentWidget(d.TSfinestra);
                d.RGpopup->button(1)->click();
                d.BOk->click();
            },
            pickTarget,
            [](Walk& w) {
                TMyyZona* zone = firstZone(w);
                ASSERT_NE(zone, nullptr);
                EXPECT_EQ(specialTarget(w, zone->LinkObject()), doc(w).GetObject(testoHtml, linkTarget()));
            }),
        dialogRow<TFLinkAction>(
            "Definiscicollegamentospeciale2", "Cancel: the zone keeps its link",
            [](Walk& w) {
                TMyyZona* zone = firstZone(w);
                ASSERT_NE(zone, nullptr);
                // Noted before the pop-up opens, with an empty text for a zone without a link, so
                // the check compares like with like.
                w.textBefore = zone->LinkObject() ? std::to_string(zone->LinkObject()->GetRef()) : std::string();
                zonePopup(w);
            },
            [](TFLinkAction& d) { d.BAnnulla->click(); },
            [](Walk& w) {
                TMyyZona* zone = firstZone(w);
                ASSERT_NE(zone, nullptr);
                EXPECT_EQ(zone->LinkObject() ? std::to_string(zone->LinkObject()->GetRef()) : std::string(),
                          w.textBefore);
                EXPECT_FALSE(w.form->IsModified());
            }),
        {"Definiscicollancora1", "after an anchor is put in the text, the zone's link goes to that anchor",
         [](Walk& w) {
             w.show(w.textPage);
             w.trigger("Ancora1");
             // The item links to the last anchor put in, so one must exist; -1 stands for none.
             // The anchor goes in first, since zonePopup then leaves the text page for the
             // picture's.
             ASSERT_NE(w.form->LastAnchor(), -1);
             zonePopup(w);
         },
         [](Walk& w) {
             TMyyZona* zone = firstZone(w);
             ASSERT_TRUE(zone && zone->LinkObject());
             // The kind is asserted first, because the next line reads the record as a special
             // link, which would be meaningless for another kind of object.
             ASSERT_EQ(zone->LinkObject()->Kind(), speclink);
             EXPECT_EQ(zone->LinkObject()->Record().SpecialLink().Anchor(), w.form->LastAnchor());
             EXPECT_TRUE(w.form->IsModified());
         }},
    };
}

} // namespace

std::vector<EffectRow> PopupTableImageZoneRows()
{
    std::vector<EffectRow> rows;
    // The three functions have the same type, so they can be listed as pointers and called in
    // turn. The rows come out as table, picture, zone, in the order each function gives them.
    for (auto family : {tablePopupRows, pictureRows, zoneRows}) {
        std::vector<EffectRow> more = family();
        rows.insert(rows.end(), more.begin(), more.end());
    }
    return rows;
}

} // namespace kq::effectwalk
