// Dialog-walk rows of the import dialog: its kinds, the folder browser and
// the chosen files, the link-following list of HTML pages, the options and
// the background, and the pages the import adds to the book.
#include "tests/writer/DialogWalk.h"

#include "components/qt/TOzFileComboBox.h"
#include "components/qt/TOzFileListView.h"
#include "components/qt/TOzSpinEdit.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/u3UtilsOptions.h"
#include "tests/support/TempConfig.h"
#include "writer/dialogs/exchange/TFimp.h"
#include "writer/dialogs/images/TFimmagini.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <fstream>
#include <optional>

namespace kq::dialogwalk {

namespace {

// The rows add an empty component to this path, as in importFolder(w) / "", which gives it a
// closing separator. The folder texts of the dialog are compared in that form.
fs::path importFolder(Walk& w) { return w.config.folder() / "daimportare"; }

// The files to import, and the exchange folders in the walk's own home.
std::function<void(Walk&)> filesToImport(std::shared_ptr<std::optional<test::ScopedEnv>> home)
{
    // The returned function runs long after its maker has returned. The copied shared_ptr keeps
    // the optional alive until then, and homeBack holds the same one, so what is set here can be
    // ended there.
    return [home](Walk& w) {
        home->emplace("HOME", w.config.folder().string());
        const fs::path folder = importFolder(w);
        // Several openings use this setup. An existing folder is no error here, and opening a file
        // for writing empties it first, so a repeated run ends with the same five files.
        fs::create_directories(folder);
        std::ofstream(folder / "primo.txt") << "Testo del primo file\r\n";
        std::ofstream(folder / "secondo.txt") << "Testo del secondo file\r\n";
        // The three pages form a chain: inizio links to seguito, seguito to ultima, and ultima to
        // nothing. The counts of the link-following rows, 1 page at 0 levels and 3 pages at 3
        // levels, rest on these links.
        std::ofstream(folder / "inizio.htm") << "<html><body><p>Pagina iniziale</p><a href=\"seguito.htm\">avanti</a></body></html>";
        std::ofstream(folder / "seguito.htm") << "<html><body><p>Pagina seguente</p><a href=\"ultima.htm\">avanti</a></body></html>";
        std::ofstream(folder / "ultima.htm") << "<html><body><p>Pagina ultima</p></body></html>";
        w.show(w.textPage);
        // Here pageBefore is a number of page slots, not a page. The closing checks compare it
        // with ObjectCount and also with livePages, so the example book has to start with no freed
        // page for both to agree.
        w.pageBefore = doc(w).ObjectCount(testoHtml);
    };
}

// Files dropped from the desktop, as the window system delivers them: the
// drag enters the dialog, then drops.
void dropOn(QWidget& target, const QMimeData& mime)
{
    // The events only borrow the mime data and sendEvent handles them before it returns, so the
    // caller keeps ownership and may delete the data as soon as dropOn is done.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&target, &enter);
    // A refused drag ends this function before the drop. ASSERT_TRUE leaves only dropOn, so the
    // calling row still runs its own checks afterwards.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&target, &drop);
}

// The extra checks run first, while HOME still points into the walk's folder, and only then is the
// old value put back. An ASSERT that fails inside them leaves only that inner function, so the
// reset is still reached.
std::function<void(Walk&)> homeBack(std::shared_ptr<std::optional<test::ScopedEnv>> home,
                                    std::function<void(Walk&)> more = {})
{
    return [home, more](Walk& w) {
        // Calling an empty std::function throws. The folder-box opening passes no checks, so the
        // default argument has to be tested here.
        if (more)
            more(w);
        home->reset();
    };
}

// Kinds are picked by the data of the entry and not by its place in the box: 0 is HTML, 1 RTF and
// 4 ASCII in these rows. findData gives -1 for a kind the box lacks, and the assertion stops
// before that index is used.
void chooseKind(TFimp& d, int kind)
{
    const int entry = d.CBformato->findData(kind);
    ASSERT_GE(entry, 0) << kind;
    chooseItem(d.CBformato, entry);
}

// Brings the dialog to the import folder from whatever tab or folder the row before left. The
// folder tab comes first because the edit and the button must be showing to be typed into and
// clicked.
void showImportFolder(Walk& w, TFimp& d)
{
    clickTab(d.Tabs, d.TSpath);
    typeInto(d.Edit1, QString::fromStdString((importFolder(w) / "").string()));
    click(d.BCerca);
    pump();
}

QAbstractItemView& files(TFimp& d) { return d.OzFileListView1->CurrentView(); }

// Reduces each full path in column 0 to its file name, in list order, so that rows can compare
// against fixed names whatever the temporary folder is. The path ".../daimportare/primo.txt" gives
// "primo.txt".
std::vector<std::string> chosen(TFimp& d)
{
    std::vector<std::string> all;
    for (int i = 0; i < d.FilesScelti->topLevelItemCount(); ++i)
        all.push_back(fs::path(d.FilesScelti->topLevelItem(i)->text(0).toStdString()).filename().string());
    return all;
}

// Visits live pages only, while ObjectCount counts slots. It is used on the open book and on the
// saved one, so both sides of a comparison are counted the same way.
int livePages(TXBKset& set)
{
    int n = 0;
    set.ForEachLive(testoHtml, [&](TXBKoggetto&) { ++n; });
    return n;
}

// These rows share one open dialog and build on each other: BCerca sets the folder, CBformato the
// ASCII kind, and the rows on the chosen files end with primo.txt alone, which is what the closing
// "Importa" takes in. Moving or dropping a row changes what the later ones find.
std::vector<Control<TFimp>> importControls()
{
    return {
        {"form", "\"Importazione\" on RTF pages, the folder tab; no notice, no link-following tab",
         [](Walk&, TFimp& d) {
             EXPECT_EQ(d.windowTitle(), QStringLiteral("Importazione"));
             EXPECT_EQ(d.CBformato->currentData().toInt(), 1);
             EXPECT_EQ(d.Tabs->currentWidget(), d.TSpath);
             EXPECT_FALSE(d.PanelImp->isVisible());
             // The tab is hidden and not removed, so indexOf still finds it. The HTML opening
             // below expects the same tab to be visible once kind 0 is chosen.
             EXPECT_FALSE(d.PathTabs->isTabVisible(d.PathTabs->indexOf(d.TSrecur)));
             EXPECT_FALSE(d.ProgressBar1->isVisible());
         }},
        {"BCerca", "the folder typed shows its RTF files: none here",
         [](Walk& w, TFimp& d) {
             showImportFolder(w, d);
             // rowShowing gives -1 when no row has the text. The file is on disk, so its absence
             // shows that the RTF kind filters the list.
             EXPECT_EQ(rowShowing(files(d), QStringLiteral("primo.txt")), -1);
         }},
        {"CBformato", "\"ASCII\" shows the text files of the folder",
         [](Walk& w, TFimp& d) {
             chooseKind(d, 4);
             showImportFolder(w, d);
             EXPECT_NE(rowShowing(files(d), QStringLiteral("primo.txt")), -1);
             EXPECT_EQ(rowShowing(files(d), QStringLiteral("inizio.htm")), -1);
         }},
        {"BAggiungiFile", "the file chosen joins the files to import, in lower case with its folder",
         [](Walk& w, TFimp& d) {
             clickRowShowing(files(d), QStringLiteral("primo.txt"));
             click(d.BAggiungiFile);
             EXPECT_EQ(chosen(d), std::vector<std::string> {"primo.txt"});
             EXPECT_EQ(d.FilesScelti->topLevelItem(0)->text(0).toStdString(), (importFolder(w) / "primo.txt").string());
             // The file is still selected in the folder list, so this second click offers a
             // duplicate. The list has to stay at one entry.
             click(d.BAggiungiFile);
             EXPECT_EQ(chosen(d).size(), 1u);
         }},
        {"OzFileListView1", "a double click adds the file",
         [](Walk&, TFimp& d) {
             // The last argument is the number of clicks. The new file goes below the one already
             // chosen, and the next row relies on that order.
             clickRowShowing(files(d), QStringLiteral("secondo.txt"), 2);
             EXPECT_EQ(chosen(d), (std::vector<std::string> {"primo.txt", "secondo.txt"}));
         }},
        {"BcancFil", "the chosen file selected is taken off the list",
         [](Walk&, TFimp& d) {
             // Rows count from 0: primo.txt is row 0 and secondo.txt row 1, so the removal must
             // leave primo.txt.
             clickRow(*d.FilesScelti, 1);
             click(d.BcancFil);
             EXPECT_EQ(chosen(d), std::vector<std::string> {"primo.txt"});
         }},
        {"FilesScelti", "Delete takes the selected file off the list too",
         [](Walk&, TFimp& d) {
             // The file just removed is added again to have something to delete. This also shows
             // that a file taken off the list can be chosen once more.
             clickRowShowing(files(d), QStringLiteral("secondo.txt"), 2);
             clickRow(*d.FilesScelti, 1);
             QTest::keyClick(d.FilesScelti, Qt::Key_Delete);
             EXPECT_EQ(chosen(d), std::vector<std::string> {"primo.txt"});
         }},
        {"Bnuovacart", "\"Nuova cartella\" makes that folder in the one shown",
         [](Walk& w, TFimp& d) {
             click(d.Bnuovacart);
             EXPECT_TRUE(fs::is_directory(importFolder(w) / "Nuova cartella"));
         }},
        {"ToolbarButton972", "\"Reload\" shows a file written meanwhile",
         [](Walk& w, TFimp& d) {
             // The unnamed stream closes at the end of this statement, so the text is on disk
             // before the reload reads the folder.
             std::ofstream(importFolder(w) / "terzo.txt") << "terzo";
             click(d.ToolbarButton972);
             EXPECT_NE(rowShowing(files(d), QStringLiteral("terzo.txt")), -1);
         }},
        {"SpeedButton12", "\"Directory precedente\" shows the parent folder and names it in \"Directory:\"",
         [](Walk& w, TFimp& d) {
             click(d.SpeedButton12);
             // Both sides are normalised, so doubled separators or dots make no difference. The
             // closing separator does survive normalising, so the dialog has to name the folder
             // with one.
             EXPECT_EQ(fs::path(d.Edit1->text().toStdString()).lexically_normal(),
                       (w.config.folder() / "").lexically_normal());
             EXPECT_NE(rowShowing(files(d), QStringLiteral("daimportare")), -1);
             // Leaves the list on the import folder again for the rows that follow.
             showImportFolder(w, d);
         }},
        {"TSopzioni", "the options of the kind go to its settings when the kind changes",
         [](Walk&, TFimp& d) {
             clickTab(d.Tabs, d.TSopzioni);
             click(d.Cbgif);
             click(d.CBsummary);
             click(d.CBcomune);
             click(d.CBskipTable);
             typeInto(d.ENumParPerPag, QStringLiteral("50"));
             typeInto(d.Etit, QStringLiteral("3"));
             // Leaving kind 4 is what writes its options. The edits above were made under that
             // kind, so they must turn up under "imp\4" and not under the kind chosen now.
             chooseKind(d, 1);
             EXPECT_EQ(ReadSubOption("imp\\4", "allToGif"), "1");
             EXPECT_EQ(ReadSubOption("imp\\4", "summary"), "1");
             EXPECT_EQ(ReadSubOption("imp\\4", "comune"), "1");
             EXPECT_EQ(ReadSubOption("imp\\4", "skiptable"), "1");
             EXPECT_EQ(ReadSubOption("imp\\4", "numParPerPag"), "50");
             EXPECT_EQ(ReadSubOption("imp\\4", "titLevel"), "3");
             // Kind 1 keeps options of its own, so the box must be clear here. Going back to kind
             // 4 then has to tick it again and bring back the 50, which tests reading as well as
             // writing.
             EXPECT_FALSE(d.Cbgif->isChecked());
             chooseKind(d, 4);
             EXPECT_TRUE(d.Cbgif->isChecked());
             EXPECT_EQ(d.ENumParPerPag->text(), QStringLiteral("50"));
             // Back to the defaults, for the import below.
             click(d.Cbgif);
             click(d.CBsummary);
             click(d.CBcomune);
             click(d.CBskipTable);
             typeInto(d.ENumParPerPag, QStringLiteral("100"));
         }},
        {"BcoloreSfondo", "the colour chosen fills the background shape",
         [](Walk& w, TFimp& d) {
             // The colour is queued before the click, because the click itself asks for it and
             // takes the answer from the queue.
             w.dialogs->colours.push_back(QColor(0, 128, 0));
             click(d.BcoloreSfondo);
             EXPECT_EQ(d.SColSfondo2->palette().color(QPalette::Window), QColor(0, 128, 0));
         }},
    };
}

std::uint32_t pageColour(TXBKoggetto* page) { return std::as_const(*page).Record().Page().BackgroundColour(); }

std::vector<Opening> importOpenings()
{
    // One holder serves the four openings of this list. Each setup fills it and each homeBack
    // empties it, so the openings have to run one after another.
    auto home = std::make_shared<std::optional<test::ScopedEnv>>();
    return {
        modal<TFimp>("Importa1", filesToImport(home), importControls(),
                     {"BOk", "\"Importa\": the text file becomes a page with the colour chosen, shown and saved",
                      [](Walk&, TFimp& d) { click(d.BOk); }},
                     homeBack(home, [](Walk& w) {
                         EXPECT_EQ(doc(w).ObjectCount(testoHtml), w.pageBefore + 1);
                         EXPECT_NE(w.text().find("Testo del primo file"), std::string::npos) << w.text();
                         TXBKoggetto* page = doc(w).GetObject(testoHtml, w.page());
                         ASSERT_NE(page, nullptr);
                         // The mask drops the top byte. Green 128 is 0x80 in the middle byte,
                         // giving 0x008000, and as red and blue are both 0 the value reads the
                         // same in either byte order.
                         EXPECT_EQ(pageColour(page) & 0xFFFFFF, 0x008000u);
                         // No save is triggered here, so equal counts mean that the import itself
                         // stored the book.
                         EXPECT_EQ(livePages(*savedBook(w)), livePages(doc(w)));
                     })),
        modal<TFimp>("Importa1", filesToImport(home),
                     {{"BOk", "with no file chosen: \"Occorre scegliere almeno un file\", the dialog stays",
                       [](Walk& w, TFimp& d) {
                           chooseKind(d, 4);
                           showImportFolder(w, d);
                           // The list of chosen files is empty in this fresh dialog. Clearing the
                           // selection in the folder list as well leaves neither a chosen nor a
                           // highlighted file.
                           files(d).clearSelection();
                           click(d.BOk);
                           EXPECT_TRUE(d.isVisible());
                           // back() on an empty list is undefined, so a missing message has to
                           // stop the row here.
                           ASSERT_FALSE(w.dialogs->boxes.texts().empty());
                           EXPECT_EQ(w.dialogs->boxes.texts().back(), "Occorre scegliere almeno un file");
                       }}},
                     {"BAnnulla", "Cancel imports nothing and still stores the kind's settings",
                      [](Walk& w, TFimp& d) {
                          showImportFolder(w, d);
                          click(d.BAnnulla);
                      }},
                     homeBack(home, [](Walk& w) {
                         EXPECT_EQ(doc(w).ObjectCount(testoHtml), w.pageBefore);
                         EXPECT_FALSE(w.form->IsModified());
                         // The kind is still 4 from the row before, hence this key. The stored
                         // path carries the closing separator of the folder typed.
                         EXPECT_EQ(ReadSubOption("imp\\4", "impPathInWindow"), (importFolder(w) / "").string());
                     })),
        modal<TFimp>("Importa1", filesToImport(home),
                     {
                         {"TSrecur", "the HTML kind offers the link-following tab, its start from the folder",
                          [](Walk& w, TFimp& d) {
                              chooseKind(d, 0);
                              showImportFolder(w, d);
                              EXPECT_TRUE(d.PathTabs->isTabVisible(d.PathTabs->indexOf(d.TSrecur)));
                              clickTab(d.PathTabs, d.TSrecur);
                              EXPECT_EQ(fs::path(d.Eroot->text().toStdString()).lexically_normal(),
                                        (importFolder(w) / "").lexically_normal());
                          }},
                         {"SpeedButton4", "\"...\" puts the page chosen as the start",
                          [](Walk& w, TFimp& d) {
                              w.dialogs->files.push_back(importFolder(w) / "inizio.htm");
                              click(d.SpeedButton4);
                              EXPECT_EQ(d.Eroot->text().toStdString(), (importFolder(w) / "inizio.htm").string());
                          }},
                         {"ELivelli", "0 levels: \"Determina lista\" lists the start page alone, \"(1)\"",
                          [](Walk&, TFimp& d) {
                              typeInto(d.ELivelli, QStringLiteral("0"));
                              click(d.BDetLista);
                              // The count label is empty until the list is complete, so its text
                              // marks the end of the work. The wait keeps events running and gives
                              // up after 10 seconds.
                              ASSERT_TRUE(QTest::qWaitFor([&] { return !d.LabNum->text().isEmpty(); }, 10000));
                              EXPECT_EQ(d.LVpages->topLevelItemCount(), 1);
                              EXPECT_EQ(d.LabNum->text(), QStringLiteral("(1)"));
                          }},
                         {"BDetLista", "3 levels: the start page and the two reached by links before the last level, \"(3)\"",
                          [](Walk&, TFimp& d) {
                              typeInto(d.ELivelli, QStringLiteral("3"));
                              // Without this the "(1)" of the row before would end the wait at
                              // once, and the old list would be counted.
                              d.LabNum->clear();
                              click(d.BDetLista);
                              ASSERT_TRUE(QTest::qWaitFor([&] { return !d.LabNum->text().isEmpty(); }, 10000));
                              EXPECT_EQ(d.LVpages->topLevelItemCount(), 3);
                              EXPECT_EQ(d.LabNum->text(), QStringLiteral("(3)"));
                          }},
                         {"BLevaPag", "the page selected leaves the list",
                          [](Walk&, TFimp& d) {
                              // Row 2 is the third page of the chain. Two pages stay listed, and
                              // the closing check expects exactly those two in the book.
                              clickRow(*d.LVpages, 2);
                              click(d.BLevaPag);
                              EXPECT_EQ(d.LVpages->topLevelItemCount(), 2);
                          }},
                     },
                     {"BOk", "\"Importa\" from the link-following tab: the listed pages join the book",
                      [](Walk&, TFimp& d) { click(d.BOk); }},
                     homeBack(home, [](Walk& w) {
                         EXPECT_EQ(livePages(doc(w)), w.pageBefore + 2);
                         EXPECT_NE(w.text().find("Pagina iniziale"), std::string::npos) << w.text();
                     })),
        modal<TFimp>("Importa1", filesToImport(home),
                     {{"drop", "text files dropped from the desktop: the first chooses ASCII, both are listed",
                       [](Walk& w, TFimp& d) {
                           auto* mime = new QMimeData;
                           mime->setUrls({QUrl::fromLocalFile(QString::fromStdString((importFolder(w) / "primo.txt").string())),
                                          QUrl::fromLocalFile(QString::fromStdString((importFolder(w) / "secondo.txt").string()))});
                           dropOn(d, *mime);
                           delete mime;
                           // The row chooses no kind itself, so the 4 can only come from the files
                           // dropped.
                           EXPECT_EQ(d.CBformato->currentData().toInt(), 4);
                           EXPECT_EQ(chosen(d), (std::vector<std::string> {"primo.txt", "secondo.txt"}));
                       }},
                      {"drop", "an HTML file dropped does nothing",
                       [](Walk& w, TFimp& d) {
                           auto* mime = new QMimeData;
                           mime->setUrls({QUrl::fromLocalFile(QString::fromStdString((importFolder(w) / "ultima.htm").string()))});
                           // dropOn also asserts that the drag is accepted on entering, so an HTML
                           // file is expected to be turned away at the drop and not before. The
                           // two files of the row above must stay.
                           dropOn(d, *mime);
                           delete mime;
                           EXPECT_EQ(chosen(d).size(), 2u);
                       }}},
                     {"BOk", "\"Importa\": one page per text file",
                      [](Walk&, TFimp& d) { click(d.BOk); }},
                     homeBack(home, [](Walk& w) { EXPECT_EQ(livePages(doc(w)), w.pageBefore + 2); })),
    };
}

// Point 8 of the issue: the folder box under "Directory:" names the folder and moves the list.
std::vector<Opening> importFolderBoxOpenings()
{
    auto home = std::make_shared<std::optional<test::ScopedEnv>>();
    return {
        modal<TFimp>("Importa1", filesToImport(home),
                     {{"OzFileComboBox1", "the folder box names the folder the list shows; choosing its parent moves the list",
                       [](Walk& w, TFimp& d) {
                           chooseKind(d, 4);
                           showImportFolder(w, d);
                           EXPECT_GT(d.OzFileComboBox1->count(), 0);
                           EXPECT_TRUE(d.OzFileComboBox1->currentText().contains(QStringLiteral("daimportare")));
                           // The parent is the entry just above the current one: from index 3 it
                           // is 2. An index of 0 would give -1, which the assertion stops before
                           // anything is chosen.
                           const int parent = d.OzFileComboBox1->currentIndex() - 1;
                           ASSERT_GE(parent, 0);
                           chooseItem(d.OzFileComboBox1, parent);
                           // The import folder appears as an entry only when its parent is listed,
                           // so finding it shows that the list has moved up.
                           EXPECT_NE(rowShowing(files(d), QStringLiteral("daimportare")), -1);
                       }}},
                     {"BAnnulla", "closed", [](Walk&, TFimp& d) { click(d.BAnnulla); }}, homeBack(home)),
    };
}

} // namespace

// The functions are handed over uncalled, so the openings are built when the walk asks for them.
// The folder box has an entry of its own beside the main one for the same dialog.
std::vector<DialogRows> ImportDialogs()
{
    return {
        {"TFimp", importOpenings},
        {"TFimpFolderBox", importFolderBoxOpenings},
    };
}

} // namespace kq::dialogwalk
