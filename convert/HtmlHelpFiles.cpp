// The contents, index and project files of an HTML Help export.

#include "convert/HtmlFontTags.h"
#include "convert/TXBKtoHtml.h"
#include "model/ObjectRecord.h"
#include "model/ObjectRef.h"
#include "model/OrderText.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/XBKheader.h"
#include "model/u3UtilsNumbers.h"
#include "platform/CaseFold.h"
#include "platform/Cp1252.h"
#include "platform/FileBytes.h"

#include <algorithm>
#include <filesystem>

namespace kq {

namespace {

constexpr std::string_view kCrLf = "\r\n";

std::string helpAttr(std::string_view text) { return HtmlAttributeText(text); }

void writeText(const std::string& fileName, const std::string& text)
{
    writeFileAtomically(std::filesystem::path(fileName),
                        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// With full the text ends inside an open UL. Without it the text stops inside the site properties
// OBJECT, and the caller has to close that and open the list itself, as HtmlHelpIndexText does.
std::string headerLines(const std::string& generator, bool full, const std::string& title, const std::string& base)
{
    std::string out = "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\r\n<HTML>\r\n  <HEAD>\r\n"
                      "    <META NAME=\"generator\" CONTENT=\""
                      + helpAttr(generator)
                      + "\">\r\n    <!-- Sitemap 1.0 -->\r\n  </HEAD>\r\n<BODY>\r\n"
                        "  <OBJECT type=\"text/site properties\">\r\n"
                        "    <param name=\"FrameName\" value=\"right\">\r\n";
    if (!full)
        return out;
    out += "    <param name=\"Window Styles\" value=\"0x800025\">\r\n";
    out += "    <param name=\"comment\" value=\"title:" + helpAttr(title) + "\">\r\n";
    out += "    <param name=\"comment\" value=\"base:" + helpAttr(base) + "\">\r\n";
    out += "  </OBJECT>\r\n  <UL>\r\n";
    return out;
}

bool listed(const std::vector<std::int32_t>& pages, std::int32_t index)
{
    return std::find(pages.begin(), pages.end(), index) != pages.end();
}

std::vector<const TXBKoggetto*> sortedByName(std::vector<const TXBKoggetto*> objects)
{
    // Names that differ only in case compare equal, and the stable sort leaves them in the order
    // they came in, so repeated exports give the same file.
    std::stable_sort(objects.begin(), objects.end(), [](const TXBKoggetto* a, const TXBKoggetto* b) {
        return toLower1252(a->GetName()) < toLower1252(b->GetName());
    });
    return objects;
}

} // namespace

// Content already in memory is read and checked; otherwise the size of the stored blob answers,
// without loading it. WriteHtmlHelpContents and HtmlHelpProjectText both ask here, so the project
// names a contents file exactly when one is written.
bool TXBKtoHtml::HasHtmlHelpContents() const
{
    TXBKset* set = LinkedXBKset();
    const TXBKoggetto* order = set ? set->GetPageOrderObject() : nullptr;
    if (!order || !order->HasMainContent())
        return false;
    return order->MainContentInMemory() ? !order->ReadMainContent().empty() : order->GetMainBlob().size > 0;
}

// Turns the page order into nested lists. The order gives each line a level and a code; the code
// tells a chapter, which becomes a heading without a target, from a page reference, which becomes
// a linked entry.
std::string TXBKtoHtml::HtmlHelpContentsText(const std::vector<std::int32_t>& pages) const
{
    TXBKset* set = LinkedXBKset();
    if (!set)
        return {};
    const XBKheader header = XBKheader::read(std::as_const(*set).Header().bytes());
    std::string title = header.title;
    // Just this copy loses the two characters; the Title line of the project file takes
    // header.title as it is.
    title.erase(std::remove_if(title.begin(), title.end(), [](char c) { return c == '=' || c == '>'; }), title.end());
    const TXBKoggetto* cover = set->GetObject(testoHtml, header.coverPage);
    std::string out = headerLines(GeneratorText(), true, title, GetObjectFileName(cover, kNamePage));
    out += kCrLf;

    std::vector<std::uint8_t> order;
    if (TXBKoggetto* orderObject = set->GetPageOrderObject(); orderObject && orderObject->HasMainContent()) {
        try {
            order = orderObject->ReadMainContent();
        } catch (const std::exception&) {
            // An order that cannot be read counts as empty, and the contents still get their
            // header and closing tags.
            order.clear();
        }
    }
    // One list is opened or closed per level of difference, so a step back
    // over several levels stays balanced; all still open close at the end.
    int previous = 1;
    std::string indent;
    for (const OrderLine& line : ReadOrderText(order).lines) {
        if (line.code == kOrderRootCode)
            continue;
        // headerLines has already opened the list of level 1, so levels 0 and 1 both stay in it
        // and previous starts at 1.
        const int level = std::max(line.level, 1);
        for (int l = previous; l < level; ++l)
            out += indent + "<UL>" + std::string(kCrLf);
        // Set between the two loops on purpose: opening tags keep the indent of the line before,
        // closing tags take the new one. From level 1 to 3 two lists open and the indent grows to
        // 10 blanks; back to level 1 two lists close at 6 blanks.
        indent.assign(std::size_t(4 + 2 * level), ' ');
        for (int l = previous; l > level; --l)
            out += indent + "</UL>" + std::string(kCrLf);
        if (line.code == kOrderChapterCode) {
            out += indent + "<LI><OBJECT type=\"text/sitemap\">\r\n" + indent + "      <param name=\"Name\" value=\""
                   + helpAttr(line.caption) + "\">\r\n" + indent + "    </OBJECT>\r\n";
        } else if (line.code >= 0 && RefKind(line.code) == testoHtml) {
            const TXBKoggetto* page = set->ObjectByRef(line.code);
            // The order can name pages that are free or not part of this export; an entry for them
            // would point to a file that is not there.
            if (page && !page->IsFree() && listed(pages, page->Index()))
                out += indent + "<LI><OBJECT type=\"text/sitemap\">\r\n" + indent + "      <param name=\"Name\" value=\""
                       + helpAttr(page->GetName()) + "\">\r\n" + indent + "      <param name=\"Local\" value=\""
                       + helpAttr(GetObjectFileName(page, kNamePage)) + "\">\r\n" + indent + "    </OBJECT>\r\n\r\n";
        }
        // Follows the level even when the line gave no entry, because its lists were opened or
        // closed above all the same.
        previous = level;
    }
    // Stops above level 1, whose list is closed by the fixed text below. After a last line at
    // level 3 two lists close here, indented by 8 and then 6 blanks.
    for (int l = previous; l > 1; --l) {
        indent.assign(std::size_t(4 + 2 * (l - 1)), ' ');
        out += indent + "</UL>" + std::string(kCrLf);
    }
    out += "  </UL></BODY>\r\n</HTML>\r\n\r\n";
    return out;
}

void TXBKtoHtml::WriteHtmlHelpContents(const std::string& fileName, const std::vector<std::int32_t>& pages) const
{
    if (!HasHtmlHelpContents())
        return;
    writeText(fileName, HtmlHelpContentsText(pages));
}

// Builds the index in two parts: first the keywords, each with the pages that carry it, then on
// request the page titles as further entries. Both parts are sorted by name, but separately, so
// titles follow after the last keyword.
std::string TXBKtoHtml::HtmlHelpIndexText(const std::vector<std::int32_t>& pages, bool titlesAsKeywords) const
{
    TXBKset* set = LinkedXBKset();
    if (!set)
        return {};
    // Completes the short header: closes the site properties object and opens the list that the
    // last lines of this method close.
    std::string out = headerLines(GeneratorText(), false, {}, {}) + "  </OBJECT>\r\n  <UL>\r\n\r\n";
    std::vector<const TXBKoggetto*> words;
    set->ForEachLive(keyword, [&](TXBKoggetto& word) { words.push_back(&word); });
    for (const TXBKoggetto* word : sortedByName(words)) {
        // The first Name is the keyword itself; the Name and Local pairs that follow are its
        // topics. A keyword that no page carries is still written, with no topics.
        out += "\t<LI> <OBJECT type=\"text/sitemap\">\r\n\t\t<param name=\"Name\" value=\"" + helpAttr(word->GetName())
               + "\">\r\n";
        for (const std::int32_t index : pages) {
            const TXBKoggetto* page = set->GetObject(testoHtml, index);
            if (!page || page->IsFree())
                continue;
            const auto record = page->Record().Page();
            bool holds = false;
            // A page holds its keywords as indexes in a fixed number of slots. The slots are
            // reduced to one flag, so a page naming the word twice is listed once.
            for (std::size_t i = 0; i < PageLayout::KeywordCount; ++i)
                holds = holds || record.Keyword(i) == word->Index();
            if (holds)
                out += "\t\t<param name=\"Name\" value=\"" + helpAttr(page->GetName()) + "\">\r\n"
                       + "\t\t<param name=\"Local\" value=\"" + helpAttr(GetObjectFileName(page, kNamePage)) + "\">\r\n";
        }
        out += "\t</OBJECT>\r\n\r\n";
    }
    if (titlesAsKeywords) {
        std::vector<const TXBKoggetto*> all;
        set->ForEachLive(testoHtml, [&](TXBKoggetto& page) { all.push_back(&page); });
        for (const TXBKoggetto* page : sortedByName(all)) {
            // Written twice below, following the same pattern as the keywords: once as the index
            // entry and once as the title of its single topic.
            const std::string name = "\t\t<param name=\"Name\" value=\"" + helpAttr(page->GetName()) + "\">\r\n";
            out += "\t<LI> <OBJECT type=\"text/sitemap\">\r\n" + name + name + "\t\t<param name=\"Local\" value=\""
                   + helpAttr(GetObjectFileName(page, kNamePage)) + "\">\r\n\t</OBJECT>\r\n";
        }
    }
    out += "  </UL></BODY>\r\n</HTML>\r\n\r\n";
    return out;
}

// Unlike the contents, the index is written even when it has no entries, since the project file
// names it in every case.
void TXBKtoHtml::WriteHtmlHelpIndex(const std::string& fileName, const std::vector<std::int32_t>& pages,
                                    bool titlesAsKeywords) const
{
    writeText(fileName, HtmlHelpIndexText(pages, titlesAsKeywords));
}

// The other file names are derived from fileName: "manual.hhp" gives "manual.chm" and
// "manualLOGFILE.txt". Contents and index must therefore be saved under the same stem, or the
// compiler will not find them.
std::string TXBKtoHtml::HtmlHelpProjectText(const std::string& fileName) const
{
    const TXBKset* set = LinkedXBKset();
    const XBKheader header = set ? XBKheader::read(set->Header().bytes()) : XBKheader {};
    const std::filesystem::path path(fileName);
    // The path is UTF-8, while the project text is put together in Windows-1252.
    const std::string stem = utf8ToCp1252(path.stem().string());
    const TXBKoggetto* cover = set ? set->GetObject(testoHtml, header.coverPage) : nullptr;
    std::string out = "[OPTIONS]\r\nAuto Index=Yes\r\nCompatibility=1.0\r\n";
    out += "Compiled file=" + stem + ".chm\r\n";
    if (HasHtmlHelpContents())
        out += "Contents file=" + stem + kHelpContentsExtension + "\r\n";
    out += "Default topic=" + GetObjectFileName(cover, kNamePage) + "\r\n";
    out += "Display compile progress=No\r\n";
    out += "Error log file=" + stem + "LOGFILE.txt\r\n";
    out += "Full-text search=Yes\r\n";
    out += "Index file=" + stem + kHelpIndexExtension + "\r\n";
    // Four hexadecimal digits with capital letters: language 1050 gives "041a", then "041A", and
    // the line reads 0x041A.
    std::string language = IntToHexLower(header.language, 4);
    std::transform(language.begin(), language.end(), language.begin(), [](char c) {
        return c >= 'a' && c <= 'f' ? char(c - 'a' + 'A') : c;
    });
    out += "Language=0x" + language + "\r\n";
    out += "Title=" + header.title + "\r\n";
    out += "Binary TOC=No\r\nBinary Index=Yes\r\nDefault Font=\r\nCreate CHI file=No\r\n";
    // Every file the export wrote, so that pages no contents entry or link
    // reaches are compiled too.
    out += "\r\n[FILES]\r\n";
    // The list holds what has been written up to now, so the project text has to be built after
    // the pages and pictures.
    for (const std::string& name : m_written)
        out += name + "\r\n";
    return out;
}

void TXBKtoHtml::WriteHtmlHelpProject(const std::string& fileName) const
{
    writeText(fileName, HtmlHelpProjectText(fileName));
}

} // namespace kq
