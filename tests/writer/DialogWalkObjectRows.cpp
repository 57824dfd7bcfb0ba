// Dialog-walk rows of the object dialogs: the multimedia object, the inserted
// objects (annotation, window command, raw HTML with its wrapper panel) and
// the floating frame, each read back from the object the page holds.
#include "tests/writer/DialogWalk.h"

#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyBelPanel.h"
#include "editor/qt/TMyyFloating.h"
#include "editor/qt/TMyyVisual.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/FloatingFrameRecord.h"
#include "model/ObjectRecord.h"
#include "model/ObjectStates.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "platform/Cp1252.h"
#include "writer/dialogs/TDatiFinPanel.h"
#include "writer/dialogs/TFdatiFinestra.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/images/TFimmagini.h"
#include "writer/dialogs/links/TFCollega.h"
#include "writer/dialogs/links/TWrapperPanel.h"
#include "writer/dialogs/objects/TFFloat.h"
#include "writer/dialogs/objects/TFcommenti.h"
#include "writer/dialogs/objects/TFmultimedia.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <fstream>
#include <optional>

namespace kq::dialogwalk {

namespace {

using effectwalk::insertformat::embeddedOf;

// The objects of a kind the text page holds, in text order.
std::vector<TXBKoggetto*> objectsOnPage(Walk& w, std::uint8_t kind)
{
    // The pointers are borrowed from the objects of the page shown, so they serve only until that
    // page is read again. A page without a box gives an empty list, and an entry with no object
    // behind it is skipped, so callers check for emptiness before taking the first.
    std::vector<TXBKoggetto*> found;
    if (TXBKbox* b = w.box())
        for (const auto& p : b->ParagraphList())
            for (const EmbeddedObject* o : p->objects)
                if (o && o->Object() && o->Object()->Kind() == kind)
                    found.push_back(o->Object());
    return found;
}

// Shows the text page and puts an empty selection, start equal to end, at the beginning of its
// text. The page has to be shown first, because the box is asked for afterwards and used without a
// check. The selection is set on the box itself, so the editor is told of it in a separate last
// step.
void caretAtStart(Walk& w)
{
    w.show(w.textPage);
    TXBKbox* b = w.box();
    b->setFocus();
    b->SetSelection(b->TextStartPos(), b->TextStartPos());
    w.form->Editor().SelectionChanged(b);
}

// --- multimedia

void mediaFilesPacked(Walk& w)
{
    // Both files get the same eight bytes, so the rows that expect "Audio" for one and "Video" for
    // the other cannot owe the difference to the contents. The unnamed stream is destroyed at the
    // end of its statement, so the file is closed before the next line packs it.
    for (const char* name : {"clip.avi", "suono.mid"}) {
        std::ofstream(w.config.folder() / name) << "RIFF0000";
        ASSERT_NE(doc(w).AddFileObject((w.config.folder() / name).string()), nullptr);
    }
    // Saved, so that what the dialog changes is all there is to save.
    w.trigger("FileSaveItem");
    // Saving reads the page again, so the caret is placed after it and not before. The count comes
    // last, so the check compares against the page exactly as the dialog finds it.
    caretAtStart(w);
    w.pageBefore = embeddedOf(w, multiMedia);
}

// Answers the link dialog that the name button opens from within the multimedia dialog. The first
// function passed makes the click that opens it, the second works in the nested dialog and has to
// end on its Ok. The name is captured as a pointer, which holds because the callers pass string
// literals.
void chooseMedia(TFmultimedia& d, const char* name)
{
    EXPECT_TRUE(answerNested<TFCollega>([&] { click(d.Bname); },
                                        [name](TFCollega& c) {
                                            // Each tab is compared with whether it is the packed
                                            // files' one, so the loop fails both when that tab is
                                            // missing and when another one shows.
                                            for (int i = 0; i < c.PageControl1->count(); ++i)
                                                EXPECT_EQ(c.PageControl1->isTabVisible(i), c.PageControl1->widget(i) == c.TSzip) << i;
                                            clickRowShowing(c.XBKListViewZip->CurrentView(), QString::fromLatin1(name));
                                            click(c.BOk);
                                        }));
}

// Three openings of the same menu command, each starting from freshly packed files. The rows of
// the first build on one another: what a row leaves chosen is what the next one finds, and Ok
// stores the sum of them. A row that is moved or added may therefore change the values the final
// check expects.
std::vector<Opening> multimediaOpenings()
{
    return {
        modal<TFmultimedia>(
            "Animazione1", mediaFilesPacked,
            {
                {"form", "\"Inserisci oggetto multimediale\" on its media page alone: audio, buttons, endless",
                 [](Walk&, TFmultimedia& d) {
                     EXPECT_EQ(d.windowTitle(), QStringLiteral("Inserisci oggetto multimediale"));
                     // The same two-way test as for the nested dialog: the media page has to be
                     // visible and every other page hidden.
                     for (int i = 0; i < d.PageControl1->count(); ++i)
                         EXPECT_EQ(d.PageControl1->isTabVisible(i), i == TFmultimedia::kMedia) << i;
                     EXPECT_TRUE(d.RBaudio->isChecked());
                     EXPECT_TRUE(d.RBpulsanti->isChecked());
                     EXPECT_TRUE(d.CInfiniti->isChecked());
                     EXPECT_FALSE(d.SizePanel->isVisible());
                 }},
                {"RGtipo", "\"Video\" shows the size panel; \"Audio\" hides it",
                 [](Walk&, TFmultimedia& d) {
                     click(d.RBvideo);
                     EXPECT_TRUE(d.SizePanel->isVisible());
                     click(d.RBaudio);
                     EXPECT_FALSE(d.SizePanel->isVisible());
                 }},
                {"Bname", "\"suono.mid\" chosen among the packed files: its name on the button, \"Audio\"",
                 [](Walk&, TFmultimedia& d) {
                     chooseMedia(d, "suono.mid");
                     EXPECT_EQ(d.Bname->text(), QStringLiteral("suono.mid"));
                     EXPECT_TRUE(d.RBaudio->isChecked());
                 }},
                {"Bname", "\"clip.avi\" chosen: \"Video\" and its size panel",
                 [](Walk&, TFmultimedia& d) {
                     // The row before left "Audio" chosen and the size panel hidden, so the change
                     // to "Video" can only come from choosing this file.
                     chooseMedia(d, "clip.avi");
                     EXPECT_EQ(d.Bname->text(), QStringLiteral("clip.avi"));
                     EXPECT_TRUE(d.RBvideo->isChecked());
                     EXPECT_TRUE(d.SizePanel->isVisible());
                 }},
                {"RTipoAz", "\"Azione ciclica\", 3 loops, 320 x 240",
                 [](Walk&, TFmultimedia& d) {
                     click(d.RBciclica);
                     // The endless box is checked when the dialog opens, as the form row shows, so
                     // this single click clears it and lets the number 3 count. A second click
                     // anywhere in these rows would make the loops endless again.
                     click(d.CInfiniti);
                     typeInto(d.Eloop, QStringLiteral("3"));
                     typeInto(d.EditX, QStringLiteral("320"));
                     typeInto(d.EditY, QStringLiteral("240"));
                 }},
            },
            {"BOk", "Ok: a video object at the caret, cyclic, 3 loops, 320 x 240, on \"clip.avi\"; saved",
             [](Walk&, TFmultimedia& d) { click(d.BOk); }},
            [](Walk& w) {
                // The count shows that exactly one object was added, and the page's first object
                // of the kind is then taken as the new one, since the caret stood at the start of
                // the text.
                EXPECT_EQ(embeddedOf(w, multiMedia), w.pageBefore + 1);
                const auto objects = objectsOnPage(w, multiMedia);
                ASSERT_FALSE(objects.empty());
                const TXBKoggetto* media = objects.front();
                const auto m = media->Record().Multimedia();
                // State 3 is what a video with the cyclic action gives; the opening below, with
                // audio and the buttons left on, expects 1.
                EXPECT_EQ(media->State(), 3);
                EXPECT_EQ(m.Width(), 320);
                EXPECT_EQ(m.Height(), 240);
                // The record holds only a reference to the media file, not the file itself, so the
                // document has to resolve it. Asking only that the name contains "clip" leaves the
                // rest of the stored name open.
                const TXBKoggetto* file = doc(w).ObjectByRef(m.Media());
                ASSERT_NE(file, nullptr);
                EXPECT_NE(file->GetName().find("clip"), std::string::npos);
                // The page's objects get their references as the page is stored,
                // and saving reads the page again: the object is looked for in
                // the book saved by its values, not through the one shown before.
                std::unique_ptr<TXBKset> saved = savedBook(w);
                const TXBKoggetto* kept = nullptr;
                // State and width together pick out the object made here. The pointer kept leads
                // into the book that "saved" owns, so it may not outlive it. If nothing matches it
                // stays null and the assertion after the loop stops the check.
                saved->ForEachLive(multiMedia, [&](TXBKoggetto& o) {
                    if (o.State() == 3 && o.Record().Multimedia().Width() == 320)
                        kept = &o;
                });
                ASSERT_NE(kept, nullptr);
                EXPECT_EQ(kept->Record().Multimedia().Height(), 240);
                const TXBKoggetto* keptFile = saved->ObjectByRef(kept->Record().Multimedia().Media());
                ASSERT_NE(keptFile, nullptr);
                EXPECT_NE(keptFile->GetName().find("clip"), std::string::npos);
            }),
        modal<TFmultimedia>(
            "Animazione1", mediaFilesPacked,
            {{"Eloop", "3 loops with \"Visualizza pulsanti\"",
              [](Walk&, TFmultimedia& d) {
                  chooseMedia(d, "suono.mid");
                  // Clears the endless box as in the opening above, but leaves "Visualizza
                  // pulsanti" as it was on opening. That is the case wanted: a finite count typed
                  // while the buttons are shown.
                  click(d.CInfiniti);
                  typeInto(d.Eloop, QStringLiteral("3"));
              }}},
            {"BOk", "Ok: the buttons shown, so the loops are stored endless",
             [](Walk&, TFmultimedia& d) { click(d.BOk); }},
            [](Walk& w) {
                const auto objects = objectsOnPage(w, multiMedia);
                ASSERT_FALSE(objects.empty());
                EXPECT_EQ(objects.front()->State(), 1);
                // The 3 typed is not what is stored: with the buttons shown the record gets -1,
                // the value for endless.
                EXPECT_EQ(objects.front()->Record().Multimedia().PlayCount(), -1);
            }),
        modal<TFmultimedia>("Animazione1", mediaFilesPacked, {},
                            {"BAnnulla", "Cancel: no object", [](Walk&, TFmultimedia& d) { click(d.BAnnulla); }},
                            [](Walk& w) {
                                EXPECT_EQ(embeddedOf(w, multiMedia), w.pageBefore);
                                EXPECT_FALSE(w.form->IsModified());
                            }),
    };
}

// --- inserted objects

TMyyVisual* viewOf(Walk& w, std::uint8_t kind, std::uint8_t state)
{
    // Several kinds of inserted object share the kind shortObj and differ only in their state, so
    // both are compared. The search goes through all widgets below the page's view and returns the
    // first match, or null when the page shows none.
    for (TMyyVisual* view : w.form->Editor().MainPageView()->findChildren<TMyyVisual*>())
        if (view->Object() && view->Object()->Kind() == kind && view->Object()->State() == state)
            return view;
    return nullptr;
}

// Gives the stored bytes unchanged, line ends and entities included, so the checks compare what is
// really kept and not what a dialog would show. A null object and one without main content both
// give an empty string.
std::string mainText(const TXBKoggetto* object)
{
    if (!object || !object->HasMainContent())
        return {};
    const std::vector<std::uint8_t> bytes = object->ReadMainContent();
    return std::string(bytes.begin(), bytes.end());
}

// The first opening makes a note through the menu, the second opens an existing one from its
// pop-up. The same note is used in both, so the stored form checked after Ok is also the one that
// has to survive a Cancel.
std::vector<Opening> annotationOpenings()
{
    return {
        modal<TFcommenti>(
            "Annotazioni1",
            [](Walk& w) {
                caretAtStart(w);
                w.pageBefore = embeddedOf(w, shortObj);
            },
            {{"form", "\"Inserisci oggetto\" on \"Annotazione\", the author the user's name",
              [](Walk&, TFcommenti& d) {
                  EXPECT_EQ(d.windowTitle(), QStringLiteral("Inserisci oggetto"));
                  EXPECT_EQ(d.PageControl1->currentIndex(), TFcommenti::kAnnotation);
                  // Only the presence of a name is checked, because the user's name differs from
                  // one machine to another.
                  EXPECT_FALSE(d.Eannot->text().isEmpty());
                  EXPECT_FALSE(d.Bedita->isVisible());
                  EXPECT_FALSE(d.CBinhtml->isVisible());
              }},
             {"MemoAnn", "the author and a note with a tag and an ampersand typed",
              [](Walk&, TFcommenti& d) {
                  typeInto(d.Eannot, QStringLiteral("Anna"));
                  // The note is sent as single key presses to the memo, so the memo is given the
                  // focus first. The text holds "<" and "&" on purpose, as these are the
                  // characters that need entities when stored.
                  d.MemoAnn->setFocus();
                  QTest::keyClicks(d.MemoAnn, QStringLiteral("Vedi <b> & co"));
              }}},
            {"BOk", "Ok: an annotation at the caret, its text stored with entities",
             [](Walk&, TFcommenti& d) { click(d.BOk); }},
            [](Walk& w) {
                EXPECT_EQ(embeddedOf(w, shortObj), w.pageBefore + 1);
                const TMyyVisual* view = viewOf(w, shortObj, TFcommenti::kAnnotationState);
                ASSERT_NE(view, nullptr);
                // The author comes first as a line of its own, then the note, each closed by CR
                // LF. In the note "<b>" becomes "&lt;b&gt;" and "&" becomes "&amp;", so "Vedi <b>
                // & co" is stored as "Vedi &lt;b&gt; &amp; co".
                EXPECT_EQ(mainText(view->Object()), "Anna\r\nVedi &lt;b&gt; &amp; co\r\n");
            }),
        modal<TFcommenti>(
            {"the annotation's pop-up \"Proprietà...\"", [](Walk& w) {
                 // The object has to be on the page already, which the preparation below sees to.
                 // The right click raises the pop-up on that object before its menu item is
                 // triggered. A failed assertion leaves only this function, so the dialog then
                 // simply never opens.
                 TMyyVisual* view = viewOf(w, shortObj, TFcommenti::kAnnotationState);
                 ASSERT_NE(view, nullptr);
                 effectwalk::popup::rightClick(w, view, "PopupMenuSemplice");
                 w.trigger("ProprietaSemplice1");
             }},
            // The note is made before the walk watches for the dialog that edits it.
            [](Walk& w) {
                caretAtStart(w);
                // The answer is set up before the command is triggered, because a modal dialog
                // holds the trigger call until it closes; set up afterwards it would come too
                // late. Whether the dialog really appeared is asked once the trigger has returned.
                test::WhenModalShows<TFcommenti> made([](TFcommenti& d) {
                    typeInto(d.Eannot, QStringLiteral("Anna"));
                    d.MemoAnn->setPlainText(QStringLiteral("Vedi <b> & co"));
                    click(d.BOk);
                });
                w.trigger("Annotazioni1");
                ASSERT_TRUE(made.came());
            },
            {{"form", "\"Modifica annotazioni\": the note as typed, the other tabs gone",
              [](Walk&, TFcommenti& d) {
                  EXPECT_EQ(d.windowTitle(), QStringLiteral("Modifica annotazioni"));
                  EXPECT_EQ(d.Eannot->text(), QStringLiteral("Anna"));
                  // The entities of the stored note have to be turned back into the characters
                  // typed. The stored text ends in a line break, so the comparison trims the ends
                  // and does not depend on whether the memo shows that break.
                  EXPECT_EQ(d.MemoAnn->toPlainText().trimmed(), QStringLiteral("Vedi <b> & co"));
                  for (int i = 0; i < d.PageControl1->count(); ++i)
                      EXPECT_EQ(d.PageControl1->isTabVisible(i), i == TFcommenti::kAnnotation) << i;
              }}},
            {"BAnnulla", "Cancel: the note stays", [](Walk&, TFcommenti& d) { click(d.BAnnulla); }},
            [](Walk& w) {
                EXPECT_EQ(mainText(viewOf(w, shortObj, TFcommenti::kAnnotationState)->Object()),
                          "Anna\r\nVedi &lt;b&gt; &amp; co\r\n");
            }),
    };
}

// Follows a window command to the link behind it in two steps: the view gives the command object,
// and the value in the command's short record is the reference of the link. Returns null when the
// page shows no window command, so the callers assert on the result before reading it.
TXBKoggetto* windowLink(Walk& w)
{
    TMyyVisual* view = viewOf(w, shortObj, TFcommenti::kWindowState);
    if (!view)
        return nullptr;
    // The command reaches its link as the program does, from where it stands.
    const TXBKoggetto* command = view->Object();
    return command->ResolveFromHere(std::as_const(*command).Record().ShortObject().Value());
}

std::vector<Opening> windowCommandOpenings()
{
    // Shared by the three openings. The text "Aiuto" is queued in advance as the answer to the
    // question for a window name that Ok puts when none was typed. In the opening that ends in
    // Cancel it is never asked for.
    const auto start = [](Walk& w) {
        caretAtStart(w);
        w.pageBefore = embeddedOf(w, shortObj);
        w.dialogs->texts.push_back(QStringLiteral("Aiuto"));
    };
    return {
        modal<TFcommenti>(
            "Lanciafinestre1", start,
            {
                {"form", "\"Lancia finestra\" on \"Apri-cambia finestra\", no page yet",
                 [](Walk&, TFcommenti& d) {
                     EXPECT_EQ(d.PageControl1->currentIndex(), TFcommenti::kWindow);
                     EXPECT_EQ(d.PCfinestra->currentIndex(), 0);
                     EXPECT_FALSE(d.EditN->isVisible());
                 }},
                {"BscegliPag", "the link dialog picks the page; its title shows in brackets",
                 [](Walk& w, TFcommenti& d) {
                     EXPECT_TRUE(answerNested<TFCollega>([&] { click(d.BscegliPag); },
                                                         [&w](TFCollega& c) {
                                                             // The picked page is "Modulo" here and "Le tabelle"
                                                             // in the next row, so the title has to change twice
                                                             // and the final check can tell the second choice
                                                             // from the first.
                                                             c.Pages->ShowPage(pageNamed(w, "Modulo"));
                                                             click(c.BOk);
                                                         }));
                     EXPECT_EQ(d.LabelPag->text(), QStringLiteral("(Modulo)"));
                 }},
                {"LabelPag", "a click on the title picks the page again",
                 [](Walk& w, TFcommenti& d) {
                     EXPECT_TRUE(answerNested<TFCollega>([&] { QTest::mouseClick(d.LabelPag, Qt::LeftButton); },
                                                         [&w](TFCollega& c) {
                                                             // The link dialog has to open on the page picked in
                                                             // the row before. This is checked before another
                                                             // page is shown, since afterwards the earlier
                                                             // selection is gone.
                                                             EXPECT_EQ(c.Pages->SelectedPage(), pageNamed(w, "Modulo"));
                                                             c.Pages->ShowPage(pageNamed(w, "Le tabelle"));
                                                             click(c.BOk);
                                                         }));
                     EXPECT_EQ(d.LabelPag->text(), QStringLiteral("(Le tabelle)"));
                 }},
                {"RGsep", "\"sostituisce la cornice con uguale nome\" shows the name; \"finestra separata\" the record",
                 [](Walk&, TFcommenti& d) {
                     // The name field and the window record exclude each other, so both are looked
                     // at after each click. The row ends on "finestra separata", and that is the
                     // choice Ok works from.
                     click(d.RBsostituisce);
                     EXPECT_TRUE(d.EditN->isVisible());
                     EXPECT_FALSE(d.DatiFinPanel1->isVisible());
                     click(d.RBseparata);
                     EXPECT_FALSE(d.EditN->isVisible());
                     EXPECT_TRUE(d.DatiFinPanel1->isVisible());
                 }},
                {"RGappare", "\"come insieme cornici\" chosen", [](Walk&, TFcommenti& d) { click(d.RBinsieme); }},
            },
            {"BOk", "Ok with no name asks one; the command opens \"Le tabelle\" in the window \"Aiuto\"",
             [](Walk&, TFcommenti& d) { click(d.BOk); }},
            [](Walk& w) {
                // One question proves that Ok asked for the missing name, and the window name
                // "Aiuto" checked below proves that the answer was used.
                EXPECT_EQ(w.dialogs->asked, 1);
                EXPECT_EQ(embeddedOf(w, shortObj), w.pageBefore + 1);
                TXBKoggetto* link = windowLink(w);
                ASSERT_NE(link, nullptr);
                // The link is not const here, so std::as_const selects the read-only form of
                // Record(). The state tells the two commands apart: 1 opens a window, 2 in the
                // next opening closes one.
                const auto f = std::as_const(*link).Record().SpecialLink();
                EXPECT_EQ(link->State(), 1);
                EXPECT_EQ(f.TargetMode(), 2);
                EXPECT_EQ(f.Scope(), 1);
                EXPECT_EQ(f.WindowName(), "Aiuto");
                // The target is a reference, so it is resolved from the link and compared by page
                // index. A target that leads nowhere gives -1 and fails the comparison instead of
                // being dereferenced.
                EXPECT_EQ(link->ResolveRef(f.Target()) ? link->ResolveRef(f.Target())->Index() : -1,
                          pageNamed(w, "Le tabelle"));
            }),
        modal<TFcommenti>(
            "Lanciafinestre1", start,
            {{"EfinNome", "\"Chiudi finestra\": the name dropped down lists the book's windows (none)",
              [](Walk&, TFcommenti& d) {
                  clickTab(d.PCfinestra, d.PCfinestra->widget(1));
                  // The list is looked at while it is dropped down, after the pending events have
                  // run. It is closed again before the next row, so that the click on the check
                  // box does not meet an open pop-up.
                  d.EfinNome->showPopup();
                  pump();
                  EXPECT_EQ(d.EfinNome->count(), 0);
                  d.EfinNome->hidePopup();
              }},
             {"CBchiudi", "\"principale\" checked", [](Walk&, TFcommenti& d) { click(d.CBchiudi); }}},
            {"BOk", "Ok: a command closing the main window (mark -2), its name asked",
             [](Walk&, TFcommenti& d) { click(d.BOk); }},
            [](Walk& w) {
                TXBKoggetto* link = windowLink(w);
                ASSERT_NE(link, nullptr);
                // Closing the main window still goes through the question for a name, so the link
                // carries "Aiuto" along with the mark -2 that stands for "principale".
                EXPECT_EQ(link->State(), 2);
                EXPECT_EQ(std::as_const(*link).Record().SpecialLink().Anchor(), -2);
                EXPECT_EQ(std::as_const(*link).Record().SpecialLink().WindowName(), "Aiuto");
            }),
        modal<TFcommenti>("Lanciafinestre1", start, {},
                          {"BAnnulla", "Cancel: no object", [](Walk&, TFcommenti& d) { click(d.BAnnulla); }},
                          [](Walk& w) {
                              EXPECT_EQ(embeddedOf(w, shortObj), w.pageBefore);
                              EXPECT_FALSE(w.form->IsModified());
                          }),
    };
}

// --- the raw-HTML object and its wrapper panel

std::vector<std::uint8_t> wrapperBytes(const std::string& text)
{
    // The int32 0 that skips nothing, then the text.
    const std::string stream = std::string(4, '\0') + text;
    // The text is taken by its length and not up to a zero byte, so the four leading zeros are
    // kept. "<b>uno</b>" has 10 characters and gives 14 bytes.
    return std::vector<std::uint8_t>(stream.begin(), stream.end());
}

// The reverse of wrapperBytes: it drops the first four bytes and returns the rest as text, so 14
// bytes give back the 10 characters of "<b>uno</b>". A null object, one without content and
// content shorter than four bytes all give an empty string. The dropped bytes are not looked at
// here; the check after Ok tests them itself.
std::string wrapperText(const TXBKoggetto* object)
{
    if (!object)
        return {};
    const std::vector<std::uint8_t> bytes = object->AuxContent() ? *object->AuxContent() : std::vector<std::uint8_t>();
    return bytes.size() < 4 ? std::string() : std::string(bytes.begin() + 4, bytes.end());
}

// The "data" folder here has to stay the one that htmlObjectAtCaret sets as XDG_DATA_HOME, and the
// rest of the path has to match where the program keeps its templates below it. If the two part,
// the template rows no longer find their files.
fs::path templatesFolder(Walk& w) { return w.config.folder() / "data" / "KQ" / "quorin" / "ModelliHtml"; }

// An HTML object at the caret, its pop-up's "Proprietà..." chosen; the
// templates of its kind in the user's data folder.
auto dataHome = std::make_shared<std::optional<test::ScopedEnv>>();

// Takes the same way through the pop-up as the annotation, with the state of the HTML object. It
// needs the object that htmlObjectAtCaret puts on the page, so the two are used together.
Opener htmlObjectProperties()
{
    return {"the HTML object's pop-up \"Proprietà...\"", [](Walk& w) {
                TMyyVisual* view = viewOf(w, shortObj, TFcommenti::kHtmlState);
                ASSERT_NE(view, nullptr);
                effectwalk::popup::rightClick(w, view, "PopupMenuSemplice");
                w.trigger("ProprietaSemplice1");
            }};
}

// Builds the object directly instead of through the insert dialog, so that its content is known
// byte for byte. The book is saved afterwards, and the caret is set a second time because saving
// reads the page again.
void htmlObjectAtCaret(Walk& w)
{
    // The variable has to stay set after this function returns, as the dialog lists its templates
    // only later; that is why the guard lives in the shared optional. A second emplace destroys
    // the guard still held before it makes the new one.
    dataHome->emplace("XDG_DATA_HOME", (w.config.folder() / "data").string());
    fs::create_directories(templatesFolder(w));
    std::ofstream(templatesFolder(w) / "saluto.htm_txt") << "<p>ciao</p>";
    caretAtStart(w);
    // This object is freed when the function ends, so the checks look up the page's object through
    // viewOf and never use this one. State and content are set after Clear, so that nothing it
    // resets can undo them.
    auto made = std::make_unique<TXBKoggetto>(&doc(w));
    (void)made->SetType(shortObj);
    made->Clear();
    made->SetInUse();
    made->SetState(TFcommenti::kHtmlState);
    made->SetAuxContent(wrapperBytes("<b>uno</b>"));
    ASSERT_TRUE(w.form->InsertAtCaret(*w.box(), *made));
    w.trigger("FileSaveItem");
    caretAtStart(w);
}

// Gives null when the dialog has no such panel. The form row asserts that it is there, and the
// rows after it use the result directly.
TWrapperPanel* wrapper(QWidget& d) { return d.findChild<TWrapperPanel*>(); }

// All rows work on the one editor text, so their order is part of the test. Markers are added to
// "<b>uno</b>", the last one is undone, the text is cut and pasted back, then saved as a template,
// replaced by another template and finally loaded again from the saved one. The text that the last
// row leaves is what Ok stores.
std::vector<Control<TFcommenti>> wrapperControls()
{
    return {
        {"form", "\"Modifica Html/script\": the panel holds the object's code, its note above",
         [](Walk&, TFcommenti& d) {
             EXPECT_EQ(d.windowTitle(), QStringLiteral("Modifica Html/script"));
             TWrapperPanel* p = wrapper(d);
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->Text(), "<b>uno</b>");
             EXPECT_FALSE(p->Modified());
             EXPECT_EQ(child<QLabel>(*p, "LabelNota")->text(),
                       QStringLiteral("L' HTML non sarà controllato. E' possibile inserire riferimenti ad oggetti interni all'ipertesto."));
             EXPECT_TRUE(child<QPushButton>(*p, "BRifTesto")->isVisible());
             EXPECT_FALSE(child<QPushButton>(*p, "BRifObj")->isVisible());
         }},
        {"CBmodelli", "the templates of the kind after \"Nessuno\"",
         [](Walk&, TFcommenti& d) {
             QComboBox* list = wrapper(d)->CBmodelli;
             // At least two entries are "Nessuno" and the template written by the preparation.
             // Other templates may be listed as well, so only "Nessuno" has a fixed place and the
             // file is searched for by name.
             ASSERT_GE(list->count(), 2);
             EXPECT_EQ(list->itemText(0), QStringLiteral("Nessuno"));
             EXPECT_NE(list->findText(QStringLiteral("saluto.htm_txt")), -1);
         }},
        {"BRifImgGen", "\"solo rif. generico\" puts a generic image marker at the caret",
         [](Walk&, TFcommenti& d) {
             click(child<QPushButton>(*wrapper(d), "BRifImgGen"));
             // The eight hex digits of a marker are the reference of the object meant. All f is -1
             // in 32 bits, which stands for no particular object.
             EXPECT_NE(wrapper(d)->Text().find("!RefI:ffffffff"), std::string::npos) << wrapper(d)->Text();
             EXPECT_TRUE(wrapper(d)->Modified());
         }},
        {"BRifLinkGen", "the generic page-or-file marker",
         [](Walk&, TFcommenti& d) {
             click(child<QPushButton>(*wrapper(d), "BRifLinkGen"));
             EXPECT_NE(wrapper(d)->Text().find("!RefL:ffffffff"), std::string::npos);
         }},
        {"BRifImg", "\"inserisci rif. ad immagine...\": the image chosen gives the marker its reference",
         [](Walk& w, TFcommenti& d) {
             EXPECT_TRUE(answerNested<TFimmagini>([&] { click(child<QPushButton>(*wrapper(d), "BRifImg")); },
                                                  [](TFimmagini& c) {
                                                      clickRowShowing(c.XBKListViewImg->CurrentView(), QStringLiteral("Logo"));
                                                      click(c.BOk);
                                                  }));
             std::int32_t logo = -1;
             doc(w).ForEachLive(immagine, [&](TXBKoggetto& o) {
                 if (o.GetName() == "Logo")
                     logo = o.GetRef();
             });
             char code[16];
             // The reference is cast to unsigned because %x expects that, and it is padded to
             // eight digits: a reference of 26 gives "!RefI:0000001a". With the closing zero that
             // is 15 characters, which fits the 16 of the buffer.
             std::snprintf(code, sizeof code, "!RefI:%08x", std::uint32_t(logo));
             EXPECT_NE(wrapper(d)->Text().find(code), std::string::npos) << wrapper(d)->Text();
         }},
        {"BRifTesto", "\"inserisci pagina di testo...\": the page chosen gives the marker its reference",
         [](Walk& w, TFcommenti& d) {
             EXPECT_TRUE(answerNested<TFCollega>([&] { click(child<QPushButton>(*wrapper(d), "BRifTesto")); },
                                                 [&w](TFCollega& c) {
                                                     c.Pages->ShowPage(pageNamed(w, "Modulo"));
                                                     click(c.BOk);
                                                 }));
             char code[16];
             // A page has the same form of marker as an image, with the letter P. The page's index
             // is turned into its object first, since the marker holds the reference and not the
             // index.
             std::snprintf(code, sizeof code, "!RefP:%08x",
                           std::uint32_t(doc(w).GetObject(testoHtml, pageNamed(w, "Modulo"))->GetRef()));
             EXPECT_NE(wrapper(d)->Text().find(code), std::string::npos) << wrapper(d)->Text();
         }},
        {"BUndo", "\"Undo\" takes the last marker back",
         [](Walk&, TFcommenti& d) {
             click(child<QPushButton>(*wrapper(d), "BUndo"));
             // The row before put in the only "!RefP:" marker, so finding none shows that Undo
             // reached exactly that step.
             EXPECT_EQ(wrapper(d)->Text().find("!RefP:"), std::string::npos) << wrapper(d)->Text();
         }},
        {"BCopia", "the editor's selection copied, cut and pasted back",
         [](Walk&, TFcommenti& d) {
             TWrapperPanel* p = wrapper(d);
             const std::string before = p->Text();
             // Selected as the panel's "Seleziona tutto" does, which tells the buttons.
             p->Editor()->SelectAll();
             p->Editor()->SelectionChanged(p->Editor()->ActiveBox());
             // Emptied first, so that text found on the clipboard afterwards can only come from
             // the copy button.
             QGuiApplication::clipboard()->clear();
             click(child<QPushButton>(*p, "BCopia"));
             EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty());
             // The whole text is selected again for the cut, and the buttons are told again, so
             // this step does not rely on what the copy left selected.
             p->Editor()->SelectAll();
             p->Editor()->SelectionChanged(p->Editor()->ActiveBox());
             click(child<QPushButton>(*p, "BTaglia"));
             EXPECT_EQ(p->Text().find("uno"), std::string::npos);
             click(child<QPushButton>(*p, "BIncolla"));
             EXPECT_NE(p->Text().find("uno"), std::string::npos);
             // The clipboard is shared beyond this dialog, so nothing is left on it for what runs
             // next.
             QGuiApplication::clipboard()->clear();
         }},
        {"BSalva", "\"Salva...\" writes the plain text to the template named, with the kind's extension",
         [](Walk& w, TFcommenti& d) {
             // The name is queued without an extension, and the file is then read as
             // "mio.htm_txt", which shows that the panel adds the extension itself. The file also
             // has to turn up in the list of templates without the dialog being opened again.
             w.dialogs->files.push_back(templatesFolder(w) / "mio");
             click(child<QPushButton>(*wrapper(d), "BSalva"));
             std::ifstream in(templatesFolder(w) / "mio.htm_txt");
             // The empty braces are the end-of-stream iterator, so the file is read to its end. If
             // it could not be opened the string stays empty and the search below fails.
             const std::string saved((std::istreambuf_iterator<char>(in)), {});
             EXPECT_NE(saved.find("<b>uno</b>"), std::string::npos) << saved;
             EXPECT_NE(wrapper(d)->CBmodelli->findText(QStringLiteral("mio.htm_txt")), -1);
         }},
        {"CBmodelli", "a template chosen asks first; Yes loads it",
         [](Walk& w, TFcommenti& d) {
             QComboBox* list = wrapper(d)->CBmodelli;
             // The Yes is queued before the item is chosen, because the question comes up while
             // the choice is being handled. The template then replaces the whole text, so the
             // comparison is exact and none of the earlier markers may remain.
             w.dialogs->boxes.answer(kIdYes);
             const int item = list->findText(QStringLiteral("saluto.htm_txt"));
             chooseItem(list, item);
             EXPECT_EQ(w.dialogs->boxes.texts().back(),
                       "Caricando il nuovo modello le attuali modifiche andranno perdute. Sei sicuro?");
             EXPECT_EQ(wrapper(d)->Text(), "<p>ciao</p>");
         }},
        {"BCarica", "\"Carica...\" loads the file chosen without asking",
         [](Walk& w, TFcommenti& d) {
             w.dialogs->files.push_back(templatesFolder(w) / "mio.htm_txt");
             // The number of questions so far is noted, so that an unchanged number afterwards
             // proves that this way of loading asks nothing. The file is the one "Salva..." wrote,
             // which brings "<b>uno</b>" back in place of "<p>ciao</p>".
             const std::size_t asked = w.dialogs->boxes.texts().size();
             click(child<QPushButton>(*wrapper(d), "BCarica"));
             EXPECT_NE(wrapper(d)->Text().find("<b>uno</b>"), std::string::npos);
             EXPECT_EQ(w.dialogs->boxes.texts().size(), asked);
         }},
    };
}

// Two openings on the same prepared object, one ending in Ok and one in Cancel. Each check ends by
// dropping the guard on the data folder, which puts the environment back once the dialog no longer
// needs the templates.
std::vector<Opening> wrapperOpenings()
{
    const auto release = [](Walk&) { dataHome->reset(); };
    return {
        modal<TFcommenti>(htmlObjectProperties(), htmlObjectAtCaret, wrapperControls(),
                          {"BOk", "Ok: the object's code is the panel's, int32 0 before it, in the book saved",
                           [](Walk&, TFcommenti& d) { click(d.BOk); }},
                          [release](Walk& w) {
                              TMyyVisual* view = viewOf(w, shortObj, TFcommenti::kHtmlState);
                              ASSERT_NE(view, nullptr);
                              EXPECT_NE(wrapperText(view->Object()).find("<b>uno</b>"), std::string::npos);
                              // Unlike the multimedia object, this one was already saved by the
                              // preparation and so has its reference. The reference is read before
                              // the book is saved again and is then enough to find the object in
                              // the saved copy.
                              const std::int32_t ref = view->Object()->GetRef();
                              std::unique_ptr<TXBKset> saved = savedBook(w);
                              const TXBKoggetto* kept = saved->ObjectByRef(ref);
                              ASSERT_NE(kept, nullptr);
                              ASSERT_NE(kept->AuxContent(), nullptr);
                              const std::vector<std::uint8_t> bytes = *kept->AuxContent();
                              ASSERT_GE(bytes.size(), 4u);
                              // The four bytes joined by "or" give 0 only if every one of them is
                              // 0, so the int32 is checked without regard to byte order.
                              EXPECT_EQ(bytes[0] | bytes[1] | bytes[2] | bytes[3], 0);
                              release(w);
                          }),
        modal<TFcommenti>(htmlObjectProperties(), htmlObjectAtCaret,
                          {{"CBmodelli", "\"Nessuno\" empties the editor without asking",
                            [](Walk& w, TFcommenti& d) {
                                QComboBox* list = wrapper(d)->CBmodelli;
                                const std::size_t asked = w.dialogs->boxes.texts().size();
                                const int saluto = list->findText(QStringLiteral("saluto.htm_txt"));
                                // Only one answer is queued, for the template chosen first. Going
                                // back to "Nessuno" must not ask, so the count grows by one in
                                // all, and the text ends up empty.
                                w.dialogs->boxes.answer(kIdYes);
                                chooseItem(list, saluto);
                                chooseItem(list, 0);
                                EXPECT_EQ(w.dialogs->boxes.texts().size(), asked + 1);
                                EXPECT_EQ(wrapper(d)->Text(), "");
                            }}},
                          {"BAnnulla", "Cancel: the object's code is unchanged, byte for byte",
                           [](Walk&, TFcommenti& d) { click(d.BAnnulla); }},
                          [release](Walk& w) {
                              TMyyVisual* view = viewOf(w, shortObj, TFcommenti::kHtmlState);
                              ASSERT_NE(view, nullptr);
                              ASSERT_NE(view->Object()->AuxContent(), nullptr);
                              // The editor was emptied before the Cancel, so a dialog that wrote
                              // its text through to the object would show here. The comparison
                              // includes the four leading zeros.
                              EXPECT_EQ(*view->Object()->AuxContent(), wrapperBytes("<b>uno</b>"));
                              release(w);
                          }),
    };
}

// --- the floating frame

std::vector<Opening> floatOpenings()
{
    // A floating frame is stored under the kind inputStat, so that kind is counted. Other objects
    // may share it, which is why the check in the saved book also looks at the state.
    const auto start = [](Walk& w) {
        caretAtStart(w);
        w.pageBefore = embeddedOf(w, inputStat);
    };
    return {
        modal<TFFloat>(
            "Corniceindipendente1", start,
            {
                // The frame's home is the page it goes into, so the preview
                // starts on the first page slot, or the second when that is it.
                {"form", "\"Inserisci cornice indipendente\": per cent, no frames, a page other than the frame's own shown",
                 [](Walk& w, TFFloat& d) {
                     EXPECT_EQ(d.windowTitle(), QStringLiteral("Inserisci cornice indipendente"));
                     EXPECT_TRUE(d.CBpercent->isChecked());
                     EXPECT_FALSE(d.CBuseframeset->isChecked());
                     EXPECT_EQ(d.Preview->MainPageNumber(), w.page() == 0 ? 1 : 0);
                     EXPECT_FALSE(d.PageControl1->isTabVisible(1));
                 }},
                {"CBpercent", "a width of 250 in per cent becomes 100",
                 [](Walk&, TFFloat& d) {
                     // The box is checked on opening, so the first click turns per cent off and
                     // 250 can be typed. The second click turns it on again and brings the width
                     // down to 100, which is also the width and unit expected in the record after
                     // Ok.
                     click(d.CBpercent);
                     typeInto(d.EditX, QStringLiteral("250"));
                     click(d.CBpercent);
                     EXPECT_EQ(d.EditX->Value(), 100);
                 }},
                {"BScegli", "\"scegli pagina...\" shows the page picked",
                 [](Walk& w, TFFloat& d) {
                     EXPECT_TRUE(answerNested<TFCollega>([&] { click(d.BScegli); },
                                                         [&w](TFCollega& c) {
                                                             EXPECT_EQ(c.windowTitle(), QStringLiteral("Collega a..."));
                                                             c.Pages->ShowPage(pageNamed(w, "Modulo"));
                                                             click(c.BOk);
                                                         }));
                     EXPECT_EQ(d.Preview->MainPageNumber(), pageNamed(w, "Modulo"));
                 }},
                {"Preview", "a chapter's link clicked in the preview shows the chapter; \"Indietro\" the contents again",
                 [](Walk& w, TFFloat& d) {
                     EXPECT_TRUE(answerNested<TFCollega>([&] { click(d.BScegli); },
                                                         [&w](TFCollega& c) {
                                                             c.Pages->ShowPage(doc(w).GetContentsPage());
                                                             click(c.BOk);
                                                         }));
                     // An assertion, because the next step clicks a link in the text of the
                     // contents page and makes no sense on another page. The box is fetched only
                     // after the page has changed.
                     ASSERT_EQ(d.Preview->MainPageNumber(), doc(w).GetContentsPage());
                     TXBKbox* box = d.Preview->MainPageView()->Box();
                     clickText(box, chapterLink(box, 1));
                     EXPECT_NE(d.Preview->MainPageNumber(), doc(w).GetContentsPage());
                     click(d.BIndietro);
                     EXPECT_EQ(d.Preview->MainPageNumber(), doc(w).GetContentsPage());
                     // The preview is left on the contents after "Indietro", but the page shown is
                     // what Ok stores. "Modulo" is therefore chosen once more, as the final check
                     // expects it.
                     EXPECT_TRUE(answerNested<TFCollega>([&] { click(d.BScegli); },
                                                         [&w](TFCollega& c) {
                                                             c.Pages->ShowPage(pageNamed(w, "Modulo"));
                                                             click(c.BOk);
                                                         }));
                 }},
                {"CBuseframeset", "\"mostra frames\" switches the preview's nested frames",
                 [](Walk&, TFFloat& d) {
                     click(d.CBuseframeset);
                     EXPECT_TRUE(d.Preview->ShowNested());
                 }},
                {"ShapeColore", "a click on the colour opens the colour dialog; the colour chosen fills it",
                 [](Walk& w, TFFloat& d) {
                     // The colour is queued before the click, since the click itself opens the
                     // colour dialog and waits for its answer.
                     w.dialogs->colours.push_back(QColor(255, 0, 0));
                     QTest::mouseClick(d.ShapeColore, Qt::LeftButton);
                     EXPECT_EQ(d.ShapeColore->palette().color(QPalette::Window), QColor(255, 0, 0));
                 }},
                {"Ename", "name, margins and scrolling set",
                 [](Walk&, TFFloat& d) {
                     typeInto(d.Ename, QStringLiteral("riquadro"));
                     // The two margins get different numbers, so a mix-up would show: the 5 typed
                     // into EditMH has to arrive as MarginV and the 7 from EditMW as MarginH.
                     typeInto(d.EditMH, QStringLiteral("5"));
                     typeInto(d.EditMW, QStringLiteral("7"));
                     click(d.CBscroll);
                 }},
            },
            {"BOk", "Ok: a floating frame showing \"Modulo\" with the values set, saved",
             [](Walk&, TFFloat& d) { click(d.BOk); }},
            // The page's objects are registered as the page is stored, so the
            // frame is looked for in the book saved by its values.
            [](Walk& w) {
                EXPECT_EQ(embeddedOf(w, inputStat), w.pageBefore + 1);
                // The frame is a widget inside the text box with a page set of its own, so the
                // page it displays is asked from that set and compared with the one picked in the
                // preview.
                TMyyFloating* frame = w.box()->findChild<TMyyFloating*>();
                ASSERT_NE(frame, nullptr);
                ASSERT_NE(frame->NestedSet(), nullptr);
                EXPECT_EQ(frame->NestedSet()->MainPageNumber(), pageNamed(w, "Modulo"));
                std::unique_ptr<TXBKset> saved = savedBook(w);
                const TXBKoggetto* kept = nullptr;
                saved->ForEachLive(inputStat, [&](TXBKoggetto& o) {
                    if (o.State() == StaticFieldStates::FloatingFrame)
                        kept = &o;
                });
                ASSERT_NE(kept, nullptr);
                const auto f = FloatingFrame(kept->Record());
                EXPECT_EQ(f.Name(), "riquadro");
                // The record holds references, not page indexes, so both pages are looked up by
                // index and compared by reference. The shown page is taken from the saved book and
                // the home page from the open one, so the home page's reference has to be the same
                // in both.
                EXPECT_EQ(f.ShownPage(), saved->GetObject(testoHtml, pageNamed(w, "Modulo"))->GetRef());
                EXPECT_EQ(f.HomePage(), doc(w).GetObject(testoHtml, w.page())->GetRef());
                EXPECT_EQ(f.MarginV(), 5);
                EXPECT_EQ(f.MarginH(), 7);
                EXPECT_EQ(f.Scrolling(), 1);
                EXPECT_EQ(f.ShowFrames(), 1);
                EXPECT_EQ(f.Percent(), 1);
                EXPECT_EQ(f.Width(), 100);
                // The colour is kept with red in the lowest byte, so QColor(255, 0, 0) becomes
                // 0x0000FF. The mask leaves out the top byte, which the check does not judge.
                EXPECT_EQ(f.MarginColour() & 0xFFFFFF, 0x0000FF);
            }),
        modal<TFFloat>("Corniceindipendente1", start,
                       {{"BOk", "the page the frame goes into: \"Non è possibile inserire la pagina in sé stessa.\", the dialog stays",
                         [](Walk& w, TFFloat& d) {
                             // The preview never starts on the frame's own page, so the page has
                             // to be picked by hand to reach the refusal.
                             EXPECT_TRUE(answerNested<TFCollega>([&] { click(d.BScegli); },
                                                                 [&w](TFCollega& c) {
                                                                     c.Pages->ShowPage(w.page());
                                                                     click(c.BOk);
                                                                 }));
                             EXPECT_EQ(d.Preview->MainPageNumber(), w.page());
                             // This Ok stands among the rows and not as the closing step, because
                             // the dialog refuses it and stays open. The Cancel that follows is
                             // what closes it.
                             click(d.BOk);
                             EXPECT_TRUE(d.isVisible());
                             ASSERT_FALSE(w.dialogs->boxes.texts().empty());
                             EXPECT_EQ(w.dialogs->boxes.texts().back(), "Non è possibile inserire la pagina in sé stessa.");
                         }}},
                       {"BAnnulla", "Cancel: no frame", [](Walk&, TFFloat& d) { click(d.BAnnulla); }},
                       [](Walk& w) {
                           // An Ok was clicked in this opening too, so the unchanged count and the
                           // unmodified book also show that the refused attempt left nothing
                           // behind.
                           EXPECT_EQ(embeddedOf(w, inputStat), w.pageBefore);
                           EXPECT_FALSE(w.form->IsModified());
                       }),
    };
}

} // namespace

// Hands the walk each dialog's name with a function that builds its openings. The functions are
// not called here, so the openings are made only when the walk asks for them. The wrapper panel
// has an entry of its own although it is reached through TFcommenti.
std::vector<DialogRows> ObjectDialogs()
{
    return {
        {"TFmultimedia", multimediaOpenings},
        {"TFcommenti", [] {
             std::vector<Opening> all = annotationOpenings();
             // The loop keeps the returned vector alive until it ends, and nothing else uses it,
             // so its openings can be moved out instead of copied.
             for (Opening& o : windowCommandOpenings())
                 all.push_back(std::move(o));
             return all;
         }},
        {"TWrapperPanel", wrapperOpenings},
        {"TFFloat", floatOpenings},
    };
}

} // namespace kq::dialogwalk
