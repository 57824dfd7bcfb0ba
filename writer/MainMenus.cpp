/*
 * Describes the writer's menus, pop-ups and toolbars, and what sits in them, as constant data.
 * Small constexpr builders turn short argument lists into uniform CommandEntry rows, so the table
 * is ready at compile time. Rows are tied together by name: a child names its parent, a button may
 * name a pop-up, and the shorter tables pick out rows that change together in a given mode or
 * pop-ups that the editor opens. The functions at the end hand the tables out as read-only views;
 * nothing here creates a widget or calls a handler.
 */
#include "writer/MainMenus.h"

#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/qt/TXBKpage.h"

#include <array>

namespace kq::writer {

namespace {

using K = CommandKind;

// Makes a row for a menu that opens other rows. An empty parent puts it at the top level, as with
// FileMenu; otherwise parent names a pop-up, or another menu for a submenu. Righe1, for example,
// hangs in PopupMenuTabella and then serves as the parent of Aggiungiriga1. The parent comes first
// among the arguments, while the row stores the name first. Both are plain strings, so swapped
// arguments still compile and give a row filed under the wrong name.
constexpr CommandEntry menu(const char* parent, const char* name, const char* caption, unsigned flags = 0)
{
    // The nine values are matched by position: kind, name, parent, caption, keys, hint, handler,
    // flags, group. A menu has no keys, hint or handler of its own, but their places must still be
    // filled with empty strings to keep the flags in the eighth. If the members of CommandEntry
    // change order, each builder here has to follow.
    return {K::Menu, name, parent, caption, "", "", "", flags, ""};
}
// A pop-up is a root: it has no parent and no caption, and is known just by the name that its
// rows, the editor bindings or a button use for it. It may have no rows at all, like
// PopupMenuSpell, whose content comes at run time. There is no flags argument, so a start state
// such as hidden is given to the rows inside and not to the pop-up.
constexpr CommandEntry popup(const char* name) { return {K::Popup, name, "", "", "", "", "", 0, ""}; }
// Keys holds one shortcut, several parted by semicolons as in "Ctrl+F12; Ctrl+O", or nothing; the
// pop-up entries leave it empty, since their main menu twins own the keys. The handler is a name
// that several rows may share: EditCutItem, CutButton and the pop-up cuts all give EditCut. It
// can't be guessed from the row's name: Stili1 calls StyleParButtonClick, while the button
// StyleParButton calls Stileparagrafo1Click.
constexpr CommandEntry item(const char* parent, const char* name, const char* caption, const char* keys,
                            const char* handler, unsigned flags = 0)
{
    // For example, the arguments FileMenu, FileSaveItem, &Salva ebook, Ctrl+S, FileSave become the
    // row Item, FileSaveItem, FileMenu, &Salva ebook, Ctrl+S, an empty hint, FileSave, flags 0 and
    // an empty group. The empty string between keys and handler is the hint, which buttons and
    // boxes fill but items don't. The ampersand in a caption marks the next letter as its Alt key
    // in Qt; it isn't shown as a character.
    return {K::Item, name, parent, caption, keys, "", handler, flags, ""};
}
// A separator has a name although it shows none, so that it can be switched along with the rows
// around it: N7 and EditSep are in the edit-only list, ToolbarSep9711 in the viewer list. The
// parent may be a menu, a pop-up or a toolbar. Take care with the spelling when a name is repeated
// in another table: n68 is in lower case in both places, unlike its neighbours.
constexpr CommandEntry sep(const char* parent, const char* name, unsigned flags = 0)
{
    // Caption, keys, hint and handler stay empty, since a separator can't be chosen. None of the
    // nine values gives a position, so the order of the rows is what tells which entries it
    // divides: moving a row across a separator moves it to another group. The separators in the
    // table below all leave the flags at 0.
    return {K::Separator, name, parent, "", "", "", "", flags, ""};
}
// Like a pop-up, a toolbar is a root without a parent, but it has a caption as its title. Its name
// is then the first argument of the buttons, boxes and separators that belong to it. The bars for
// the page, insertions, images, free frames and tables pass kBottom; the other four leave the
// flags at 0. ToolBarImage has a capital B where the other names have a small one, and its buttons
// repeat that spelling.
constexpr CommandEntry toolbar(const char* name, const char* caption, unsigned flags = 0)
{
    // A toolbar runs no command itself, so keys, hint and handler are empty. The caption is for
    // the user and is no key: ToolbarHistory is titled "Pagine visitate", while the viewer list
    // refers to the bar by its name. A title can therefore be reworded alone, but a name can't.
    return {K::Toolbar, name, "", caption, "", "", "", flags, ""};
}
// Buttons show their hint as their text.
constexpr CommandEntry button(const char* bar, const char* name, const char* hint, const char* handler,
                              unsigned flags = 0, const char* group = "")
{
    // The hint fills both the caption and the hint. The last value has two uses: AlignGroup joins
    // the three alignment buttons and BulletsGroup the two list buttons, while CustomButton puts
    // the name of a pop-up there, PopupMenuCus. The list buttons add kAllowAllUp to kCheckable and
    // the alignment buttons don't. Keys stay empty, because the shortcut belongs to the menu item
    // with the same handler: Ctrl+P is on FilePrintItem and not on PrintButton, though both name
    // FilePrint.
    return {K::Button, name, bar, hint, "", hint, handler, flags, group};
}
// A combo box gets a hint but no caption, and the hint may itself be empty, as for FontColor and
// FontSize. It takes no flags, so a box that has to start hidden or disabled would first need
// another argument here, passed on in place of the fixed 0.
constexpr CommandEntry combo(const char* bar, const char* name, const char* hint, const char* handler)
{
    // The two empty strings before the hint are caption and keys. Unlike a button, the box has its
    // hint in the sixth place alone, so the hint isn't offered as a text to show. The row has no
    // member for the choices either: those of FontName or ParStyle can't be given here and have to
    // be filled in at run time.
    return {K::ComboBox, name, bar, "", "", hint, handler, 0, ""};
}
// Used for one box, PageNumber. VisitedPageClick looks it up by that very name, casts the result
// to TOzSpinEdit and sets the page index before it asks the editor for the page. Renaming the row
// therefore means renaming it there too; the compiler can't tell that the two strings belong
// together.
constexpr CommandEntry spin(const char* bar, const char* name, const char* hint, const char* handler)
{
    // Apart from the kind, the values are laid out as for a combo box. There is no member for a
    // range or a step, so limits that depend on the number of pages in the document can't be
    // stated here and are a matter for run time.
    return {K::SpinBox, name, bar, "", "", hint, handler, 0, ""};
}

// A short form for the flags column of the table below. Flags are bits and can be joined, as in
// kCheckable | kAllowAllUp. They belong to one row and not to its handler: BPrecedente starts
// disabled, while Indietro1 with the same handler doesn't. A row marked H is still a full row with
// its own name, so it can be looked up and shown later, as happens with Help1. Deleting the row
// instead would leave that later step without its target.
constexpr unsigned H = kHidden;

// Pop-up menus come first: toolbar drop-downs and the editor refer to them.
constexpr CommandEntry kCommands[] = {
    // --- pop-up menus
    popup("PopupMenuTabella"),
    item("PopupMenuTabella", "ProprietaTabella2", "&Proprietà tabella/caselle...", "", "ProprietaTabellaClick"),
    sep("PopupMenuTabella", "N7"),
    item("PopupMenuTabella", "Taglia1", "&Taglia", "", "EditCut"),
    item("PopupMenuTabella", "Copia1", "&Copia", "", "EditCopy"),
    item("PopupMenuTabella", "Incolla1", "&Incolla", "", "EditPaste"),
    menu("PopupMenuTabella", "Righe1", "&Righe..."),
    item("Righe1", "Aggiungiriga1", "&Aggiungi riga", "", "Aggiungiriga1Click"),
    item("Righe1", "Eliminariga1", "&Elimina riga", "", "Eliminariga1Click"),
    menu("PopupMenuTabella", "Colonne1", "Colo&nne..."),
    item("Colonne1", "Aggiungicolonna1", "&Aggiungi colonna", "", "Aggiungicolonna1Click"),
    item("Colonne1", "Eliminacolonna1", "&Elimina colonna", "", "Eliminacolonna1Click"),
    item("PopupMenuTabella", "Aggiungi1", "&Aggiungi...", "", "Aggiungi1Click"),
    item("PopupMenuTabella", "Proprietpagina1", "Proprietà pa&gina...", "", "DiPagina1Click"),
    item("PopupMenuTabella", "CopiaSfondo1", "Copia s&fondo in cartella appunti", "",
         "CopiaSfondoincartellaappuntiClick"),
    item("PopupMenuTabella", "Selezionatabella1", "&Seleziona tabella", "", "Selezionatabella1Click"),
    item("PopupMenuTabella", "Selezionatutto1", "&Seleziona brano in casella", "", "Selezionatutto3Click"),

    popup("PopupMenuCorniceFiglia"),
    item("PopupMenuCorniceFiglia", "Proprietpagina2", "&Proprietà pagina...", "", "DiPagina1Click"),
    item("PopupMenuCorniceFiglia", "Sceglipaginaincornice1", "Sce&gli pagina in cornice...", "", "DiPagina1Click"),
    item("PopupMenuCorniceFiglia", "Editacornicedasola1", "&Edita cornice da sola...", "", "Editacornicedasola1Click"),
    sep("PopupMenuCorniceFiglia", "N9"),
    item("PopupMenuCorniceFiglia", "Taglia2", "&Taglia", "", "EditCut"),
    item("PopupMenuCorniceFiglia", "Copia2", "&Copia", "", "EditCopy"),
    item("PopupMenuCorniceFiglia", "Incolla2", "&Incolla", "", "EditPaste"),
    item("PopupMenuCorniceFiglia", "Salvadisposizionecornici1", "Salva &disposizione cornici...", "",
         "SalvaDispCorniciClick"),
    item("PopupMenuCorniceFiglia", "Caricadisposizionecornici1", "C&arica disposizione cornici...", "",
         "Caricadisposizionecornici1Click"),
    item("PopupMenuCorniceFiglia", "Stampacorrentecornice1", "Sta&mpa corrente cornice", "",
         "Stampacorrentecornice1Click", H),
    item("PopupMenuCorniceFiglia", "Selezionatutto2", "&Seleziona tutto", "", "Selezionatutto3Click"),
    item("PopupMenuCorniceFiglia", "CopiaSfondo2", "Copia s&fondo in cartella appunti", "",
         "CopiaSfondoincartellaappuntiClick"),

    popup("PopupMenuCorniceUnica"),
    item("PopupMenuCorniceUnica", "Proprietpagina4", "&Proprietà pagina...", "", "DiPagina1Click"),
    sep("PopupMenuCorniceUnica", "N44"),
    item("PopupMenuCorniceUnica", "Taglia3", "&Taglia", "", "EditCut"),
    item("PopupMenuCorniceUnica", "Copia3", "&Copia", "", "EditCopy"),
    item("PopupMenuCorniceUnica", "Incolla3", "&Incolla", "", "EditPaste"),
    item("PopupMenuCorniceUnica", "Caricadisposizionecornici2", "C&arica disposizione cornici...", "",
         "Caricadisposizionecornici2Click"),
    menu("PopupMenuCorniceUnica", "Collegamentospecialevelocea5", "Collegamento speciale &veloce a"),
    item("Collegamentospecialevelocea5", "Copertina5", "Copertina", "", "Copertina2Click"),
    item("PopupMenuCorniceUnica", "Selezionatutto3", "&Seleziona tutto", "", "Selezionatutto3Click"),
    item("PopupMenuCorniceUnica", "CopiaSfondo3", "Copia s&fondo in cartella appunti", "",
         "CopiaSfondoincartellaappuntiClick"),

    popup("PopupMenuZona"),
    item("PopupMenuZona", "Aggiungizona2", "&Aggiungi zona", "", "AddClickZoneClick"),
    item("PopupMenuZona", "Primopiano1", "&Porta in primo piano", "", "PrimoPianoClick"),
    item("PopupMenuZona", "Secondopiano1", "Porta in &sfondo", "", "SecondoPianoClick"),
    sep("PopupMenuZona", "N48"),
    item("PopupMenuZona", "Taglia4", "&Taglia", "", "EditCut"),
    item("PopupMenuZona", "Copia4", "&Copia", "", "EditCopy"),
    item("PopupMenuZona", "Incolla4", "&Incolla", "", "EditPaste"),
    item("PopupMenuZona", "Definiscicollegamento2", "&Definisci collegamento...", "", "LinkZoneClick"),
    item("PopupMenuZona", "Definiscicollegamentospeciale2", "D&efinisci collegamento speciale...", "",
         "DefCollSpecZoneClick"),
    item("PopupMenuZona", "Definiscicollancora1", "Definisci collegamento ad ultima ancora inserita", "",
         "Definiscicollancora1Click"),
    menu("PopupMenuZona", "Collegamentospecialevelocea2", "Collegamento speciale &veloce a"),
    item("Collegamentospecialevelocea2", "Copertina3", "Copertina", "", "Copertina2Click"),
    item("PopupMenuZona", "SeguiCollZona1", "&Segui collegamento", "", "SeguiCollZoneClick"),

    popup("PopupMenuImmagine"),
    item("PopupMenuImmagine", "ProprietaImmag2", "&Proprietà immagine...", "", "ProprietImmag1Click"),
    item("PopupMenuImmagine", "Aggiungizona3", "&Aggiungi zona", "", "AddClickZoneClick"),
    item("PopupMenuImmagine", "N1002", "100%", "", "Img100percClick"),
    item("PopupMenuImmagine", "N502", "50%", "", "Img50percClick"),
    item("PopupMenuImmagine", "Edita3", "&Edita...", "", "EditaImgClick"),
    sep("PopupMenuImmagine", "N10"),
    item("PopupMenuImmagine", "Taglia5", "&Taglia", "", "EditCut"),
    item("PopupMenuImmagine", "Copia5", "&Copia", "", "EditCopy"),
    item("PopupMenuImmagine", "Incolla5", "&Incolla", "", "EditPaste"),
    item("PopupMenuImmagine", "Definiscicollegamento3", "&Definisci collegamento...", "", "LinkImmagineClick"),
    item("PopupMenuImmagine", "Definiscicollegamentospeciale3", "De&finisci collegamento speciale...", "",
         "DefCollSpecImageClick"),
    menu("PopupMenuImmagine", "Collegamentospecialevelocea4", "Collegamento speciale &veloce a"),
    item("Collegamentospecialevelocea4", "Copertina6", "Copertina", "", "Copertina2Click"),
    item("PopupMenuImmagine", "Seguicollegamento3", "&Segui collegamento", "", "Segui1Click"),

    popup("PopupMenuSemplice"),
    item("PopupMenuSemplice", "ProprietaSemplice1", "&Proprietà...", "", "ProprietaSempliceClick"),
    item("PopupMenuSemplice", "Vaiapaginariferita1", "&Vai a pagina riferita...", "", "Vaiapaginariferita1Click"),
    sep("PopupMenuSemplice", "N45"),
    item("PopupMenuSemplice", "Taglia6", "&Taglia", "", "EditCut"),
    item("PopupMenuSemplice", "Copia6", "&Copia", "", "EditCopy"),

    popup("PopupMenuInput"),
    item("PopupMenuInput", "ProprietaOggettoIn1", "&Proprietà...", "", "ProprietaOggettoInClick"),
    item("PopupMenuInput", "Vaiapaginariferita2", "&Vai a pagina riferita...", "", "Vaiapaginariferita1Click"),
    sep("PopupMenuInput", "N46"),
    item("PopupMenuInput", "Taglia7", "&Taglia", "", "EditCut"),
    item("PopupMenuInput", "Copia7", "&Copia", "", "EditCopy"),

    popup("PopupMenuFloating"),
    item("PopupMenuFloating", "ProprietaFloating2", "&Proprietà...", "", "ProprietaFloatingClick"),
    item("PopupMenuFloating", "EditaFloating2", "&Edita...", "", "EditaFloatingClick"),
    item("PopupMenuFloating", "Precedente1", "P&recedente...", "", "PrecedenteFloatClick", H),
    sep("PopupMenuFloating", "N42"),
    item("PopupMenuFloating", "Taglia8", "&Taglia", "", "EditCut", H),
    item("PopupMenuFloating", "Copia8", "&Copia", "", "EditCopy"),

    popup("PopupMenuButton"),
    item("PopupMenuButton", "ProprietaBottoni2", "&Proprietà...", "", "ProprietaBottoniClick"),
    item("PopupMenuButton", "SeguicollegamentoBtn2", "&Segui collegamento...", "", "SeguicollegamentoBtnClick"),
    sep("PopupMenuButton", "N66"),
    item("PopupMenuButton", "Taglia9", "&Taglia", "", "EditCut"),
    item("PopupMenuButton", "Copia9", "&Copia", "", "EditCopy"),

    popup("PopupHeader"),
    item("PopupHeader", "Testataepidipagina2", "Int&estazione e piè di pagina...", "", "DiPagina1Click"),
    item("PopupHeader", "VaiATestata1", "Vai a &intestazione", "", "VaiATestata1Click"),
    item("PopupHeader", "VaiAPie1", "&Vai a &piè di pagina", "", "VaiAPie1Click"),
    item("PopupHeader", "Nessunaintestazione1", "Nessuna intestazione", "", "Nessunaintestazione1Click", H),
    item("PopupHeader", "Nessunpidipagina1", "Nessun piè di pagina", "", "Nessunpidipagina1Click", H),

    popup("PopupMenuChPag"),
    item("PopupMenuChPag", "Vaiapagina2", "&Vai a pagina...", "", "ScegliDaAnteprima1Click"),
    item("PopupMenuChPag", "Vaiaprossimaslide1", "Vai a prossima &diapositiva", "", "Vaiaprossimaslide1Click"),
    item("PopupMenuChPag", "VaiATestata2", "Vai a &intestazione", "", "VaiATestata1Click"),
    item("PopupMenuChPag", "VaiAPie2", "&Vai a &piè di pagina", "", "VaiAPie1Click"),

    popup("PopupSpecLink"),
    item("PopupSpecLink", "Proprietcollegamento1", "Proprietà co&llegamento...", "", "Proprietcollegamento1Click"),
    item("PopupSpecLink", "Seguicollegamento1", "Se&gui collegamento", "", "Seguicollegamento1Click"),
    sep("PopupSpecLink", "n68"),
    item("PopupSpecLink", "Taglia10", "&Taglia", "", "EditCut"),
    item("PopupSpecLink", "Copia10", "&Copia", "", "EditCopy"),
    item("PopupSpecLink", "Incolla6", "&Incolla", "", "EditPaste"),
    item("PopupSpecLink", "Proprietpagina5", "&Proprietà pagina...", "", "DiPagina1Click"),
    item("PopupSpecLink", "Caricadisposizionecornici4", "C&arica disposizione cornici...", "",
         "Caricadisposizionecornici2Click"),
    item("PopupSpecLink", "Selezionatutto5", "&Seleziona tutto", "", "Selezionatutto3Click"),
    item("PopupSpecLink", "CopiaSfondo4", "Copia s&fondo in cartella appunti", "",
         "CopiaSfondoincartellaappuntiClick"),

    popup("PopupGenLink"),
    item("PopupGenLink", "SeguiGenLink1", "Se&gui collegamento", "", "SeguiGenLinkClick"),
    item("PopupGenLink", "Editafile1", "Edita file...", "", "Editafile1Click"),
    sep("PopupGenLink", "N18"),
    item("PopupGenLink", "Taglia11", "&Taglia", "", "EditCut"),
    item("PopupGenLink", "Copia11", "&Copia", "", "EditCopy"),
    item("PopupGenLink", "Incolla7", "&Incolla", "", "EditPaste"),
    item("PopupGenLink", "Proprietpagina6", "&Proprietà pagina...", "", "DiPagina1Click"),
    item("PopupGenLink", "Caricadisposizionecornici5", "C&arica disposizione cornici...", "",
         "Caricadisposizionecornici2Click"),
    item("PopupGenLink", "Selezionatutto6", "&Seleziona tutto", "", "Selezionatutto3Click"),
    item("PopupGenLink", "CopiaSfondo5", "Copia s&fondo in cartella appunti", "",
         "CopiaSfondoincartellaappuntiClick"),

    popup("PopupMenuCus"),
    item("PopupMenuCus", "MenuItem12", "&Inserisci...", "", "MenuItem12Click"),

    // The text box fills the spelling pop-up with its suggestions.
    popup("PopupMenuSpell"),

    // --- main menu
    menu("", "FileMenu", "&File"),
    item("FileMenu", "FileNewItem", "&Nuovo ebook", "Ctrl+N", "FileNew"),
    item("FileMenu", "Nuovoda1", "N&uovo da...", "", "Nuovoda1Click"),
    item("FileMenu", "FileOpenItem", "&Apri ebook", "Ctrl+F12; Ctrl+O", "FileOpen"),
    item("FileMenu", "Importa1", "&Importa/apri pagine...", "", "Importa1Click"),
    item("FileMenu", "Nuovapagina2", "Aggiungi nuova pagina", "", "NuovaPaginaClick"),
    item("FileMenu", "Trovafile1", "&Trova file...", "Ctrl+F10", "Trovafile1Click"),
    sep("FileMenu", "FileSep1"),
    item("FileMenu", "FileSaveItem", "&Salva ebook", "Ctrl+S", "FileSave"),
    item("FileMenu", "SaveSFXebook1", "Salva ebook autoinstallante", "", "SaveSFXebook1Click"),
    item("FileMenu", "FileSaveAsItem", "Salva &con nome...", "", "FileSaveAs"),
    item("FileMenu", "Salvacomemodello1", "Salva come mo&dello...", "", "Salvacomemodello1Click"),
    item("FileMenu", "Esporta1", "Esp&orta pagine...", "Ctrl+E", "BFileExportClick"),
    item("FileMenu", "Listapagine1", "&Lista pagine...", "", "Cancellapagine1Click"),
    sep("FileMenu", "N6"),
    item("FileMenu", "Impostastampante1", "I&mposta stampante...", "", "Impostastampante1Click"),
    item("FileMenu", "Impostamargini1", "Imposta mar&gini...", "", "Impostamargini1Click"),
    item("FileMenu", "FilePrintItem", "Stam&pa...", "Ctrl+P", "FilePrint"),
    item("FileMenu", "Stampapaginacorrente1", "Stampa pagina corrente", "", "Stampapaginacorrente1Click"),
    item("FileMenu", "Stampatutte1", "Stampa tutte", "", "Stampatutte1Click"),
    sep("FileMenu", "FileSep2"),
    item("FileMenu", "FileExitItem", "&Esci", "Alt+X; Ctrl+Q", "FileExit"),
    sep("FileMenu", "Nrecent"),

    menu("", "EditMenu", "&Modifica"),
    item("EditMenu", "EditUndoItem", "&Undo", "Alt+Backspace; Ctrl+Z", "UndoButtonClick"),
    item("EditMenu", "EditRedoItem", "&Annulla undo", "", "", H),
    sep("EditMenu", "EditSep"),
    item("EditMenu", "EditCutItem", "&Taglia", "Shift+Del; Ctrl+X", "EditCut"),
    item("EditMenu", "EditCopyItem", "&Copia", "Ctrl+Ins; Ctrl+C", "EditCopy"),
    item("EditMenu", "EditPasteItem", "&Incolla", "Shift+Ins; Ctrl+V", "EditPaste"),
    item("EditMenu", "Incollapaginada1", "Incolla &pagina da...", "Ctrl+Shift+F4", "Incollapaginada1Click"),
    item("EditMenu", "Selezionabrano1", "&Seleziona tutto", "Ctrl+F2", "Selezionabrano1Click"),

    menu("", "Cerca1", "&Cerca"),
    item("Cerca1", "Cercasostituisci1", "&Cerca...", "Ctrl+F", "Cercasostituisci1Click"),
    item("Cerca1", "CercaSostituisci2", "Cerca / &Sostituisci...", "Ctrl+R", "CercaSostituisci2Click"),
    item("Cerca1", "Ripetiultimaricerca1", "&Ripeti ultima ricerca nella pagina", "F3", "Ripetiultimaricerca1Click"),
    item("Cerca1", "Ripetinellipertesto1", "Ripeti nell'eboo&k", "F4", "Ripetinellipertesto1Click"),
    item("Cerca1", "Cercaperparolachiave1", "Cerca per parola c&hiave...", "Ctrl+F3", "CercaKeyButtonClick"),
    item("Cerca1", "Cercaconoperatori1", "Cerca con &operatori...", "", "Cercaconoperatori1Click"),

    menu("", "Cornicelibera1", "C&ornice libera"),
    item("Cornicelibera1", "ProprietaFloating1", "&Proprietà...", "", "ProprietaFloatingClick"),
    item("Cornicelibera1", "EditaFloating1", "&Edita...", "", "EditaFloatingClick"),
    item("Cornicelibera1", "Precedente2", "P&recedente...", "", "PrecedenteFloatClick"),

    menu("", "Bottone2", "&Bottone"),
    item("Bottone2", "ProprietaBottoni1", "&Proprietà...", "", "ProprietaBottoniClick"),
    item("Bottone2", "SeguicollegamentoBtn1", "&Segui collegamento...", "", "SeguicollegamentoBtnClick"),

    menu("", "Immagine2", "&Immagine"),
    item("Immagine2", "ProprietaImmag1", "&Proprietà...", "", "ProprietImmag1Click"),
    item("Immagine2", "Aggiungizona1", "&Aggiungi zona", "", "AddClickZoneClick"),
    item("Immagine2", "N1001", "100%", "", "Img100percClick"),
    item("Immagine2", "N501", "50%", "", "Img50percClick"),
    item("Immagine2", "Edita2", "&Edita...", "", "EditaImgClick"),
    item("Immagine2", "Definiscicollegamento1", "&Definisci collegamento...", "", "LinkImmagineClick"),
    item("Immagine2", "Definiscicollegamentospeciale1", "De&finisci collegamento speciale...", "",
         "DefCollSpecImageClick"),
    menu("Immagine2", "Collegamentospecialevelocea3", "Collegamento speciale &veloce a"),
    item("Collegamentospecialevelocea3", "Copertina4", "Copertina", "", "Copertina2Click"),
    item("Immagine2", "Seguicollegamento2", "&Segui collegamento", "", "Segui1Click"),

    menu("", "Inserisci1", "&Inserisci"),
    item("Inserisci1", "Simbolo1", "&Simbolo...", "Shift+F2", "Simbolo1Click"),
    item("Inserisci1", "Filesditesto1", "&Files di testo...", "", "Importa1Click"),
    item("Inserisci1", "Immagine1", "&Immagine/mappa...", "Ctrl+I", "ImageButtonClick"),
    item("Inserisci1", "Tabella1", "&Tabella...", "Ctrl+T", "TableButtonClick"),
    item("Inserisci1", "Corniceindipendente1", "C&ornice indipendente...", "", "FloatingButtonClick"),
    item("Inserisci1", "Animazione1", "&Animazione/suono...", "", "AniButtonClick"),
    menu("Inserisci1", "DiPagina1", "&Funzioni di pagina"),
    item("DiPagina1", "Diapositive1", "&Diapositive...", "", "DiPagina1Click"),
    item("DiPagina1", "Lanciafinestre1", "&Lancia/chiudi finestre...", "", "InMezzoAlTestoClick"),
    item("Inserisci1", "Annotazioni1", "Annota&zioni...", "", "InMezzoAlTestoClick"),
    item("Inserisci1", "Componentepersonalizzato1", "Componente &personalizzato...", "",
         "Componentepersonalizzato1Click", H),
    item("Inserisci1", "Indice1", "Indice...", "", "Indice1Click"),
    item("Inserisci1", "Collegamentoautoreferente1", "Collegamento autore&ferente", "Shift+F6",
         "Collegamentoautoreferente1Click"),
    item("Inserisci1", "Nuovapagina1", "&Nuova pagina...", "Ctrl+Shift+N", "NuovaPaginaClick"),
    item("Inserisci1", "Ancora1", "Anco&ra", "Shift+F5", "Ancora1Click"),
    item("Inserisci1", "Collegamento1", "Co&llegamento...", "Ctrl+F5", "LinkButtonClick"),
    item("Inserisci1", "Collegamentospeciale1", "&Collegamento speciale...", "F5", "Collegamentospeciale1Click"),
    menu("Inserisci1", "Collegamentospecialevelocea1", "Collegamento speciale &veloce a"),
    item("Collegamentospecialevelocea1", "Copertina2", "Copertina", "", "Copertina2Click"),

    menu("", "Tabella2", "T&abella"),
    item("Tabella2", "Propriet1", "&Proprietà tabella/caselle...", "", "ProprietaTabellaClick"),
    menu("Tabella2", "Righe2", "&Righe..."),
    item("Righe2", "Aggiungiriga2", "&Aggiungi riga", "", "Aggiungiriga1Click"),
    item("Righe2", "Eliminariga2", "&Elimina riga", "", "Eliminariga1Click"),
    menu("Tabella2", "Colonne2", "Colo&nne..."),
    item("Colonne2", "Aggiungicolonna2", "&Aggiungi colonna", "", "Aggiungicolonna1Click"),
    item("Colonne2", "Eliminacolonna2", "&Elimina colonna", "", "Eliminacolonna1Click"),
    item("Tabella2", "Aggiungi3", "&Aggiungi...", "", "Aggiungi1Click"),
    item("Tabella2", "Selezionatabella2", "&Seleziona tabella", "", "Selezionatabella1Click"),
    item("Tabella2", "Selezionatutto4", "&Seleziona brano in casella", "", "Selezionatutto3Click"),

    menu("", "Formato1", "Fo&rmato"),
    item("Formato1", "Carattere1", "&Carattere...", "", "SelectFont"),
    menu("Formato1", "ApiciPedici1", "&Apici - Pedici"),
    item("ApiciPedici1", "Normale1", "N&ormale", "", "Normale1Click"),
    item("ApiciPedici1", "Apice1", "&Apice", "", "Apice1Click"),
    item("ApiciPedici1", "Pedice1", "&Pedice", "", "Pedice1Click"),
    item("Formato1", "Stili1", "&Stili...", "", "StyleParButtonClick"),
    item("Formato1", "Stileparagrafo1", "S&tile paragrafo...", "", "Stileparagrafo1Click"),
    item("Formato1", "Nuovostile1", "&Nuovo stile...", "", "Nuovostile1Click"),
    item("Formato1", "Riformatta1", "&Riformatta", "Ctrl+F6", "Riformatta1Click"),
    item("Formato1", "Proprietcollegamento2", "Proprietà c&ollegamento...", "", "Proprietcollegamento2Click"),
    item("Formato1", "Seguicollegamentodoppioclic1", "Segui colle&gamento (doppio clic)...", "F9",
         "Seguicollegamentodoppioclic1Click"),
    item("Formato1", "Proprietpagina3", "&Proprietà pagina...", "Ctrl+F11", "DiPagina1Click"),
    item("Formato1", "Caricadisposizionecornici3", "Carica &disposizione cornici...", "",
         "Caricadisposizionecornici2Click"),
    item("Formato1", "Gestionecorniciavanzata1", "&Gestione avanzata disposizione cornici...", "", "PropCornClick"),
    item("Formato1", "Testataepidipagina1", "&Intestazione e piè di pagina...", "", "DiPagina1Click"),
    item("Formato1", "Nessunaintestazione2", "Nessuna intestazione", "Shift+F3", "Nessunaintestazione1Click", H),
    item("Formato1", "Nessunpidipagina2", "Nessun piè di pagina", "Shift+F4", "Nessunpidipagina1Click", H),

    menu("", "Ipertesto1", "Iper&testo"),
    item("Ipertesto1", "Proprietaipertesto1", "&Proprietà dell'ipertesto corrente...", "",
         "Proprietaipertesto1Click"),
    item("Ipertesto1", "Parolechiave1", "Parole c&hiave...", "Ctrl+K", "KeyPageButtonClick"),
    sep("Ipertesto1", "N28"),
    item("Ipertesto1", "Copertina1", "&Copertina", "", "CoverButtonClick"),
    item("Ipertesto1", "Sommario1", "&Sommario", "", "SummaryButtonClick"),
    item("Ipertesto1", "Sololettura1", "Solo &lettura", "F11", "Sololettura1Click", kCheckable),
    item("Ipertesto1", "Mostracornici1", "&Mostra cornici", "", "Mostracornici1Click"),
    item("Ipertesto1", "Indietro1", "P&agina precedente", "Alt+Left", "BPrecedenteClick"),
    item("Ipertesto1", "Avanti1", "Pagi&na seguente", "Alt+Right", "BseguenteClick"),
    item("Ipertesto1", "Pagina11", "Pagina +1", "Ctrl++", "Pagina11Click"),
    item("Ipertesto1", "Pagina12", "Pagina -1", "Ctrl+-", "Pagina11Click"),
    menu("Ipertesto1", "Vaiapagina1", "&Vai a pagina"),
    item("Vaiapagina1", "Sceglidaanteprima1", "&Scegli da anteprima...", "", "ScegliDaAnteprima1Click"),
    item("Ipertesto1", "Cancellapagine1", "&Cancella pagine...", "", "Cancellapagine1Click"),
    item("Ipertesto1", "Slides1", "&Diapositive...", "", "Slides1Click"),
    item("Ipertesto1", "Ricaricapagina1", "Ricarica pa&gina", "", "Ricaricapagina1Click", H),
    item("Ipertesto1", "Ricercheipertestualiecancellazioni1", "&Ricerche ipertestuali...", "",
         "Ricercheipertestualiecancellazioni1Click"),
    item("Ipertesto1", "Diagrammadeicollegamenti1", "&Esplorazione dei collegamenti...", "",
         "Diagrammadeicollegamenti1Click"),
    sep("Ipertesto1", "N29"),
    item("Ipertesto1", "Ordinepredefinitopagine1", "&Ordine predefinito pagine - tabella contenuti...", "",
         "Ordinepredefinitopagine1Click"),
    item("Ipertesto1", "Albumimmaginiefiles1", "&Album immagini - files - pagine e cancellazioni...", "F12",
         "Albumimmaginiefiles1Click"),
    // Ctrl+F12 is the open command's alone: one key on two items fires neither.
    item("Ipertesto1", "Paginedellipertesto1", "Tutte le pagine dell'&ipertesto...", "", "ScegliDaAnteprima1Click"),

    menu("", "Internet1", "&Pubblica", H),
    item("Internet1", "Esportapagine1", "&Esporta pagine...", "", "BFileExportClick"),
    item("Internet1", "EsportaHtml1", "Esporta &Html...", "", "EsportaHtml1Click", H),
    item("Internet1", "EsportaWinHelp1", "Esporta &WinHelp...", "", "EsportaWinHelp1Click", H),
    item("Internet1", "EsportaHtmlHelp1", "Esporta H&tml Help...", "", "EsportaHtmlHelp1Click", H),

    menu("", "Opzioni1", "&Strumenti"),
    item("Opzioni1", "Controlloortografia1", "&Controllo ortografia pagina...", "F7", "Controlloortografia1Click",
         kStartDisabled),
    item("Opzioni1", "Controlloortografiaipertesto1", "Controllo ortografia &ipertesto...", "Ctrl+F7",
         "Controlloortografiaipertesto1Click", kStartDisabled),
    item("Opzioni1", "Toolbars1", "&Toolbars...", "", "Toolbars1Click"),
    item("Opzioni1", "Finestre1", "&Finestre...", "Alt+0", "Finestre1Click"),
    item("Opzioni1", "Opzionidelprogramma1", "&Opzioni del programma...", "", "Opzionidelprogramma1Click"),

    menu("", "HelpMenu", "&?"),
    item("HelpMenu", "HelpContentsItem", "&Indice", "", "HelpContents", H),
    item("HelpMenu", "HelpSearchItem", "&Cerca aiuto su...", "", "HelpSearch", H),
    item("HelpMenu", "HelpAboutItem", "&Informazioni...", "", "HelpAbout"),
    item("HelpMenu", "Mostrademo1", "Mostra &presentazione veloce...", "", "Mostrademo1Click"),
    item("HelpMenu", "Esempi1", "Help - &Esempi...", "F1", "Esempi1Click"),
    item("HelpMenu", "Esempiineditor1", "Esempi (in editor)...", "", "Esempiineditor1Click"),
    // F1 moves here when the window is shown: one key, one visible item.
    item("HelpMenu", "Help1", "&Help...", "", "Help1Click", H),
    item("HelpMenu", "LealtreversionidiQuil1", "Altri programmi della Morvane (online)...", "",
         "LealtreversionidiQuil1Click"),
    item("HelpMenu", "Contactus1", "Scrivici (online)...", "", "Contactus1Click"),

    // --- toolbars
    toolbar("ToolbarFile", "Principale"),
    button("ToolbarFile", "BPrecedente", "Precedente", "BPrecedenteClick", kStartDisabled),
    button("ToolbarFile", "Bseguente", "Seguente", "BseguenteClick", kStartDisabled),
    button("ToolbarFile", "BFileOpen", "Apri", "FileOpen"),
    button("ToolbarFile", "BfileSave", "Salva tutto", "FileSave"),
    button("ToolbarFile", "BFileExport", "Esporta", "BFileExportClick"),
    button("ToolbarFile", "PrintButton", "Stampa", "FilePrint"),
    sep("ToolbarFile", "ToolbarSep9711"),
    button("ToolbarFile", "EditButton", "Edita / Anteprima", "EditButtonClick", kCheckable),
    button("ToolbarFile", "CoverButton", "Copertina", "CoverButtonClick"),
    button("ToolbarFile", "SummaryButton", "Sommario", "SummaryButtonClick"),
    button("ToolbarFile", "CercaKeyButton", "Cerca", "CercaKeyButtonClick"),
    button("ToolbarFile", "NewButton", "Nuovo ipertesto", "FileNew"),

    toolbar("ToolbarFormato", "Formato"),
    button("ToolbarFormato", "FontButton", "Font", "SelectFont"),
    button("ToolbarFormato", "BoldButton", "Grassetto", "BoldButtonClick", kCheckable),
    button("ToolbarFormato", "ItalicButton", "Corsivo", "ItalicButtonClick", kCheckable),
    combo("ToolbarFormato", "FontName", "Cambia font", "FontNameChange"),
    combo("ToolbarFormato", "FontColor", "", "FontColorChange"),
    combo("ToolbarFormato", "FontSize", "", "FontSizeChange"),
    button("ToolbarFormato", "LinkButton", "Collegamento", "LinkButtonClick", kCheckable),
    button("ToolbarFormato", "BPluginText", "Plugin", "BPluginTextClick"),

    toolbar("ToolbarParag", "Paragrafi"),
    button("ToolbarParag", "StyleParButton", "Stile", "Stileparagrafo1Click"),
    button("ToolbarParag", "LeftAlign", "Allinea a sinistra", "AlignButtonClick", kCheckable, "AlignGroup"),
    button("ToolbarParag", "CenterAlign", "Centra", "AlignButtonClick", kCheckable, "AlignGroup"),
    button("ToolbarParag", "RightAlign", "Allinea a destra", "AlignButtonClick", kCheckable, "AlignGroup"),
    button("ToolbarParag", "BulletsButton", "Elenco", "BulletsButtonClick", kCheckable | kAllowAllUp, "BulletsGroup"),
    button("ToolbarParag", "NumberButton", "Elenco numerato", "BulletsButtonClick", kCheckable | kAllowAllUp,
           "BulletsGroup"),
    button("ToolbarParag", "RiduciRientroButton", "Riduci rientro", "RiduciRientroButtonClick"),
    button("ToolbarParag", "AumentaRientroButton", "Aumenta rientro", "AumentaRientroButtonClick"),
    combo("ToolbarParag", "ParStyle", "Cambia stile", "ParStyleChange"),

    toolbar("ToolbarHistory", "Pagine visitate"),
    combo("ToolbarHistory", "HistoryCombo", "URL", "HistoryComboClick"),

    toolbar("ToolbarEdit", "Pagina", kBottom),
    button("ToolbarEdit", "BfileImport", "Importa", "BFileImportClick"),
    button("ToolbarEdit", "CutButton", "Taglia", "EditCut"),
    button("ToolbarEdit", "CopyButton", "Copia", "EditCopy"),
    button("ToolbarEdit", "PasteButton", "Incolla", "EditPaste"),
    button("ToolbarEdit", "UndoButton", "Undo", "UndoButtonClick"),
    button("ToolbarEdit", "UndoDrop", "Undo", "UndoDropClick"),
    button("ToolbarEdit", "RedoButton", "Annulla undo", "", H),
    button("ToolbarEdit", "RedoDrop", "Annulla undo", "", H),
    button("ToolbarEdit", "NestedButton", "Mostra cornici", "Mostracornici1Click", kChecked),
    button("ToolbarEdit", "NuovaPagina", "Aggiungi nuova pagina", "NuovaPaginaClick"),
    button("ToolbarEdit", "KeyPageButton", "Parole chiave di pagina", "KeyPageButtonClick"),
    button("ToolbarEdit", "PropCorn", "Gestione avanzata cornici", "PropCornClick"),
    button("ToolbarEdit", "BpropPagina", "Proprietà pagina/cornice", "DiPagina1Click"),
    spin("ToolbarEdit", "PageNumber", "", "PageNumberChange"),

    toolbar("ToolbarInserimenti", "Inserimenti", kBottom),
    button("ToolbarInserimenti", "ImageButton", "Inserisci immagine", "ImageButtonClick"),
    button("ToolbarInserimenti", "TableButton", "Inserisci tabella", "TableButtonClick"),
    button("ToolbarInserimenti", "AniButton", "Inserisci multimedia", "AniButtonClick"),
    button("ToolbarInserimenti", "FloatingButton", "Inserisci cornice volante", "FloatingButtonClick"),
    button("ToolbarInserimenti", "CustomButton", "Inserisci custom", "", H, "PopupMenuCus"),

    toolbar("ToolBarImage", "Immagini", kBottom),
    button("ToolBarImage", "ImageProp", "Proprietà immagine", "ProprietImmag1Click"),
    button("ToolBarImage", "LinkImmagine", "Collegamento per l'immagine", "LinkImmagineClick", kCheckable),
    button("ToolBarImage", "AddClickZone", "Aggiungi zona cliccabile", "AddClickZoneClick"),
    button("ToolBarImage", "CancelClickZone", "Cancella zona cliccabile", "CancelClickZoneClick"),
    button("ToolBarImage", "SecondoPiano", "Porta in secondo piano", "SecondoPianoClick"),
    button("ToolBarImage", "PrimoPiano", "Porta in primo piano", "PrimoPianoClick"),
    button("ToolBarImage", "LinkZone", "Collegamento per la zona cliccabile", "LinkZoneClick"),
    button("ToolBarImage", "BEditImage", "Edit Immagine", "EditaImgClick"),
    button("ToolBarImage", "BPluginImg", "Edit Immagine con plugin", "BPluginImgClick"),

    toolbar("ToolbarFloating", "Cornici libere", kBottom),
    button("ToolbarFloating", "FloatProp", "Proprietà cornice libera", "ProprietaFloatingClick"),
    button("ToolbarFloating", "ToolbarButton974", "Edita cornice libera", "EditaFloatingClick"),
    button("ToolbarFloating", "PrecFloating", "Precedente pagina in cornice libera", "PrecedenteFloatClick"),

    toolbar("ToolbarTable", "Tabelle", kBottom),
    button("ToolbarTable", "TableProp", "Proprietà tabella", "ProprietaTabellaClick"),
    button("ToolbarTable", "AddCol", "Aggiungi colonna", "Aggiungicolonna1Click"),
    button("ToolbarTable", "AddRow", "Aggiungi riga", "Aggiungiriga1Click"),
    button("ToolbarTable", "BaggInTab", "Aggiungi righe/colonne", "Aggiungi1Click"),
    button("ToolbarTable", "CancColonna", "Cancella colonna selezionata", "Eliminacolonna1Click"),
    button("ToolbarTable", "CancRiga", "Cancella riga selezionata", "Eliminariga1Click"),
};

// These are names of rows, not of handlers, so a shared handler doesn't bring its other rows in:
// the pop-up cuts are listed one by one, and a cut entry in a new pop-up needs its own name here.
// Taglia8 is absent but starts hidden. The copy entries are left out, as copying doesn't change
// the document. A whole menu such as Inserisci1 or Formato1 is listed by its own name, without its
// entries. Separators are listed beside the commands they divide, or a pop-up could be left with a
// line that parts nothing.
constexpr const char* kEditOnly[] = {
    "FileSaveItem", "SaveSFXebook1", "FileSaveAsItem", "Salvacomemodello1", "Importa1", "Listapagine1",
    "Nuovapagina2", "Esporta1", "N6", "BfileSave", "NewButton", "BFileExport",
    "EditUndoItem", "EditCutItem", "EditPasteItem", "Incollapaginada1", "EditSep", "CercaSostituisci2",
    "Inserisci1", "Formato1", "Opzioni1",
    "Proprietaipertesto1", "N28", "Vaiapagina1", "Paginedellipertesto1", "Albumimmaginiefiles1", "N29",
    "Ordinepredefinitopagine1", "Slides1", "Parolechiave1", "Ricercheipertestualiecancellazioni1",
    "Diagrammadeicollegamenti1", "Cancellapagine1",
    "Mostracornici1", "Pagina11", "Pagina12",
    // pop-up menus
    "Taglia1", "Taglia2", "Taglia3", "Taglia4", "Taglia5", "Taglia6", "Taglia7", "Taglia9", "Taglia10", "Taglia11",
    "Incolla1", "Incolla2", "Incolla3", "Incolla4", "Incolla5", "Incolla6", "Incolla7",
    "Proprietpagina1", "Proprietpagina2", "Proprietpagina4", "Proprietpagina5", "Proprietpagina6",
    "ProprietaImmag2", "ProprietaTabella2", "ProprietaOggettoIn1", "ProprietaSemplice1", "ProprietaFloating2",
    "ProprietaBottoni2", "Editacornicedasola1", "Sceglipaginaincornice1", "Salvadisposizionecornici1",
    "Caricadisposizionecornici1", "Caricadisposizionecornici2",
    "Aggiungizona3", "N1002", "N502", "Edita3", "Definiscicollegamento3", "Definiscicollegamentospeciale3",
    "Selezionatabella1", "Righe1", "Colonne1", "Aggiungi1", "EditaFloating2",
    "Vaiapaginariferita1", "Vaiapaginariferita2",
    "N7", "N9", "N44", "N48", "N10", "N45", "N46", "N42", "N66", "n68", "N18",
};

// Four top-level menus, about images, buttons, tables and free frames. The digit at the end
// matters: Immagine2 and Tabella2 are the menus, while Immagine1 and Tabella1 are entries of
// Inserisci1 that insert such an object. None of these names is in the edit-only list as well, so
// code that wants to cover both sets has to go through both. The menus are named whole, so an
// entry added to one of them needs no line here.
constexpr const char* kHiddenInPreview[] = {"Immagine2", "Bottone2", "Tabella2", "Cornicelibera1"};

// This list overlaps the edit-only one: Inserisci1, Formato1 and Opzioni1 are in both, so code
// that applies the two lists meets them twice and must bear that. It mixes whole menus, a whole
// toolbar and single rows. FileMenu itself isn't named, just its entries Nuovoda1 and FileNewItem,
// which start a new book. ToolbarSep9711 goes along with EditButton, the button right after it.
// Internet1 already starts hidden through its flag; being named here, it stays covered even if
// that flag is dropped.
constexpr const char* kViewerHidden[] = {
    "Esempi1", "Esempiineditor1", "Mostrademo1", "EditButton", "ToolbarHistory",
    "EditMenu", "Inserisci1", "Formato1", "Ipertesto1", "Internet1", "Opzioni1", "LealtreversionidiQuil1",
    "Nuovoda1", "FileNewItem", "ToolbarSep9711",
};

// Maps what the editor reports to the pop-up for it. Eighteen kinds share thirteen pop-ups:
// Multimedia, Input, Din and FormStart use PopupMenuInput, Comment and Java use PopupMenuSemplice,
// and Table and TableChild use PopupMenuTabella, while Frame and FrameChild have one each. The
// casts turn the enumerators into the plain numbers that a binding is given. Each enumerator
// occurs once, so its first match is its sole match. A new kind needs a row here before it has a
// pop-up, even when it shares an existing one.
constexpr PopupBinding kPopups[] = {
    {int(FramePopup::Spell), "PopupMenuSpell"},
    {int(FramePopup::SpecLink), "PopupSpecLink"},
    {int(FramePopup::GenLink), "PopupGenLink"},
    {int(FramePopup::Inactive), "PopupHeader"},
    {int(FramePopup::Button), "PopupMenuButton"},
    {int(FramePopup::Multimedia), "PopupMenuInput"},
    {int(FramePopup::Input), "PopupMenuInput"},
    {int(FramePopup::Din), "PopupMenuInput"},
    {int(FramePopup::FormStart), "PopupMenuInput"},
    {int(FramePopup::Comment), "PopupMenuSemplice"},
    {int(FramePopup::Java), "PopupMenuSemplice"},
    {int(FramePopup::MapZone), "PopupMenuZona"},
    {int(FramePopup::Image), "PopupMenuImmagine"},
    {int(FramePopup::TableChild), "PopupMenuTabella"},
    {int(FramePopup::Table), "PopupMenuTabella"},
    {int(FramePopup::Floating), "PopupMenuFloating"},
    {int(FramePopup::FrameChild), "PopupMenuCorniceFiglia"},
    {int(FramePopup::Frame), "PopupMenuCorniceUnica"},
};

} // namespace

// The view points straight into the table, which lives as long as the program, so it can be kept
// and costs no copy. Its length comes from the array, so a new row needs no count to be changed.
// Read from front to back, it meets a parent before its children, and PopupMenuCus before the
// CustomButton that names it. One pass is thus enough to resolve the names, as long as new rows
// keep that order.
std::span<const CommandEntry> WriterCommands() { return kCommands; }
// The names are C strings and must be compared by their text: equal names in this list and in the
// command rows need not have the same address. The compiler doesn't check that a name has a row,
// so a row renamed in the command table must be renamed in this list by hand. The list tells which
// rows are meant, and leaves it to the caller what to do with them.
std::span<const char* const> EditOnlyCommands() { return kEditOnly; }
// The second const is needed: the array is constexpr, so its pointers are const too, and a span of
// plain const char* couldn't be made from it. The element type is the same as for the edit-only
// and the viewer list, so one helper can take any of the three.
std::span<const char* const> HiddenInPreviewCommands() { return kHiddenInPreview; }
// Handed out apart from the edit-only names and not merged with them, so the caller decides
// whether to apply one list or both. A caller that later shows one list's rows again has to
// remember the names that the other list still wants hidden.
std::span<const char* const> ViewerHiddenCommands() { return kViewerHidden; }
// Meant to be read from number to pop-up. The other direction isn't unique: PopupMenuInput belongs
// to four numbers, and a search by its name would stop at Multimedia. The names are those of
// popup() rows in the command table, so the pop-ups have to be built from that table before the
// editor can be given them.
std::span<const PopupBinding> EditorPopupBindings() { return kPopups; }

} // namespace kq::writer
