// The project (.HPJ) and contents (.CNT) files of a WinHelp export.
#include "convert/PlainText.h"
#include "convert/TXBKtortf.h"

#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/XBKheader.h"
#include "model/OrderText.h"
#include "platform/SafeFileWriter.h"

#include <algorithm>
#include <filesystem>

namespace kq {

namespace {

// The limit counts the "TITLE=" in front too, which leaves 79 bytes for the title itself.
constexpr std::size_t kTitleLineLength = 85;
constexpr std::string_view kWindowDefinition = "=\"\",(0,0,512,512),,,,2";
constexpr std::string_view kCitation = "CITATION=Built with Morvane Quil ";

// A line of the file must stay one line.
std::string oneLine(std::string_view text)
{
    std::string out;
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 32)
            out += c;
    return out;
}

// Lines end in CR LF, the last one included. An exception from opening, writing or committing
// comes back as a failed status, so callers need no try block of their own.
ExportStatus writeLines(const std::string& fileName, const std::vector<std::string>& lines)
{
    try {
        SafeFileWriter file {std::filesystem::path(fileName)};
        for (const std::string& line : lines) {
            file.write(line);
            file.write(std::string_view("\r\n"));
        }
        // Reached only when every line was written; an exception before it skips the commit.
        file.commit();
    } catch (const std::exception&) {
        return ExportStatus::Failed("Errore nella scrittura file " + fileName);
    }
    return {};
}

} // namespace

// Collects all lines in memory and writes them in one go at the end. Without a linked book the
// header keeps its defaults and the map section stays empty.
ExportStatus TXBKtortf::WriteWinHelpProject(const std::string& fileName, const std::vector<std::int32_t>& pages)
{
    const TXBKset* set = LinkedXBKset();
    XBKheader header;
    if (set)
        header = XBKheader::read(set->Header().bytes());
    std::vector<std::string> lines {"[OPTIONS]", ("TITLE=" + oneLine(header.title)).substr(0, kTitleLineLength)};
    const std::int32_t cover = CoverPage();
    if (cover >= 0) {
        // The start page is named by the same ContextId, from the same title and index, as its
        // entry under [MAP]; the two must stay equal for the help compiler to match them.
        lines.push_back("CONTENTS=" + ContextId(set->GetObject(testoHtml, cover)->GetName(), cover));
        lines.push_back(std::string(kCitation) + makerAddress);
        lines.emplace_back();
    }
    lines.emplace_back("[WINDOWS]");
    for (const std::string& window : m_windowNames)
        lines.push_back(window + std::string(kWindowDefinition));
    lines.emplace_back("[MAP]");
    // Ties each context string to its page index: a page "Intro" at index 3 gives "Intro_3 3".
    // Indexes whose page is missing or free are passed over.
    for (const std::int32_t index : pages) {
        const TXBKoggetto* page = set ? set->GetObject(testoHtml, index) : nullptr;
        if (page && !page->IsFree())
            lines.push_back(ContextId(page->GetName(), index) + " " + std::to_string(index));
    }
    lines.emplace_back();
    lines.emplace_back("[FILES]");
    // The bare file name without its folder, so the project refers to an RTF file lying beside it.
    lines.push_back(std::filesystem::path(ExportFileName()).filename().string());
    lines.emplace_back("[CONFIG]");
    lines.emplace_back("BROWSEBUTTONS()");
    return writeLines(fileName, lines);
}

// Turns the stored page order into WinHelp contents lines. Each tree line becomes a heading, a
// page entry or nothing.
ExportStatus TXBKtortf::WriteWinHelpContents(const std::string& fileName, const std::vector<std::int32_t>& pages)
{
    TXBKset* set = LinkedXBKset();
    std::string order;
    // Reading the order makes no order object: an export leaves the book as it was.
    if (const TXBKoggetto* orderObject = set ? set->FindPageOrderObject() : nullptr) {
        try {
            const std::vector<std::uint8_t> bytes = orderObject->ReadMainContent();
            // Windows-1252 text up to its 0 byte.
            order.assign(bytes.begin(), std::find(bytes.begin(), bytes.end(), std::uint8_t(0)));
        } catch (const std::exception&) {
            // A page order that cannot be read ends the export of this file before anything is
            // written.
            return ExportStatus::Failed("Errore nella scrittura file " + fileName);
        }
    }
    const std::vector<std::string_view> treeLines = SplitTextLines(order);
    // Without a page order there is nothing to list: a contents file already
    // there may be the author's own and stays as it is.
    if (treeLines.empty())
        return {};
    XBKheader header = XBKheader::read(set->Header().bytes());
    // For "out/book.cnt" this is "book.hlp".
    const std::string helpFile = std::filesystem::path(fileName).stem().string() + ".hlp";
    // In a contents file '=' separates a title from its topic and '>' introduces a window name, so
    // neither may remain inside the texts.
    std::vector<std::string> lines {":Base " + StripEqualsAndGreater(helpFile),
                                    ":Title " + StripEqualsAndGreater(oneLine(header.title))};
    WinHelpTreeLine previous;
    for (const std::string_view text : treeLines) {
        const WinHelpTreeLine line = ParseTreeLine(text, previous);
        // Kept for the lines that do not decode: they inherit level and number from here. After a
        // chapter such a line becomes a heading with the error text; after a page it repeats that
        // page's entry.
        previous = line;
        if (line.number == kOrderChapterCode) {
            lines.push_back(line.level + " " + StripEqualsAndGreater(line.caption));
            continue;
        }
        // The root stands for no page, and a page outside this export has no topic that an entry
        // could open.
        if (line.number == kOrderRootCode || std::find(pages.begin(), pages.end(), line.number) == pages.end())
            continue;
        const TXBKoggetto* page = set->GetObject(testoHtml, line.number);
        if (!page || page->IsFree())
            continue;
        // A page "Intro" with index 3 on level 2 gives "2 Intro=Intro_3". The part after '=' must
        // equal the context string used in the project file.
        lines.push_back(line.level + " " + StripEqualsAndGreater(page->GetName()) + "="
                        + ContextId(page->GetName(), line.number));
    }
    return writeLines(fileName, lines);
}

} // namespace kq
