// The writer's menus, pop-up menus, toolbars and keys, checked on the shown
// main window against what the writer's vocabulary says.
#include "components/qt/CommandTable.h"
#include "components/qt/TOzSpinButton.h"
#include "components/qt/TOzSpinEdit.h"
#include "components/qt/TOzToolBar97.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "model/qt/ProgramServices.h"
#include "model/u3UtilsOptions.h"
#include "platform/qt/RecordingLauncher.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"
#include "tests/support/WhenModalShows.h"
#include "writer/FileChooser.h"
#include "writer/HelpFiles.h"
#include "writer/MainMenus.h"
#include "writer/StartWriter.h"
#include "writer/TFabout.h"
#include "writer/dialogs/search/TFTrovaFile.h"
#include "writer/dialogs/search/TFcerca.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cctype>

#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;
using kq::CommandAction;
using kq::CommandMenu;
using kq::writer::StartWriter;
using kq::writer::TMainForm;

// One expected menu entry. MainMenuMatchesTheVocabulary looks each row up by name in the running
// window and compares the caption, the keys and the visibility with what it finds.
struct MenuRow {
    // The command's name, used for the lookup. For a plain item it must also be the action's
    // object name; for a submenu that is not checked.
    const char* name;
    // The text with its & mnemonic marks, compared character for character in UTF-8. A submenu's
    // text is read from the menu's title, an item's from its action.
    const char* caption;
    // The vocabulary's own key in Qt's portable notation, or an empty string for none. A second
    // key from kSecondKeys is added to it by the test.
    const char* key;
    // This is the entry's own flag and says nothing of its parents. ProprietaFloating1 is false
    // here although Cornicelibera1, the menu above it, is hidden: the item would show as soon as
    // that menu does.
    bool hidden;
};

// The main menu as the writer shows it in edit mode after start-up.
const MenuRow kMainMenu[] = {
    {"FileMenu", "&File", "", false},
    {"FileNewItem", "&Nuovo ebook", "Ctrl+N", false},
    {"Nuovoda1", "N&uovo da...", "", false},
    {"FileOpenItem", "&Apri ebook", "Ctrl+F12", false},
    {"Importa1", "&Importa/apri pagine...", "", false},
    {"Nuovapagina2", "Aggiungi nuova pagina", "", false},
    {"Trovafile1", "&Trova file...", "Ctrl+F10", false},
    {"FileSaveItem", "&Salva ebook", "Ctrl+S", false},
    {"SaveSFXebook1", "Salva ebook autoinstallante", "", false},
    {"FileSaveAsItem", "Salva &con nome...", "", false},
    {"Salvacomemodello1", "Salva come mo&dello...", "", false},
    {"Esporta1", "Esp&orta pagine...", "Ctrl+E", false},
    {"Listapagine1", "&Lista pagine...", "", false},
    {"Impostastampante1", "I&mposta stampante...", "", false},
    {"Impostamargini1", "Imposta mar&gini...", "", false},
    {"FilePrintItem", "Stam&pa...", "", false},
    {"Stampapaginacorrente1", "Stampa pagina corrente", "", false},
    {"Stampatutte1", "Stampa tutte", "", false},
    {"FileExitItem", "&Esci", "Alt+X", false},
    {"EditMenu", "&Modifica", "", false},
    {"EditUndoItem", "&Undo", "Alt+Backspace", false},
    {"EditRedoItem", "&Annulla undo", "", true},
    {"EditCutItem", "&Taglia", "Shift+Del", false},
    {"EditCopyItem", "&Copia", "Ctrl+Ins", false},
    {"EditPasteItem", "&Incolla", "Shift+Ins", false},
    {"Incollapaginada1", "Incolla &pagina da...", "Ctrl+Shift+F4", false},
    {"Selezionabrano1", "&Seleziona tutto", "Ctrl+F2", false},
    {"Cerca1", "&Cerca", "", false},
    {"Cercasostituisci1", "&Cerca...", "Ctrl+F", false},
    {"CercaSostituisci2", "Cerca / &Sostituisci...", "Ctrl+R", false},
    {"Ripetiultimaricerca1", "&Ripeti ultima ricerca nella pagina", "F3", false},
    {"Ripetinellipertesto1", "Ripeti nell'eboo&k", "F4", false},
    {"Cercaperparolachiave1", "Cerca per parola c&hiave...", "Ctrl+F3", false},
    {"Cercaconoperatori1", "Cerca con &operatori...", "", false},
    {"Cornicelibera1", "C&ornice libera", "", true}, // shown while its object is current
    {"ProprietaFloating1", "&Proprietà...", "", false},
    {"EditaFloating1", "&Edita...", "", false},
    {"Precedente2", "P&recedente...", "", false},
    {"Bottone2", "&Bottone", "", true}, // shown while its object is current
    {"ProprietaBottoni1", "&Proprietà...", "", false},
    {"SeguicollegamentoBtn1", "&Segui collegamento...", "", false},
    {"Immagine2", "&Immagine", "", true}, // shown while its object is current
    {"ProprietaImmag1", "&Proprietà...", "", false},
    {"Aggiungizona1", "&Aggiungi zona", "", false},
    {"N1001", "100%", "", false},
    {"N501", "50%", "", false},
    {"Edita2", "&Edita...", "", false},
    {"Definiscicollegamento1", "&Definisci collegamento...", "", false},
    {"Definiscicollegamentospeciale1", "De&finisci collegamento speciale...", "", false},
    {"Collegamentospecialevelocea3", "Collegamento speciale &veloce a", "", false},
    {"Copertina4", "Copertina", "", false},
    {"Seguicollegamento2", "&Segui collegamento", "", false},
    {"Inserisci1", "&Inserisci", "", false},
    {"Simbolo1", "&Simbolo...", "Shift+F2", false},
    {"Filesditesto1", "&Files di testo...", "", false},
    {"Immagine1", "&Immagine/mappa...", "Ctrl+I", false},
    {"Tabella1", "&Tabella...", "Ctrl+T", false},
    {"Corniceindipendente1", "C&ornice indipendente...", "", false},
    {"Animazione1", "&Animazione/suono...", "", false},
    {"DiPagina1", "&Funzioni di pagina", "", false},
    {"Diapositive1", "&Diapositive...", "", false},
    {"Lanciafinestre1", "&Lancia/chiudi finestre...", "", false},
    {"Meta1", "&Meta...", "", true},
    {"Adiniziopagina1", "Ad &inizio pagina...", "", false},
    {"Annotazioni1", "Annota&zioni...", "", false},
    {"Componentepersonalizzato1", "Componente &personalizzato...", "", true},
    {"Indice1", "Indice...", "", false},
    {"Collegamentoautoreferente1", "Collegamento autore&ferente", "Shift+F6", false},
    {"Nuovapagina1", "&Nuova pagina...", "Ctrl+Shift+N", false},
    {"Ancora1", "Anco&ra", "Shift+F5", false},
    {"Collegamento1", "Co&llegamento...", "Ctrl+F5", false},
    {"Collegamentospeciale1", "&Collegamento speciale...", "F5", false},
    {"Collegamentospecialevelocea1", "Collegamento speciale &veloce a", "", false},
    {"Copertina2", "Copertina", "", false},
    {"Tabella2", "T&abella", "", true}, // shown while its object is current
    {"Propriet1", "&Proprietà tabella/caselle...", "", false},
    {"Righe2", "&Righe...", "", false},
    {"Aggiungiriga2", "&Aggiungi riga", "", false},
    {"Eliminariga2", "&Elimina riga", "", false},
    {"Colonne2", "Colo&nne...", "", false},
    {"Aggiungicolonna2", "&Aggiungi colonna", "", false},
    {"Eliminacolonna2", "&Elimina colonna", "", false},
    {"Aggiungi3", "&Aggiungi...", "", false},
    {"Selezionatabella2", "&Seleziona tabella", "", false},
    {"Selezionatutto4", "&Seleziona brano in casella", "", false},
    {"Formato1", "Fo&rmato", "", false},
    {"Carattere1", "&Carattere...", "", false},
    {"ApiciPedici1", "&Apici - Pedici", "", false},
    {"Normale1", "N&ormale", "", false},
    {"Apice1", "&Apice", "", false},
    {"Pedice1", "&Pedice", "", false},
    {"Stili1", "&Stili...", "", false},
    {"Stileparagrafo1", "S&tile paragrafo...", "", false},
    {"Nuovostile1", "&Nuovo stile...", "", false},
    {"Riformatta1", "&Riformatta", "Ctrl+F6", false},
    {"Proprietcollegamento2", "Proprietà c&ollegamento...", "", false},
    {"Seguicollegamentodoppioclic1", "Segui colle&gamento (doppio clic)...", "F9", false},
    {"Proprietpagina3", "&Proprietà pagina...", "Ctrl+F11", false},
    {"Caricadisposizionecornici3", "Carica &disposizione cornici...", "", false},
    {"Gestionecorniciavanzata1", "&Gestione avanzata disposizione cornici...", "", false},
    {"Testataepidipagina1", "&Intestazione e piè di pagina...", "", false},
    {"Nessunaintestazione2", "Nessuna intestazione", "Shift+F3", true},
    {"Nessunpidipagina2", "Nessun piè di pagina", "Shift+F4", true},
    {"Ipertesto1", "Iper&testo", "", false},
    {"Proprietaipertesto1", "&Proprietà dell'ipertesto corrente...", "", false},
    {"Parolechiave1", "Parole c&hiave...", "Ctrl+K", false},
    {"Copertina1", "&Copertina", "", false},
    {"Sommario1", "&Sommario", "", false},
    {"Sololettura1", "Solo &lettura", "F11", false},
    {"Mostracornici1", "&Mostra cornici", "", false},
    {"Indietro1", "P&agina precedente", "", false},
    {"Avanti1", "Pagi&na seguente", "", false},
    {"Pagina11", "Pagina +1", "Ctrl++", false},
    {"Pagina12", "Pagina -1", "Ctrl+-", false},
    {"Vaiapagina1", "&Vai a pagina", "", false},
    {"Sceglidaanteprima1", "&Scegli da anteprima...", "", false},
    {"Cancellapagine1", "&Cancella pagine...", "", false},
    {"Slides1", "&Diapositive...", "", false},
    {"Ricaricapagina1", "Ricarica pa&gina", "", true},
    {"Ricercheipertestualiecancellazioni1", "&Ricerche ipertestuali...", "", false},
    {"Diagrammadeicollegamenti1", "&Esplorazione dei collegamenti...", "", false},
    {"Ordinepredefinitopagine1", "&Ordine predefinito pagine - tabella contenuti...", "", false},
    {"Albumimmaginiefiles1", "&Album immagini - files - pagine e cancellazioni...", "F12", false},
    // Ctrl+F12 is the open command's alone.
    {"Paginedellipertesto1", "Tutte le pagine dell'&ipertesto...", "", false},
    {"Opzioni1", "&Strumenti", "", false},
    {"Controlloortografia1", "&Controllo ortografia pagina...", "F7", false},
    {"Controlloortografiaipertesto1", "Controllo ortografia &ipertesto...", "Ctrl+F7", false},
    {"Toolbars1", "&Toolbars...", "", false},
    {"Finestre1", "&Finestre...", "Alt+0", false},
    {"Opzionidelprogramma1", "&Opzioni del programma...", "", false},
    {"HelpMenu", "&?", "", false},
    {"HelpContentsItem", "&Indice", "", true},
    {"HelpSearchItem", "&Cerca aiuto su...", "", true},
    {"HelpAboutItem", "&Informazioni...", "", false},
    {"Mostrademo1", "Mostra &presentazione veloce...", "", false},
    // At show the help item takes F1 and the examples item goes out of sight without it.
    {"Esempi1", "Help - &Esempi...", "", true},
    {"Esempiineditor1", "Esempi (in editor)...", "", false},
    {"Help1", "&Help...", "F1", false},
    // The maker's pages show once their addresses are set.
    {"LealtreversionidiQuil1", "Altri programmi della Morvane (online)...", "", true},
    {"Contactus1", "Scrivici (online)...", "", true},
};

// The usual keys added beside the vocabulary's own, where it leaves them free.
const std::map<std::string_view, const char*> kSecondKeys = {
    {"FileOpenItem", "Ctrl+O"},  {"FileExitItem", "Ctrl+Q"},  {"FilePrintItem", "Ctrl+P"},
    {"Indietro1", "Alt+Left"},   {"Avanti1", "Alt+Right"},    {"EditUndoItem", "Ctrl+Z"},
    {"EditCutItem", "Ctrl+X"},   {"EditCopyItem", "Ctrl+C"},  {"EditPasteItem", "Ctrl+V"},
};

// The commands built so far; every other item waits, disabled.
const std::set<std::string> kWired = {
    "FileNew",         "FileOpen",          "FileSave",          "FileSaveAs",       "Salvacomemodello1Click",
    "FileExit",        "UndoButtonClick",   "UndoDropClick",     "EditCut",          "EditCopy",
    "EditPaste",       "EditButtonClick",   "Sololettura1Click", "CoverButtonClick", "SummaryButtonClick",
    "HelpAbout",       "BPrecedenteClick",  "BseguenteClick",    "HistoryComboClick", "SaveSFXebook1Click",
    // Search, keywords, link exploration and the file finder.
    "CercaKeyButtonClick", "Cercaconoperatori1Click", "Cercasostituisci1Click", "CercaSostituisci2Click",
    "Ripetiultimaricerca1Click", "Ripetinellipertesto1Click", "KeyPageButtonClick", "Trovafile1Click",
    "Ricercheipertestualiecancellazioni1Click", "Diagrammadeicollegamenti1Click",
    // The program options.
    "Opzionidelprogramma1Click",
    // The link commands.
    "LinkButtonClick", "LinkImmagineClick", "LinkZoneClick", "Definiscicollancora1Click",
    "Collegamentoautoreferente1Click", "Seguicollegamentodoppioclic1Click", "Seguicollegamento1Click",
    "SeguiGenLinkClick", "SeguiCollZoneClick",
    // Paragraph and character formatting.
    "RiduciRientroButtonClick", "AumentaRientroButtonClick", "AlignButtonClick", "BulletsButtonClick",
    "Riformatta1Click", "ParStyleClick", "SelectFont", "FontNameClick", "FontColorClick", "ApplyFontSize",
    "Normale1Click", "Apice1Click", "Pedice1Click", "BoldButtonClick", "ItalicButtonClick",
    // The style editor.
    "StyleParButtonClick", "Stileparagrafo1Click", "Nuovostile1Click",
    // Printing, the printer and margin setup and the default page order.
    "FilePrint", "Stampatutte1Click", "Ordinepredefinitopagine1Click", "Stampapaginacorrente1Click",
    "Impostastampante1Click", "Impostamargini1Click",
    // Special links.
    "Collegamentospeciale1Click", "DefCollSpecZoneClick", "DefCollSpecImageClick", "Proprietcollegamento1Click",
    "Proprietcollegamento2Click",
    // The page, view and object commands whose dialogs are built.
    "PageNumberChange", "Pagina11Click", "ScegliDaAnteprima1Click", "VaiATestata1Click", "VaiAPie1Click",
    "Nessunaintestazione1Click", "Nessunpidipagina1Click", "Ricaricapagina1Click", "Mostracornici1Click",
    "Editacornicedasola1Click", "Selezionabrano1Click", "Selezionatutto3Click", "CopiaSfondoincartellaappuntiClick",
    "Stampacorrentecornice1Click", "NuovaPaginaClick", "Incollapaginada1Click", "Proprietaipertesto1Click",
    "Img50percClick", "Img100percClick", "AddClickZoneClick", "CancelClickZoneClick", "SecondoPianoClick",
    "PrimoPianoClick", "Selezionatabella1Click", "Aggiungicolonna1Click", "Aggiungiriga1Click",
    "Eliminariga1Click", "Eliminacolonna1Click", "DiPagina1Click",
    // The new table, the table properties and adding rows and columns.
    "TableButtonClick", "ProprietaTabellaClick", "Aggiungi1Click",
    // Frame layout files and the frame-set properties on its templates tab.
    "SalvaDispCorniciClick", "Caricadisposizionecornici1Click", "Caricadisposizionecornici2Click",
    // Object properties, floating frames, inserted objects, pop-ups and spelling.
    "ProprietaOggettoInClick", "ProprietaBottoniClick", "ProprietaSempliceClick", "PrecedenteFloatClick",
    "ProprietaFloatingClick", "EditaFloatingClick", "FloatingButtonClick", "InMezzoAlTestoClick",
    "SeguicollegamentoBtnClick", "Vaiapaginariferita1Click", "Segui1Click", "Vaiaprossimaslide1Click",
    "Controlloortografia1Click", "Controlloortografiaipertesto1Click", "AniButtonClick",
    "Componentepersonalizzato1Click", "MenuItem12Click",
    // Export and import.
    "BFileExportClick", "EsportaHtml1Click", "EsportaWinHelp1Click", "EsportaHtmlHelp1Click", "Importa1Click",
    "BFileImportClick",
    // The insert commands: images, anchors, symbols, the cover quick link.
    "ImageButtonClick", "Ancora1Click", "Copertina2Click", "Simbolo1Click",
    // The image properties and the frame-set properties, plugged into the page commands.
    "ProprietImmag1Click", "PropCornClick",
    // The album, deleting pages and editing a picture outside.
    "Albumimmaginiefiles1Click", "Cancellapagine1Click", "EditaImgClick",
    // A new hypertext from a template, and the Help menu.
    "Nuovoda1Click", "HelpContents", "HelpSearch", "Help1Click", "Esempi1Click", "Esempiineditor1Click",
    "LealtreversionidiQuil1Click", "Contactus1Click",
    // The slide-show editor and the index.
    "Slides1Click", "Indice1Click",
    // The toolbar and window lists, and the effect plug-in buttons.
    "Toolbars1Click", "Finestre1Click", "BPluginTextClick", "BPluginImgClick",
    // The file link's pop-up.
    "Editafile1Click",
    // The guided presentation.
    "Mostrademo1Click",
};
// Items whose state follows something else: the undo list, the page history.
const std::set<std::string_view> kFollowing = {"EditUndoItem", "UndoButton", "UndoDrop", "BPrecedente", "Bseguente",
                                               "Indietro1",    "Avanti1",
                                               // the spell checker having opened
                                               "Controlloortografia1", "Controlloortografiaipertesto1",
                                               // the selection: a text, a link, a zone
                                               "Collegamento1", "Collegamentoautoreferente1",
                                               "Seguicollegamentodoppioclic1", "LinkZone",
                                               // the style editor having joined
                                               "Stili1", "Stileparagrafo1", "Nuovostile1", "StyleParButton",
                                               // special links: a selection, a special link under the caret
                                               "Collegamentospeciale1", "Proprietcollegamento2",
                                               // the pop-up preparation: the next slide
                                               "Vaiaprossimaslide1"};

// Copy and cut everywhere follow the selection; undo follows the undo list.
bool followsSelection(std::string_view name)
{
    // A digit must follow the word directly, so Taglia3 and Copia3 match, while a bare Copia or a
    // name such as CopiaSfondo does not. The size is tested first because the digit is read at the
    // position just past the prefix. The cast is needed since isdigit is undefined for negative
    // char values.
    for (std::string_view prefix : {"Taglia", "Copia"})
        if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix &&
            std::isdigit(static_cast<unsigned char>(name[prefix.size()])))
            return true;
    // These names follow no pattern and are listed whole. The two undo buttons are here because
    // their state changes too, though with the undo list and not with the selection.
    return name == "CopyButton" || name == "CutButton" || name == "EditCopyItem" || name == "EditCutItem" ||
           name == "UndoButton" || name == "UndoDrop";
}

// Answers every question with "nothing chosen", so a command that asks for a file ends as if the
// user had cancelled and no file dialog stops the test.
class NoFiles final : public kq::writer::FileChooser {
public:
    // Counts the open questions alone; the save and password questions are answered without being
    // counted. KeysTriggerTheirItems uses it to see that the command behind Ctrl+F12 really ran.
    int opens = 0;
    std::optional<fs::path> chooseOpenFile(QWidget*, const fs::path&) override
    {
        ++opens;
        return std::nullopt;
    }
    std::optional<kq::writer::SaveChoice> chooseSaveFile(QWidget*, const fs::path&, const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<std::string> askEditPassword(QWidget*) override { return std::nullopt; }
};

// Gives each test its own options folder, data folder and message recorder, and keeps the running
// program in a member so that helpers and test bodies work on the same window. Tests call start(),
// then look commands up by name and trigger them through actions or real key clicks.
class MainMenus : public testing::Test {
protected:
    // The recorder takes the place of the services' messages before env gets them, so questions
    // asked during a test can be answered with boxes->answer and counted in boxes->calls().
    MainMenus()
    {
        auto services = kq::MakeProgramServices(kq::writer::kProgramName);
        services->messages = boxes;
        env.services = services;
        env.launcher = std::make_shared<kq::RecordingLauncher>();
    }

    // Gives a private copy of the example book, overwriting an earlier one of the same name. Tests
    // that save or change the document depend on this, since the example itself is shared.
    fs::path book(const std::string& name)
    {
        const fs::path file = config.folder() / name;
        fs::copy_file(kq::test::exampleBook(), file, fs::copy_options::overwrite_existing);
        return file;
    }

    // Starts the program and returns its window ready for key clicks. The reference stays good
    // until run is replaced by another start() or the fixture goes. Options a test wants to be
    // read at start-up have to be written before this call.
    TMainForm& start(std::vector<std::string> args = {})
    {
        // The new run is built before the assignment destroys the old one. A test that starts
        // twice therefore closes and finishes the first run itself, as
        // RecentDocumentsFollowTheFileMenu does.
        run = StartWriter(args, env);
        TMainForm& form = *run->mainForm();
        auto owned = std::make_unique<NoFiles>();
        // The plain pointer is taken before the move, because owned is empty afterwards and the
        // test still needs to read the counter.
        chooser = owned.get();
        form.SetFileChooser(std::move(owned));
        form.activateWindow();
        // Shortcuts reach a window only while it is active, so the key tests depend on this wait.
        // It is an EXPECT because an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        return form;
    }

    // Looks the name up among the actions first and then among the toolbars, so one list of names
    // can mix both. The two answers differ in kind: an action reports its own flag, even inside a
    // hidden menu, while a toolbar must really be on screen.
    static bool shown(TMainForm& form, const char* name)
    {
        if (QAction* a = CommandAction(form, name))
            return a->isVisible();
        if (QWidget* bar = kq::CommandToolbar(form, name))
            return bar->isVisible();
        // A name found in neither place is recorded as a failure. Returning false alone would let
        // a misspelt name pass in every check that expects something hidden.
        ADD_FAILURE() << name << " is missing";
        return false;
    }

    // The names of the actions each key click triggers.
    static std::vector<std::string> triggeredBy(TMainForm& form, int key, Qt::KeyboardModifiers mods)
    {
        std::vector<std::string> fired;
        std::vector<QMetaObject::Connection> links;
        // Listens to the window's direct child actions, whether or not they are expected to fire,
        // so a key that reaches two items or the wrong one shows up in the result.
        for (QAction* a : form.findChildren<QAction*>(Qt::FindDirectChildrenOnly))
            links.push_back(QObject::connect(a, &QAction::triggered, [&fired, a] {
                fired.push_back(a->objectName().toStdString());
            }));
        // The click is delivered before this returns, so fired is complete on the next line. The
        // command itself runs too, with whatever it does to the window.
        QTest::keyClick(&form, Qt::Key(key), mods);
        // The connections hold a reference to the local fired, so they must be cut before the
        // function returns; a later trigger would otherwise write to a vector that is gone.
        for (const auto& link : links)
            QObject::disconnect(link);
        return fired;
    }

    // The order of these members matters. data needs config.folder(), so config comes first; run
    // comes after everything the program uses and is thus destroyed before it.
    kq::test::TempConfig config;
    kq::test::StoredUserName userName;
    kq::test::ScopedEnv data{"XDG_DATA_HOME", (config.folder() / "data").string()};
    std::shared_ptr<kq::MessageBoxRecorder> boxes = std::make_shared<kq::MessageBoxRecorder>();
    kq::writer::WriterEnvironment env;
    std::unique_ptr<kq::writer::WriterRun> run;
    // Points into the chooser handed over to the window and owns nothing. It is null until start()
    // is called, and each start() sets it anew.
    NoFiles* chooser = nullptr;
};

// Compares the live menu with kMainMenu row by row. A missing entry stops the test, since the
// pointer is needed for the other checks; a wrong caption, key or visibility is reported and the
// loop goes on.
TEST_F(MainMenus, MainMenuMatchesTheVocabulary)
{
    TMainForm& form = start();
    for (const MenuRow& row : kMainMenu) {
        // Adds the entry's name to each failure inside the loop, where the line number alone would
        // not tell which row went wrong.
        SCOPED_TRACE(row.name);
        QAction* a = CommandAction(form, row.name);
        ASSERT_NE(a, nullptr);
        if (QMenu* menu = CommandMenu(form, row.name))
            EXPECT_EQ(menu->title().toStdString(), row.caption);
        else {
            EXPECT_EQ(a->objectName().toStdString(), row.name);
            EXPECT_EQ(a->text().toStdString(), row.caption);
        }
        // Empty sequences are left out, so an action with a blank shortcut counts as one without
        // keys.
        QStringList keys;
        for (const QKeySequence& key : a->shortcuts())
            if (!key.isEmpty())
                keys << key.toString(QKeySequence::PortableText);
        // The order counts: the vocabulary's key first, then the added one. FileOpenItem must give
        // Ctrl+F12, Ctrl+O, while FilePrintItem, with no key in its row, gives Ctrl+P alone.
        QStringList expected;
        // The table's text is parsed and written out again by Qt, so both sides use the same
        // spelling of a key whatever form the row was typed in.
        if (*row.key)
            expected << QKeySequence::fromString(QString::fromLatin1(row.key), QKeySequence::PortableText)
                            .toString(QKeySequence::PortableText);
        if (const auto extra = kSecondKeys.find(row.name); extra != kSecondKeys.end())
            expected << QString::fromLatin1(extra->second);
        EXPECT_EQ(keys, expected);
        // Wrapped in a string_view to compare the characters; comparing two const char pointers
        // would compare addresses.
        if (std::string_view(row.name) != "Esempiineditor1") { // follows the examples folder
            EXPECT_EQ(a->isVisible(), !row.hidden);
        }
    }
    // Internet1 has no row in the table, so its title and its hidden state are checked here. Being
    // hidden, it must still exist under its name.
    EXPECT_FALSE(CommandAction(form, "Internet1")->isVisible()) << "the publishing menu is hidden";
    EXPECT_EQ(CommandMenu(form, "Internet1")->title(), QStringLiteral("&Pubblica"));
    EXPECT_EQ(form.menuBar()->actions().front(), CommandMenu(form, "FileMenu")->menuAction());
}

// Walks the whole command table and compares enabled states with kWired. Adding a handler to the
// program without listing it there, or the reverse, fails here under the command's name.
TEST_F(MainMenus, OnlyBuiltCommandsAreEnabled)
{
    TMainForm& form = start();
    for (const kq::CommandEntry& e : kq::writer::WriterCommands()) {
        SCOPED_TRACE(e.name);
        // The set holds handler names, not item names, so several items that share a handler are
        // judged alike.
        const bool wired = kWired.count(e.handler) > 0;
        // Boxes are widgets in a toolbar and are fetched with CommandBox. Their enabled state must
        // equal wired exactly, with no exception for hidden ones, and the rest of the loop does
        // not apply to them.
        if (e.kind == kq::CommandKind::ComboBox || e.kind == kq::CommandKind::SpinBox) {
            QWidget* box = kq::CommandBox(form, e.name);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->isEnabled(), wired);
            continue;
        }
        // Other kinds in the table have no enabled state to compare with a handler, so the loop
        // passes over them.
        if (e.kind != kq::CommandKind::Item && e.kind != kq::CommandKind::Button)
            continue;
        QAction* a = CommandAction(form, e.name);
        ASSERT_NE(a, nullptr);
        // What these show depends on the selection, the undo list or similar at this moment, so
        // neither state would prove whether their command is wired. They are still required to
        // exist.
        if (kFollowing.count(e.name) || followsSelection(e.name))
            continue;
        if (!wired) {
            EXPECT_FALSE(a->isEnabled());
        } else if (a->isVisible()) {
            // A hidden action is also disabled.
            EXPECT_TRUE(a->isEnabled());
        }
    }
}

// Two actions holding the same key would make it ambiguous in Qt, and then neither is triggered.
// This search goes through all levels of children, unlike triggeredBy, which looks at the direct
// ones.
TEST_F(MainMenus, NoKeyIsHeldTwice)
{
    TMainForm& form = start();
    std::map<QString, QString> holder;
    for (QAction* a : form.findChildren<QAction*>())
        for (const QKeySequence& key : a->shortcuts()) {
            if (key.isEmpty())
                continue;
            const QString text = key.toString(QKeySequence::PortableText);
            // emplace leaves an existing entry as it is, so on a clash it->second still names the
            // first holder and the message can give both.
            const auto [it, fresh] = holder.emplace(text, a->objectName());
            EXPECT_TRUE(fresh) << text.toStdString() << " on " << it->second.toStdString() << " and "
                               << a->objectName().toStdString();
        }
    // Guards against a search that finds no actions or no keys, in which case the loop above would
    // pass without checking a thing.
    EXPECT_GT(holder.size(), 40u);
}

// Sends real key clicks to the window and expects exactly one action, the right one, for each. A
// shortcut that is merely listed on an action would not prove that the key arrives there.
TEST_F(MainMenus, KeysTriggerTheirItems)
{
    TMainForm& form = start();
    // Not built yet, so disabled: enabled here to see where their keys go.
    CommandAction(form, "Pagina11")->setEnabled(true);
    CommandAction(form, "Pagina12")->setEnabled(true);
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        const char* item;
    };
    // The last two rows repeat plus and minus with the keypad modifier, which is part of the key
    // event, so the numeric pad has to lead to the same items as the main keys.
    const Case cases[] = {
        {Qt::Key_F12, Qt::ControlModifier, "FileOpenItem"},
        {Qt::Key_Insert, Qt::ControlModifier, "EditCopyItem"},
        {Qt::Key_Delete, Qt::ShiftModifier, "EditCutItem"},
        {Qt::Key_Insert, Qt::ShiftModifier, "EditPasteItem"},
        {Qt::Key_Backspace, Qt::AltModifier, "EditUndoItem"},
        {Qt::Key_Plus, Qt::ControlModifier, "Pagina11"},
        {Qt::Key_Minus, Qt::ControlModifier, "Pagina12"},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, "Pagina11"},
        {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, "Pagina12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Copy and cut follow the selection, undo the undo list: enabled for the same reason, before each key.
        for (const char* name : {"EditCopyItem", "EditCutItem", "EditUndoItem"})
            CommandAction(form, name)->setEnabled(true);
        // Comparing whole vectors catches three faults at once: no trigger, a trigger of another
        // item, and the same item triggered twice.
        EXPECT_EQ(triggeredBy(form, c.key, c.mods), std::vector<std::string>{c.item});
    }
    // Counted over all the cases above, so Ctrl+F12 asked once and no other key in the table asked
    // for a file to open.
    EXPECT_EQ(chooser->opens, 1) << "Ctrl+F12 opens a document";
}

// Follows one window through save, new and exit, and counts the questions as it goes. The calls
// add up over the test: none after saving, one after Ctrl+N, two after the cancelled exit, three
// after the last one.
TEST_F(MainMenus, SaveNewAndExitKeys)
{
    const fs::path a = book("a.xbk");
    TMainForm& form = start({a.string()});
    // The flag is set by hand in place of a real edit; it is what makes a save visible and what
    // brings up the save question later.
    form.mainXBKset().SetModified(true);
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(form.mainXBKset().Modified()) << "Ctrl+S saved";
    EXPECT_TRUE(boxes->calls().empty());

    form.mainXBKset().SetModified(true);
    // The answer has to be ready before the key is sent, because the question is asked and
    // answered while the click is being handled.
    boxes->answer(kq::kIdNo);
    QTest::keyClick(&form, Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(boxes->calls().size(), 1u);
    // The question names the document by its full path, and it must be asked before the new ebook
    // replaces that name with kUntitled.
    EXPECT_EQ(boxes->calls().back().text, "Salvo le modifiche fatte a " + a.string() + "?");
    EXPECT_EQ(form.currentFile(), fs::path(kq::writer::kUntitled));

    // The new ebook starts out without changes to ask about, so the flag is set again. Cancel
    // leaves it set, which is why the second Alt+X asks once more without another call here.
    form.mainXBKset().SetModified(true);
    boxes->answer(kq::kIdCancel);
    QTest::keyClick(&form, Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(boxes->calls().size(), 2u);
    EXPECT_TRUE(form.isVisible()) << "Cancel keeps the window";
    boxes->answer(kq::kIdNo);
    QTest::keyClick(&form, Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(boxes->calls().size(), 3u);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(MainMenus, CoverSummaryAndAboutRunTheirCommands)
{
    TMainForm& form = start({book("a.xbk").string()});
    // Taken right after start, when the book shows its cover. The cover button must bring back
    // this same number after the summary was visited.
    const int cover = form.Editor().MainPageNumber();
    form.action("Sommario1")->trigger();
    const int summary = form.Editor().MainPageNumber();
    // GoSummaryPage moves the editor as well as returning the number. That is why the page reached
    // by the menu was saved in summary first; read afterwards, it would match in any case.
    EXPECT_EQ(summary, form.Editor().GoSummaryPage());
    form.action("CoverButton")->trigger();
    EXPECT_EQ(form.Editor().MainPageNumber(), cover);

    bool okShown = false;
    // The about window is modal, so trigger() below does not return until it closes. The timer has
    // to be set beforehand; it fires inside the dialog's own event loop and presses the button
    // from there.
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<kq::writer::TFabout*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        // Visibility is noted before the click, since the button is out of sight once the dialog
        // has closed, and checked after trigger() returns.
        okShown = about->BOk()->isVisible();
        about->BOk()->click();
    });
    form.action("HelpAboutItem")->trigger();
    EXPECT_TRUE(okShown);
}

TEST_F(MainMenus, ViewerHidesItsList)
{
    // The contact item stays hidden without an address, as its row in kMainMenu shows. The option
    // is stored before start() so that the viewer has a reason to show it.
    kq::WriteOption(kq::writer::kContactOption, "http://www.example.org/contatti");
    TMainForm& form = start({"/HELP", kq::test::exampleBook().string()});
    for (const char* name : {"EditMenu", "Inserisci1", "Formato1", "Ipertesto1", "Internet1", "Opzioni1", "Mostrademo1",
                             "Esempi1", "Esempiineditor1", "LealtreversionidiQuil1", "Nuovoda1", "FileNewItem",
                             "ToolbarSep9711", "EditButton", "ToolbarHistory", "Nrecent"})
        EXPECT_FALSE(shown(form, name)) << name;
    // These stay in the viewer. Checking them next to the hidden ones makes sure that the viewer
    // does not simply hide everything.
    for (const char* name : {"FileMenu", "FileOpenItem", "FileExitItem", "Cerca1", "HelpMenu", "HelpAboutItem", "Help1",
                             "Contactus1", "ToolbarFile"})
        EXPECT_TRUE(shown(form, name)) << name;
    EXPECT_EQ(CommandAction(form, "Help1")->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_TRUE(form.Editor().ReadOnly());
    // In the editor F11 switches between preview and edit mode. In the viewer the book has to stay
    // read-only after it.
    QTest::keyClick(&form, Qt::Key_F11);
    EXPECT_TRUE(form.Editor().ReadOnly()) << "Solo lettura does not leave the viewer";
}

// The viewer keeps its search menu, its search button and "Trova file...":
// each opens its window there too.
TEST_F(MainMenus, TheViewerSearchesAndFindsFiles)
{
    TMainForm& form = start({"/HELP", kq::test::exampleBook().string()});
    ASSERT_TRUE(form.viewerMode());
    for (const char* item : {"Cercasostituisci1", "Cercaconoperatori1", "Cercaperparolachiave1", "CercaKeyButton"}) {
        SCOPED_TRACE(item);
        // The search window stays open from the round before. Hiding it first makes the visibility
        // check below prove that this item opened it; in the first round there may be no window
        // yet.
        if (kq::TFcerca* open = form.searchWindow())
            open->hide();
        CommandAction(form, item)->trigger();
        ASSERT_NE(form.searchWindow(), nullptr);
        EXPECT_TRUE(form.searchWindow()->isVisible());
    }
    // Set up before the trigger, because the finder is modal and would hold the test. The callback
    // dismisses it as soon as it shows, and came() tells afterwards that it did.
    kq::test::WhenModalShows<kq::TFTrovaFile> finder([](kq::TFTrovaFile& d) { d.reject(); });
    CommandAction(form, "Trovafile1")->trigger();
    EXPECT_TRUE(finder.came());
    EXPECT_TRUE(boxes->texts().empty());
}

// Goes from edit mode to preview and back, and checks the same lists at each stage. The way back
// goes through F11 instead of the button, so both switches are tested against each other.
TEST_F(MainMenus, PreviewHidesTheEditOnlyItems)
{
    TMainForm& form = start();
    // The names mix menu items, separators, toolbar buttons and one toolbar; shown() sorts out
    // which is which. An item that should vanish in preview belongs in this list.
    const char* const editOnly[] = {
        "FileSaveItem", "SaveSFXebook1", "FileSaveAsItem", "Salvacomemodello1", "Importa1", "Listapagine1",
        "Nuovapagina2", "Esporta1", "N6", "BfileSave", "NewButton", "BFileExport", "EditUndoItem", "EditCutItem",
        "EditPasteItem", "Incollapaginada1", "EditSep", "CercaSostituisci2", "Inserisci1", "Formato1", "Opzioni1",
        "Proprietaipertesto1", "Vaiapagina1", "Paginedellipertesto1", "Albumimmaginiefiles1", "N29",
        "Ordinepredefinitopagine1", "Slides1", "Parolechiave1", "Ricercheipertestualiecancellazioni1",
        "Diagrammadeicollegamenti1", "Cancellapagine1", "Mostracornici1", "Pagina11", "Pagina12", "Taglia3",
        "Incolla3", "Proprietpagina4", "Caricadisposizionecornici2", "ProprietaTabella2", "Righe1",
        "Vaiapaginariferita1", "N44", "ToolbarEdit"};
    const char* const always[] = {"FileOpenItem", "EditCopyItem", "Copia3", "Selezionatutto3", "Cercasostituisci1",
                                  "Copertina1", "Sololettura1", "ToolbarFile"};
    // The starting state has to be proved first. Without it, an item hidden from the outset would
    // pass the preview check for the wrong reason.
    for (const char* name : editOnly)
        EXPECT_TRUE(shown(form, name)) << name;
    // Runs against the others: hidden while editing, shown and enabled in preview, hidden again on
    // return.
    EXPECT_FALSE(shown(form, "Ricaricapagina1"));

    form.action("EditButton")->trigger();
    // An ASSERT, since nothing that follows means much if the window did not leave edit mode.
    ASSERT_FALSE(form.EditButtonDown());
    for (const char* name : editOnly)
        EXPECT_FALSE(shown(form, name)) << name;
    for (const char* name : always)
        EXPECT_TRUE(shown(form, name)) << name;
    // These menus belong to an object being current. They are hidden in edit mode too when none is
    // selected, and preview must not bring them out.
    for (const char* name : {"Immagine2", "Bottone2", "Tabella2", "Cornicelibera1"})
        EXPECT_FALSE(shown(form, name)) << name;
    EXPECT_TRUE(shown(form, "Ricaricapagina1"));
    EXPECT_TRUE(CommandAction(form, "Ricaricapagina1")->isEnabled()) << "shown, with its command";
    EXPECT_TRUE(CommandAction(form, "Sololettura1")->isChecked());

    QTest::keyClick(&form, Qt::Key_F11); // Solo lettura: back to edit mode
    ASSERT_TRUE(form.EditButtonDown());
    for (const char* name : editOnly)
        EXPECT_TRUE(shown(form, name)) << name;
    EXPECT_FALSE(shown(form, "Ricaricapagina1"));
    EXPECT_FALSE(CommandAction(form, "Sololettura1")->isChecked());
}

// Back in edit mode the four panels are in sight again, not the simple text
// the preview showed; also while another window has the keys, as when a book
// opens at start-up and leaves its preview text behind.
TEST_F(MainMenus, EditModeShowsTheFourPanels)
{
    TMainForm& form = start({book("libro.xbk").string()});
    // True when panels 0 to 3 exist and are visible and no temporary message is showing. Both
    // parts are needed: QStatusBar hides its ordinary widgets while it displays such a message.
    const auto panelsShown = [&form] {
        for (int i = 0; i < 4; ++i)
            if (!form.StatusPanel(i) || !form.StatusPanel(i)->isVisible())
                return false;
        return form.statusBar()->currentMessage().isEmpty();
    };
    EXPECT_TRUE(panelsShown()) << form.statusBar()->currentMessage().toStdString();
    form.action("EditButton")->trigger();
    ASSERT_FALSE(form.EditButtonDown());
    ASSERT_NE(form.Editor().MainPageView(), nullptr);
    // Reports the selection by hand, which makes the preview write its "Testo: " line. The line is
    // asserted below, so that the return to edit mode has something to clear.
    form.Editor().SelectionChanged(form.Editor().MainPageView()->Box());
    ASSERT_TRUE(form.statusBar()->currentMessage().startsWith(QStringLiteral("Testo: ")));

    QWidget other;
    other.show();
    other.activateWindow();
    // Waits until the other window has really taken the activation; otherwise the switch below
    // would be tested with the main window still active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    form.action("EditButton")->trigger();
    ASSERT_TRUE(form.EditButtonDown());
    EXPECT_TRUE(panelsShown()) << form.statusBar()->currentMessage().toStdString();
}

// Sets two toolbars against each other. ToolbarEdit leaves the screen in preview; ToolbarTable,
// set to vmEverVisible, stays in sight but is disabled, so it cannot act on a page that is not
// being edited.
TEST_F(MainMenus, ObjectToolbarsLeaveWithPreview)
{
    TMainForm& form = start();
    auto* table = kq::CommandToolbar(form, "ToolbarTable");
    auto* page = kq::CommandToolbar(form, "ToolbarEdit");
    table->SetDisabled(false); // as a selection in a table shows it
    EXPECT_TRUE(table->isVisible());
    // Set after the first visibility check, which has to show that enabling alone brings the
    // toolbar up.
    table->SetVisibleMode(kq::TOzToolBar97::vmEverVisible);
    form.action("EditButton")->trigger();
    EXPECT_FALSE(page->isVisible());
    EXPECT_TRUE(table->isVisible()) << "the user keeps it in sight";
    EXPECT_FALSE(table->isEnabled());
    form.action("EditButton")->trigger();
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(page->isEnabled());
}

TEST_F(MainMenus, EditToolbarShowsEachCaptionOnce)
{
    TMainForm& form = start();
    auto* page = kq::CommandToolbar(form, "ToolbarEdit");
    ASSERT_NE(page, nullptr);
    QStringList captions;
    for (QAction* a : page->actions()) {
        // The cast gives null for separators and for boxes, which have no button caption to
        // compare, so they are skipped with the hidden buttons.
        auto* button = qobject_cast<QToolButton*>(page->widgetForAction(a));
        // Arrow buttons are left out because they show an arrow in place of their text. UndoDrop
        // is one of these and gets its own checks below.
        if (!button || !button->isVisible() || button->arrowType() != Qt::NoArrow)
            continue;
        EXPECT_FALSE(captions.contains(button->text())) << button->text().toStdString() << " shown twice";
        captions << button->text();
    }
    // Proves that the loop saw real captions; an empty toolbar would have no duplicates either.
    EXPECT_TRUE(captions.contains(QStringLiteral("Undo")));
    auto* drop = qobject_cast<QToolButton*>(page->widgetForAction(CommandAction(form, "UndoDrop")));
    ASSERT_NE(drop, nullptr);
    EXPECT_TRUE(drop->isVisible());
    EXPECT_EQ(drop->arrowType(), Qt::DownArrow) << "the undo steps open from an arrow beside the undo button";
    EXPECT_EQ(drop->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(drop->toolTip(), QStringLiteral("Undo"));
    // The arrow must be narrower than the undo button would like to be, so it reads as an
    // attachment to that button and not as a second one.
    EXPECT_LT(drop->width(), page->widgetForAction(CommandAction(form, "UndoButton"))->sizeHint().width());
}

TEST_F(MainMenus, ThePageBoxIsASpinEditWithItsArrows)
{
    TMainForm& form = start({book("esempio.xbk").string()});
    // In a narrow window QToolBar moves what does not fit behind an extension button, and the page
    // box would then not be visible. The pause after it lets the new layout settle.
    form.resize(1600, 800); // room for the whole toolbar
    QTest::qWait(300);
    auto* box = qobject_cast<kq::TOzSpinEdit*>(kq::CommandBox(form, "PageNumber"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    // Equal limits mean that no range is applied.
    EXPECT_EQ(box->MinValue(), box->MaxValue()) << "without bounds";
    kq::TOzSpinButton* arrows = box->Button();
    EXPECT_TRUE(arrows->UpButton()->isVisible());
    EXPECT_TRUE(arrows->DownButton()->isVisible());
    // Being visible is not enough: the arrows could be placed outside the box or squeezed flat.
    // Their rectangle must lie inside it and be more than 10 pixels high.
    EXPECT_TRUE(box->rect().contains(arrows->geometry()));
    EXPECT_GT(arrows->height(), 10);
}

TEST_F(MainMenus, EditorPopupsAreTheWindowsMenus)
{
    TMainForm& form = start();
    // Compares pointers, not contents. The editor has to hold the very menus the window owns, so
    // that a change of state made through CommandAction is seen in the pop-up as well.
    for (const kq::writer::PopupBinding& binding : kq::writer::EditorPopupBindings())
        EXPECT_EQ(form.Editor().Popup(kq::FramePopup(binding.popup)), CommandMenu(form, binding.menu))
            << binding.menu;
    QMenu* single = form.Editor().Popup(kq::FramePopup::Frame);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->objectName(), QStringLiteral("PopupMenuCorniceUnica"));
    QStringList items;
    for (QAction* a : single->actions())
        if (!a->isSeparator() && a->isVisible())
            items << a->text();
    // Hidden items and separators were dropped above, so this is what a user would read from top
    // to bottom; the comparison covers the order as well as the words.
    EXPECT_EQ(items, (QStringList{"&Proprietà pagina...", "&Taglia", "&Copia", "&Incolla",
                                  "C&arica disposizione cornici...", "Collegamento speciale &veloce a",
                                  "&Seleziona tutto", "Copia s&fondo in cartella appunti"}));
    EXPECT_EQ(CommandMenu(form, "Collegamentospecialevelocea5")->actions().front()->text(), QStringLiteral("Copertina"));
    // A pop-up's cut runs the same command as the menu's, and follows the selection with it.
    form.EnableCopyCut(true);
    EXPECT_TRUE(CommandAction(form, "Taglia3")->isEnabled());
    form.EnableCopyCut(false);
    EXPECT_FALSE(CommandAction(form, "Taglia3")->isEnabled());
}

// The separator Nrecent and the document entries come and go together: no separator with an empty
// list, and with one stored document the entry stands last in the File menu.
TEST_F(MainMenus, RecentDocumentsFollowTheFileMenu)
{
    const fs::path a = book("a.xbk");
    {
        TMainForm& form = start();
        EXPECT_FALSE(shown(form, "Nrecent"));
        form.close();
        // The first run is ended before the entry is stored, so nothing it writes on the way out
        // can replace that entry. The block also ends the life of its form reference before
        // start() is called again.
        run->Finish();
    }
    kq::WriteSubOption("RecentFile", "0", a.string());
    TMainForm& form = start();
    EXPECT_TRUE(shown(form, "Nrecent"));
    QMenu* file = CommandMenu(form, "FileMenu");
    QAction* last = file->actions().back();
    // The entry's text is the full path as stored, without a number or mnemonic in front of it.
    EXPECT_EQ(last->text().toStdString(), a.string());
    // Triggers the entry as a click would and expects the document to open. The file has to exist
    // for this, which is why the stored path comes from book().
    last->trigger();
    EXPECT_EQ(form.currentFile(), a);
}

} // namespace
