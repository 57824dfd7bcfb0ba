// Effect-walk rows for Formato: characters, paragraphs, styles, the page
// properties and frame layouts, following and editing links, with the
// matching toolbar buttons; the toolbar boxes and hidden items' keys too.
#include "tests/writer/EffectWalkInsertFormat.h"

#include "components/qt/CommandTable.h"
#include "components/qt/TFColorComboBox.h"
#include "components/qt/TOzSpinEdit.h"
#include "model/qt/TXBKListView.h"
#include "model/uConvert.h"
#include "writer/dialogs/links/TFLinkAction.h"
#include "writer/dialogs/pages/TFpropCorn.h"
#include "writer/dialogs/pages/TFpropTesto.h"
#include "writer/dialogs/styles/TFstili.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace kq::effectwalk::insertformat {

namespace {

// The font dialog's Ok with 20 points: the selected words take the size.
EffectRow fontDialog(const char* item)
{
    // dialogRow runs selectWords first and only then arms the answer, so the selection is in place
    // before the dialog can appear. The check fails if no QFontDialog came, even when the size
    // happens to be right.
    return dialogRow<QFontDialog>(
        item, "Ok with 20 points: the selected words take the size", selectWords,
        [](QFontDialog& d) {
            // Starting from the dialog's current font leaves its family and style as they were, so
            // only the size changes.
            QFont bigger = d.currentFont();
            bigger.setPointSize(20);
            d.setCurrentFont(bigger);
            d.accept();
        },
        [](Walk& w) { EXPECT_EQ(chars(w).GetSize(), 20); });
}

// Item names may repeat across rows: "Carattere1" appears once for Ok and once for Cancel, each
// with its own start and check.
std::vector<EffectRow> characterRows()
{
    // A style bit of the selected words switched on by the item.
    const auto styleBit = [](const char* item, std::uint8_t bit) -> EffectRow {
        // The check masks with the bit, so other styles on the words don't matter: with kItalic =
        // 2, a style of 2 or 3 passes and a style of 1 fails.
        return {item, "the selected plain words take the style", [bit](Walk& w) {
                    selectBodyWords(w);
                    // The bit must be off beforehand, or the check could pass without the item
                    // having done anything. A failing ASSERT leaves only this lambda, not the
                    // whole walk.
                    ASSERT_EQ(chars(w).GetStyle() & bit, 0);
                },
                [bit](Walk& w) {
                    EXPECT_EQ(chars(w).GetStyle() & bit, bit);
                    EXPECT_TRUE(w.form->IsModified());
                }};
    };
    // The values are 0 for normal, 1 for Pedice1 and 2 for Apice1. The "from" and "want" of a row
    // must differ, so that the check proves a change.
    const auto position = [](const char* item, std::uint8_t from, std::uint8_t want) -> EffectRow {
        return {item, "the selected words move to the line's place the item names",
                [from](Walk& w) {
                    selectWords(w);
                    // Only a start of 2 is prepared here; any other "from" has to be what the
                    // selected words already have, or the ASSERT below stops the start. For
                    // Normale1, Apice1 first takes the words from 0 to 2, and the item must then
                    // bring them back to 0.
                    if (from == 2)
                        w.trigger("Apice1");
                    ASSERT_EQ(chars(w).GetPosition(), from);
                },
                [want](Walk& w) { EXPECT_EQ(chars(w).GetPosition(), want); }};
    };
    return {
        styleBit("BoldButton", kBold),
        styleBit("ItalicButton", kItalic),
        position("Apice1", 0, 2),
        position("Pedice1", 0, 1),
        position("Normale1", 2, 0),
        fontDialog("Carattere1"),
        fontDialog("FontButton"),
        dialogRow<QFontDialog>(
            "Carattere1", "Cancel: the selected words keep their size",
            [](Walk& w) {
                selectWords(w);
                // pageBefore serves here as a plain integer slot that carries the size from the
                // start to the check; no page is involved.
                w.pageBefore = chars(w).GetSize();
            },
            [](QFontDialog& d) {
                // The size is changed before the reject, so the row shows that a pending choice is
                // dropped, not merely that an untouched dialog changes nothing.
                QFont bigger = d.currentFont();
                bigger.setPointSize(20);
                d.setCurrentFont(bigger);
                d.reject();
            },
            [](Walk& w) { EXPECT_EQ(chars(w).GetSize(), w.pageBefore); }),
    };
}

std::vector<EffectRow> paragraphRows()
{
    const auto align = [](const char* item, std::uint8_t from, std::uint8_t want) -> EffectRow {
        return {item, "the caret's paragraph is aligned as the button says",
                [from](Walk& w) {
                    caretInBody(w);
                    // The alignment is set directly on the attributes to a value other than the
                    // wanted one: LeftAlign starts from 2 and has to reach 0. CenterAlign and
                    // RightAlign start from 0.
                    para(w).SetAlignment(from);
                    w.form->UpdateTextInterface();
                },
                [want](Walk& w) { EXPECT_EQ(para(w).GetAlignment(), want); }};
    };
    const auto list = [](const char* item, std::uint8_t want) -> EffectRow {
        return {item, "the caret's paragraph becomes a list item of the button's kind",
                [](Walk& w) {
                    caretInBody(w);
                    // The paragraph must not be a list item yet. The item then has to give it the
                    // button's own number, 10 for bullets or 6 for numbers.
                    ASSERT_EQ(para(w).GetNumbering(), 0);
                },
                [want](Walk& w) { EXPECT_EQ(para(w).GetNumbering(), want); }};
    };
    return {
        align("LeftAlign", 2, 0),
        align("CenterAlign", 0, 2),
        align("RightAlign", 0, 1),
        list("BulletsButton", 10),
        list("NumberButton", 6),
        {"AumentaRientroButton", "the caret's paragraph moves 10 mm to the right",
         [](Walk& w) {
             caretInBody(w);
             // The unit is set before the margin, so that 5 counts as millimetres. The item adds
             // 10, and the check accepts 14.7 to 15.3. The check sets no unit itself, so it relies
             // on millimetres still being in force.
             para(w).SetUnits(UnitMillimeter);
             para(w).SetMarginLeft(5);
         },
         [](Walk& w) { EXPECT_NEAR(para(w).GetMarginLeft(), 15, 0.3); }},
        {"RiduciRientroButton", "the caret's paragraph moves 10 mm to the left",
         [](Walk& w) {
             caretInBody(w);
             para(w).SetUnits(UnitMillimeter);
             // Starting at 25 leaves room for the step to the left: 25 - 10 = 15, with the same
             // tolerance as the row above.
             para(w).SetMarginLeft(25);
         },
         [](Walk& w) { EXPECT_NEAR(para(w).GetMarginLeft(), 15, 0.3); }},
    };
}

std::vector<EffectRow> styleRows()
{
    // The check reads the size from the "Corpo testo" style itself, not from the paragraph. That
    // works because caretInBody asserts that the caret's paragraph has this style.
    const auto editCaretStyle = [](const char* item) {
        return dialogRow<TFstili>(
            item, "Ok: the caret paragraph's style is edited (its font size set)", caretInBody,
            [](TFstili& d) {
                d.FontSize->SetValue(17);
                d.BOk->click();
            },
            [](Walk& w) { EXPECT_EQ(bodyFontSize(w), 17); });
    };
    // The Cancel rows expect size 12 and no "Nuovo stile 0", although Ok rows before them store 17
    // and make that style. Each row therefore needs a document that the earlier rows have not
    // changed.
    return {
        dialogRow<TFstili>(
            "Stili1", "Ok: the style list opens on the caret's style and the change is stored", caretInBody,
            [](TFstili& d) {
                // This is checked before any edit: the entry selected in the list must be the very
                // object the dialog is about to modify.
                EXPECT_EQ(d.XBKstili->SelectedObject(), d.StileDaMod);
                d.FontSize->SetValue(17);
                d.BOk->click();
            },
            [](Walk& w) { EXPECT_EQ(bodyFontSize(w), 17); }),
        dialogRow<TFstili>(
            "Stili1", "Cancel: the styles stay as they were", caretInBody,
            [](TFstili& d) {
                // The field gets a value other than the stored 12 first, so that Cancel has
                // something to discard.
                d.FontSize->SetValue(17);
                d.BAnnulla->click();
            },
            [](Walk& w) { EXPECT_EQ(bodyFontSize(w), 12); }),
        editCaretStyle("Stileparagrafo1"),
        editCaretStyle("StyleParButton"),
        dialogRow<TFstili>(
            "Stileparagrafo1", "Cancel: the caret's style stays as it was", caretInBody,
            [](TFstili& d) {
                d.FontSize->SetValue(17);
                d.BAnnulla->click();
            },
            [](Walk& w) { EXPECT_EQ(bodyFontSize(w), 12); }),
        dialogRow<TFstili>(
            "Nuovostile1", "Ok: a style \"Nuovo stile 0\" is made", caretInBody, [](TFstili& d) { d.BOk->click(); },
            [](Walk& w) { EXPECT_TRUE(doc(w).FindStyle("Nuovo stile 0")); }),
        dialogRow<TFstili>(
            "Nuovostile1", "Cancel: no style is made", caretInBody, [](TFstili& d) { d.BAnnulla->click(); },
            [](Walk& w) { EXPECT_FALSE(doc(w).FindStyle("Nuovo stile 0")); }),
        {"Riformatta1", "bold words of a paragraph go back to their style's font",
         [](Walk& w) {
             caretInBody(w);
             TXBKbox* b = w.box();
             b->SetSelection(TXBKPos {2, 0, 0}, TXBKPos {2, 0, 3});
             // The selection is set on the box, so the editor has to be told of it before
             // BoldButton is triggered.
             w.form->Editor().SelectionChanged(b);
             w.trigger("BoldButton");
             // Without this, a bold step that did nothing would let the check pass, since the
             // words would never have been bold.
             ASSERT_EQ(chars(w).GetStyle() & kBold, kBold);
         },
         [](Walk& w) { EXPECT_EQ(chars(w).GetStyle() & kBold, 0); }},
    };
}

// One character of the contents page that carries a link, selected.
void onLink(Walk& w)
{
    w.show(doc(w).GetContentsPage());
    TXBKbox* b = w.box();
    const auto& paragraphs = b->ParagraphList();
    // Characters are tried one at a time from the top, and the search stops at the first match,
    // leaving it selected for the item. A paragraph of five characters is tried from 0-1 to 3-4;
    // one with fewer than two characters is skipped.
    for (std::int32_t p = 0; p < std::int32_t(paragraphs.size()); ++p)
        for (std::int32_t c = 0; c + 1 < std::int32_t(paragraphs[std::size_t(p)]->text.size()); ++c) {
            b->SetSelection(TXBKPos {p, 0, c}, TXBKPos {p, 0, c + 1});
            w.form->Editor().SelectionChanged(b);
            // The null test comes first because a selection may carry no link. Links of a kind
            // other than testoHtml are passed over.
            if (TXBKoggetto* link = linkOfSelection(w); link && link->Kind() == testoHtml) {
                // The page is noted only once a link is found; the row's check then expects a
                // different page to be shown.
                w.pageBefore = w.page();
                return;
            }
        }
    // Reached only when no character matched. It fails the row here, before pageBefore has been
    // set.
    FAIL() << "no linked word on the contents page";
}

// The page-properties openers: each opens the dialog on its own tab.
std::vector<EffectRow> pagePropertyRows()
{
    // The tab is passed as a pointer to member because the rows are built before any dialog
    // exists; d.*tab finds the widget in the dialog that actually opened.
    const auto opensOn = [](const char* item, QWidget* TFpropTesto::*tab) {
        return dialogRow<TFpropTesto>(
            item, "the page properties open on the item's tab; Cancel keeps the page",
            [](Walk& w) {
                w.show(w.textPage);
                // The title stands for the whole page in this row: it is noted here and must read
                // the same after the dialog is rejected.
                w.textBefore = shownPage(w)->Record().Page().Title();
            },
            [tab](TFpropTesto& d) {
                EXPECT_EQ(d.PageControl1->currentWidget(), d.*tab);
                d.reject();
            },
            [](Walk& w) { EXPECT_EQ(shownPage(w)->Record().Page().Title(), w.textBefore); });
    };
    const auto retitle = [](const char* item) {
        return dialogRow<TFpropTesto>(
            item, "Ok with a new title: the page is so titled", [](Walk& w) { w.show(w.textPage); },
            [](TFpropTesto& d) {
                EXPECT_EQ(d.PageControl1->currentWidget(), d.TSprop);
                d.EditTit->setText(QStringLiteral("Titolo nuovo"));
                // The button is looked up by its object name at run time, so renaming it would
                // break this row without a compile error.
                d.findChild<QPushButton*>(QStringLiteral("BOk"))->click();
            },
            [](Walk& w) { EXPECT_EQ(shownPage(w)->Record().Page().Title(), "Titolo nuovo"); });
    };
    return {
        retitle("Proprietpagina3"),
        retitle("BpropPagina"),
        opensOn("Proprietpagina3", &TFpropTesto::TSprop),
        opensOn("Diapositive1", &TFpropTesto::TSaltro),
        opensOn("Adiniziopagina1", &TFpropTesto::TSjavaScript),
        opensOn("Testataepidipagina1", &TFpropTesto::TShead),
        dialogRow<TFpropTesto>(
            "Testataepidipagina1", "Ok on \"nessuna\" header: the page shows none", [](Walk& w) { w.show(w.textPage); },
            [](TFpropTesto& d) {
                // Button 0 is the "nessuna" choice. The page records it as header page -2, the
                // same value the Shift+F3 row expects.
                d.RGhead->button(0)->click();
                d.findChild<QPushButton*>(QStringLiteral("BOk"))->click();
            },
            [](Walk& w) { EXPECT_EQ(shownPage(w)->Record().Page().HeaderPage(), -2); }),
        dialogRow<TFpropTesto>(
            "Diapositive1", "Ok with 7 seconds: the page's slide delay is 7", [](Walk& w) { w.show(w.textPage); },
            [](TFpropTesto& d) {
                d.Ecambia->SetValue(7);
                d.findChild<QPushButton*>(QStringLiteral("BOk"))->click();
            },
            [](Walk& w) { EXPECT_EQ(shownPage(w)->Record().Page().SlideDelay(), 7); }),
    };
}

// Following and editing links at the caret.
std::vector<EffectRow> linkRows()
{
    return {
        {"Seguicollegamentodoppioclic1", "the link under the caret is followed: its page is shown", onLink,
         [](Walk& w) { EXPECT_NE(w.page(), w.pageBefore); }},
        dialogRow<TFLinkAction>(
            "Proprietcollegamento2", "the special link under the caret opens in its dialog",
            [](Walk& w) {
                // Copertina2 first gives the words a special link for the item to open. The words
                // are selected again afterwards, so that the link is read from them wherever the
                // trigger left the selection.
                selectWords(w);
                w.trigger("Copertina2");
                selectWords(w);
                ASSERT_TRUE(linkOfSelection(w));
            },
            [](TFLinkAction& d) { d.BAnnulla->click(); },
            [](Walk& w) {
                // The ASSERT guards the next line, which would otherwise call Kind() on a null
                // link. After Cancel the link must still be there and still be of the special
                // kind.
                ASSERT_TRUE(linkOfSelection(w));
                EXPECT_EQ(linkOfSelection(w)->Kind(), speclink);
            }),
    };
}

// The frame-layout dialog, opened on the item's tab; Cancel changes nothing.
std::vector<EffectRow> frameLayoutRows()
{
    const auto opensOn = [](const char* item, int tab) {
        return dialogRow<TFpropCorn>(
            item, "the frame layouts open on the item's tab; Cancel keeps the book unchanged",
            [](Walk& w) { w.show(w.textPage); },
            [tab](TFpropCorn& d) {
                // The tab is compared by index, so the TFpropCorn constants must follow the order
                // of the pages in the tab widget. The row's check also needs a form that is
                // unmodified from the start, since merely showing the text page must not mark it.
                EXPECT_EQ(d.PageControl1->currentIndex(), tab);
                d.BAnnulla->click();
            },
            [](Walk& w) { EXPECT_FALSE(w.form->IsModified()); });
    };
    return {
        opensOn("Gestionecorniciavanzata1", TFpropCorn::kTabFrames),
        opensOn("PropCorn", TFpropCorn::kTabFrames),
        opensOn("Caricadisposizionecornici3", TFpropCorn::kTabTemplates),
    };
}

// The toolbar boxes have no item to trigger: each row's start is the user's
// pick in the box, which applies it.
std::vector<EffectRow> boxRows()
{
    // The starts do all the work here and the checks only read the result, so these rows must be
    // walked without triggering an item by their name.
    return {
        {"FontSize", "a size typed in the box and Enter: the selected words take it",
         [](Walk& w) {
             selectWords(w);
             // qobject_cast gives null both for a missing box and for one of another class, so the
             // ASSERT also pins the widget's type.
             auto* size = qobject_cast<TOzSpinEdit*>(CommandBox(*w.form, "FontSize"));
             ASSERT_TRUE(size);
             size->setText(QStringLiteral("23"));
             QTest::keyClick(size, Qt::Key_Return);
             pump();
         },
         [](Walk& w) { EXPECT_EQ(chars(w).GetSize(), 23); }},
        {"FontName", "a font picked in the box: the selected words take it",
         [](Walk& w) {
             selectWords(w);
             auto* name = qobject_cast<QComboBox*>(CommandBox(*w.form, "FontName"));
             ASSERT_TRUE(name);
             const int arial = name->findText(QStringLiteral("Arial"));
             // findText returns -1 when the entry is absent. The row then stops here instead of
             // clearing the box's choice with index -1.
             ASSERT_GE(arial, 0);
             name->setCurrentIndex(arial);
             // The key goes to the combo box's inner line edit, which exists only while the box is
             // editable.
             QTest::keyClick(name->lineEdit(), Qt::Key_Return);
             pump();
         },
         [](Walk& w) { EXPECT_EQ(chars(w).GetName(), "Arial"); }},
        {"FontColor", "a colour picked in the box: the selected words take it",
         [](Walk& w) {
             selectWords(w);
             auto* colour = qobject_cast<TFColorComboBox*>(CommandBox(*w.form, "FontColor"));
             ASSERT_TRUE(colour);
             const int red = colour->findText(QStringLiteral("Rosso"));
             ASSERT_GE(red, 0);
             colour->setCurrentIndex(red);
             // The expected colour is taken from the box's own entry, so the row holds whatever
             // value that entry has. pageBefore is again just an integer slot.
             w.pageBefore = int(colour->ItemColor(red));
             colour->Click();
             pump();
         },
         [](Walk& w) { EXPECT_EQ(chars(w).GetColor(), w.pageBefore); }},
        {"ParStyle", "a style named in the box and Enter: the caret's paragraph takes it",
         [](Walk& w) {
             caretInBody(w);
             auto* styles = qobject_cast<QComboBox*>(CommandBox(*w.form, "ParStyle"));
             ASSERT_TRUE(styles);
             // At least two entries are needed for there to be a style other than the paragraph's
             // own "Corpo testo".
             ASSERT_GT(styles->count(), 1);
             QString other;
             // The loop ends at the first non-empty name that is not "Corpo testo"; if that style
             // is listed first, the second entry is taken. The paragraph starts in "Corpo testo",
             // so any other name proves a change.
             for (int i = 0; i < styles->count() && other.isEmpty(); ++i)
                 if (styles->itemText(i) != QStringLiteral("Corpo testo"))
                     other = styles->itemText(i);
             w.textBefore = other.toStdString();
             // setEditText changes only the typed text, not the current index, so the style has to
             // be applied by the Enter key that follows.
             styles->setEditText(other);
             QTest::keyClick(styles->lineEdit(), Qt::Key_Return);
             pump();
         },
         [](Walk& w) { EXPECT_EQ(para(w).GetStyleName(), w.textBefore); }},
    };
}

// Hidden items that keep their keys: each row's start presses them on the
// active window.
std::vector<EffectRow> keyRows()
{
    // The returned lambda holds its own copy of the keys, because it runs long after press() has
    // returned.
    const auto press = [](QKeySequence keys) {
        return [keys](Walk& w) {
            w.show(w.textPage);
            w.form->activateWindow();
            // Qt matches shortcuts against the active window, so the keys are sent only once
            // activation is confirmed. If it times out, the start ends here and no key is pressed.
            ASSERT_TRUE(QTest::qWaitForWindowActive(w.form.get()));
            QTest::keySequence(w.form.get(), keys);
            pump();
        };
    };
    return {
        {"Nessunaintestazione2", "Shift+F3: the shown page gets no header", press(QKeySequence(Qt::SHIFT | Qt::Key_F3)),
         [](Walk& w) {
             EXPECT_EQ(shownPage(w)->Record().Page().HeaderPage(), -2);
             // The page's value and the modified mark are checked separately: a header dropped
             // without marking the form would fail here.
             EXPECT_TRUE(w.form->IsModified());
         }},
        {"Nessunpidipagina2", "Shift+F4: the shown page gets no footer", press(QKeySequence(Qt::SHIFT | Qt::Key_F4)),
         [](Walk& w) {
             EXPECT_EQ(shownPage(w)->Record().Page().FooterPage(), -2);
             EXPECT_TRUE(w.form->IsModified());
         }},
    };
}

} // namespace

std::vector<EffectRow> FormatRows()
{
    std::vector<EffectRow> rows;
    // The list holds plain function pointers, so a new family must have the same signature: no
    // arguments, returning a vector of rows. Its place in the list sets the order of its rows.
    // boxRows and keyRows stay out because their rows are not started by triggering an item.
    for (auto family : {characterRows, paragraphRows, styleRows, pagePropertyRows, linkRows, frameLayoutRows}) {
        std::vector<EffectRow> more = family();
        rows.insert(rows.end(), more.begin(), more.end());
    }
    return rows;
}

// Box and key rows are handed out separately, so that the caller can walk them without the trigger
// step that the FormatRows() rows depend on.
std::vector<EffectRow> FormatBoxRows() { return boxRows(); }
std::vector<EffectRow> FormatKeyRows() { return keyRows(); }

} // namespace kq::effectwalk::insertformat
