/*
 * Ties Windows language identifiers to names, code pages and the Hunspell dictionaries installed
 * on the system. One constant table feeds it all: searches by identifier serve the name, code and
 * code page queries and the dictionary lookup, while the search by code turns file names found in
 * the dictionary folder back into languages. The folder is looked at afresh on each request, so
 * nothing is cached and no call has to come before another.
 */
#include "editor/spell/SpellLocales.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

namespace kq {

namespace fs = std::filesystem;

namespace {

// One language of the table. The code doubles as the base name of its dictionary files, so it must
// match their spelling exactly, as in it_IT.aff and it_IT.dic.
struct LocaleRow {
    TLanguage lcid;
    std::string_view code;
    std::string_view name;    // in the user interface's language
    std::string_view english;
    std::string_view native;
    std::string_view abbreviation;
    int codePage;
};

// Identifiers are unique, but es_ES stands in two rows. findRowByCode returns the first match, so
// 3082 must stay ahead of 1034 for an installed es_ES to be listed under 3082. Accented names are
// UTF-8 bytes; a literal is split where the next letter is a hexadecimal digit, as in "\xA7"
// "ais", since the escape would otherwise swallow the "a".
constexpr std::array kLocales = {
    LocaleRow{1040, "it_IT", "Italiano (Italia)", "Italian (Italy)", "italiano", "ITA", 1252},
    LocaleRow{2064, "it_CH", "Italiano (Svizzera)", "Italian (Switzerland)", "italiano", "ITS", 1252},
    LocaleRow{1033, "en_US", "Inglese (Stati Uniti)", "English (United States)", "English", "ENU", 1252},
    LocaleRow{2057, "en_GB", "Inglese (Regno Unito)", "English (United Kingdom)", "English", "ENG", 1252},
    LocaleRow{3081, "en_AU", "Inglese (Australia)", "English (Australia)", "English", "ENA", 1252},
    LocaleRow{4105, "en_CA", "Inglese (Canada)", "English (Canada)", "English", "ENC", 1252},
    LocaleRow{1031, "de_DE", "Tedesco (Germania)", "German (Germany)", "Deutsch", "DEU", 1252},
    LocaleRow{2055, "de_CH", "Tedesco (Svizzera)", "German (Switzerland)", "Deutsch", "DES", 1252},
    LocaleRow{3079, "de_AT", "Tedesco (Austria)", "German (Austria)", "Deutsch", "DEA", 1252},
    LocaleRow{1036, "fr_FR", "Francese (Francia)", "French (France)", "fran\xC3\xA7" "ais", "FRA", 1252},
    LocaleRow{2060, "fr_BE", "Francese (Belgio)", "French (Belgium)", "fran\xC3\xA7" "ais", "FRB", 1252},
    LocaleRow{4108, "fr_CH", "Francese (Svizzera)", "French (Switzerland)", "fran\xC3\xA7" "ais", "FRS", 1252},
    LocaleRow{3084, "fr_CA", "Francese (Canada)", "French (Canada)", "fran\xC3\xA7" "ais", "FRC", 1252},
    LocaleRow{3082, "es_ES", "Spagnolo (Spagna)", "Spanish (Spain)", "espa\xC3\xB1ol", "ESN", 1252},
    LocaleRow{1034, "es_ES", "Spagnolo (Spagna, ordinamento tradizionale)", "Spanish (Spain, Traditional Sort)", "espa\xC3\xB1ol", "ESP", 1252},
    LocaleRow{2058, "es_MX", "Spagnolo (Messico)", "Spanish (Mexico)", "espa\xC3\xB1ol", "ESM", 1252},
    LocaleRow{1046, "pt_BR", "Portoghese (Brasile)", "Portuguese (Brazil)", "portugu\xC3\xAAs", "PTB", 1252},
    LocaleRow{2070, "pt_PT", "Portoghese (Portogallo)", "Portuguese (Portugal)", "portugu\xC3\xAAs", "PTG", 1252},
    LocaleRow{1043, "nl_NL", "Olandese (Paesi Bassi)", "Dutch (Netherlands)", "Nederlands", "NLD", 1252},
    LocaleRow{2067, "nl_BE", "Olandese (Belgio)", "Dutch (Belgium)", "Nederlands", "NLB", 1252},
    LocaleRow{1027, "ca_ES", "Catalano (Spagna)", "Catalan (Spain)", "catal\xC3\xA0", "CAT", 1252},
    LocaleRow{1030, "da_DK", "Danese (Danimarca)", "Danish (Denmark)", "dansk", "DAN", 1252},
    LocaleRow{1053, "sv_SE", "Svedese (Svezia)", "Swedish (Sweden)", "svenska", "SVE", 1252},
    LocaleRow{1044, "nb_NO", "Norvegese Bokm\xC3\xA5l (Norvegia)", "Norwegian Bokm\xC3\xA5l (Norway)", "norsk bokm\xC3\xA5l", "NOR", 1252},
    LocaleRow{2068, "nn_NO", "Norvegese Nynorsk (Norvegia)", "Norwegian Nynorsk (Norway)", "nynorsk", "NON", 1252},
    LocaleRow{1035, "fi_FI", "Finlandese (Finlandia)", "Finnish (Finland)", "suomi", "FIN", 1252},
    LocaleRow{1045, "pl_PL", "Polacco (Polonia)", "Polish (Poland)", "polski", "PLK", 1250},
    LocaleRow{1029, "cs_CZ", "Ceco (Repubblica Ceca)", "Czech (Czech Republic)", "\xC4\x8D" "e\xC5\xA1tina", "CSY", 1250},
    LocaleRow{1038, "hu_HU", "Ungherese (Ungheria)", "Hungarian (Hungary)", "magyar", "HUN", 1250},
    LocaleRow{1051, "sk_SK", "Slovacco (Slovacchia)", "Slovak (Slovakia)", "sloven\xC4\x8Dina", "SKY", 1250},
    LocaleRow{1060, "sl_SI", "Sloveno (Slovenia)", "Slovenian (Slovenia)", "sloven\xC5\xA1\xC4\x8Dina", "SLV", 1250},
    LocaleRow{1050, "hr_HR", "Croato (Croazia)", "Croatian (Croatia)", "hrvatski", "HRV", 1250},
    LocaleRow{1048, "ro_RO", "Rumeno (Romania)", "Romanian (Romania)", "rom\xC3\xA2n\xC4\x83", "ROM", 1250},
    LocaleRow{1049, "ru_RU", "Russo (Russia)", "Russian (Russia)", "\xD1\x80\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9", "RUS", 1251},
    LocaleRow{1058, "uk_UA", "Ucraino (Ucraina)", "Ukrainian (Ukraine)", "\xD1\x83\xD0\xBA\xD1\x80\xD0\xB0\xD1\x97\xD0\xBD\xD1\x81\xD1\x8C\xD0\xBA\xD0\xB0", "UKR", 1251},
    LocaleRow{1026, "bg_BG", "Bulgaro (Bulgaria)", "Bulgarian (Bulgaria)", "\xD0\xB1\xD1\x8A\xD0\xBB\xD0\xB3\xD0\xB0\xD1\x80\xD1\x81\xD0\xBA\xD0\xB8", "BGR", 1251},
    LocaleRow{1032, "el_GR", "Greco (Grecia)", "Greek (Greece)", "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC", "ELL", 1253},
    LocaleRow{1055, "tr_TR", "Turco (Turchia)", "Turkish (Turkey)", "T\xC3\xBCrk\xC3\xA7" "e", "TRK", 1254},
    LocaleRow{1037, "he_IL", "Ebraico (Israele)", "Hebrew (Israel)", "\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA", "HEB", 1255},
    LocaleRow{1025, "ar_SA", "Arabo (Arabia Saudita)", "Arabic (Saudi Arabia)", "\xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9", "ARA", 1256},
    LocaleRow{1061, "et_EE", "Estone (Estonia)", "Estonian (Estonia)", "eesti", "ETI", 1257},
    LocaleRow{1062, "lv_LV", "Lettone (Lettonia)", "Latvian (Latvia)", "latvie\xC5\xA1u", "LVI", 1257},
    LocaleRow{1063, "lt_LT", "Lituano (Lituania)", "Lithuanian (Lithuania)", "lietuvi\xC5\xB3", "LTH", 1257},
    LocaleRow{1066, "vi_VN", "Vietnamita (Vietnam)", "Vietnamese (Vietnam)", "Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t", "VIT", 1258},
};

// The pointer refers to the constant table and stays valid for the whole run. Null means that the
// identifier has no row, and the callers each choose their own fallback.
const LocaleRow* findRow(TLanguage lcid)
{
    for (const LocaleRow& row : kLocales)
        if (row.lcid == lcid)
            return &row;
    return nullptr;
}

const LocaleRow* findRowByCode(std::string_view code)
{
    for (const LocaleRow& row : kLocales)
        if (row.code == code)
            return &row;
    return nullptr;
}

// Gives the two paths only when the language has a row and both files exist, since Hunspell needs
// the pair. The paths were valid at the moment of the test; opening them can still fail later.
std::optional<SpellDictionaryFiles> filesFor(TLanguage lcid)
{
    const LocaleRow* row = findRow(lcid);
    if (!row)
        return std::nullopt;
    const fs::path folder = SpellDictionaryFolder();
    SpellDictionaryFiles files{lcid, folder / (std::string(row->code) + ".aff"), folder / (std::string(row->code) + ".dic")};
    // With an error code the file tests do not throw: a missing file or folder simply counts as
    // not installed.
    std::error_code ec;
    if (!fs::is_regular_file(files.aff, ec) || !fs::is_regular_file(files.dic, ec))
        return std::nullopt;
    return files;
}

} // namespace

// The name is in the user interface's language; an unknown identifier gives an empty string.
std::string LanguageName(TLanguage lcid)
{
    const LocaleRow* row = findRow(lcid);
    return row ? std::string(row->name) : std::string();
}

int LocaleCodePage(TLanguage lcid)
{
    const LocaleRow* row = findRow(lcid);
    // An unknown language falls back to 1252, the code page the speller's texts use.
    return row ? row->codePage : 1252;
}

// Goes from language to code page to the Windows font charset number. Polish, 1045, has code page
// 1250 and so gives 238. Code page 1252, and with it any unknown language, ends in the default 0.
int LocaleCharset(TLanguage lcid)
{
    switch (LocaleCodePage(lcid)) {
    case 1250: return 238;
    case 1251: return 204;
    case 1253: return 161;
    case 1254: return 162;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    case 1258: return 163;
    default: return 0;
    }
}

bool IsKnownLanguage(TLanguage lcid)
{
    // Says only that the table has a row; whether a dictionary is installed is for
    // FindSpellDictionary to tell.
    return findRow(lcid) != nullptr;
}

std::string LocaleCode(TLanguage lcid)
{
    const LocaleRow* row = findRow(lcid);
    return row ? std::string(row->code) : std::string();
}

fs::path SpellDictionaryFolder()
{
    // A variable that is set but empty counts as unset, so the system folder is used rather than
    // the current directory.
    if (const char* dir = std::getenv("KQ_HUNSPELL_DIR"); dir && *dir)
        return dir;
    return "/usr/share/hunspell";
}

std::optional<SpellDictionaryFiles> FindSpellDictionary(TLanguage lcid)
{
    if (auto files = filesFor(lcid))
        return files;
    // The low ten bits of an identifier are the language and the bits above them the regional
    // variant; adding 0x400 selects the default variant. Swiss Italian, 2064, gives 16 + 1024 =
    // 1040, so it_IT serves when it_CH is not installed. The result then carries 1040, not the
    // identifier asked for. An identifier without a row can succeed here too.
    return filesFor(TLanguage((lcid & 0x3FF) + 0x400));
}

int GetSpellLanguages(std::vector<SpellLanguageEntry>& list, int nameKind)
{
    list.clear();
    std::vector<std::string> codes;
    std::error_code ec;
    // A folder that is missing or cannot be read ends the loop through the error code instead of
    // an exception, leaving the list empty and the result 0.
    for (fs::directory_iterator it(SpellDictionaryFolder(), ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".dic")
            codes.push_back(it->path().stem().string());
    // A directory is read in no particular order; sorting by code keeps the list the same from one
    // call to the next.
    std::sort(codes.begin(), codes.end());
    for (const std::string& code : codes) {
        const LocaleRow* row = findRowByCode(code);
        // Dictionaries whose name is not a code of the table, or that lack their .aff file, are
        // left out of the list.
        if (!row || !fs::is_regular_file(SpellDictionaryFolder() / (code + ".aff"), ec))
            continue;
        // A kind other than the three tested here gives the name in the user interface's language.
        std::string_view name = nameKind == kNameEnglish ? row->english
                              : nameKind == kNameNative ? row->native
                              : nameKind == kNameAbbreviated ? row->abbreviation
                                                             : row->name;
        list.push_back({std::string(name), row->lcid});
    }
    // The result counts the .dic files found, including those left out of the list, so it can be
    // larger than list.size(). Use the list's own size to index it.
    return static_cast<int>(codes.size());
}

} // namespace kq
