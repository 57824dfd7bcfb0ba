#pragma once
// Locale ids (LCID) of the speller's languages, and where their installed
// Hunspell dictionaries are: <folder>/<locale>.aff and .dic, the folder
// being $KQ_HUNSPELL_DIR when set (tests), else /usr/share/hunspell.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kq {

using TLanguage = std::uint16_t;

inline constexpr TLanguage kLangItalian = 1040;
inline constexpr TLanguage kLangItalianSwiss = 2064;
inline constexpr TLanguage kLangEnglishUS = 1033;

// The locale's name in the user interface's language ("Italiano (Italia)");
// empty for an id the table does not know.
std::string LanguageName(TLanguage lcid);
// The locale's default ANSI code page (1252 when the locale gives none).
int LocaleCodePage(TLanguage lcid);
// The font character set of the locale's code page.
int LocaleCharset(TLanguage lcid);
bool IsKnownLanguage(TLanguage lcid);
// "it_IT"; empty when unknown.
std::string LocaleCode(TLanguage lcid);

std::filesystem::path SpellDictionaryFolder();

struct SpellDictionaryFiles {
    TLanguage language = 0; // the one whose files were found
    std::filesystem::path aff;
    std::filesystem::path dic;
};

// The dictionary for lcid, else for its primary language with the default
// sublanguage ((lcid & 0x3FF) + 0x400); nullopt when neither is installed.
std::optional<SpellDictionaryFiles> FindSpellDictionary(TLanguage lcid);

// NameKind of GetSpellLanguages.
enum SpellNameKind : int { kNameLanguage = 0, kNameEnglish = 1, kNameNative = 2, kNameAbbreviated = 3 };

struct SpellLanguageEntry {
    std::string name;
    TLanguage language = 0;
};

// Fills list with the installed dictionaries the locale table knows, named
// by nameKind, in the folder's name order; returns how many dictionaries
// were found (known or not).
int GetSpellLanguages(std::vector<SpellLanguageEntry>& list, int nameKind);

} // namespace kq
