// Dialog-walk rows of the book and page dialogs: the hypertext options and
// the page properties; read back from the book's header and page records,
// in the book saved.
#include "tests/writer/DialogWalk.h"

#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKFrame.h"
#include "editor/qt/TXBKbox.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecord.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "model/XBKheader.h"
#include "platform/Cp1252.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/images/TFimmagini.h"
#include "writer/dialogs/links/TFCollega.h"
#include "writer/dialogs/links/TWrapperPanel.h"
#include "writer/dialogs/pages/TFopzHyp.h"
#include "writer/dialogs/pages/TFpropTesto.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace kq::dialogwalk {

namespace {

// The offset and the maximum must belong to the same field; authors and company have their own
// offsets but share NameMax. The text is returned by value, so it does not depend on the book
// staying open.
std::string headerText(const TXBKset& set, std::size_t at, std::size_t max) { return set.Header().shortString(at, max); }

// The link dialog, in its page-choice mode, answered with a page.
bool pickPage(Walk& w, QAbstractButton* button, const char* title)
{
    // The click opens the link dialog and the second function answers it from inside, so the
    // result tells whether the dialog came and was answered. The title is looked up in the open
    // book and must be given in Windows-1252, as in "Pi\xe8 di pagina".
    return answerNested<TFCollega>([&] { click(button); },
                                   [&w, title](TFCollega& c) {
                                       // In page-choice mode this panel is hidden; seeing it would
                                       // mean the button opened the dialog in another mode.
                                       EXPECT_FALSE(c.PanelTopp->isVisible());
                                       c.Pages->ShowPage(pageNamed(w, title));
                                       click(c.BOk);
                                   });
}

// The rows run in order on one open dialog, and the values they leave are what the Ok check reads
// in the saved book. A value changed here has to be changed in optionsOpenings too.
std::vector<Control<TFopzHyp>> optionsControls()
{
    return {
        {"form", "\"Opzioni dell'ipertesto\" on \"Informazioni\": the header's texts and the save counter",
         [](Walk& w, TFopzHyp& d) {
             EXPECT_EQ(d.windowTitle(), QStringLiteral("Opzioni dell'ipertesto"));
             EXPECT_EQ(d.PageControl1->currentIndex(), 0);
             EXPECT_EQ(d.Etitolo->text().toStdString(), headerText(doc(w), XBKheader::TitleAt, XBKheader::TitleMax));
             // The version field shows the book's save counter and cannot be edited.
             EXPECT_EQ(d.Evers->text(), QString::number(doc(w).SaveCounter()));
             EXPECT_TRUE(d.Evers->isReadOnly());
             EXPECT_TRUE(d.Epass->text().isEmpty());
             EXPECT_FALSE(d.CBindex->isVisible());
         }},
        {"Etitolo", "title, authors of 150 characters, company, copyright, memo typed",
         [](Walk&, TFopzHyp& d) {
             typeInto(d.Etitolo, QStringLiteral("Un libro di prova"));
             // Longer than the header can hold on purpose: of the 150 characters the saved book is
             // expected to keep the first 79.
             typeInto(d.Eautori, QString(150, QLatin1Char('a')));
             typeInto(d.Esocieta, QStringLiteral("Ditta"));
             typeInto(d.Ecopyright, QStringLiteral("2026"));
             d.Memo1->setPlainText(QStringLiteral("Altre notizie"));
         }},
        {"Eprefix", "a prefix with a blank and \"<\"", [](Walk&, TFopzHyp& d) { typeInto(d.Eprefix, QStringLiteral("a b<c")); }},
        {"cbReadOnly", "read only with a password", [](Walk&, TFopzHyp& d) {
             // The password is typed after the box is clicked; the saved header must then have 1
             // at ReadOnlyAt.
             click(d.cbReadOnly);
             typeInto(d.Epass, QStringLiteral("segreto"));
         }},
        {"BscegliPagC", "the cover picked in the link dialog is named",
         [](Walk& w, TFopzHyp& d) {
             // The buttons of this and the following rows are used with the second tab open; no
             // later row switches tabs.
             clickTab(d.PageControl1, d.PageControl1->widget(1));
             EXPECT_TRUE(pickPage(w, d.BscegliPagC, "Modulo"));
             EXPECT_EQ(d.LabelC->text(), QStringLiteral("Modulo"));
         }},
        {"BScegliPagSomm", "the contents page picked", [](Walk& w, TFopzHyp& d) {
             EXPECT_TRUE(pickPage(w, d.BScegliPagSomm, "Le tabelle"));
             EXPECT_EQ(d.LabelS->text(), QStringLiteral("Le tabelle"));
         }},
        {"Bintest", "a header page picked: every page's revision raised at once",
         [](Walk& w, TFopzHyp& d) {
             EXPECT_TRUE(pickPage(w, d.Bintest, "Pi\xe8 di pagina"));
             // The label is Unicode, so the "è" is written directly here, while the page lookup
             // above takes the Windows-1252 byte.
             EXPECT_EQ(d.LabelH->text(), QStringLiteral("Piè di pagina"));
             // Checked while the dialog is still open: the pick itself raises the revisions,
             // without waiting for Ok. Free slots carry no page to check.
             for (int i = 0; i < doc(w).ObjectCount(testoHtml); ++i) {
                 const TXBKoggetto* p = doc(w).GetObject(testoHtml, i);
                 if (p && !p->IsFree()) {
                     // The stamp may be one behind the save counter: with the counter at 5, stamps
                     // of 4 and 5 pass and 3 fails.
                     EXPECT_GE(p->Record().Page().ChangeStamp(), doc(w).SaveCounter() - 1) << i;
                 }
             }
         }},
        {"SpeedButton3", "\"Nessuna\" clears the footer", [](Walk&, TFopzHyp& d) {
             // The empty footer is stored as -1 in the saved header.
             click(d.SpeedButton3);
             EXPECT_EQ(d.LabelF->text(), QString());
         }},
        {"BcoloreSfondo", "the new pages' colour from the colour dialog", [](Walk& w, TFopzHyp& d) {
             // The answer is queued before the click, because the colour is asked for while the
             // click is being handled.
             w.dialogs->colours.push_back(QColor(255, 255, 0));
             click(d.BcoloreSfondo);
             EXPECT_EQ(d.SColSfondo2->palette().color(QPalette::Window), QColor(255, 255, 0));
         }},
        {"BVisImmagine", "the image chosen: \"usa immagine come sfondo\" checked, the picture shown",
         [](Walk&, TFopzHyp& d) {
             // Choosing a picture also checks CBsfondo, so no row has to click it for the
             // background to count.
             EXPECT_TRUE(answerNested<TFimmagini>([&] { click(d.BVisImmagine); },
                                                  [](TFimmagini& c) {
                                                      clickRowShowing(c.XBKListViewImg->CurrentView(), QStringLiteral("Logo"));
                                                      click(c.BOk);
                                                  }));
             EXPECT_TRUE(d.CBsfondo->isChecked());
             EXPECT_TRUE(d.DisplaySf->isVisible());
         }},
        {"CBsfondo", "unchecked hides the picture; checked shows it", [](Walk&, TFopzHyp& d) {
             // Two clicks bring the box back to checked. The rows below and the Ok check need the
             // picture still in use.
             click(d.CBsfondo);
             EXPECT_FALSE(d.DisplaySf->isVisible());
             click(d.CBsfondo);
             EXPECT_TRUE(d.DisplaySf->isVisible());
         }},
        {"SpeedButton1", "applied to all pages, answered No: nothing changes",
         [](Walk& w, TFopzHyp& d) {
             // The message box's answer has to be waiting before the button is pressed.
             w.dialogs->boxes.answer(kIdNo);
             // std::as_const makes this a read through the const object, so looking at the colour
             // cannot go through a writable record.
             const std::int32_t before = std::as_const(*doc(w).GetObject(testoHtml, w.textPage)).Record().Page().BackgroundColour();
             click(d.SpeedButton1);
             // back() is the latest message box, the one this click raised.
             EXPECT_EQ(w.dialogs->boxes.texts().back(), "Sei sicuro?\nNon sarà possibile annullare.");
             EXPECT_EQ(std::as_const(*doc(w).GetObject(testoHtml, w.textPage)).Record().Page().BackgroundColour(), before);
         }},
        {"SpeedButton1", "answered Yes: every page takes the colour and the picture",
         [](Walk& w, TFopzHyp& d) {
             // Same button as in the row before; only the queued answer differs.
             w.dialogs->boxes.answer(kIdYes);
             click(d.SpeedButton1);
             for (int i = 0; i < doc(w).ObjectCount(testoHtml); ++i)
                 if (const TXBKoggetto* p = doc(w).GetObject(testoHtml, i); p && !p->IsFree()) {
                     // The mask drops the top byte. Red is in the lowest byte and blue in the
                     // third, so the yellow chosen above, QColor(255, 255, 0), reads 0x00FFFF and
                     // not 0xFFFF00.
                     EXPECT_EQ(p->Record().Page().BackgroundColour() & 0xFFFFFF, 0x00FFFF) << i;
                     // A background picture is an index from 0 up; a negative value means none.
                     EXPECT_GE(p->Record().Page().BackgroundPicture(), 0) << i;
                 }
         }},
    };
}

// One opening confirms all the edits of optionsControls, the other changes only the title and
// cancels.
std::vector<Opening> optionsOpenings()
{
    return {
        modal<TFopzHyp>("Proprietaipertesto1", [](Walk& w) { w.show(w.textPage); }, optionsControls(),
                        {"BOk", "Ok: the header holds the texts, the prefix made safe, the pages; saved",
                         [](Walk&, TFopzHyp& d) { click(child<QPushButton>(d, "BOk")); }},
                        [](Walk& w) {
                            // The checks read the book as saved, not the open one, so a value that
                            // reached only memory fails them.
                            std::unique_ptr<TXBKset> saved = savedBook(w);
                            EXPECT_EQ(headerText(*saved, XBKheader::TitleAt, XBKheader::TitleMax), "Un libro di prova");
                            // What is left of the 150 characters typed.
                            EXPECT_EQ(headerText(*saved, XBKheader::AuthorsAt, XBKheader::NameMax), std::string(79, 'a'));
                            EXPECT_EQ(headerText(*saved, XBKheader::CompanyAt, XBKheader::NameMax), "Ditta");
                            // Typed as "a b<c": the blank and the "<" each become an underscore.
                            EXPECT_EQ(headerText(*saved, XBKheader::ExpPrefixAt, XBKheader::ExpPrefixMax), "a_b_c");
                            EXPECT_EQ(saved->Header().u8(XBKheader::ReadOnlyAt), 1);
                            // Indices are looked up by title in the saved book itself, so they are
                            // compared within the same book.
                            EXPECT_EQ(saved->GetCoverPage(), pageIn(*saved, "Modulo"));
                            EXPECT_EQ(saved->GetContentsPage(), pageIn(*saved, "Le tabelle"));
                            // The book's header stores the header page as an index; a page's own
                            // record stores a ref instead.
                            EXPECT_EQ(saved->Header().i32(XBKheader::DefaultHeaderPageAt), pageIn(*saved, "Pi\xe8 di pagina"));
                            // In the book's header -1 stands for no footer page, the result of
                            // "Nessuna".
                            EXPECT_EQ(saved->Header().i32(XBKheader::DefaultFooterPageAt), -1);
                            EXPECT_EQ(saved->Header().i32(XBKheader::BackgroundColourAt) & 0xFFFFFF, 0x00FFFF);
                            EXPECT_GE(saved->Header().i32(XBKheader::BackgroundPictureAt), 0);
                        }),
        modal<TFopzHyp>("Proprietaipertesto1", [](Walk& w) { w.show(w.textPage); }, {},
                        {"BAnnulla", "Cancel: the header stays", [](Walk&, TFopzHyp& d) {
                             // Something has to be typed for Cancel to have anything to discard.
                             typeInto(d.Etitolo, QStringLiteral("Altro titolo"));
                             click(child<QPushButton>(d, "BAnnulla"));
                         }},
                        [](Walk& w) {
                            // This is the sample book's own title, so this opening relies on
                            // starting from the unedited book and not from the one renamed by the
                            // first opening.
                            EXPECT_EQ(headerText(doc(w), XBKheader::TitleAt, XBKheader::TitleMax), "Esempio di ipertesto");
                            EXPECT_FALSE(w.form->IsModified());
                        }),
    };
}

// --- page properties

TXBKoggetto* textPage(Walk& w) { return doc(w).GetObject(testoHtml, w.textPage); }

// These rows too run in order on one dialog and prepare the values checked after Ok in
// pageOpenings. Some of them set a value again because the row before has undone it or used it up.
std::vector<Control<TFpropTesto>> pageControls()
{
    return {
        {"form", "\"Proprietà pagina\" on \"Proprietà testo\": the title and revision of the page shown",
         [](Walk& w, TFpropTesto& d) {
             EXPECT_EQ(d.windowTitle(), QStringLiteral("Proprietà pagina"));
             EXPECT_EQ(d.PageControl1->currentWidget(), d.TSprop);
             // The page's name is kept in Windows-1252 and the edit's text comes out as UTF-8, so
             // the name is converted before comparing.
             EXPECT_EQ(d.EditTit->text().toStdString(), cp1252ToUtf8(textPage(w)->GetName()));
             EXPECT_TRUE(d.EhypVer->isReadOnly());
             // The frame and script tabs belong to the dialog's other ways of being opened, tried
             // in frameOpenings and by "Ad inizio pagina...".
             EXPECT_FALSE(d.PageControl1->isTabVisible(d.PageControl1->indexOf(d.TScornici)));
             EXPECT_FALSE(d.PageControl1->isTabVisible(d.PageControl1->indexOf(d.TSjavaScript)));
             EXPECT_FALSE(d.EhtmRedir->isVisible());
         }},
        {"EditTit", "a new title typed", [](Walk&, TFpropTesto& d) { typeInto(d.EditTit, QStringLiteral("Nuovo titolo")); }},
        {"BcoloreSfondo", "the background colour chosen", [](Walk& w, TFpropTesto& d) {
             w.dialogs->colours.push_back(QColor(255, 0, 255));
             click(d.BcoloreSfondo);
             EXPECT_EQ(d.SColSfondo2->palette().color(QPalette::Window), QColor(255, 0, 255));
         }},
        {"CBfixed", "disabled while no picture is chosen", [](Walk&, TFpropTesto& d) {
             // Must come before a picture is chosen, since that is what enables the box.
             EXPECT_FALSE(d.CBfixed->isEnabled());
         }},
        {"BVisImmagine", "a picture chosen: \"Usa immagine come sfondo\" checked, \"sfondo fisso\" enabled",
         [](Walk&, TFpropTesto& d) {
             EXPECT_TRUE(answerNested<TFimmagini>([&] { click(d.BVisImmagine); },
                                                  [](TFimmagini& c) {
                                                      clickRowShowing(c.XBKListViewImg->CurrentView(), QStringLiteral("Logo"));
                                                      click(c.BOk);
                                                  }));
             EXPECT_TRUE(d.CBsfondo->isChecked());
             EXPECT_TRUE(d.CBfixed->isEnabled());
             // Checks "sfondo fisso", stored as FixedBackground 1.
             click(d.CBfixed);
         }},
        {"FromHypSf", "\"Global\" takes the book's default background back", [](Walk& w, TFpropTesto& d) {
             click(d.FromHypSf);
             // The box follows the book's default: checked if its picture index is 0 or more,
             // unchecked if it is negative.
             EXPECT_EQ(d.CBsfondo->isChecked(), doc(w).Header().i32(XBKheader::BackgroundPictureAt) >= 0);
             // "Global" has replaced the page's own picture and colour, so both are chosen again
             // for the Ok check. CBfixed is not clicked again although 1 is still expected for it,
             // so its tick has to outlast "Global".
             EXPECT_TRUE(answerNested<TFimmagini>([&] { click(d.BVisImmagine); },
                                                  [](TFimmagini& c) {
                                                      clickRowShowing(c.XBKListViewImg->CurrentView(), QStringLiteral("Logo"));
                                                      click(c.BOk);
                                                  }));
             w.dialogs->colours.push_back(QColor(255, 0, 255));
             click(d.BcoloreSfondo);
         }},
        {"RGhead", "\"definita qui\" with \"Modulo\" picked; the footer \"nessuna\"",
         [](Walk& w, TFpropTesto& d) {
             clickTab(d.PageControl1, d.TShead);
             EXPECT_TRUE(pickPage(w, d.Bhead, "Modulo"));
             // Picking a page with Bhead moves the radio group by itself to id 2, "definita qui".
             EXPECT_EQ(d.RGhead->checkedId(), 2);
             EXPECT_EQ(d.ICheader->MainPageNumber(), pageNamed(w, "Modulo"));
             // Button 0 is "nessuna": the footer preview loses its page, and the record later
             // holds -2.
             click(d.RGfoot->button(0));
             EXPECT_EQ(d.ICfooter->CurrentPageObject(), nullptr);
         }},
        // Only pages reached by a link in the preview are visited pages.
        {"SpeedButton2", "\"Indietro\" with no page visited: the header preview stays on its page",
         [](Walk& w, TFpropTesto& d) {
             click(d.SpeedButton2);
             EXPECT_EQ(d.ICheader->MainPageNumber(), pageNamed(w, "Modulo"));
             // Picks "Modulo" once more, so the header page Ok stores is the expected one whatever
             // the button did.
             EXPECT_TRUE(pickPage(w, d.Bhead, "Modulo"));
         }},
        {"CBchangepage", "\"Cambia pagina fra\" with \"Le tabelle\" after 7 seconds",
         [](Walk& w, TFpropTesto& d) {
             clickTab(d.PageControl1, d.TSaltro);
             // A click toggles, so it is made only if the page did not already have the change
             // switched on.
             if (!d.CBchangepage->isChecked())
                 click(d.CBchangepage);
             EXPECT_TRUE(pickPage(w, d.BscegliPagC, "Le tabelle"));
             EXPECT_EQ(d.icCambia->MainPageNumber(), pageNamed(w, "Le tabelle"));
             EXPECT_FALSE(d.Label8->text().isEmpty());
             // Stored as the page's SlideDelay, read back as the number 7.
             typeInto(d.Ecambia, QStringLiteral("7"));
         }},
    };
}

// Four openings: all the edits confirmed, a header choice given up halfway, the head's script
// page, and Cancel.
std::vector<Opening> pageOpenings()
{
    return {
        modal<TFpropTesto>("Proprietpagina3", [](Walk& w) { w.show(w.textPage); }, pageControls(),
                           {"BOk", "Ok: title, colour, fixed picture, header, footer and next slide, in the book saved",
                            [](Walk&, TFpropTesto& d) { click(child<QPushButton>(d, "BOk")); }},
                           [](Walk& w) {
                               std::unique_ptr<TXBKset> saved = savedBook(w);
                               // Found by its index, as the title it had is gone; the index is
                               // taken to be the same in the saved book.
                               const TXBKoggetto* page = saved->GetObject(testoHtml, w.textPage);
                               ASSERT_NE(page, nullptr);
                               const auto f = page->Record().Page();
                               EXPECT_EQ(f.Title(), "Nuovo titolo");
                               // Magenta, QColor(255, 0, 255), reads the same whichever end red is
                               // stored at; the yellow of the options dialog is what tells the
                               // byte order.
                               EXPECT_EQ(f.BackgroundColour() & 0xFFFFFF, 0xFF00FF);
                               EXPECT_GE(f.BackgroundPicture(), 0);
                               EXPECT_EQ(f.FixedBackground(), 1);
                               // The page record holds refs, not indices, so the index found by
                               // title is turned into a ref through its object.
                               EXPECT_EQ(f.HeaderPage(), saved->GetObject(testoHtml, pageIn(*saved, "Modulo"))->GetRef());
                               // In a page record -2 means no footer at all, while -1 means the
                               // book's default. Mixing them up would bring the default footer
                               // back on a page set to have none.
                               EXPECT_EQ(f.FooterPage(), -2);
                               EXPECT_EQ(f.NextSlide(), saved->GetObject(testoHtml, pageIn(*saved, "Le tabelle"))->GetRef());
                               EXPECT_EQ(f.SlideDelay(), 7);
                           }),
        modal<TFpropTesto>("Proprietpagina3", [](Walk& w) { w.show(w.textPage); },
                           {{"RGhead", "\"definita qui\" with the picker cancelled", [](Walk&, TFpropTesto& d) {
                                 clickTab(d.PageControl1, d.TShead);
                                 // Here the radio button itself opens the picker. Rejecting it
                                 // leaves "definita qui" without a page, and Ok has to fall back
                                 // to the book's default.
                                 EXPECT_TRUE(answerNested<TFCollega>([&] { click(d.RGhead->button(2)); },
                                                                     [](TFCollega& c) { c.reject(); }));
                             }}},
                           {"BOk", "Ok: the header stores the book's default (-1), not none",
                            [](Walk&, TFpropTesto& d) { click(child<QPushButton>(d, "BOk")); }},
                           [](Walk& w) { EXPECT_EQ(textPage(w)->Record().Page().HeaderPage(), -1); }),
        modal<TFpropTesto>("Adiniziopagina1", [](Walk& w) { w.show(w.textPage); },
                           {{"TSjavaScript", "\"Ad inizio pagina...\" opens the script page with the head's wrapper panel",
                             [](Walk&, TFpropTesto& d) {
                                 EXPECT_EQ(d.PageControl1->currentWidget(), d.TSjavaScript);
                                 // Looked up by type alone, so this takes the first wrapper panel
                                 // found in the dialog.
                                 TWrapperPanel* panel = d.findChild<TWrapperPanel*>();
                                 ASSERT_NE(panel, nullptr);
                                 // The panel's mask must contain hd_txt; indexOf gives -1 when it
                                 // does not.
                                 EXPECT_NE(panel->Mask().indexOf(QStringLiteral("hd_txt")), -1);
                                 // The editor gets the focus before the keys are sent to the box
                                 // of its main page view.
                                 panel->Editor()->setFocus();
                                 QTest::keyClicks(panel->Editor()->MainPageView()->Box(), QStringLiteral("<meta>"));
                             }}},
                           {"BOk", "Ok: the page's head text is stored, in the book saved",
                            [](Walk&, TFpropTesto& d) { click(child<QPushButton>(d, "BOk")); }},
                           [](Walk& w) {
                               std::unique_ptr<TXBKset> saved = savedBook(w);
                               ASSERT_NE(saved, nullptr);
                               const TXBKoggetto* page = saved->GetObject(testoHtml, w.textPage);
                               ASSERT_NE(page, nullptr);
                               // A page without head text may have no such content at all, so the
                               // pointer is checked before its bytes are read.
                               ASSERT_NE(page->AuxContent(), nullptr);
                               // The content is copied by its range, so its length decides where
                               // the text ends. The search accepts other text around "<meta>".
                               const std::string text(page->AuxContent()->begin(), page->AuxContent()->end());
                               EXPECT_NE(text.find("<meta>"), std::string::npos) << text;
                           }),
        modal<TFpropTesto>("Proprietpagina3", [](Walk& w) { w.show(w.textPage); }, {},
                           {"BAnnulla", "Cancel: the page keeps its title", [](Walk&, TFpropTesto& d) {
                                typeInto(d.EditTit, QStringLiteral("Altro"));
                                click(child<QPushButton>(d, "BAnnulla"));
                            }},
                           [](Walk& w) {
                               // Compares only with the title typed, so the test does not depend
                               // on what the page is called in the sample book.
                               EXPECT_NE(textPage(w)->GetName(), "Altro");
                               EXPECT_FALSE(w.form->IsModified());
                           }),
    };
}

// The frame tab: the page shown in the upper frame of "Due cornici".
TXBKbox* upperFrameBox(Walk& w)
{
    // Searches all the frames below the editor for the name "Sopra" and skips one that has no page
    // view. Gives null if none fits, as it would once the frame is renamed to "Alto".
    for (TXBKFrame* frame : w.form->Editor().findChildren<TXBKFrame*>())
        if (frame->Record().Name() == "Sopra" && frame->PageView())
            return frame->PageView()->Box();
    return nullptr;
}

std::vector<Opening> frameOpenings()
{
    // Prepares the editor before the pop-up is opened: the page with the two frames is shown, and
    // the upper frame's box has the focus and is reported as the selection. The assertion ends the
    // preparation if the frame is not there.
    const auto inUpperFrame = [](Walk& w) {
        w.show(pageNamed(w, "Due cornici"));
        TXBKbox* box = upperFrameBox(w);
        ASSERT_NE(box, nullptr);
        box->setFocus();
        // The editor is told of the box directly, and pump() lets the pending events run before
        // the opener goes on.
        w.form->Editor().SelectionChanged(box);
        pump();
    };
    return {
        modal<TFpropTesto>(
            {"the upper frame's pop-up \"Scegli pagina in cornice...\"", [](Walk& w) {
                 // The box is looked up again because the preparation keeps it to itself. The
                 // right click brings up the child frame's pop-up, and the command is then
                 // triggered by its action's name.
                 TXBKbox* box = upperFrameBox(w);
                 effectwalk::popup::rightClick(w, box, "PopupMenuCorniceFiglia", effectwalk::popup::bodyPoint(box));
                 w.trigger("Sceglipaginaincornice1");
             }},
            inUpperFrame,
            {
                {"TScornici", "the frame tab: the frame's name, the page list on its page",
                 [](Walk& w, TFpropTesto& d) {
                     // Opened from a frame, the dialog starts on the frame tab and not on the text
                     // properties.
                     EXPECT_EQ(d.PageControl1->currentWidget(), d.TScornici);
                     EXPECT_EQ(d.EditTitCor->text(), QStringLiteral("Sopra"));
                     EXPECT_EQ(d.Pages->SelectedPage(), pageNamed(w, "Che cos'\xe8 un ipertesto"));
                 }},
                {"XBKListViewPag", "another page clicked shows in the frame preview",
                 [](Walk& w, TFpropTesto& d) {
                     clickRowShowing(d.Pages->XBKListViewPag->CurrentView(), QStringLiteral("Modulo"));
                     EXPECT_EQ(d.Pages->Preview->MainPageNumber(), pageNamed(w, "Modulo"));
                     // Choosing a page in the list leaves the radio group on id 0.
                     EXPECT_EQ(d.RGnuova->checkedId(), 0);
                 }},
                {"Edit1", "Enter searches the list and leaves the dialog open",
                 [](Walk& w, TFpropTesto& d) {
                     // Besides testing the search, this leaves "Le tabelle" selected in place of
                     // "Modulo"; it is the page the frame must show after Ok.
                     typeInto(d.Pages->Edit1, QStringLiteral("tabelle"));
                     QTest::keyClick(d.Pages->Edit1, Qt::Key_Return);
                     EXPECT_TRUE(d.isVisible());
                     EXPECT_EQ(d.Pages->SelectedPage(), pageNamed(w, "Le tabelle"));
                 }},
                {"EditTitCor", "the frame renamed, scrolling off",
                 [](Walk&, TFpropTesto& d) {
                     typeInto(d.EditTitCor, QStringLiteral("Alto"));
                     // Clicked only when checked, so scrolling ends up off whatever the frame had
                     // before.
                     if (d.CBscroll->isChecked())
                         click(d.CBscroll);
                 }},
            },
            {"BOk", "Ok: the frame shows \"Le tabelle\" under its new name",
             [](Walk&, TFpropTesto& d) { click(child<QPushButton>(d, "BOk")); }},
            [](Walk& w) {
                // The frame is searched for again by its new name, so no pointer taken before Ok
                // is relied on. If no frame has that name the assertion stops the check.
                TXBKFrame* renamed = nullptr;
                for (TXBKFrame* frame : w.form->Editor().findChildren<TXBKFrame*>())
                    if (frame->Record().Name() == "Alto")
                        renamed = frame;
                ASSERT_NE(renamed, nullptr);
                EXPECT_EQ(renamed->PageNumber(), pageNamed(w, "Le tabelle"));
                // This opening looks at the open book and its modified flag, not at a saved copy.
                EXPECT_TRUE(w.form->IsModified());
            }),
    };
}

} // namespace

// Each dialog is listed with a function and not with a finished list, so its openings are built
// only when that function is called.
std::vector<DialogRows> PageDialogs()
{
    return {
        {"TFopzHyp", optionsOpenings},
        {"TFpropTesto", [] {
             // The frame openings use the same dialog as the page ones, so they are added after
             // them under one name. The temporary list lives until the loop ends, which makes it
             // sound to move its elements out.
             std::vector<Opening> all = pageOpenings();
             for (Opening& o : frameOpenings())
                 all.push_back(std::move(o));
             return all;
         }},
    };
}

} // namespace kq::dialogwalk
