// Effect-walk rows for Cerca, Ipertesto, Pubblica, Strumenti, "?", the
// object menus and the editor's pop-up menus. A pop-up item is reached as
// the author reaches it: a right click on the object opens the program's own
// pop-up, prepared for that object, which closes as the item is chosen.
#include "tests/writer/EffectWalkPopupSupport.h"
#include "tests/support/PendingAnswer.h"
#include "tests/writer/EffectWalk.h"

#include "components/qt/CommandTable.h"
#include "components/qt/TOzToolBar97.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/qt/TMyyButton.h"
#include "editor/qt/TMyyFloating.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TMyyZona.h"
#include "editor/qt/TXBKFrame.h"
#include "editor/spell/qt/TOzSpellerDialog.h"
#include "model/XBKheader.h"
#include "model/qt/TXBKListView.h"
#include "tests/support/WhenModalShows.h"
#include "writer/MainMenus.h"
#include "writer/TFabout.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/base/RadioGroup.h"
#include "writer/dialogs/exchange/TFexp.h"
#include "writer/dialogs/images/TFalbum.h"
#include "writer/dialogs/links/TFCollega.h"
#include "writer/dialogs/objects/TFFloat.h"
#include "writer/dialogs/options/TFopzProg.h"
#include "writer/dialogs/pages/TFopzHyp.h"
#include "writer/dialogs/pages/TFslides.h"
#include "writer/dialogs/printing/TFprint.h"
#include "writer/dialogs/search/TFKeywords.h"
#include "writer/dialogs/search/TFcerca.h"
#include "writer/dialogs/search/TFricerca.h"
#include "writer/dialogs/user/TFdemo.h"
#include "writer/dialogs/windows/TFFinestre.h"
#include "writer/dialogs/windows/TFtoolbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <memory>

namespace kq::effectwalk {

namespace {

using namespace popup;

using kq::test::answered;
using kq::test::pending;

// A dialog the answer leaves open would hold the walk for ever: it fails the row and goes.
template <class D>
void closeIfLeftOpen(D& d)
{
    // An answer that accepted or rejected the dialog has hidden it by now, so a visible one was
    // left open.
    if (!d.isVisible())
        return;
    // ADD_FAILURE does not leave the function, so reject still runs and ends the dialog's loop;
    // the trigger that opened it can then return.
    ADD_FAILURE() << "the dialog stayed open after the answer";
    d.reject();
}

// An answer given once the dialog is ready for it.
template <class D>
void answerWhen(std::function<bool(D&)> ready, std::function<void(D&)> act)
{
    // The command that opens a modal dialog does not return until it closes, so the answer must be
    // set up beforehand. A timer does that: it keeps firing inside the dialog's own event loop and
    // looks at the active modal widget every 5 ms until the dialog is a D and ready accepts it.
    // Timer and flag are shared with pending(), which keeps them alive after this function
    // returns.
    auto timer = std::make_shared<QTimer>();
    auto came = std::make_shared<bool>(false);
    timer->setInterval(5);
    // The slot holds the timer as a plain pointer: a shared one would make the timer own itself
    // through its connection, and it would not be freed.
    QObject::connect(timer.get(), &QTimer::timeout, [t = timer.get(), came, ready, act] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!d || !ready(*d))
            return;
        // Stopped before acting, because act and pump can run events, and a further tick could
        // answer the same dialog twice.
        t->stop();
        *came = true;
        act(*d);
        pump();
        closeIfLeftOpen(*d);
    });
    timer->start();
    // Storing the pair replaces the answer set before, so one answer is expected at a time. The
    // second member reports whether a ready dialog came.
    pending() = {timer, [came] { return *came; }};
}

// Pages are found by name so that rows do not depend on their order. Free slots are skipped, the
// first match wins and -1 means there is none. Names are compared byte by byte, which is why the
// footer's page is asked for with the single byte E8 rather than a UTF-8 letter; the space after
// it ends the hex escape.
int pageNamed(Walk& w, const std::string& name)
{
    TXBKset& doc = w.form->mainXBKset();
    for (int i = 0; i < doc.ObjectCount(testoHtml); ++i)
        if (TXBKoggetto* p = doc.GetObject(testoHtml, i); p && !p->IsFree() && p->GetName() == name)
            return i;
    return -1;
}

// Read from the header bytes of the open document, so the title rows see what the dialog stored
// and not what its edit box showed.
std::string bookTitle(Walk& w) { return XBKheader::read(w.form->mainXBKset().Header().bytes()).title; }

// Gives an empty string when there is no box, no text attributes or no active selection, so a row
// comparing with a word must make sure that the word itself is not empty.
std::string selectedText(Walk& w)
{
    TXBKbox* b = w.box();
    TXBKTextAttributes* attributes = b ? b->GetTextAttributes() : nullptr;
    return attributes && selectionActive(w) ? attributes->GetSelText() : std::string();
}

// The first long word of the page's own text (not of its header).
std::string wordOfPage(Walk& w)
{
    std::string word;
    const auto& paragraphs = w.box()->ParagraphList();
    for (std::size_t i = std::size_t(w.box()->FirstEditableParagraph()); i < paragraphs.size(); ++i) {
        const auto& p = paragraphs[i];
        if (p->kind != 0)
            continue;
        std::string current;
        // The added space closes a word that ends the paragraph: in "una pagina", una is dropped
        // as too short, and pagina, with exactly six letters, is taken when the space is reached.
        for (char c : p->text + " ") {
            // isalpha is undefined for negative values other than EOF, and char may be signed, so
            // bytes above 127 need the cast.
            if (std::isalpha(static_cast<unsigned char>(c))) {
                current += c;
                continue;
            }
            if (current.size() >= 6 && word.empty())
                word = current;
            current.clear();
        }
    }
    return word;
}

// The page number box's menu, as its right click raises it.
void pageNumberPopup(Walk& w)
{
    // The context menu event is built by hand, with the local and the global position a right
    // click carries. sendEvent returns once the box has handled it, and the pop-up is looked up
    // after that.
    QWidget* number = CommandBox(*w.form, "PageNumber");
    ASSERT_NE(number, nullptr);
    const QPoint at(3, 3);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, number->mapToGlobal(at));
    QApplication::sendEvent(number, &event);
    pump();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, CommandMenu(*w.form, "PopupMenuChPag"));
    // Closed before the row's item is triggered: opening the menu is what prepares its items, and
    // walkRow runs the item itself afterwards.
    menu->close();
    pump();
}

bool reaches(Walk& w, int page)
{
    // Some jumps may end after the command has returned. qWaitFor keeps processing events until
    // the page matches or 3 seconds have passed, and then the row fails instead of hanging.
    return QTest::qWaitFor([&] { return w.page() == page; }, 3000);
}

TFcerca* searchShown(Walk& w)
{
    // A window not yet created and one created but hidden both give null, so callers need a single
    // test.
    TFcerca* search = w.form->searchWindow();
    return search && search->isVisible() ? search : nullptr;
}

// The search window, its word set, ready to repeat a search.
void lookFor(Walk& w, const std::string& word)
{
    // The word is set but no search is started here, so the repeat item that walkRow triggers next
    // is the one that has to find it. The window is opened through its own menu item, as it may
    // not exist before that. Activating the main window puts it back in front before the repeat.
    w.trigger("Cercasostituisci1");
    TFcerca* search = searchShown(w);
    ASSERT_NE(search, nullptr);
    search->findChild<QComboBox*>(QStringLiteral("Edit2"))->setCurrentText(QString::fromStdString(word));
    w.form->activateWindow();
    pump();
}

QWidget* currentTab(QWidget* dialog)
{
    // A null dialog or one without tabs gives null, which then differs from the expected tab and
    // fails the row.
    auto* tabs = dialog ? dialog->findChild<QTabWidget*>() : nullptr;
    return tabs ? tabs->currentWidget() : nullptr;
}

// The two-frame page, the right click on the upper frame's text.
void upperFramePopup(Walk& w)
{
    // pageBefore is the number of the page inside the upper frame, not of the two-frame page
    // shown. It is stored before the click, for the row that expects that page to come up alone.
    w.show(pageNamed(w, "Due cornici"));
    TXBKFrame* upper = frameNamed(w, "Sopra");
    ASSERT_TRUE(upper && upper->PageView());
    w.pageBefore = upper->PageNumber();
    rightClick(w, upper->PageView()->Box(), "PopupMenuCorniceFiglia", bodyPoint(upper->PageView()->Box()));
}


int zoneCount(Walk& w)
{
    // -1 for a missing picture keeps that case apart from a picture without zones.
    TMyyImage* image = clickablePicture(w);
    return image ? int(image->Zones().size()) : -1;
}

// The zone a row moves, kept from its start to its check.
QPointer<TMyyZona>* movedZone()
{
    // The start and the check of a row are separate functions without captures, and this static
    // carries the zone between them. A QPointer turns null if the zone is destroyed, so the checks
    // can tell a moved zone from one that was deleted and made again. A start that uses it has to
    // set it, since the value outlives the row.
    static QPointer<TMyyZona> zone;
    return &zone;
}

// The clickable picture with at least two zones, to order them.
void twoZones(Walk& w)
{
    // With a single zone, the first and the last of the list are the same, and an ordering row
    // would pass without a move. If fewer than two are found, one is added through the zone's own
    // pop-up and the count is tested again.
    if (zoneCount(w) < 2) {
        rightClick(w, firstZone(w), "PopupMenuZona", QPoint(3, 3));
        w.trigger("Aggiungizona2");
    }
    ASSERT_GE(zoneCount(w), 2);
}

// The right click on the first cell of the book's first table.
void tablePopup(Walk& w)
{
    TMyyTable* table = firstTable(w);
    ASSERT_NE(table, nullptr);
    // Rows and columns go into one number, rows times 100 plus columns: a table of 3 rows and 4
    // columns gives 304, then 404 with one more row and 305 with one more column. This stays
    // unambiguous below 100 columns. tableShape reads the table in the same form, so the checks
    // add or subtract 100 or 1.
    w.pageBefore = table->RowCount() * 100 + table->ColumnCount();
    rightClick(w, table->GetCell(0, 0), "PopupMenuTabella", QPoint(3, 3));
}

int tableShape(Walk& w)
{
    // Looked up again among the views of the page shown, not kept from the start, so the check
    // does not rely on the old widget surviving the command.
    const auto tables = w.form->Editor().MainPageView()->findChildren<TMyyTable*>();
    return tables.isEmpty() ? -1 : tables.front()->RowCount() * 100 + tables.front()->ColumnCount();
}

template <class View>
View* formControl(Walk& w)
{
    // Shows the form page first, since controls are searched among the child widgets of the page
    // on view. The first of the wanted type is given, or null when the page has none.
    w.show(pageNamed(w, "Modulo"));
    const auto views = w.form->Editor().MainPageView()->findChildren<View*>();
    return views.isEmpty() ? nullptr : views.front();
}

// The text page's words selected, then the right click on its text.
void selectedTextPopup(Walk& w)
{
    // The text is noted after the selection and before the row's item, so Copia3 can expect it
    // unchanged and Taglia3 can expect it shorter.
    w.selectAllOnTextPage();
    w.textBefore = w.text();
    rightClick(w, w.box(), "PopupMenuCorniceUnica", bodyPoint(w.box()));
}

// The dictionary is read after the window shows; the spelling items wait for it.
void spellingReady(Walk& w)
{
    // Bounded, so a dictionary that does not load fails the row at the ASSERT instead of holding
    // it for ever.
    for (int i = 0; i < 3000 && !w.form->action("Controlloortografia1")->isEnabled(); ++i)
        pump(10);
    ASSERT_TRUE(w.form->action("Controlloortografia1")->isEnabled());
    // A word no dictionary knows, typed at the start of the page's text.
    w.show(w.textPage);
    w.box()->setFocus();
    // The trailing space keeps the typed word apart from the text's first word; joined to it, the
    // speller would see a different one.
    QTest::keyClicks(w.box(), QStringLiteral("Zqxjkw "));
    pump();
    TXBKbox* b = w.box();
    // Typing left the caret after the new word. It goes back to the start so that a check from the
    // caret meets the word, and the editor is told because the selection was set directly on the
    // box.
    b->SetSelection(b->TextStartPos(), b->TextStartPos());
    w.form->Editor().SelectionChanged(b);
    // The answer waits until ShownStatus() is no longer 0 before reading Misspelling, as the
    // dialog can be open before it has a result. textBefore then holds the speller's text rather
    // than the page's. w is captured by reference, and walkRow keeps the Walk alive until the
    // check has run.
    answerWhen<TOzSpellerDialog>([](TOzSpellerDialog& d) { return d.ShownStatus() != 0; },
                                 [&w](TOzSpellerDialog& d) {
                                     w.textBefore = d.Misspelling->toPlainText().toStdString();
                                     QTest::mouseClick(d.CancelButton, Qt::LeftButton);
                                 });
}

// The search window does not block the command, so these rows set up no answer and look at the
// window after the trigger.
std::vector<EffectRow> SearchRows()
{
    return {
        {"Cercasostituisci1", "the search window shows on its word tab",
         [](Walk& w) { w.show(w.textPage); },
         [](Walk& w) {
             TFcerca* search = searchShown(w);
             ASSERT_NE(search, nullptr);
             EXPECT_EQ(search->ActiveTab(), search->TSparola());
         }},
        {"CercaSostituisci2", "the search window shows on its replace tab",
         [](Walk& w) { w.show(w.textPage); },
         [](Walk& w) {
             TFcerca* search = searchShown(w);
             ASSERT_NE(search, nullptr);
             EXPECT_EQ(search->ActiveTab(), search->TSsost());
         }},
        {"Cercaperparolachiave1", "the search window shows on its keyword tab",
         [](Walk& w) { w.show(w.textPage); },
         [](Walk& w) {
             TFcerca* search = searchShown(w);
             ASSERT_NE(search, nullptr);
             EXPECT_EQ(search->ActiveTab(), search->TSkey());
         }},
        {"Cercaconoperatori1", "the search window shows on the tab whose words take operators",
         [](Walk& w) { w.show(w.textPage); },
         [](Walk& w) {
             TFcerca* search = searchShown(w);
             ASSERT_NE(search, nullptr);
             EXPECT_EQ(search->ActiveTab(), search->TSparola());
         }},
        {"Ripetiultimaricerca1", "the word looked for is found on the page and selected",
         [](Walk& w) {
             w.show(w.textPage);
             // Here textBefore is the word to look for. Were it empty, an empty selection would
             // match it and the row would prove nothing, hence the ASSERT.
             w.textBefore = wordOfPage(w);
             ASSERT_FALSE(w.textBefore.empty());
             lookFor(w, w.textBefore);
         },
         [](Walk& w) {
             EXPECT_EQ(w.page(), w.textPage);
             EXPECT_EQ(selectedText(w), w.textBefore);
         }},
        {"Ripetinellipertesto1", "the search goes on to the next page holding the word",
         [](Walk& w) {
             // Starting from the cover lets the check see that the search moved on to another
             // page.
             w.show(w.form->mainXBKset().GetCoverPage());
             w.pageBefore = w.page();
             lookFor(w, "ipertesto");
         },
         [](Walk& w) {
             EXPECT_NE(w.page(), w.pageBefore);
             // The selected text is put in lower case first, as the page may write the word with a
             // capital.
             EXPECT_EQ(QString::fromStdString(selectedText(w)).toLower(), QStringLiteral("ipertesto"));
         }},
    };
}

std::vector<EffectRow> HypertextRows()
{
    // Shared by two items that open the same dialog. pageBefore is the page to reach here, not the
    // one left. The number is copied into the answer, and the answer is set before walkRow
    // triggers the item, since the open dialog blocks the trigger.
    const auto choosePage = [](Walk& w) {
        w.show(w.textPage);
        w.pageBefore = pageNamed(w, "Modulo");
        answer<TFCollega>([page = w.pageBefore](TFCollega& d) {
            d.Pages->ShowPage(page);
            QTest::mouseClick(d.BOk, Qt::LeftButton);
        });
    };
    const auto pageChosen = [](Walk& w) {
        // Without this test a command that went to the page some other way, with no dialog, would
        // pass.
        EXPECT_TRUE(answered());
        EXPECT_EQ(w.page(), w.pageBefore);
    };
    const auto cancelChoice = [](Walk& w) {
        w.show(w.textPage);
        answer<TFCollega>([](TFCollega& d) { d.BAnnulla->click(); });
    };
    const auto stayed = [](Walk& w) {
        EXPECT_TRUE(answered());
        EXPECT_EQ(w.page(), w.textPage);
    };
    return {
        {"Proprietaipertesto1", "Ok: the book takes the title typed",
         [](Walk&) {
             answer<TFopzHyp>([](TFopzHyp& d) {
                 d.Etitolo->setText(QStringLiteral("Un titolo nuovo"));
                 QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("BOk")), Qt::LeftButton);
             });
         },
         [](Walk& w) {
             EXPECT_TRUE(answered());
             EXPECT_EQ(bookTitle(w), "Un titolo nuovo");
             EXPECT_TRUE(w.form->IsModified());
         }},
        {"Proprietaipertesto1", "Cancel: the title typed is dropped",
         [](Walk&) {
             answer<TFopzHyp>([](TFopzHyp& d) {
                 // The title is typed before cancelling, so the row shows that an edit is dropped
                 // and not just that an untouched dialog changes nothing.
                 d.Etitolo->setText(QStringLiteral("Un titolo nuovo"));
                 d.reject();
             });
         },
         [](Walk& w) {
             EXPECT_TRUE(answered());
             // The example book's own title: this string must follow it if the example changes.
             EXPECT_EQ(bookTitle(w), "Esempio di ipertesto");
             EXPECT_FALSE(w.form->IsModified());
         }},
        {"Parolechiave1", "the keyword window shows for the page",
         [](Walk& w) { w.show(w.textPage); },
         [](Walk& w) {
             auto* keywords = w.form->findChild<TFKeywords*>();
             ASSERT_NE(keywords, nullptr);
             EXPECT_TRUE(keywords->isVisible());
         }},
        {"Sceglidaanteprima1", "Ok: the page chosen in the previews is shown", choosePage, pageChosen},
        {"Sceglidaanteprima1", "Cancel: the page stays", cancelChoice, stayed},
        {"Paginedellipertesto1", "Ok: the page chosen among all pages is shown", choosePage, pageChosen},
        {"Paginedellipertesto1", "Cancel: the page stays", cancelChoice, stayed},
        {"Slides1", "Ok: the page added becomes the next slide of the page shown",
         [](Walk& w) {
             w.show(w.textPage);
             w.pageBefore = pageNamed(w, "Modulo");
             answer<TFslides>([&w](TFslides& d) {
                 // The list is selected by the object's reference, while pageBefore is its index
                 // among the pages; GetRef makes the step from one to the other.
                 d.XBKListViewPag->SelectByRef(w.form->mainXBKset().GetObject(testoHtml, w.pageBefore)->GetRef());
                 d.BAddPage->click();
                 QTest::mouseClick(d.BOk, Qt::LeftButton);
             });
         },
         [](Walk& w) {
             EXPECT_TRUE(answered());
             TXBKset& doc = w.form->mainXBKset();
             // NextSlide() holds a reference, so it is compared with GetRef() and not with the
             // page index.
             EXPECT_EQ(doc.GetObject(testoHtml, w.textPage)->Record().Page().NextSlide(),
                       doc.GetObject(testoHtml, w.pageBefore)->GetRef());
             EXPECT_TRUE(w.form->IsModified());
         }},
        {"Slides1", "Cancel: the slide chain stays as it was",
         [](Walk& w) {
             w.show(w.textPage);
             answer<TFslides>([&w](TFslides& d) {
                 d.XBKListViewPag->SelectByRef(w.form->mainXBKset().GetObject(testoHtml, 0)->GetRef());
                 d.BAddPage->click();
                 d.BAnnulla->click();
             });
         },
         [](Walk& w) {
             EXPECT_TRUE(answered());
             // -1 is also the value before the dialog, so the row relies on the example's text
             // page having no next slide.
             EXPECT_EQ(w.form->mainXBKset().GetObject(testoHtml, w.textPage)->Record().Page().NextSlide(), -1);
             EXPECT_FALSE(w.form->IsModified());
         }},
        {"Ricercheipertestualiecancellazioni1", "the link exploration window shows on its search tab",
         [](Walk&) {},
         [](Walk& w) {
             TFricerca* window = w.form->linkExploration();
             ASSERT_NE(window, nullptr);
             EXPECT_TRUE(window->isVisible());
             EXPECT_EQ(currentTab(window), window->TScerca());
         }},
        {"Diagrammadeicollegamenti1", "the link exploration window shows on its diagram tab",
         [](Walk&) {},
         [](Walk& w) {
             TFricerca* window = w.form->linkExploration();
             ASSERT_NE(window, nullptr);
             EXPECT_TRUE(window->isVisible());
             EXPECT_EQ(currentTab(window), window->TSdiag());
         }},
        {"Ordinepredefinitopagine1", "the print dialog shows on its page order; Cancel leaves the book alone",
         [](Walk&) {
             answer<TFprint>([](TFprint& d) {
                 EXPECT_EQ(d.PageControl1->currentWidget(), d.TSordine);
                 d.reject();
             });
         },
         [](Walk& w) {
             EXPECT_TRUE(answered());
             EXPECT_FALSE(w.form->IsModified());
         }},
        {"Albumimmaginiefiles1", "the album shows on its pictures; Cancel leaves the book alone",
         [](Walk&) {
             answer<TFalbum>([](TFalbum& d) {
                 EXPECT_EQ(d.TabControl1->currentIndex(), 0);
                 d.BAnnulla->click();
             });
         },
         [](Walk& w) {
             EXPECT_TRUE(answered());
             EXPECT_FALSE(w.form->IsModified());
         }},
        {"Cancellapagine1", "the album shows on its pages; Cancel leaves the book alone",
         [](Walk&) {
             answer<TFalbum>([](TFalbum& d) {
                 // The same dialog as in the album row; the tab it opens on is what tells the two
                 // commands apart.
                 EXPECT_EQ(d.TabControl1->currentIndex(), 3);
                 d.BAnnulla->click();
             });
         },
         [](Walk& w) {
             EXPECT_TRUE(answered());
             EXPECT_FALSE(w.form->IsModified());
         }},
    };
}

std::vector<EffectRow> PublishToolsHelpRows()
{
    return {
        {"Esportapagine1", "Ok: the book's pages are written as HTML files into the folder given",
         [](Walk& w) {
             answer<TFexp>([&w](TFexp& d) {
                 // The row does not create this folder, so the export has to make it, and the
                 // Cancel row can test that it is absent.
                 d.Edit1->setText(QString::fromStdString((w.config.folder() / "html").string()));
                 QTest::mouseClick(d.BOk, Qt::LeftButton);
             });
         },
         [](Walk& w) {
             EXPECT_TRUE(answered());
             int pages = 0;
             std::string written;
             // recursive_directory_iterator throws on a missing folder. The test turns that case
             // into zero pages and a plain failure below.
             if (fs::exists(w.config.folder() / "html"))
                 for (const auto& entry : fs::recursive_directory_iterator(w.config.folder() / "html")) {
                     written += entry.path().filename().string() + " ";
                     const auto extension = entry.path().extension();
                     // The bool adds 0 or 1. file_size is reached after the extension has matched,
                     // so subfolders with other names are not asked for a size, which has no
                     // portable meaning for a folder.
                     pages += (extension == ".htm" || extension == ".html") && fs::file_size(entry.path()) > 0;
                 }
             EXPECT_GE(pages, 5) << written;
         }},
        {"Esportapagine1", "Cancel: nothing is written",
         [](Walk&) { answer<TFexp>([](TFexp& d) { d.BAnnulla->click(); }); },
         [](Walk& w) {
             EXPECT_TRUE(answered());
             EXPECT_FALSE(fs::exists(w.config.folder() / "html"));
         }},
        {"Controlloortografia1", "the speller shows the unknown word typed on the page; closed, the word stays",
         spellingReady,
         [](Walk& w) {
             EXPECT_TRUE(answered());
             EXPECT_NE(w.textBefore.find("Zqxjkw"), std::string::npos) << w.textBefore;
             EXPECT_EQ(w.page(), w.textPage);
             EXPECT_NE(w.text().find("Zqxjkw"), std::string::npos) << "closed, the word stays";
         }},
        {"Controlloortografiaipertesto1", "the speller shows the first unknown word of the book",
         spellingReady,
         [](Walk& w) {
             EXPECT_TRUE(answered());
             EXPECT_FALSE(w.textBefore.empty());
             EXPECT_TRUE(w.boxes->texts().empty());
         }},
        {"Toolbars1", "Ok: the toolbar chosen never shows",
         [](Walk&) {
             answer<TFtoolbar>([](TFtoolbar& d) {
                 const auto found = d.ListaTool->findItems(QStringLiteral("Immagini"), Qt::MatchExactly);
                 ASSERT_EQ(found.size(), 1);
                 d.ListaTool->setCurrentItem(found.front());
                 // The radio button is pressed by index, taken from the enum value, so the order
                 // of the buttons has to follow that of the enum.
                 d.RGsel->Click(int(TOzToolBar97::vmEverInvisible));
                 QTest::mouseClick(d.BOk, Qt::LeftButton);
             });
         },
         [](Walk& w) {
             EXPECT_TRUE(answered());
             EXPECT_FALSE(w.form->toolbar("ToolBarImage")->isVisible());
         }},
        {"Finestre1", "the list of the program's windows shows",
         [](Walk&) { answer<TFFinestre>([](TFFinestre& d) { d.BAnnulla->click(); }); },
         [](Walk&) { EXPECT_TRUE(answered()); }},
        {"Opzionidelprogramma1", "Ok: the left strip option shows the strip at once",
         [](Walk&) {
             answer<TFopzProg>([](TFopzProg& d) {
                 d.findChild<QCheckBox*>(QStringLiteral("CBbordo"))->setChecked(true);
                 QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("BOk")), Qt::LeftButton);
             });
         },
         [](Walk& w) {
             EXPECT_TRUE(answered());
             EXPECT_TRUE(w.form->findChild<QWidget*>(QStringLiteral("PanelBordo"))->isVisible());
         }},
        {"Opzionidelprogramma1", "Cancel: the strip stays hidden",
         [](Walk&) {
             answer<TFopzProg>([](TFopzProg& d) {
                 // The box is ticked before the dialog is rejected, so a strip shown in spite of
                 // Cancel would be seen by the check.
                 d.findChild<QCheckBox*>(QStringLiteral("CBbordo"))->setChecked(true);
                 d.reject();
             });
         },
         [](Walk& w) {
             EXPECT_TRUE(answered());
             EXPECT_FALSE(w.form->findChild<QWidget*>(QStringLiteral("PanelBordo"))->isVisible());
         }},
        {"HelpAboutItem", "the about box shows",
         [](Walk&) { answer<writer::TFabout>([](writer::TFabout& d) { d.reject(); }); },
         [](Walk&) { EXPECT_TRUE(answered()); }},
        {"Esempiineditor1", "the help book opens in the editor in place of the book",
         [](Walk&) {},
         [](Walk& w) {
             EXPECT_TRUE(w.boxes->texts().empty());
             EXPECT_NE(w.form->currentFile(), w.book);
             EXPECT_GT(w.form->mainXBKset().ObjectCount(testoHtml), 0);
         }},
        {"Mostrademo1", "the guided presentation shows, on its cover",
         [](Walk&) {
             answer<TFdemo>([](TFdemo& d) {
                 EXPECT_EQ(d.Preview().MainPageNumber(), d.XBKset1().GetCoverPage());
                 d.reject();
             });
         },
         [](Walk&) { EXPECT_TRUE(answered()); }},
    };
}

// Objects are reached in two ways here: by a right click that opens their pop-up, or by
// SelectionChanged, which makes the object current without one. The button's link is walked both
// ways, through SeguicollegamentoBtn1 and SeguicollegamentoBtn2.
std::vector<EffectRow> ObjectMenuRows()
{
    return {
        // Cornice libera
        {"EditaFloating1", "the page the floating frame shows comes up alone",
         [](Walk& w) {
             withFloatingFrame(w);
             rightClick(w, floatingBox(w), "PopupMenuFloating", bodyPoint(floatingBox(w)));
         },
         [](Walk& w) { EXPECT_EQ(w.page(), w.form->mainXBKset().GetContentsPage()); }},
        {"EditaFloating2", "from its pop-up: the page the floating frame shows comes up alone",
         [](Walk& w) {
             withFloatingFrame(w);
             rightClick(w, floatingBox(w), "PopupMenuFloating", bodyPoint(floatingBox(w)));
         },
         [](Walk& w) { EXPECT_EQ(w.page(), w.form->mainXBKset().GetContentsPage()); }},
        {"ProprietaFloating1", "Ok: the floating frame's properties show and its page is the one chosen",
         [](Walk& w) {
             withFloatingFrame(w);
             rightClick(w, floatingBox(w), "PopupMenuFloating", bodyPoint(floatingBox(w)));
             // The answer reads w.pageBefore through the reference when the dialog is open, so it
             // must be set before the trigger; the check uses it again.
             w.pageBefore = pageNamed(w, "Modulo");
             answer<TFFloat>([&w](TFFloat& d) {
                 d.Preview->SetMainPageNumber(w.pageBefore);
                 pump();
                 QTest::mouseClick(d.BOk, Qt::LeftButton);
             });
         },
         [](Walk& w) {
             EXPECT_TRUE(answered());
             TMyyFloating* f = floatingFrame(w);
             ASSERT_TRUE(f && f->NestedSet());
             EXPECT_EQ(f->NestedSet()->MainPageNumber(), w.pageBefore);
         }},
        // Bottone: the form page's button, given a link to the contents
        {"SeguicollegamentoBtn1", "the button chosen leads to the page it links",
         [](Walk& w) {
             TMyyButton* button = formControl<TMyyButton>(w);
             ASSERT_NE(button, nullptr);
             // The link is written straight into the button's record, so the row tests following
             // it and not making it. SetLink is given a reference, hence GetRef() on the contents
             // page and not its index.
             button->Object()->Record().Button().SetLink(
                 w.form->mainXBKset().GetObject(testoHtml, w.form->mainXBKset().GetContentsPage())->GetRef());
             // No pop-up is opened for this item, so the button is made current by hand and the
             // interface is refreshed to match before the item is triggered.
             w.form->Editor().SelectionChanged(button);
             w.form->UpdateTextInterface();
         },
         [](Walk& w) { EXPECT_EQ(w.page(), w.form->mainXBKset().GetContentsPage()); }},
        {"SeguicollegamentoBtn2", "from its pop-up: the button clicked leads to the page it links",
         [](Walk& w) {
             TMyyButton* button = formControl<TMyyButton>(w);
             ASSERT_NE(button, nullptr);
             button->Object()->Record().Button().SetLink(
                 w.form->mainXBKset().GetObject(testoHtml, w.form->mainXBKset().GetContentsPage())->GetRef());
             rightClick(w, button, "PopupMenuButton", QPoint(3, 3));
         },
         [](Walk& w) { EXPECT_EQ(w.page(), w.form->mainXBKset().GetContentsPage()); }},
        {"Taglia9", "from its pop-up: the button clicked leaves its page, and an undo brings it back",
         [](Walk& w) {
             TMyyButton* button = formControl<TMyyButton>(w);
             ASSERT_NE(button, nullptr);
             w.pageBefore = int(embedded(w));
             rightClick(w, button, "PopupMenuButton", QPoint(3, 3));
         },
         [](Walk& w) {
             EXPECT_EQ(int(embedded(w)), w.pageBefore - 1);
             EXPECT_TRUE(w.form->IsModified());
             // The undo is tested in the same check, against the count taken before the cut: with
             // 5 objects at the start, 4 must remain after the cut and 5 after the undo.
             w.trigger("EditUndoItem");
             EXPECT_EQ(int(embedded(w)), w.pageBefore);
         }},
        {"ProprietaBottoni1", "a button has no properties to set: no dialog opens, the book stays as it was",
         [](Walk& w) {
             TMyyButton* button = formControl<TMyyButton>(w);
             ASSERT_NE(button, nullptr);
             w.form->Editor().SelectionChanged(button);
             // An answer that is expected to stay unused. If some dialog did open, this would
             // reject it, so the row fails on answered() instead of blocking.
             answer<QDialog>([](QDialog& d) { d.reject(); });
         },
         [](Walk& w) {
             EXPECT_FALSE(answered());
             EXPECT_FALSE(w.form->IsModified());
         }},
        // Cornice (the frames of a page)
        {"Editacornicedasola1", "from a frame's pop-up: the frame's page comes up alone, the frames hidden",
         upperFramePopup,
         [](Walk& w) {
             EXPECT_EQ(w.page(), w.pageBefore);
             EXPECT_FALSE(w.form->Editor().ShowNested());
         }},
        {"Editacornicedasola1", "with no frame clicked: the page of the frame holding the caret comes up alone",
         [](Walk& w) {
             w.show(pageNamed(w, "Due cornici"));
             TXBKFrame* upper = frameNamed(w, "Sopra");
             TXBKFrame* lower = frameNamed(w, "Sotto");
             ASSERT_TRUE(upper && lower);
             w.pageBefore = upper->PageNumber();
             // Two page numbers are needed and pageBefore holds one, so the other is kept as text.
             // The start does not fix which frame holds the caret, and the check takes either
             // page.
             w.textBefore = std::to_string(lower->PageNumber());
         },
         [](Walk& w) {
             EXPECT_TRUE(w.page() == w.pageBefore || std::to_string(w.page()) == w.textBefore) << w.page();
             EXPECT_FALSE(w.form->Editor().ShowNested());
         }},
    };
}


// The counting rows store a number before the click and compare it after, so the expected change
// is exact and does not depend on how many zones or objects the example has. walkRow triggers the
// item after the start has opened the pop-up on its object.
std::vector<EffectRow> PopupRows()
{
    return {
        // PopupMenuZona: a zone of the clickable picture
        {"Aggiungizona2", "a zone is added to the zone's picture",
         [](Walk& w) {
             w.pageBefore = zoneCount(w);
             rightClick(w, firstZone(w), "PopupMenuZona", QPoint(3, 3));
         },
         [](Walk& w) {
             EXPECT_EQ(zoneCount(w), w.pageBefore + 1);
             EXPECT_TRUE(w.form->IsModified());
         }},
        {"Taglia4", "the zone leaves its picture",
         [](Walk& w) {
             w.pageBefore = zoneCount(w);
             rightClick(w, firstZone(w), "PopupMenuZona", QPoint(3, 3));
         },
         [](Walk& w) {
             EXPECT_EQ(zoneCount(w), w.pageBefore - 1);
             EXPECT_TRUE(w.form->IsModified());
         }},
        {"Incolla4", "a zone copied from the pop-up is pasted back: the picture has one more",
         [](Walk& w) {
             w.pageBefore = zoneCount(w);
             rightClick(w, firstZone(w), "PopupMenuZona", QPoint(3, 3));
             w.trigger("Copia4");
             // Choosing Copia4 closed the pop-up, so it is opened again to prepare the paste for
             // the zone clicked.
             rightClick(w, firstZone(w), "PopupMenuZona", QPoint(3, 3));
         },
         [](Walk& w) {
             EXPECT_EQ(zoneCount(w), w.pageBefore + 1);
             EXPECT_TRUE(w.form->IsModified());
         }},
        {"SeguiCollZona1", "the zone's link is followed: its page is shown",
         [](Walk& w) {
             TMyyZona* zone = firstZone(w);
             ASSERT_TRUE(zone && zone->LinkObject());
             w.pageBefore = w.page();
             rightClick(w, zone, "PopupMenuZona", QPoint(3, 3));
         },
         [](Walk& w) { EXPECT_NE(w.page(), w.pageBefore); }},
        {"Copertina6", "the zone is linked to the cover",
         [](Walk& w) {
             TMyyZona* zone = firstZone(w);
             ASSERT_NE(zone, nullptr);
             // An empty string stands for no link, so the check holds for a first link as well as
             // for a changed one. It relies on the zone not being linked to the cover at the
             // start.
             w.textBefore = zone->LinkObject() ? std::to_string(zone->LinkObject()->GetRef()) : "";
             rightClick(w, zone, "PopupMenuZona", QPoint(3, 3));
         },
         [](Walk& w) {
             TMyyZona* zone = firstZone(w);
             ASSERT_TRUE(zone && zone->LinkObject());
             EXPECT_NE(std::to_string(zone->LinkObject()->GetRef()), w.textBefore);
             EXPECT_TRUE(w.form->IsModified());
         }},
        {"Definiscicollegamento2", "Ok: the zone leads to the page chosen",
         [](Walk& w) {
             TMyyZona* zone = firstZone(w);
             ASSERT_NE(zone, nullptr);
             w.pageBefore = pageNamed(w, "Modulo");
             rightClick(w, zone, "PopupMenuZona", QPoint(3, 3));
             answer<TFCollega>([page = w.pageBefore](TFCollega& d) {
                 d.Pages->ShowPage(page);
                 QTest::mouseClick(d.BOk, Qt::LeftButton);
             });
         },
         [](Walk& w) {
             EXPECT_TRUE(answered());
             TMyyZona* zone = firstZone(w);
             ASSERT_TRUE(zone && zone->LinkObject());
             // Kind and index are tested together, because an index alone could also belong to an
             // object of another kind.
             EXPECT_EQ(zone->LinkObject()->Kind(), testoHtml);
             EXPECT_EQ(zone->LinkObject()->Index(), w.pageBefore);
             EXPECT_TRUE(w.form->IsModified());
         }},
        {"Definiscicollegamento2", "Cancel: the zone keeps its link",
         [](Walk& w) {
             TMyyZona* zone = firstZone(w);
             ASSERT_TRUE(zone && zone->LinkObject());
             w.pageBefore = zone->LinkObject()->Index();
             rightClick(w, zone, "PopupMenuZona", QPoint(3, 3));
             answer<TFCollega>([](TFCollega& d) { d.BAnnulla->click(); });
         },
         [](Walk& w) {
             EXPECT_TRUE(answered());
             TMyyZona* zone = firstZone(w);
             ASSERT_TRUE(zone && zone->LinkObject());
             EXPECT_EQ(zone->LinkObject()->Index(), w.pageBefore);
             EXPECT_FALSE(w.form->IsModified());
         }},
        // PopupMenuImmagine: the clickable picture
        {"Aggiungizona3", "a zone is added to the picture",
         [](Walk& w) {
             w.pageBefore = zoneCount(w);
             rightClick(w, clickablePicture(w), "PopupMenuImmagine", QPoint(2, 2));
         },
         [](Walk& w) { EXPECT_EQ(zoneCount(w), w.pageBefore + 1); }},
        {"N502", "the picture is shown at half its width",
         [](Walk& w) {
             // The expected half is rounded up: a width of 301 must become 151, while 300 becomes
             // 150, as (300 + 1) / 2 drops the remainder.
             w.pageBefore = clickablePicture(w)->width();
             rightClick(w, clickablePicture(w), "PopupMenuImmagine", QPoint(2, 2));
         },
         [](Walk& w) { EXPECT_EQ(clickablePicture(w)->width(), (w.pageBefore + 1) / 2); }},
        {"N1002", "a halved picture is shown at its full width again",
         [](Walk& w) {
             // Measured before the halving, as this is the width that has to come back. The pop-up
             // is opened a second time because the first closed when N502 was chosen.
             w.pageBefore = clickablePicture(w)->width();
             rightClick(w, clickablePicture(w), "PopupMenuImmagine", QPoint(2, 2));
             w.trigger("N502");
             rightClick(w, clickablePicture(w), "PopupMenuImmagine", QPoint(2, 2));
         },
         [](Walk& w) { EXPECT_EQ(clickablePicture(w)->width(), w.pageBefore); }},
        {"Taglia5", "the picture leaves the page",
         [](Walk& w) {
             // Called for its effect, the result being dropped: the count below must be taken in
             // the state the later calls will see, or the check could compare two different pages.
             clickablePicture(w);
             w.pageBefore = int(embedded(w));
             rightClick(w, clickablePicture(w), "PopupMenuImmagine", QPoint(2, 2));
         },
         [](Walk& w) {
             EXPECT_EQ(int(embedded(w)), w.pageBefore - 1);
             EXPECT_TRUE(w.form->IsModified());
         }},
        // PopupMenuCorniceUnica: the text of a page without frames
        {"Selezionatutto3", "the whole text of the page is selected",
         [](Walk& w) {
             w.show(w.textPage);
             rightClick(w, w.box(), "PopupMenuCorniceUnica", bodyPoint(w.box()));
         },
         [](Walk& w) {
             ASSERT_TRUE(selectionActive(w));
             EXPECT_EQ(w.box()->Selection().start.paragraph, w.box()->TextStartPos().paragraph);
             EXPECT_EQ(w.box()->Selection().end.paragraph, w.box()->TextEndPos().paragraph);
         }},
        {"Copia3", "the selected text reaches the clipboard, the page unchanged",
         [](Walk& w) {
             QGuiApplication::clipboard()->clear();
             selectedTextPopup(w);
         },
         [](Walk& w) {
             EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty());
             EXPECT_EQ(w.text(), w.textBefore);
         }},
        {"Taglia3", "the selected text leaves the page",
         selectedTextPopup,
         [](Walk& w) {
             EXPECT_LT(w.text().size(), w.textBefore.size());
             EXPECT_TRUE(w.form->IsModified());
         }},
        // PopupMenuCorniceFiglia: the upper frame of the two-frame page
        {"Selezionatutto2", "the whole text of the frame is selected",
         upperFramePopup,
         [](Walk& w) {
             TXBKFrame* upper = frameNamed(w, "Sopra");
             ASSERT_TRUE(upper && upper->PageView());
             EXPECT_TRUE(upper->PageView()->Box()->Selection().selectionActive);
         }},
        {"Copia2", "the text selected in the frame reaches the clipboard",
         [](Walk& w) {
             QGuiApplication::clipboard()->clear();
             w.show(pageNamed(w, "Due cornici"));
             TXBKFrame* upper = frameNamed(w, "Sopra");
             ASSERT_TRUE(upper && upper->PageView());
             TXBKbox* inner = upper->PageView()->Box();
             inner->SetSelection(inner->TextStartPos(), inner->TextEndPos());
             // The selection is set on the inner box, so the editor has to be told that this box,
             // and not the page's, is the current one. The clipboard was emptied first so that old
             // text cannot pass the check.
             w.form->Editor().SelectionChanged(inner);
             rightClick(w, inner, "PopupMenuCorniceFiglia", bodyPoint(inner));
         },
         [](Walk&) { EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty()); }},
        // PopupMenuTabella: the first cell of the first table
        {"Aggiungiriga1", "the table gains a row", tablePopup,
         [](Walk& w) { EXPECT_EQ(tableShape(w), w.pageBefore + 100); }},
        {"Aggiungicolonna1", "the table gains a column", tablePopup,
         [](Walk& w) { EXPECT_EQ(tableShape(w), w.pageBefore + 1); }},
        {"Eliminariga1", "the table loses the row clicked", tablePopup,
         [](Walk& w) { EXPECT_EQ(tableShape(w), w.pageBefore - 100); }},
        {"Eliminacolonna1", "the table loses the column clicked", tablePopup,
         [](Walk& w) { EXPECT_EQ(tableShape(w), w.pageBefore - 1); }},
        // PopupHeader: the book's header on a page
        {"VaiATestata1", "the header's page is shown",
         [](Walk& w) {
             w.show(w.textPage);
             // Without header paragraphs there would be nothing for headerPoint to hit, so the
             // start stops here.
             ASSERT_GT(w.box()->HeaderCount, 0);
             rightClick(w, w.box(), "PopupHeader", headerPoint(w.box()));
         },
         [](Walk& w) { EXPECT_TRUE(reaches(w, pageNamed(w, "Intestazione"))); }},
        {"VaiAPie1", "the footer's page is shown",
         [](Walk& w) {
             w.show(w.textPage);
             rightClick(w, w.box(), "PopupHeader", headerPoint(w.box()));
         },
         [](Walk& w) { EXPECT_TRUE(reaches(w, pageNamed(w, "Pi\xE8 di pagina"))); }},
        // More of the object pop-ups, each reached by its right click.
        {"Primopiano1", "the zone clicked comes in front of the picture's other zones",
         [](Walk& w) {
             twoZones(w);
             *movedZone() = firstZone(w);
             rightClick(w, firstZone(w), "PopupMenuZona", QPoint(3, 3));
         },
         [](Walk& w) {
             ASSERT_TRUE(clickablePicture(w) && movedZone()->data());
             // The list runs from back to front: its last zone is the one in front, its first the
             // one behind. Comparing with movedZone() asks that the same zone moved, not just that
             // the order changed.
             EXPECT_EQ(clickablePicture(w)->Zones().back(), movedZone()->data());
         }},
        {"Secondopiano1", "the zone clicked goes behind the picture's other zones",
         [](Walk& w) {
             twoZones(w);
             // The last zone is the one in front, so sending it behind is a real move; starting
             // from the first would not be.
             TMyyZona* last = clickablePicture(w)->Zones().back();
             *movedZone() = last;
             rightClick(w, last, "PopupMenuZona", QPoint(3, 3));
         },
         [](Walk& w) {
             ASSERT_TRUE(clickablePicture(w) && movedZone()->data());
             EXPECT_EQ(clickablePicture(w)->Zones().front(), movedZone()->data());
         }},
        {"Copia4", "the zone reaches the clipboard, the picture keeps its zones",
         [](Walk& w) {
             QGuiApplication::clipboard()->clear();
             w.pageBefore = zoneCount(w);
             rightClick(w, firstZone(w), "PopupMenuZona", QPoint(3, 3));
         },
         [](Walk& w) {
             // A zone need not arrive as text, so the row asks for some format on the clipboard,
             // emptied at the start, rather than for text().
             const QMimeData* data = QGuiApplication::clipboard()->mimeData();
             EXPECT_TRUE(data && !data->formats().isEmpty());
             EXPECT_EQ(zoneCount(w), w.pageBefore);
             EXPECT_FALSE(w.form->IsModified());
         }},
        {"Copia5", "the picture reaches the clipboard and stays on its page",
         [](Walk& w) {
             QGuiApplication::clipboard()->clear();
             clickablePicture(w);
             w.pageBefore = int(embedded(w));
             rightClick(w, clickablePicture(w), "PopupMenuImmagine", QPoint(2, 2));
         },
         [](Walk& w) {
             const QMimeData* data = QGuiApplication::clipboard()->mimeData();
             EXPECT_TRUE(data && !data->formats().isEmpty());
             EXPECT_EQ(int(embedded(w)), w.pageBefore);
             EXPECT_FALSE(w.form->IsModified());
         }},
        {"Seguicollegamento3", "the link of the picture clicked is followed: the cover is shown",
         [](Walk& w) {
             rightClick(w, clickablePicture(w), "PopupMenuImmagine", QPoint(2, 2));
             // Gives the picture a link to follow, to the cover, through its own pop-up. The
             // second right click then prepares the item that follows it.
             w.trigger("Copertina3");
             rightClick(w, clickablePicture(w), "PopupMenuImmagine", QPoint(2, 2));
         },
         [](Walk& w) { EXPECT_TRUE(reaches(w, w.form->mainXBKset().GetCoverPage())); }},
        {"Selezionatabella1", "the table clicked is selected in its page's text",
         tablePopup,
         [](Walk& w) {
             ASSERT_TRUE(selectionActive(w));
             // The table is selected as part of the page's text, so the page's own box is the
             // active control; in the cell row that follows it is the cell.
             EXPECT_EQ(w.form->Editor().ActiveControl(), w.box());
         }},
        {"Selezionatutto1", "the text of the cell clicked is selected",
         tablePopup,
         [](Walk& w) {
             auto* cell = qobject_cast<TXBKbox*>(w.form->Editor().ActiveControl());
             ASSERT_TRUE(cell);
             EXPECT_NE(cell, w.box());
             EXPECT_TRUE(cell->Selection().selectionActive);
         }},
        {"Incolla3", "text copied is pasted where the page was clicked: the page grows",
         [](Walk& w) {
             w.selectAllOnTextPage();
             w.trigger("EditCopyItem");
             TXBKbox* b = w.box();
             b->SetSelection(b->TextEndPos(), b->TextEndPos());
             w.form->Editor().SelectionChanged(b);
             w.textBefore = w.text();
             rightClick(w, b, "PopupMenuCorniceUnica", bodyPoint(b));
         },
         [](Walk& w) {
             EXPECT_GT(w.text().size(), w.textBefore.size());
             EXPECT_TRUE(w.form->IsModified());
         }},
        {"VaiATestata2", "the header's page is shown",
         [](Walk& w) {
             w.show(w.textPage);
             pageNumberPopup(w);
         },
         [](Walk& w) { EXPECT_TRUE(reaches(w, pageNamed(w, "Intestazione"))); }},
        {"VaiAPie2", "the footer's page is shown",
         [](Walk& w) {
             w.show(w.textPage);
             pageNumberPopup(w);
         },
         [](Walk& w) { EXPECT_TRUE(reaches(w, pageNamed(w, "Pi\xE8 di pagina"))); }},
        {"Vaiaprossimaslide1", "on the cover, the next slide (the contents) is shown",
         [](Walk& w) {
             w.show(w.form->mainXBKset().GetCoverPage());
             pageNumberPopup(w);
         },
         [](Walk& w) { EXPECT_EQ(w.page(), w.form->mainXBKset().GetContentsPage()); }},
        {"Vaiapagina2", "Ok: the page chosen is shown",
         [](Walk& w) {
             w.show(w.textPage);
             pageNumberPopup(w);
             w.pageBefore = pageNamed(w, "Modulo");
             answer<TFCollega>([page = w.pageBefore](TFCollega& d) {
                 d.Pages->ShowPage(page);
                 QTest::mouseClick(d.BOk, Qt::LeftButton);
             });
         },
         [](Walk& w) {
             EXPECT_TRUE(answered());
             EXPECT_EQ(w.page(), w.pageBefore);
         }},
    };
}

} // namespace

// The names end up in test names beside those Families() adds, so they must differ from those too.
// PopupObjectRows is left to the callers, which add it on their own: put here as well, its rows
// would be walked twice.
std::vector<RowFamily> ToolObjectFamilies()
{
    return {{"Search", SearchRows},
            {"Hypertext", HypertextRows},
            {"PublishToolsHelp", PublishToolsHelpRows},
            {"ObjectMenus", ObjectMenuRows},
            {"Popups", PopupRows},
            {"PopupFrameLink", PopupFrameLinkRows},
            {"PopupTableImageZone", PopupTableImageZoneRows}};
}

std::vector<EffectRow> ToolObjectRows()
{
    std::vector<EffectRow> rows;
    for (const RowFamily& family : ToolObjectFamilies()) {
        std::vector<EffectRow> more = family.rows();
        rows.insert(rows.end(), more.begin(), more.end());
    }
    return rows;
}


namespace {

// Items of these menus that no row walks, each with the reason.
const EffectException kExceptions[] = {
    {"EsportaHtml1", "hidden: the author never reaches it; Esportapagine1 opens the same export"},
    {"EsportaWinHelp1", "hidden: the author never reaches it"},
    {"EsportaHtmlHelp1", "hidden: the author never reaches it"},
    {"HelpContentsItem", "hidden: the author never reaches it"},
    {"HelpSearchItem", "hidden: the author never reaches it"},
    {"Help1", "starts the viewer program on the help book: another process, not this window"},
    {"Esempi1", "starts the viewer program on the examples: another process, not this window"},
    {"LealtreversionidiQuil1", "shown only with the maker's address set; the desktop's browser opens it"},
    {"Contactus1", "shown only with the maker's address set; the desktop's browser opens it"},
    {"Precedente2", "a floating frame's history grows only by links followed inside it, which editing never does"},
    {"Ricaricapagina1", "hidden while editing; in the preview it shows the same page again, nothing to tell"},
    {"Stampacorrentecornice1", "hidden and disabled: the author never reaches it"},
    {"Taglia10", "disabled: a link's pop-up comes only without a selection (with one, the text's opens)"},
    {"Copia10", "disabled: a link's pop-up comes only without a selection (with one, the text's opens)"},
    {"Taglia11", "disabled: a link's pop-up comes only without a selection (with one, the text's opens)"},
    {"Copia11", "disabled: a link's pop-up comes only without a selection (with one, the text's opens)"},
    {"Vaiapaginariferita2", "hidden whenever the pop-up opens: only a window-launch object refers to a page, and "
                            "its pop-up is PopupMenuSemplice"},
    {"Precedente1", "hidden: the frame's pop-up never shows it; Precedente2 runs its command, reasoned above"},
    {"Taglia8", "hidden: the frame's pop-up never shows it; Copia8 is walked"},
    {"Nessunaintestazione1", "hidden in the header's pop-up, with no key: the author never reaches it; "
                             "Nessunaintestazione2 (Shift+F3) runs its command, walked"},
    {"Nessunpidipagina1", "hidden in the header's pop-up, with no key: the author never reaches it; "
                          "Nessunpidipagina2 (Shift+F4) runs its command, walked"},
    {"MenuItem12", "its only opener, CustomButton, is hidden: nothing in the writer shows it"},
};

// The menus whose every item has a row or a reason here.
constexpr const char* kWalkedMenus[] = {
    "Cerca1",           "Internet1",         "Opzioni1",          "HelpMenu",          "Cornicelibera1",
    "Bottone2",         "PopupMenuTabella",  "PopupMenuImmagine", "PopupMenuZona",     "PopupMenuCorniceFiglia",
    "PopupMenuCorniceUnica", "PopupSpecLink", "PopupGenLink",     "PopupMenuSemplice", "PopupMenuInput",
    "PopupMenuFloating", "PopupMenuButton",  "PopupHeader",       "PopupMenuCus"};

// Ipertesto's items walked with File and Modifica.
constexpr const char* kWalkedElsewhere[] = {"Copertina1", "Sommario1", "Sololettura1", "Mostracornici1",
                                            "Indietro1",  "Avanti1",   "Pagina11",     "Pagina12"};

// An item counts as covered by a row, a reason, or the list of items walked with File and
// Modifica. string_view compares the characters; two plain const char* would be compared by
// address.
bool walked(const std::vector<EffectRow>& rows, std::string_view item)
{
    return std::any_of(rows.begin(), rows.end(), [&](const EffectRow& r) { return item == r.item; })
        || std::any_of(std::begin(kExceptions), std::end(kExceptions),
                       [&](const EffectException& e) { return item == e.item; })
        || std::any_of(std::begin(kWalkedElsewhere), std::end(kWalkedElsewhere),
                       [&](const char* name) { return item == name; });
}

// Builds no Walk and works on the listed menus alone: it fails when an item is added to one of
// them without a row or a reason. An item moved out of FileEditRows must be taken out of
// kWalkedElsewhere by hand, as that list is not compared with the rows.
TEST(EffectWalk, EveryItemOfTheToolMenusHasARowOrAReason)
{
    std::vector<EffectRow> rows = ToolObjectRows();
    // The temporary vector lives as long as the loop, so its rows can be moved out.
    for (EffectRow& row : PopupObjectRows())
        rows.push_back(std::move(row));
    std::vector<std::string> menus(std::begin(kWalkedMenus), std::end(kWalkedMenus));
    menus.push_back("Ipertesto1");
    // Submenus are walked with their menu.
    for (const CommandEntry* entry : ItemsOfMenus(menus))
        EXPECT_TRUE(walked(rows, entry->name)) << entry->parent << " > " << entry->name;
    for (const EffectException& e : kExceptions) {
        // The other direction: a reason left in place after its item got a row is reported, so the
        // exceptions do not go stale.
        const bool hasRow =
            std::any_of(rows.begin(), rows.end(), [&](const EffectRow& r) { return std::string_view(e.item) == r.item; });
        EXPECT_FALSE(hasRow) << e.item << " has a row and a reason";
    }
}

} // namespace

} // namespace kq::effectwalk
