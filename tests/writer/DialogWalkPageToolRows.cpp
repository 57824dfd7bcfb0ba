// Dialog-walk rows of the page tools: the frame-set properties, the slide
// show, the index and the new hypertext; read back from the page records,
// the frames shown, the text inserted and the book opened.
#include "tests/writer/DialogWalk.h"

#include "tests/support/ExampleBook.h"

#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKFrame.h"
#include "editor/qt/TXBKbox.h"
#include "model/ObjectRecord.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "components/qt/TOzFileListView.h"
#include "writer/dialogs/base/FileBrowser.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/base/RadioGroup.h"
#include "writer/dialogs/pages/SlideList.h"
#include "writer/dialogs/pages/TFNewHyp.h"
#include "writer/dialogs/pages/TFindice.h"
#include "writer/dialogs/pages/TFpropCorn.h"
#include "writer/dialogs/pages/TFslides.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <fstream>

namespace kq::dialogwalk {

namespace {

// --- frame-set properties

std::string framesShown(Walk& w)
{
    // Leaf frames alone are listed, since a frame with children is only a split and shows no page
    // of its own. Each gives its name, a colon, its page number and a space, so two frames on
    // pages 3 and 5 read "Sopra:3 Sotto:5 ". The openings below compare this text before and after
    // the dialog.
    std::string shown;
    for (TXBKFrame* frame : w.form->Editor().findChildren<TXBKFrame*>())
        if (!frame->HasChildren())
            shown += frame->Record().Name() + ":" + std::to_string(frame->PageNumber()) + " ";
    return shown;
}

// Looks the frame up by exact name in the dialog's own layout, not in the editor's page. The
// result is null when no frame has that name, and the steps use that null to tell whether a rename
// or an undo took effect.
TXBKFrame* layoutFrame(TFpropCorn& d, const char* name)
{
    for (TXBKFrame* frame : d.InsiemeCorniciFrame->findChildren<TXBKFrame*>())
        if (frame->Record().Name() == name)
            return frame;
    return nullptr;
}

// The assertion inside returns from this helper alone: after a frame is not found, the calling
// step still runs its remaining lines, and their expectations then fail as well.
void clickFrame(TFpropCorn& d, const char* name)
{
    TXBKFrame* frame = layoutFrame(d, name);
    ASSERT_NE(frame, nullptr) << name;
    QTest::mouseClick(frame, Qt::LeftButton, {}, frame->rect().center());
    pump();
}

// These steps run in order on one open dialog and build on each other. The frame clicked in the
// second step stays selected for the page change, the rename and the size, and the check after Ok
// needs both the new page and the new name.
std::vector<Control<TFpropCorn>> frameSetControls()
{
    return {
        {"form", "\"Proprietà insieme cornici\" on the layout of the page: its two frames",
         [](Walk&, TFpropCorn& d) {
             EXPECT_EQ(d.windowTitle(), QStringLiteral("Proprietà insieme cornici"));
             EXPECT_EQ(d.PageControl1->currentWidget(), d.TScornici);
             EXPECT_NE(layoutFrame(d, "Sopra"), nullptr);
             EXPECT_NE(layoutFrame(d, "Sotto"), nullptr);
             // The choices for a frame stay hidden until one is clicked; the next step expects
             // them visible after its click.
             EXPECT_FALSE(d.RGnuova->isVisible());
         }},
        {"InsiemeCorniciFrame", "a frame clicked: its name, its page in the list and the preview",
         [](Walk& w, TFpropCorn& d) {
             clickFrame(d, "Sotto");
             EXPECT_EQ(d.EnomeCor->text(), QStringLiteral("Sotto"));
             EXPECT_TRUE(d.RGnuova->isVisible());
             EXPECT_EQ(d.PagePanel->SelectedPage(), pageNamed(w, "Come si legge un ipertesto"));
             // The dialog's list and its preview must agree: both follow the page that the clicked
             // frame shows.
             EXPECT_EQ(d.InsiemeCornici1->MainPageNumber(), pageNamed(w, "Come si legge un ipertesto"));
         }},
        {"XBKListViewPag", "another page chosen for the frame",
         [](Walk& w, TFpropCorn& d) {
             clickRowShowing(d.PagePanel->XBKListViewPag->CurrentView(), QStringLiteral("Modulo"));
             // The preview follows the list at once, before Ok, and choosing a page also leaves
             // the radio group on its first item.
             EXPECT_EQ(d.InsiemeCornici1->MainPageNumber(), pageNamed(w, "Modulo"));
             EXPECT_EQ(d.RGnuova->ItemIndex(), 0);
         }},
        {"EnomeCor", "the frame renamed with a 25-character name", [](Walk&, TFpropCorn& d) {
             typeInto(d.EnomeCor, QStringLiteral("UnNomeMoltoLungoPerCornice"));
             // The layout keeps just the first 19 characters, "UnNomeMoltoLungoPer", and already
             // does so while the dialog is open. Since the lookup is exact, a name kept whole
             // would not be found here.
             EXPECT_EQ(layoutFrame(d, "UnNomeMoltoLungoPer") != nullptr, true);
         }},
        {"RGdim", "\"fissa\" with 150 pixels", [](Walk&, TFpropCorn& d) {
             click(d.RGdim->Item(1));
             typeInto(d.EditPerc, QStringLiteral("150"));
             // Return goes to the edit field and must not end the dialog, because the steps after
             // this one and the Ok click still need it open.
             QTest::keyClick(d.EditPerc, Qt::Key_Return);
         }},
        {"CBborder", "border on, scrolling off", [](Walk&, TFpropCorn& d) {
             // A click toggles the box, so it is sent only when the state differs from the one
             // wanted. The result is then the same whatever the page's settings were at opening.
             if (!d.CBborder->isChecked())
                 click(d.CBborder);
             if (d.CBscroll->isChecked())
                 click(d.CBscroll);
         }},
        {"BSalva", "\"Salva...\" writes the edited layout to the file named",
         [](Walk& w, TFpropCorn& d) {
             // The file name has to be queued before the click, because the save runs inside the
             // click and asks for it there. The size is read straight afterwards; if nothing was
             // written, file_size throws instead of giving 0.
             w.dialogs->files.push_back(w.config.folder() / "disposizione.frm");
             click(d.BSalva);
             EXPECT_GT(fs::file_size(w.config.folder() / "disposizione.frm"), 0u);
         }},
    };
}

// Each opening names the menu action, then what to prepare before the dialog opens, the steps
// inside it, the step that closes it, and the check made once it is closed. The three cover Ok
// after edits, Cancel after an undo, and a layout copied from another page.
std::vector<Opening> frameSetOpenings()
{
    const auto framedPage = [](Walk& w) {
        w.show(pageNamed(w, "Due cornici"));
        // The frames can be recorded only once the page is shown. The text is kept for the Cancel
        // opening, which expects exactly the same names and pages afterwards.
        w.textBefore = framesShown(w);
    };
    return {
        modal<TFpropCorn>("Gestionecorniciavanzata1", framedPage, frameSetControls(),
                          {"BOk", "Ok: the lower frame, renamed to 19 characters, shows \"Modulo\"",
                           [](Walk&, TFpropCorn& d) { click(d.BOk); }},
                          [](Walk& w) {
                              // One search covers both edits, the name and the page: if "Modulo"
                              // were page 7, the text sought would be "UnNomeMoltoLungoPer:7". On
                              // failure the whole list of frames is printed.
                              EXPECT_NE(framesShown(w).find("UnNomeMoltoLungoPer:" + std::to_string(pageNamed(w, "Modulo"))),
                                        std::string::npos)
                                  << framesShown(w);
                              EXPECT_TRUE(w.form->IsModified());
                          }),
        modal<TFpropCorn>("Gestionecorniciavanzata1", framedPage,
                          {{"BriprisOrig", "\"Undo\" takes the edits back", [](Walk&, TFpropCorn& d) {
                                clickFrame(d, "Sotto");
                                typeInto(d.EnomeCor, QStringLiteral("Altro"));
                                click(d.BriprisOrig);
                                // Typing a name renames the frame in the layout immediately, so
                                // "Sotto" can be found again only if the undo has reversed
                                // "Altro".
                                EXPECT_NE(layoutFrame(d, "Sotto"), nullptr);
                            }}},
                          {"BAnnulla", "Cancel: the page keeps its frames", [](Walk&, TFpropCorn& d) { click(d.BAnnulla); }},
                          [](Walk& w) {
                              EXPECT_EQ(framesShown(w), w.textBefore);
                              EXPECT_FALSE(w.form->IsModified());
                          }),
        modal<TFpropCorn>("Gestionecorniciavanzata1", [](Walk& w) { w.show(w.textPage); },
                          {{"TScopia", "\"Copia da altra pagina\": the pages counted; \"Due cornici\" previewed",
                            [](Walk& w, TFpropCorn& d) {
                                clickTab(d.PageControl1, d.TScopia);
                                // The label's opening bracket is enough here; the count inside it
                                // depends on the example book and is left unchecked.
                                EXPECT_TRUE(d.LabelNum->text().startsWith(QStringLiteral("(")));
                                clickRowShowing(d.CopyPanel->XBKListViewPag->CurrentView(), QStringLiteral("Due cornici"));
                                EXPECT_EQ(d.Preview->MainPageNumber(), pageNamed(w, "Due cornici"));
                            }},
                           {"BCopia1", "\"Copia layout\" copies its frames into the editor tab", [](Walk&, TFpropCorn& d) {
                                click(d.BCopia1);
                                // Copying also brings the editor tab back to the front, and the
                                // frame found there comes from the copied layout, as this opening
                                // starts on the plain text page.
                                EXPECT_EQ(d.PageControl1->currentWidget(), d.TScornici);
                                EXPECT_NE(layoutFrame(d, "Sopra"), nullptr);
                            }}},
                          {"BOk", "Ok: the text page is split into the two frames", [](Walk&, TFpropCorn& d) { click(d.BOk); }},
                          [](Walk& w) {
                              const std::string shown = framesShown(w);
                              EXPECT_NE(shown.find("Sopra"), std::string::npos) << shown;
                              EXPECT_NE(shown.find("Sotto"), std::string::npos) << shown;
                              // The page's own record must carry the layout too, not just the
                              // editor's widgets. Layout 0 is accepted as a valid one; a negative
                              // value fails.
                              EXPECT_GE(doc(w).GetObject(testoHtml, w.textPage)->Record().Page().FrameLayout(), 0);
                          }),
    };
}

// --- the slide show

SlideList* slides(TFslides& d) { return d.ListView1; }

// Titles are read from column 0, top to bottom, so the result gives the order of the chain as well
// as its contents. Column 1 holds the delay.
std::vector<std::string> slideNames(TFslides& d)
{
    std::vector<std::string> names;
    for (int i = 0; i < slides(d)->topLevelItemCount(); ++i)
        names.push_back(slides(d)->topLevelItem(i)->text(0).toStdString());
    return names;
}

// The steps share one list, and its state matters from step to step: "Indice" at first, then
// "Indice, Modulo", swapped by the move up and restored by the move down. The cover is the
// starting page and is not a row itself.
std::vector<Control<TFslides>> slideControls()
{
    return {
        {"form", "\"Diapositive\" from the cover: its chain, the contents after it",
         [](Walk&, TFslides& d) {
             EXPECT_EQ(d.windowTitle(), QStringLiteral("Diapositive"));
             EXPECT_EQ(d.LpagCorr->text(), QStringLiteral("Copertina"));
             EXPECT_EQ(slideNames(d), std::vector<std::string> {"Indice"});
         }},
        {"BAddPage", "the page chosen added with the delay set",
         [](Walk&, TFslides& d) {
             // The delay is typed before the page is added, since this field serves the page about
             // to be added; EtempoCorr is the one that edits a slide already listed.
             typeInto(d.Etempo, QStringLiteral("4"));
             clickRowShowing(d.XBKListViewPag->CurrentView(), QStringLiteral("Modulo"));
             click(d.BAddPage);
             EXPECT_EQ(slideNames(d).size(), 2u);
         }},
        {"BAddPage", "a page already listed is only selected",
         [](Walk&, TFslides& d) {
             clickRowShowing(d.XBKListViewPag->CurrentView(), QStringLiteral("Modulo"));
             click(d.BAddPage);
             // The count stays at 2, and the click leaves "Modulo" selected in row 1, which is the
             // row the next step moves.
             EXPECT_EQ(slideNames(d).size(), 2u);
         }},
        {"Bup", "the selected slide moves up", [](Walk&, TFslides& d) {
             // The row is taken before the click and the current item is fetched afresh
             // afterwards. With "Modulo" selected this goes from row 1 to row 0, and the selection
             // must travel with the slide.
             const int row = slides(d)->RowOfRef(SlideList::ItemRef(*slides(d)->currentItem()));
             click(d.Bup);
             EXPECT_EQ(slides(d)->indexOfTopLevelItem(slides(d)->currentItem()), row - 1);
         }},
        {"Bdown", "and down again", [](Walk&, TFslides& d) {
             click(d.Bdown);
             // Back in row 1, "Modulo" again follows "Indice". The check on the saved book relies
             // on that order.
             EXPECT_EQ(slides(d)->indexOfTopLevelItem(slides(d)->currentItem()), 1);
         }},
        {"EtempoCorr", "the selected slide's delay edited", [](Walk&, TFslides& d) {
             // Row 0 is "Indice", so the 9 typed here is the delay later expected in that page's
             // record.
             clickRow(*slides(d), 0);
             typeInto(d.EtempoCorr, QStringLiteral("9"));
             EXPECT_EQ(slides(d)->topLevelItem(0)->text(1), QStringLiteral("9"));
         }},
        {"CBpreview", "a slide clicked shows in the preview while \"Preview\" is on", [](Walk& w, TFslides& d) {
             if (!d.CBpreview->isChecked())
                 click(d.CBpreview);
             clickRow(*slides(d), 1);
             EXPECT_EQ(d.Preview->MainPageNumber(), pageNamed(w, "Modulo"));
             // The box is known to be on at this point, so one click turns it off, and that must
             // empty the preview instead of leaving the last page in it.
             click(d.CBpreview);
             EXPECT_EQ(d.Preview->CurrentPageObject(), nullptr);
         }},
    };
}

std::vector<Opening> slideOpenings()
{
    const auto cover = [](Walk& w) { w.show(doc(w).GetCoverPage()); };
    // Finds a page by title in the open document. The checks capture this lambda by value because
    // they run after this function has returned, when a reference to it would dangle.
    const auto page = [](Walk& w, const char* title) { return doc(w).GetObject(testoHtml, pageNamed(w, title)); };
    return {
        modal<TFslides>("Slides1", cover, slideControls(),
                        {"BOk", "Ok: cover -> Indice (9 s) -> Modulo, in the book saved",
                         [](Walk&, TFslides& d) { click(d.BOk); }},
                        [page](Walk& w) {
                            // The saved book is a separate set that owns its objects, so it has to
                            // stay alive while the contents page is read. The page is looked up by
                            // title in that set, while the expected link is the reference of
                            // "Modulo" in the open document.
                            std::unique_ptr<TXBKset> saved = savedBook(w);
                            const TXBKoggetto* contents = saved->GetObject(testoHtml, pageIn(*saved, "Indice"));
                            // A slide's link and delay are stored in the record of the page
                            // itself: "Indice" holds the reference to the page after it and its
                            // own 9 seconds.
                            EXPECT_EQ(contents->Record().Page().NextSlide(), page(w, "Modulo")->GetRef());
                            EXPECT_EQ(contents->Record().Page().SlideDelay(), 9);
                        }),
        modal<TFslides>("Slides1", cover,
                        {{"Btutte", "\"Tutte (0,1..)\": every page after the cover, in index order", [](Walk& w, TFslides& d) {
                              click(d.Btutte);
                              int live = 0;
                              doc(w).ForEachLive(testoHtml, [&](TXBKoggetto&) { ++live; });
                              // The cover starts the chain and gets no row, hence one less than
                              // the live pages: 12 pages would give 11 rows.
                              EXPECT_EQ(int(slideNames(d).size()), live - 1);
                              EXPECT_EQ(slideNames(d).front(), "Indice");
                          }},
                         {"BCanc", "the selected slide removed, the next one selected", [](Walk&, TFslides& d) {
                              clickRow(*slides(d), 0);
                              const std::size_t before = slideNames(d).size();
                              click(d.BCanc);
                              EXPECT_EQ(slideNames(d).size(), before - 1);
                              // With row 0 removed, the following slide moves up into row 0 and
                              // must be the current one. If nothing were selected the index would
                              // be -1.
                              EXPECT_EQ(slides(d)->indexOfTopLevelItem(slides(d)->currentItem()), 0);
                          }},
                         {"SpeedButton4", "\"Tutte (A,B..)\": every page in title order", [](Walk&, TFslides& d) {
                              click(d.SpeedButton4);
                              const auto names = slideNames(d);
                              // The comparison is on the bytes of the titles, so capitals come
                              // before small letters; equal titles next to each other are
                              // accepted.
                              EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
                          }}},
                        {"BAnnulla", "Cancel: the chain unchanged", [](Walk&, TFslides& d) { click(d.BAnnulla); }},
                        [page](Walk& w) {
                            // The list was refilled twice and shortened once before Cancel, yet
                            // the open document must still lead from the cover to "Indice".
                            EXPECT_EQ(page(w, "Copertina")->Record().Page().NextSlide(), page(w, "Indice")->GetRef());
                            EXPECT_FALSE(w.form->IsModified());
                        }),
    };
}

// --- the index

void caretInTextPage(Walk& w)
{
    // The page is shown first because the text box is taken from what is on display. Equal start
    // and end positions make a caret with no selection, and the editor is then told of the change
    // explicitly.
    w.show(w.textPage);
    TXBKbox* b = w.box();
    b->setFocus();
    b->SetSelection(b->TextStartPos(), b->TextStartPos());
    w.form->Editor().SelectionChanged(b);
    // The paragraph count is the baseline for the checks below: 3 more after an insertion, the
    // same number when nothing is inserted.
    w.pageBefore = int(b->ParagraphList().size());
}

// The three openings cover an index of chosen pages, an empty choice confirmed with Ok, and
// changes dropped with Cancel. All start with the caret at the beginning of the text page.
std::vector<Opening> indexOpenings()
{
    return {
        modal<TFindice>("Indice1", caretInTextPage,
                        {{"form", "\"Inserisci indice\" on \"Lineare\", the current frame for the clicks", [](Walk&, TFindice& d) {
                              EXPECT_EQ(d.windowTitle(), QStringLiteral("Inserisci indice"));
                              EXPECT_EQ(d.PageControl1->currentWidget(), d.TSlineare);
                              EXPECT_FALSE(d.PageControl1->isTabVisible(d.PageControl1->indexOf(d.TSgerarchico)));
                              // Item 1 is the current frame. The later steps use item 0 for the
                              // whole page and item 2 for a frame given by name.
                              EXPECT_EQ(d.RGcoll->ItemIndex(), 1);
                          }},
                         {"CBsel", "only the pages selected: \"Modulo\" and \"Le tabelle\"", [](Walk&, TFindice& d) {
                              click(d.CBsel);
                              clickRowShowing(d.XBKListViewPag->CurrentView(), QStringLiteral("Modulo"));
                              QAbstractItemView& view = d.XBKListViewPag->CurrentView();
                              const int second = rowShowing(view, QStringLiteral("Le tabelle"));
                              // Holding Ctrl adds the second row to the selection, where a plain
                              // click would replace "Modulo". The click goes to the viewport
                              // because the row's rectangle is in viewport coordinates.
                              QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier,
                                                view.visualRect(view.model()->index(second, 0)).center());
                          }},
                         {"RGcoll", "\"l'intera pagina\"", [](Walk&, TFindice& d) { click(d.RGcoll->Item(0)); }}},
                        {"BOk", "Ok: two linked paragraphs after the caret's, before the empty rest of its split",
                         [](Walk&, TFindice& d) { click(d.BOk); }},
                        [](Walk& w) {
                            // Two links plus the paragraph split at the caret make 3: a page of 10
                            // paragraphs ends with 13.
                            EXPECT_EQ(int(w.box()->ParagraphList().size()), w.pageBefore + 3) << w.text();
                            EXPECT_NE(w.text().find("Modulo"), std::string::npos);
                            EXPECT_NE(w.text().find("Le tabelle"), std::string::npos);
                            EXPECT_TRUE(w.form->IsModified());
                        }),
        modal<TFindice>("Indice1", caretInTextPage,
                        {{"CBsel", "\"prendi solo le pagine selezionate\" with none selected", [](Walk&, TFindice& d) {
                              click(d.CBsel);
                              // The selection is cleared explicitly, so the test does not depend
                              // on whether the list opens with a row selected. No pages chosen
                              // must then mean no paragraphs, not even an empty one or a split.
                              d.XBKListViewPag->CurrentView().clearSelection();
                          }}},
                        {"BOk", "Ok: nothing inserted", [](Walk&, TFindice& d) { click(d.BOk); }},
                        [](Walk& w) { EXPECT_EQ(int(w.box()->ParagraphList().size()), w.pageBefore); }),
        modal<TFindice>("Indice1", caretInTextPage,
                        {{"TSpredef", "\"Ordine predefinito\" with the reading order tree", [](Walk&, TFindice& d) {
                              clickTab(d.PageControl1, d.TSpredef);
                          }},
                         {"Eframe", "\"la cornice\" named \"destra\"", [](Walk&, TFindice& d) {
                              // The named frame is chosen before its name is typed, so the field
                              // is filled for the choice it belongs to.
                              click(d.RGcoll->Item(2));
                              typeInto(d.Eframe, QStringLiteral("destra"));
                          }}},
                        {"BAnnulla", "Cancel: nothing inserted", [](Walk&, TFindice& d) { click(d.BAnnulla); }},
                        [](Walk& w) {
                            EXPECT_EQ(int(w.box()->ParagraphList().size()), w.pageBefore);
                            EXPECT_FALSE(w.form->IsModified());
                        }),
    };
}

// --- the new hypertext

int livePagesOf(TXBKset& set)
{
    // Counts the live text pages of a set, so that a new book can be compared with its template
    // without relying on titles.
    int n = 0;
    set.ForEachLive(testoHtml, [&](TXBKoggetto&) { ++n; });
    return n;
}

std::vector<Opening> newBookOpenings()
{
    const auto bookCopy = [](Walk& w) {
        // One call makes both folders, and the book can be copied only after "libri" exists. The
        // result holds a subfolder and a book, one row of each kind for the steps. The copy throws
        // if the file is already there, so the configuration folder must be fresh for each
        // opening.
        fs::create_directories(w.config.folder() / "libri" / "cartella");
        fs::copy_file(w.book, w.config.folder() / "libri" / "modello.xbk");
    };
    return {
        modal<TFNewHyp>(
            "Nuovoda1", nullptr,
            {{"form", "\"Nuovo ipertesto:\" on its templates, the first chosen and previewed",
              [](Walk&, TFNewHyp& d) {
                  EXPECT_EQ(d.windowTitle(), QStringLiteral("Nuovo ipertesto:"));
                  EXPECT_EQ(d.PageControl1->currentWidget(), d.TSmodel);
                  EXPECT_FALSE(d.Modelli->SelectedFile().isEmpty());
                  EXPECT_NE(d.PreviewMod->CurrentPageObject(), nullptr);
                  EXPECT_TRUE(d.BOk->isEnabled());
              }},
             {"ModelliList", "another template clicked shows in the preview",
              [](Walk&, TFNewHyp& d) {
                  QAbstractItemView& list = d.Modelli->OzFileListView1->CurrentView();
                  // The next click is on row 1, so at least two templates are needed; with fewer,
                  // this step stops here.
                  ASSERT_GE(list.model()->rowCount(), 2);
                  const QString before = d.Modelli->SelectedFile();
                  clickRow(list, 1);
                  EXPECT_NE(d.Modelli->SelectedFile(), before);
                  EXPECT_NE(d.PreviewMod->CurrentPageObject(), nullptr);
              }},
             {"EditMod", "Enter searches the templates after the one selected, without wrapping; again, from the first",
              [](Walk&, TFNewHyp& d) {
                  typeInto(d.Modelli->EditFile, QStringLiteral("Libro"));
                  // The previous step left row 1 selected and the search starts below it, so the
                  // first Enter finds nothing, clears the selection and turns Ok off. With no
                  // selection the second Enter starts from the top and finds "Libro.xbk". The
                  // dialog must survive both, as Enter may not act as Ok.
                  QTest::keyClick(d.Modelli->EditFile, Qt::Key_Return);
                  EXPECT_TRUE(d.isVisible());
                  EXPECT_TRUE(d.Modelli->SelectedFile().isEmpty()) << d.Modelli->SelectedFile().toStdString();
                  EXPECT_FALSE(d.BOk->isEnabled());
                  QTest::keyClick(d.Modelli->EditFile, Qt::Key_Return);
                  EXPECT_TRUE(d.isVisible());
                  EXPECT_TRUE(d.Modelli->SelectedFile().endsWith(QStringLiteral("Libro.xbk")))
                      << d.Modelli->SelectedFile().toStdString();
                  EXPECT_TRUE(d.BOk->isEnabled());
              }}},
            {"BOk", "Ok: a new untitled book copied from \"Libro\"",
             [](Walk&, TFNewHyp& d) { click(d.BOk); }},
            [](Walk& w) {
                EXPECT_EQ(w.form->currentFile(), fs::path(writer::kUntitled));
                TXBKset templ;
                // The template is loaded from the HypTemplates folder two levels above the example
                // book's file: for "a/b/c.xbk" that is "a/HypTemplates". If it cannot be loaded
                // the check stops, since the page counts would mean nothing.
                ASSERT_TRUE(templ.LoadFromFile(test::exampleBook().parent_path().parent_path() / "HypTemplates" / "Libro.xbk"));
                EXPECT_EQ(livePagesOf(doc(w)), livePagesOf(templ));
            }),
        modal<TFNewHyp>(
            "Nuovoda1", bookCopy,
            {{"TSdaEsis", "\"Da esistente\": a folder chosen leaves Ok off",
              [](Walk& w, TFNewHyp& d) {
                  clickTab(d.PageControl1, d.TSdaEsis);
                  // Joining an empty last part adds the trailing separator, as in "libri/", so the
                  // text names the folder itself and not a file called "libri".
                  typeInto(d.FilesAI->EditFile, QString::fromStdString((w.config.folder() / "libri" / "").string()));
                  click(d.FilesAI->BCercaFile);
                  clickRowShowing(d.FilesAI->OzFileListView1->CurrentView(), QStringLiteral("cartella"));
                  EXPECT_FALSE(d.BOk->isEnabled());
              }},
             {"FileListAI", "a book clicked shows its cover in the preview",
              [](Walk&, TFNewHyp& d) {
                  clickRowShowing(d.FilesAI->OzFileListView1->CurrentView(), QStringLiteral("modello.xbk"));
                  // Page number 0 is the cover. Choosing a book after the folder must also turn Ok
                  // back on.
                  EXPECT_EQ(d.PreviewAI->MainPageNumber(), 0);
                  EXPECT_TRUE(d.BOk->isEnabled());
              }}},
            {"BOk", "Ok: an untitled copy of that book", [](Walk&, TFNewHyp& d) { click(d.BOk); }},
            [](Walk& w) {
                EXPECT_EQ(w.form->currentFile(), fs::path(writer::kUntitled));
                // The title is found only if the pages came over with the copy; the blank book
                // further down expects -1 for the same title.
                EXPECT_EQ(pageNamed(w, "Modulo") >= 0, true);
            }),
        modal<TFNewHyp>("Nuovoda1", nullptr, {},
                        {"TSnuovo", "\"Nuovo\" and Ok: a blank book",
                         [](Walk&, TFNewHyp& d) {
                             // Picking the tab is part of the closing step here, as the opening
                             // has no other controls. Ok must already be enabled, because a blank
                             // book needs no file chosen.
                             clickTab(d.PageControl1, d.TSnuovo);
                             EXPECT_TRUE(d.BOk->isEnabled());
                             click(d.BOk);
                         }},
                        [](Walk& w) {
                            EXPECT_EQ(w.form->currentFile(), fs::path(writer::kUntitled));
                            EXPECT_EQ(pageNamed(w, "Modulo"), -1);
                        }),
        modal<TFNewHyp>("Nuovoda1", nullptr, {},
                        {"BAnnulla", "Cancel: the book stays open", [](Walk&, TFNewHyp& d) { click(d.BAnnulla); }},
                        [](Walk& w) { EXPECT_EQ(w.form->currentFile(), w.book); }),
    };
}

} // namespace

// The one function visible outside, since the rest is in the unnamed namespace. Each row pairs a
// dialog's name with the function that builds its openings, passed uncalled; a further dialog
// needs its own function and a row here.
std::vector<DialogRows> PageToolDialogs()
{
    return {
        {"TFpropCorn", frameSetOpenings},
        {"TFslides", slideOpenings},
        {"TFindice", indexOpenings},
        {"TFNewHyp", newBookOpenings},
    };
}

} // namespace kq::dialogwalk
