// The scanner's text and modes: the dispatcher, body text, entities,
// paragraphs and run formats, the head and script modes.

#include "convert/HtmlPageScanner.h"

#include "convert/HtmlCharset.h"
#include "convert/HtmlTablePass.h"
#include "convert/THt2TabXBKoggetto.h"
#include "model/HtmlEntities.h"
#include "model/TXBKset.h"
#include "model/u3UtilsColors.h"
#include "platform/CaseFold.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace kq {

namespace {

// Measured on the page text with its marks, not on the HTML read.
constexpr std::size_t kPreviewLimit = 4999;
// Counted in characters of text; a paragraph is split once its count exceeds this, so 1801
// characters go in before the next one starts.
constexpr int kParagraphLimit = 1800;
constexpr char kNbsp = char(160);

// What RecordView::shortString reads, in place.
std::string_view shortStringIn(std::span<const std::uint8_t> bytes, std::size_t off, std::size_t n)
{
    // The first byte at off is the length, the characters follow it. A length above the field's
    // maximum n gives an empty string instead of a read past the field.
    const std::size_t len = bytes[off];
    if (len > n)
        return {};
    return std::string_view(reinterpret_cast<const char*>(bytes.data()) + off + 1, len);
}

// Text that goes into the page as it is: no blank, control or markup character.
bool isPlainTextChar(char c) { return (unsigned char)c > ' ' && c != '<' && c != '>' && c != '&'; }

} // namespace

// Keeps one copy of a message, however often the import meets its cause.
void HtmlImportContext::Warn(std::string text)
{
    for (const std::string& known : warnings)
        if (known == text)
            return;
    warnings.push_back(std::move(text));
}

const std::optional<std::filesystem::path>& HtmlImportContext::Resolve(const std::filesystem::path& from,
                                                                       std::string_view address)
{
    // Looked up without building a key: a page resolves each of its links.
    auto folderEntry = m_resolved.find(std::string_view(from.native()));
    if (folderEntry == m_resolved.end())
        folderEntry = m_resolved.emplace(from.native(), ResolvedAddresses()).first;
    ResolvedAddresses& addresses = folderEntry->second;
    if (const auto known = addresses.find(address); known != addresses.end())
        return known->second;
    // A refused address is kept too, as an empty optional, so that its path is not looked up on
    // disk again.
    return addresses.emplace(std::string(address), folder.Resolve(from, address)).first->second;
}

// m_text views either the caller's bytes or m_converted, so m_converted must stay declared before
// m_text in the class and must not change while the scan runs.
HtmlPageScanner::HtmlPageScanner(HtmlImportContext& context, std::string_view text,
                                 const std::filesystem::path& fileName)
    : m_context(context), m_set(context.set), m_converted(HtmlBytesConverted(text)),
      m_text(m_converted ? std::string_view(*m_converted) : text), m_fileName(fileName),
      m_folder(fileName.parent_path()), m_states(context.set.Messages())
{
    m_states.Current()->Reset();
    // Room for the page text at once (formats and references make it
    // longer than the HTML): growing it step by step copied it each time.
    if (!context.options.preview)
        m_page.reserve(2 * m_text.size());
}

HtmlPageScanner::~HtmlPageScanner() = default;

HtmlPageScan HtmlPageScanner::Run()
{
    try {
        while (!TextEnded()) {
            Dispatch();
            // Tested between two dispatches, so the page can end up longer than the limit by
            // whatever the last one added.
            if (m_context.options.preview && m_page.size() > kPreviewLimit)
                break;
        }
    } catch (const std::exception&) {
        // The page is made from what was read.
    }
    Finish();
    return std::move(m_scan);
}

void HtmlPageScanner::Finish()
{
    // Must come before the insert below: m_nbspBlankEnd is a position in m_page, and text put in
    // at the front would shift the end away from it.
    DropTrailingBlank();
    // The page has to open with a paragraph mark; an empty page becomes just this one.
    if (!m_page.starts_with("<Z S"))
        m_page.insert(0, "<Z S0 >");
    CloseOpenTables();
    ResolveMaps();
    ResolvePageLinks();
    TablePostPassInPlace(m_page, m_set);
    m_scan.pageText = std::move(m_page);
}

// Needs TextEnded() to be false, since it reads the character at m_pos. Each call must move m_pos
// on or leave the current mode, or Run would loop without end.
void HtmlPageScanner::Dispatch()
{
    if (m_inScript) {
        ScriptMode();
        return;
    }
    if (m_inHead || m_inTitle) {
        HeadMode();
        return;
    }
    const char c = m_text[m_pos];
    if (c == '<')
        Tag();
    else if (c == '&')
        Entity();
    else if (isPlainTextChar(c) && !m_context.options.preview)
        PlainText();
    else {
        // A preview comes here for plain letters too, one a call, so that Run can stop it soon
        // after the limit instead of after a long run of text.
        ++m_pos;
        BodyText(c);
    }
}

void HtmlPageScanner::PlainText()
{
    // A run of letters goes in as AppendChar would put them one by one:
    // a paragraph past its limit still starts a new one at the same place.
    std::size_t end = m_pos;
    while (end < m_text.size() && isPlainTextChar(m_text[end]))
        ++end;
    while (m_pos < end) {
        if (m_paraCount < 0)
            StartParagraph();
        // An empty paragraph has room for 1801 characters, the last of which takes the count over
        // the limit, as in AppendChar. The count may already be past the limit, because Entity
        // adds to it without a test; then one more character goes in before the break.
        const std::size_t room = std::size_t(std::max(1, kParagraphLimit + 1 - m_paraCount));
        const std::size_t n = std::min(room, end - m_pos);
        m_page.append(m_text, m_pos, n);
        m_pos += n;
        m_paraCount += int(n);
        m_blankSeen = false;
        m_nbspToggle = true;
        if (m_paraCount > kParagraphLimit)
            StartParagraph();
    }
}

std::size_t HtmlPageScanner::FindEndTag(std::string_view upperName, std::size_t from) const
{
    // The last answer for the name holds for any start between its start and
    // what it found: many tags without an end tag stay one scan.
    auto& known = m_endTags[std::string(upperName)];
    // After a search from 100 that found 500, a start at 300 gets 500 at once, while one at 501
    // searches again. When nothing was found, no later start can find anything either.
    if (known.searched && from >= known.from && (known.found == std::string::npos || from <= known.found))
        return known.found;
    const std::string needle = "</" + std::string(upperName);
    std::size_t result = std::string::npos;
    for (std::size_t at = from; (at = findNoCase1252(m_text, needle, at)) != std::string::npos; ++at) {
        const std::size_t after = at + needle.size();
        // The name must end here, or a search for "</B" would stop at "</BODY>".
        if (after >= m_text.size() || (unsigned char)m_text[after] <= ' ' || m_text[after] == '>') {
            result = at;
            break;
        }
    }
    known = {true, from, result};
    return result;
}

// Unlike FindEndTag this minds case. Both keep their answers in m_endTags under the text searched
// for, so a needle must not equal a tag name passed to FindEndTag.
std::size_t HtmlPageScanner::FindText(std::string_view needle, std::size_t from) const
{
    auto& known = m_endTags[std::string(needle)];
    if (known.searched && from >= known.from && (known.found == std::string::npos || from <= known.found))
        return known.found;
    const std::size_t result = std::string_view(m_text).find(needle, from);
    known = {true, from, result};
    return result;
}

void HtmlPageScanner::ScriptMode()
{
    // The script up to and including its end tag is kept as raw HTML.
    const std::size_t end = FindEndTag("SCRIPT", m_pos);
    // Without an end tag the rest of the text belongs to the script.
    const std::size_t stop = end == std::string::npos ? m_text.size() : SkipTag(m_text, end + 2);
    // m_scriptStart is npos when no start was noted, and the minimum then picks m_pos.
    const std::size_t start = std::min(m_scriptStart, m_pos);
    RawObject(shortObj, 11, std::string_view(m_text).substr(start, stop - start));
    m_pos = stop;
    m_inScript = false;
    m_scriptStart = std::string::npos;
}

// Reads one head item a call: a character outside tags, a "<!" item or a tag. Title and script
// text is stepped over and cut out of the source when the end tag comes, from the start noted at
// the opening tag.
void HtmlPageScanner::HeadMode()
{
    const std::string_view text = m_text;
    if (text[m_pos] != '<') {
        ++m_pos;
        return;
    }
    const std::size_t tagStart = m_pos;
    if (text.substr(m_pos, 2) == "<!") {
        if (text.substr(m_pos + 2, 10) == "--pageQuil" || text.substr(m_pos + 2, 10) == "-- pagQuil") {
            m_markerSeen = true;
            m_pos = SkipTag(text, m_pos + 2);
        } else if (text.substr(m_pos + 2, 4) == "QUIL") {
            m_ownFile = true;
            m_pos = SkipTag(text, m_pos + 2);
        } else {
            // Other declarations and comments are kept in the head text up to the first ">", or to
            // the end of the text when there is none.
            const std::size_t end = text.find('>', m_pos);
            const std::size_t stop = end == std::string::npos ? text.size() : end + 1;
            m_scan.headText.append(text.substr(m_pos, stop - m_pos));
            m_scan.headText += "\r\n";
            m_pos = stop;
        }
        return;
    }
    std::size_t nameEnd = m_pos + 1;
    while (nameEnd < text.size() && (unsigned char)text[nameEnd] > ' ' && text[nameEnd] != '>')
        ++nameEnd;
    // The slash is part of the name, so end tags are compared as "/HEAD" and the like.
    const std::string name = toUpper1252(text.substr(m_pos + 1, nameEnd - m_pos - 1));
    if (name == "/HEAD") {
        m_inHead = m_inTitle = false;
        m_pos = SkipTag(text, nameEnd);
    } else if (name == "/SCRIPT") {
        m_pos = SkipTag(text, nameEnd);
        if (m_scriptStart != std::string::npos && m_scriptStart < tagStart) {
            m_scan.headText.append(text.substr(m_scriptStart, m_pos - m_scriptStart));
            m_scan.headText += "\r\n";
        }
        m_scriptStart = std::string::npos;
    } else if (name == "/TITLE") {
        if (m_inTitle) {
            std::string title = DecodeEntities(text.substr(m_titleStart, tagStart - m_titleStart));
            // Line breaks and other control characters inside the title are removed, not turned
            // into blanks.
            std::erase_if(title, [](char c) { return (unsigned char)c < ' '; });
            m_scan.title = std::move(title);
        }
        m_inTitle = false;
        m_pos = SkipTag(text, nameEnd);
    } else if (name == "BODY") {
        // Handled again in body mode.
        m_inHead = m_inTitle = false;
    } else if (name == "LINK") {
        m_pos = m_attrs.Read(text, nameEnd);
        Link();
    } else if (name == "META") {
        m_pos = m_attrs.Read(text, nameEnd);
        Meta(tagStart);
    } else if (name == "SCRIPT") {
        // A second SCRIPT tag before the end tag keeps the first start, so the copied text runs
        // from the outer one.
        if (m_scriptStart == std::string::npos)
            m_scriptStart = tagStart;
        m_pos = SkipTag(text, nameEnd);
    } else if (name == "TITLE") {
        m_pos = SkipTag(text, nameEnd);
        m_inTitle = true;
        m_titleStart = m_pos;
    } else {
        m_pos = SkipTag(text, nameEnd);
    }
}

void HtmlPageScanner::Entity()
{
    const std::size_t at = m_pos;
    const char c = DecodeEntity(m_text, m_pos);
    // The decoder took nothing: step over the "&", or the scan would stay here.
    if (m_pos == at) {
        ++m_pos;
        return;
    }
    if (c == '\0')
        return;
    m_blankSeen = false;
    if (m_paraCount < 0)
        StartParagraph();
    if (m_ownFile || m_markerSeen || m_paraCount > 0) {
        // Non-breaking spaces in a row become blank and non-breaking space by turns: after a
        // letter, three of them give blank, non-breaking, blank. At the very start of a paragraph
        // the first one stays as it is, unless the file carries one of our markers.
        if (c == kNbsp && m_nbspToggle) {
            m_page += ' ';
            // Lets DropTrailingBlank recognise this blank as long as nothing has been written
            // after it.
            m_nbspBlankEnd = m_page.size();
            m_nbspToggle = false;
        } else {
            AppendEscaped(c);
            m_nbspToggle = true;
        }
    } else {
        AppendEscaped(c);
        m_nbspToggle = true;
    }
    ++m_paraCount;
}

void HtmlPageScanner::BodyText(char c)
{
    // A line break splits the paragraph in preformatted text and is a blank elsewhere. The
    // carriage return before it falls to the control character test below.
    if (c == '\n') {
        if (m_preformatted) {
            StartParagraph();
            return;
        }
        c = ' ';
    } else if (c == '\t') {
        c = ' ';
    }
    if ((unsigned char)c < ' ')
        return;
    // Blanks between table tags are layout of the HTML, not text.
    if (c == ' ' && !m_preformatted && m_openTables > 0 && m_paraCount <= 0)
        return;
    AppendChar(c);
}

// Adds one character of body text and collapses blanks: outside preformatted text, a blank after a
// blank or at the start of a paragraph is dropped. PlainText repeats the effect of the non-blank
// branch for whole runs, so the two must be changed together.
void HtmlPageScanner::AppendChar(char c)
{
    if (c == ' ') {
        // Blanks between blocks are layout of the HTML: they start no paragraph.
        if (m_blankSeen || (m_paraCount < 0 && !m_preformatted))
            return;
        if (m_paraCount < 0)
            StartParagraph();
        m_page += ' ';
        if (!m_preformatted)
            m_blankSeen = true;
    } else {
        if (m_paraCount < 0)
            StartParagraph();
        AppendEscaped(c);
        m_blankSeen = false;
    }
    // Counts source characters, not bytes written: an "&" counts one although it is written as
    // "&amp;".
    ++m_paraCount;
    m_nbspToggle = true;
    if (m_paraCount > kParagraphLimit)
        StartParagraph();
}

// The page text has marks in angle brackets of its own, so these characters must be escaped or
// they would be read as marks. EndsInParagraphStart relies on this as well.
void HtmlPageScanner::AppendEscaped(char c)
{
    switch (c) {
    case '&': m_page += "&amp;"; break;
    case '<': m_page += "&lt;"; break;
    case '>': m_page += "&gt;"; break;
    default:
        if ((unsigned char)c >= ' ')
            m_page += c;
        break;
    }
}

void HtmlPageScanner::DropTrailingBlank()
{
    // A collapsed blank that ends a paragraph or cell is layout, not text.
    // So is the non-breaking space our export writes at the end of each
    // paragraph.
    if (!m_preformatted && m_page.ends_with(' ') && (m_blankSeen || m_page.size() == m_nbspBlankEnd))
        m_page.pop_back();
}

void HtmlPageScanner::StartParagraph()
{
    // Before the new mark is written, while m_blankSeen still speaks of the paragraph that ends
    // here.
    DropTrailingBlank();
    // Style number 1 with alignment 2 gives "<Z S1 A2 >", followed by the run format, so that a
    // paragraph states its look without leaning on the one before.
    const THt2State& state = *m_states.Current();
    m_page += "<Z S";
    m_page += std::to_string(state.StyleNumber);
    m_page += " A";
    m_page += std::to_string(state.Style().Alignment());
    m_page += " >";
    AppendRunFormat();
    // Zero means open but still empty; -1 means that a paragraph is due and is written when its
    // first text comes.
    m_paraCount = 0;
    m_nbspToggle = true;
    // Blanks that open a paragraph are dropped, as browsers drop them.
    m_blankSeen = !m_preformatted;
}

void HtmlPageScanner::StartPendingParagraph()
{
    if (m_paraCount < 0)
        StartParagraph();
}

void HtmlPageScanner::AppendRunFormat()
{
    // Written once per tag that changes the look: no temporaries.
    static constexpr char hex[] = "0123456789ABCDEF";
    const auto s = std::as_const(*m_states.Current()).Style();
    char buffer[96];
    char* out = buffer;
    const auto put = [&out](std::string_view text) { out = std::copy(text.begin(), text.end(), out); };
    const auto number = [&out](int value) { out = std::to_chars(out, out + 12, value).ptr; };
    put("<Y c");
    const std::uint32_t colour = std::uint32_t(s.TextColour());
    // The lowest byte is written first, its high digit before its low one: 0x112233 gives
    // "332211".
    for (int shift : {0, 8, 16}) {
        *out++ = hex[(colour >> (shift + 4)) & 15];
        *out++ = hex[(colour >> shift) & 15];
    }
    *out++ = ' ';
    // The buffer is emptied before the font name, which goes straight into the page because its
    // length could exceed the buffer.
    m_page.append(buffer, std::size_t(out - buffer));
    out = buffer;
    if (const std::string_view font = shortStringIn(s.v.bytes(), s.FontNameAt, s.FontNameMax); !font.empty()) {
        m_page += "F\"";
        m_page += font;
        m_page += "\" ";
    }
    *out++ = 's';
    number(s.FontSize());
    put(" y");
    // Just the low four style bits are written.
    number(s.FontStyle() & 15);
    put(" p");
    number(s.VPosition());
    put(" >");
    m_page.append(buffer, std::size_t(out - buffer));
}

// Puts paragraph style 1 into the current state and leaves the paragraph due, so that the mark is
// written with the first text. If the document lacks that style, the state keeps its look but
// still takes the number.
void HtmlPageScanner::RequestCellParagraph()
{
    THt2State& state = *m_states.Current();
    if (TXBKoggetto* style = m_set.GetObject(stileParagrafo, 1)) {
        style->Record().Read(0, state.Style().v.bytes().first(THt2State::kRecordSize));
    }
    state.StyleNumber = 1;
    state.StyleFromClass = false;
    m_paraCount = -1;
    m_preformatted = false;
}

// The same with style 0, but preformatted mode stays as it is.
void HtmlPageScanner::ResetPlainStyle()
{
    THt2State& state = *m_states.Current();
    if (TXBKoggetto* style = m_set.GetObject(stileParagrafo, 0)) {
        style->Record().Read(0, state.Style().v.bytes().first(THt2State::kRecordSize));
    }
    state.StyleNumber = 0;
    state.StyleFromClass = false;
    m_paraCount = -1;
}

// Works on the attributes last read into m_attrs and changes the state alone; the next
// StartParagraph writes the result. From style number 2 up, the style's own alignment stands.
void HtmlPageScanner::ReadAlign()
{
    THt2State& state = *m_states.Current();
    const std::string* align = m_attrs.Find("ALIGN");
    if (!align || state.StyleNumber >= 2)
        return;
    const std::string word = toUpper1252(*align);
    // An empty value counts as left; an unknown word leaves the alignment unchanged.
    if (word.empty() || word == "LEFT")
        state.Style().SetAlignment(0);
    else if (word == "RIGHT")
        state.Style().SetAlignment(1);
    else if (word == "CENTER")
        state.Style().SetAlignment(2);
}

bool HtmlPageScanner::EndsInParagraphStart() const
{
    // A run format written with the paragraph start belongs to it.
    std::size_t end = m_page.size();
    for (;;) {
        while (end > 0 && (unsigned char)m_page[end - 1] < ' ')
            --end;
        // Text cannot end in a bare ">", since it is escaped, so another last character means that
        // text follows the paragraph start.
        if (end == 0 || m_page[end - 1] != '>')
            return false;
        const std::size_t open = m_page.rfind('<', end - 1);
        if (open == std::string::npos)
            return false;
        if (m_page.compare(open, 2, "<Z") == 0)
            return true;
        if (m_page.compare(open, 2, "<Y") != 0)
            return false;
        // Step back over the run format and look at what stands before it: in "<Z S0 A0 ><Y ... >"
        // the second round finds the "<Z".
        end = open;
    }
}

} // namespace kq
