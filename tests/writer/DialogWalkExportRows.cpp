// Dialog-walk rows of the export side of the exchange dialogs: the export
// dialog with its kinds, its page list, its folder and its options, the
// HTML export options it opens, and the choice offered when an HTML file is
// opened. The export's effect is read in the files it writes.
#include "tests/writer/DialogWalk.h"

#include "convert/qt/TXBKListHtmlToTx.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/u3UtilsOptions.h"
#include "tests/support/TempConfig.h"
#include "writer/dialogs/exchange/ExportListPane.h"
#include "writer/dialogs/exchange/TFScegliApriHtml.h"
#include "writer/dialogs/exchange/TFexp.h"
#include "writer/dialogs/exchange/TFopzExp.h"
#include "writer/dialogs/base/PageChoiceList.h"
#include "writer/dialogs/links/TFscegliPag.h"
#include "writer/dialogs/search/TFTrovaFile.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <fstream>
#include <iterator>
#include <optional>

namespace kq::dialogwalk {

namespace {

// The exchange folders start in the home folder: the walk's own.
struct HomeFolder {
    // The openings keep their steps long after this object is gone, so the environment scope sits
    // in a shared slot that the lambdas hold too. The optional lets a start fill it and an after
    // empty it, and openings made from one HomeFolder use the same slot one after the other.
    std::shared_ptr<std::optional<test::ScopedEnv>> home = std::make_shared<std::optional<test::ScopedEnv>>();
    std::function<void(Walk&)> start(std::function<void(Walk&)> more = {}) const
    {
        return [home = home, more](Walk& w) {
            // HOME is changed before the command runs, because modal calls the start first and the
            // dialog picks its folders while opening. A scope still in the slot is destroyed
            // before the new one is made.
            home->emplace("HOME", w.config.folder().string());
            w.show(w.textPage);
            if (more)
                more(w);
        };
    }
    std::function<void(Walk&)> after(std::function<void(Walk&)> more = {}) const
    {
        // The extra checks run while HOME still points to the walk's folder. A fatal assertion in
        // them returns only from that inner function, so the reset below is still reached.
        return [home = home, more](Walk& w) {
            if (more)
                more(w);
            home->reset();
        };
    }
};

// Only names the folder. It exists once exportInto or the folder row of the export controls has
// made it.
fs::path exportFolder(Walk& w) { return w.config.folder() / "esportati"; }

std::string fileText(const fs::path& file)
{
    // Binary mode keeps the bytes as written. A file that cannot be opened gives an empty string,
    // so a missing export fails the caller's text check instead of throwing.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int filesIn(const fs::path& folder, const std::string& extension)
{
    int n = 0;
    // With an error code, a folder that cannot be opened counts as zero files instead of throwing.
    std::error_code ec;
    // Looks at this folder only, not below it. The extension includes its dot and is compared
    // whole, so a count of ".htm" leaves out ".html" files.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        n += entry.path().extension() == extension ? 1 : 0;
    return n;
}

void chooseKind(TFexp& d, int kind)
{
    // Looks the kind up by the number stored with the entry, so neither the order nor the wording
    // of the list matters. A kind not offered gives -1, which the next check stops.
    const int entry = d.CBformato->findData(kind);
    ASSERT_GE(entry, 0) << kind;
    chooseItem(d.CBformato, entry);
    // The combo box showing the entry is not enough; the dialog itself must have taken the kind
    // over. Like any fatal assertion in a helper, a failure here ends only the helper, and the
    // calling row goes on.
    ASSERT_EQ(d.CurrentKind(), kind);
}

// Counts top-level rows by the check state of their title column, where the ticks are kept. Rows
// compare it with the total count for "all ticked" or with a number for a selection.
int checkedRows(TFexp& d)
{
    int n = 0;
    for (int i = 0; i < d.XBKListHtmlToTx1->topLevelItemCount(); ++i)
        n += d.XBKListHtmlToTx1->topLevelItem(i)->checkState(TXBKListHtmlToTx::colTitle) == Qt::Checked ? 1 : 0;
    return n;
}

QTreeWidgetItem* rowOfPage(Walk& w, TFexp& d, const char* title)
{
    // Matches on the page's reference, not on the text in the row, so how a row words the title
    // plays no part. The title must belong to a page of the book, since the object found is used
    // at once.
    const std::int32_t ref = doc(w).GetObject(testoHtml, pageNamed(w, title))->GetRef();
    for (int i = 0; i < d.XBKListHtmlToTx1->topLevelItemCount(); ++i)
        if (TXBKListHtmlToTx::RowRef(d.XBKListHtmlToTx1->topLevelItem(i)) == ref)
            return d.XBKListHtmlToTx1->topLevelItem(i);
    // No row for that page. onlyPages checks for this before it uses the row.
    return nullptr;
}

void onlyPages(Walk& w, TFexp& d, std::initializer_list<const char*> titles)
{
    // Everything is unticked first, so the result does not depend on the ticks a kind starts with.
    // Doing this after the ticking would wipe the choice out.
    for (int i = 0; i < d.XBKListHtmlToTx1->topLevelItemCount(); ++i)
        d.XBKListHtmlToTx1->topLevelItem(i)->setCheckState(TXBKListHtmlToTx::colTitle, Qt::Unchecked);
    for (const char* title : titles) {
        QTreeWidgetItem* row = rowOfPage(w, d, title);
        ASSERT_NE(row, nullptr) << title;
        // The state is set directly instead of by a click, because these openings are about what
        // gets exported, not about the tree's mouse handling.
        row->setCheckState(TXBKListHtmlToTx::colTitle, Qt::Checked);
    }
}

// Points the dialog at the export folder through its own path field. It is called after any kind
// change, because the folder is kept per kind, and it ends on the page list tab.
void exportInto(Walk& w, TFexp& d)
{
    fs::create_directories(exportFolder(w));
    clickTab(d.Tabs, d.TSpath);
    typeInto(d.Edit1, QString::fromStdString((exportFolder(w) / "").string()));
    // Enter makes the dialog take the typed folder. It must not count as pressing the default
    // button, or the dialog would close before the pages are chosen.
    QTest::keyClick(d.Edit1, Qt::Key_Return);
    clickTab(d.Tabs, d.TSexp);
}

std::vector<Control<TFexp>> exportControls()
{
    // These rows share one opening and build on each other, so their order matters. The folder row
    // makes the directories the later folder rows use, and the last row leaves the ASCII kind
    // chosen, which the closing export of the first opening needs.
    return {
        {"form", "\"Esportazione\" on its page list, the HTML kind and the folder chosen for the book's name",
         [](Walk& w, TFexp& d) {
             EXPECT_EQ(d.windowTitle(), QStringLiteral("Esportazione"));
             EXPECT_EQ(d.Tabs->currentWidget(), d.TSexp);
             EXPECT_EQ(d.CurrentKind(), kExpHtml);
             EXPECT_EQ(checkedRows(d), d.XBKListHtmlToTx1->topLevelItemCount());
             EXPECT_EQ(d.BscegliTutte->text(), QStringLiteral("Nessuna"));
             // The options page is not in front here, so isVisible would be false for all its
             // controls. isVisibleTo asks instead whether the button would show if its page did.
             EXPECT_TRUE(d.Bopzioni->isVisibleTo(d.TSopzioni));
             EXPECT_FALSE(d.Eprinc->isVisibleTo(d.TSpath));
             EXPECT_EQ(d.Edit1->text().toStdString(), (w.book.parent_path() / "").string());
         }},
        {"BscegliTutte", "\"Nessuna\" unticks every row and reads \"Tutte\"; pressed again it ticks them all",
         [](Walk&, TFexp& d) {
             // The opening state has every row ticked, so the first press clears. The caption
             // names what the next press will do, which is why it changes with the ticks.
             click(d.BscegliTutte);
             EXPECT_EQ(checkedRows(d), 0);
             EXPECT_EQ(d.BscegliTutte->text(), QStringLiteral("Tutte"));
             click(d.BscegliTutte);
             EXPECT_EQ(checkedRows(d), d.XBKListHtmlToTx1->topLevelItemCount());
         }},
        {"Bscegli", "\"Scegli...\" opens the page chooser; its pages are ticked",
         [](Walk& w, TFexp& d) {
             // The row before ended with everything ticked, so one press clears the list and the
             // single tick counted below can only come from the chooser.
             click(d.BscegliTutte);
             // The press returns only after the chooser has closed. answerNested therefore sets
             // its watcher up first, and the watcher acts inside the chooser's own loop.
             EXPECT_TRUE(answerNested<TFscegliPag>([&] { click(d.Bscegli); },
                                                   [&w](TFscegliPag& c) {
                                                       // Puts the page straight into the list of chosen
                                                       // pages; picking it by mouse is not the subject
                                                       // here.
                                                       c.PagScelte->AddPage(*doc(w).GetObject(testoHtml, pageNamed(w, "Modulo")));
                                                       click(c.BOk);
                                                   }));
             EXPECT_EQ(checkedRows(d), 1);
             EXPECT_EQ(rowOfPage(w, d, "Modulo")->checkState(TXBKListHtmlToTx::colTitle), Qt::Checked);
         }},
        {"CBformato", "\"ASCII\": the main file name from the book's, the file list instead of the tree",
         [](Walk&, TFexp& d) {
             chooseKind(d, kExpText);
             EXPECT_TRUE(d.Eprinc->isVisibleTo(d.TSpath));
             EXPECT_EQ(d.Eprinc->text(), QStringLiteral("esempio.txt"));
             EXPECT_FALSE(d.Bopzioni->isVisibleTo(d.TSopzioni));
             EXPECT_TRUE(d.SpeedButton12->isVisibleTo(d.TSpath));
             // Only one row was ticked before the kind changed, so the full count shows that the
             // change set the ticks anew.
             EXPECT_EQ(checkedRows(d), d.XBKListHtmlToTx1->topLevelItemCount());
         }},
        {"CBformato", "a kind of one file per page starts with no page ticked",
         [](Walk&, TFexp& d) {
             // The RTF per page opening below therefore has to tick its pages itself before it
             // exports.
             chooseKind(d, kExpRtfPerPage);
             EXPECT_EQ(checkedRows(d), 0);
             EXPECT_FALSE(d.Eprinc->isVisibleTo(d.TSpath));
         }},
        {"Edit1", "a folder typed and Enter: the browser shows it; the dialog stays",
         [](Walk& w, TFexp& d) {
             // Makes the export folder and "sotto" inside it in one call, so that the parent is
             // there for the row that goes up a level.
             fs::create_directories(exportFolder(w) / "sotto");
             clickTab(d.Tabs, d.TSpath);
             typeInto(d.Edit1, QString::fromStdString((exportFolder(w) / "sotto" / "").string()));
             QTest::keyClick(d.Edit1, Qt::Key_Return);
             EXPECT_TRUE(d.isVisible());
         }},
        {"SpeedButton12", "\"Directory precedente\" goes up a folder",
         [](Walk& w, TFexp& d) {
             // Back to ASCII, the kind in which the button was found to be available two kind
             // changes ago.
             chooseKind(d, kExpText);
             clickTab(d.Tabs, d.TSpath);
             typeInto(d.Edit1, QString::fromStdString((exportFolder(w) / "sotto" / "").string()));
             // Here the typed folder is applied with the button, where the row above used Enter.
             click(d.BCerca);
             click(d.SpeedButton12);
             // Both sides are normalised, so the comparison is about the folder and not about how
             // its path is spelled.
             EXPECT_EQ(fs::path(d.Edit1->text().toStdString()).lexically_normal(),
                       (exportFolder(w) / "").lexically_normal());
         }},
        {"Bnuovacart", "\"Nuova cartella\" makes a folder of that name in the folder shown",
         [](Walk& w, TFexp& d) {
             // Works in the folder the row above went up to, which is why the new one is looked
             // for directly in the export folder.
             click(d.Bnuovacart);
             EXPECT_TRUE(fs::is_directory(exportFolder(w) / "Nuova cartella"));
         }},
        {"ToolbarButton972", "\"Refresh\" shows a folder made meanwhile",
         [](Walk& w, TFexp& d) {
             fs::create_directories(exportFolder(w) / "nuova");
             click(d.ToolbarButton972);
             EXPECT_TRUE(d.isVisible());
         }},
        {"Eprinc", "Enter in the main name does nothing; the dialog stays",
         [](Walk&, TFexp& d) {
             typeInto(d.Eprinc, QStringLiteral("libro.txt"));
             QTest::keyClick(d.Eprinc, Qt::Key_Return);
             EXPECT_TRUE(d.isVisible());
         }},
        {"BSfoglia", "\"...\" puts the program chosen into the compiler path",
         [](Walk& w, TFexp& d) {
             // The next row clicks options on this same tab and relies on it staying in front,
             // since click refuses a button that is not visible.
             clickTab(d.Tabs, d.TSopzioni);
             // The answer has to be waiting before the press, because the file is asked for while
             // the click is still being handled.
             w.dialogs->files.push_back("/usr/bin/hcrtf");
             click(d.BSfoglia);
             EXPECT_EQ(d.EhcpPath->text(), QStringLiteral("/usr/bin/hcrtf"));
         }},
        {"CBtitKey", "the kind's options (\"CBtitKey\", \"CBimg\", \"CBhcp\", \"RBusaReg\") go to its settings on a kind change",
         [](Walk&, TFexp& d) {
             // A click on a check box toggles it. CBhcp ends up stored as 0 because it was ticked
             // before, while the other two boxes were not; RBusaReg is a radio button, so its
             // click selects it.
             click(d.CBtitKey);
             click(d.CBimg);
             click(d.CBhcp);
             click(d.RBusaReg);
             // Leaving the ASCII kind is what stores its options, so the settings are read only
             // after this change.
             chooseKind(d, kExpRtfOne);
             // The section is "exp", a backslash and the kind's number, so kind 0 has the section
             // read by the Cancel opening below.
             const std::string sec = "exp\\" + std::to_string(kExpText);
             EXPECT_EQ(ReadSubOption(sec, "runTitKey"), "1");
             EXPECT_EQ(ReadSubOption(sec, "runImg"), "1");
             EXPECT_EQ(ReadSubOption(sec, "runHcp"), "0");
             EXPECT_EQ(ReadSubOption(sec, "runDefaultHcp"), "1");
             // The compiler path, put in by the row before, is read as a general option and not
             // from the kind's section.
             EXPECT_EQ(ReadOption(kHcpPathOption), "/usr/bin/hcrtf");
             // Coming back must load the stored values again. It also leaves the dialog in the
             // kind that the closing button then exports.
             chooseKind(d, kExpText);
             EXPECT_TRUE(d.CBtitKey->isChecked());
             EXPECT_TRUE(d.RBusaReg->isChecked());
         }},
    };
}

std::vector<Opening> exportOpenings()
{
    HomeFolder home;
    // The first opening carries all the control rows; the others have none and each try one way of
    // closing the dialog. An export is judged by its files or messages once the dialog has gone.
    return {
        modal<TFexp>("Esporta1", home.start(), exportControls(),
                     {"BOk", "\"Esporta\" in ASCII: the main file holds the ticked page's text",
                      [](Walk& w, TFexp& d) {
                          // No kind is chosen here, because the last control row left ASCII
                          // selected.
                          exportInto(w, d);
                          onlyPages(w, d, {"Modulo"});
                          typeInto(d.Eprinc, QStringLiteral("libro.txt"));
                          click(d.BOk);
                      }},
                     home.after([](Walk& w) {
                         const std::string text = fileText(exportFolder(w) / "libro.txt");
                         EXPECT_NE(text.find("Modulo"), std::string::npos) << text;
                         // "Indice" is a page that was not ticked, so finding its title would mean
                         // that unticked pages got into the file.
                         EXPECT_EQ(text.find("Indice"), std::string::npos);
                     })),
        modal<TFexp>("Esporta1", home.start(), {},
                     {"BOk", "\"Esporta\" in HTML: one page file per ticked page (the pages their frames show come "
                             "along as frame contents) and the style sheet",
                      [](Walk& w, TFexp& d) {
                          exportInto(w, d);
                          onlyPages(w, d, {"Modulo", "Le tabelle"});
                          click(d.BOk);
                      }},
                     home.after([](Walk& w) {
                         int pages = 0;
                         std::error_code ec;
                         for (const auto& entry : fs::directory_iterator(exportFolder(w), ec)) {
                             const std::string name = entry.path().filename().string();
                             // Page files carry a six-digit hexadecimal number, which starts with
                             // 0 for any page below 1048576. Files with other names, such as the
                             // style sheet, stay out of the count.
                             pages += name.starts_with("esempio_0") && name.ends_with(".htm") ? 1 : 0;
                         }
                         EXPECT_EQ(pages, 2);
                         for (const char* title : {"Modulo", "Le tabelle"}) {
                             // The page's index is written in base 16, padded with zeros to six
                             // places: index 26 gives "esempio_00001a.htm".
                             const std::string file = QStringLiteral("esempio_%1.htm")
                                                          .arg(pageNamed(w, title), 6, 16, QLatin1Char('0'))
                                                          .toStdString();
                             EXPECT_TRUE(fs::exists(exportFolder(w) / file)) << file;
                         }
                         EXPECT_EQ(filesIn(exportFolder(w), ".html"), 0);
                         EXPECT_EQ(filesIn(exportFolder(w), ".css"), 1);
                     })),
        modal<TFexp>("Esporta1", home.start(), {},
                     {"BOk", "\"Esporta\" in RTF per page: one RTF file per ticked page",
                      [](Walk& w, TFexp& d) {
                          // The kind comes before the folder and the pages: the folder belongs to
                          // the kind, and changing the kind resets the ticks.
                          chooseKind(d, kExpRtfPerPage);
                          exportInto(w, d);
                          onlyPages(w, d, {"Modulo", "Le tabelle", "Indice"});
                          click(d.BOk);
                      }},
                     home.after([](Walk& w) { EXPECT_EQ(filesIn(exportFolder(w), ".rtf"), 3); })),
        modal<TFexp>("Esporta1", home.start(), {},
                     {"BOk", "\"Esporta\" in RTF to one file: the main name, one file",
                      [](Walk& w, TFexp& d) {
                          // No pages are picked in this opening, so the export uses the ticks this
                          // kind starts with.
                          chooseKind(d, kExpRtfOne);
                          exportInto(w, d);
                          typeInto(d.Eprinc, QStringLiteral("libro.rtf"));
                          click(d.BOk);
                      }},
                     home.after([](Walk& w) {
                         // A search from the end limited to position 0 is a test for the start of
                         // the text. A missing file reads as empty and fails it.
                         EXPECT_EQ(fileText(exportFolder(w) / "libro.rtf").rfind("{\\rtf", 0), 0u);
                     })),
        modal<TFexp>("Esporta1",
                     home.start([](Walk& w) {
                         // A file stands where the folder should be made.
                         std::ofstream(w.config.folder() / "occupato") << "x";
                     }),
                     {},
                     {"BOk", "HTML into a folder that cannot be made: the folder is named in the error, nothing written",
                      [](Walk& w, TFexp& d) {
                          // exportInto is of no use here, as it would make the ordinary export
                          // folder and type that one instead.
                          clickTab(d.Tabs, d.TSpath);
                          typeInto(d.Edit1, QString::fromStdString((w.config.folder() / "occupato" / "dentro" / "").string()));
                          click(d.BOk);
                      }},
                     home.after([](Walk& w) {
                         const auto texts = w.dialogs->boxes.texts();
                         // back() on an empty list is undefined, so the opening stops here when no
                         // message was shown.
                         ASSERT_FALSE(texts.empty());
                         // Checks how the message begins; the folder's name is looked for
                         // separately, so the rest of the path may vary.
                         EXPECT_EQ(texts.back().rfind("Errore nella creazione directory: \"", 0), 0u) << texts.back();
                         EXPECT_NE(texts.back().find("dentro"), std::string::npos);
                     })),
        modal<TFexp>("Esporta1", home.start(), {},
                     {"BAnnulla", "Cancel writes nothing; the kind's folder is kept in its settings",
                      [](Walk& w, TFexp& d) {
                          // This also makes the folder, so the count of zero afterwards speaks of
                          // an existing folder without pages, not of a missing one.
                          exportInto(w, d);
                          click(d.BAnnulla);
                      }},
                     home.after([](Walk& w) {
                         EXPECT_EQ(filesIn(exportFolder(w), ".htm"), 0);
                         // The doubled backslash is a single one in the text, followed by the
                         // digit 0. The folder is remembered although the dialog was cancelled.
                         EXPECT_EQ(ReadSubOption("exp\\0", "expPathInWindow"), (exportFolder(w) / "").string());
                     })),
    };
}

// Point 5 of the issue: the export list's view buttons change how it shows.
std::vector<Opening> exportViewOpenings()
{
    HomeFolder home;
    return {
        modal<TFexp>("Esporta1", home.start(),
                     {{"SpeedButton4", "\"Icone grandi\": the rows show as large icons, each with its icon",
                       [](Walk&, TFexp& d) {
                           click(d.SpeedButton4);
                           const QListView& icons = d.ExportList->IconView();
                           // Compares addresses, so it is this very widget that must be the
                           // current one. Large and small icons use the same view and differ only
                           // in mode and icon size.
                           EXPECT_EQ(&d.ExportList->CurrentView(), &icons);
                           EXPECT_EQ(icons.viewMode(), QListView::IconMode);
                           EXPECT_GE(icons.iconSize().height(), 32);
                           // A row without a decoration converts to a null icon, so this catches
                           // both a missing icon and an empty one.
                           EXPECT_FALSE(icons.model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
                       }},
                      {"SpeedButton5", "\"Icone piccole\": the rows show as a list of small icons",
                       [](Walk&, TFexp& d) {
                           click(d.SpeedButton5);
                           const QListView& icons = d.ExportList->IconView();
                           EXPECT_EQ(&d.ExportList->CurrentView(), &icons);
                           EXPECT_EQ(icons.viewMode(), QListView::ListMode);
                           // At most 16 here against at least 32 above, so the two buttons cannot
                           // pass with one shared size.
                           EXPECT_LE(icons.iconSize().height(), 16);
                           EXPECT_FALSE(icons.model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
                       }},
                      {"SpeedButton6", "\"Lista\": the report again",
                       [](Walk&, TFexp& d) {
                           click(d.SpeedButton6);
                           // The report is the tree itself, the same widget whose ticks the export
                           // rows read.
                           EXPECT_EQ(&d.ExportList->CurrentView(), d.XBKListHtmlToTx1);
                       }}},
                     {"BAnnulla", "closed", [](Walk&, TFexp& d) { click(d.BAnnulla); }}, home.after()),
    };
}

// --- the HTML export options, from the export dialog's "Html..."

Opener optionsFromExport(std::shared_ptr<std::string> fileColumn)
{
    // Opens the options by way of the export dialog. modal has its watcher for the options waiting
    // before this runs, so that watcher operates them while the click below is still in progress,
    // nested in the export dialog's loop.
    return {"Esporta1 > Bopzioni", [fileColumn](Walk& w) {
                test::WhenModalShows<TFexp> exporting([fileColumn](TFexp& e) {
                    chooseKind(e, kExpHtml);
                    clickTab(e.Tabs, e.TSopzioni);
                    // Returns only when the options have closed, so the file name read afterwards
                    // shows the list as their Ok or Cancel left it.
                    click(e.Bopzioni);
                    pump();
                    *fileColumn = e.XBKListHtmlToTx1->topLevelItem(1)->text(TXBKListHtmlToTx::colFile).toStdString();
                    // The export dialog has to be closed as well, or the command that opened it
                    // would not return.
                    e.reject();
                });
                w.trigger("Esporta1");
                EXPECT_TRUE(exporting.came());
            }};
}

std::vector<Opening> htmlOptionsOpenings()
{
    HomeFolder home;
    // Carries the file name from the opener to the final checks, which run when both dialogs are
    // gone. Both openings share it, and each opener writes it again before it is read.
    auto fileColumn = std::make_shared<std::string>();
    return {
        modal<TFopzExp>(
            optionsFromExport(fileColumn), home.start(),
            {
                {"form", "a fresh installation: the metas and \"alt\" checked, \".htm\", no folder name",
                 [](Walk&, TFopzExp& d) {
                     EXPECT_EQ(d.windowTitle(), QStringLiteral("Opzioni"));
                     EXPECT_TRUE(d.CBmeta->isChecked());
                     EXPECT_TRUE(d.CBkey->isChecked());
                     EXPECT_TRUE(d.CBaltExp->isChecked());
                     EXPECT_FALSE(d.CBdir->isChecked());
                     EXPECT_FALSE(d.CBnomi->isChecked());
                     EXPECT_FALSE(d.CBExpCompatibleOB->isChecked());
                     EXPECT_TRUE(d.RGext0->isChecked());
                     EXPECT_EQ(d.Eimages->text(), QString());
                 }},
                {"RGext", "\".html\" chosen, the pictures in their own folder \"img\"",
                 [](Walk&, TFopzExp& d) {
                     // The clicks toggle what the row above found: CBmeta goes from on to off and
                     // is stored as 0, while CBdir and CBExpCompatibleOB go on and are stored as
                     // 1.
                     click(d.RGext1);
                     click(d.CBdir);
                     click(d.CBmeta);
                     click(d.CBExpCompatibleOB);
                     typeInto(d.Eimages, QStringLiteral("img"));
                 }},
            },
            {"BOk", "Ok: the settings hold the values and the export list's files end in \".html\"",
             [](Walk&, TFopzExp& d) { click(d.BOk); }},
            home.after([fileColumn](Walk&) {
                EXPECT_EQ(ReadSubOption("htmlexp", "expTipoExt"), "1");
                EXPECT_EQ(ReadSubOption("htmlexp", "expSepImage"), "1");
                EXPECT_EQ(ReadSubOption("htmlexp", "expMetaTitle"), "0");
                EXPECT_EQ(ReadSubOption("htmlexp", "expCompatibleOB"), "1");
                EXPECT_EQ(ReadSubOption("htmlexp", "expImages"), "img");
                // The extension is checked in the export list too, so the option must have reached
                // the open dialog and not just the settings.
                EXPECT_TRUE(fileColumn->ends_with(".html")) << *fileColumn;
            })),
        modal<TFopzExp>(optionsFromExport(fileColumn), home.start(), {},
                        {"BAnnulla", "Cancel: neither the settings nor the file names change",
                         [](Walk&, TFopzExp& d) {
                             // The other extension is chosen first, so that Cancel has a change to
                             // throw away.
                             click(d.RGext1);
                             click(d.BAnnulla);
                         }},
                        home.after([fileColumn](Walk&) {
                            EXPECT_EQ(ReadSubOption("htmlexp", "expTipoExt"), "");
                            // ".html" does not end in ".htm", so this check does tell the two
                            // extensions apart.
                            EXPECT_TRUE(fileColumn->ends_with(".htm")) << *fileColumn;
                        })),
    };
}

// --- the choice when an HTML file is opened

fs::path htmlPage(Walk& w, const std::string& marker)
{
    // The name is fixed, so a second call in the same walk replaces the page; the marker written
    // last is the one the dialog finds.
    const fs::path file = w.config.folder() / "pagina.htm";
    // The stream is a temporary and closes with this statement, so the page is complete when its
    // path is returned.
    std::ofstream(file) << "<html><head><title>Pagina</title>\r\n" << marker
                        << "\r\n</head><body><p>Testo della pagina web</p></body></html>";
    return file;
}

std::function<void(Walk&)> openingHtml(const char* marker)
{
    // Keeps the pointer, not the text, so the marker must outlive the opening, as a string literal
    // does. Openings whose marker holds a path known only at run time write the page again
    // themselves.
    return [marker](Walk& w) {
        w.show(w.textPage);
        w.pageBefore = doc(w).ObjectCount(testoHtml);
        // Queued before the command runs, which takes this path as the file the user picked.
        w.chooser->answers.push_back(htmlPage(w, marker));
    };
}

// The marker holds a page number and the book's path with a semicolon between them. The 3 is the
// page the last opening expects to see.
std::string markerFor(const fs::path& book) { return "<!-- pagQuil=\"3;" + book.string() + "\" -->"; }

std::vector<Opening> htmlChoiceOpenings()
{
    // The path depends on the walk's folder, so it is filled in by the start and read by the rows
    // later.
    auto missing = std::make_shared<std::string>();
    return {
        modal<TFScegliApriHtml>(
            "FileOpenItem", openingHtml(""),
            {{"RGkind", "a page without marker: the three import choices, the first chosen",
              [](Walk&, TFScegliApriHtml& d) {
                  EXPECT_EQ(d.windowTitle(), QStringLiteral("Apri"));
                  EXPECT_TRUE(d.RGkind->isVisible());
                  EXPECT_FALSE(d.RGxbk->isVisible());
                  EXPECT_FALSE(d.BCerca->isVisible());
                  EXPECT_FALSE(d.Label1->isVisible());
                  // The group finds its buttons by id, so 0 is the id of the first choice.
                  EXPECT_TRUE(d.RGkindItems->button(0)->isChecked());
              }}},
            {"Button1", "Ok on \"inserire la pagina nel corrente ipertesto\": the page is imported into the book",
             [](Walk&, TFScegliApriHtml& d) { click(d.Button1); }},
            [](Walk& w) {
                // The current file is unchanged while the text is the web page's: the page was
                // added to this book, not opened in place of it.
                EXPECT_EQ(w.form->currentFile(), w.book);
                EXPECT_NE(w.text().find("Testo della pagina web"), std::string::npos) << w.text();
            }),
        modal<TFScegliApriHtml>(
            "FileOpenItem",
            [missing](Walk& w) {
                *missing = (w.config.folder() / "sparito.xbk").string();
                openingHtml("")(w);
                // Drops the path queued a line earlier. Two answers would otherwise wait for one
                // question, and the spare one could answer a later one.
                w.chooser->answers.clear();
                w.chooser->answers.push_back(htmlPage(w, "<!-- pagQuil=\"3;" + *missing + "\" -->"));
            },
            {
                {"Label1", "a marker of a missing book: named, \"Cerca...\" offered, the four native choices",
                 [missing](Walk&, TFScegliApriHtml& d) {
                     EXPECT_TRUE(d.RGxbk->isVisible());
                     EXPECT_FALSE(d.RGkind->isVisible());
                     EXPECT_TRUE(d.BCerca->isVisible());
                     EXPECT_TRUE(d.Label1->text().contains(QString::fromStdString(*missing)));
                     EXPECT_TRUE(d.Label1->text().contains(QStringLiteral("che Quorin non riesce a trovare")));
                 }},
                {"RGxbk", "\"editare questa pagina nel corrispondente ipertesto\" with the book missing: No stays",
                 [](Walk& w, TFScegliApriHtml& d) {
                     click(d.RGxbkItems->button(0));
                     // The answer is set before the press, because the question comes up while the
                     // click is being handled.
                     w.dialogs->boxes.answer(kIdNo);
                     click(d.Button1);
                     // The dialog must survive the No, also because the next row still needs it.
                     EXPECT_TRUE(d.isVisible());
                     EXPECT_EQ(w.dialogs->boxes.texts().back().rfind("L'ipertesto Quorin corrispondente", 0), 0u);
                 }},
                {"BCerca", "\"Cerca...\" opens the file finder on that one file",
                 [missing](Walk&, TFScegliApriHtml& d) {
                     EXPECT_TRUE(answerNested<TFTrovaFile>([&] { click(d.BCerca); },
                                                           [missing](TFTrovaFile& f) {
                                                               auto* one = f.findChild<QRadioButton*>(QStringLiteral("RBuno"));
                                                               ASSERT_NE(one, nullptr);
                                                               EXPECT_TRUE(one->isChecked());
                                                               EXPECT_EQ(f.findChild<QLineEdit*>(QStringLiteral("Edit1"))->text().toStdString(),
                                                                         *missing);
                                                               // Nothing is searched for; answerNested only
                                                               // requires that the finder is closed again.
                                                               f.reject();
                                                           }));
                 }},
            },
            {"Button2", "\"Annulla\": nothing is opened or imported",
             [](Walk&, TFScegliApriHtml& d) { click(d.Button2); }},
            [](Walk& w) {
                // The same book, without the page's text and without changes: the three together
                // rule out both an opening and an import.
                EXPECT_EQ(w.form->currentFile(), w.book);
                EXPECT_EQ(w.text().find("Testo della pagina web"), std::string::npos);
                EXPECT_FALSE(w.form->IsModified());
            }),
        modal<TFScegliApriHtml>(
            "FileOpenItem",
            [](Walk& w) {
                // The marker points to a copy, so the current file afterwards tells whether the
                // marked book was opened or the first one simply stayed.
                fs::copy_file(w.book, w.config.folder() / "origine.xbk");
                openingHtml("")(w);
                w.chooser->answers.clear();
                w.chooser->answers.push_back(htmlPage(w, markerFor(w.config.folder() / "origine.xbk")));
            },
            {{"Label1", "a marker of a book that exists: the native page is used",
              [](Walk&, TFScegliApriHtml& d) {
                  EXPECT_TRUE(d.Label1->text().contains(QStringLiteral("utilizzerà la pagina in formato nativo")));
                  EXPECT_FALSE(d.BCerca->isVisible());
              }}},
            {"Button1", "Ok on \"editare questa pagina nel corrispondente ipertesto\": that book opens on the page",
             [](Walk&, TFScegliApriHtml& d) {
                 click(d.RGxbkItems->button(0));
                 click(d.Button1);
             }},
            [](Walk& w) {
                EXPECT_EQ(w.form->currentFile(), w.config.folder() / "origine.xbk");
                // The page number comes from the marker, so this shows that it was followed and
                // not just the path.
                EXPECT_EQ(w.page(), 3);
            }),
    };
}

} // namespace

std::vector<DialogRows> ExportDialogs()
{
    // The table holds the functions, not their results, so a dialog's openings are built only when
    // its entry is called. Each name identifies the dialog in a failure.
    return {
        {"TFexp", exportOpenings},
        {"TFexpViewButtons", exportViewOpenings},
        {"TFopzExp", htmlOptionsOpenings},
        {"TFScegliApriHtml", htmlChoiceOpenings},
    };
}

} // namespace kq::dialogwalk
