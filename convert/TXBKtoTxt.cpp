/*
 * Turns page markup into plain text and plain text into pages or a paste stream. Exports pass
 * through WriteText, which yields Windows-1252 text that is converted to UTF-8 just before it
 * leaves. Page exports gather all the text first and then replace the file in one commit. Imports
 * make one page per file, while a paste builds a binary selection: placeholder records first, then
 * one markup paragraph per line. The current page and control registry are converter state, set
 * around a page's work and cleared afterwards.
 */
#include "convert/TXBKtoTxt.h"

#include "convert/ReaderConverterStub.h"
#include "convert/PlainText.h"
#include "convert/ReferencePlaceholders.h"
#include "model/ObjectRecord.h"
#include "model/PageMarkup.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/u3UtilsNumbers.h"
#include "model/u3UtilsText.h"
#include "platform/Cp1252.h"
#include "platform/FileBytes.h"
#include "platform/SafeFileWriter.h"

#include <filesystem>
#include <memory>

namespace kq {

namespace {

constexpr std::string_view kCodeStyleName = "Codice";
constexpr std::string_view kCodeFontName = "Courier New";
constexpr std::int16_t kCodeFontSize = 10;
constexpr std::int32_t kSelectionVersion = 1;

// Appends the value as four bytes, lowest first, so 1 becomes 01 00 00 00. The unsigned cast keeps
// the shifts well defined for negative values.
void appendTxtI32(std::string& out, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += char((std::uint32_t(value) >> (8 * i)) & 0xFF);
}

// Clears the current page however a page's writing ends.
struct CurrentPageScope {
    TXBKconv& converter;
    ~CurrentPageScope()
    {
        converter.currentPage = nullptr;
        converter.controlRegistry = nullptr;
    }
};

// One line of a paste: the text made markup-safe and, in code mode, each
// placeholder code replaced by an inline tag of a new placeholder.
class PasteLine {
public:
    // The list is shared by all lines of a paste, so placeholder numbers run on from one line to
    // the next.
    PasteLine(TXBKset* set, std::vector<std::unique_ptr<TXBKoggetto>>& placeholders)
        : m_set(set), m_placeholders(placeholders)
    {
    }

    std::string Convert(std::string_view line, bool asCode)
    {
        if (!asCode)
            return TextToHtml(line);
        std::string out;
        std::size_t plain = 0;
        // Copies the text between codes, where plain marks the first character not yet written. A
        // '!' that starts no code is stepped over and stays in the plain text.
        for (std::size_t i = line.find('!'); i != std::string_view::npos; i = line.find('!', i)) {
            const std::optional<PlaceholderCodeMatch> match = MatchPlaceholderCode(line, i);
            if (!match) {
                ++i;
                continue;
            }
            out += TextToHtml(line.substr(plain, i - plain));
            // The tag carries the list's size before the new object is added, which is the index
            // that object will get; the first placeholder is number 0. Adding it first would make
            // the tag point one too far.
            out += "<$FF" + IntToHexLower(std::uint32_t(m_placeholders.size()), 6) + ">";
            m_placeholders.push_back(MakePlaceholder(*match));
            i += match->length;
            plain = i;
        }
        out += TextToHtml(line.substr(plain));
        return out;
    }

private:
    std::unique_ptr<TXBKoggetto> MakePlaceholder(const PlaceholderCodeMatch& match) const
    {
        auto object = std::make_unique<TXBKoggetto>(m_set);
        (void)object->SetType(shortObj);
        object->Clear();
        object->SetInUse();
        object->SetState(match.state);
        // The object is not in the list yet, so this is the same number its tag carries.
        object->SetIndex(std::int32_t(m_placeholders.size()));
        object->Record().ShortObject().SetValue(match.value);
        if (match.state == kRefParameters)
            object->SetMainContent(std::vector<std::uint8_t>(match.parameters.begin(), match.parameters.end()));
        return object;
    }

    TXBKset* m_set;
    std::vector<std::unique_ptr<TXBKoggetto>>& m_placeholders;
};

} // namespace

std::string TXBKtoTxt::WriteText(std::string_view markup) const { return MarkupToText(markup, Resolver()); }

void TXBKtoTxt::ExportSelection(std::string_view source, std::string& dest)
{
    clipboardMode = true;
    // Runs when the function ends, even by an exception, and so also drops a current page set by
    // the caller.
    CurrentPageScope scope {*this};
    // Clipboard text is UTF-8, as text files are.
    dest += cp1252ToUtf8(WriteText(source));
    dest += '\0';
}

// A missing page or document gives an empty text, not an error.
std::string TXBKtoTxt::PageText(std::int32_t pageIndex)
{
    TXBKset* set = LinkedXBKset();
    TXBKoggetto* page = set ? set->GetObject(testoHtml, pageIndex) : nullptr;
    if (!page)
        return {};
    currentPage = page;
    controlRegistry = nullptr;
    // In place before the content is read, because that read may throw and the page pointer must
    // not stay behind.
    CurrentPageScope scope {*this};
    const std::vector<std::uint8_t> markup = page->ReadMainContent();
    return WriteText(AsText(markup));
}

// Exceptions from reading pages or writing the file become a failed status carrying their message.
ExportStatus TXBKtoTxt::WriteFile(const std::vector<std::int32_t>& pages, bool withProgress)
{
    try {
        const std::filesystem::path path(ExportFileName());
        // A file written over keeps its own line ends and final break.
        TextLayout layout;
        std::error_code ec;
        // Read before the writer starts, since the old file's layout is lost once it is replaced.
        // With the error code, a missing file simply leaves the default layout.
        if (std::filesystem::is_regular_file(path, ec))
            layout = TextLayoutOf(AsText(readFileBytes(path)));
        std::string text;
        const int count = int(pages.size());
        for (int i = 0; i < count; ++i) {
            // Each page starts on a line of its own.
            if (i > 0)
                text += "\r\n";
            text += PageText(pages[std::size_t(i)]);
            if (withProgress)
                Progress(i, count, 1);
        }
        // Opened only after every page has been converted, so a page that cannot be read fails the
        // export before writing begins.
        SafeFileWriter file {path};
        file.write(cp1252ToUtf8(WithTextLayout(text, layout)));
        file.commit();
    } catch (const std::exception& error) {
        return ExportStatus::Failed(error.what());
    }
    return {};
}

ExportStatus TXBKtoTxt::ExportPages(const std::vector<std::int32_t>& pages)
{
    clipboardMode = false;
    return WriteFile(pages, true);
}

ExportStatus TXBKtoTxt::ExportPage(ExportObjectList*, ExportObjectList*, std::int32_t pageIndex)
{
    return WriteFile({pageIndex}, false);
}

// Returns the index of the first page made, or kNoImportedPage when there is none. An unreadable
// file is skipped and the rest still go in.
int TXBKtoTxt::ImportFiles(const std::vector<std::string>& files, bool)
{
    clipboardMode = false;
    int first = kNoImportedPage;
    std::vector<std::string> unreadable;
    const int count = int(files.size());
    for (int i = 0; i < count; ++i) {
        const std::string& name = files[std::size_t(i)];
        Progress(i, count, 1);
        std::vector<std::uint8_t> bytes;
        try {
            bytes = readFileBytes(std::filesystem::path(name));
        } catch (const std::exception&) {
            unreadable.push_back(name);
            continue;
        }
        std::string markup = TextFileToMarkup(AsText(bytes));
        TXBKoggetto* page = NewImportPage();
        // Without a new page the import stops; pages already made stay, and the warning for
        // unreadable files is still given.
        if (!page)
            break;
        currentPage = page;
        // The stored content includes a closing zero byte.
        markup += '\0';
        page->SetMainContent(std::vector<std::uint8_t>(markup.begin(), markup.end()));
        currentPage = nullptr;
        if (first == kNoImportedPage)
            first = page->Index();
    }
    WarnUnreadableFiles(unreadable);
    return first;
}

std::int32_t TXBKtoTxt::CodeStyleIndex()
{
    TXBKset* set = LinkedXBKset();
    if (!set)
        return 0;
    // Looking the style up by name first lets repeated pastes share one style instead of adding
    // another each time.
    if (TXBKoggetto* style = set->FindStyle(kCodeStyleName))
        return style->Index();
    auto style = std::make_unique<TXBKoggetto>(set);
    (void)style->SetType(stileParagrafo);
    style->Clear();
    style->SetInUse();
    style->SetName(kCodeStyleName);
    style->Record().Style().SetFontName(kCodeFontName);
    style->Record().Style().SetFontSize(kCodeFontSize);
    // Ownership passes to Register, so the index is taken from the object it returns.
    return TXBKoggetto::Register(std::move(style))->Index();
}

// Builds the selection stream in dest, or leaves dest untouched when the step is skipped. With
// asCode the given styleIndex is ignored, and a document lacking the code style gains one.
void TXBKtoTxt::ImportClipboard(std::string_view source, std::string& dest, std::int32_t styleIndex, bool asCode)
{
    if (ReaderSkipsConverterStep(Boxes()))
        return;
    const std::int32_t style = asCode ? CodeStyleIndex() : styleIndex;
    // Starts every paragraph; style 3 gives "<Z S3 >".
    const std::string paragraph = "<Z S" + std::to_string(style) + " >";
    // Must outlive lines, whose views point into this string.
    const std::string text = DecodeTextBytes(source);
    const std::vector<std::string_view> lines = SplitTextLines(text);

    std::vector<std::unique_ptr<TXBKoggetto>> placeholders;
    PasteLine convert(LinkedXBKset(), placeholders);
    // All lines are converted before anything is written, because the placeholder count and
    // records come ahead of the markup in the stream.
    std::string markup;
    for (const std::string_view line : lines)
        markup += paragraph + convert.Convert(line, asCode);
    // An empty paste still gives one bare paragraph, matching the count of 1 written further down.
    if (lines.empty())
        markup = paragraph;

    appendTxtI32(dest, kSelectionVersion);
    appendTxtI32(dest, 0); // no link objects
    appendTxtI32(dest, 0); // no shared objects
    appendTxtI32(dest, std::int32_t(placeholders.size()));
    // Each record follows its object type and its index, the number used by the inline tags.
    for (std::size_t i = 0; i < placeholders.size(); ++i) {
        appendTxtI32(dest, shortObj);
        appendTxtI32(dest, std::int32_t(i));
        std::vector<std::uint8_t> record;
        placeholders[i]->SaveToStream(record);
        dest.append(record.begin(), record.end());
    }
    appendTxtI32(dest, std::int32_t(lines.empty() ? 1 : lines.size()));
    dest += markup;
    dest += '\0';
    dest += '\0';
}

} // namespace kq
