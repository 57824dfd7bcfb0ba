// The reader's builds of the writer's dialogs, every control checked by its
// effect: each dialog opened from its command in the real reader on a copy
// of the example e-book, operated through its controls and read back on the
// dialog, the screen, the settings or the book.
#include "components/qt/TPageSetupDialog.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/ObjectStates.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "reader/MainForm.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/support/TargetLinks.h"
#include "tests/support/WhenModalShows.h"
#include "writer/TFabout.h"
#include "writer/dialogs/TFseparato.h"
#include "writer/dialogs/links/TFFiles.h"
#include "writer/dialogs/base/PageChoiceList.h"
#include "writer/dialogs/printing/TFprint.h"
#include "writer/dialogs/search/TFcerca.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using kq::reader::TMainForm;
using kq::test::pumpEvents;
namespace fs = std::filesystem;

// Carries one opening's state through its prepare, run, control steps and after check. The test
// loop builds a new one for each opening, around the reader it has just started, so nothing kept
// here passes from one opening to the next. The form is held by reference and must not be touched
// once the test resets the reader.
struct ReaderWalk {
    TMainForm& form;
    // The fixture's config folder; the openings put their own files here, such as the linked text
    // file and the printed PDF.
    fs::path folder;
    int noted = -1;
};

// One step in a dialog's walk. The two texts only label the trace of a failure; operate both works
// the control and holds the checks, so a step passes when it records no failure.
template <class D>
struct Control {
    const char* control;
    const char* effect;
    std::function<void(ReaderWalk&, D&)> operate;
};

// A book prepared before the reader opens it, the reader's command, its
// dialog D answered control by control, then closed and checked.
struct Opening {
    // In modal() without an opener this is the name of the action to trigger, so it must match one
    // of the form's actions. In the other cases it is free text that only labels the trace.
    const char* command;
    // Runs with the reader already started on the copied book, just before run. An empty function
    // is skipped.
    std::function<void(ReaderWalk&)> prepare;
    std::function<void(ReaderWalk&)> run;
};

// Finds a control by its object name and type, at any depth below d. A miss is recorded as a
// failure that does not stop the test, and null goes back to the caller: click() copes with it,
// but a caller that uses the result directly needs the name and the type to be right.
template <class C>
C* in(QWidget& d, const char* name)
{
    C* found = d.findChild<C*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The visibility check keeps a test from pressing a button that a user could not reach. The
// assertions leave only this function, so the calling step goes on after a failure.
void click(QAbstractButton* b)
{
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isVisible()) << b->objectName().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
}

// Turns a table of controls into an Opening for a modal dialog. The dialog is worked from inside
// the watcher's callback, because a modal dialog keeps the call that opened it from returning
// until it closes. The closing control is apart from the others as it must come last, and after
// runs when the dialog is gone.
template <class D>
Opening modal(const char* command, std::function<void(ReaderWalk&)> prepare, std::vector<Control<D>> controls,
              Control<D> close, std::function<void(ReaderWalk&)> after = {},
              std::function<void(ReaderWalk&)> opener = {})
{
    // Captures by copy: the test calls this long after modal() has returned, when its parameters
    // no longer exist.
    return {command, prepare, [=](ReaderWalk& w) {
                // Set up before the command is triggered, or there would be nothing to answer the
                // dialog while trigger() is blocked. Capturing by reference is enough here, since
                // the watcher lives and dies inside this call.
                kq::test::WhenModalShows<D> watcher([&](D& d) {
                    for (const Control<D>& c : controls) {
                        SCOPED_TRACE(std::string(c.control) + ": " + c.effect);
                        c.operate(w, d);
                        // Lets the events posted by this control take effect before the next one
                        // is worked.
                        pumpEvents();
                    }
                    SCOPED_TRACE(std::string(close.control) + ": " + close.effect);
                    close.operate(w, d);
                    pumpEvents();
                    // A dialog whose closing control failed would keep its modal loop running and
                    // the test would hang. It is reported and then rejected, so that the opening
                    // call can return.
                    if (d.isVisible()) {
                        ADD_FAILURE() << "the dialog stayed open";
                        d.reject();
                    }
                });
                // An opener stands in for the action when the dialog is reached by another way,
                // such as a click on a link, or when something must be set just before.
                if (opener) {
                    opener(w);
                } else {
                    QAction* item = w.form.action(command);
                    ASSERT_NE(item, nullptr) << command;
                    item->trigger();
                }
                pumpEvents();
                // Without this check a dialog that never came would pass, as none of its steps
                // would have run. The assertion also leaves the lambda, so after is not called.
                ASSERT_TRUE(watcher.came()) << "no dialog from " << command;
                // The trace inside the callback has ended by now; this one ties a failure in after
                // to the control that closed the dialog.
                SCOPED_TRACE(std::string(close.control) + ": " + close.effect);
                if (after)
                    after(w);
            }};
}

// Null while the form has no main page view, so callers check the result before using it.
kq::TXBKbox* mainBox(TMainForm& form)
{
    return form.Editor().MainPageView() ? form.Editor().MainPageView()->Box() : nullptr;
}

// Gives the index of the first page with that name, which is also the number SetMainPageNumber
// takes. Empty and freed slots are passed over, because ObjectCount covers them too; -1 means no
// page matched.
int pageNamed(kq::TXBKset& set, const std::string& name)
{
    for (int i = 0; i < set.ObjectCount(kq::testoHtml); ++i)
        if (kq::TXBKoggetto* p = set.GetObject(kq::testoHtml, i); p && !p->IsFree() && p->GetName() == name)
            return i;
    return -1;
}

// The first words of a chapter, shown in the reader, made a link to an
// object the reader's book is given.
void linkFirstWords(ReaderWalk& w, const std::function<kq::TXBKoggetto*(kq::TXBKset&)>& target)
{
    // The target is added to the set the reader has open, not to the file, so the link works in
    // this run without any saving.
    kq::TXBKoggetto* link = target(w.form.mainXBKset());
    ASSERT_NE(link, nullptr);
    w.form.Editor().SetMainPageNumber(pageNamed(w.form.mainXBKset(), "Come si legge un ipertesto"));
    pumpEvents();
    kq::TXBKbox* b = mainBox(w.form);
    ASSERT_NE(b, nullptr);
    kq::TXBKPos from = b->TextStartPos(), to = from;
    // The link covers four characters from the start of the text, which leaves room for
    // clickFirstWords to aim inside it at position 1.
    to.character += 4;
    b->SetSelection(from, to);
    b->GetTextAttributes()->SetLink(link);
    // Collapses the selection after the link is set, so that the click that follows does not land
    // on selected text.
    b->SetSelection(from, from);
    pumpEvents();
}

// The reader on that chapter, a click on its first words.
void clickFirstWords(ReaderWalk& w)
{
    // Shows the chapter again, so that the click does not depend on the page left by an earlier
    // step.
    w.form.Editor().SetMainPageNumber(pageNamed(w.form.mainXBKset(), "Come si legge un ipertesto"));
    pumpEvents();
    kq::TXBKbox* b = mainBox(w.form);
    ASSERT_NE(b, nullptr);
    // Resolving the position fills in its pixel coordinates and line height, which the click
    // needs.
    const kq::TXBKPos at = b->ResolvePosition(kq::TXBKPos {b->TextStartPos().paragraph, 1, 0});
    // Aims two pixels right of the position and halfway down its line. A line height of 18 gives y
    // + 9; the lower bound of 2 keeps the point at least one pixel below the top, even with a
    // height of 0.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(at.x + 2, at.y + std::max(at.lineHeight, 2) / 2));
    pumpEvents();
}

// --- the about box

std::vector<Opening> aboutOpenings()
{
    using kq::writer::TFabout;
    return {
        modal<TFabout>("HelpAboutItem", {},
                       {{"ImageRd", "the reader's logo beside the product's", [](ReaderWalk&, TFabout& d) {
                             EXPECT_TRUE(in<QWidget>(d, "ImageRd")->isVisible());
                             EXPECT_TRUE(in<QWidget>(d, "ImageQuil")->isVisible());
                         }},
                        {"ImageKQ", "the maker's logo scrolls the second text instead of opening a page",
                         [](ReaderWalk&, TFabout& d) {
                             QWidget* maker = in<QWidget>(d, "ImageKQ");
                             QTest::mouseClick(maker, Qt::LeftButton, {}, maker->rect().center());
                             EXPECT_TRUE(d.scrolling());
                         }}},
                       {"BOk", "\"OK\" closes", [](ReaderWalk&, TFabout& d) { click(in<QAbstractButton>(d, "BOk")); }}),
    };
}

// --- the file-link dialog

constexpr const char* kPacked = "testo del file collegato";

// No action opens this dialog, so the whole preparation sits in the opener and the command text is
// only a label.
std::vector<Opening> fileLinkOpenings()
{
    const auto packedLink = [](ReaderWalk& w) {
        const fs::path file = w.folder / "leggimi.txt";
        // The stream is a temporary, closed and flushed at the end of this statement, so the file
        // is complete when AddFileObject is given its path.
        std::ofstream(file) << kPacked;
        linkFirstWords(w, [file](kq::TXBKset& set) { return set.AddFileObject(file.string()); });
        // With the file gone from the disk, the click can only be answered from what the book
        // itself holds.
        fs::remove(file);
        clickFirstWords(w);
    };
    return {
        modal<kq::TFFiles>("a click on a link to a packed file", {},
                           {{"Bavanzate", "\"Avanzate...\" is hidden in the reader", [](ReaderWalk&, kq::TFFiles& d) {
                                EXPECT_FALSE(d.Bavanzate->isVisible());
                                // The label shows the bare file name, although the object was
                                // added with its full path.
                                EXPECT_EQ(d.LabelFile->text(), QStringLiteral("leggimi.txt"));
                            }}},
                           {"BAnnulla", "Cancel: nothing opened", [](ReaderWalk&, kq::TFFiles& d) { click(d.BAnnulla); }},
                           {}, packedLink),
    };
}

// --- the secondary window

std::vector<Opening> windowOpenings()
{
    // Written without modal(): the click returns while the window is still open, so the checks
    // simply follow it.
    return {
        {"a click on a link to a named window", {}, [](ReaderWalk& w) {
             linkFirstWords(w, [](kq::TXBKset& set) {
                 return kq::test::addSpecialLink(set, kq::SpecialLinkStates::ToTarget, 2,
                                                 set.GetObject(kq::testoHtml, set.GetContentsPage())->GetRef(), -1, "Aiuto");
             });
             clickFirstWords(w);
             // The window is looked for among the application's top-level widgets; the visibility
             // test passes over any that exists but is not shown.
             kq::TFseparato* window = nullptr;
             for (QWidget* top : QApplication::topLevelWidgets())
                 if (auto* s = qobject_cast<kq::TFseparato*>(top); s && s->isVisible())
                     window = s;
             ASSERT_NE(window, nullptr);
             // The link names the window "Aiuto" and leads to the contents page, so a caption of
             // "Indice" alone shows that the window's name was left out.
             SCOPED_TRACE("caption: the page's name only, without the window's name");
             EXPECT_EQ(window->windowTitle(), QStringLiteral("Indice"));
             EXPECT_EQ(window->Preview().MainPageNumber(), w.form.mainXBKset().GetContentsPage());
             window->close();
             pumpEvents();
         }},
    };
}

// --- the print dialog

std::vector<Opening> printOpenings()
{
    using kq::TFprint;
    // Sends the form's printer to a PDF in the test folder before opening the dialog, so that
    // "Stampa" needs no real printer and leaves a file for the after check to find.
    const auto toPdf = [](ReaderWalk& w) {
        QPrinter& printer = w.form.PageSetupDialog1().Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString((w.folder / "stampa.pdf").string()));
        w.form.action("FilePrintItem")->trigger();
    };
    return {
        modal<TFprint>("FilePrintItem", {},
                       {{"BScegli", "\"Scegli...\", \"Tutte\" and the order tab are not the reader's; the page list is",
                         [](ReaderWalk&, TFprint& d) {
                             EXPECT_FALSE(d.BScegli->isVisible());
                             EXPECT_FALSE(d.SpeedButton2->isVisible());
                             EXPECT_FALSE(d.PageControl1->isTabVisible(d.PageControl1->indexOf(d.TSordine)));
                             EXPECT_TRUE(d.BOk->isVisible());
                         }},
                        {"XBKListView1", "the page list under the order tree stays, filled with the book's pages as "
                                         "the dialog opens (its tab is not the reader's)",
                         [](ReaderWalk& w, TFprint& d) {
                             // Asked relative to the tab page: that tab is hidden, so plain
                             // isVisible() would be false whatever the state of the list itself.
                             EXPECT_TRUE(d.XBKListView1->isVisibleTo(d.TSordine));
                             // A splitter's handle 0 is always hidden; handle 1 is the first that
                             // separates two widgets.
                             EXPECT_TRUE(in<QSplitter>(d, "Splitter1")->handle(1)->isVisibleTo(d.TSordine));
                             int pages = 0;
                             kq::TXBKset& set = w.form.mainXBKset();
                             // Counts only the slots in use, as the list is expected to do: five
                             // slots with one freed must give four rows.
                             for (int i = 0; i < set.ObjectCount(kq::testoHtml); ++i)
                                 if (kq::TXBKoggetto* p = set.GetObject(kq::testoHtml, i); p && !p->IsFree())
                                     ++pages;
                             EXPECT_EQ(d.XBKListView1->CurrentView().model()->rowCount(), pages);
                         }},
                        {"BCorrente", "the page shown listed", [](ReaderWalk&, TFprint& d) {
                             click(d.BCorrente);
                             EXPECT_EQ(d.PagScelte->topLevelItemCount(), 1);
                         }}},
                       {"BOk", "\"Stampa\": printed, and the book is not marked changed",
                        [](ReaderWalk&, TFprint& d) { click(d.BOk); }},
                       [](ReaderWalk& w) {
                           EXPECT_TRUE(fs::exists(w.folder / "stampa.pdf"));
                           EXPECT_FALSE(w.form.mainXBKset().Modified());
                       },
                       toPdf),
    };
}

// --- the search window

std::vector<Opening> searchOpenings()
{
    // The search window is not modal either, so trigger() returns and the blocks below work on the
    // one open window in turn. Their order matters: the word typed in the third is the one the
    // fourth searches for.
    return {
        {"Cercaparola1", {}, [](ReaderWalk& w) {
             w.form.action("Cercaparola1")->trigger();
             pumpEvents();
             kq::TFcerca* d = w.form.searchWindow();
             ASSERT_TRUE(d && d->isVisible());
             auto* tabs = in<QTabWidget>(*d, "PageControl1");
             {
                 SCOPED_TRACE("TSsost: the replace tab is never offered");
                 EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(d->TSsost())));
                 QAction* again = w.form.action("Ripetinellipertesto1");
                 ASSERT_NE(again, nullptr);
                 // The tab is checked again after the repeat command, in case that command brings
                 // it back.
                 again->trigger();
                 pumpEvents();
                 EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(d->TSsost())));
             }
             {
                 SCOPED_TRACE("XBKListViewKW: the keywords cannot be renamed");
                 // The keyword tab must be in front, so that the list is laid out and visualRect
                 // gives a place that can be clicked.
                 d->SetActiveTab(d->TSkey());
                 auto* keywords = in<kq::TXBKListView>(*d, "XBKListViewKW");
                 QAbstractItemView& view = keywords->CurrentView();
                 // An empty list would give an invalid index, and the check for an editor would
                 // then pass without having tested anything.
                 ASSERT_GT(view.model()->rowCount(), 0);
                 const QModelIndex first = view.model()->index(0, 0);
                 const QPoint at = view.visualRect(first).center();
                 // Click, F2 and a second click on the same row are the usual ways to start
                 // editing in an item view. The mouse goes to the viewport, where visualRect's
                 // coordinates apply, and the key to the view.
                 QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
                 QTest::keyClick(&view, Qt::Key_F2);
                 QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
                 pumpEvents();
                 bool editing = false;
                 for (const QLineEdit* editor : view.findChildren<QLineEdit*>())
                     editing = editing || editor->isVisible();
                 EXPECT_FALSE(editing) << "an editor opened on the keyword";
             }
             {
                 SCOPED_TRACE("BContinuaNellIpertesto: the next page holding the word is shown");
                 d->SetActiveTab(d->TSparola());
                 auto* term = in<QComboBox>(*d, "Edit2");
                 term->setCurrentText(QStringLiteral("cronologia"));
                 // Starts from page 0, so that arriving at the chapter can only be the work of the
                 // button.
                 w.form.Editor().SetMainPageNumber(0);
                 pumpEvents();
                 click(in<QPushButton>(*d, "BContinuaNellIpertesto"));
                 EXPECT_EQ(w.form.Editor().MainPageNumber(), pageNamed(w.form.mainXBKset(), "Come si legge un ipertesto"));
                 EXPECT_EQ(in<QPushButton>(*d, "BCNellaPagina")->text(), QStringLiteral("&Cerca nella pagina  F3"));
             }
             {
                 SCOPED_TRACE("BCNellaPagina: found in the page it reads \"Continua\"; a page change sets it back, "
                              "enabled, and the replace tab stays hidden");
                 // The block above left the reader on the chapter already. Going to the cover
                 // first makes the return a real page change, and the search in the page then
                 // starts afresh.
                 w.form.action("Copertina1")->trigger();
                 pumpEvents();
                 w.form.Editor().SetMainPageNumber(pageNamed(w.form.mainXBKset(), "Come si legge un ipertesto"));
                 pumpEvents();
                 auto* inPage = in<QPushButton>(*d, "BCNellaPagina");
                 click(inPage);
                 pumpEvents();
                 EXPECT_EQ(inPage->text(), QStringLiteral("&Continua nella pagina  F3"));
                 // Opening the contents changes the page while the button reads "Continua", which
                 // is the case that must set its text back.
                 w.form.action("Sommario1")->trigger();
                 pumpEvents();
                 EXPECT_EQ(w.form.Editor().MainPageNumber(), w.form.mainXBKset().GetContentsPage());
                 EXPECT_EQ(inPage->text(), QStringLiteral("&Cerca nella pagina  F3"));
                 EXPECT_TRUE(inPage->isEnabled());
                 EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(d->TSsost())));
             }
             d->close();
         }},
    };
}

struct ReaderDialog {
    // Also the suffix of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* dialog;
    // A function rather than a ready list, so that the openings are built when the test runs and
    // not during static initialisation.
    std::vector<Opening> (*openings)();
};

// A failing test names its dialog, not the bytes of its row table.
[[maybe_unused]] void PrintTo(const ReaderDialog& rows, std::ostream* os) { *os << rows.dialog; }

class ReaderDialogWalk : public kq::test::ReaderFixture, public testing::WithParamInterface<ReaderDialog> {};

// Runs a dialog's openings one after the other, each on a fresh copy of the book and in a newly
// started reader, so that links added by one are not met by the next.
TEST_P(ReaderDialogWalk, EveryControlHasItsEffect)
{
    for (const Opening& opening : GetParam().openings()) {
        SCOPED_TRACE(std::string(GetParam().dialog) + " opened from " + opening.command);
        const fs::path book = exampleCopy();
        TMainForm& form = start({book.string()});
        pumpEvents();
        ReaderWalk walk {form, config.folder()};
        if (opening.prepare)
            opening.prepare(walk);
        opening.run(walk);
        // Ends this opening's reader before the next start; form and walk are not to be used below
        // this line.
        run.reset();
        // Objects given to deleteLater wait for an event loop that may not run between two
        // openings. Delivering their events here destroys them now, so that the next opening does
        // not find an old window among the top-level widgets.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

const ReaderDialog kDialogs[] = {
    {"TFabout", aboutOpenings}, {"TFFiles", fileLinkOpenings}, {"TFseparato", windowOpenings},
    {"TFprint", printOpenings}, {"TFcerca", searchOpenings},
};

// The last argument replaces the numeric suffix with the dialog's name, giving for example
// Reader/ReaderDialogWalk.EveryControlHasItsEffect/TFabout.
INSTANTIATE_TEST_SUITE_P(Reader, ReaderDialogWalk, testing::ValuesIn(kDialogs),
                         [](const testing::TestParamInfo<ReaderDialog>& info) { return std::string(info.param.dialog); });

} // namespace
