// Effect-walk rows for the pop-ups of a page's text: a child frame of a
// split page, the text of a page without frames, a special link and a file
// link. Each item is chosen from the pop-up the right click opens, its
// dialogs answered, and its effect read back from the book saved, the frames
// shown, the clipboard, the file written or the program started.
#include "tests/writer/EffectWalkPopupSupport.h"
#include "tests/writer/EffectWalkInsertFormat.h"

#include "components/qt/CommandTable.h"
#include "editor/SelectionStream.h"
#include "editor/qt/ObjectViewSupport.h"
#include "editor/qt/TOzClipboard.h"
#include "editor/qt/TXBKFrame.h"
#include "model/FrameLayoutFile.h"
#include "model/FrameLayoutStream.h"
#include "model/ObjectStates.h"
#include "model/TXBKtesto.h"
#include "model/qt/TXBKListView.h"
#include "platform/qt/Launcher.h"
#include "writer/dialogs/base/FileBrowser.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "components/qt/TOzFileListView.h"
#include "writer/dialogs/images/TFalbum.h"
#include "writer/dialogs/links/TFFiles.h"
#include "writer/dialogs/links/TFLinkAction.h"
#include "writer/dialogs/pages/TFpropCorn.h"
#include "writer/dialogs/pages/TFpropTesto.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <tuple>

namespace kq::effectwalk {

using namespace insertformat;

namespace {

using namespace popup;

// --- where the author clicks

// The page a box shows, by its number in the book.
int pageOf(TXBKbox* b)
{
    // The cast gives null when the box is part of something other than a book page. That case and
    // a null box both give -1, which can't be mistaken for a page because pages count from 0.
    auto* view = b ? dynamic_cast<TXBKpage*>(b->Page()) : nullptr;
    return view ? view->PageNumber() : -1;
}

// Each paragraph is closed by a line break, so "ab" and "c" give "ab\nc\n" and even an empty
// paragraph adds one character. A null box gives an empty text, so the result of upperBox can be
// passed in directly.
std::string textOf(TXBKbox* b)
{
    std::string all;
    if (b)
        for (const auto& p : b->ParagraphList())
            all += p->text + "\n";
    return all;
}

// The last place in the box's text where `words` start.
TXBKPos lastPlaceOf(TXBKbox* b, const std::string& words)
{
    TXBKPos at;
    at.paragraph = -1;
    const auto& paragraphs = b->ParagraphList();
    // The index is unsigned, so it is tested before it is lowered: three paragraphs are visited as
    // 2, 1, 0 and the loop ends without wrapping round. It stops at the first paragraph with a
    // match, and rfind takes the last match inside it. With no match, paragraph stays -1.
    for (std::size_t i = paragraphs.size(); i-- > 0 && at.paragraph < 0;)
        if (const std::size_t found = paragraphs[i]->text.rfind(words); found != std::string::npos) {
            at.paragraph = std::int32_t(i);
            at.character = std::int32_t(found);
        }
    return at;
}

// The frame is looked up afresh on each call, because following the menu can rebuild what is
// shown. A missing frame, or one without a page view, gives null, which callers have to test.
TXBKbox* upperBox(Walk& w)
{
    TXBKFrame* upper = frameNamed(w, "Sopra");
    return upper && upper->PageView() ? upper->PageView()->Box() : nullptr;
}

// A packed file, its name and what it holds.
constexpr const char* kPackedText = "testo del file collegato";

fs::path packedFile(Walk& w) { return w.config.folder() / "leggimi.txt"; }

// The first words of the text page made a link to a file packed into the
// book, the book saved: the page starts unchanged, with its file link.
void withFileLink(Walk& w)
{
    // The stream closes at the end of this statement, so the file is complete on disk before the
    // next line packs it into the book.
    std::ofstream(packedFile(w)) << kPackedText;
    TXBKoggetto* file = doc(w).AddFileObject(packedFile(w).string());
    ASSERT_TRUE(file);
    selectWords(w);
    // The link is set on the attributes of the selected words, so selectWords has to come first.
    w.box()->GetTextAttributes()->SetLink(file);
    w.box()->SetModified();
    TXBKbox* b = w.box();
    // The selection is closed up to a caret at the start of the text, and the editor is told. A
    // right click with words still selected would open the text's pop-up instead of the link's.
    b->SetSelection(b->TextStartPos(), b->TextStartPos());
    w.form->Editor().SelectionChanged(b);
    w.trigger("FileSaveItem");
    // Saving clears the changed mark. The Cancel rows depend on this: when they later find the
    // book unchanged, the dialog left it alone, and the link made here is not what is being
    // measured.
    ASSERT_FALSE(w.form->IsModified());
    w.show(w.textPage);
}

// Where a row's pop-up opens: the page shown, then the box and the point clicked.
struct Opener {
    // The menu that the right click is expected to open; it is also the text shown when the opener
    // fails.
    const char* popup;
    // Runs first, because it shows the page in which the box is then looked for.
    std::function<void(Walk&)> prepare;
    // A function and not a pointer: no box exists when the openers are built, and the checks ask
    // for the box again after the dialog has closed.
    std::function<TXBKbox*(Walk&)> box;
    // Gives the place to click in that box. A negative paragraph means that the place wasn't
    // found, and open refuses it.
    std::function<TXBKPos(TXBKbox*)> place;
};

TXBKPos bodyStart(TXBKbox* b) { return b->TextStartPos(); }

// The box clicked is that of the upper frame. The page shown is the split page around it, so
// pageOf on this box and w.page() give different numbers.
const Opener kChildFrame {"PopupMenuCorniceFiglia", [](Walk& w) { w.show(pageNamed(w, "Due cornici")); }, upperBox,
                          bodyStart};
const Opener kSingleFrame {"PopupMenuCorniceUnica", [](Walk& w) { w.show(w.textPage); },
                           [](Walk& w) { return w.box(); }, bodyStart};
// "Pagina successiva" at the end of a chapter: a special link to the next page of the group.
const Opener kSpecialLink {"PopupSpecLink", [](Walk& w) { w.show(pageNamed(w, "I collegamenti")); },
                           [](Walk& w) { return w.box(); },
                           [](TXBKbox* b) {
                               // The click has to fall inside the link's words, not on their edge:
                               // if they start at character 40, the place is 43. When the words
                               // are missing, paragraph is still -1 after this shift, so open
                               // still notices.
                               TXBKPos at = lastPlaceOf(b, "Pagina successiva");
                               at.character += 3;
                               return at;
                           }};
// The link is made by the prepare step itself, on the first words of the page, so one character
// past the start of the text lies inside it.
const Opener kFileLink {"PopupGenLink", withFileLink, [](Walk& w) { return w.box(); },
                        [](TXBKbox* b) {
                            TXBKPos at = b->TextStartPos();
                            at.character += 1;
                            return at;
                        }};

// Expects the opener's prepare step to have run already. The rows run the two apart so that they
// can note the page, the title or the frames, or set a selection, before the menu appears.
void open(Walk& w, const Opener& o)
{
    TXBKbox* b = o.box(w);
    ASSERT_NE(b, nullptr) << o.popup;
    const TXBKPos place = o.place(b);
    ASSERT_GE(place.paragraph, 0) << o.popup;
    // The place is scrolled into the page's window first, where the author sees it.
    const TXBKPos at = b->ResolvePosition(place);
    // A line height of 0 or 1 is raised to 2, so the rectangle to bring into view is never flat.
    b->ScrollToRect(b, at.x, at.y, std::max(at.lineHeight, 2), 4);
    pump();
    // The point is worked out again from the place after the scrolling, since the coordinates
    // found before it no longer hold once the text has moved.
    rightClick(w, b, o.popup, pointOf(b, place));
    // A link's pop-up comes without a selection (with one, the text's pop-up
    // opens): its cut and copy have nothing to take and stay disabled.
    for (const auto& [popup, cut, copy] : {std::tuple {"PopupSpecLink", "Taglia10", "Copia10"},
                                           std::tuple {"PopupGenLink", "Taglia11", "Copia11"}})
        if (std::string_view(o.popup) == popup) {
            // Only the two link pop-ups reach these checks; for the frame pop-ups the loop finds
            // no match. Cut and copy of the link menus are covered here, as disabled items.
            EXPECT_FALSE(selectionActive(w));
            EXPECT_FALSE(w.form->action(cut)->isEnabled());
            EXPECT_FALSE(w.form->action(copy)->isEnabled());
        }
}

// --- what a row keeps from its start to its check


// The frame-layout files go to a data folder of the row's own.
EffectRow withOwnLayoutFolder(EffectRow row)
{
    // Wraps the row's start and leaves its item, effect and check as they were. The folder is
    // created inside the start because its path comes from the form of the running Walk, and it
    // has to exist before a template is written or the folder is listed.
    return withOwnDataFolder({row.item, row.effect,
                              [start = row.start](Walk& w) {
                                  fs::create_directories(w.form->FrameLayoutFolder());
                                  start(w);
                              },
                              row.check});
}

std::string savedTitle(Walk& w, int page)
{
    // The title is read from the saved book, not from the one being edited, so a change that never
    // reached the file fails here. It is copied into a string before the loaded book is destroyed.
    // A missing page gives a text that shows up plainly in the failure.
    std::unique_ptr<TXBKset> copy = savedBook(w);
    const TXBKoggetto* p = copy->GetObject(testoHtml, page);
    return p ? std::string(p->Record().Page().Title()) : std::string("(no page)");
}

// The pages the frames of a page's saved map show, by frame name.
std::map<std::string, std::int32_t> savedFramePages(Walk& w, int page)
{
    // A page without a frame map gives an empty result, so a caller that counts the frames fails
    // without reading through a null object.
    std::map<std::string, std::int32_t> pages;
    std::unique_ptr<TXBKset> copy = savedBook(w);
    const TXBKoggetto* p = copy->GetObject(testoHtml, page);
    TXBKoggetto* map = p ? copy->GetObject(mappaFrame, p->Record().Page().FrameLayout()) : nullptr;
    if (!map)
        return pages;
    const FrameNode root = ReadFrameLayoutRecords(map->ReadMainContent(), map->Record().FrameLayout().ReaderParam());
    // Only the direct children of the root are taken: a frame that is split again is listed once,
    // and its inner frames are not. Two frames of the same name would leave the page of the later
    // one.
    for (const FrameNode& child : root.children)
        pages[child.record.Name()] = child.record.PageNumber();
    return pages;
}

// --- the items every text pop-up has, one table over the pop-ups

constexpr const char* kNewTitle = "Titolo dal menu";

std::vector<EffectRow> pagePropertiesRows(const char* item, const Opener& o)
{
    // The opener is captured by value, because the rows are run after this function has returned.
    const auto start = [o](Walk& w) {
        o.prepare(w);
        // The page comes from the box clicked and not from w.page(): in a split page the
        // properties belong to the page inside the frame, while w.page() is the page around it.
        w.pageBefore = pageOf(o.box(w));
        w.textBefore = doc(w).GetObject(testoHtml, w.pageBefore)->Record().Page().Title();
        open(w, o);
    };
    return {
        dialogRow<TFpropTesto>(
            item, "Ok: the page clicked takes the title typed, in the book saved", start,
            [](TFpropTesto& d) {
                // The item has to open the dialog on its properties page by itself. The item that
                // chooses a frame's page uses the same dialog and expects another page.
                EXPECT_EQ(d.PageControl1->currentWidget(), d.TSprop);
                d.EditTit->setText(QString::fromLatin1(kNewTitle));
                QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("BOk")), Qt::LeftButton);
            },
            [](Walk& w) {
                EXPECT_TRUE(w.form->IsModified());
                EXPECT_EQ(savedTitle(w, w.pageBefore), kNewTitle);
            }),
        dialogRow<TFpropTesto>(
            item, "Cancel: the page keeps its title", start,
            [](TFpropTesto& d) {
                d.EditTit->setText(QString::fromLatin1(kNewTitle));
                d.reject();
            },
            [](Walk& w) {
                // The title was typed before the dialog was rejected, so this shows that typing
                // alone writes nothing to the page.
                EXPECT_FALSE(w.form->IsModified());
                EXPECT_EQ(std::string(doc(w).GetObject(testoHtml, w.pageBefore)->Record().Page().Title()),
                          w.textBefore);
            }),
    };
}

// The two-frame page's layout written as a template, for the load rows.
void twoFrameTemplate(Walk& w)
{
    // The stream is taken from the frames in the editor, so the split page has to be shown first.
    // The folder must exist by then, which withOwnLayoutFolder sees to.
    w.show(pageNamed(w, "Due cornici"));
    WriteFrameLayoutFile(w.form->FrameLayoutFolder() / "due.frm", w.form->Editor().SaveFramesToStream(0));
}

// Finds the template by its caption, so the order of the files doesn't matter. The ASSERT stops
// before the click when nothing is selected. After SelectRow the click handler is called by hand,
// and the button then takes the chosen template into the dialog.
void chooseTemplate(TFpropCorn& d)
{
    EXPECT_EQ(d.PageControl1->currentWidget(), d.TSmodello);
    TOzFileListView& files = *d.Templates->OzFileListView1;
    for (std::size_t row = 0; row < files.Entries().size(); ++row)
        if (files.Entries()[row].caption == QStringLiteral("due.frm"))
            files.SelectRow(int(row));
    ASSERT_FALSE(d.Templates->SelectedFile().isEmpty());
    files.OnClick();
    d.SpeedButton4->click();
}

// What the frames of the page shown say: their names and pages.
std::string framesShown(Walk& w)
{
    // A frame with children is only a split, so the innermost frames alone are listed, each as
    // name, colon and page. Two frames showing pages 4 and 7 give "Sopra:4 Sotto:7 ". Comparing
    // two such texts shows a change of layout and a change of page.
    std::string shown;
    for (TXBKFrame* frame : w.form->Editor().findChildren<TXBKFrame*>())
        if (!frame->HasChildren())
            shown += frame->Record().Name() + ":" + std::to_string(frame->PageNumber()) + " ";
    return shown;
}

std::vector<EffectRow> loadLayoutRows(const char* item, const Opener& o, bool asks)
{
    const auto start = [o, asks](Walk& w) {
        // The template comes first because writing it shows the split page; prepare then moves to
        // the page to click. What is noted for the check has to be taken after prepare and before
        // the menu opens.
        twoFrameTemplate(w);
        o.prepare(w);
        w.pageBefore = w.page();
        w.textBefore = framesShown(w);
        open(w, o);
        // For the item that asks for confirmation, Yes is waiting before the item goes on to its
        // dialog.
        if (asks)
            w.boxes->answer(kIdYes);
    };
    std::vector<EffectRow> rows {
        withOwnLayoutFolder(dialogRow<TFpropCorn>(
            item, "Ok with the two-frame template: the page clicked takes its frames, in the book saved", start,
            [](TFpropCorn& d) {
                chooseTemplate(d);
                QTest::mouseClick(d.BOk, Qt::LeftButton);
            },
            [](Walk& w) {
                EXPECT_EQ(w.page(), w.pageBefore);
                // For the child frame the template was written from the very page that receives
                // it, so the two names in the saved map would match even without loading. The
                // change in the frames shown is what proves the load there.
                EXPECT_NE(framesShown(w), w.textBefore);
                const auto frames = savedFramePages(w, w.pageBefore);
                EXPECT_EQ(frames.size(), 2u);
                EXPECT_TRUE(frames.count("Sopra") && frames.count("Sotto"));
            })),
        withOwnLayoutFolder(dialogRow<TFpropCorn>(
            item, "Cancel after the template was chosen: the page keeps its frames", start,
            [](TFpropCorn& d) {
                // The template is chosen before Cancel, so the row shows that the choice alone
                // leaves the page's frames as they are.
                chooseTemplate(d);
                d.BAnnulla->click();
            },
            [](Walk& w) {
                EXPECT_EQ(framesShown(w), w.textBefore);
                EXPECT_FALSE(w.form->IsModified());
            })),
    };
    // This row needs no template and no layout folder, since answering No means that the dialog
    // never opens. Comparing the whole list of questions also fails if a second one is asked.
    if (asks)
        rows.push_back({item, "No to \"Sei sicuro?\": no dialog, the page keeps its frames",
                        [o](Walk& w) {
                            o.prepare(w);
                            w.textBefore = framesShown(w);
                            open(w, o);
                            w.boxes->answer(kIdNo);
                        },
                        [](Walk& w) {
                            EXPECT_EQ(w.boxes->texts(), std::vector<std::string> {"Sei sicuro?"});
                            EXPECT_EQ(framesShown(w), w.textBefore);
                            EXPECT_FALSE(w.form->IsModified());
                        }});
    return rows;
}

EffectRow selectAllRow(const char* item, const Opener& o)
{
    return {item, "the whole text of the box clicked is selected",
            [o](Walk& w) {
                o.prepare(w);
                open(w, o);
            },
            [o](Walk& w) {
                // The null test comes first in the condition, so the selection is not read from a
                // missing box. The lines after it compare the first and last paragraph of the
                // selection with those of the text; the characters within them are not compared.
                TXBKbox* b = o.box(w);
                ASSERT_TRUE(b && b->Selection().selectionActive);
                EXPECT_EQ(b->Selection().start.paragraph, b->TextStartPos().paragraph);
                EXPECT_EQ(b->Selection().end.paragraph, b->TextEndPos().paragraph);
            }};
}

TXBKoggetto* firstPicture(Walk& w)
{
    // A number below the count may belong to a freed object, so null and free entries are passed
    // over. With no picture left the result is null.
    for (int i = 0; i < doc(w).ObjectCount(immagine); ++i)
        if (TXBKoggetto* p = doc(w).GetObject(immagine, i); p && !p->IsFree())
            return p;
    return nullptr;
}

// Every page given the book's first picture as its background, before the
// page to click is shown.
void picturesBehindPages(Walk& w)
{
    // The cover is shown while the records are changed, so the page to click is opened afterwards
    // and is built with its new background.
    w.show(doc(w).GetCoverPage());
    TXBKoggetto* picture = firstPicture(w);
    ASSERT_NE(picture, nullptr);
    // All the pages in use get the picture, so the row doesn't need to know which page its opener
    // clicks, or which one sits inside a frame.
    for (int i = 0; i < doc(w).ObjectCount(testoHtml); ++i)
        if (TXBKoggetto* p = doc(w).GetObject(testoHtml, i); p && !p->IsFree())
            p->Record().Page().SetBackgroundPicture(picture->Index());
}

EffectRow copyBackgroundRow(const char* item, const Opener& o)
{
    return withClipboard({item, "the background picture of the page clicked reaches the clipboard",
                          [o](Walk& w) {
                              picturesBehindPages(w);
                              o.prepare(w);
                              open(w, o);
                          },
                          [](Walk& w) {
                              const QImage copied = QGuiApplication::clipboard()->image();
                              ASSERT_FALSE(copied.isNull());
                              // The copied image is compared by size with the picture decoded from
                              // the book, not point by point.
                              EXPECT_EQ(copied.size(), PictureImage(*firstPicture(w)).size());
                              // The picture object travels too, for a paste into a page.
                              const QMimeData* data = QGuiApplication::clipboard()->mimeData();
                              ASSERT_NE(data, nullptr);
                              const QByteArray stream = data->data(ClipFormatMime(ClipFormat::Picture));
                              // QMimeData gives an empty array for a format that isn't present, so
                              // this line fails when the picture object is missing and also guards
                              // the read of the first byte below.
                              ASSERT_GE(stream.size(), 4);
                              EXPECT_EQ(stream[0], char(kPictureStreamVersion));
                          }});
}

// The text to paste is the last argument given to withClipboard, and the check looks for the same
// words. The two have to stay equal.
EffectRow pasteRow(const char* item, const Opener& o)
{
    return withClipboard({item, "the clipboard's text is pasted at the caret of the box clicked",
                          [o](Walk& w) {
                              o.prepare(w);
                              TXBKbox* b = o.box(w);
                              ASSERT_NE(b, nullptr);
                              // Equal ends make a caret without a selection. Putting it at the end
                              // of the text keeps it apart from the place that is clicked, and
                              // leaves nothing selected for the paste to replace.
                              b->SetSelection(b->TextEndPos(), b->TextEndPos());
                              w.form->Editor().SelectionChanged(b);
                              open(w, o);
                          },
                          [o](Walk& w) {
                              EXPECT_NE(textOf(o.box(w)).find("incollato dagli appunti"), std::string::npos);
                              EXPECT_TRUE(w.form->IsModified());
                          }},
                         QStringLiteral("incollato dagli appunti"));
}

// --- the child frame's own items

std::vector<EffectRow> childFrameRows()
{
    // The page the frame is to show, from the row's start to the dialog's answer.
    auto modulo = std::make_shared<int>(-1);
    const auto choosePage = [modulo](Walk& w) {
        kChildFrame.prepare(w);
        // In these rows pageBefore is the page to be chosen, not the one shown before: Ok expects
        // the frame to have it and Cancel expects it not to. The shared number carries the same
        // value to the dialog's steps, which are given no Walk. Each start sets it again.
        w.pageBefore = *modulo = pageNamed(w, "Modulo");
        open(w, kChildFrame);
    };
    return {
        dialogRow<TFpropTesto>(
            "Sceglipaginaincornice1", "Ok: the page chosen shows in the frame, and the saved frame map records it",
            choosePage,
            [modulo](TFpropTesto& d) {
                EXPECT_EQ(d.PageControl1->currentWidget(), d.TScornici);
                d.Pages->ShowPage(*modulo);
                QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("BOk")), Qt::LeftButton);
            },
            [](Walk& w) {
                TXBKFrame* upper = frameNamed(w, "Sopra");
                ASSERT_TRUE(upper && upper->PageView());
                // The choice is checked in three places: the number the frame keeps, the page its
                // box really shows, and the map in the saved book. The map is read under w.page(),
                // the split page, because the frames belong to that page and not to the one
                // inside.
                EXPECT_EQ(upper->PageNumber(), w.pageBefore);
                EXPECT_EQ(pageOf(upper->PageView()->Box()), w.pageBefore);
                EXPECT_TRUE(w.form->IsModified());
                EXPECT_EQ(savedFramePages(w, w.page())["Sopra"], w.pageBefore);
            }),
        dialogRow<TFpropTesto>(
            "Sceglipaginaincornice1", "Cancel after a page was chosen: the frame keeps its page", choosePage,
            [modulo](TFpropTesto& d) {
                d.Pages->ShowPage(*modulo);
                d.reject();
            },
            [](Walk& w) {
                TXBKFrame* upper = frameNamed(w, "Sopra");
                ASSERT_NE(upper, nullptr);
                EXPECT_NE(upper->PageNumber(), w.pageBefore);
                EXPECT_FALSE(w.form->IsModified());
            }),
        withClipboard({"Taglia2", "the text selected in the frame leaves it and reaches the clipboard",
                       [](Walk& w) {
                           kChildFrame.prepare(w);
                           TXBKbox* inner = upperBox(w);
                           ASSERT_NE(inner, nullptr);
                           w.textBefore = textOf(inner);
                           // The selection is made before the right click, because the menu's cut
                           // acts on it. The text is noted first, for the comparison of lengths.
                           inner->SetSelection(inner->TextStartPos(), inner->TextEndPos());
                           w.form->Editor().SelectionChanged(inner);
                           open(w, kChildFrame);
                       },
                       [](Walk& w) {
                           // Shorter is asked for, not empty: textOf adds a line break for each
                           // paragraph, so a box left with one empty paragraph still gives one
                           // character.
                           EXPECT_LT(textOf(upperBox(w)).size(), w.textBefore.size());
                           EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty());
                           EXPECT_TRUE(w.form->IsModified());
                       }}),
        pasteRow("Incolla2", kChildFrame),
        withOwnLayoutFolder({"Salvadisposizionecornici1", "Ok: the layout is written to the file named and reads back",
                           [](Walk& w) {
                               // The name is queued without an ending, while the check looks for
                               // "salvata.frm": the program has to add the ending itself.
                               w.dialogs->files.push_back(w.form->FrameLayoutFolder() / "salvata");
                               kChildFrame.prepare(w);
                               open(w, kChildFrame);
                           },
                           [](Walk& w) {
                               const fs::path file = w.form->FrameLayoutFolder() / "salvata.frm";
                               ASSERT_TRUE(fs::exists(file));
                               const FrameNode root = ReadFrameLayoutStream(ReadFrameLayoutFile(file));
                               // The ASSERT on the count comes before the children are read by
                               // number. Their order matters too, the upper frame first and the
                               // lower one second.
                               ASSERT_EQ(root.children.size(), 2u);
                               EXPECT_EQ(root.children[0].record.Name(), "Sopra");
                               ASSERT_NE(frameNamed(w, "Sopra"), nullptr);
                               EXPECT_EQ(root.children[0].record.PageNumber(), frameNamed(w, "Sopra")->PageNumber());
                               EXPECT_EQ(root.children[1].record.Name(), "Sotto");
                           }}),
        withOwnLayoutFolder({"Salvadisposizionecornici1", "Cancel: no file is written",
                           [](Walk& w) {
                               kChildFrame.prepare(w);
                               open(w, kChildFrame);
                           },
                           [](Walk& w) {
                               // No file name is queued, which here stands for Cancel. The count
                               // of 1 shows that the name was really asked for, so an item that
                               // did nothing would not pass. The folder was created at the start,
                               // and is_empty needs it to exist.
                               EXPECT_EQ(w.dialogs->asked, 1);
                               EXPECT_TRUE(fs::is_empty(w.form->FrameLayoutFolder()));
                           }}),
    };
}

// --- the links' own items

TXBKoggetto* specialLinkClicked(Walk& w)
{
    // Relies on the link that the right click made current. A link of another kind gives null, so
    // callers can read the state of a special link without testing the kind again.
    TXBKoggetto* link = w.form->Editor().CurrentLinkObject();
    return link && link->Kind() == speclink ? link : nullptr;
}

// Takes the book as a parameter so that the one being edited and the one read back from disk are
// counted in the same way. Freed links are left out.
int linksOf(TXBKset& set, std::uint8_t state)
{
    int n = 0;
    for (int i = 0; i < set.ObjectCount(speclink); ++i)
        if (TXBKoggetto* link = set.GetObject(speclink, i); link && !link->IsFree() && link->State() == state)
            ++n;
    return n;
}

// The desktop's opener is a script that copies the file it is given.
fs::path openedCopy(Walk& w) { return w.config.folder() / "aperto.txt"; }

void harmlessOpener(Walk& w)
{
    const fs::path script = w.config.folder() / "apri.sh";
    // The script holds one command, cp "$1" "<folder>/aperto.txt". The quotes keep a path with
    // spaces in one piece. The stream is closed at the end of the statement, before the script can
    // be run.
    std::ofstream(script) << "#!/bin/sh\ncp \"$1\" \"" << openedCopy(w).string() << "\"\n";
    // The owner needs the right to execute, or the script can't be started as a program.
    fs::permissions(script, fs::perms::owner_all);
    w.form->SetLauncher(std::make_shared<DesktopLauncher>(QString::fromStdString(script.string())));
}

std::string fileText(const fs::path& file)
{
    std::ifstream in(file);
    // The empty braces stand for the end-of-stream iterator, so the whole file is read, line
    // breaks included. A file that can't be opened gives an empty text.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<EffectRow> linkPopupRows()
{
    const auto onSpecialLink = [](Walk& w) {
        kSpecialLink.prepare(w);
        // Here pageBefore is the number of links that lead to the previous page. After Ok it must
        // be one higher in the saved book; after Cancel it must be the same in the open one.
        w.pageBefore = linksOf(doc(w), SpecialLinkStates::PreviousPage);
        open(w, kSpecialLink);
        TXBKoggetto* link = specialLinkClicked(w);
        ASSERT_NE(link, nullptr);
        // The link has to lead to the next page at the start, or changing it to the previous one
        // would prove nothing.
        ASSERT_EQ(link->State(), SpecialLinkStates::NextPage);
    };
    // The file link clicked, from the row's start to the dialog's answer.
    auto file = std::make_shared<std::int32_t>(-1);
    const auto onFileLink = [file](Walk& w) {
        // The launcher is replaced before the menu opens, so that "Esegui" hands the file to the
        // script and not to the desktop.
        harmlessOpener(w);
        kFileLink.prepare(w);
        open(w, kFileLink);
        TXBKoggetto* link = w.form->Editor().CurrentLinkObject();
        ASSERT_TRUE(link && link->Kind() == genLink);
        *file = link->GetRef();
    };
    return {
        {"Seguicollegamento1", "the special link clicked is followed: the next chapter is shown",
         [](Walk& w) {
             kSpecialLink.prepare(w);
             open(w, kSpecialLink);
         },
         [](Walk& w) {
             // The page may change only after the event loop has run, so the row waits up to three
             // seconds, and goes on as soon as the right page is shown.
             EXPECT_TRUE(QTest::qWaitFor([&] { return w.page() == pageNamed(w, "Le tabelle"); }, 3000)) << w.page();
         }},
        dialogRow<TFLinkAction>(
            "Proprietcollegamento1", "Ok with \"pagina <<\": the link clicked leads to the page before",
            onSpecialLink,
            [](TFLinkAction& d) {
                EXPECT_EQ(d.PageControl1->currentWidget(), d.TSvarie);
                d.RGvarie->button(1)->click();
                QTest::mouseClick(d.BOk, Qt::LeftButton);
            },
            [](Walk& w) {
                TXBKoggetto* link = specialLinkClicked(w);
                ASSERT_NE(link, nullptr);
                EXPECT_EQ(link->State(), SpecialLinkStates::PreviousPage);
                EXPECT_TRUE(w.form->IsModified());
                // The book returned by savedBook lives until the end of the whole expression, long
                // enough for linksOf to count in it by reference.
                EXPECT_EQ(linksOf(*savedBook(w), SpecialLinkStates::PreviousPage), w.pageBefore + 1);
            }),
        dialogRow<TFLinkAction>(
            "Proprietcollegamento1", "Cancel: the link still leads to the next page", onSpecialLink,
            [](TFLinkAction& d) {
                d.RGvarie->button(1)->click();
                d.BAnnulla->click();
            },
            [](Walk& w) {
                TXBKoggetto* link = specialLinkClicked(w);
                ASSERT_NE(link, nullptr);
                EXPECT_EQ(link->State(), SpecialLinkStates::NextPage);
                EXPECT_FALSE(w.form->IsModified());
                EXPECT_EQ(linksOf(doc(w), SpecialLinkStates::PreviousPage), w.pageBefore);
            }),
        dialogRow<TFFiles>("SeguiGenLink1",
                           "\"Esegui\": the desktop's opener gets the file, whose content is the one packed",
                           onFileLink, [](TFFiles& d) { d.Besegui->click(); },
                           [](Walk& w) {
                               // The opener runs apart: the copy may exist before it is whole.
                               EXPECT_TRUE(QTest::qWaitFor(
                                       [&] { return fs::exists(openedCopy(w)) && fileText(openedCopy(w)) == kPackedText; },
                                       5000));
                               // The wait above only says whether the text arrived in time. This
                               // line repeats the comparison so that a failure prints what the
                               // copy really held.
                               EXPECT_EQ(fileText(openedCopy(w)), kPackedText);
                           }),
        dialogRow<TFFiles>("SeguiGenLink1", "Cancel: nothing is opened", onFileLink,
                           [](TFFiles& d) { d.BAnnulla->click(); },
                           [](Walk& w) {
                               // A started opener would need a moment to write its copy, so some
                               // time passes before the file's absence is taken as proof.
                               pump(200);
                               EXPECT_FALSE(fs::exists(openedCopy(w)));
                           }),
        dialogRow<TFalbum>("Editafile1",
                           "the album shows on its files with the linked file chosen; closed, the book stays",
                           onFileLink,
                           [file](TFalbum& d) {
                               // The album has to open on the files by itself and choose the entry
                               // whose reference was noted from the link clicked.
                               EXPECT_EQ(d.TabControl1->currentIndex(), 1);
                               EXPECT_EQ(d.XBKListViewImg->SelectedRef(), *file);
                               d.BAnnulla->click();
                           },
                           [file](Walk& w) {
                               // The reference starts at -1, so a value below 0 means that the
                               // start never reached the link.
                               EXPECT_GE(*file, 0);
                               EXPECT_FALSE(w.form->IsModified());
                           }),
    };
}

// --- the single frame's own item

std::vector<EffectRow> singleFrameRows()
{
    return {
        {"Copertina5", "the words selected become a special link to the cover",
         [](Walk& w) {
             // selectWords takes the place of the opener's prepare step, since the words have to
             // be still selected when the menu opens.
             selectWords(w);
             open(w, kSingleFrame);
         },
         [](Walk& w) {
             // A caret one character into the text is enough to read the link under it, so the
             // check doesn't depend on what the command left selected.
             TXBKPos inside = w.box()->TextStartPos();
             inside.character += 1;
             w.box()->SetSelection(inside, inside);
             w.form->Editor().SelectionChanged(w.box());
             TXBKoggetto* link = linkOfSelection(w);
             ASSERT_TRUE(link && link->Kind() == speclink);
             // The link keeps a reference and not a page number, so the page shown resolves it to
             // an object first, whose index is then compared with the cover's.
             TXBKoggetto* target = shownPage(w)->ResolveRef(link->Record().SpecialLink().Target());
             ASSERT_NE(target, nullptr);
             EXPECT_EQ(target->Index(), doc(w).GetCoverPage());
             EXPECT_TRUE(w.form->IsModified());
         }},
    };
}

} // namespace

// Joins the rows of one pop-up's own items with those of the items that the pop-ups share. The
// shared ones come from a table that gives the item's name in each menu, so a further text pop-up
// needs an opener and one line there.
std::vector<EffectRow> PopupFrameLinkRows()
{
    std::vector<EffectRow> rows;
    const auto add = [&rows](std::vector<EffectRow> more) { rows.insert(rows.end(), more.begin(), more.end()); };
    add(childFrameRows());
    add(singleFrameRows());
    add(linkPopupRows());
    // The items the text pop-ups share.
    const struct {
        // A reference, because the loop below recognises the child frame by the address of its
        // opener. A copy here would have another address, and the rows for the question would be
        // lost.
        const Opener& opener;
        const char* pageProperties;
        const char* loadLayout;
        // Null where no row for selecting everything is wanted; the loop tests it before building
        // one.
        const char* selectAll;
        const char* copyBackground;
    } shared[] = {
        {kChildFrame, "Proprietpagina2", "Caricadisposizionecornici1", nullptr, "CopiaSfondo2"},
        {kSingleFrame, "Proprietpagina4", "Caricadisposizionecornici2", nullptr, "CopiaSfondo3"},
        {kSpecialLink, "Proprietpagina5", "Caricadisposizionecornici4", "Selezionatutto5", "CopiaSfondo4"},
        {kFileLink, "Proprietpagina6", "Caricadisposizionecornici5", "Selezionatutto6", "CopiaSfondo5"},
    };
    for (const auto& s : shared) {
        add(pagePropertiesRows(s.pageProperties, s.opener));
        // Only the child frame's item asks "Sei sicuro?" before its dialog, so it alone gets the
        // queued Yes and the extra row for No.
        add(loadLayoutRows(s.loadLayout, s.opener, &s.opener == &kChildFrame));
        if (s.selectAll)
            rows.push_back(selectAllRow(s.selectAll, s.opener));
        rows.push_back(copyBackgroundRow(s.copyBackground, s.opener));
    }
    // The paste rows of the two link menus are added by hand; that of the child frame is among its
    // own rows.
    rows.push_back(pasteRow("Incolla6", kSpecialLink));
    rows.push_back(pasteRow("Incolla7", kFileLink));
    return rows;
}

} // namespace kq::effectwalk
