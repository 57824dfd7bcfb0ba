// Dialog-walk rows of the style dialogs: the style editor in its three modes,
// the question of the style box, and the import of styles from another
// book; read back from the style objects and the book saved.
#include "tests/writer/DialogWalk.h"

#include "components/qt/CommandTable.h"
#include "components/qt/TFColorComboBox.h"
#include "components/qt/TFFontComboBox.h"
#include "components/qt/TOzSpinEdit.h"
#include "editor/TXBKParaAttributes.h"
#include "editor/qt/TXBKbox.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecord.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "writer/dialogs/base/FileBrowser.h"
#include "writer/dialogs/search/TFTrovaFile.h"
#include "writer/dialogs/styles/TFimpStili.h"
#include "writer/dialogs/styles/TFstileRif.h"
#include "writer/dialogs/styles/TFstili.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace kq::dialogwalk {

namespace {

using effectwalk::insertformat::caretInBody;
using effectwalk::insertformat::para;
using effectwalk::insertformat::selectBodyWords;

// Gives the first live paragraph style whose name matches exactly, or nullptr when there is none.
// ForEachLive runs on after a match, so the test on found keeps a later style of the same name
// from replacing the first. The pointer leads into the set, which has to outlive it.
const TXBKoggetto* styleNamed(TXBKset& set, const std::string& name)
{
    const TXBKoggetto* found = nullptr;
    set.ForEachLive(stileParagrafo, [&](TXBKoggetto& s) {
        if (!found && s.GetName() == name)
            found = &s;
    });
    return found;
}

// Counts the live paragraph styles. The closing checks compare this number with one kept in
// w.pageBefore, so an added or lost style shows up even when its name is not looked for.
int liveStyles(TXBKset& set)
{
    int n = 0;
    set.ForEachLive(stileParagrafo, [&](TXBKoggetto&) { ++n; });
    return n;
}

// Dereferences its argument at once: a null from styleNamed must be caught beforehand, which is
// why several checks assert on the pointer first.
auto styleOf(const TXBKoggetto* s) { return s->Record().Style(); }

// These rows share one open dialog and depend on their order. The second row selects "Titolo 1",
// the next ones edit it through the controls, and the second "XBKstili" row leaves it and reads
// back what was stored. A row moved or dropped in between changes the numbers expected there and
// after Ok.
std::vector<Control<TFstili>> listControls()
{
    return {
        {"form", "\"Proprietà stili\": the list on the caret's style, no name panel",
         [](Walk&, TFstili& d) {
             EXPECT_EQ(d.windowTitle(), QStringLiteral("Proprietà stili"));
             EXPECT_TRUE(d.PanelLista->isVisible());
             EXPECT_FALSE(d.PanelNome->isVisible());
             ASSERT_NE(d.XBKstili->SelectedObject(), nullptr);
             EXPECT_EQ(d.FontName->currentText(), QString::fromStdString(styleOf(d.XBKstili->SelectedObject()).FontName()));
         }},
        {"XBKstili", "another style clicked: its font and size shown",
         [](Walk& w, TFstili& d) {
             clickRowShowing(d.XBKstili->CurrentView(), QStringLiteral("Titolo 1"));
             // The expected size is taken from the document's own style rather than written as a
             // number, so the row holds whatever size the book gives "Titolo 1".
             const auto f = styleOf(styleNamed(doc(w), "Titolo 1"));
             EXPECT_EQ(d.FontSize->Value(), f.FontSize());
             EXPECT_TRUE(d.BoldButton->isChecked());
         }},
        {"BoldButton", "\"Grassetto\" off, \"Corsivo\" and \"Sottolineato\" on for \"Titolo 1\"",
         [](Walk&, TFstili& d) {
             // The buttons toggle. The row before has found bold on, so one click takes it off,
             // while the other two go on; the style bits then add up to 2 | 4, with bit 1, bold,
             // clear.
             click(d.BoldButton);
             click(d.ItalicButton);
             click(d.UndButton);
         }},
        // Enter there is the dialog's Ok, as in every edit of the dialog.
        {"FontSize", "size 18, taken when the focus moves on", [](Walk&, TFstili& d) {
             typeInto(d.FontSize, QStringLiteral("18"));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
         }},
        {"CenterAlign", "centred, with a bullet", [](Walk&, TFstili& d) {
             // The page has to be in front before its controls can be clicked. Alignment and
             // margins are on page 1, bullets on page 3, hence the two tab changes.
             clickTab(d.PageControl1, d.PageControl1->widget(1));
             click(d.CenterAlign);
             clickTab(d.PageControl1, d.PageControl1->widget(3));
             click(d.RGnumbBullet);
         }},
        {"RGmis", "\"Pixel\" then 20 as left margin",
         [](Walk&, TFstili& d) {
             clickTab(d.PageControl1, d.PageControl1->widget(4));
             // The unit is switched before the margin is entered, because the number is read in
             // the unit then chosen. With pixels active, 20 is stored as 20, which the later check
             // on LeftMargin expects.
             click(d.RGmis[5]);
             clickTab(d.PageControl1, d.PageControl1->widget(1));
             d.SEsx->setValue(20);
         }},
        {"CBint", "\"Interlinea\" unchecked: the line height automatic",
         [](Walk&, TFstili& d) {
             clickTab(d.PageControl1, d.PageControl1->widget(2));
             // A click toggles the box, so it is made only when the box is checked; an
             // unconditional click could switch the fixed line height on instead.
             if (d.CBint->isChecked())
                 click(d.CBint);
             EXPECT_FALSE(d.SElineh->isEnabled());
         }},
        {"XBKstili", "moving to \"Corpo testo\" stores \"Titolo 1\" with an undo step",
         [](Walk& w, TFstili& d) {
             // Choosing another row is what writes the edits back. The values are therefore read
             // from the document's style after the click, not from the dialog's controls.
             clickRowShowing(d.XBKstili->CurrentView(), QStringLiteral("Corpo testo"));
             const auto f = styleOf(styleNamed(doc(w), "Titolo 1"));
             // Each value goes back to an earlier row: 2 | 4 to the style buttons, 18 to the size
             // typed, 2 to the centring, 10 to the bullet, 20 to the margin in pixels, and -32000
             // is how an automatic line height is stored.
             EXPECT_EQ(f.FontStyle(), 2 | 4);
             EXPECT_EQ(f.FontSize(), 18);
             EXPECT_EQ(f.Alignment(), 2);
             EXPECT_EQ(f.Numbering(), 10);
             EXPECT_EQ(f.LeftMargin(), 20);
             EXPECT_EQ(f.LineHeight(), -32000);
         }},
        {"RGmis", "\"Centimetri\" shows the lengths in cm; the stored pixels stay",
         [](Walk& w, TFstili& d) {
             // Taken before the unit changes, to show that the switch converts what is displayed
             // and leaves the record alone. "Corpo testo" is the selected style here, left so by
             // the row before.
             const auto before = styleOf(styleNamed(doc(w), "Corpo testo")).LeftMargin();
             clickTab(d.PageControl1, d.PageControl1->widget(4));
             click(d.RGmis[0]);
             EXPECT_EQ(styleOf(styleNamed(doc(w), "Corpo testo")).LeftMargin(), before);
         }},
        {"BcustomLC", "the link colour from the colour dialog",
         [](Walk& w, TFstili& d) {
             clickTab(d.PageControl1, d.PageControl1->widget(5));
             // The answer is queued before the click, since the click does not return until the
             // colour dialog has been answered.
             w.dialogs->colours.push_back(QColor(128, 0, 128));
             click(d.BcustomLC);
             click(d.BoldLink);
         }},
        {"BCanc", "deleting with \"nessuno\" as replacement: \"Questo nome di stile non esiste!\", nothing deleted",
         [](Walk& w, TFstili& d) {
             clickRowShowing(d.XBKstili->CurrentView(), QStringLiteral("Titolo 2"));
             // Two answers are queued for one click: Yes for the confirming box, then the name
             // typed as replacement. Since no style is called "nessuno", the deletion is refused
             // with a message and "Titolo 2" stays for the next row to delete.
             w.boxes->answer(kIdYes);
             w.dialogs->texts.push_back(QStringLiteral("nessuno"));
             click(d.BCanc);
             // Stops the row when no box was shown, as back() on an empty list is undefined.
             ASSERT_FALSE(w.boxes->texts().empty());
             EXPECT_EQ(w.boxes->texts().back(), "Questo nome di stile non esiste!");
             EXPECT_NE(styleNamed(doc(w), "Titolo 2"), nullptr);
         }},
        {"BCanc", "deleting \"Titolo 2\" into \"Corpo testo\": its paragraphs take that style",
         [](Walk& w, TFstili& d) {
             // The same steps with a replacement that exists. The style must then be missing both
             // from the live objects and from the list on screen, where -1 means no such row.
             clickRowShowing(d.XBKstili->CurrentView(), QStringLiteral("Titolo 2"));
             w.boxes->answer(kIdYes);
             w.dialogs->texts.push_back(QStringLiteral("Corpo testo"));
             click(d.BCanc);
             EXPECT_EQ(styleNamed(doc(w), "Titolo 2"), nullptr);
             EXPECT_EQ(rowShowing(d.XBKstili->CurrentView(), QStringLiteral("Titolo 2")), -1);
             EXPECT_TRUE(w.form->IsModified());
         }},
        {"BImportaSt", "\"Importa stili...\" opens the style import",
         [](Walk&, TFstili& d) {
             // The click blocks while the import dialog is open, so the nested dialog is answered
             // from a callback. It is only rejected here; its own rows are in importOpenings.
             EXPECT_TRUE(answerNested<TFimpStili>([&] { click(d.BImportaSt); }, [](TFimpStili& i) { i.reject(); }));
         }},
    };
}

// Each opening names the command, the preparation, the rows run while the dialog is open, the row
// that closes it and the check made afterwards. "Stili1" comes twice because a dialog can be
// closed only once per opening: first with Ok after all the edits, then with Cancel.
std::vector<Opening> styleOpenings()
{
    return {
        modal<TFstili>("Stili1", caretInBody, listControls(),
                       {"BOk", "Ok: the styles as edited, in the book saved",
                        [](Walk& w, TFstili& d) {
                            // The count is taken just before Ok, when "Titolo 2" is already
                            // deleted, so the check that follows says that Ok itself neither adds
                            // nor removes a style. w.pageBefore serves as plain storage between
                            // the row and the check.
                            w.pageBefore = liveStyles(doc(w));
                            click(d.BOk);
                        }},
                       [](Walk& w) {
                           EXPECT_EQ(liveStyles(doc(w)), w.pageBefore);
                           // Keeps the reloaded book alive for the rest of the check, since title
                           // points into it.
                           std::unique_ptr<TXBKset> saved = savedBook(w);
                           const TXBKoggetto* title = styleNamed(*saved, "Titolo 1");
                           ASSERT_NE(title, nullptr);
                           EXPECT_EQ(styleOf(title).FontSize(), 18);
                           EXPECT_EQ(styleOf(title).LeftMargin(), 20);
                           EXPECT_EQ(styleNamed(*saved, "Titolo 2"), nullptr);
                       }),
        modal<TFstili>(
            "Nuovostile1", caretInBody,
            {{"form", "\"Crea stile\": the name panel with its hint, the caret's style as the example",
              [](Walk&, TFstili& d) {
                  EXPECT_EQ(d.windowTitle(), QStringLiteral("Crea stile"));
                  EXPECT_TRUE(d.Label11->isVisible());
                  EXPECT_TRUE(d.PanelNome->isVisible());
                  EXPECT_FALSE(d.PanelLista->isVisible());
                  // The name field has the focus from the start, so a name can be typed without a
                  // click.
                  EXPECT_EQ(QApplication::focusWidget(), d.Enome);
              }},
             {"Enome", "a 40-character name typed", [](Walk&, TFstili& d) {
                  typeInto(d.Enome, QStringLiteral("Uno stile con un nome decisamente lungo"));
              }}},
            {"BOk", "Ok: a new style named with the first 32 characters, in the book saved",
             [](Walk& w, TFstili& d) {
                 // Counted while the new style does not yet exist; after Ok the number must be
                 // exactly one higher.
                 w.pageBefore = liveStyles(doc(w));
                 click(d.BOk);
             }},
            [](Walk& w) {
                EXPECT_EQ(liveStyles(doc(w)), w.pageBefore + 1);
                // The cut falls inside a word: "Uno stile con un nome " is 22 characters, and the
                // first ten letters of "decisamente" bring it to 32. The temporary book lives
                // until the end of the statement, long enough for a comparison with null.
                EXPECT_NE(styleNamed(*savedBook(w), "Uno stile con un nome decisament"), nullptr);
            }),
        modal<TFstili>(
            "Stileparagrafo1", caretInBody,
            {{"form", "\"Modifica stile\": the caret's style, no list, no hint",
              [](Walk&, TFstili& d) {
                  EXPECT_EQ(d.windowTitle(), QStringLiteral("Modifica stile"));
                  EXPECT_FALSE(d.Label11->isVisible());
                  EXPECT_FALSE(d.PanelLista->isVisible());
                  EXPECT_EQ(d.Enome->text(), QStringLiteral("Corpo testo"));
              }},
             {"FontName", "\"Arial\" chosen in the font box", [](Walk&, TFstili& d) {
                  const int arial = d.FontName->findText(QStringLiteral("Arial"));
                  // findText gives -1 when the font box has no Arial. The row stops there rather
                  // than choosing an invalid index.
                  ASSERT_GE(arial, 0);
                  chooseItem(d.FontName, arial);
              }}},
            {"BOk", "Ok: \"Corpo testo\" is set in Arial, and so is the caret's paragraph",
             [](Walk&, TFstili& d) { click(d.BOk); }},
            [](Walk& w) {
                // The font is changed in the style itself and the paragraph still refers to that
                // style by name.
                EXPECT_EQ(styleOf(styleNamed(doc(w), "Corpo testo")).FontName(), "Arial");
                EXPECT_EQ(para(w).GetStyleName(), "Corpo testo");
            }),
        modal<TFstili>("Stili1", caretInBody, {},
                       {"BAnnulla", "Cancel: the styles as they were",
                        [](Walk&, TFstili& d) {
                            // An edit is made before cancelling, so that there is something to
                            // discard. The check needs 40 to differ from the size the style has in
                            // the book.
                            typeInto(d.FontSize, QStringLiteral("40"));
                            click(d.BAnnulla);
                        }},
                       [](Walk& w) {
                           EXPECT_NE(styleOf(styleNamed(doc(w), "Corpo testo")).FontSize(), 40);
                           // Cancel must also leave the book unmodified, not merely restore the
                           // size.
                           EXPECT_FALSE(w.form->IsModified());
                       }),
    };
}

// --- the style box's question

// The body paragraph made bold, then its own style chosen in the style box.
Opener styleBoxPicked()
{
    // The text is set in the box's edit line and confirmed with Return, because the paragraph
    // already has this style and picking the same entry would be no change of selection. The cast
    // gives null if the command's box is not a QComboBox, and the assertion then ends the opener.
    return {"ParStyle", [](Walk& w) {
                auto* styles = qobject_cast<QComboBox*>(CommandBox(*w.form, "ParStyle"));
                ASSERT_NE(styles, nullptr);
                styles->setEditText(QStringLiteral("Corpo testo"));
                QTest::keyClick(styles->lineEdit(), Qt::Key_Return);
                pump();
            }};
}

// Puts bold directly on the words while their style has none; this difference is what the question
// is about. The words are selected again after the command so that the style box finds them
// selected.
void boldBodyWords(Walk& w)
{
    selectBodyWords(w);
    w.trigger("BoldButton");
    selectBodyWords(w);
}

// The watcher of the style editor that follows the question's Ok.
std::unique_ptr<test::WhenModalShows<TFstili>> styleEditor;

// The same start is used three times, once for each way out of the question: the words go back to
// the style, the style takes on the look of the words, or nothing changes.
std::vector<Opening> styleChoiceOpenings()
{
    return {
        modal<TFstileRif>(styleBoxPicked(), boldBodyWords,
                          {{"form", "the style named in the question, \"Modificare lo stile\" with the focus",
                            [](Walk&, TFstileRif& d) {
                                EXPECT_EQ(d.Label1->text(), QStringLiteral("Stile \"Corpo testo\""));
                                EXPECT_EQ(QApplication::focusWidget(), d.RadioButton1);
                            }}},
                          {"RadioButton2", "\"Riformattare la selezione\" and Ok: the words lose their bold",
                           [](Walk&, TFstileRif& d) {
                               click(d.RadioButton2);
                               click(d.Button1);
                           }},
                          [](Walk& w) {
                              // The character attributes are read at the selection, so the words
                              // are selected afresh before their bold bit is tested.
                              selectBodyWords(w);
                              EXPECT_FALSE(effectwalk::insertformat::chars(w).GetStyle() & effectwalk::insertformat::kBold);
                          }),
        modal<TFstileRif>(styleBoxPicked(), boldBodyWords, {},
                          {"RadioButton1", "\"Modificare lo stile\" and Ok: the style editor opens on \"Corpo testo\"",
                           [](Walk&, TFstileRif& d) {
                               click(d.RadioButton1);
                               // The editor shows once this question's own loop has
                               // ended, after this row returns: the watcher outlives it.
                               styleEditor = std::make_unique<test::WhenModalShows<TFstili>>([](TFstili& s) {
                                   EXPECT_EQ(s.windowTitle(), QStringLiteral("Modifica stile"));
                                   EXPECT_TRUE(s.BoldButton->isChecked());
                                   click(s.BOk);
                               });
                               click(d.Button1);
                           }},
                          [](Walk& w) {
                              // Moving the watcher into a local empties the shared pointer and
                              // destroys the watcher at the end of this check, so it cannot answer
                              // an editor opened by a later walk.
                              const std::unique_ptr<test::WhenModalShows<TFstili>> editor = std::move(styleEditor);
                              // The pointer is tested first, as it is null when the closing row
                              // never got as far as making the watcher.
                              EXPECT_TRUE(editor && editor->came());
                              EXPECT_EQ(styleOf(styleNamed(doc(w), "Corpo testo")).FontStyle() & 1, 1);
                          }),
        modal<TFstileRif>(styleBoxPicked(), boldBodyWords, {},
                          {"Button2", "Cancel: neither the words nor the style change",
                           [](Walk&, TFstileRif& d) { click(d.Button2); }},
                          [](Walk& w) {
                              selectBodyWords(w);
                              EXPECT_TRUE(effectwalk::insertformat::chars(w).GetStyle() & effectwalk::insertformat::kBold);
                              // Bit 1 is bold. The opening before this one stored it in "Corpo
                              // testo", so a zero here also needs that change not to be carried
                              // over.
                              EXPECT_EQ(styleOf(styleNamed(doc(w), "Corpo testo")).FontStyle() & 1, 0);
                          }),
    };
}

// --- the style import, from the style list's "Importa stili..."

// A book beside the walk's whose "Corpo testo" is bigger and that has a style of its own.
void otherBookWithStyles(Walk& w)
{
    // Also puts the caret in the walk's own book, since this function takes the place of
    // caretInBody as the preparation of the import openings.
    caretInBody(w);
    TXBKset other;
    // Starting from the walk's saved book makes the styles left untouched equal in both books.
    // "Titolo 1" is the one the import is later expected to skip.
    ASSERT_TRUE(other.LoadFromFile(w.book));
    // The cast is sound because other is a non-const local; styleNamed merely returns its objects
    // as const.
    TXBKoggetto* body = const_cast<TXBKoggetto*>(styleNamed(other, "Corpo testo"));
    ASSERT_NE(body, nullptr);
    // Same name but different content, the case in which the import has to find a new name.
    body->Record().Style().SetFontSize(30);
    auto made = std::make_unique<TXBKoggetto>(&other);
    (void)made->SetType(stileParagrafo);
    // Name and size are written after Clear, so that clearing cannot undo them, and before
    // Register, which takes over the object and leaves made empty.
    made->Clear();
    made->SetInUse();
    made->Record().Style().SetName("Citazione");
    made->Record().Style().SetFontSize(9);
    TXBKoggetto::Register(std::move(made));
    // Only this file outlasts the function. The import rows type the same path, so the name must
    // stay the same in all three places.
    ASSERT_TRUE(other.SaveToFile(w.config.folder() / "stili.xbk"));
    // Counts the styles of the open document, not those of the other book, as the import adds to
    // the former.
    w.pageBefore = liveStyles(doc(w));
}

// Reaches the import the way a user does, through the style list. The watcher has to exist before
// the command is triggered, because the command does not return while the list is open. The click
// inside it blocks in turn until the import dialog is closed, and only then is the list rejected,
// so the two dialogs close from the inside out.
Opener importFromStyleList()
{
    return {"Stili1 > BImportaSt", [](Walk& w) {
                test::WhenModalShows<TFstili> list([](TFstili& s) {
                    click(s.BImportaSt);
                    pump();
                    s.reject();
                });
                w.trigger("Stili1");
                EXPECT_TRUE(list.came());
            }};
}

// Asks for the current view each time instead of keeping it, since the view buttons change how the
// list is shown.
QAbstractItemView& sourceStyles(TFimpStili& d) { return d.XBKListViewAI->CurrentView(); }

// Sets the check mark through the model in column 0, so it does not depend on where a view draws
// the box. The events are then processed to let the dialog bring its Ok button up to date. A
// failed assertion leaves only this function, not the row that called it.
void setChecked(TFimpStili& d, const char* name, bool on)
{
    QAbstractItemView& view = sourceStyles(d);
    const int row = rowShowing(view, QString::fromLatin1(name));
    ASSERT_GE(row, 0) << name;
    view.model()->setData(view.model()->index(row, 0), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    pump();
}

// The first opening goes through the whole dialog and imports; the second loads the same book,
// checks everything and cancels, so that Cancel has a real choice to throw away.
std::vector<Opening> importOpenings()
{
    return {
        modal<TFimpStili>(
            importFromStyleList(), otherBookWithStyles,
            {
                {"form", "\"Importa stili:\": no book chosen, no styles, Ok off",
                 [](Walk&, TFimpStili& d) {
                     EXPECT_EQ(d.windowTitle(), QStringLiteral("Importa stili:"));
                     EXPECT_FALSE(d.PanelStiliAI->isVisible());
                     EXPECT_FALSE(d.BOk->isEnabled());
                 }},
                {"EditFileAI", "a path typed and Enter: the book's styles listed, the dialog stays",
                 [](Walk& w, TFimpStili& d) {
                     typeInto(d.Browser->EditFile, QString::fromStdString((w.config.folder() / "stili.xbk").string()));
                     // Return in the path field has to load the book and must not act as the
                     // dialog's Ok, hence the check that the dialog is still visible.
                     QTest::keyClick(d.Browser->EditFile, Qt::Key_Return);
                     pump();
                     EXPECT_TRUE(d.isVisible());
                     EXPECT_TRUE(d.PanelStiliAI->isVisible());
                     EXPECT_NE(rowShowing(sourceStyles(d), QStringLiteral("Citazione")), -1);
                 }},
                {"Btutti", "\"Tutti\" down checks every style and enables Ok; up unchecks them",
                 [](Walk&, TFimpStili& d) {
                     click(d.Btutti);
                     EXPECT_TRUE(d.BOk->isEnabled());
                     // The second click leaves no style checked, so the later row that checks
                     // three by name starts from nothing.
                     click(d.Btutti);
                     EXPECT_FALSE(d.BOk->isEnabled());
                 }},
                {"BiconAI", "the style list's view buttons",
                 [](Walk&, TFimpStili& d) {
                     click(d.BiconAI);
                     EXPECT_EQ(d.XBKListViewAI->ViewStyle(), ListViewStyle::Icon);
                     click(d.BreportAI);
                     EXPECT_EQ(d.XBKListViewAI->ViewStyle(), ListViewStyle::Report);
                     // The list view comes last, so the rows after this one work on it.
                     click(d.BListAI);
                     EXPECT_EQ(d.XBKListViewAI->ViewStyle(), ListViewStyle::List);
                 }},
                {"XBKListViewAI", "\"Citazione\", \"Titolo 1\" and the changed \"Corpo testo\" checked",
                 [](Walk&, TFimpStili& d) {
                     // One style for each outcome: a name the document lacks, a style equal to its
                     // own, and a known name with different content.
                     for (const char* name : {"Citazione", "Titolo 1", "Corpo testo"})
                         setChecked(d, name, true);
                     EXPECT_TRUE(d.BOk->isEnabled());
                 }},
                {"BTrovaFile", "\"...\" opens the file finder for books",
                 [](Walk&, TFimpStili& d) {
                     EXPECT_TRUE(answerNested<TFTrovaFile>([&] { click(d.Browser->SBtrovaFile); },
                                                           [](TFTrovaFile& f) {
                                                               EXPECT_EQ(f.Mode, 0);
                                                               // The finder is rejected, and the book and the three
                                                               // check marks must survive that, since the closing
                                                               // Ok imports them.
                                                               f.reject();
                                                           }));
                 }},
            },
            {"BOk", "Ok: \"Citazione\" joins, \"Titolo 1\" (equal) does not, \"Corpo testo\" comes as \"Corpo testo 1\"",
             [](Walk&, TFimpStili& d) { click(d.BOk); }},
            [](Walk& w) {
                // Three styles were checked but two are added: "Citazione" as it is and "Corpo
                // testo" under a new name, while the equal "Titolo 1" adds none.
                EXPECT_EQ(liveStyles(doc(w)), w.pageBefore + 2);
                EXPECT_NE(styleNamed(doc(w), "Citazione"), nullptr);
                ASSERT_NE(styleNamed(doc(w), "Corpo testo 1"), nullptr);
                // Size 30 shows that the renamed style is the one from the other book and not a
                // copy of the document's own.
                EXPECT_EQ(styleOf(styleNamed(doc(w), "Corpo testo 1")).FontSize(), 30);
            }),
        modal<TFimpStili>(importFromStyleList(), otherBookWithStyles, {},
                          {"BAnnulla", "Cancel: no style added",
                           [](Walk& w, TFimpStili& d) {
                               typeInto(d.Browser->EditFile, QString::fromStdString((w.config.folder() / "stili.xbk").string()));
                               // Loads the typed path with the button, where the first opening
                               // used Return.
                               click(d.Browser->BCercaFile);
                               click(d.Btutti);
                               click(d.BAnnulla);
                           }},
                          [](Walk& w) { EXPECT_EQ(liveStyles(doc(w)), w.pageBefore); }),
    };
}

} // namespace

// Pairs each dialog's name with the function that makes its openings. The functions are passed,
// not called, so no opening is built until the walk asks for it.
std::vector<DialogRows> StyleDialogs()
{
    return {
        {"TFstili", styleOpenings},
        {"TFstileRif", styleChoiceOpenings},
        {"TFimpStili", importOpenings},
    };
}

} // namespace kq::dialogwalk
