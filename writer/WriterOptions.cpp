/*
 * Turns stored option texts into plain values with defaults and bounds applied. LoadOptions
 * gathers the main window's set, with the save reminder and, outside viewer mode, the spelling
 * options. The form limit, HTML export options and component library path are read by separate
 * calls that need no order.
 */
#include "writer/WriterOptions.h"

#include "model/u3UtilsOptions.h"
#include "platform/CaseFold.h"
#include "platform/qt/DataFolders.h"
#include "writer/dialogs/options/WriterSettings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <utility>

namespace kq::writer {

namespace {

// The whole text must be a number: "12" gives 12 and "-3" gives -3, while "", "12x", " 12" and a
// value too large for int give the fallback.
int intOption(const std::string& text, int fallback)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        return fallback;
    return value;
}

SpellCheckerOptions readSpellOptions()
{
    static constexpr std::array<std::pair<const char*, unsigned>, 7> kBits = {{
        {"userDic", kSpellUserDictionary},
        {"roman", kSpellIgnoreRoman},
        {"caps", kSpellIgnoreCaps},
        {"repeat", kSpellRepeatedWords},
        {"start", kSpellSentenceStart},
        {"point", kSpellPunctuation},
        {"rate", kSpellRate},
    }};
    SpellCheckerOptions spell;
    for (const auto& [name, bit] : kBits) {
        // Any text but "1" or "0" leaves the bit in neither mask. With "caps" on and "roman" off
        // the masks are 2 and 8, and applyTo turns 9 into 3.
        const std::string value = SettingText(name, "orto");
        if (value == "1")
            spell.setBits |= bit;
        else if (value == "0")
            spell.clearBits |= bit;
    }
    const std::string progress = SettingText("progr", "orto");
    if (progress == "1" || progress == "0")
        spell.showProgress = progress == "1";
    // SettingNumber answers a number even when nothing is stored, so the text is tested first to
    // keep a missing language unset.
    if (!SettingText("lang", "orto").empty())
        spell.language = SettingNumber("lang", "orto");
    spell.autoCheck = SettingOn("auto", "orto");
    return spell;
}

} // namespace

int ReadFormLim()
{
    return std::max(kMinFormLim, SettingNumber("FormLim"));
}

std::optional<int> ReadSaveReminderMs()
{
    if (!SettingOn("PromemSave"))
        return std::nullopt;
    const int minutes = SettingNumber("TimeSave");
    if (minutes <= 0)
        return std::nullopt;
    // Bounded before multiplying: 35,791 minutes make 2,147,460,000 ms, which fits an int, and one
    // minute more would overflow.
    return std::min(minutes, kMaxTimeSaveMinutes) * kMillisecondsPerMinute;
}

WriterOptions LoadOptions(bool viewerMode)
{
    WriterOptions options;
    options.document = ReadDocumentOptions();
    if (viewerMode) {
        // Only the cache and undo depth apply; the flags stay as a new document has them.
        const DocumentOptions fresh;
        // These replace stored values read above; a flag added to DocumentOptions needs its own
        // line here to be reset too.
        options.document.keepBackup = fresh.keepBackup;
        options.document.copyPictureNames = fresh.copyPictureNames;
        options.document.debug = fresh.debug;
        options.document.debugMap = fresh.debugMap;
    }
    options.saveReminderMs = ReadSaveReminderMs();
    options.editing = !viewerMode;
    if (!viewerMode) {
        options.spell = readSpellOptions();
        options.typographicQuotes = SettingOn("Virgolette");
    }
    options.leftBorder = SettingOn("BordoSx");
    options.searchOnTop = SettingOn("CercaTop");
    return options;
}

HtmlExportOptions ReadHtmlExportOptions()
{
    auto read = [](const char* name) { return ReadSubOption("htmlexp", name); };
    HtmlExportOptions options;
    options.origName = read("expOrigName") == "1";
    options.sepImage = read("expSepImage") == "1";
    // The comparison sets the default: missing or odd text such as "yes" leaves a flag tested
    // against "0" on and one tested against "1" off.
    options.metaTitle = read("expMetaTitle") != "0";
    options.metaKey = read("expMetaKey") != "0";
    options.compatibleOB = read("expCompatibleOB") == "1";
    options.alt = read("expAlt") != "0";
    options.tipoExt = intOption(read("expTipoExt"), 0);
    if (std::string images = read("expImages"); !images.empty())
        options.images = std::move(images);
    return options;
}

std::filesystem::path ComponentLibraryPath()
{
    const std::filesystem::path stored = ReadOption("DefaultLib");
    // Only the extension is tested, in any letter case, so the stored file need not exist.
    if (toLower1252(stored.extension().string()) == ".cus")
        return stored;
    const std::vector<std::filesystem::path> folders = DataFolderCandidates("quorin", "Custom");
    for (const std::filesystem::path& folder : folders) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(folder / "default.cus", ec))
            return folder / "default.cus";
    }
    // Needs at least one candidate folder, as front() of an empty list is undefined.
    return folders.front() / "default.cus";
}

} // namespace kq::writer
