// Dialog-walk rows of the program options: the editor options, the actions
// for linked files by extension and the spelling options; read back in the
// settings and in what the main window does with them.
#include "tests/writer/DialogWalk.h"

#include "components/qt/TOzSpinEdit.h"
#include "editor/spell/TOzSpellChecker.h"
#include "model/MessageBoxRecorder.h"
#include "model/u3UtilsOptions.h"
#include "tests/support/TempConfig.h"
#include "writer/dialogs/options/TFopzProg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <memory>
#include <optional>
#include <vector>

namespace kq::dialogwalk {

namespace {

// Short form of child for the rows below. Left at QWidget, the type is enough where a row needs
// only visibility, focus or typed text; a row that reads a value must name the real class.
template <class C = QWidget>
C* in(QWidget& d, const char* name)
{
    return child<C>(d, name);
}

// Finds a radio button by its zero-based place in the order findChildren returns. Gives nullptr
// when the group is not found or has too few buttons; a negative index must not be passed. The
// rows compare this place with the stored number, so button 2 of "RGcursors" is read back as "2".
QRadioButton* item(QWidget& d, const char* group, int index)
{
    auto* box = in<QGroupBox>(d, group);
    const QList<QRadioButton*> buttons = box ? box->findChildren<QRadioButton*>() : QList<QRadioButton*>();
    return index < buttons.size() ? buttons[index] : nullptr;
}

// Counts in the same order as item, so the two agree on an index. Gives -1 when no button is
// checked. The group must exist: unlike item, it is used without a null check.
int checkedItem(QWidget& d, const char* group)
{
    const QList<QRadioButton*> buttons = in<QGroupBox>(d, group)->findChildren<QRadioButton*>();
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return i;
    return -1;
}

// Two extensions stored before the dialog opens.
void extensionsStored(Walk& w)
{
    // The doubled backslash is one separator in the key, so each extension is a subkey of "ext".
    // ".pdf" gets all three values and ".zip" only its action, which gives the rows a full and a
    // sparse entry to compare.
    WriteSubOption("ext\\.pdf", "comp", "3");
    WriteSubOption("ext\\.pdf", "appPath", "/usr/bin/lettore");
    WriteSubOption("ext\\.pdf", "nam", "Documenti");
    WriteSubOption("ext\\.zip", "comp", "1");
    w.show(w.textPage);
}

QListWidget* extensions(TFopzProg& d) { return in<QListWidget>(d, "ListViewExt"); }

// Chooses an extension by its whole caption. The ASSERT leaves only this helper when the caption
// is missing: the failure is recorded, but the row that called goes on with the selection as it
// was.
void selectExtension(TFopzProg& d, const char* name)
{
    const QList<QListWidgetItem*> found = extensions(d)->findItems(QString::fromLatin1(name), Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << name;
    clickRow(*extensions(d), extensions(d)->row(found.front()));
}

// The rows work in order on one open dialog. The first must stay first, since it reads the
// starting values that the later rows change. What the later rows enter is read back from the
// settings by the first opening in optionOpenings, so a new value here needs its counterpart
// there.
std::vector<Control<TFopzProg>> editorControls()
{
    return {
        {"form", "a first start: tips and .BAK checked, caches 20, reminder 5 minutes, \"Normali\"",
         [](Walk&, TFopzProg& d) {
             // The editor tab is already in front, so no row here clicks a tab. It also gives the
             // two isVisible checks below their meaning, because Qt reports every widget on a
             // hidden page as not visible.
             EXPECT_EQ(in<QTabWidget>(d, "PageControl1")->currentWidget(), in(d, "TSeditor"));
             EXPECT_TRUE(in<QCheckBox>(d, "CBSugg")->isChecked());
             EXPECT_TRUE(in<QCheckBox>(d, "CBbak")->isChecked());
             EXPECT_FALSE(in<QCheckBox>(d, "cbRegBlank")->isChecked());
             EXPECT_EQ(in<TOzSpinEdit>(d, "EmaxCacheImg")->Value(), 20);
             EXPECT_EQ(in<TOzSpinEdit>(d, "EundoDeep")->Value(), 20);
             EXPECT_EQ(in<TOzSpinEdit>(d, "EditTime")->Value(), 5);
             EXPECT_EQ(checkedItem(d, "RGcursors"), 0);
             EXPECT_FALSE(in(d, "CBalt")->isVisible());
             EXPECT_FALSE(in(d, "CBnotsavetool")->isVisible());
         }},
        {"cbRegBlank", "the boxes of the editor tab set for Ok",
         [](Walk&, TFopzProg& d) {
             // A click turns a box over rather than setting it. These six must therefore start
             // unchecked for their settings to read "1" after Ok.
             for (const char* box : {"cbRegBlank", "CBautohide", "CBVirgolette", "CBpromem", "CBbordo", "CBcercaTop"})
                 click(in<QCheckBox>(d, box));
             // These two start checked, as the first row verifies, so the same single click clears
             // them and their settings end as "0".
             click(in<QCheckBox>(d, "CBbak"));
             click(in<QCheckBox>(d, "CBSugg"));
         }},
        {"EmaxCacheImg", "a picture cache of 500 is clamped to 200 when it loses the focus",
         [](Walk&, TFopzProg& d) {
             // The typed 500 is corrected only when the box loses the focus, hence the move to
             // "EundoDeep" before the value is read. The clamped 200 is also what Ok must store.
             typeInto(in(d, "EmaxCacheImg"), QStringLiteral("500"));
             in(d, "EundoDeep")->setFocus();
             EXPECT_EQ(in<TOzSpinEdit>(d, "EmaxCacheImg")->Value(), 200);
             typeInto(in(d, "EundoDeep"), QStringLiteral("50"));
             typeInto(in(d, "EditTime"), QStringLiteral("12"));
             typeInto(in(d, "EformLim"), QStringLiteral("6"));
         }},
        {"RGcursors", "\"Grandi\" chosen", [](Walk&, TFopzProg& d) { click(item(d, "RGcursors", 2)); }},
    };
}

// The rows lean on each other's selection: "Edescriz" types into ".zip" because the row before
// left it selected, and "Bbrowse" goes back to ".pdf". Since ".zip" is deleted last, its changed
// action and description must not reach the settings.
std::vector<Control<TFopzProg>> extensionControls()
{
    return {
        {"ListViewExt", "the stored extensions listed; \".pdf\" chosen: its program, description and action",
         [](Walk&, TFopzProg& d) {
             // The later rows do not click the tab again, so this page has to stay in front.
             clickTab(in<QTabWidget>(d, "PageControl1"), in(d, "TShelper"));
             // Two entries for four stored values: the list shows one row for each extension, not
             // one for each value.
             EXPECT_EQ(extensions(d)->count(), 2);
             selectExtension(d, ".pdf");
             EXPECT_EQ(in<QLineEdit>(d, "EappPath")->text(), QStringLiteral("/usr/bin/lettore"));
             EXPECT_EQ(in<QLineEdit>(d, "Edescriz")->text(), QStringLiteral("Documenti"));
             // The stored action is the button's index, so "3" checks the fourth button.
             EXPECT_EQ(checkedItem(d, "RGcomp"), 3);
         }},
        {"RGcomp", "\".zip\": \"esegui utilizzando l'applicazione corrispondente registrata in Windows\"",
         [](Walk&, TFopzProg& d) {
             // Changing the selection must reload the action: ".pdf" showed 3, ".zip" was stored
             // with 1. The click then moves it to 2.
             selectExtension(d, ".zip");
             EXPECT_EQ(checkedItem(d, "RGcomp"), 1);
             click(item(d, "RGcomp", 2));
         }},
        {"Edescriz", "its description typed", [](Walk&, TFopzProg& d) { typeInto(in(d, "Edescriz"), QStringLiteral("Archivi")); }},
        {"Bbrowse", "\"...\" puts the program chosen into the path", [](Walk& w, TFopzProg& d) {
             selectExtension(d, ".pdf");
             // The answer is queued before the click, because the button's handler needs it while
             // the click is being processed and the path is read straight afterwards.
             w.dialogs->files.push_back("/usr/bin/altro");
             click(in<QPushButton>(d, "Bbrowse"));
             EXPECT_EQ(in<QLineEdit>(d, "EappPath")->text(), QStringLiteral("/usr/bin/altro"));
         }},
        {"BcancExt", "\"Elimina selezionata\" removes \".zip\" and its settings at once",
         [](Walk&, TFopzProg& d) {
             selectExtension(d, ".zip");
             click(in<QPushButton>(d, "BcancExt"));
             EXPECT_EQ(extensions(d)->findItems(QStringLiteral(".zip"), Qt::MatchExactly).size(), 0);
             // The settings are read while the dialog is still open, which shows that the deletion
             // does not wait for Ok. The keys are searched for ".zip" instead of being expected
             // empty, since ".pdf" is still stored there.
             std::vector<std::string> keys;
             GetSubOptionKeys("ext", keys);
             EXPECT_EQ(std::count(keys.begin(), keys.end(), ".zip"), 0);
         }},
    };
}

// The extension list's keys and its captions edited in place.
std::vector<Control<TFopzProg>> extensionKeyControls()
{
    // Again a chain on one dialog: deleting ".zip" leaves ".pdf" alone and current, Shift+Delete
    // must spare it, and the last row renames it. Reordering the rows would take away the entry
    // the next one needs.
    return {
        {"ListViewExt", "Delete released in the list removes \".zip\" and its settings at once; the first extension is chosen",
         [](Walk&, TFopzProg& d) {
             clickTab(in<QTabWidget>(d, "PageControl1"), in(d, "TShelper"));
             selectExtension(d, ".zip");
             QTest::keyClick(extensions(d), Qt::Key_Delete);
             EXPECT_TRUE(extensions(d)->findItems(QStringLiteral(".zip"), Qt::MatchExactly).isEmpty());
             std::vector<std::string> keys;
             GetSubOptionKeys("ext", keys);
             EXPECT_EQ(std::count(keys.begin(), keys.end(), ".zip"), 0);
             // With ".zip" gone, row 0 is ".pdf". Its program in the path field shows that the
             // fields follow the new selection and do not keep what ".zip" had shown.
             ASSERT_EQ(extensions(d)->currentRow(), 0);
             EXPECT_EQ(in<QLineEdit>(d, "EappPath")->text(), QStringLiteral("/usr/bin/lettore"));
         }},
        {"ListViewExt", "Shift+Delete removes nothing",
         [](Walk&, TFopzProg& d) {
             selectExtension(d, ".pdf");
             QTest::keyClick(extensions(d), Qt::Key_Delete, Qt::ShiftModifier);
             EXPECT_EQ(extensions(d)->findItems(QStringLiteral(".pdf"), Qt::MatchExactly).size(), 1);
         }},
        {"ListViewExt", "the selected \".pdf\" clicked again: its caption edited in place, renamed \".txt\"",
         [](Walk&, TFopzProg& d) {
             // The edit in place starts from a click on an item that is already selected, so the
             // row first makes sure that ".pdf" still is.
             ASSERT_EQ(extensions(d)->currentItem()->text(), QStringLiteral(".pdf"));
             clickRow(*extensions(d), extensions(d)->currentRow());
             // The list starts the edit once a double click can no longer come.
             QWidget* editor = nullptr;
             // The editor is recognised as whatever takes the focus away from the list. The null
             // test covers the moment when no widget has the focus; qWaitFor keeps events running
             // between its tries.
             EXPECT_TRUE(QTest::qWaitFor([&] {
                 editor = QApplication::focusWidget();
                 return editor && editor != extensions(d);
             }));
             // The EXPECT above records a timeout but lets the row go on, so this stops it before
             // keys are sent to a null widget.
             ASSERT_NE(editor, nullptr);
             // Selects the old caption, so that the typed text replaces it and is not added to it.
             QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(editor, QStringLiteral(".txt"));
             QTest::keyClick(editor, Qt::Key_Return);
             // Qt's item delegate commits the text in a queued call after Return, so events must
             // run before the list is searched.
             pump();
             EXPECT_EQ(extensions(d)->findItems(QStringLiteral(".txt"), Qt::MatchExactly).size(), 1);
         }},
    };
}

// Each opening gives the menu entry, the preparation, the rows, the step that closes the dialog
// and the check made afterwards. The openings need settings of their own: the first stores
// "AtStartBlank" as "1", while the cancelled one expects it to be empty.
std::vector<Opening> optionOpenings()
{
    return {
        modal<TFopzProg>("Opzionidelprogramma1", [](Walk& w) { w.show(w.textPage); }, editorControls(),
                         {"BOk", "Ok: every editor option is in the settings, the window's dialog-cache limit taken at once",
                          [](Walk&, TFopzProg& d) { click(in<QPushButton>(d, "BOk")); }},
                         [](Walk& w) {
                             // The limit of 6 is checked twice: here in the running window, and
                             // further down as the stored "formLim".
                             EXPECT_EQ(w.form->formLim(), 6);
                             EXPECT_EQ(ReadOption("AtStartBlank"), "1");
                             EXPECT_EQ(ReadOption("AutoHideTip"), "1");
                             EXPECT_EQ(ReadOption("Virgolette"), "1");
                             EXPECT_EQ(ReadOption("PromemSave"), "1");
                             EXPECT_EQ(ReadOption("TimeSave"), "12");
                             EXPECT_EQ(ReadOption("BordoSx"), "1");
                             EXPECT_EQ(ReadOption("CercaTop"), "1");
                             EXPECT_EQ(ReadOption("Bak"), "0");
                             EXPECT_EQ(ReadOption("TipOfTheDay"), "0");
                             // The stored number is the clamped 200, not the 500 that was typed.
                             EXPECT_EQ(ReadOption("maxCacheImg"), "200");
                             EXPECT_EQ(ReadOption("undoDeep"), "50");
                             EXPECT_EQ(ReadOption("formLim"), "6");
                             EXPECT_EQ(ReadOption("Cursors"), "2");
                         }),
        modal<TFopzProg>("Opzionidelprogramma1", extensionsStored, extensionControls(),
                         {"BOk", "Ok: the changed actions are stored under their extensions",
                          [](Walk&, TFopzProg& d) { click(in<QPushButton>(d, "BOk")); }},
                         [](Walk&) {
                             // The path comes from the "Bbrowse" row, while the action is still
                             // the 3 stored at the start, since no row changed it for ".pdf".
                             EXPECT_EQ(ReadSubOption("ext\\.pdf", "appPath"), "/usr/bin/altro");
                             EXPECT_EQ(ReadSubOption("ext\\.pdf", "comp"), "3");
                             // An empty string stands for a value that is not stored. Ok must not
                             // write ".zip" back, although its action was changed before it was
                             // deleted.
                             EXPECT_EQ(ReadSubOption("ext\\.zip", "comp"), "");
                         }),
        modal<TFopzProg>("Opzionidelprogramma1", extensionsStored, extensionKeyControls(),
                         {"BOk", "Ok: the renamed extension is stored under its new name; the old name stays",
                          [](Walk&, TFopzProg& d) { click(in<QPushButton>(d, "BOk")); }},
                         [](Walk&) {
                             // The new name must carry over the program and action stored for
                             // ".pdf", not start with blank values.
                             EXPECT_EQ(ReadSubOption("ext\\.txt", "appPath"), "/usr/bin/lettore");
                             EXPECT_EQ(ReadSubOption("ext\\.txt", "comp"), "3");
                             EXPECT_EQ(ReadSubOption("ext\\.pdf", "comp"), "3");
                             EXPECT_EQ(ReadSubOption("ext\\.zip", "comp"), "");
                         }),
        modal<TFopzProg>("Opzionidelprogramma1", extensionsStored, {},
                         {"BAnnulla", "Cancel: a deleted extension stays deleted, the others unchanged",
                          [](Walk&, TFopzProg& d) {
                              // This opening has no rows, so the closing step does all the work.
                              // It makes one change of each kind: a deletion, which takes effect
                              // at once, and a changed action, which waits for Ok.
                              clickTab(in<QTabWidget>(d, "PageControl1"), in(d, "TShelper"));
                              selectExtension(d, ".zip");
                              click(in<QPushButton>(d, "BcancExt"));
                              selectExtension(d, ".pdf");
                              click(item(d, "RGcomp", 0));
                              click(in<QPushButton>(d, "BAnnulla"));
                          }},
                         [](Walk&) {
                             EXPECT_EQ(ReadSubOption("ext\\.zip", "comp"), "");
                             // The click on action 0 is dropped by Cancel, so the 3 from
                             // extensionsStored is still there.
                             EXPECT_EQ(ReadSubOption("ext\\.pdf", "comp"), "3");
                             EXPECT_EQ(ReadOption("AtStartBlank"), "");
                         }),
        modal<TFopzProg>("Opzionidelprogramma1", [](Walk& w) { w.show(w.textPage); },
                         {{"BdelReg", "\"Azzera settaggi\" answered Yes: the stored window placements go",
                           [](Walk& w, TFopzProg& d) {
                               // Puts a placement in the settings, so that there is something to
                               // delete and the empty list below proves it went.
                               WriteSubOption("forms\\TFprint", "Left", "10");
                               // The question is asked while the click is being handled, so the
                               // Yes must be waiting before it.
                               w.dialogs->boxes.answer(kIdYes);
                               click(in<QPushButton>(d, "BdelReg"));
                               EXPECT_EQ(w.dialogs->boxes.texts().back(),
                                         "Occorrerà chiudere il programma immediatamente in modo che l'azzeramento "
                                         "abbia luogo. Procedo con l'azzeramento?");
                               std::vector<std::string> keys;
                               GetSubOptionKeys("forms", keys);
                               EXPECT_TRUE(keys.empty());
                           }}},
                         {"BAnnulla", "closed; the placements stay deleted",
                          [](Walk&, TFopzProg& d) { click(in<QPushButton>(d, "BAnnulla")); }},
                         [](Walk&) {
                             // Checked again after closing, because a dialog that stored its own
                             // placement on the way out would bring the key back.
                             std::vector<std::string> keys;
                             GetSubOptionKeys("forms", keys);
                             EXPECT_TRUE(keys.empty());
                         }),
        modal<TFopzProg>("Opzionidelprogramma1", [](Walk& w) { w.show(w.textPage); },
                         {{"TSspell", "the spelling tab: the languages installed, the checker's options",
                           [](Walk&, TFopzProg& d) {
                               clickTab(in<QTabWidget>(d, "PageControl1"), in(d, "TSspell"));
                               // Without a speller the row stops here, before it clicks boxes on a
                               // hidden panel.
                               ASSERT_TRUE(in(d, "PanelOrto")->isVisible())
                                   << "no speller: scripts/install-deps installs hunspell-it";
                               EXPECT_GT(in<QComboBox>(d, "CBlang")->count(), 0);
                               click(in<QCheckBox>(d, "CBrepeat"));
                               click(in<QCheckBox>(d, "CBauto"));
                           }}},
                         {"BOk", "Ok: the spelling options are in the settings' \"orto\"",
                          [](Walk&, TFopzProg& d) { click(in<QPushButton>(d, "BOk")); }},
                         [](Walk&) {
                             // With no speller installed the row has already failed and its boxes
                             // were never clicked, so there are no values to compare.
                             if (ReadSubOption("orto", "repeat").empty())
                                 return;
                             // One click on each box, with opposite results: "repeat" starts off
                             // and ends as "1", "auto" starts on and ends as "0".
                             EXPECT_EQ(ReadSubOption("orto", "repeat"), "1");
                             EXPECT_EQ(ReadSubOption("orto", "auto"), "0");
                         }),
    };
}

// The spelling tab's boxes: each with its value under "orto" and the
// checker's option it sets.
struct SpellingBox {
    const char* box;
    const char* value;
    TSpellOption option;
};
// The rows and the checks after Ok and Cancel all loop over this table, so a box added here is
// covered by each of them. "CBprogr", "CBauto" and "CBlang" are left out because they set no
// option bit and are handled by name.
constexpr SpellingBox kSpellingBoxes[] = {
    {"CBuserDic", "userDic", spoSuggestFromUserDict}, {"CBroman", "roman", spoIgnoreRomanNumerals},
    {"CBcaps", "caps", spoIgnoreAllCaps},             {"CBrepeat", "repeat", spoFindRepeatWord},
    {"CBstart", "start", spoFindUncappedSentences},   {"CBpoint", "point", spoFindSpacesBeforePunc},
    {"CBrate", "rate", spoRateSuggestions},
};

TOzSpellChecker& checkerOf(Walk& w) { return w.form->OzSpellChecker1(); }

// What the spelling tab showed when it opened, for what Ok must change.
struct SpellingSeen {
    TSpellOptions options = 0;
    bool progress = false;
    // Taken from the editor's AutoSpellCheck, not from the checker.
    bool autoCheck = false;
    int language = 0;
    // Stays 0 until the "CBlang" row picks another language; the other fields are filled by the
    // first row.
    int chosen = 0;
};

// The book on show. The window reads its dictionary in the background; the
// tab opens the checker itself when it comes first.
void spellerReady(Walk& w) { w.show(w.textPage); }

// The lambdas hold copies of the shared pointer, so what the first row records is still there for
// the check that runs after the dialog has closed. Each caller passes its own record, as sharing
// one would mix the values of two dialogs.
std::vector<Control<TFopzProg>> spellingControls(std::shared_ptr<SpellingSeen> seen)
{
    std::vector<Control<TFopzProg>> rows = {
        {"TSspell", "the boxes show the checker's options, \"CBprogr\" its progress window, \"CBauto\" the marks "
                    "as typed, \"CBlang\" its language among the dictionaries installed",
         [seen](Walk& w, TFopzProg& d) {
             clickTab(in<QTabWidget>(d, "PageControl1"), in(d, "TSspell"));
             ASSERT_TRUE(in(d, "PanelOrto")->isVisible()) << "no speller: scripts/install-deps installs hunspell-it";
             EXPECT_FALSE(in(d, "Label1")->isVisible());
             // Read only after the tab was clicked, since the tab may be what opens the checker,
             // and before any later row changes a box.
             TOzSpellChecker& checker = checkerOf(w);
             seen->options = checker.Options();
             seen->progress = checker.ShowProgressWin;
             seen->autoCheck = w.form->Editor().AutoSpellCheck;
             seen->language = int(checker.Language());
             // Each option is one bit of the set: the box must be checked exactly when the mask
             // for its option leaves something other than zero.
             for (const SpellingBox& b : kSpellingBoxes)
                 EXPECT_EQ(in<QCheckBox>(d, b.box)->isChecked(), (seen->options & SpellOptionBit(b.option)) != 0)
                     << b.box;
             EXPECT_EQ(in<QCheckBox>(d, "CBprogr")->isChecked(), seen->progress);
             EXPECT_EQ(in<QCheckBox>(d, "CBauto")->isChecked(), seen->autoCheck);
             auto* lang = in<QComboBox>(d, "CBlang");
             // The last row has to choose a different language, which takes at least two entries.
             ASSERT_GE(lang->count(), 2) << "hunspell-it installs it_IT and it_CH";
             // The item's data holds the checker's language number, so the comparison does not
             // depend on the sorted position.
             EXPECT_EQ(lang->currentData().toInt(), seen->language);
             // Starts at 1 to compare each name with the one before it. The strict comparison also
             // fails on a name listed twice.
             for (int i = 1; i < lang->count(); ++i)
                 EXPECT_LT(lang->itemText(i - 1), lang->itemText(i)) << "sorted by name";
         }},
    };
    // Every box is clicked exactly once, so after Ok each option must be the opposite of what was
    // recorded. A second click in another row would break that check.
    for (const SpellingBox& b : kSpellingBoxes)
        rows.push_back({b.box, "clicked: its tick turns over",
                        [box = b.box](Walk&, TFopzProg& d) {
                            const bool was = in<QCheckBox>(d, box)->isChecked();
                            click(in<QCheckBox>(d, box));
                            EXPECT_NE(in<QCheckBox>(d, box)->isChecked(), was);
                        }});
    rows.push_back({"CBprogr", "clicked", [](Walk&, TFopzProg& d) { click(in<QCheckBox>(d, "CBprogr")); }});
    rows.push_back({"CBauto", "clicked", [](Walk&, TFopzProg& d) { click(in<QCheckBox>(d, "CBauto")); }});
    rows.push_back({"CBlang", "the other installed language chosen", [seen](Walk&, TFopzProg& d) {
                        auto* lang = in<QComboBox>(d, "CBlang");
                        // Entry 1 if the first is current, otherwise entry 0: always an entry
                        // other than the current one, given the two languages required above.
                        const int other = lang->currentIndex() == 0 ? 1 : 0;
                        chooseItem(lang, other);
                        seen->chosen = lang->itemData(other).toInt();
                        EXPECT_NE(seen->chosen, seen->language);
                    }});
    return rows;
}

std::vector<Opening> spellingOpenings()
{
    auto seen = std::make_shared<SpellingSeen>();
    auto cancelled = std::make_shared<SpellingSeen>();
    // The optional is filled by the preparation and emptied by the final check, so the changed
    // environment spans the whole life of the dialog. The shared pointer lets both lambdas reach
    // the same object.
    auto noSpeller = std::make_shared<std::optional<test::ScopedEnv>>();
    return {
        modal<TFopzProg>(
            "Opzionidelprogramma1", spellerReady, spellingControls(seen),
            {"BOk", "Ok: every box is stored under \"orto\" and set in the checker, the marks as typed follow "
                    "\"CBauto\", and the checker works in the language chosen",
             [](Walk&, TFopzProg& d) { click(in<QPushButton>(d, "BOk")); }},
            [seen](Walk& w) {
                TOzSpellChecker& checker = checkerOf(w);
                for (const SpellingBox& b : kSpellingBoxes) {
                    // An option that was on must now be stored as "0" and be off in the checker,
                    // and the reverse. Testing both sides shows that Ok saves the choice and
                    // applies it to the running checker.
                    const bool was = (seen->options & SpellOptionBit(b.option)) != 0;
                    EXPECT_EQ(ReadSubOption("orto", b.value), was ? "0" : "1") << b.value;
                    EXPECT_EQ((checker.Options() & SpellOptionBit(b.option)) != 0, !was) << b.value;
                }
                EXPECT_EQ(ReadSubOption("orto", "progr"), seen->progress ? "0" : "1");
                EXPECT_EQ(checker.ShowProgressWin, !seen->progress);
                EXPECT_EQ(ReadSubOption("orto", "auto"), seen->autoCheck ? "0" : "1");
                EXPECT_EQ(w.form->Editor().AutoSpellCheck, !seen->autoCheck);
                // The language is stored as its number in decimal text, the same number the combo
                // box kept as item data.
                EXPECT_EQ(ReadSubOption("orto", "lang"), std::to_string(seen->chosen));
                EXPECT_EQ(int(checker.Language()), seen->chosen);
                // Changing the language must leave the checker open and the editor open to typing.
                EXPECT_TRUE(checker.IsOpen());
                EXPECT_FALSE(w.form->Editor().ReadOnly());
            }),
        modal<TFopzProg>(
            "Opzionidelprogramma1", spellerReady, spellingControls(cancelled),
            {"BAnnulla", "Cancel: nothing under \"orto\", the checker as it was",
             [](Walk&, TFopzProg& d) { click(in<QPushButton>(d, "BAnnulla")); }},
            [cancelled](Walk& w) {
                // The same boxes were clicked as in the Ok opening, so an empty value shows that
                // the clicks alone store nothing.
                for (const SpellingBox& b : kSpellingBoxes)
                    EXPECT_EQ(ReadSubOption("orto", b.value), "") << b.value;
                for (const char* value : {"progr", "auto", "lang"})
                    EXPECT_EQ(ReadSubOption("orto", value), "") << value;
                // The running checker must also match the record from the start: the dialog may
                // not apply a box before Ok.
                TOzSpellChecker& checker = checkerOf(w);
                EXPECT_EQ(checker.Options(), cancelled->options);
                EXPECT_EQ(checker.ShowProgressWin, cancelled->progress);
                EXPECT_EQ(w.form->Editor().AutoSpellCheck, cancelled->autoCheck);
                EXPECT_EQ(int(checker.Language()), cancelled->language);
            }),
        modal<TFopzProg>(
            "Opzionidelprogramma1",
            [noSpeller](Walk& w) {
                spellerReady(w);
                // The window's reader of the dictionary looks up its folder: it is done first.
                ASSERT_TRUE(QTest::qWaitFor([&w] { return w.form->Editor().LinkedSpellChecker() != nullptr; }));
                // As on a system without dictionaries: the checker closed, none to open.
                const fs::path empty = w.config.folder() / "nessun-dizionario";
                // The folder exists but holds nothing, so the search succeeds in looking and finds
                // no dictionary.
                fs::create_directories(empty);
                // The folder is redirected before the checker is closed, so that an attempt to
                // open it again meets the empty folder.
                noSpeller->emplace("KQ_HUNSPELL_DIR", empty.string());
                checkerOf(w).Close();
            },
            {{"Label1", "with no speller the tab shows only the label",
              [](Walk&, TFopzProg& d) {
                  clickTab(in<QTabWidget>(d, "PageControl1"), in(d, "TSspell"));
                  EXPECT_TRUE(in(d, "Label1")->isVisible());
                  EXPECT_FALSE(in(d, "PanelOrto")->isVisible());
              }}},
            {"BOk", "Ok stores no spelling option", [](Walk&, TFopzProg& d) { click(in<QPushButton>(d, "BOk")); }},
            [noSpeller](Walk&) {
                // Drops the changed environment before anything else, so it does not last into the
                // next opening. Resetting an optional that was never filled does no harm, should
                // the preparation have stopped early.
                noSpeller->reset();
                for (const SpellingBox& b : kSpellingBoxes)
                    EXPECT_EQ(ReadSubOption("orto", b.value), "") << b.value;
                for (const char* value : {"progr", "auto", "lang"})
                    EXPECT_EQ(ReadSubOption("orto", value), "") << value;
            }),
    };
}

// Point 3 of the issue: "Aggiungi" leaves the selected extension as it was.
std::vector<Opening> addExtensionOpenings()
{
    return {
        modal<TFopzProg>("Opzionidelprogramma1", extensionsStored,
                         {{"BAggiungi", "a new \".new\" opens for typing; the selected \".pdf\" keeps \"esegui utilizzando:\"",
                           [](Walk&, TFopzProg& d) {
                               clickTab(in<QTabWidget>(d, "PageControl1"), in(d, "TShelper"));
                               // Selecting ".pdf" first is the point of the row: its action 3 is
                               // on show when the new entry is added, and must still be stored as
                               // "3" after Ok.
                               selectExtension(d, ".pdf");
                               click(in<QPushButton>(d, "BAggiungi"));
                               EXPECT_EQ(extensions(d)->findItems(QStringLiteral(".new"), Qt::MatchExactly).size(), 1);
                               // Here the editor is expected to have the focus as soon as the
                               // click returns, without the wait that a second click on an item
                               // needs.
                               QWidget* editor = QApplication::focusWidget();
                               ASSERT_NE(editor, nullptr);
                               QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
                               QTest::keyClicks(editor, QStringLiteral(".odt"));
                               QTest::keyClick(editor, Qt::Key_Return);
                           }}},
                         {"BOk", "Ok: \".pdf\" still runs its program; \".odt\" asks the user",
                          [](Walk&, TFopzProg& d) { click(in<QPushButton>(d, "BOk")); }},
                         [](Walk&) {
                             EXPECT_EQ(ReadSubOption("ext\\.pdf", "comp"), "3");
                             // The new entry is stored under the typed ".odt" with action "0", not
                             // with the 3 of the extension selected before it.
                             EXPECT_EQ(ReadSubOption("ext\\.odt", "comp"), "0");
                         }),
    };
}

} // namespace

// The functions are handed over without being called, so the records shared by the spelling rows
// are created when the openings are built. The dialog appears under three names, which keeps its
// groups of openings apart.
std::vector<DialogRows> OptionDialogs()
{
    return {
        {"TFopzProg", optionOpenings},
        {"TFopzProgAddExtension", addExtensionOpenings},
        {"TFopzProgSpelling", spellingOpenings},
    };
}

} // namespace kq::dialogwalk
