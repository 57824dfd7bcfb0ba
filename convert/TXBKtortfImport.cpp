// The RTF converter's two import entries: files as pages, and clipboard RTF
// as a native selection stream.
#include "convert/RtfPages.h"
#include "convert/TRtfImp.h"
#include "convert/TRtfPage.h"
#include "convert/TXBKtortf.h"
#include "model/ObjectRef.h"
#include "model/TXBKset.h"
#include "model/uMsgDirBoxes.h"
#include "platform/FileBytes.h"

#include <algorithm>
#include <filesystem>
#include <new>

namespace kq {

namespace {

// First number of the selection stream, ahead of the counts.
constexpr std::int32_t kRtfSelectionVersion = 1;
// Footnotes count from 1 on every page.
constexpr std::int32_t kFirstFootnote = 1;
// The paste's progress counts to this and starts again.
constexpr int kPasteProgressCycle = 101;

constexpr std::string_view kOutOfMemory =
    "Memoria insufficiente per leggere il file. Per leggere il file, provate a dividere il testo in 2 o 3 "
    "capitoli, e a salvarli separatamente.";

// Four bytes, lowest first, whatever the byte order of the machine: 1 gives 01 00 00 00 and -1
// gives four FF bytes. The unsigned cast keeps the sign out of the shift.
void appendRtfImportI32(std::string& out, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += char((std::uint32_t(value) >> (8 * i)) & 0xFF);
}

void appendContent(TXBKoggetto& page, std::string_view text)
{
    std::vector<std::uint8_t> content;
    // The old content is copied, extended and set again as a whole; a page with no content in
    // memory starts from nothing.
    if (const auto* now = page.MainMemory())
        content = *now;
    content.insert(content.end(), text.begin(), text.end());
    page.SetMainContent(std::move(content));
}

bool tooLarge(const std::string& file)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(std::filesystem::path(file), error);
    // A size that cannot be found does not count as too large: the file goes on to the read, where
    // a failure puts it among the problem files.
    return !error && size > TXBKtortf::kMaxImportFileSize;
}

} // namespace

RtfImportOptions TXBKtortf::ImportOptions(bool clipboard) const
{
    RtfImportOptions options;
    options.clipboardMode = clipboard;
    // Clipboard data is read as ordinary RTF even when the converter is set to WinHelp.
    options.winHelpMode = !clipboard && WinHelpMode;
    options.splitByHeadings = SplitByHeadings;
    options.commonContents = CommonContents;
    options.convertPicturesToGif = ConvertPicturesToGif;
    // Values out of range are brought to the nearest limit: a heading level of 0 becomes 1, one of
    // 20 becomes 15.
    options.maxHeadingLevel = std::clamp(MaxHeadingLevel, 1, kMaxHeadingLevel);
    options.maxParagraphsPerPage = std::clamp(MaxParagraphsPerPage, kMinParagraphsPerPage, kMaxParagraphsPerPage);
    options.backgroundPicture = importBackgroundPicture ? importBackgroundPicture->Index() : -1;
    options.backgroundColour = importBackgroundColour;
    return options;
}

int TXBKtortf::ImportFiles(const std::vector<std::string>& files, bool splitPages)
{
    TXBKset* set = LinkedXBKset();
    clipboardMode = false;
    int result = kNoImportedPage;
    if (!set)
        return result;
    // Files that could not be read, and files that are no RTF.
    std::vector<std::string> problems;
    std::vector<std::string> notRtf;
    const RtfImportOptions options = ImportOptions(false);
    m_commonContents = nullptr;
    const int count = int(files.size());
    for (int n = 0; n < count; ++n) {
        const std::string& file = files[std::size_t(n)];
        Progress(n, count, 2);
        // Tested before any byte is read. The file gets its own message here, so it is in neither
        // of the two lists, and the next file goes on.
        if (tooLarge(file)) {
            Boxes().ShowError(kOutOfMemory);
            continue;
        }
        try {
            const std::vector<std::uint8_t> bytes = readFileBytes(std::filesystem::path(file), kMaxImportFileSize);
            RtfPages pages(*this);
            TRtfImp run(*set, options, pages);
            if (options.commonContents)
                run.SetContentsPage(m_commonContents);
            // The run closes its contents page when it ends, unless the
            // next file goes on with it.
            struct FinishRun {
                RtfPages& pages;
                TRtfImp& run;
                TXBKoggetto*& common;
                bool keep;
                // Declared after the pages and the run, so it is destroyed before them and may
                // still use both. It also runs when a file is skipped or throws, so the shared
                // contents page passes to the next file. Taking the page out of the run comes
                // last, after the flush that needs it.
                ~FinishRun()
                {
                    pages.FlushContents(run);
                    if (keep) {
                        common = run.ContentsPage();
                        run.SetContentsPage(nullptr);
                    }
                }
            } finishRun {pages, run, m_commonContents, options.commonContents};
            TRtfPage page(run);
            page.sourceFileName = file;
            RtfStream s {std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), 0};
            if (!run.Header().Read(s)) {
                notRtf.push_back(file);
                continue;
            }
            // The search covers the whole data ahead of the body, so bookmarks that stand later in
            // the file are known when a link to them is read.
            run.FindBookmarks(s.data);
            for (bool more = true; more;) {
                SkipLineBreaks(s);
                Progress(n, count, 2);
                // Each call reads one segment and tells whether more follows; the stream keeps the
                // position between calls.
                more = page.ReadBody(s, kFirstFootnote);
                if (splitPages) {
                    page.sourceFileName = file;
                    // Each segment becomes a page at once. The result is the first page stored,
                    // across all files.
                    const std::int32_t shown = pages.Store(page);
                    if (result == kNoImportedPage)
                        result = shown;
                }
                // Otherwise the segments stay in the one page text, so
                // parts split by the paragraph limit keep their order.
            }
            if (!splitPages) {
                TXBKoggetto* whole = NewImportPage();
                if (!whole)
                    continue;
                // The whole page is the current one while its links and last section are written,
                // and must be reset before the next file.
                currentPage = whole;
                // The last part of a file split by the paragraph limit
                // continues the chain.
                std::string content = pages.LinkContinuationPages(*whole, "...continua", "continua...");
                EnsureParagraphStart(page.PageText());
                pages.EndLastSection(page, *whole);
                content += page.PageText();
                // Stored page text ends with a 0 byte.
                content += '\0';
                page.PageText().clear();
                whole->SetMainContent(std::vector<std::uint8_t>(content.begin(), content.end()));
                currentPage = nullptr;
                if (result == kNoImportedPage)
                    result = whole->Index();
                // A contents page takes precedence over the first text page as the page to show.
                if (run.ContentsPage())
                    result = run.ContentsPage()->Index();
            }
            // Must wait until the file's pages have been made, as links may point forward to them.
            run.ResolvePageLinks();
        } catch (const std::bad_alloc&) {
            // A file whose parts outgrow the memory is no file in use elsewhere.
            currentPage = nullptr;
            Boxes().ShowError(kOutOfMemory);
        } catch (const std::exception&) {
            currentPage = nullptr;
            problems.push_back(file);
        }
    }
    if (m_commonContents) {
        // The shared contents page grows from file to file, so its closing 0 byte is added only
        // once, after the last one.
        appendContent(*m_commonContents, std::string_view("\0", 1));
        m_commonContents = nullptr;
    }
    WarnUnreadableFiles(problems);
    WarnUnknownFormatFiles(notRtf);
    return result;
}

void TXBKtortf::WriteEmptySelection(std::string& dest)
{
    // Same layout as a real selection: version, no links, no shared objects, no objects, one
    // paragraph, then the text and its 0 byte.
    appendRtfImportI32(dest, kRtfSelectionVersion);
    appendRtfImportI32(dest, 0);
    appendRtfImportI32(dest, 0);
    appendRtfImportI32(dest, 0);
    appendRtfImportI32(dest, 1);
    dest += "<Z S0 >";
    dest += '\0';
}

void TXBKtortf::ImportClipboard(std::string_view source, std::string& dest, std::int32_t, bool)
{
    TXBKset* set = LinkedXBKset();
    if (!set) {
        WriteEmptySelection(dest);
        return;
    }
    clipboardMode = true;
    struct ClipboardModeOff {
        bool& mode;
        // Clears the mode on the early return and on exceptions too, so a later import does not
        // start in clipboard mode.
        ~ClipboardModeOff() { mode = false; }
    } modeOff {clipboardMode};
    RtfPages pages(*this);
    TRtfImp run(*set, ImportOptions(true), pages);
    TRtfPage page(run);
    RtfStream s {source, 0};
    if (!run.Header().Read(s)) {
        WriteEmptySelection(dest);
        return;
    }
    int counter = 0;
    for (bool more = true; more;) {
        SkipLineBreaks(s);
        more = page.ReadBody(s, kFirstFootnote);
        // The amount of work is not known beforehand, so the counter runs from 0 to 101 and then
        // starts at 0 again.
        counter = (counter + 1) % (kPasteProgressCycle + 1);
        Progress(counter, 100, 4);
    }
    // Footnotes follow the complete body, since more of them may turn up in any segment.
    page.AppendFootnotes();
    std::string& text = page.PageText();
    EnsureParagraphStart(text);

    appendRtfImportI32(dest, kRtfSelectionVersion);
    // The links, under the page-local references the text names them by.
    const std::vector<TXBKoggetto*>& links = run.Links();
    // The count comes first and each entry is kind, reference and record, the order a reader of
    // the stream must follow.
    appendRtfImportI32(dest, std::int32_t(links.size()));
    for (std::size_t i = 0; i < links.size(); ++i) {
        appendRtfImportI32(dest, links[i]->Kind());
        // The reference is made from the position in the list, so the order of the links must not
        // change once the text has been read.
        appendRtfImportI32(dest, MakePageLocalRef(std::int32_t(i)));
        std::vector<std::uint8_t> record;
        links[i]->SaveToStream(record);
        dest.append(record.begin(), record.end());
    }
    appendRtfImportI32(dest, 0);  // no shared objects
    const std::vector<TXBKoggetto*>& objects = run.Objects();
    appendRtfImportI32(dest, std::int32_t(objects.size()));
    for (std::size_t i = 0; i < objects.size(); ++i) {
        appendRtfImportI32(dest, objects[i]->Kind());
        // Objects are numbered by their plain position, unlike the links above.
        appendRtfImportI32(dest, std::int32_t(i));
        std::vector<std::uint8_t> record;
        objects[i]->SaveToStream(record);
        dest.append(record.begin(), record.end());
    }
    // At least one paragraph is reported, even when the source had none, since
    // EnsureParagraphStart has seen to the start of one.
    appendRtfImportI32(dest, std::max<std::int32_t>(1, page.ParagraphsCounted()));
    dest += text;
    dest += '\0';
}

} // namespace kq
