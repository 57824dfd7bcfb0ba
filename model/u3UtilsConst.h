/*
 * Word lists addressed by number: the code that holds a number uses it as the array index and gets
 * the word to write or show. Position is therefore the meaning of an entry, and inserting or
 * reordering entries changes what existing numbers select. The entries are views of string
 * literals, so using one allocates nothing and it stays valid for the whole run.
 */
#pragma once
// Constant word tables shared by the HTML reader and writer, the special-link
// names, the writer's dialogs and menus. Indexed from 0; Windows-1252 text.

#include <array>
#include <string_view>

namespace kq {

// Paragraph alignment 0-3.
inline constexpr std::array<std::string_view, 4> HtmlAlignNames = {"left", "right", "center", "justify"};
// Unit numbers 0-5 of ConvertUnit.
inline constexpr std::array<std::string_view, 6> LengthUnitNames = {"cm", "mm", "in", "pt", "pc", "px"};
// Each name ends in a blank, so a comparison with the bare name fails unless that blank is trimmed
// or added.
inline constexpr std::array<std::string_view, 4> HtmlTargetNames = {"_top ", "_self ", "_parent ", "_blank "};
inline constexpr std::array<std::string_view, 4> HtmlInputTypeNames = {"", "submit", "image", "reset"};
// The empty entries keep indexes 0, 3 and 4 in range while giving no word.
inline constexpr std::array<std::string_view, 5> HtmlFormMethodNames = {"", "GET", "POST", "", ""};
inline constexpr std::array<std::string_view, 6> HtmlImageAlignWords = {"LEFT", "RIGHT", "CENTER", "TOP", "MIDDLE", "BOTTOM"};
// The same words as entries 3 to 5 of HtmlImageAlignWords, numbered afresh: MIDDLE is 1 here but 4
// there, so the indexes cannot be exchanged.
inline constexpr std::array<std::string_view, 3> HtmlVAlignWords = {"TOP", "MIDDLE", "BOTTOM"};
inline constexpr std::string_view ProgramVersionText = "3.0";
// Searched through IndexOfExt; the fifth is shown for index 4.
inline constexpr std::array<std::string_view, 5> MediaExtensions = {".WAV", ".MID", ".AVI", ".MOV", ".???"};
// By the HTML export's extension option 0 or 1.
inline constexpr std::array<std::string_view, 2> HtmlExtensions = {".htm", ".html"};
// In the order of a bool used as an index: false gives entry 0, true entry 1.
inline constexpr std::array<std::string_view, 2> NoYesWords = {"no", "yes"};
inline constexpr std::array<std::string_view, 2> FalseTrueWords = {"false", "true"};
// A size in pixels or in per cent.
inline constexpr std::array<std::string_view, 2> PercentSuffixes = {"", "%"};

// The accented letter is one Windows-1252 byte, so these texts need converting before they are
// used as UTF-8.
inline constexpr std::array<std::string_view, 6> PlaceholderTexts = {
    "Riferimento a immagine:",
    "Riferimento a pagina o link:",
    "Qui verr\xE0 riportato tutto il testo della pagina:",
    "Riferimento a oggetto fondamentale:",
    "Qui verr\xE0 riportata la dimensione X",
    "Qui verr\xE0 riportata la dimensione Y",
};
// Entry 1 ends with an opening quote that the text appended after it has to close.
inline constexpr std::array<std::string_view, 7> LinkActionTexts = {
    "rimpiazza la cornice corrente con",
    "rimpiazza la cornice \"",
    "crea in finestra separata",
    "crea nuovo browser",
    "crea in popup",
    "salta al",
    " ",
};
inline constexpr std::array<std::string_view, 2> PageOrFrameSetTexts = {"la pagina singola", "l'insieme cornici"};
inline constexpr std::array<std::string_view, 4> SpellMenuTexts = {"&Ignora tutti", "&Aggiungi", "-", "&Controllo ortografia"};
// Character position: normal, subscript, superscript.
inline constexpr std::array<std::string_view, 3> ScriptPositionNames = {"Normale", "Pedice", "Apice"};
inline constexpr std::array<std::string_view, 2> AllNoneTexts = {"Tutte", "Nessuna"};
// The two adjacent literals in the entry with the accented e form one string; a comma between them
// would make 18 entries and no longer compile.
inline constexpr std::array<std::string_view, 17> ReferencePlaceTexts = {
    "Nessun riferimento",
    "nel testo",
    "nello sfondo testo",
    "nello sfondo di una tabella",
    "come intestazione o pi\xE8" " di pagina",
    "come diapositiva successiva",
    "come script/html",
    "come immagine alternativa a multimedia",
    "come/in cornice libera",
    "come/in bottone",
    "in collegamento speciale",
    "in mappa cliccabile",
    "in oggetto \"lancia finestra\"",
    "in prototipo",
    "in multimedia",
    "in oggetto personalizzato - istanza di prototipo",
    "in oggetto DB locale",
};

} // namespace kq
