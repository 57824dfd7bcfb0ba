// The style editor on the example e-book: the controls write the style's
// record fields, list clicks and OK store with undo steps, deleting merges
// a style into another, and the style question answers by its radio buttons.
#include "writer/dialogs/styles/TFstili.h"
#include "writer/dialogs/styles/TFstileRif.h"

#include "components/qt/TFColorComboBox.h"
#include "components/qt/TOzSpinEdit.h"
#include "editor/DocumentUndo.h"
#include "editor/TXBKbackup.h"
#include "editor/TXBKundoList.h"
#include "editor/qt/EditorPageViews.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "editor/qt/TXBKstyleView.h"
#include "model/DocumentServices.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecord.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "model/uMsgDirBoxes.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/ItalianLocaleScope.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kq {
namespace {

// Snapshot of a style's persistent record bytes, copied out so that it stays unchanged while the
// style is edited. Comparing two of these catches a change in any stored field, not only in the
// ones a test names.
std::vector<std::uint8_t> recordOf(const TXBKoggetto& style)
{
    const auto bytes = style.Record().Persistent(stileParagrafo);
    return {bytes.begin(), bytes.end()};
}

// Fixture holding the example book, a page editor linked to it and at most one open dialog. The
// members are declared in dependency order: services before the document that uses them, and the
// form last, because it borrows the document, the editor and the dialog services.
struct StyleEditor {
    StyleEditor()
    {
        // The recorder must be in the services before the load, so that a message raised through
        // the document ends up in `boxes` and can be answered from a script.
        services->messages = boxes;
        InstallEditorPageViews(*services);
        EXPECT_TRUE(doc->LoadFromFile(test::exampleBook()));
        editor.resize(400, 300);
        editor.SetLinkedXBKset(doc.get());
        editor.SetMainPageNumber(doc->GetCoverPage());
        // Clears the flag after loading and linking, so that a later Modified() can only come from
        // the dialog under test.
        doc->SetModified(false);
    }
    // The form goes first because it holds pointers to the editor and the document; then the
    // editor lets go of the document, while both still exist.
    ~StyleEditor()
    {
        form.reset();
        editor.SetLinkedXBKset(nullptr);
    }
    // Opens the dialog in one of three modes: 0 shows the style list, 1 modifies the style passed
    // in, 2 creates one. Mode and both style pointers are set before show(), since showing is what
    // fills the controls from them. A second call replaces the form, so references returned
    // earlier dangle.
    TFstili& open(int mode, TXBKoggetto* style = nullptr, TXBKoggetto* example = nullptr)
    {
        StyleEditorHost host;
        host.document = doc.get();
        host.editor = &editor;
        form = std::make_unique<TFstili>(dialogs, host);
        form->Mode = mode;
        form->StileDaMod = style;
        form->StileEsempio = example;
        form->show();
        return *form;
    }
    TXBKoggetto* style(const char* name) const { return doc->FindStyle(name); }
    TXBKundoList& undo() const { return DocumentUndo::Of(*doc).List(); }
    // Caption of the newest undo step. Steps are indexed from the oldest, so the newest is Count()
    // - 1; with nothing to undo the result is an empty string instead of a read at index -1.
    std::string lastUndo() const { return undo().CanUndo() ? undo().Step(undo().Count() - 1).Caption() : ""; }
    // Whether some live page's markup names the style.
    bool styleUsed(std::int32_t index) const
    {
        // The trailing space closes the number: without it, looking for style 1 ("S1") would also
        // hit "S12".
        const std::string tag = "S" + std::to_string(index) + " ";
        bool used = false;
        doc->ForEachLive(testoHtml, [&](TXBKoggetto& page) {
            const std::vector<std::uint8_t> text = page.ReadMainContent();
            used = used || std::string(text.begin(), text.end()).find(tag) != std::string::npos;
        });
        return used;
    }
    // A real mouse click on the style's row, as opposed to SelectByRef, which moves the selection
    // without storing pending edits. ASSERT_GE leaves only this helper when the row is missing;
    // the calling test goes on.
    void click(TXBKoggetto* s)
    {
        QAbstractItemView& view = form->XBKstili->CurrentView();
        const int row = form->XBKstili->Model().RowOfRef(s->GetRef());
        ASSERT_GE(row, 0);
        const QModelIndex index = form->XBKstili->Model().index(row, 0);
        // The row has to be scrolled into view first, because visualRect() is in viewport
        // coordinates and the click would otherwise land outside the visible area.
        view.scrollTo(index);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(index).center());
    }

    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::shared_ptr<DocumentServices> services = std::make_shared<DocumentServices>();
    std::unique_ptr<TXBKset> doc = std::make_unique<TXBKset>(services);
    TInsiemeCornici editor;
    test::ScriptedDialogServices dialogs;
    std::unique_ptr<TFstili> form;
};

// Follows one edit through all its stages: pending on the dialog's copy, stored by OK, taken back
// by one undo, then stored again and read from a saved file.
TEST(TFstili, ListEditsSizeAndMarginWithOneUndoStepAndSaves)
{
    StyleEditor t;
    TXBKoggetto* body = t.style("Corpo testo");
    ASSERT_TRUE(body);
    const auto before = recordOf(*body);
    TFstili& form = t.open(0, body);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Proprietà stili"));
    EXPECT_FALSE(form.PanelLista->isHidden());
    EXPECT_TRUE(form.PanelNome->isHidden());
    EXPECT_EQ(form.XBKstili->SelectedObject(), body);
    EXPECT_EQ(form.FontSize->Value(), 12);
    EXPECT_FALSE(form.StyleModified());

    form.FontSize->SetValue(14);
    // The unit is chosen before the number, so that 1.0 is taken as centimetres. The record keeps
    // pixels: 1 cm is 37.8 pixels at 96 per inch, stored as 38.
    form.RGmis[0]->click(); // "Centimetri"
    form.SEsx->setValue(1.0);
    EXPECT_EQ(body->Record().Style().FontSize(), 12); // only the copy changed so far
    form.BOk->click();
    EXPECT_EQ(form.result(), DialogBase::kResultOk);
    EXPECT_EQ(form.StileDaMod, body);
    // Read at the raw offsets on purpose: 72 is where the font size lies and 86 the left margin,
    // so the test also pins the record layout that goes into the file.
    EXPECT_EQ(body->Record().view().i16(72), 14);
    EXPECT_EQ(body->Record().view().i16(86), 38);
    // Fatal, because UndoOne() below would otherwise take back some other step and the byte
    // comparison would mislead.
    ASSERT_EQ(t.lastUndo(), "Modifica stile: Corpo testo");
    // Size and margin were changed by separate controls, yet a single undo has to restore the
    // whole record.
    t.undo().UndoOne();
    EXPECT_EQ(recordOf(*body), before);

    // Once more, and saved.
    TFstili& again = t.open(0, body);
    again.FontSize->SetValue(14);
    again.RGmis[0]->click();
    again.SEsx->setValue(1.0);
    again.BOk->click();
    test::TempFolder dir;
    const auto file = dir.path() / "stili.xbk";
    // From here on `again` refers to a destroyed form; only the document is used below.
    t.form.reset();
    ASSERT_TRUE(t.doc->SaveToFile(file));
    // A second document loaded from the file, so the values checked come from the saved bytes and
    // not from the memory of the first one.
    TXBKset saved(t.services);
    ASSERT_TRUE(saved.LoadFromFile(file));
    const ConstObjectRecordView stored = saved.FindStyle("Corpo testo")->Record().view();
    EXPECT_EQ(stored.i16(72), 14);
    EXPECT_EQ(stored.i16(86), 38);
}

// Opening fills the controls, and OK may write them back; neither may alter a byte or leave the
// dialog's working copy behind as an extra style.
TEST(TFstili, OpeningAndOkKeepTheBytesAndMakeNoStyle)
{
    StyleEditor t;
    TXBKoggetto* title = t.style("Titolo 1");
    // A fixed line height makes the dialog open with CBint checked and SElineh enabled, the
    // opposite of the automatic spacing "Corpo testo" has. It is set before the snapshot, so it
    // counts as original content.
    title->Record().Style().SetLineHeight(30);
    const auto before = recordOf(*title);
    // Counts the live styles before any dialog opens. A working copy registered in the document
    // and never released would make the second count larger.
    int styles = 0;
    t.doc->ForEachLive(stileParagrafo, [&](TXBKoggetto&) { ++styles; });

    TFstili& form = t.open(0, title);
    EXPECT_TRUE(form.CBint->isChecked());
    EXPECT_TRUE(form.SElineh->isEnabled());
    // Filling the controls sends change signals of its own; they must not count as edits by the
    // user.
    EXPECT_FALSE(form.StyleModified());
    form.BOk->click();
    EXPECT_EQ(recordOf(*title), before);

    // Without a preselected style the list's first one is edited.
    TFstili& first = t.open(0);
    TXBKoggetto* shown = first.XBKstili->SelectedObject();
    ASSERT_TRUE(shown);
    // The first row of the list model, which need not be the first style in the document's own
    // order.
    EXPECT_EQ(first.XBKstili->Model().Item(0).ref, shown->GetRef());
    const auto shownBefore = recordOf(*shown);
    first.BOk->click();
    EXPECT_EQ(recordOf(*shown), shownBefore);
    int after = 0;
    t.doc->ForEachLive(stileParagrafo, [&](TXBKoggetto&) { ++after; });
    EXPECT_EQ(after, styles);
}

// Mode 1 hides the list and edits the name. The test then checks that changing the unit converts
// only the displayed number, and that the line spacing switches between a length and the automatic
// mark.
TEST(TFstili, NameUnitsAndLineSpacing)
{
    StyleEditor t;
    TXBKoggetto* body = t.style("Corpo testo");
    TFstili& form = t.open(1, body);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Modifica stile"));
    EXPECT_TRUE(form.PanelLista->isHidden());
    EXPECT_TRUE(form.Label11->isHidden());
    EXPECT_EQ(form.Enome->text(), QStringLiteral("Corpo testo"));

    form.RGmis[5]->click(); // "Pixel"
    // Entered in pixels, so 50 is stored as it is. In centimetres the field then shows 50 / 37.8 =
    // 1.32, while the preview's margin stays 50: the conversion must not be rounded back into the
    // record.
    form.SEsx->setValue(50);
    EXPECT_DOUBLE_EQ(form.SEsx->value(), 50);
    form.RGmis[0]->click(); // "Centimetri": other numbers, the same pixels
    EXPECT_NEAR(form.SEsx->value(), 1.32, 0.001);
    EXPECT_EQ(form.XBKstyleView1->PreviewStyle()->Record().Style().LeftMargin(), 50);

    EXPECT_FALSE(form.CBint->isChecked()); // automatic
    EXPECT_EQ(form.SElineh->text(), QStringLiteral("automatica")) << "no length shown for the mark";
    form.CBint->click(); // on
    // Clicked on and off again so that the dialog itself writes the mark; the value left by
    // loading would prove nothing about the control.
    form.CBint->click(); // off
    // -32000 is the mark for automatic spacing, not a length. It must reach the record unchanged
    // by any unit conversion, and the field shows a word in its place.
    EXPECT_EQ(form.XBKstyleView1->PreviewStyle()->Record().view().i16(94), -32000);
    EXPECT_FALSE(form.SElineh->isEnabled());
    EXPECT_EQ(form.SElineh->text(), QStringLiteral("automatica"));
    form.CBint->click(); // on again, for 12 points
    // Switching the spacing on starts from the font size: 12 points at 96 pixels per inch are 12 *
    // 96 / 72 = 16 pixels.
    EXPECT_EQ(form.XBKstyleView1->PreviewStyle()->Record().view().i16(94), 16);
    EXPECT_TRUE(form.SElineh->isEnabled());

    // Forty characters go in and 32 are kept: a longer name is cut, not refused.
    form.Enome->setText(QString(40, QChar('x')));
    form.BOk->click();
    EXPECT_EQ(body->GetName(), std::string(32, 'x'));
    EXPECT_EQ(body->Record().Style().LeftMargin(), 50);
    EXPECT_EQ(body->Record().view().i16(94), 16);
    // The unit is stored as the index of its radio button, here 0 for the centimetres clicked
    // last, and not the pixels used when the margin was entered.
    EXPECT_EQ(body->Record().Style().Unit(), 0);
}

// The lengths show and take "." under the programs' Italian locale.
TEST(TFstili, LengthsShowAndTakeADot)
{
    // Declared before any form, so that the spin boxes are created and used under the Italian
    // locale, where the comma is the decimal sign.
    const test::ItalianLocaleScope italian;
    // Each case gives the keys typed, the value expected and the text expected. Both are needed
    // for "1,250": the value 1250 rules out a decimal comma, which would give 1.25, and the text
    // "1250" rules out a separator that is kept on display.
    const struct {
        const char* typed;
        double value;
        const char* text;
    } cases[] = {
        {"1.5", 1.5, "1.5"},
        {"1,5", 15, "15"}, // the comma is refused, the digits stay
        {"1,250", 1250, "1250"}, // nor read as a thousands separator
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        StyleEditor t;
        TFstili& form = t.open(1, t.style("Corpo testo"));
        form.RGmis[1]->click(); // "Millimetri"
        form.SEsx->setValue(2.5);
        EXPECT_EQ(form.SEsx->text(), QStringLiteral("2.5"));
        form.SEsx->setFocus();
        // The selected "2.5" is replaced by the first key; otherwise the typed characters would be
        // added to it.
        form.SEsx->selectAll();
        QTest::keyClicks(form.SEsx, QString::fromLatin1(c.typed));
        EXPECT_DOUBLE_EQ(form.SEsx->value(), c.value);
        EXPECT_EQ(form.SEsx->text(), QString::fromLatin1(c.text));
    }
}

// Each button changes its own field of the copy, and one OK stores them together. Text colour and
// link colour ask through the same scripted colour dialog.
TEST(TFstili, TextAndLinkControlsAndTheOneColourDialog)
{
    StyleEditor t;
    TXBKoggetto* body = t.style("Corpo testo");
    // The link's starting bits are taken from the book, because ItalicLink toggles its bit and the
    // expected result depends on where it started.
    const std::uint8_t linkBits = body->Record().Style().LinkStyle() & 7;
    TFstili& form = t.open(1, body);
    form.BoldButton->click();
    form.UndButton->click();
    // One colour is queued for two requests. The first button takes it; the second finds the queue
    // empty, which the scripted dialog answers as a cancel.
    t.dialogs.colours.push_back(QColor(0x11, 0x22, 0x33));
    form.BcustomFC->click();
    form.ItalicLink->click();
    form.CenterAlign->click();
    form.RGnumbBullet->click();
    // Cancelled: the colour stays.
    form.BcustomLC->click();
    form.BOk->click();
    const auto s = body->Record().Style();
    // Bold is bit 1 and underline bit 4, so both together give 5; the mask leaves out higher bits
    // that these buttons do not own.
    EXPECT_EQ(s.FontStyle() & 7, 1 | 4);
    // Colours are stored with red in the lowest byte: red 0x11, green 0x22 and blue 0x33 become
    // 0x332211.
    EXPECT_EQ(std::uint32_t(s.TextColour()), 0x332211u);
    EXPECT_EQ(s.LinkStyle() & 7, linkBits ^ 2);
    EXPECT_EQ(s.Alignment(), 2);
    EXPECT_EQ(s.Numbering(), 10);
    // Two requests, so the cancelled button did open the dialog and the unchanged colour is not
    // just a click without effect.
    EXPECT_EQ(t.dialogs.asked, 2);
}

// Moving to another row by a click is a store, with its own undo step. Cancel therefore drops only
// what was changed since the last click: the 22 of "Titolo 1" stays and the 9 of "Corpo testo" is
// lost.
TEST(TFstili, ListClickStoresWithUndoAndCancelKeepsWhatWasStored)
{
    StyleEditor t;
    TXBKoggetto* title = t.style("Titolo 1");
    TXBKoggetto* body = t.style("Corpo testo");
    TFstili& form = t.open(0, title);
    form.FontSize->SetValue(22);
    EXPECT_TRUE(form.StyleModified());
    t.click(body);
    EXPECT_EQ(form.XBKstili->SelectedObject(), body);
    EXPECT_EQ(title->Record().Style().FontSize(), 22);
    EXPECT_EQ(t.lastUndo(), "Modifica stile: Titolo 1");
    EXPECT_EQ(form.FontSize->Value(), 12);
    EXPECT_FALSE(form.StyleModified());
    form.FontSize->SetValue(9);
    form.BAnnulla->click();
    EXPECT_EQ(form.result(), DialogBase::kResultCancel);
    EXPECT_EQ(title->Record().Style().FontSize(), 22);
    EXPECT_EQ(body->Record().Style().FontSize(), 12);
}

// Runs the deletion through its two questions, first "Sei sicuro?" and then the name of the
// replacement. Each case gets a fresh document, because a successful merge rewrites the markup and
// frees the style.
TEST(TFstili, DeletingMergesIntoTheReplacement)
{
    struct Case {
        const char* name;
        const char* deleted;
        int answer;                 // to "Sei sicuro?"
        // nullopt queues no text, so the input is cancelled; an empty QString is an answer that
        // was given but left blank. Both are expected to merge into style 0.
        std::optional<QString> replacement;
        const char* into;           // the style its paragraphs take, nullptr: nothing changes
        const char* error;
    };
    // The replacement is matched without regard to case, as "corpo TESTO" shows. Styles 0 and 1
    // cannot be deleted, and a style cannot replace itself; these refusals give no message, unlike
    // an unknown name.
    const Case cases[] = {
        {"into Corpo testo", "Titolo 2", kIdYes, QStringLiteral("corpo TESTO"), "Corpo testo", nullptr},
        {"empty answer", "Titolo 2", kIdYes, QString(), "[nessuno stile]", nullptr},
        {"input cancelled", "Titolo 2", kIdYes, std::nullopt, "[nessuno stile]", nullptr},
        {"not sure", "Titolo 2", kIdNo, QStringLiteral("Corpo testo"), nullptr, nullptr},
        {"into itself", "Titolo 2", kIdYes, QStringLiteral("Titolo 2"), nullptr, nullptr},
        {"style 0", "[nessuno stile]", kIdYes, QStringLiteral("Corpo testo"), nullptr, nullptr},
        {"style 1", "[nessuno stile tabella]", kIdYes, QStringLiteral("Corpo testo"), nullptr, nullptr},
        {"unknown", "Titolo 2", kIdYes, QStringLiteral("Nessuno"), nullptr, "Questo nome di stile non esiste!"},
    };
    for (const Case& c : cases) {
        StyleEditor t;
        TXBKoggetto* deleted = t.doc->FindStyle(c.deleted);
        ASSERT_TRUE(deleted) << c.name;
        // Index and bytes are read now, while the style is still live; after the merge its record
        // is free and the index is only good for searching the markup.
        const std::int32_t index = deleted->Index();
        const auto before = recordOf(*deleted);
        // The lambda opens the form only to count its rows; the form itself stays in t.form for
        // the click below.
        const int rows = [&] {
            TFstili& form = t.open(0, deleted);
            return form.XBKstili->Model().Count();
        }();
        t.boxes->answer(c.answer);
        if (c.replacement)
            t.dialogs.texts.push_back(*c.replacement);
        // Whether a page names the style decides below if the replacement must turn up in the
        // markup. A style no page uses leaves nothing to move.
        const bool used = t.styleUsed(index);
        const int page = t.editor.MainPageNumber();
        t.form->BCanc->click();

        // The pages are rewritten by a merge, but the editor must still be on the page it showed
        // before.
        EXPECT_EQ(t.editor.MainPageNumber(), page) << c.name;
        if (c.error) {
            EXPECT_EQ(t.boxes->texts().back(), c.error) << c.name;
        }
        if (c.into) {
            EXPECT_TRUE(deleted->IsFree()) << c.name;
            EXPECT_TRUE(t.doc->Modified()) << c.name;
            EXPECT_EQ(t.form->XBKstili->Model().Count(), rows - 1) << c.name;
            EXPECT_FALSE(t.styleUsed(index)) << c.name;
            if (used) {
                EXPECT_TRUE(t.styleUsed(t.doc->IndexOfStyle(c.into))) << c.name;
            }
        } else {
            EXPECT_FALSE(deleted->IsFree()) << c.name;
            EXPECT_EQ(recordOf(*deleted), before) << c.name;
            EXPECT_FALSE(t.doc->Modified()) << c.name;
            EXPECT_EQ(t.form->XBKstili->Model().Count(), rows) << c.name;
        }
        // A refusal after "yes" also sends the selection to style 0, although nothing was deleted.
        // The "no" and the unknown name are left out because for them the selection is not part of
        // the check.
        if (c.answer == kIdYes && !c.error) { // the list is back on style 0
            EXPECT_EQ(t.form->XBKstili->SelectedRef(), 0x11000000) << c.name;
        }
    }
}

// The selected style and the edited style can differ. Deleting the selected one must first store
// the pending size of the other; the last undo step is then that edit, so 22 is not lost when the
// list moves on.
TEST(TFstili, DeletingAnotherStyleKeepsTheEditsOfTheOneBeingEdited)
{
    StyleEditor t;
    TXBKoggetto* title1 = t.style("Titolo 1");
    TXBKoggetto* title2 = t.style("Titolo 2");
    TFstili& form = t.open(0, title1);
    form.FontSize->SetValue(22);
    // Selected without a click: the edits are still pending.
    form.XBKstili->SelectByRef(title2->GetRef());
    t.boxes->answer(kIdYes);
    t.dialogs.texts.push_back(QStringLiteral("Corpo testo"));
    form.BCanc->click();
    EXPECT_TRUE(title2->IsFree());
    EXPECT_EQ(title1->Record().Style().FontSize(), 22);
    EXPECT_EQ(t.lastUndo(), "Modifica stile: Titolo 1");
    EXPECT_FALSE(form.StyleModified());
}

// Deleting the style being edited drops its pending edits: a refused deletion
// leaves the style as it was stored.
TEST(TFstili, RefusedDeletionDropsThePendingEditsOfThatStyle)
{
    const struct {
        const char* deleted;
        const char* replacement;
    } cases[] = {{"[nessuno stile]", "Corpo testo"}, {"[nessuno stile tabella]", "Corpo testo"},
                 {"Titolo 2", "Titolo 2"}};
    for (const auto& c : cases) {
        StyleEditor t;
        TXBKoggetto* deleted = t.style(c.deleted);
        ASSERT_TRUE(deleted) << c.deleted;
        const auto before = recordOf(*deleted);
        TFstili& form = t.open(0, deleted);
        // The edit belongs to the style about to be deleted, so it must not be stored first: size
        // 31 would otherwise survive in a style whose deletion was refused.
        form.FontSize->SetValue(31);
        t.boxes->answer(kIdYes);
        t.dialogs.texts.push_back(QString::fromUtf8(c.replacement));
        form.BCanc->click();
        EXPECT_FALSE(deleted->IsFree()) << c.deleted;
        EXPECT_EQ(recordOf(*deleted), before) << c.deleted;
        EXPECT_FALSE(form.StyleModified()) << c.deleted;
        EXPECT_EQ(form.XBKstili->SelectedRef(), 0x11000000) << c.deleted;
    }
}

// Mode 2 has no style to begin with. OK registers a new one and hands it back through StileDaMod;
// an example, when given, supplies the starting name and format.
TEST(TFstili, CreateModeAndModifyWithoutAStyle)
{
    StyleEditor t;
    TFstili& form = t.open(2);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Crea stile"));
    EXPECT_FALSE(form.Label11->isHidden());
    EXPECT_TRUE(form.Enome->text().startsWith(QStringLiteral("Nuovo stile ")));
    form.Enome->setText(QStringLiteral("Citazione"));
    form.FontSize->SetValue(11);
    form.BOk->click();
    TXBKoggetto* made = t.style("Citazione");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Kind(), stileParagrafo);
    EXPECT_TRUE(made->Registered());
    EXPECT_FALSE(made->IsFree());
    EXPECT_EQ(made->Record().Style().FontSize(), 11);
    EXPECT_EQ(form.StileDaMod, made);

    // After an example: its name and format.
    auto example = t.doc->MakeObjectOfKind(stileParagrafo);
    example->Assign(*t.style("Titolo 1"));
    example->SetName("Titolo 3");
    TFstili& fromExample = t.open(2, nullptr, example.get());
    EXPECT_EQ(fromExample.Enome->text(), QStringLiteral("Titolo 3"));
    // The 20 comes from "Titolo 1", whose record was assigned to the example before it was
    // renamed.
    EXPECT_EQ(fromExample.FontSize->Value(), 20);

    // Cleared so that the comparison below sees the messages of the next opening alone. Mode 1
    // without a style reports the missing precondition in a message.
    t.boxes->clear();
    t.open(1);
    EXPECT_EQ(t.boxes->texts(), std::vector<std::string>{"StileDaMod must not be undef"});
}

// The answer combines the button pressed with the checked radio button. The same form is shown
// again each time, as hiding it does not reset the choice.
TEST(TFstileRif, AnswersByTheRadioButtonsAndKeepsTheChoice)
{
    test::ScriptedDialogServices services;
    TFstileRif form(services);
    struct Case {
        QRadioButton* checked;
        QPushButton* button;
        int result;
    };
    form.show();
    EXPECT_EQ(form.focusWidget(), form.RadioButton1);
    form.Button1->click(); // nothing checked
    EXPECT_EQ(form.result(), TFstileRif::kResultReformat);
    // Button1 gives 1 or 3 by the radio button, and Button2 gives 2. The last case leaves
    // RadioButton1 checked, which the check after the loop relies on.
    for (const Case& c : {Case{form.RadioButton1, form.Button1, 1}, Case{form.RadioButton2, form.Button1, 3},
                          Case{form.RadioButton1, form.Button2, 2}}) {
        form.show();
        c.checked->setChecked(true);
        c.button->click();
        EXPECT_EQ(form.result(), c.result);
        EXPECT_TRUE(form.isHidden());
    }
    form.show();
    EXPECT_TRUE(form.RadioButton1->isChecked());
}

} // namespace
} // namespace kq
