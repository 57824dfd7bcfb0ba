/*
 * Turns HTML files into pages of a document and reads back the marker an exported page carries.
 * For each file the bytes are loaded and scanned into an HtmlPageScan, and only then is a page
 * taken from the converter and filled from that scan. One context serves the whole import, so the
 * warnings and the language gathered on the way are handed over once, after the loop. The marker
 * functions stand apart from this: they only look through the first lines of a text and touch no
 * document.
 */
#include "convert/HtmlReader.h"

#include "convert/ConvertLimits.h"
#include "convert/HtmlPageScanner.h"
#include "convert/TXBKconv.h"
#include "model/TXBKset.h"
#include "model/uMsgDirBoxes.h"
#include "platform/CaseFold.h"
#include "platform/FileBytes.h"

#include <fstream>
#include <system_error>

namespace kq {

namespace {

constexpr std::size_t kTitleMax = 71;
constexpr std::size_t kKeywordSlots = 20;
// 512 shifted left by 20 bits is 536870912 bytes, the limit handed to readFileBytes.
constexpr std::uintmax_t kMaxHtmlFile = std::uintmax_t(512) << 20;

// Appends the value low byte first whatever the machine's own byte order: 300 becomes 2C 01 00 00.
// The cast to unsigned makes the shift work on the plain bit pattern of a negative value.
void appendI32(std::vector<std::uint8_t>& out, std::int32_t value)
{
    for (int b = 0; b < 4; ++b)
        out.push_back(std::uint8_t(std::uint32_t(value) >> (8 * b)));
}

// The page's keyword objects, an equal existing keyword used instead of a
// new one; the first ones fill the page's keyword slots.
void addPageKeywords(TXBKset& set, TXBKoggetto& page, const std::vector<std::string>& keywords)
{
    std::size_t slot = 0;
    for (const std::string& text : keywords) {
        auto keywordObject = std::make_unique<TXBKoggetto>(&set);
        (void)keywordObject->SetType(keyword);
        keywordObject->Clear();
        keywordObject->SetInUse();
        keywordObject->SetName(text);
        // The candidate is typed and named before the search because it serves as the pattern to
        // compare with. When an equal keyword exists, the candidate is destroyed at the end of
        // this round and the existing one is used.
        TXBKoggetto* used = set.FindEqualObject(*keywordObject);
        if (!used)
            used = TXBKoggetto::Register(std::move(keywordObject));
        // Keywords after the twentieth still become objects of the document; they just get no slot
        // in the page.
        if (slot < kKeywordSlots)
            page.Record().Page().SetKeyword(slot++, used->Index());
    }
}

void makePage(TXBKoggetto& page, const HtmlPageScan& scan, const std::string& name, TXBKset& set)
{
    std::string markup = scan.pageText;
    markup += '\0';
    page.SetMainContent(std::vector<std::uint8_t>(markup.begin(), markup.end()));
    std::vector<std::uint8_t> aux;
    // The first number counts the second one and the name, so the head text begins 4 bytes plus
    // that number into the content. A name of 10 bytes gives 14, 10, the name, and the head text
    // from offset 18.
    appendI32(aux, std::int32_t(name.size() + 4));
    appendI32(aux, std::int32_t(name.size()));
    aux.insert(aux.end(), name.begin(), name.end());
    // A page without head text stores a single blank, so at least one byte follows the name.
    const std::string head = scan.headText.empty() ? std::string(" ") : scan.headText;
    aux.insert(aux.end(), head.begin(), head.end());
    page.SetAuxContent(std::move(aux));
    auto p = page.Record().Page();
    // -1 means the scan found no such colour; the page then keeps the value it already has. The
    // same holds for the three colours below.
    if (scan.bodyBackground != -1)
        p.SetBackgroundColour(scan.bodyBackground);
    if (scan.bodyText != -1)
        p.SetTextColour(scan.bodyText);
    if (scan.bodyLink != -1)
        p.SetLinkColour(scan.bodyLink);
    if (scan.bodyVisited != -1)
        p.SetFollowedLinkColour(scan.bodyVisited);
    if (scan.bodyPicture)
        p.SetBackgroundPicture(scan.bodyPicture->Index());
    if (!scan.title.empty())
        p.SetTitle(scan.title.substr(0, kTitleMax));
    addPageKeywords(set, page, scan.keywords);
}

} // namespace

HtmlPageScan ScanHtmlPage(HtmlImportContext& context, std::string_view bytes, const std::filesystem::path& fileName)
{
    HtmlPageScanner scanner(context, bytes, fileName);
    return scanner.Run();
}

// Without a linked document the outcome comes back empty, with firstPage still at -1. A file that
// fails is skipped and the import goes on with the next one.
HtmlImportOutcome ImportHtmlFiles(TXBKconv& converter, MessageBoxes& boxes, const std::vector<std::string>& files,
                                  const HtmlImportOptions& options)
{
    HtmlImportOutcome outcome;
    TXBKset* set = converter.LinkedXBKset();
    if (!set)
        return outcome;
    converter.clipboardMode = false;
    HtmlImportContext context(*set, ImportFolder::Shared(files), options);
    const int count = int(files.size());
    for (int n = 0; n < count; ++n) {
        const std::string& name = files[std::size_t(n)];
        std::error_code error;
        // Names that are missing or are folders are passed over without an entry in unreadable.
        // The overload with an error code reports a failed query as false instead of throwing.
        if (!std::filesystem::is_regular_file(name, error))
            continue;
        if (const auto& progress = converter.OnExpProgress())
            progress(&converter, n, count, 1);
        std::vector<std::uint8_t> bytes;
        try {
            bytes = readFileBytes(name, kMaxHtmlFile);
        } catch (const std::exception&) {
            outcome.unreadable.push_back(name);
            continue;
        }
        const std::filesystem::path path = NormalPath(name);
        HtmlPageScan scan;
        try {
            // Scanning comes before the page is requested, so a file whose scan throws leaves no
            // empty page behind.
            scan = ScanHtmlPage(context, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                path);
        } catch (const std::exception&) {
            continue;
        }
        TXBKoggetto* page = converter.NewImportPage();
        // When the converter gives no page the remaining files are not tried, but the language and
        // warnings gathered so far are still delivered below.
        if (!page)
            break;
        try {
            makePage(*page, scan, path.generic_string(), *set);
        } catch (const std::exception&) {
            // A page that could not be filled completely is cleared, and the continue keeps it
            // from being reported as the first page.
            page->Clear();
            continue;
        }
        // Links to the page itself had no target during the scan, since the page did not exist
        // yet; its reference is known only from here on.
        for (TXBKoggetto* link : scan.pageLinks)
            link->Record().SpecialLink().SetTarget(page->GetRef());
        if (outcome.firstPage == kNoImportedPage)
            outcome.firstPage = page->Index();
    }
    if (context.language != 0)
        converter.SetLanguage(context.language);
    if (!context.warnings.empty()) {
        std::string text;
        for (const std::string& warning : context.warnings)
            text += (text.empty() ? "" : "\r\n") + warning;
        boxes.show(MessageRequest {"Attenzione!", text, MessageIcon::Warning, MessageButtons::Ok});
    }
    return outcome;
}

// Looks at up to 100 lines and stops at the first one that holds a marker, even if its number or
// path turns out to be unusable. Fields that cannot be read keep their defaults.
HtmlPageMarker ReadPageMarkerText(std::string_view text, const std::filesystem::path& folder)
{
    HtmlPageMarker marker;
    std::size_t lineStart = 0;
    for (int line = 0; line < 100 && lineStart < text.size(); ++line) {
        // The min turns "not found" into the end of the text, so a last line without a line break
        // is read too.
        const std::size_t lineEnd = std::min(text.find('\n', lineStart), text.size());
        const std::string_view row = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        // Two spellings of the marker are accepted; both are 14 characters long up to and
        // including the opening quote.
        std::size_t at = row.find("<!--pageQuil=\"");
        std::size_t skip = 14;
        if (at == std::string_view::npos) {
            at = row.find("<!-- pagQuil=\"");
            skip = 14;
        }
        if (at == std::string_view::npos)
            continue;
        const std::string_view rest = row.substr(at + skip);
        const std::size_t semi = rest.find(';');
        const std::string_view number = rest.substr(0, semi);
        std::size_t pos = 0;
        std::int32_t index = 0;
        // The number counts only when the parser used up all of it: "12" gives 12, while "12x"
        // gives 0.
        marker.pageIndex = ParseSaturated(number, pos, index) && pos == number.size() ? index : 0;
        if (semi == std::string_view::npos)
            break;
        const std::string_view after = rest.substr(semi + 1);
        std::string path(after.substr(0, after.find('"')));
        // The ending is tested on an upper-case copy, so ".xbk" is accepted too and the path keeps
        // its own spelling.
        if (toUpper1252(path).ends_with(".XBK")) {
            for (char& c : path)
                if (c == '\\')
                    c = '/';
            // A Windows drive names no folder here: the page's folder is tried.
            if (path.size() >= 2 && path[1] == ':')
                path = std::filesystem::path(path).filename().string();
            // For example "C:\docs\a.xbk" has become "a.xbk" by now and is looked for in the
            // page's folder, while a relative "sub\a.xbk" keeps its subfolder.
            std::filesystem::path document(path);
            if (!document.is_absolute())
                document = NormalPath(folder / document);
            marker.documentPath = document.generic_string();
        }
        break;
    }
    return marker;
}

// A file that cannot be opened gives the default marker. Reading line by line avoids loading a
// large page whole, and the line breaks that getline removes are put back because
// ReadPageMarkerText splits on them.
HtmlPageMarker ReadPageMarker(const std::string& fileName)
{
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        return {};
    // The marker stands in the head: the first 100 lines are enough.
    std::string text;
    std::string line;
    for (int n = 0; n < 100 && std::getline(file, line); ++n) {
        text += line;
        text += '\n';
    }
    return ReadPageMarkerText(text, NormalPath(fileName).parent_path());
}

} // namespace kq
