#include "reader/ReaderMenus.h"

#include "components/qt/CommandEntries.h"
#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/qt/TXBKpage.h"

namespace kq::reader {

namespace {

using namespace commands;

constexpr unsigned H = kHidden;
constexpr unsigned D = kStartDisabled;

// Copy and print wait for a document (DocumentCommands).
constexpr CommandEntry kCommands[] = {
    // --- pop-up menus of the frame set
    popup("PopupMenuCornice"),
    item("PopupMenuCornice", "Proprietpagina1", "Proprietà pa&gina...", "", "Proprietpagina1Click"),
    item("PopupMenuCornice", "Editacornicedasola1", "&Edita cornice da sola...", "", "Editacornicedasola1Click"),
    item("PopupMenuCornice", "PscegliPag1", "Sce&gli pagina in cornice...", "", "PscegliPag1Click"),
    sep("PopupMenuCornice", "N7"),
    item("PopupMenuCornice", "Taglia1", "&Taglia", "", "EditCut"),
    item("PopupMenuCornice", "Copia1", "&Copia", "", "EditCopy"),
    item("PopupMenuCornice", "Incolla1", "&Incolla", "", "EditPaste"),
    item("PopupMenuCornice", "SalvaDispCornici", "Salva &disposizione cornici...", "", "SalvaDispCorniciClick"),
    item("PopupMenuCornice", "Caricadisposizionecornici1", "C&arica disposizione cornici...", "",
         "Caricadisposizionecornici1Click"),
    sep("PopupMenuCornice", "N9"),
    item("PopupMenuCornice", "Selezionatutto1", "&Seleziona brano in casella", "", "Selezionatutto3Click"),
    item("PopupMenuCornice", "CopiaSfondo1", "Copia s&fondo in cartella appunti", "",
         "CopiaSfondoincartellaappuntiClick"),

    popup("PopupMenuCorniceUnica"),
    item("PopupMenuCorniceUnica", "ProprietPagina2", "&Proprietà pagina...", "", "Proprietpagina1Click"),
    sep("PopupMenuCorniceUnica", "N44"),
    item("PopupMenuCorniceUnica", "Taglia2", "&Taglia", "", "EditCut"),
    item("PopupMenuCorniceUnica", "Copia2", "&Copia", "", "EditCopy"),
    item("PopupMenuCorniceUnica", "Incolla2", "&Incolla", "", "EditPaste"),
    item("PopupMenuCorniceUnica", "Caricadisposizionecornici2", "C&arica disposizione cornici...", "",
         "Caricadisposizionecornici1Click"),
    sep("PopupMenuCorniceUnica", "N48"),
    item("PopupMenuCorniceUnica", "Selezionatutto2", "&Seleziona tutto", "", "Selezionatutto3Click"),
    item("PopupMenuCorniceUnica", "CopiaSfondo2", "Copia s&fondo in cartella appunti", "",
         "CopiaSfondoincartellaappuntiClick"),

    popup("PopupMenuImmagine"),
    item("PopupMenuImmagine", "ProprietImmag1", "&Proprietà immagine...", "", "ProprietImmag1Click"),
    item("PopupMenuImmagine", "Edita1", "&Edita...", "", "EditaImgClick"),
    item("PopupMenuImmagine", "Img100perc", "100%", "", "Img100percClick"),
    item("PopupMenuImmagine", "Img50perc", "50%", "", "Img50percClick"),
    sep("PopupMenuImmagine", "N10"),
    item("PopupMenuImmagine", "Taglia4", "&Taglia", "", "EditCut"),
    item("PopupMenuImmagine", "Copia4", "&Copia", "", "EditCopy"),
    item("PopupMenuImmagine", "Incolla4", "&Incolla", "", "EditPaste"),
    item("PopupMenuImmagine", "AggiungiZona2", "&Aggiungi zona", "", "AddClickZoneClick"),
    item("PopupMenuImmagine", "DefCollImage", "&Definisci collegamento...", "", "LinkImmagineClick"),
    item("PopupMenuImmagine", "DefCollSpecImage", "De&finisci collegamento speciale...", "", "DefCollSpecImageClick"),
    sep("PopupMenuImmagine", "N45"),
    item("PopupMenuImmagine", "Segui1", "&Segui collegamento", "", "Segui1Click"),

    popup("PopupMenuTabella"),
    item("PopupMenuTabella", "ProprietaTabella", "&Proprietà tabella/caselle...", "", "ProprietaTabellaClick"),
    item("PopupMenuTabella", "Selezionatabella1", "&Seleziona tabella", "", "Selezionatabella1Click"),
    item("PopupMenuTabella", "Taglia6", "&Taglia", "", "EditCut"),
    item("PopupMenuTabella", "Copia6", "&Copia", "", "EditCopy"),
    item("PopupMenuTabella", "Incolla6", "&Incolla", "", "EditPaste"),
    menu("PopupMenuTabella", "Colonne1", "Colo&nne..."),
    item("Colonne1", "Aggiungicolonna1", "&Aggiungi colonna", "", "Aggiungicolonna1Click"),
    menu("PopupMenuTabella", "Righe1", "&Righe..."),
    item("Righe1", "Aggiungiriga1", "&Aggiungi riga", "", "Aggiungiriga1Click"),
    item("PopupMenuTabella", "Aggiungi1", "&Aggiungi...", "", "Aggiungi1Click"),
    item("PopupMenuTabella", "Proprietpagina4", "Proprietà pa&gina...", "", "Proprietpagina1Click"),
    sep("PopupMenuTabella", "N46"),
    sep("PopupMenuTabella", "N42"),
    item("PopupMenuTabella", "Selezionatutto4", "&Seleziona brano in casella", "", "Selezionatutto3Click"),

    popup("PopupMenuZona"),
    item("PopupMenuZona", "Taglia3", "&Taglia", "", "EditCut"),
    item("PopupMenuZona", "Copia3", "&Copia", "", "EditCopy"),
    item("PopupMenuZona", "SeguiCollZona", "&Segui collegamento", "", "SeguiCollZoneClick"),

    popup("PopupMenuInput"),
    item("PopupMenuInput", "ProprietaOggettoIn", "&Proprietà...", "", "ProprietaOggettoInClick"),
    item("PopupMenuInput", "Taglia5", "&Taglia", "", "EditCut"),
    sep("PopupMenuInput", "N66"),
    item("PopupMenuInput", "Copia5", "&Copia", "", "EditCopy"),

    popup("PopupMenuCommento"),
    item("PopupMenuCommento", "PropCommento", "&Proprietà...", "", "PropCommentoClick"),
    item("PopupMenuCommento", "Taglia7", "&Taglia", "", "EditCut"),
    sep("PopupMenuCommento", "n67"),
    item("PopupMenuCommento", "Copia7", "&Copia", "", "EditCopy"),

    popup("PopupMenuEmbed"),
    item("PopupMenuEmbed", "ProprietaEmbed", "&Proprietà...", "", "ProprietaEmbedClick"),
    item("PopupMenuEmbed", "Taglia8", "&Taglia", "", "EditCut"),
    sep("PopupMenuEmbed", "n68"),
    item("PopupMenuEmbed", "Copia8", "&Copia", "", "EditCopy"),

    popup("PopupMenuFloating"),
    item("PopupMenuFloating", "ProprietaFloating", "&Proprietà...", "", "ProprietaFloatingClick"),
    item("PopupMenuFloating", "EditaFloating", "&Edita...", "", "EditaFloatingClick"),
    item("PopupMenuFloating", "PrecedenteFloat", "P&recedente...", "", "PrecedenteFloatClick"),
    sep("PopupMenuFloating", "N18"),
    item("PopupMenuFloating", "Taglia9", "&Taglia", "", "EditCut"),
    item("PopupMenuFloating", "Copia9", "&Copia", "", "EditCopy"),

    popup("PopupMenuButton"),
    item("PopupMenuButton", "ProprietaBottoni", "&Proprietà...", "", "ProprietaBottoniClick"),
    item("PopupMenuButton", "SeguicollegamentoBtn", "&Segui collegamento...", "", "SeguicollegamentoBtnClick"),
    item("PopupMenuButton", "Taglia10", "&Taglia", "", "EditCut"),
    item("PopupMenuButton", "Copia10", "&Copia", "", "EditCopy"),

    popup("PopupSpecLink"),
    item("PopupSpecLink", "Seguicollegamento1", "Se&gui collegamento", "", "Seguicollegamento1Click"),
    item("PopupSpecLink", "Copia11", "&Copia", "", "EditCopy"),

    // --- main menu
    menu("", "FileMenu", "&File"),
    item("FileMenu", "FileOpenItem", "&Apri...", "Ctrl+F12", "FileOpen"),
    sep("FileMenu", "N1"),
    item("FileMenu", "FilePrintItem", "Stam&pa...", "", "FilePrint", D),
    item("FileMenu", "Stampacorrente1", "Stampa &corrente", "", "Stampacorrente1Click", D),
    item("FileMenu", "Stampatutte1", "Stampa tutte", "", "Stampatutte1Click", D),
    item("FileMenu", "Impostastampante1", "I&mposta stampante...", "", "Impostastampante1Click", D),
    item("FileMenu", "Impostamargini1", "Imposta mar&gini...", "", "Impostamargini1Click", D),
    sep("FileMenu", "N2"),
    item("FileMenu", "FileExitItem", "&Esci", "Alt+X", "FileExit"),
    sep("FileMenu", "Nrecent"),

    menu("", "EditMenu", "C&opia"),
    item("EditMenu", "EditCopyItem", "&Copia", "Ctrl+Ins; Ctrl+C", "EditCopy", D),
    item("EditMenu", "Selezionabrano1", "&Seleziona tutto", "Ctrl+F2", "Selezionabrano1Click", D),
    item("EditMenu", "CopiaSfondo3", "Copia s&fondo in cartella appunti", "", "CopiaSfondoincartellaappuntiClick", D),

    menu("", "Ipertesto1", "&Ipertesto"),
    item("Ipertesto1", "Ebook1", "&Ebook", "", "", H),
    item("Ipertesto1", "Copertina1", "&Copertina", "", "CoverButtonClick"),
    item("Ipertesto1", "Sommario1", "&Sommario", "", "SummaryButtonClick"),
    item("Ipertesto1", "Indietro1", "P&agina precedente", "", "BPrecedenteClick", D),
    item("Ipertesto1", "Avanti1", "Pagi&na seguente", "", "BseguenteClick", D),
    item("Ipertesto1", "Mostracornici1", "&Mostra cornici", "", "NestedButtonClick", kCheckable | kChecked),
    item("Ipertesto1", "Proprietaipertesto1", "&Proprietà ipertesto...", "", "Proprietaipertesto1Click"),
    sep("Ipertesto1", "N3"),
    item("Ipertesto1", "Vaiapagina1", "&Vai a pagina...", "", "Vaiapagina1Click"),
    sep("Ipertesto1", "N4"),
    item("Ipertesto1", "Cercaparola1", "&Cerca...", "Ctrl+F", "Cercasostituisci1Click"),
    item("Ipertesto1", "Cercaperparolachiave1", "Cerca per parola c&hiave...", "Ctrl+F3", "CercaKeyButtonClick"),
    item("Ipertesto1", "Cercaconoperatori1", "Cerca con &operatori...", "", "Cercaconoperatori1Click"),
    item("Ipertesto1", "Ripetiultimaricerca1", "&Ripeti ultima ricerca nella pagina", "F3", "Ripetiultimaricerca1Click"),
    item("Ipertesto1", "Searchagainintheebook1", "Search again in the ebook...", "", "", H),
    item("Ipertesto1", "Ripetinellipertesto1", "Ripeti nell'ipertesto", "F4", "Ripetinellipertesto1Click"),

    menu("", "Opzioni1", "&Strumenti"),
    item("Opzioni1", "Trovafile1", "&Trova file...", "", "Trovafile1Click"),
    item("Opzioni1", "Opzionidelprogramma1", "&Opzioni del programma...", "", "Opzionidelprogramma1Click"),

    menu("", "HelpMenu", "&?"),
    item("HelpMenu", "HelpContentsItem", "&Sommario della guida", "", "HelpContents", H),
    item("HelpMenu", "HelpSearchItem", "&Cerca nella guida...", "", "HelpSearch", H),
    item("HelpMenu", "Userdata1", "&Dati utente...", "", "HelpAbout", H),
    item("HelpMenu", "HelpAboutItem", "&Informazioni...", "", "HelpAbout"),

    // --- toolbars
    toolbar("ToolbarFile", "Principale"),
    button("ToolbarFile", "BPrecedente", "Precedente", "BPrecedenteClick", D),
    button("ToolbarFile", "Bseguente", "Seguente", "BseguenteClick", D),
    button("ToolbarFile", "BFileOpen", "Apri", "FileOpen"),
    button("ToolbarFile", "PrintButton", "Stampa", "FilePrint", D),
    button("ToolbarFile", "CoverButton", "Copertina", "CoverButtonClick"),
    button("ToolbarFile", "SummaryButton", "Sommario", "SummaryButtonClick"),
    button("ToolbarFile", "CercaKeyButton", "Cerca", "CercaKeyButtonClick"),
    button("ToolbarFile", "NestedButton", "Mostra cornici", "NestedButtonClick", kCheckable | kChecked),

    toolbar("ToolbarHistory", "Pagine visitate"),
    combo("ToolbarHistory", "HistoryCombo", "URL", "HistoryComboClick"),
};

constexpr const char* kViewerHidden[] = {
    "Mostracornici1", "N3", "Vaiapagina1", "Opzioni1",
    // frame pop-ups
    "Proprietpagina1", "Editacornicedasola1", "PscegliPag1", "N7", "Taglia1", "Incolla1", "SalvaDispCornici",
    "Caricadisposizionecornici1", "N9", "ProprietPagina2", "Taglia2", "Incolla2", "Caricadisposizionecornici2",
    "N44", "N48",
    // image pop-up
    "ProprietImmag1", "Edita1", "Taglia4", "Incolla4", "AggiungiZona2", "DefCollImage", "DefCollSpecImage",
    "Img50perc", "Img100perc", "N10", "N45",
    // table pop-up
    "ProprietaTabella", "Selezionatabella1", "Taglia6", "Incolla6", "Colonne1", "Righe1", "Aggiungi1",
    "Proprietpagina4", "N46", "N42",
    // the other object pop-ups
    "ProprietaOggettoIn", "Taglia5", "N66", "PropCommento", "Taglia7", "n67", "ProprietaEmbed", "Taglia8", "n68",
    "ProprietaFloating", "EditaFloating", "Taglia9", "N18", "ProprietaBottoni", "Taglia10", "Taglia3",
};

constexpr const char* kDocumentCommands[] = {
    // "&Copia" items of every menu, the background copy and the selections
    "EditMenu", "EditCopyItem", "Copia1", "Copia2", "Copia3", "Copia4", "Copia5", "Copia6", "Copia7", "Copia8",
    "Copia9", "Copia10", "Copia11", "CopiaSfondo1", "CopiaSfondo2", "CopiaSfondo3", "Selezionatutto1",
    "Selezionatutto2", "Selezionatutto4", "Selezionabrano1", "Selezionatabella1",
    // printing
    "PrintButton", "FilePrintItem", "Impostastampante1", "Impostamargini1", "Stampacorrente1", "Stampatutte1",
};

constexpr PopupBinding kPopups[] = {
    {int(FramePopup::SpecialLink), "PopupSpecLink"},
    {int(FramePopup::Button), "PopupMenuButton"},
    {int(FramePopup::Multimedia), "PopupMenuEmbed"},
    {int(FramePopup::Input), "PopupMenuInput"},
    {int(FramePopup::Din), "PopupMenuInput"},
    {int(FramePopup::FormStart), "PopupMenuInput"},
    {int(FramePopup::Comment), "PopupMenuCommento"},
    {int(FramePopup::Java), "PopupMenuEmbed"},
    {int(FramePopup::MapZone), "PopupMenuZona"},
    {int(FramePopup::Image), "PopupMenuImmagine"},
    {int(FramePopup::TableChild), "PopupMenuTabella"},
    {int(FramePopup::Table), "PopupMenuTabella"},
    {int(FramePopup::Floating), "PopupMenuFloating"},
    {int(FramePopup::FrameChild), "PopupMenuCornice"},
    {int(FramePopup::Frame), "PopupMenuCorniceUnica"},
};

} // namespace

std::span<const CommandEntry> ReaderCommands() { return kCommands; }
std::span<const char* const> ViewerHiddenCommands() { return kViewerHidden; }
std::span<const char* const> DocumentCommands() { return kDocumentCommands; }
std::span<const PopupBinding> EditorPopupBindings() { return kPopups; }

} // namespace kq::reader
