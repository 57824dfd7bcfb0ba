// Pages of an RTF import: split hooks, WinHelp topics and storing.
#include "convert/RtfPages.h"

#include "convert/ReaderConverterStub.h"
#include "platform/Edition.h"
#include "convert/TRtfImp.h"
#include "convert/TRtfPage.h"
#include "convert/TXBKtortf.h"
#include "model/TXBKset.h"
#include "model/u3UtilsNumbers.h"
#include "platform/CaseFold.h"
#include "platform/Cp1252.h"

#include <algorithm>
#include <filesystem>

namespace kq {

namespace {

// The link to the previous page, put at the head of a continued page; kForwardText ends the page
// before it.
constexpr std::string_view kBackText = "...continua";
constexpr std::string_view kForwardText = "continua...";
// Topic ids and the names that hotspots ask for are both cut to this many bytes, so that a long
// name still finds its page.
constexpr std::size_t kMaxTopicId = 20;
constexpr std::size_t kMaxTitle = 71;
constexpr std::size_t kPageKeywordSlots = 20;
// The progress report between splits, in paragraphs.
constexpr std::int32_t kProgressEvery = 20;
// "<$00" + 6 hex digits + ">": a link to a text page; the digits start here.
constexpr std::size_t kLinkDigitsAt = 4;
// A link whose page is not known yet. ResolveHotspot looks for exactly this text and overwrites
// its last six digits, so it must keep the shape and length of the opening tag of pageLink.
constexpr std::string_view kOpenHotspot = "<$00000000>";

// The index is kept to 24 bits so that it fills the six digits: page 26 gives "<$0000001a>", the
// text and the closing "<%>".
std::string pageLink(std::int32_t index, std::string_view text)
{
    return "<$00" + IntToHexLower(std::uint32_t(index) & 0xFFFFFF, 6) + ">" + std::string(text) + "<%>";
}

// Works on a copy: a change reaches the page only through setContent. A page without main content
// reads as empty.
std::string contentText(const TXBKoggetto& page)
{
    const std::vector<std::uint8_t>* bytes = page.MainMemory();
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

void setContent(TXBKoggetto& page, std::string_view text)
{
    page.SetMainContent(std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::string_view pagesTrimLeft(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
        text.remove_prefix(1);
    return text;
}

// Empty entries are dropped and blanks are trimmed on the left only: "a; b;;c" gives "a", "b" and
// "c".
std::vector<std::string> splitKeywords(std::string_view value)
{
    std::vector<std::string> out;
    while (!value.empty()) {
        const std::size_t semicolon = value.find(';');
        const std::string_view word = pagesTrimLeft(value.substr(0, semicolon));
        if (!word.empty())
            out.emplace_back(word);
        if (semicolon == std::string_view::npos)
            break;
        value.remove_prefix(semicolon + 1);
    }
    return out;
}

// The heading level of a style named "heading N", or 0 for other styles.
std::int32_t headingLevel(std::string_view styleName, std::int32_t maxLevel)
{
    constexpr std::string_view kHeading = "heading";
    if (styleName.size() < kHeading.size() || !equalsNoCase1252(styleName.substr(0, kHeading.size()), kHeading))
        return 0;
    std::int32_t level = 0;
    // Steps over the seven letters of "heading" and one separator, whatever it is, so "heading 2"
    // is read from its digit.
    std::size_t at = 8;
    // The bound stops the number at four digits at most, long before the int32 could overflow.
    while (at < styleName.size() && styleName[at] >= '0' && styleName[at] <= '9' && level < 1000)
        level = level * 10 + (styleName[at++] - '0');
    // A heading style without a number gets a level just above the maximum, which SplitAtHeading
    // does not split at.
    return at == 8 ? maxLevel + 1 : level;
}

// One file name (no folder part, not "." or "..") inside folder; empty
// when the name is none.
std::filesystem::path fileInFolder(const std::string& folder, std::string_view name)
{
    // Separators and the colon are refused because a path appended with a root or a drive would
    // replace the folder, and ".." would leave it.
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\:") != std::string_view::npos)
        return {};
    const std::filesystem::path path = std::filesystem::path(folder) / cp1252ToUtf8(name);
    std::error_code error;
    // With an error code the query does not throw; a file that cannot be examined counts as none.
    if (!std::filesystem::is_regular_file(path, error))
        return {};
    return path;
}

} // namespace

// Calling it again changes nothing, so each step that adds to a text may call it first. Empty text
// becomes the tag alone.
void EnsureParagraphStart(std::string& text)
{
    if (!text.starts_with("<Z S"))
        text.insert(0, "<Z S0 >");
}

void SetPageImportName(TXBKoggetto& page, std::string_view name)
{
    // The leading block of the auxiliary content: int32 0, int32 length,
    // the characters.
    std::vector<std::uint8_t> aux(8, 0);
    const std::uint32_t length = std::uint32_t(name.size());
    // The length goes in low byte first, at offsets 4 to 7: a name of three characters gives 3, 0,
    // 0, 0 and then the name.
    for (int i = 0; i < 4; ++i)
        aux[std::size_t(4 + i)] = std::uint8_t(length >> (8 * i));
    aux.insert(aux.end(), name.begin(), name.end());
    page.SetAuxContent(std::move(aux));
}

RtfPages::RtfPages(TXBKtortf& converter) : m_converter(converter) {}

void RtfPages::ReportProgress() { m_converter.Progress(0, 0, 10); }

RgbaImage RtfPages::DecodePng(std::span<const std::uint8_t> bytes)
{
    // The service is optional. Without it the empty image tells the reader that the picture did
    // not decode.
    return m_converter.services.decodePng ? m_converter.services.decodePng(bytes) : RgbaImage();
}

RgbaImage RtfPages::DrawMetafile(std::span<const std::uint8_t> bytes, int width, int height)
{
    return m_converter.services.drawMetafile ? m_converter.services.drawMetafile(bytes, width, height) : RgbaImage();
}

void RtfPages::StorePage(TRtfPage& page)
{
    // A paste makes no pages.
    if (page.Run().Options().clipboardMode)
        return;
    // Only this view loses its leading paragraph tags, to see whether anything else is there; the
    // page text itself stays whole.
    std::string_view text = page.PageText();
    while (text.starts_with("<Z S")) {
        const std::size_t end = text.find('>');
        // A tag that does not end counts as text, so the page is stored.
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    // Footnotes alone are reason enough to store a page.
    if (text.empty() && page.FootnoteTexts().empty())
        return;
    Store(page);
}

// Contents entries gather in m_contentsEntries and are added to the page in one go. Without a
// contents page they stay pending.
void RtfPages::FlushContents(TRtfImp& run)
{
    TXBKoggetto* contents = run.ContentsPage();
    if (!contents || m_contentsEntries.empty())
        return;
    setContent(*contents, contentText(*contents) + m_contentsEntries);
    m_contentsEntries.clear();
}

void RtfPages::SegmentStarting(TRtfPage& page)
{
    if (page.Kind() != TRtfPage::kBody)
        return;
    // Without a common contents page each segment gets its own.
    TRtfImp& run = page.Run();
    // The first segment has nothing to close. For later ones the pending entries must be written
    // before the contents page is let go, or they would land in the contents of the next segment.
    if (m_segmentRead && !run.Options().commonContents) {
        FlushContents(run);
        if (TXBKoggetto* contents = run.ContentsPage()) {
            // The end mark of the contents text, left off until no more entries can follow.
            setContent(*contents, contentText(*contents) + '\0');
            // With no contents page set, SplitAtHeading makes a new one at its next call.
            run.SetContentsPage(nullptr);
        }
    }
    m_segmentRead = true;
    m_sectionLevel = 1;
}

// Links two neighbours of a split text: the forward link is appended to the last page of the chain
// at once, the back link is returned for the caller to put at the head of the new page. An empty
// chain gives an empty string and changes nothing. The caller must then push the new page or clear
// the chain, or the same page would get a second forward link.
std::string RtfPages::LinkContinuationPages(const TXBKoggetto& page, std::string_view back, std::string_view forward)
{
    if (m_continuation.empty())
        return {};
    TXBKoggetto& last = *m_continuation.back();
    std::string content = contentText(last);
    // The end mark has to go first, since the link would otherwise stand behind it.
    if (!content.empty() && content.back() == '\0')
        content.pop_back();
    content += "<Z S0 ><Z S0 >" + pageLink(page.Index(), forward) + "<Z S0 >";
    content += std::string(2, '\0');
    setContent(last, content);
    return "<Z S0 >" + pageLink(last.Index(), back) + "<Z S0 >";
}

void RtfPages::ParagraphStarting(TRtfPage& page)
{
    const RtfImportOptions& options = page.Run().Options();
    // The limit is tested before the headings. When it has just cut the page, SplitAtHeading finds
    // no text and only notes the level.
    if (!options.clipboardMode && !options.winHelpMode)
        SplitAtLimit(page);
    if (options.splitByHeadings && page.Kind() == TRtfPage::kBody)
        SplitAtHeading(page);
}

void RtfPages::SplitAtLimit(TRtfPage& page)
{
    std::int32_t& counter = page.ParagraphsOnPage();
    // Counts the paragraph about to be written, whose text is not in the page yet. With a limit of
    // 50, the start of paragraph 51 stores the first 50.
    ++counter;
    // Inside a table the cut is put off: the counter runs on past the limit and the first
    // paragraph start outside the table cuts.
    if (page.Kind() == TRtfPage::kBody && !page.TableCurrent()
        && counter > page.Run().Options().maxParagraphsPerPage) {
        TXBKoggetto* part = m_converter.NewImportPage();
        // Without a new page the text and the counter stay as they are, so the next paragraph
        // start tries again.
        if (!part)
            return;
        const std::string back = LinkContinuationPages(*part, kBackText, kForwardText);
        EnsureParagraphStart(page.PageText());
        setContent(*part, back + page.PageText() + '\0');
        page.PageText().clear();
        // One, not zero: the paragraph now starting is already the first of the new page.
        counter = 1;
        m_continuation.push_back(part);
        page.Run().ReportProgress();
    } else if (counter % kProgressEvery == 0) {
        page.Run().ReportProgress();
    }
}

void RtfPages::SplitAtHeading(TRtfPage& page)
{
    TRtfImp& run = page.Run();
    TXBKset& document = run.Document();
    // Made on the first call, whether or not the paragraph is a heading, because the sections link
    // back to its index.
    if (!run.ContentsPage()) {
        TXBKoggetto* contents = m_converter.NewImportPage();
        if (!contents)
            return;
        // No end mark here, since FlushContents appends the entries later.
        setContent(*contents, "<Z S0 >INDICE<Z S0 >");
        run.SetContentsPage(contents);
    }
    TRtfState& state = page.States().Current();
    // A style index already known wins; a negative one means the style has to be looked up by its
    // RTF number.
    const std::int32_t styleIndex = state.styleIndex >= 0 ? state.styleIndex : run.Header().StyleRef(state.rtfStyle);
    const TXBKoggetto* style = document.GetObject(stileParagrafo, styleIndex);
    const std::int32_t maxLevel = run.Options().maxHeadingLevel;
    const std::int32_t level = style ? headingLevel(style->GetName(), maxLevel) : 0;
    // A table is never cut in two.
    if (level < 1 || level > maxLevel || page.TableCurrent())
        return;
    // A heading at the top of an empty page ends no section, so it only sets the level of the one
    // it opens.
    if (page.PageText().empty()) {
        m_sectionLevel = level;
        return;
    }
    TXBKoggetto* section = m_converter.NewImportPage();
    if (!section)
        return;
    TXBKoggetto& contents = *run.ContentsPage();
    // What is stored here is the text before the heading. The heading itself opens the text that
    // follows.
    const std::string back = LinkContinuationPages(*section, kBackText, kForwardText);
    EnsureParagraphStart(page.PageText());
    page.PageText() += "<Z S0 >" + pageLink(contents.Index(), "Indice") + "<Z S0 >";
    setContent(*section, back + page.PageText() + std::string(2, '\0'));
    m_continuation.push_back(section);
    // The entry must be made before the level changes: m_sectionLevel still belongs to the section
    // just stored, while level is that of the new heading.
    AddContentsEntry(*section);
    m_sectionLevel = level;
    page.PageText().clear();
    // The position pointed into the text just cleared.
    page.TopicData().hotspotPosition = -1;
    page.ParagraphsOnPage() = 1;
    // The next section starts a chain of its own.
    m_continuation.clear();
}

// Listed at the level of the heading that opened the section.
void RtfPages::AddContentsEntry(const TXBKoggetto& section)
{
    // One ". " for each level below the first: a section of level 3 is listed as ". . " and its
    // link, whose text is the page index.
    std::string entry = "<Z S0 >";
    for (std::int32_t i = 1; i < m_sectionLevel; ++i)
        entry += ". ";
    m_contentsEntries += entry + pageLink(section.Index(), std::to_string(section.Index())) + "<Z S0 >";
}

// Changes the page text, so Store calls it before copying that text into the target. Does nothing
// unless headings split the body and a contents page exists.
void RtfPages::EndLastSection(TRtfPage& page, const TXBKoggetto& target)
{
    TRtfImp& run = page.Run();
    const RtfImportOptions& options = run.Options();
    const TXBKoggetto* contents = run.ContentsPage();
    if (page.Kind() != TRtfPage::kBody || !options.splitByHeadings || options.winHelpMode || !contents)
        return;
    // The text after the last heading is a section of the contents too.
    EnsureParagraphStart(page.PageText());
    page.PageText() += "<Z S0 >" + pageLink(contents->Index(), "Indice") + "<Z S0 >";
    AddContentsEntry(target);
    m_sectionLevel = 1;
}

// Turns the placeholder at hotspotPosition into a link to the topic named by the hidden text.
// Callers make sure that the position is not negative, as it is used unsigned here. The topic's
// hotspot state is reset however it ends.
void RtfPages::ResolveHotspot(TRtfPage& page)
{
    TRtfPage::Topic& topic = page.TopicData();
    std::string_view name = topic.hiddenText;
    // The star goes before the test for '!', so "*!" opens a macro as well.
    if (name.starts_with('*'))
        name.remove_prefix(1);
    std::string& text = page.PageText();
    const std::size_t open = std::size_t(topic.hotspotPosition);
    // The size is tested first because compare throws when the position lies past the end.
    if (open > text.size() || text.compare(open, kOpenHotspot.size(), kOpenHotspot) != 0) {
        // The text the link opened in was stored meanwhile.
    } else if (name.starts_with('!')) {
        // A macro, not a topic: the text stays, without a link.
        const std::size_t close = text.find("<%>", open);
        // The closing tag is removed before the opening one: it lies further back, and erasing in
        // front of it would move it.
        if (close != std::string::npos)
            text.erase(close, 3);
        text.erase(open, kOpenHotspot.size());
    } else {
        // "topic>window" and "topic@file" name the topic first.
        name = name.substr(0, std::min({name.find("&gt;"), name.find('>'), name.find('@')}));
        // "intro&gt;main" and "intro@file" have both become "intro" here; a name without a
        // separator is whole, as npos is the largest value.
        name = name.substr(0, kMaxTopicId);
        TXBKset& document = page.Run().Document();
        TXBKoggetto* target = document.FindPageByImportName(name);
        // The topic may come later in the file. An empty page then takes its name now, and Store
        // finds that page by the same name and fills it.
        if (!target) {
            target = m_converter.NewImportPage();
            if (target)
                SetPageImportName(*target, name);
        }
        // Six digits replace six, so the text keeps its length and positions behind the link stay
        // right.
        if (target)
            text.replace(open + kLinkDigitsAt, 6, IntToHexLower(std::uint32_t(target->Index()) & 0xFFFFFF, 6));
    }
    topic.hotspotPosition = -1;
    topic.hiddenText.clear();
    topic.collectingHidden = false;
}

// Follows a WinHelp hotspot through the tags. A tag in hotspot state opens a placeholder link, a
// later tag outside it closes the link, and a hidden state then starts the collecting of the topic
// name. The first tag that is no longer hidden, once a name is there, resolves the link. This has
// to come first, because a new hotspot overwrites the position.
void RtfPages::FormatTagWritten(TRtfPage& page)
{
    if (!page.Run().Options().winHelpMode)
        return;
    TRtfPage::Topic& topic = page.TopicData();
    const TRtfState& state = page.States().Current();
    if (!topic.hiddenText.empty() && topic.hotspotPosition >= 0 && !state.hidden)
        ResolveHotspot(page);
    std::string& text = page.PageText();
    if (state.hotspot) {
        // Must come before the position is noted: a tag inserted at the front afterwards would
        // shift the placeholder away from it.
        EnsureParagraphStart(text);
        topic.hotspotPosition = std::int64_t(text.size());
        text += kOpenHotspot;
    } else if (topic.hotspotPosition >= 0 && !topic.collectingHidden) {
        EnsureParagraphStart(text);
        topic.hiddenText.clear();
        text += "<%>";
    }
    // While this flag is set, further tags do not write the closing "<%>" again.
    if (state.hidden && topic.hiddenText.empty() && topic.hotspotPosition >= 0)
        topic.collectingHidden = true;
}

bool RtfPages::ReadTopicFootnote(TRtfPage& page, RtfStream& s)
{
    const std::string text = page.ReadGroupText(s);
    const std::string_view body = pagesTrimLeft(text);
    if (body.empty())
        return true;
    // The first character tells the kind of footnote: "# intro" gives the mark '#' and the value
    // "intro".
    const char mark = body.front();
    const std::string_view value = pagesTrimLeft(body.substr(1));
    std::string& pageText = page.PageText();
    // The reference mark is text; a '>' or ';' there ends a tag or an entity.
    if (!pageText.empty() && pageText.back() == mark && mark != '>' && mark != ';')
        pageText.pop_back();
    TRtfPage::Topic& topic = page.TopicData();
    // A later id or title replaces the earlier one, while keywords of several K footnotes add up.
    // Other marks are read and dropped.
    if (mark == '#')
        topic.id = value;
    else if (mark == '$')
        topic.title = value;
    else if (mark == 'K')
        for (std::string& word : splitKeywords(value))
            topic.keywords.push_back(std::move(word));
    return true;
}

// Finishes a page: the text is completed, a target page found or made, and the content, keywords,
// names and report line follow. Whatever changes the text has to run before it is copied into the
// content. Answers the index of the contents page when there is one, else that of the stored page,
// or -1 when no page could be made.
std::int32_t RtfPages::Store(TRtfPage& page)
{
    TRtfImp& run = page.Run();
    const RtfImportOptions& options = run.Options();
    TXBKset& document = run.Document();
    TRtfPage::Topic& topic = page.TopicData();
    std::string& text = page.PageText();
    // A hotspot whose name ended the topic is linked all the same.
    if (options.winHelpMode && topic.hotspotPosition >= 0 && !topic.hiddenText.empty())
        ResolveHotspot(page);

    EnsureParagraphStart(text);
    if (!options.winHelpMode) {
        page.AppendFootnotes();
        EnsureParagraphStart(text);
    }
    TXBKoggetto* target = nullptr;
    // A hotspot read earlier may already have made the page of this topic; it is filled instead of
    // a second one being made. The id is cut first, as the name in the link was.
    if (options.winHelpMode && !topic.id.empty()) {
        topic.id.resize(std::min(topic.id.size(), kMaxTopicId));
        target = document.FindPageByImportName(topic.id);
    }
    if (!target)
        target = m_converter.NewImportPage();
    if (!target)
        return -1;
    std::string content;
    if (!options.splitByHeadings)
        content = LinkContinuationPages(*target, kBackText, kForwardText);
    // Picture names are looked up in the folder of the source file.
    if (options.winHelpMode)
        ResolveBitmapRefs(document, text, std::filesystem::path(page.sourceFileName).parent_path().string());
    EnsureParagraphStart(text);
    EndLastSection(page, *target);
    content += text;
    content += '\0';
    setContent(*target, content);
    if (options.winHelpMode)
        AddPageKeywords(*target, topic.keywords, m_converter.ImportReport);

    // A page without a topic id is named after its index, "BadPageId12" for page 12.
    if (topic.id.empty())
        topic.id = "BadPageId" + std::to_string(target->Index());
    if (!topic.title.empty())
        target->SetName(topic.title.substr(0, kMaxTitle));
    SetPageImportName(*target, topic.id.substr(0, kMaxTopicId));
    if (!isReaderEdition())
        target->AutoTitle();
    // Padded with dots and cut to 32 characters, so that the page names start in one column:
    // "intro:12)" is followed by 23 dots.
    const std::string dots = topic.id + ":" + std::to_string(target->Index()) + ").................................";
    m_converter.ImportReport.push_back({"(" + dots.substr(0, 32) + ".." + target->GetName(), 0});

    text.clear();
    topic.hotspotPosition = -1;
    // The chain ends with the stored text; the next one must not be linked to it.
    m_continuation.clear();
    run.ReportProgress();
    return run.ContentsPage() ? run.ContentsPage()->Index() : target->Index();
}

// Replaces each reference such as "{bmc logo.bmp}" with the tag of a placed picture, braces
// included. A reference whose file is not found in the folder, or that has no closing brace, stays
// as text.
void RtfPages::ResolveBitmapRefs(TXBKset& document, std::string& text, const std::string& folder)
{
    if (ReaderSkipsConverterStep(document.Messages()))
        return;
    for (std::size_t at = text.find("{bm"); at != std::string::npos; at = text.find("{bm", at)) {
        std::size_t i = at + 1;
        // The cast is needed because isalpha is undefined for negative char values.
        while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
            ++i;
        while (i < text.size() && text[i] == ' ')
            ++i;
        const std::size_t nameStart = i;
        // The name ends at a blank or the brace; anything between it and the brace is replaced
        // along with the reference.
        while (i < text.size() && text[i] != ' ' && text[i] != '}')
            ++i;
        const std::string_view name = std::string_view(text).substr(nameStart, i - nameStart);
        const std::size_t close = text.find('}', i);
        const std::filesystem::path file = fileInFolder(folder, name);
        TXBKoggetto* picture = file.empty() ? nullptr : document.AddImageFile(file.string());
        std::unique_ptr<TXBKoggetto> placed = picture ? document.AddImmagineNew(picture) : nullptr;
        if (!placed || close == std::string::npos) {
            // Goes on behind the name, as searching from the same place would find this reference
            // forever.
            at = i;
            continue;
        }
        placed->Record().PlacedPicture().SetByte23(0);
        // Ownership passes to Register here, so the tag is built from the pointer it returns.
        const TXBKoggetto* kept = TXBKoggetto::Register(std::move(placed));
        const std::string tag = "<$" + IntToHexLower(std::uint32_t(kept->GetRef()), 8) + ">";
        text.replace(at, close + 1 - at, tag);
        // The search continues after the inserted tag.
        at += tag.size();
    }
}

void RtfPages::AddPageKeywords(TXBKoggetto& page, const std::vector<std::string>& keywords,
                               std::vector<RtfImportReportLine>& report)
{
    TXBKset* document = page.Set();
    if (!document || ReaderSkipsConverterStep(document->Messages()))
        return;
    auto fields = page.Record().Page();
    for (std::size_t n = 0; n < keywords.size(); ++n) {
        std::unique_ptr<TXBKoggetto> made = document->MakeObjectOfKind(keyword);
        made->Clear();
        made->SetInUse();
        made->SetName(keywords[n]);
        // A keyword the document already has is used again, and the new object is freed at the end
        // of the round. Only a keyword not found is registered and reported.
        TXBKoggetto* kept = document->FindNamesake(*made);
        if (!kept) {
            kept = TXBKoggetto::Register(std::move(made));
            report.push_back({kept->GetName(), 1});
        }
        // Keywords beyond the slots of the page record are still added to the document, but the
        // page does not refer to them.
        if (n < kPageKeywordSlots)
            fields.SetKeyword(n, kept->Index());
    }
}

} // namespace kq
