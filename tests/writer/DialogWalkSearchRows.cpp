// Dialog-walk rows of the search windows: search and replace with its three
// tabs, and the keywords window. Both are modeless: each control is operated
// on the window the command shows, its effect read in the editor, the
// book, the window or the settings.
#include "tests/writer/DialogWalk.h"

#include "editor/qt/TXBKbox.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecord.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "model/u3UtilsOptions.h"
#include "platform/Cp1252.h"
#include "writer/dialogs/search/TFKeywords.h"
#include "writer/dialogs/search/TFcerca.h"
#include "writer/dialogs/search/TFricerca.h"
#include "writer/dialogs/search/TFTrovaFile.h"
#include "writer/dialogs/images/TFcancella.h"
#include "editor/qt/TInsiemeCornici.h"
#include "tests/support/TempConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>

namespace kq::dialogwalk {

namespace {

// Looks the window up afresh among the main window's children and returns null when there is none.
// The first opening relies on this after the close: the window must still be found then, because
// it is kept and not freed.
TFcerca* searchWindow(Walk& w) { return w.form->findChild<TFcerca*>(); }
TFKeywords* keywordsWindow(Walk& w) { return w.form->findChild<TFKeywords*>(); }

// Finds a control by its object name. The default type QWidget is enough where a row only asks for
// visibility or for the tab index of a page.
template <class C = QWidget>
C* in(QWidget& d, const char* name)
{
    return child<C>(d, name);
}

// The terms sit in combo boxes, so rows read them with currentText() and can also look into the
// drop-down list of earlier terms.
QComboBox* term(TFcerca& d, const char* name) { return in<QComboBox>(d, name); }

// The words selected in the editor's current box.
std::string selectedWords(Walk& w)
{
    // Reads the selection from the editor's active box. With no active box or no active selection
    // the result is empty, so a row can compare with "" to prove that nothing was selected.
    TXBKbox* b = w.form->Editor().ActiveBox();
    if (!b || !b->Selection().selectionActive)
        return {};
    const auto sel = b->Selection();
    // The two character offsets count within their own paragraphs, so they cannot be subtracted
    // across paragraphs. The marker returned instead equals no word sought here, and a failing
    // check prints it.
    if (sel.start.paragraph != sel.end.paragraph)
        return "(more paragraphs)";
    const std::string& text = b->ParagraphList()[std::size_t(sel.start.paragraph)]->text;
    // The end offset is exclusive: a selection from 4 to 14 gives 10 characters, the length of
    // "cronologia".
    return text.substr(std::size_t(sel.start.character), std::size_t(sel.end.character - sel.start.character));
}

// The status bar's current message; an empty string means that no message is showing.
std::string status(Walk& w) { return w.form->statusBar()->currentMessage().toStdString(); }

// How often the words appear in the text of the page shown, in their case
// or in any case.
int count(Walk& w, const std::string& words, bool anyCase = false)
{
    // Takes its text by value, so the caller's string keeps its case. Each byte goes through
    // unsigned char because std::tolower is undefined for a negative char other than EOF.
    const auto fold = [anyCase](std::string text) {
        if (anyCase)
            std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return text;
    };
    TXBKbox* b = w.box();
    std::string all;
    // Starts at the paragraph of the text start, so paragraphs before it are not counted. The
    // newline put after each paragraph keeps a word from being found across the border of two.
    for (std::size_t i = std::size_t(b->TextStartPos().paragraph); i < b->ParagraphList().size(); ++i)
        all += b->ParagraphList()[i]->text + "\n";
    all = fold(all);
    const std::string sought = fold(words);
    int n = 0;
    // Goes on one character after each match, so overlapping matches count too: "aa" is found
    // twice in "aaa".
    for (std::size_t at = all.find(sought); at != std::string::npos; at = all.find(sought, at + 1))
        ++n;
    return n;
}

// Declared ahead because wordControls() uses it before its definition.
int pagesHolding(TXBKset& set, const std::string& words);

// The preparation most openings share. The page is shown before the box is asked for, so the focus
// goes to the box the walk has for that page.
void caretAtTextStart(Walk& w)
{
    w.show(w.textPage);
    TXBKbox* b = w.box();
    b->setFocus();
}

// The list control wraps an item view. It is asked for its current view at each use, so a click or
// a row count goes to the view in use at that moment.
QAbstractItemView& listOf(TFcerca& d, const char* name) { return in<TXBKListView>(d, name)->CurrentView(); }

// The rows run in order on one window and build on each other. The term typed for the F4 button
// serves the page search, F4 and F3 after it; "tabella", typed for the page list, stays in the
// first box for the "oppure" row, whose result the last row clicks.
std::vector<Control<TFcerca>> wordControls()
{
    return {
        {"form", "\"Cerca:\" on its word tab, the term box with the focus, the document button \"In the Ebook  F4\"",
         [](Walk&, TFcerca& d) {
             EXPECT_EQ(d.ActiveTab(), d.TSparola());
             EXPECT_EQ(in<QPushButton>(d, "BContinuaNellIpertesto")->text(), QStringLiteral("In the Ebook  F4"));
             auto* tabs = in<QTabWidget>(d, "PageControl1");
             // The two tabs stay in the tab widget and are only hidden, so indexOf() still finds
             // them and their visibility can be asked.
             EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(in(d, "TSdove"))));
             EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(in(d, "TSlista"))));
         }},
        {"Edit3", "a term typed into \"e:\" while the first box is empty moves there",
         [](Walk&, TFcerca& d) {
             // The move depends on the first box being empty when the key arrives. Afterwards "x"
             // stands in Edit2 and Edit3 is empty again; the "x" is left there for the next row to
             // clear.
             QTest::keyClicks(term(d, "Edit3"), QStringLiteral("x"));
             EXPECT_EQ(term(d, "Edit2")->currentText(), QStringLiteral("x"));
             EXPECT_EQ(term(d, "Edit3")->currentText(), QString());
         }},
        {"Bcancel", "\"<\" empties the four terms",
         [](Walk&, TFcerca& d) {
             // Puts a term into the second group as well, so that the button has something to
             // empty in both: "x" in Edit2 from the row before and "y" here.
             typeInto(term(d, "Edit5"), QStringLiteral("y"));
             click(in<QPushButton>(d, "Bcancel"));
             for (const char* box : {"Edit2", "Edit3", "Edit5", "Edit6"})
                 EXPECT_EQ(term(d, box)->currentText(), QString()) << box;
         }},
        {"BContinuaNellIpertesto", "the next page holding the term is shown with the term selected",
         [](Walk& w, TFcerca& d) {
             // The search starts from the text page the opening showed and must go on to another
             // page by itself; the row never shows the page it expects.
             typeInto(term(d, "Edit2"), QStringLiteral("cronologia"));
             click(in<QPushButton>(d, "BContinuaNellIpertesto"));
             EXPECT_EQ(w.page(), pageNamed(w, "Come si legge un ipertesto"));
             EXPECT_EQ(selectedWords(w), "cronologia");
             // A term searched for is also kept in the box's drop-down list, where findText()
             // gives -1 for an entry that is missing.
             EXPECT_NE(term(d, "Edit2")->findText(QStringLiteral("cronologia")), -1);
         }},
        {"BCNellaPagina", "in the page: the next match is selected, then \"Ricerca nella pagina terminata\"",
         [](Walk& w, TFcerca& d) {
             auto* button = in<QPushButton>(d, "BCNellaPagina");
             // The number of matches left in the page is not written down here, so the button is
             // pressed until its caption tells the end. The limit of ten presses keeps the loop
             // finite if the caption never changes.
             for (int i = 0; i < 10 && button->text() != QStringLiteral("Ricerca nella pagina terminata"); ++i)
                 click(button);
             // Tells the two ways out of the loop apart: the end caption was reached, or the ten
             // presses ran out.
             EXPECT_EQ(button->text(), QStringLiteral("Ricerca nella pagina terminata"));
             EXPECT_EQ(status(w), "Ricerca nella pagina terminata");
             EXPECT_TRUE(button->isEnabled());
             // The end is not final. One more press finds the term again and gives the button its
             // usual caption back.
             click(button);
             EXPECT_EQ(selectedWords(w), "cronologia");
             EXPECT_EQ(button->text(), QStringLiteral("&Continua nella pagina  F3"));
         }},
        {"F4", "F4 on the word tab continues in the following pages: none holds the term, the cover shows",
         [](Walk& w, TFcerca& d) {
             // The key goes to the window and not to the button, so this tests the shortcut. The
             // search goes on from the page the previous rows left in the editor, finds nothing
             // further and ends on page 0, the cover.
             QTest::keyClick(&d, Qt::Key_F4);
             pump();
             EXPECT_EQ(w.page(), 0);
             EXPECT_EQ(status(w), "Ricerca nell'ipertesto terminata");
         }},
        {"F3", "F3 on the word tab searches the page shown",
         [](Walk& w, TFcerca& d) {
             // The row before left the cover on show. The page holding the term must come back
             // first, since F3 looks only in the page shown.
             w.show(pageNamed(w, "Come si legge un ipertesto"));
             QTest::keyClick(&d, Qt::Key_F3);
             pump();
             EXPECT_EQ(selectedWords(w), "cronologia");
         }},
        {"CBcaps1", "\"ignora maiuscole/minuscole\" on this tab is the replace tab's box too",
         [](Walk&, TFcerca& d) {
             // The option starts ticked, so the first click clears both boxes and the second ticks
             // both again. The even number of clicks leaves the option as it was for the searches
             // after this row.
             click(in<QCheckBox>(d, "CBcaps1"));
             EXPECT_FALSE(in<QCheckBox>(d, "CBcaps")->isChecked());
             click(in<QCheckBox>(d, "CBcaps1"));
             EXPECT_TRUE(in<QCheckBox>(d, "CBcaps")->isChecked());
         }},
        {"CBcomp1", "\"solo parole intere\" on this tab is the replace tab's box too",
         [](Walk&, TFcerca& d) {
             // The same pairing from the opposite start: whole words begins unticked, and two
             // clicks bring it back to that.
             click(in<QCheckBox>(d, "CBcomp1"));
             EXPECT_TRUE(in<QCheckBox>(d, "CBcomp")->isChecked());
             click(in<QCheckBox>(d, "CBcomp1"));
             EXPECT_FALSE(in<QCheckBox>(d, "CBcomp")->isChecked());
         }},
        {"SpeedButton1", "every page holding the terms is listed",
         [](Walk& w, TFcerca& d) {
             // Replaces "cronologia" in the first box. The list is compared with a count made
             // directly on the book's pages, so the expected number need not be written here.
             typeInto(term(d, "Edit2"), QStringLiteral("tabella"));
             click(in<QPushButton>(d, "SpeedButton1"));
             EXPECT_EQ(listOf(d, "XBKListViewPagPar").model()->rowCount(), pagesHolding(doc(w), "tabella"));
             // Without this check an empty list would pass the comparison above if the count of
             // pages were 0 as well.
             EXPECT_GT(listOf(d, "XBKListViewPagPar").model()->rowCount(), 0);
         }},
        {"Edit6", "\"oppure ... e\" terms: pages holding either group",
         [](Walk& w, TFcerca& d) {
             // The first group still holds "tabella" from the row before, so the search now means
             // "tabella" or "cronologia".
             typeInto(term(d, "Edit5"), QStringLiteral("cronologia"));
             click(in<QPushButton>(d, "SpeedButton1"));
             // The sum is right only while no page holds both words: such a page would count once
             // for each word here, yet it is a single page.
             EXPECT_EQ(listOf(d, "XBKListViewPagPar").model()->rowCount(),
                       pagesHolding(doc(w), "tabella") + pagesHolding(doc(w), "cronologia"));
             // The terms of one group must all be in the page. A word that is nowhere in the book
             // makes the second group match nothing, and the list falls back to the pages with
             // "tabella".
             typeInto(term(d, "Edit6"), QStringLiteral("nessunaparolacosi"));
             click(in<QPushButton>(d, "SpeedButton1"));
             EXPECT_EQ(listOf(d, "XBKListViewPagPar").model()->rowCount(), pagesHolding(doc(w), "tabella"));
         }},
        {"XBKListViewPagPar", "a page found is shown with its term selected",
         [](Walk& w, TFcerca& d) {
             // Clicks in the list the row before left, which at that point shows the pages with
             // "tabella". The selected text must be the term itself, not the similar word in the
             // page's title.
             clickRowShowing(listOf(d, "XBKListViewPagPar"), QStringLiteral("Le tabelle"));
             EXPECT_EQ(w.page(), pageNamed(w, "Le tabelle"));
             EXPECT_EQ(selectedWords(w), "tabella");
         }},
    };
}

// Counts pages, not occurrences: a page with the word five times adds 1. It asks the book's
// objects directly, without the window, and so serves for the open book and for a saved one.
int pagesHolding(TXBKset& set, const std::string& words)
{
    int n = 0;
    // Null entries and freed pages are passed over. Only the first of the four terms is filled, so
    // one word decides whether the page counts.
    for (int i = 0; i < set.ObjectCount(testoHtml); ++i)
        if (TXBKoggetto* p = set.GetObject(testoHtml, i); p && !p->IsFree() && !p->FindText(words, "", "", "", 0).empty())
            ++n;
    return n;
}

// Rows for the same window opened on its keyword tab. The number 8 that comes back in them is the
// count of pages the sample book has under the keyword "ipertesto".
std::vector<Control<TFcerca>> keywordControls()
{
    return {
        {"form", "the keyword tab with the search field's focus",
         [](Walk&, TFcerca& d) {
             EXPECT_EQ(d.ActiveTab(), d.TSkey());
             // The caption while no keyword has been chosen; the next row sees the keyword's name
             // take the place of the general words.
             EXPECT_EQ(in<QLabel>(d, "Label3")->text(), QStringLiteral("Pagine che contengono parola selezionata:"));
         }},
        {"BCerca", "the keyword starting with the text is chosen and its pages listed",
         [](Walk&, TFcerca& d) {
             // Typed in capitals and only in part, so the row also shows that the start of a
             // keyword is enough and that case does not matter: "IPER" finds "ipertesto".
             typeInto(in<QLineEdit>(d, "Edit1"), QStringLiteral("IPER"));
             click(in<QPushButton>(d, "BCerca"));
             EXPECT_EQ(in<QLabel>(d, "Label3")->text(), QStringLiteral("Pagine che contengono \"ipertesto\""));
             EXPECT_EQ(listOf(d, "XBKListViewPag").model()->rowCount(), 8);
         }},
        {"Edit1", "Enter searches as \"Cerca\" does; the window stays",
         [](Walk&, TFcerca& d) {
             typeInto(in<QLineEdit>(d, "Edit1"), QStringLiteral("iper"));
             // Return must reach the search without closing the window, which is why visibility is
             // checked besides the eight pages.
             QTest::keyClick(in<QLineEdit>(d, "Edit1"), Qt::Key_Return);
             EXPECT_TRUE(d.isVisible());
             EXPECT_EQ(listOf(d, "XBKListViewPag").model()->rowCount(), 8);
         }},
        {"XBKListViewKW", "a keyword clicked lists its pages",
         [](Walk&, TFcerca& d) {
             // Chooses the keyword with the mouse, without the search field, and must reach the
             // same eight pages.
             clickRowShowing(listOf(d, "XBKListViewKW"), QStringLiteral("ipertesto"));
             EXPECT_EQ(listOf(d, "XBKListViewPag").model()->rowCount(), 8);
         }},
        {"XBKListViewPag", "a page clicked is shown in the editor",
         [](Walk& w, TFcerca& d) {
             clickRowShowing(listOf(d, "XBKListViewPag"), QStringLiteral("Le tabelle"));
             EXPECT_EQ(w.page(), pageNamed(w, "Le tabelle"));
         }},
        {"F3", "F3 on the keyword tab does nothing",
         [](Walk& w, TFcerca& d) {
             // The page is noted before the keys are sent. F4 is tried along with F3, as both move
             // the editor on the word tab.
             const int page = w.page();
             QTest::keyClick(&d, Qt::Key_F3);
             QTest::keyClick(&d, Qt::Key_F4);
             EXPECT_EQ(w.page(), page);
         }},
    };
}

// The rows share one window, and the clicks also decide the settings checked after closing. Whole
// words is ticked only in the last row, so the replacements before it run without that limit.
std::vector<Control<TFcerca>> replaceControls()
{
    return {
        {"form", "the replace tab, \"Pagina corrente\" to start from, the two confirmations as stored",
         [](Walk&, TFcerca& d) {
             EXPECT_EQ(d.ActiveTab(), d.TSsost());
             // These starting states matter to the rows below, which change a box with a click:
             // each click turns the option to the opposite of what is checked here.
             EXPECT_TRUE(in<QRadioButton>(d, "RGparti1")->isChecked());
             EXPECT_FALSE(in<QCheckBox>(d, "CBconferma")->isChecked());
             EXPECT_TRUE(in<QCheckBox>(d, "CBconfT")->isChecked());
         }},
        {"Bsost", "without a replacement nothing is even searched",
         [](Walk& w, TFcerca& d) {
             // The replacement box is still empty. No selection in the editor afterwards shows
             // that the button stopped before looking for the term.
             typeInto(term(d, "EsostSrc"), QStringLiteral("ipertesto"));
             click(in<QPushButton>(d, "Bsost"));
             EXPECT_EQ(selectedWords(w), "");
         }},
        {"EsostSrc", "Enter in the search term moves to the replacement",
         [](Walk&, TFcerca& d) {
             // Return is used here to move on to the next box; the focus is checked on the combo
             // box itself.
             QTest::keyClick(term(d, "EsostSrc"), Qt::Key_Return);
             EXPECT_TRUE(term(d, "EsostDest")->hasFocus());
         }},
        {"Bsost", "\"Cerca/Sostituisci\": the next match is replaced at once",
         [](Walk& w, TFcerca& d) {
             // The count is kept in the walk, so that it outlives this lambda when a later row
             // needs it. It is made in the word's own case, so the match replaced has to be a
             // lower-case one for the number to fall.
             w.pageBefore = count(w, "ipertesto");
             typeInto(term(d, "EsostDest"), QStringLiteral("LIBRO"));
             click(in<QPushButton>(d, "Bsost"));
             EXPECT_EQ(count(w, "ipertesto"), w.pageBefore - 1);
             // "LIBRO" is written in capitals and counted in that case, so a "libro" already in
             // the page would not disturb the count.
             EXPECT_EQ(count(w, "LIBRO"), 1);
         }},
        {"CBconferma", "with \"chiedi conferma per sostituire una\", No leaves the match",
         [](Walk& w, TFcerca& d) {
             // The first click turns the question on. The answer is queued before the button is
             // pressed, because the message box is answered while click() is still running.
             click(in<QCheckBox>(d, "CBconferma"));
             w.dialogs->boxes.answer(kIdNo);
             click(in<QPushButton>(d, "Bsost"));
             // Still the one replacement of the row before: No has left the second match as it
             // was.
             EXPECT_EQ(count(w, "LIBRO"), 1);
             EXPECT_EQ(w.dialogs->boxes.texts().back(), "Sostituisco ipertesto?");
         }},
        {"Bcerca2", "\"Cerca\" always asks; Yes replaces",
         [](Walk& w, TFcerca& d) {
             // Turns the question off again, so the one that follows can come only from the
             // "Cerca" button. It also leaves the option off for the settings check at the end.
             click(in<QCheckBox>(d, "CBconferma"));
             w.dialogs->boxes.answer(kIdYes);
             click(in<QPushButton>(d, "Bcerca2"));
             EXPECT_EQ(count(w, "LIBRO"), 2);
             EXPECT_EQ(w.dialogs->boxes.texts().back(), "Sostituisco ipertesto?");
         }},
        {"BsostTutte", "all in the page from the caret, with \"chiedi conferma per sostituire tutte\": Yes replaces, No skips, Cancel stops at once",
         [](Walk& w, TFcerca& d) {
             // Replacing in the page begins at the caret, which the earlier replacements have
             // moved, so it is set back to the text start to have the whole text ahead.
             clickText(w.box(), w.box()->TextStartPos());
             // Counted in any case because the search ignores case at this point: "Pagina" is a
             // match as much as "pagina".
             w.pageBefore = count(w, "pagina", true);
             // Each of the three answers below needs a match of its own. With fewer, an answer
             // would stay queued and be given to a question of a later row, so the row stops here.
             ASSERT_GE(w.pageBefore, 3);
             typeInto(term(d, "EsostSrc"), QStringLiteral("pagina"));
             typeInto(term(d, "EsostDest"), QStringLiteral("foglio"));
             // The answers are used in order: the first match is replaced, the second skipped, the
             // third stops the run. That makes three questions, one "foglio" and one "pagina"
             // fewer, however many matches were left.
             w.dialogs->boxes.answer(kIdYes);
             w.dialogs->boxes.answer(kIdNo);
             w.dialogs->boxes.answer(kIdCancel);
             const std::size_t asked = w.dialogs->boxes.texts().size();
             click(in<QPushButton>(d, "BsostTutte"));
             EXPECT_EQ(w.dialogs->boxes.texts().size(), asked + 3);
             EXPECT_EQ(w.dialogs->boxes.texts().back(), "Sostituisco pagina?");
             EXPECT_EQ(count(w, "foglio"), 1);
             EXPECT_EQ(count(w, "pagina", true), w.pageBefore - 1);
             // A run that was cancelled does not announce its end; the next row sees the message
             // of a run that was completed.
             EXPECT_EQ(status(w), "");
         }},
        {"CBconfT", "unchecked: every match of the page from the caret is replaced without a question",
         [](Walk& w, TFcerca& d) {
             // The option was ticked at the start, so this one click turns it off. The terms
             // "pagina" and "foglio" are still in their boxes from the row before.
             click(in<QCheckBox>(d, "CBconfT"));
             // Back to the text start, so that the match skipped with No is reached too.
             clickText(w.box(), w.box()->TextStartPos());
             const std::size_t asked = w.dialogs->boxes.texts().size();
             click(in<QPushButton>(d, "BsostTutte"));
             EXPECT_EQ(count(w, "pagina", true), 0);
             // The replacements of both rows add up to the first count: with 5 matches, 1 was
             // replaced before and 4 are now, which gives 5.
             EXPECT_EQ(count(w, "foglio"), w.pageBefore);
             EXPECT_EQ(w.dialogs->boxes.texts().size(), asked);
             EXPECT_EQ(status(w), "Sostituzione nella pagina terminata");
         }},
        {"CBcaps", "case kept: \"IPERTESTO\" no longer finds \"ipertesto\"",
         [](Walk& w, TFcerca& d) {
             // Makes the search heed case. The option is shared with the word tab, so the box
             // there must lose its tick too.
             click(in<QCheckBox>(d, "CBcaps"));
             EXPECT_FALSE(in<QCheckBox>(d, "CBcaps1")->isChecked());
             // A page whose "ipertesto" has not been touched by the rows above, so there is
             // something a search without regard to case would find.
             w.show(pageNamed(w, "Come si scrive un ipertesto"));
             w.pageBefore = count(w, "ipertesto");
             typeInto(term(d, "EsostSrc"), QStringLiteral("IPERTESTO"));
             click(in<QPushButton>(d, "Bsost"));
             // The replacement box still holds a word, so the button is free to act; the unchanged
             // count comes from the case alone.
             EXPECT_EQ(count(w, "ipertesto"), w.pageBefore);
             // Ignoring case again, for the rows below and for the settings check after closing.
             click(in<QCheckBox>(d, "CBcaps"));
         }},
        {"RGparti", "\"Pagina 0\", then \"Tutte nell' ipertesto\": no page keeps the word",
         [](Walk& w, TFcerca& d) {
             // Starts from page 0 and not from the page shown, so the pages before the current one
             // are included.
             click(in<QRadioButton>(d, "RGparti0"));
             typeInto(term(d, "EsostSrc"), QStringLiteral("cronologia"));
             typeInto(term(d, "EsostDest"), QStringLiteral("storia"));
             click(in<QPushButton>(d, "BSostTutteIpertesto"));
             EXPECT_EQ(status(w), "Sostituzione nell'ipertesto terminata");
             // Saves the book and reads it back, so the result covers pages that were never shown
             // and the form in which they are stored.
             std::unique_ptr<TXBKset> saved = savedBook(w);
             EXPECT_EQ(pagesHolding(*saved, "cronologia"), 0);
             // Together with the zero above this shows that the words were exchanged: a page that
             // had merely lost its text would pass the first check alone.
             EXPECT_GT(pagesHolding(*saved, "storia"), 0);
         }},
        {"F4", "F4 on the replace tab replaces throughout the book",
         [](Walk& w, TFcerca& d) {
             typeInto(term(d, "EsostSrc"), QStringLiteral("colonne"));
             typeInto(term(d, "EsostDest"), QStringLiteral("pilastri"));
             // On this tab the key does what the button for the whole book does, while on the word
             // tab it only searches. "Pagina 0" is still chosen from the row above.
             QTest::keyClick(&d, Qt::Key_F4);
             pump();
             std::unique_ptr<TXBKset> saved = savedBook(w);
             EXPECT_EQ(pagesHolding(*saved, "colonne"), 0);
             EXPECT_GT(pagesHolding(*saved, "pilastri"), 0);
         }},
        {"CBcomp", "\"solo parole intere\" is stored with the other options when the window closes",
         [](Walk&, TFcerca& d) { click(in<QCheckBox>(d, "CBcomp")); }},
    };
}

// The first three openings reach the same window by different commands, each with the rows of its
// tab. An opening names the command, the preparation, the way to find the window, the rows, the
// closing step and, where needed, a check after closing.
std::vector<Opening> searchOpenings()
{
    return {
        modeless<TFcerca>("Cercasostituisci1", caretAtTextStart, searchWindow, wordControls(),
                          {"close", "closed, the window keeps its place in the cache", [](Walk&, TFcerca& d) { d.close(); }},
                          [](Walk& w) { EXPECT_NE(searchWindow(w), nullptr); }),
        modeless<TFcerca>("Cercaperparolachiave1", caretAtTextStart, searchWindow, keywordControls(),
                          {"close", "closed", [](Walk&, TFcerca& d) { d.close(); }}),
        modeless<TFcerca>("CercaSostituisci2", caretAtTextStart, searchWindow, replaceControls(),
                          {"close", "the options go to the settings' \"finds\"", [](Walk&, TFcerca& d) { d.close(); }},
                          [](Walk& w) {
                              // The stored values follow from the clicks in replaceControls().
                              // Whole words was clicked once and ends ticked; ignoring case was
                              // cleared and ticked again.
                              EXPECT_EQ(ReadSubOption("finds", "wholeword"), "1");
                              EXPECT_EQ(ReadSubOption("finds", "ignorecaps"), "1");
                              // The single question was turned on and off again, and the question
                              // for all was turned off by its one click, so both are stored as
                              // "0".
                              EXPECT_EQ(ReadSubOption("finds", "conf1"), "0");
                              EXPECT_EQ(ReadSubOption("finds", "confAll"), "0");
                              // The number of the radio button chosen last, RGparti0.
                              EXPECT_EQ(ReadSubOption("finds", "startFrom"), "0");
                              // The replacements reach the book saved.
                              std::unique_ptr<TXBKset> saved = savedBook(w);
                              // The rows checked the same with the window open; here it is checked
                              // once more with the window closed.
                              EXPECT_EQ(pagesHolding(*saved, "cronologia"), 0);
                              EXPECT_GT(pagesHolding(*saved, "storia"), 0);
                          }),
        modeless<TFcerca>(
            "Cercasostituisci1",
            [](Walk& w) {
                // The read-only command comes after the page is shown and before the search window
                // is opened, so the window meets the editor already read-only.
                caretAtTextStart(w);
                w.trigger("Sololettura1");
            },
            searchWindow,
            {{"TSsost", "with the editor read-only the replace tab is hidden",
              [](Walk&, TFcerca& d) {
                  // The tab is hidden, not removed, so its index is still valid.
                  auto* tabs = in<QTabWidget>(d, "PageControl1");
                  EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(d.TSsost())));
              }}},
            {"close", "closed", [](Walk&, TFcerca& d) { d.close(); }}),
    };
}

// --- the keywords window

QListWidget* keyList(TFKeywords& d) { return in<QListWidget>(d, "KeyList"); }
// The book's keywords, as against keyList(), which holds only those of the page the window is on.
QAbstractItemView& globalList(TFKeywords& d) { return in<TXBKListView>(d, "XBKListViewKW")->CurrentView(); }
QAbstractItemView& pageList(TFKeywords& d) { return in<TXBKListView>(d, "XBKListViewPag")->CurrentView(); }

// A page record is read as 20 keyword slots, with -1 for a free one. Occupied slots are counted,
// not different keywords, so a keyword entered twice gives 2. The page must exist, because the
// pointer is used unchecked.
std::int32_t keywordSlots(Walk& w, int page)
{
    TXBKoggetto* p = doc(w).GetObject(testoHtml, page);
    std::int32_t used = 0;
    for (int i = 0; i < 20; ++i)
        used += std::as_const(*p).Record().Page().Keyword(i) != -1 ? 1 : 0;
    return used;
}

// The rows follow two keywords through one window. "ipertesto" is taken off a page, put back and
// finally deleted; "tabelle" is created and searched for. Moving a row changes what the next ones
// find.
std::vector<Control<TFKeywords>> keywordsControls()
{
    return {
        {"KeyList", "the page's keywords: \"ipertesto\"",
         [](Walk& w, TFKeywords& d) {
             EXPECT_EQ(d.windowTitle(), QStringLiteral("Parole chiave"));
             ASSERT_EQ(keyList(d)->count(), 1);
             EXPECT_EQ(keyList(d)->item(0)->text(), QStringLiteral("ipertesto"));
             // The window must refer to the page object itself, the one the opening showed, and
             // not merely show a list that looks right.
             EXPECT_EQ(d.Page(), doc(w).GetObject(testoHtml, w.textPage));
         }},
        {"KeyList", "a keyword of the page clicked is chosen among the book's and its pages listed",
         [](Walk&, TFKeywords& d) {
             // One click has two effects: the keyword is chosen in the book's list as well, and
             // the pages holding it are listed with its name in the caption.
             clickRow(*keyList(d), 0);
             EXPECT_EQ(in<QCheckBox>(d, "CBListaPag")->text(), QStringLiteral("Pagine che contengono \"ipertesto\""));
             EXPECT_EQ(pageList(d).model()->rowCount(), 8);
         }},
        {"CBListaPag", "unchecked the page list empties; checked again it fills",
         [](Walk&, TFKeywords& d) {
             // Two clicks, so the page list is filled again for the next row, which picks a page
             // from it.
             click(in<QCheckBox>(d, "CBListaPag"));
             EXPECT_EQ(pageList(d).model()->rowCount(), 0);
             click(in<QCheckBox>(d, "CBListaPag"));
             EXPECT_EQ(pageList(d).model()->rowCount(), 8);
         }},
        {"XBKListViewPag", "a page clicked is shown in the editor, and the window follows it",
         [](Walk& w, TFKeywords& d) {
             // From here on the window is on "Le tabelle", no longer on the opening's page, so the
             // rows below look that page up by name.
             clickRowShowing(pageList(d), QStringLiteral("Le tabelle"));
             EXPECT_EQ(w.page(), pageNamed(w, "Le tabelle"));
             EXPECT_EQ(d.Page(), doc(w).GetObject(testoHtml, pageNamed(w, "Le tabelle")));
         }},
        {"CancellaParolaChiave", "the page's keyword removed from the page, the keyword kept in the book",
         [](Walk& w, TFKeywords& d) {
             clickRow(*keyList(d), 0);
             click(in<QAbstractButton>(d, "CancellaParolaChiave"));
             EXPECT_EQ(keyList(d)->count(), 0);
             // The record is read as well as the list, so a keyword that had only vanished from
             // the display would be noticed.
             EXPECT_EQ(keywordSlots(w, pageNamed(w, "Le tabelle")), 0);
             // Removing from the page frees only the page's slot; the keyword stays in the book's
             // list, where the next row picks it up again.
             EXPECT_NE(rowShowing(globalList(d), QStringLiteral("ipertesto")), -1);
             EXPECT_TRUE(w.form->IsModified());
         }},
        {"AddKeyGloToPage", "the book's keyword added to the page, once however often pressed",
         [](Walk& w, TFKeywords& d) {
             clickRowShowing(globalList(d), QStringLiteral("ipertesto"));
             click(in<QAbstractButton>(d, "AddKeyGloToPage"));
             // The second press must change nothing. Both counts below stay at 1, while a second
             // slot with the same keyword would make the record give 2.
             click(in<QAbstractButton>(d, "AddKeyGloToPage"));
             EXPECT_EQ(keyList(d)->count(), 1);
             EXPECT_EQ(keywordSlots(w, pageNamed(w, "Le tabelle")), 1);
         }},
        {"NuovaParolaGlobale", "a new keyword \"Nuova parola chiave\" opens for typing its name",
         [](Walk& w, TFKeywords& d) {
             click(in<QAbstractButton>(d, "NuovaParolaGlobale"));
             auto* list = in<TXBKListView>(d, "XBKListViewKW");
             ASSERT_NE(list->SelectedObject(), nullptr);
             EXPECT_EQ(list->SelectedObject()->GetName(), TFKeywords::kNewKeyword);
             EXPECT_TRUE(list->Editing());
             // The field for typing the name is reached through the focus, as it has no name to
             // look for. The check for null comes first because the keys need a widget to go to.
             QWidget* editor = QApplication::focusWidget();
             ASSERT_NE(editor, nullptr);
             // Selects the proposed name, so the typed one replaces it instead of being added to
             // it.
             QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(editor, QStringLiteral("tabelle"));
             // Return ends the typing, and pump() lets the events that follow run before the list
             // is read.
             QTest::keyClick(editor, Qt::Key_Return);
             pump();
             EXPECT_NE(rowShowing(globalList(d), QStringLiteral("tabelle")), -1);
             // "ipertesto" and the new "tabelle".
             EXPECT_EQ(doc(w).ObjectCount(keyword), 2);
         }},
        {"CercaKey", "the keyword asked for is found below the chosen one and chosen",
         [](Walk& w, TFKeywords& d) {
             // The search looks below the chosen keyword, so the choice is set to "ipertesto"
             // first.
             clickRowShowing(globalList(d), QStringLiteral("ipertesto"));
             // The text is queued before the click, because the question for it comes up while the
             // button is being handled. The part "tab" is enough to reach "tabelle".
             w.dialogs->texts.push_back(QStringLiteral("tab"));
             click(in<QAbstractButton>(d, "CercaKey"));
             auto* list = in<TXBKListView>(d, "XBKListViewKW");
             ASSERT_NE(list->SelectedObject(), nullptr);
             EXPECT_EQ(list->SelectedObject()->GetName(), "tabelle");
             EXPECT_EQ(in<QCheckBox>(d, "CBListaPag")->text(), QStringLiteral("Pagine che contengono \"tabelle\""));
             // The keyword was created a moment ago and put on no page, so its list is empty.
             EXPECT_EQ(pageList(d).model()->rowCount(), 0);
         }},
        {"CancellaKeyGlob", "No to \"Sto per cancellare...\": the keyword stays",
         [](Walk& w, TFKeywords& d) {
             clickRowShowing(globalList(d), QStringLiteral("ipertesto"));
             // The answer has to be waiting before the button is pressed. With No the keyword must
             // remain in the book's list and in the page's.
             w.dialogs->boxes.answer(kIdNo);
             click(in<QAbstractButton>(d, "CancellaKeyGlob"));
             EXPECT_NE(rowShowing(globalList(d), QStringLiteral("ipertesto")), -1);
             EXPECT_EQ(keyList(d)->count(), 1);
         }},
        {"CancellaKeyGlob", "Yes: the keyword leaves the book and every page",
         [](Walk& w, TFKeywords& d) {
             clickRowShowing(globalList(d), QStringLiteral("ipertesto"));
             w.dialogs->boxes.answer(kIdYes);
             click(in<QAbstractButton>(d, "CancellaKeyGlob"));
             EXPECT_EQ(rowShowing(globalList(d), QStringLiteral("ipertesto")), -1);
             // Three of the pages that had the keyword are looked at in their records. "Le
             // tabelle" got it back in an earlier row, so that slot must have been freed too. The
             // chapter's name is printed if a check fails.
             for (const char* chapter : {"Le tabelle", "I collegamenti", "Per concludere"})
                 EXPECT_EQ(keywordSlots(w, pageNamed(w, chapter)), 0) << chapter;
         }},
    };
}

// A single opening: its changes go straight into the book, so the check after closing looks at the
// book saved and not at the settings.
std::vector<Opening> keywordsOpenings()
{
    return {
        modeless<TFKeywords>("Parolechiave1", caretAtTextStart, keywordsWindow, keywordsControls(),
                             {"close", "closed: the changes are the book's, saved with it",
                              [](Walk&, TFKeywords& d) { d.close(); }},
                             [](Walk& w) {
                                 std::unique_ptr<TXBKset> saved = savedBook(w);
                                 // The live keywords are counted besides checking their names,
                                 // because with none left the name check would never run. Two
                                 // keywords less the deleted one leaves 1.
                                 int live = 0;
                                 saved->ForEachLive(keyword, [&](TXBKoggetto& k) {
                                     ++live;
                                     EXPECT_EQ(k.GetName(), "tabelle");
                                 });
                                 EXPECT_EQ(live, 1);
                             }),
    };
}

// --- the link exploration window

TFricerca* exploration(Walk& w) { return w.form->linkExploration(); }

// The counterpart of listOf() for this window.
QAbstractItemView& listIn(TFricerca& d, const char* name) { return in<TXBKListView>(d, name)->CurrentView(); }

// The search goes on in the event loop after the click has returned. This waits up to 10 seconds
// for it and gives false if it is still busy, so rows stop there instead of reading a half-filled
// list.
bool searched(TFricerca& d) { return QTest::qWaitFor([&] { return !d.Busy(); }, 10000); }

// Takes the first column of each row and sorts it, so the result does not depend on the order in
// which pages were found.
std::vector<std::string> captions(QAbstractItemView& view)
{
    std::vector<std::string> all;
    for (int row = 0; row < view.model()->rowCount(); ++row)
        all.push_back(view.model()->index(row, 0).data().toString().toStdString());
    std::sort(all.begin(), all.end());
    return all;
}

// The rows leave the chosen object and the found pages for the next ones. After an interrupted
// search the list may be incomplete, so the row after that searches again.
std::vector<Control<TFricerca>> explorationSearchControls()
{
    return {
        {"form", "the search tab lists the pages to look for, the page kind first",
         [](Walk& w, TFricerca& d) {
             EXPECT_EQ(d.windowTitle(), QStringLiteral("Ricerche ipertestuali - esplorazione collegamenti"));
             EXPECT_EQ(in<QTabWidget>(d, "PageControl1")->currentWidget(), d.TScerca());
             // Entry 0 is the page kind. The later rows choose entry 3 for keywords and entry 4
             // for addresses, so they depend on the order of this list.
             EXPECT_EQ(in<QComboBox>(d, "CBtipoRic")->currentIndex(), 0);
             EXPECT_TRUE(in(d, "BVaiAPag")->isVisible());
             // The stop button shows only during a search, and none has been started yet.
             EXPECT_FALSE(in(d, "BInterrompi")->isVisible());
             EXPECT_NE(rowShowing(listIn(d, "XBKListViewOgg"), QStringLiteral("Le tabelle")), -1);
             (void)w;
         }},
        {"IniziaRicerca", "the pages that link to \"Le tabelle\" are found",
         [](Walk&, TFricerca& d) {
             clickRowShowing(listIn(d, "XBKListViewOgg"), QStringLiteral("Le tabelle"));
             click(in<QPushButton>(d, "IniziaRicerca"));
             ASSERT_TRUE(searched(d));
             const auto found = captions(listIn(d, "XBKListViewTrov"));
             // Only "Indice" is looked for; other pages that link to the chosen one may be listed
             // beside it.
             EXPECT_NE(std::find(found.begin(), found.end(), "Indice"), found.end());
             EXPECT_FALSE(in(d, "ProgressBar1")->isVisible());
         }},
        {"XBKListViewOgg", "another object chosen after a search empties the pages found",
         [](Walk&, TFricerca& d) {
             // The pages found belong to the object chosen before, so a new choice has to empty
             // them even before a new search.
             clickRowShowing(listIn(d, "XBKListViewOgg"), QStringLiteral("Modulo"));
             EXPECT_EQ(listIn(d, "XBKListViewTrov").model()->rowCount(), 0);
         }},
        {"XBKListViewOgg", "a double click starts the search",
         [](Walk&, TFricerca& d) {
             // The last argument is the number of clicks. The double click both chooses "Indice"
             // and starts its search, without the button.
             clickRowShowing(listIn(d, "XBKListViewOgg"), QStringLiteral("Indice"), 2);
             ASSERT_TRUE(searched(d));
             EXPECT_GT(listIn(d, "XBKListViewTrov").model()->rowCount(), 1);
         }},
        {"BInterrompi", "shown while searching; pressed, the search ends with what it found so far",
         [](Walk&, TFricerca& d) {
             click(in<QPushButton>(d, "IniziaRicerca"));
             // These checks come straight after the click, with no waiting between, because the
             // search moves on only when events are handled. A wait here could let it finish
             // first.
             EXPECT_TRUE(in(d, "BInterrompi")->isVisible());
             EXPECT_TRUE(in(d, "ProgressBar1")->isVisible());
             EXPECT_TRUE(d.Busy());
             click(in<QPushButton>(d, "BInterrompi"));
             // Stopping is not taken for granted as immediate: the row waits until the window is
             // no longer busy before it looks at the button again.
             ASSERT_TRUE(searched(d));
             EXPECT_FALSE(in(d, "BInterrompi")->isVisible());
         }},
        {"SpeedButton4", "the page found chosen is shown in the editor",
         [](Walk& w, TFricerca& d) {
             // Runs the interrupted search for "Indice" again to its end, since "Le tabelle" need
             // not be among the pages found before the stop.
             click(in<QPushButton>(d, "IniziaRicerca"));
             ASSERT_TRUE(searched(d));
             clickRowShowing(listIn(d, "XBKListViewTrov"), QStringLiteral("Le tabelle"));
             click(in<QPushButton>(d, "SpeedButton4"));
             EXPECT_EQ(w.page(), pageNamed(w, "Le tabelle"));
         }},
        {"XBKListViewTrov", "a double click on a page found shows it",
         [](Walk& w, TFricerca& d) {
             // Uses the pages found in the row before; the double click does in one step what
             // choosing and the button do there.
             clickRowShowing(listIn(d, "XBKListViewTrov"), QStringLiteral("I collegamenti"), 2);
             EXPECT_EQ(w.page(), pageNamed(w, "I collegamenti"));
         }},
        {"BVaiAPag", "the page chosen among the objects is shown",
         [](Walk& w, TFricerca& d) {
             // Takes the page from the list of objects, so no search is needed for it.
             clickRowShowing(listIn(d, "XBKListViewOgg"), QStringLiteral("Modulo"));
             click(in<QPushButton>(d, "BVaiAPag"));
             EXPECT_EQ(w.page(), pageNamed(w, "Modulo"));
         }},
        {"SpeedButton1", "the object list shows large icons, then its list and its report",
         [](Walk&, TFricerca& d) {
             // Keeps the list control and not its current view, because the style is asked of the
             // control after each button.
             auto* list = in<TXBKListView>(d, "XBKListViewOgg");
             click(in<QAbstractButton>(d, "SpeedButton1"));
             EXPECT_EQ(list->ViewStyle(), ListViewStyle::Icon);
             click(in<QAbstractButton>(d, "SpeedButton2"));
             EXPECT_EQ(list->ViewStyle(), ListViewStyle::List);
             click(in<QAbstractButton>(d, "SpeedButton3"));
             EXPECT_EQ(list->ViewStyle(), ListViewStyle::Report);
         }},
        {"BFileIcons", "the found list shows large icons, then its list and its report",
         [](Walk&, TFricerca& d) {
             // The found pages have three buttons of their own, apart from those of the object
             // list.
             auto* list = in<TXBKListView>(d, "XBKListViewTrov");
             click(in<QAbstractButton>(d, "BFileIcons"));
             EXPECT_EQ(list->ViewStyle(), ListViewStyle::Icon);
             click(in<QAbstractButton>(d, "BFileList"));
             EXPECT_EQ(list->ViewStyle(), ListViewStyle::List);
             click(in<QAbstractButton>(d, "BFileReport"));
             EXPECT_EQ(list->ViewStyle(), ListViewStyle::Report);
         }},
        {"CBtipoRic", "the keyword kind: \"ipertesto\" listed, \"Vai\" hidden; its search finds the eight chapters",
         [](Walk&, TFricerca& d) {
             auto* kinds = in<QComboBox>(d, "CBtipoRic");
             chooseItem(kinds, 3);
             // A keyword is no page the editor could go to, so the button for that is hidden with
             // this kind.
             EXPECT_FALSE(in(d, "BVaiAPag")->isVisible());
             clickRowShowing(listIn(d, "XBKListViewOgg"), QStringLiteral("ipertesto"));
             click(in<QPushButton>(d, "IniziaRicerca"));
             ASSERT_TRUE(searched(d));
             // The same eight pages the other two windows list for this keyword.
             EXPECT_EQ(listIn(d, "XBKListViewTrov").model()->rowCount(), 8);
         }},
        {"CBtipoRic", "the address kind lists the book's web address",
         [](Walk&, TFricerca& d) {
             auto* kinds = in<QComboBox>(d, "CBtipoRic");
             chooseItem(kinds, 4);
             EXPECT_NE(rowShowing(listIn(d, "XBKListViewOgg"), QStringLiteral("http://www.example.org/")), -1);
         }},
        {"Bcanc", "the address chosen goes to the deletion dialog",
         [](Walk&, TFricerca& d) {
             clickRowShowing(listIn(d, "XBKListViewOgg"), QStringLiteral("http://www.example.org/"));
             // The button opens a second dialog on top of this one. The click is handed over
             // together with the answer, so that the dialog can be dealt with while it is open.
             EXPECT_TRUE(answerNested<TFcancella>([&] { click(in<QPushButton>(d, "Bcanc")); },
                                                 [](TFcancella& c) { c.reject(); }));
             // The dialog was rejected, so the address must still be there.
             EXPECT_NE(rowShowing(listIn(d, "XBKListViewOgg"), QStringLiteral("http://www.example.org/")), -1);
         }},
        {"BReload", "\"Aggiorna\" lists an address added meanwhile",
         [](Walk& w, TFricerca& d) {
             // Adds the address directly to the book, behind the window's back, so the list can
             // learn of it only through the button.
             TXBKoggetto::Register(doc(w).NewInternetLink("http://www.example.com/"));
             click(in<QPushButton>(d, "BReload"));
             EXPECT_NE(rowShowing(listIn(d, "XBKListViewOgg"), QStringLiteral("http://www.example.com/")), -1);
         }},
    };
}

// The rows are one walk through the links: from "Le tabelle" to "Indice", back again, then to
// "Modulo". Each starts from the page where the one before ended.
std::vector<Control<TFricerca>> diagramControls()
{
    return {
        {"Lcorrente", "the diagram of the editor's page: its title, the pages linking to it and its targets",
         [](Walk&, TFricerca& d) {
             EXPECT_EQ(in<QTabWidget>(d, "PageControl1")->currentWidget(), d.TSdiag());
             EXPECT_EQ(in<QLabel>(d, "Lcorrente")->text(), QStringLiteral("Le tabelle"));
             // The title is there at once, but the two lists fill while events are handled. The
             // wait ends when both have a row, or after 10 seconds.
             EXPECT_TRUE(QTest::qWaitFor([&] { return listIn(d, "XBKListViewDa").model()->rowCount() > 0
                                                      && listIn(d, "XBKListViewPer").model()->rowCount() > 0; },
                                         10000));
             EXPECT_NE(rowShowing(listIn(d, "XBKListViewDa"), QStringLiteral("Indice")), -1);
             EXPECT_NE(rowShowing(listIn(d, "XBKListViewPer"), QStringLiteral("Indice")), -1);
         }},
        {"XBKListViewPer", "a double click on a target walks on: the editor shows it and the diagram is its",
         [](Walk& w, TFricerca& d) {
             clickRowShowing(listIn(d, "XBKListViewPer"), QStringLiteral("Indice"), 2);
             // "Indice" is compared as the book's contents page, so the page and the title are
             // checked in two independent ways.
             EXPECT_EQ(w.page(), doc(w).GetContentsPage());
             EXPECT_EQ(in<QLabel>(d, "Lcorrente")->text(), QStringLiteral("Indice"));
             // Waits for one particular row instead of for any row.
             EXPECT_TRUE(QTest::qWaitFor([&] { return rowShowing(listIn(d, "XBKListViewPer"), QStringLiteral("Modulo")) != -1; }, 10000));
         }},
        {"XBKListViewDa", "a double click on a page linking here walks back to it",
         [](Walk& w, TFricerca& d) {
             // The row must have arrived before it can be clicked, so the wait comes ahead of the
             // double click.
             EXPECT_TRUE(QTest::qWaitFor([&] { return rowShowing(listIn(d, "XBKListViewDa"), QStringLiteral("Le tabelle")) != -1; }, 10000));
             clickRowShowing(listIn(d, "XBKListViewDa"), QStringLiteral("Le tabelle"), 2);
             EXPECT_EQ(w.page(), pageNamed(w, "Le tabelle"));
             EXPECT_EQ(in<QLabel>(d, "Lcorrente")->text(), QStringLiteral("Le tabelle"));
         }},
        {"SpeedButton8", "\"Aggiorna\" builds the diagram of the page the editor shows now",
         [](Walk& w, TFricerca& d) {
             // Changes the page in the editor and not through the window, so the diagram has to be
             // brought up to date with the button.
             w.show(pageNamed(w, "Modulo"));
             click(in<QAbstractButton>(d, "SpeedButton8"));
             EXPECT_EQ(in<QLabel>(d, "Lcorrente")->text(), QStringLiteral("Modulo"));
         }},
        {"SpeedButton5", "both diagram lists show large icons, then lists, then reports",
         [](Walk&, TFricerca& d) {
             // One set of buttons serves both lists, so after each press the two must have the
             // same style.
             const std::pair<const char*, ListViewStyle> styles[] = {
                 {"SpeedButton5", ListViewStyle::Icon}, {"SpeedButton6", ListViewStyle::List},
                 {"SpeedButton7", ListViewStyle::Report}};
             for (const auto& [button, style] : styles) {
                 click(in<QAbstractButton>(d, button));
                 EXPECT_EQ(in<TXBKListView>(d, "XBKListViewDa")->ViewStyle(), style) << button;
                 EXPECT_EQ(in<TXBKListView>(d, "XBKListViewPer")->ViewStyle(), style) << button;
             }
         }},
    };
}

// Unlike the search window, this one is freed when closed, so both openings check that it is gone.
std::vector<Opening> explorationOpenings()
{
    return {
        modeless<TFricerca>("Ricercheipertestualiecancellazioni1", caretAtTextStart, exploration,
                            explorationSearchControls(),
                            {"close", "closed, the main window frees it", [](Walk&, TFricerca& d) { d.close(); }},
                            [](Walk& w) {
                                pump();
                                // Handling events in the ordinary way need not deliver a deferred
                                // deletion, so it is sent explicitly. Without this the window
                                // could still exist although its deletion had been asked for.
                                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                                EXPECT_EQ(exploration(w), nullptr);
                            }),
        modeless<TFricerca>("Diagrammadeicollegamenti1", [](Walk& w) { w.show(pageNamed(w, "Le tabelle")); },
                            exploration, diagramControls(),
                            {"close", "closed during a diagram search: freed once, nothing arrives later",
                             [](Walk&, TFricerca& d) {
                                 // Starts a diagram and closes the window at once, without
                                 // waiting, so that the search is still under way when the window
                                 // goes.
                                 click(in<QAbstractButton>(d, "SpeedButton8"));
                                 d.close();
                             }},
                            [](Walk& w) {
                                // Gives anything the search had still to deliver the chance to
                                // arrive, before the deletion is carried out and checked.
                                pump();
                                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                                EXPECT_EQ(exploration(w), nullptr);
                            }),
    };
}

// --- the file finder

// The finder searches from the home folder: the walk's own.
std::function<void(Walk&)> homeIsTheWalks(std::shared_ptr<std::optional<test::ScopedEnv>> home)
{
    // The variable has to stay set after this preparation has returned, until the dialog has been
    // used. The shared optional holds it for that time, and the check after closing empties it.
    return [home](Walk& w) {
        home->emplace("HOME", w.config.folder().string());
        fs::create_directories(w.config.folder() / "sotto");
        // The copy lies one folder down, so it is found only with the subfolders. copy_file()
        // throws if the target exists, so the folder must be a fresh one.
        fs::copy_file(w.book, w.config.folder() / "sotto" / "altro.xbk");
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before a search begins. It is there to be left out by the e-book filter.
        std::ofstream(w.config.folder() / "nota.txt") << "nota";
        w.show(w.textPage);
    };
}

QListWidget* found(TFTrovaFile& d) { return in<QListWidget>(d, "ListBox1"); }

// The caption of the button is the sign: it reads "&Cerca" again when the search is over. Call it
// after the click, as a search not yet started looks the same as one that has ended.
bool searchEnded(TFTrovaFile& d)
{
    return QTest::qWaitFor([&] { return in<QPushButton>(d, "BCerca")->text() == QStringLiteral("&Cerca"); }, 10000);
}

// Drops the folders, which differ from run to run, and sorts, so a result can be compared with a
// fixed list.
std::vector<std::string> names(QListWidget* list)
{
    std::vector<std::string> all;
    for (int row = 0; row < list->count(); ++row)
        all.push_back(fs::path(list->item(row)->text().toStdString()).filename().string());
    std::sort(all.begin(), all.end());
    return all;
}

std::vector<Opening> finderOpenings()
{
    // Shared by the preparation and the final check of both openings; it is empty except while one
    // of them is under way.
    auto home = std::make_shared<std::optional<test::ScopedEnv>>();
    // Puts the variable back as soon as an opening has been checked. Without it the changed home
    // folder would last into whatever runs next.
    const auto release = [home](Walk&) { home->reset(); };
    return {
        modal<TFTrovaFile>(
            "Trovafile1", homeIsTheWalks(home),
            {
                {"form", "\"Trova file\" for e-books, the home folder to search, \"Apri\" off",
                 [](Walk& w, TFTrovaFile& d) {
                     EXPECT_EQ(d.windowTitle(), QStringLiteral("Trova file"));
                     EXPECT_TRUE(in<QRadioButton>(d, "RBtutti")->isChecked());
                     EXPECT_TRUE(in<QComboBox>(d, "FilterComboBox1")->currentText().contains(QStringLiteral("XBK")));
                     // The dialog shows the walk's folder, so the variable was set before the
                     // dialog read it.
                     EXPECT_EQ(in<QComboBox>(d, "DriveComboBox1")->currentText().toStdString(), w.config.folder().string());
                     EXPECT_TRUE(in<QCheckBox>(d, "CheckBox1")->isChecked());
                     EXPECT_FALSE(in<QPushButton>(d, "BApri")->isEnabled());
                     EXPECT_EQ(in<QPushButton>(d, "BApri")->text(), QStringLiteral("&Apri"));
                 }},
                {"BCerca", "the e-books of the folder and its subfolders are listed",
                 [](Walk&, TFTrovaFile& d) {
                     click(in<QPushButton>(d, "BCerca"));
                     ASSERT_TRUE(searchEnded(d));
                     // An exact list: "altro.xbk" from the subfolder and "esempio.xbk" from the
                     // folder itself, with "nota.txt" left out by the filter.
                     EXPECT_EQ(names(found(d)), (std::vector<std::string> {"altro.xbk", "esempio.xbk"}));
                 }},
                {"ListBox1", "a book chosen enables \"Apri\" and shows its cover in the preview",
                 [](Walk&, TFTrovaFile& d) {
                     // Choosing a row is what enables the button; the preview then shows page 0,
                     // the cover.
                     clickRow(*found(d), 0);
                     EXPECT_TRUE(in<QPushButton>(d, "BApri")->isEnabled());
                     auto* preview = in<TInsiemeCornici>(d, "InsiemeCornici1");
                     EXPECT_TRUE(preview->isVisible());
                     EXPECT_EQ(preview->MainPageNumber(), 0);
                 }},
                {"CheckBox1", "without the subfolders the book below is not found",
                 [](Walk&, TFTrovaFile& d) {
                     click(in<QCheckBox>(d, "CheckBox1"));
                     click(in<QPushButton>(d, "BCerca"));
                     ASSERT_TRUE(searchEnded(d));
                     EXPECT_EQ(names(found(d)), (std::vector<std::string> {"esempio.xbk"}));
                     // Ticks the box again, as the search for "altro.xbk" by name needs the
                     // subfolder.
                     click(in<QCheckBox>(d, "CheckBox1"));
                 }},
                {"FilterComboBox1", "\"Tutti i files\" finds the other files too",
                 [](Walk&, TFTrovaFile& d) {
                     auto* filter = in<QComboBox>(d, "FilterComboBox1");
                     chooseItem(filter, QStringLiteral("Tutti i files (*.*)"));
                     click(in<QPushButton>(d, "BCerca"));
                     ASSERT_TRUE(searchEnded(d));
                     const auto all = names(found(d));
                     // Only asks whether the text file is among the names, since with this filter
                     // the folder may give others too.
                     EXPECT_NE(std::find(all.begin(), all.end(), "nota.txt"), all.end());
                 }},
                {"RBuno", "\"Cerca solo il file:\" finds that name in the subfolders",
                 [](Walk&, TFTrovaFile& d) {
                     // Switches from the filter to a single name. The exact result, one file from
                     // the subfolder, is also what the closing step opens.
                     click(in<QRadioButton>(d, "RBuno"));
                     typeInto(in<QLineEdit>(d, "Edit1"), QStringLiteral("altro.xbk"));
                     click(in<QPushButton>(d, "BCerca"));
                     ASSERT_TRUE(searchEnded(d));
                     EXPECT_EQ(names(found(d)), (std::vector<std::string> {"altro.xbk"}));
                 }},
            },
            {"BApri", "\"Apri\": the book found is opened in the main window",
             [](Walk&, TFTrovaFile& d) {
                 // Row 0 is "altro.xbk", the only file the last search left in the list, so the
                 // book opened must be the copy and not the one the walk began with.
                 clickRow(*found(d), 0);
                 click(in<QPushButton>(d, "BApri"));
             }},
            [release](Walk& w) {
                EXPECT_EQ(w.form->currentFile(), w.config.folder() / "sotto" / "altro.xbk");
                // Comes after the comparison, once the home folder is no longer needed.
                release(w);
            }),
        modal<TFTrovaFile>(
            "Trovafile1", homeIsTheWalks(home), {},
            {"BChiudi", "\"Chiudi\": nothing is opened",
             [](Walk&, TFTrovaFile& d) {
                 // A book is found and chosen first, so that there is something that could be
                 // opened; closing with this button must still leave the editor's book as it was.
                 click(in<QPushButton>(d, "BCerca"));
                 ASSERT_TRUE(searchEnded(d));
                 clickRow(*found(d), 0);
                 click(in<QPushButton>(d, "BChiudi"));
             }},
            [release](Walk& w) {
                // The file is still the walk's own book.
                EXPECT_EQ(w.form->currentFile(), w.book);
                release(w);
            }),
    };
}

} // namespace

// Pairs each window's name with the function that makes its openings. The functions are handed
// over uncalled, so the openings are built only when the walk asks for them.
std::vector<DialogRows> SearchDialogs()
{
    return {
        {"TFcerca", searchOpenings},
        {"TFKeywords", keywordsOpenings},
        {"TFricerca", explorationOpenings},
        {"TFTrovaFile", finderOpenings},
    };
}

} // namespace kq::dialogwalk
