#pragma once
// The stored options the main window applies to what it owns: read once into
// plain values, so the rules (defaults, bounds, what "on" means) are tested
// without a window. The options store is the current user's registry.

#include "model/ProgramState.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kq::writer {

inline constexpr int kMinFormLim = 3;
inline constexpr int kDefaultTimeSaveMinutes = 5;
// The most minutes whose milliseconds still fit a timer's int.
inline constexpr int kMaxTimeSaveMinutes = 35791;
inline constexpr int kMillisecondsPerMinute = 60000;
inline constexpr int kDefaultSpellLanguage = 1040; // Italian

// Option bits of the spell checker that section "orto" switches.
inline constexpr unsigned kSpellUserDictionary = 1;
inline constexpr unsigned kSpellIgnoreCaps = 2;
inline constexpr unsigned kSpellIgnoreRoman = 8;
inline constexpr unsigned kSpellSentenceStart = 16;
inline constexpr unsigned kSpellRepeatedWords = 64;
inline constexpr unsigned kSpellPunctuation = 256;
inline constexpr unsigned kSpellRate = 1024;

struct SpellCheckerOptions {
    unsigned setBits = 0;   // bits whose value is "1"
    unsigned clearBits = 0; // bits whose value is "0"; the others stay as they are
    std::optional<bool> showProgress;  // "progr"
    std::optional<int> language;       // "lang" when stored; not a number reads 1040
    bool autoCheck = true;             // unless "auto" is "0"

    unsigned applyTo(unsigned bits) const { return (bits | setBits) & ~clearBits; }
};

struct WriterOptions {
    // Picture cache and undo depth as stored; in viewer mode the flags
    // (backups, picture names, debug) stay as a new document has them.
    DocumentOptions document;
    // The save reminder's interval; nothing when the reminder is off.
    std::optional<int> saveReminderMs;
    bool editing = false;           // outside viewer mode
    SpellCheckerOptions spell;      // outside viewer mode
    bool typographicQuotes = false; // "Virgolette", outside viewer mode
    bool leftBorder = false;        // "BordoSx"
    bool searchOnTop = false;       // "CercaTop"
};

// Most cached dialogs kept alive ("FormLim"): 3 when missing, not a number or below 3.
int ReadFormLim();

// "PromemSave" "1" switches the reminder on, every "TimeSave" minutes (5 when
// missing or not a number). 0 minutes or less switch it off, since a timer of
// no interval would ask without end; more than 35,791 read as 35,791.
std::optional<int> ReadSaveReminderMs();

WriterOptions LoadOptions(bool viewerMode);

// What section "htmlexp" says to the HTML converter.
struct HtmlExportOptions {
    bool origName = false;     // "expOrigName" is "1"
    bool sepImage = false;     // "expSepImage" is "1"
    bool metaTitle = true;     // unless "expMetaTitle" is "0"
    bool metaKey = true;       // unless "expMetaKey" is "0"
    bool compatibleOB = false; // "expCompatibleOB" is "1"
    bool alt = true;           // unless "expAlt" is "0"
    int tipoExt = 0;           // "expTipoExt", 0 when not a number
    std::string images = "images"; // "expImages": the pictures' folder
};
HtmlExportOptions ReadHtmlExportOptions();

// The library of custom components: option "DefaultLib" when it names a
// ".cus" file, else "Custom/default.cus" in the first data folder that has
// one, else in the user's data folder, where it is then made.
std::filesystem::path ComponentLibraryPath();

} // namespace kq::writer
