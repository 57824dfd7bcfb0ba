// The body reader: groups, destination groups, formatting words and tags.
#include "convert/TRtfPage.h"

#include "convert/RtfNumbers.h"
#include "convert/TRtfImp.h"
#include "model/TXBKset.h"
#include "model/u3UtilsColors.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <unordered_map>

namespace kq {

namespace {

// More fallback characters than this after \u are no writer's.
constexpr std::int32_t kMaxUnicodeFallback = 255;

// The words ApplyControlWords acts on.
enum class Word {
    Bold, Italic, Strike, Underline, UnderlineNone, Plain, Font, FontSize, Colour, Up, Down, Sub, Super,
    NoSuperSub, AlignLeft, AlignRight, AlignCentre, AlignJustify, Style, Pard, Sectd, Par, FirstIndent,
    LeftIndent, RightIndent, SpaceBefore, SpaceAfter, LineSpacing, Hidden, InTable, RowDefinition, Cellx,
    CellPattern, CellBackground, Cell, Row, UnicodeFallback, ListOverride, ListLevel,
};

const std::unordered_map<std::string_view, Word>& wordTable()
{
    // Built once, on first use; the keys point at string literals, so they stay valid. Several
    // words may share an entry: "line" acts as a paragraph end, and "uld" and "uldb" are plain
    // underlines. The names are matched exactly, and ApplyControlWords passes over words that are
    // not listed.
    static const std::unordered_map<std::string_view, Word> table = {
        {"b", Word::Bold}, {"i", Word::Italic}, {"strike", Word::Strike}, {"ul", Word::Underline},
        {"uld", Word::Underline}, {"uldb", Word::Underline}, {"ulnone", Word::UnderlineNone},
        {"plain", Word::Plain}, {"f", Word::Font}, {"fs", Word::FontSize}, {"cf", Word::Colour},
        {"up", Word::Up}, {"dn", Word::Down}, {"sub", Word::Sub}, {"super", Word::Super},
        {"nosupersub", Word::NoSuperSub}, {"ql", Word::AlignLeft}, {"qr", Word::AlignRight},
        {"qc", Word::AlignCentre}, {"qj", Word::AlignJustify}, {"s", Word::Style}, {"pard", Word::Pard},
        {"sectd", Word::Sectd}, {"par", Word::Par}, {"fi", Word::FirstIndent}, {"li", Word::LeftIndent},
        {"ri", Word::RightIndent}, {"sb", Word::SpaceBefore}, {"sa", Word::SpaceAfter},
        {"sl", Word::LineSpacing}, {"v", Word::Hidden}, {"intbl", Word::InTable},
        {"trowd", Word::RowDefinition}, {"cellx", Word::Cellx}, {"clcfpat", Word::CellPattern},
        {"clcbpat", Word::CellBackground},
        {"cell", Word::Cell}, {"row", Word::Row}, {"line", Word::Par}, {"uc", Word::UnicodeFallback},
        {"ls", Word::ListOverride}, {"ilvl", Word::ListLevel},
    };
    return table;
}

// Destination groups the body reader skips whole.
bool isSkippedDestination(std::string_view w)
{
    static constexpr std::string_view kSkipped[] = {
        "aftncn", "aftnsep", "aftnsepc", "ftncn", "ftnsep", "ftnsepc", "bkmkend", "do",
        "object", "pnseclvl", "pntext", "tc", "xe",
        // A field's instruction and the picture twin kept for old readers
        // are never text, starred or not.
        "fldinst", "nonshppict",
    };
    for (std::string_view s : kSkipped) {
        if (s == w)
            return true;
    }
    return false;
}

bool isHeaderFooter(std::string_view w)
{
    return w == "header" || w == "headerf" || w == "headerl" || w == "headerr" || w == "footer" || w == "footerf"
           || w == "footerl" || w == "footerr";
}

// Groups ReadGroupText leaves out.
bool isIgnoredInGroupText(std::string_view w)
{
    // The instruction of a field is left out but "fldrslt" is not listed, so the visible result of
    // a field stays in the text.
    static constexpr std::string_view kIgnored[] = {
        "pn", "footnote", "tc", "xe", "do", "bkmkstart", "bkmkend", "pnseclvl", "ftnsep", "ftnsepc", "ftncn",
        "aftnsep", "aftnsepc", "aftncn", "pict", "object", "atnauthor", "annotation", "fldinst", "nonshppict",
        "listtext",
    };
    for (std::string_view s : kIgnored) {
        if (s == w)
            return true;
    }
    return isHeaderFooter(w);
}

// The paragraph words a state has seen since its \pard.
constexpr std::uint8_t kGivenAlignment = 1;
// Each flag is a bit of its own, so one byte holds them together: \li and \ri give 4 | 8 = 12.
constexpr std::uint8_t kGivenFirstIndent = 2;
constexpr std::uint8_t kGivenLeftMargin = 4;
constexpr std::uint8_t kGivenRightMargin = 8;
constexpr std::uint8_t kGivenSpaceAbove = 16;
constexpr std::uint8_t kGivenSpaceBelow = 32;
constexpr std::uint8_t kGivenLineHeight = 64;

// Copies the flagged paragraph fields from given and leaves the rest of record alone. After
// "\li720\s3" only flag 4 is set, so the left margin of the paragraph survives and the other
// fields are those of style 3. Font fields have no flag and are not kept.
void keepParagraphWords(RtfStyleRecord& record, const RtfStyleRecord& given, std::uint8_t words)
{
    if (words & kGivenAlignment)
        record.alignment = given.alignment;
    if (words & kGivenFirstIndent)
        record.firstIndent = given.firstIndent;
    if (words & kGivenLeftMargin)
        record.leftMargin = given.leftMargin;
    if (words & kGivenRightMargin)
        record.rightMargin = given.rightMargin;
    if (words & kGivenSpaceAbove)
        record.spaceAbove = given.spaceAbove;
    if (words & kGivenSpaceBelow)
        record.spaceBelow = given.spaceBelow;
    if (words & kGivenLineHeight)
        record.lineHeight = given.lineHeight;
}

// Compares just the five fields a "<Y" tag can carry. A font field added to the run tag must be
// added here too, or WriteFormatTag would drop a change of it.
bool SameFont(const RtfStyleRecord& a, const RtfStyleRecord& b)
{
    return a.colour == b.colour && a.fontName == b.fontName && a.size == b.size && a.styleBits == b.styleBits
           && a.position == b.position;
}

void putNumber(std::string& out, char key, std::int32_t value)
{
    // The longest value, -2147483648, takes 11 characters, so key, number and blank fit. The end
    // given to to_chars leaves one byte over for the blank. Key 's' and value 12 give "s12 ".
    char buf[16];
    buf[0] = key;
    char* end = std::to_chars(buf + 1, buf + sizeof buf - 1, value).ptr;
    *end++ = ' ';
    out.append(buf, std::size_t(end - buf));
}

void putColour(std::string& out, char key, std::uint32_t value)
{
    out += key;
    out += ColorToHexRGB(value);
    out += ' ';
}

// A group's destination word: after "{", optionally "\*", then "\word".
struct Destination {
    // A view into the stream's data. Empty when the group does not open with a control word.
    std::string_view word;
    bool starred = false;
    std::size_t after = 0;  // past the word, its parameter and one blank
};

// Looks ahead without moving the stream, which must stand just past the "{". For "\*\bkmkstart
// Intro}" the answer is starred, the word "bkmkstart", and an after that points at the "I".
Destination destinationAt(const RtfStream& s)
{
    Destination d;
    std::size_t at = s.pos;
    if (s.Peek() != '\\')
        return d;
    if (s.Peek(1) == '*') {
        d.starred = true;
        at += 2;
        while (at < s.data.size() && (s.data[at] == '\r' || s.data[at] == '\n' || s.data[at] == ' '))
            ++at;
        // "\*" without a control word behind it answers an empty word, which the callers take as
        // no destination.
        if (at >= s.data.size() || s.data[at] != '\\')
            return d;
    }
    // Steps from the backslash to the first letter. A control symbol such as \' has no letter
    // there, so its word stays empty.
    std::size_t end = ++at;
    while (end < s.data.size() && std::isalpha(static_cast<unsigned char>(s.data[end])))
        ++end;
    d.word = s.data.substr(at, end - at);
    while (end < s.data.size() && (std::isdigit(static_cast<unsigned char>(s.data[end])) || s.data[end] == '-'))
        ++end;
    // One blank belongs to the control word as its delimiter; a second one is text and must stay.
    if (end < s.data.size() && s.data[end] == ' ')
        ++end;
    d.after = end;
    return d;
}

} // namespace

// A nested reader is built on the same run as the one around it, so bookmarks, list numbers and
// styles are shared while text and formatting states are its own.
TRtfPage::TRtfPage(TRtfImp& run, NestedKind kind, int nesting)
    : m_run(run), m_header(run.Header()), m_document(run.Document()), m_kind(kind), m_nesting(nesting)
{
}

// Reads one page's worth of the body. True means that a page or section break ended it and the
// stream stands behind the break; false means the end of the data or a closing brace that no group
// of this reader matches. The formatting states are not reset here, so groups still open at a
// break keep their formatting if the same reader goes on with the next page.
bool TRtfPage::ReadBody(RtfStream& s, std::int32_t footnoteStart)
{
    m_footnoteCounter = footnoteStart;
    m_footnoteStart = footnoteStart;
    m_fields.clear();
    m_pendingAnchors.clear();
    m_topic = Topic();
    m_paragraphsOnPage = 0;
    m_run.Target().SegmentStarting(*this);
    m_pending = true;
    m_table = nullptr;
    m_previousTable = nullptr;
    m_inTable = false;
    m_rowJustEnded = false;
    m_author.clear();
    m_footnotes.clear();
    SkipLineBreaks(s);

    const bool winHelp = m_run.Options().winHelpMode;
    RtfWords words;
    std::string text;
    while (!s.AtEnd()) {
        // Compared at the end of the turn to see whether anything was consumed.
        const std::size_t before = s.pos;
        const char c = s.data[s.pos];
        if (c == '{') {
            ++s.pos;
            // The state is pushed before the destination is known, so the closing brace pops it
            // whether the group was read as text or dealt with whole.
            m_states.Push();
            if (ReadDestinationGroup(s))
                continue;
        } else if (c == '}') {
            // No group of this reader is left to close. For a nested reader this is the brace that
            // ends the note or header, and it is left unread so that the outer reader can pop its
            // own state on it.
            if (!m_states.Pop()) {
                CloseFields(true);
                EndTable();
                return false;
            }
            ++s.pos;
            // Must follow the pop, since CloseFields compares the depth after it with the depths
            // noted when the field was opened.
            CloseFields(false);
            continue;
        }
        words.clear();
        ReadControlWords(s, words);
        ApplyControlWords(words);
        SkipLineBreaks(s);
        // Only the last word of the batch is checked for a break, and one with a parameter does
        // not count.
        if (!words.empty() && (words.back().name == "page" || words.back().name == "sect") && !words.back().hasParam) {
            WriteFormatTag(m_pending);
            CloseFields(true);
            EndTable();
            return true;
        }
        text.clear();
        ReadRtfText(s, m_footnoteCounter, text, true, m_states.Current().unicodeFallback);
        if (!text.empty()) {
            // The tag is written only now that there is text for it, so formatting words followed
            // by no text add no tag at this point.
            WriteFormatTag(m_pending);
            PlacePendingAnchors();
            if (winHelp && m_topic.collectingHidden) {
                m_topic.hiddenText += text;
            } else {
                m_text += text;
                m_pending = false;
                m_rowJustEnded = false;
            }
        }
        SkipLineBreaks(s);
        // Every turn has to move the stream, otherwise input that none of the readers takes would
        // keep the loop going for good.
        if (s.pos == before)
            s.pos += s.LooksAt("\\*") ? 2 : 1;  // "\*" out of place, or a byte nothing reads
    }
    CloseFields(true);
    EndTable();
    return false;
}

// True means the group has been dealt with, and the loop in ReadBody goes on at its closing brace.
// False means its content is read as body text. When the word is not a destination, as in "{\b",
// the stream is not moved, so the word is then read as formatting. The known names are tested
// before the starred case, otherwise "{\*\bkmkstart" would be skipped.
bool TRtfPage::ReadDestinationGroup(RtfStream& s)
{
    const Destination d = destinationAt(s);
    if (d.word.empty())
        return false;
    const std::string_view w = d.word;
    if (w == "field") {
        // The group's state is already pushed, so this is the depth inside the field. Its
        // instruction and result are expected one deeper.
        m_fields.push_back({m_states.Depth()});
        s.pos = d.after;
        return false;
    }
    if (w == "fldinst") {
        s.pos = d.after;
        ReadFieldInstruction(s);
        return true;
    }
    if (w == "fldrslt") {
        s.pos = d.after;
        StartFieldResult();
        return false;
    }
    if (w == "bkmkstart") {
        s.pos = d.after;
        ReadBookmark(s);
        return true;
    }
    if (w == "listtext") {
        // The mark of a Word 97 list as the source shows it, for readers
        // that draw no lists: the paragraph's \ls says what it is.
        s.pos = d.after;
        m_listLabel = ReadGroupText(s);
        return true;
    }
    if (w == "shppict") {
        // Read as ordinary content; its words follow.
        s.pos = d.after;
        return false;
    }
    if (isSkippedDestination(w)) {
        SkipToClosingBrace(s);
        return true;
    }
    if (w == "annotation") {
        s.pos = d.after;
        ReadAnnotation(s);
        return true;
    }
    if (w == "atnauthor") {
        s.pos = d.after;
        // Kept for ReadAnnotation, which puts it at the head of the comment.
        m_author = ReadGroupText(s);
        return true;
    }
    if (isHeaderFooter(w)) {
        s.pos = d.after;
        ReadNested(s, kHeaderFooter);
        return true;
    }
    if (w == "footnote") {
        s.pos = d.after;
        if (m_run.Options().winHelpMode) {
            // In this mode the target reads the footnote as topic data. If it answers false, the
            // group is skipped and adds nothing to the page.
            if (!m_run.Target().ReadTopicFootnote(*this, s))
                SkipToClosingBrace(s);
        } else {
            ReadNested(s, kFootnote);
        }
        return true;
    }
    if (w == "pn") {
        s.pos = d.after;
        ReadPn(s);
        return true;
    }
    if (w == "pict") {
        s.pos = d.after;
        ReadPictGroup(s);
        return true;
    }
    // RTF marks with "\*" the destinations a reader may ignore when it does not know them. Without
    // the star an unknown word is taken as formatting and its text is kept.
    if (d.starred) {
        SkipToClosingBrace(s);
        return true;
    }
    return false;
}

// Reads the group with a reader of its own, so the formatting around it does not reach the text
// inside. A header or footer is stored as a page; a footnote's markup waits in m_footnotes for
// AppendFootnotes. A reader at the nesting limit skips the group instead, which bounds the
// recursion.
void TRtfPage::ReadNested(RtfStream& s, NestedKind kind)
{
    if (m_nesting + 1 > TRtfImp::kMaxNestedReaders) {
        SkipToClosingBrace(s);
        return;
    }
    TRtfPage nested(m_run, kind, m_nesting + 1);
    // The note's own mark shows the number of the mark before it.
    const std::int32_t noteNumber = m_footnoteCounter > m_footnoteStart ? m_footnoteCounter - 1 : m_footnoteCounter;
    // With a start of 1 and a counter of 4 the note is read from 3; if the counter still stands at
    // its start, that value is passed as it is. Headers and footers begin at 0.
    if (nested.ReadBody(s, kind == kFootnote ? noteNumber : 0))
        SkipToClosingBrace(s);  // a break inside the group ends it
    if (kind == kHeaderFooter) {
        m_run.ReportProgress();
        m_run.Target().StorePage(nested);
    } else {
        m_footnotes.push_back(std::move(nested.m_text));
    }
}

void TRtfPage::ReadPn(RtfStream& s)
{
    RtfWords words;
    ReadControlWords(s, words);
    // A "pnlvlcont" paragraph leaves the numbering untouched.
    if (!WordValue("pnlvlcont", words).Bare()) {
        const std::uint8_t numbering = WordValue("pnlvlbody", words).Bare() ? 6 : 10;
        // The state of the "pn" group itself is dropped at its closing brace, so the numbering has
        // to be set on the enclosing state as well to reach the paragraph.
        if (TRtfState* enclosing = m_states.Enclosing())
            enclosing->record.numbering = numbering;
        m_states.Current().record.numbering = numbering;
    }
    SkipToClosingBrace(s);
}

// Skips ignored groups that follow each other directly. It stops at the first group whose text
// counts, with the stream still on its "{", and at any other character.
void TRtfPage::SkipIgnoredGroups(RtfStream& s)
{
    while (s.Peek() == '{') {
        // A second stream on the same data looks inside the brace, so the real one moves only when
        // the group is skipped.
        RtfStream inside {s.data, s.pos + 1};
        const Destination d = destinationAt(inside);
        if (d.word.empty() || !(d.starred || isIgnoredInGroupText(d.word)))
            return;
        SkipGroup(s);
    }
}

void TRtfPage::ReadFieldInstruction(RtfStream& s)
{
    // Read without markup, because FieldLink parses the instruction itself.
    const std::string instruction = ReadGroupText(s, false);
    // Only the instruction of the field the group belongs to counts.
    if (!m_fields.empty() && m_fields.back().depth + 1 == m_states.Depth() && !m_fields.back().link)
        m_fields.back().link = m_run.FieldLink(instruction);
}

void TRtfPage::StartFieldResult()
{
    if (m_fields.empty())
        return;
    OpenField& field = m_fields.back();
    // Without a link the result is plain text. A result already begun, or a group that is not a
    // direct child of the field, must not start the link again.
    if (!field.link || field.resultDepth != 0 || field.depth + 1 != m_states.Depth())
        return;
    // The link tag has to stand inside a paragraph, so the format tag comes first. m_pending is
    // cleared before the anchors are placed, as PlacePendingAnchors would otherwise open another
    // paragraph.
    WriteFormatTag(m_pending);
    m_pending = false;
    PlacePendingAnchors();
    m_text += m_run.LinkTag(*field.link);
    field.resultDepth = m_states.Depth();
}

// Works from the innermost field outwards. With a field at depth 3 and its result at 4, the
// result's brace brings the depth to 3: 3 < 4 writes "<%>", and the field stays because 3 is not
// below 3. The field's own brace brings it to 2, and the field is removed. With all set, the depth
// is ignored and no field stays open.
void TRtfPage::CloseFields(bool all)
{
    const std::size_t depth = m_states.Depth();
    while (!m_fields.empty()) {
        OpenField& field = m_fields.back();
        if (field.resultDepth != 0 && (all || depth < field.resultDepth)) {
            m_text += "<%>";
            field.resultDepth = 0;
            // With the link gone, a second result group in the same field stays plain text.
            field.link = nullptr;
        }
        if (!all && depth >= field.depth)
            break;
        m_fields.pop_back();
    }
    // The page ends here, and ReadBody clears the waiting anchors when it starts the next one, so
    // those left over are written now.
    if (all)
        PlacePendingAnchors();
}

void TRtfPage::ReadBookmark(RtfStream& s)
{
    // The name as it stands, as the first look over the file read it.
    const std::size_t start = s.pos;
    // The stream stops on the brace, not behind it, so the name excludes the brace and ReadBody
    // still finds it to pop the state.
    SkipToClosingBrace(s);
    std::string_view name = s.data.substr(start, s.pos - start);
    while (!name.empty() && (name.front() == ' ' || name.front() == '\r' || name.front() == '\n' || name.front() == '\t'))
        name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\r' || name.back() == '\n' || name.back() == '\t'))
        name.remove_suffix(1);
    // No anchor comes back for a bookmark that no link names or that is already placed. An anchor
    // is queued, not written at once, so that it goes into the paragraph of the text that follows.
    if (TXBKoggetto* anchor = m_run.BookmarkAnchor(name))
        m_pendingAnchors.push_back(anchor);
}

void TRtfPage::PlacePendingAnchors()
{
    if (m_pendingAnchors.empty())
        return;
    // An anchor's tag needs a paragraph around it, so a pending one is opened first and no longer
    // counts as pending.
    if (m_pending) {
        WriteFormatTag(true);
        m_pending = false;
    }
    // The position 0 is never used: anchors exist only outside clipboard mode, where the tag is
    // made from the reference.
    for (TXBKoggetto* anchor : m_pendingAnchors)
        m_text += m_run.InlineTag(*anchor, 0);
    m_pendingAnchors.clear();
}

// Collects the text up to the group's closing brace and leaves the stream on it. The caller has
// already passed the "{", hence the depth of 1. Inner groups are joined into the same text, and
// their formatting words are read and dropped.
std::string TRtfPage::ReadGroupText(RtfStream& s, bool markup)
{
    std::string out;
    int depth = 1;
    RtfWords words;
    while (!s.AtEnd() && depth > 0) {
        const std::size_t before = s.pos;
        if (s.Peek() == '{') {
            SkipIgnoredGroups(s);
            // After a skip the next character may be a brace of either kind, so the turn starts
            // over.
            if (s.pos != before)
                continue;
            ++depth;
            ++s.pos;
        } else if (s.Peek() == '}') {
            // The brace that ends the group is not consumed; ReadBody needs it to pop the state
            // pushed for the group.
            if (--depth == 0)
                break;
            ++s.pos;
        }
        words.clear();
        ReadControlWords(s, words);
        SkipLineBreaks(s);
        ReadRtfText(s, m_footnoteCounter, out, markup);
        if (s.pos == before)
            ++s.pos;
    }
    return out;
}

void TRtfPage::ReadAnnotation(RtfStream& s)
{
    const std::string text = ReadGroupText(s);
    auto comment = std::make_unique<TXBKoggetto>(&m_document);
    (void)comment->SetType(shortObj);
    comment->Clear();
    comment->SetInUse();
    comment->SetState(10);
    // Author "AB" and text "see" give seven bytes, "AB", a line break and "see". The line break is
    // there even when the author is empty.
    const std::string content = m_author + "\r\n" + text;
    comment->Record().ShortObject().SetMainSize(std::int32_t(content.size()));
    comment->SetMainContent(std::vector<std::uint8_t>(content.begin(), content.end()));
    // The tag comes first, so that the comment object stands inside a paragraph, and clearing
    // m_pending lets the text behind it go on in the same one.
    WriteFormatTag(m_pending);
    m_pending = false;
    AppendInlineObject(std::move(comment));
}

// The caller must have written the format tag. The position matters only in clipboard mode;
// otherwise the tag uses the object's reference.
void TRtfPage::AppendInlineObject(std::unique_ptr<TXBKoggetto> object)
{
    std::int32_t position = 0;
    TXBKoggetto* kept = m_run.AddObject(std::move(object), position);
    m_text += m_run.InlineTag(*kept, position);
}

// Replaces the whole record, so font and paragraph settings made earlier in the group are gone.
// StyleRef answers 0 for an unknown number, which selects document style 0; if the document has no
// such style, the record gets its defaults.
void TRtfPage::ApplyStyle(std::int32_t rtfStyle)
{
    TRtfState& st = m_states.Current();
    st.rtfStyle = rtfStyle;
    st.styleIndex = m_header.StyleRef(rtfStyle);
    if (const TXBKoggetto* style = m_document.GetObject(stileParagrafo, st.styleIndex))
        st.record = RtfStyleRecord::FromStyle(*style);
    else
        st.record = RtfStyleRecord();
}

void TRtfPage::ApplyControlWords(const RtfWords& words)
{
    const bool winHelp = m_run.Options().winHelpMode;
    // Reset on each call, so a cell colour reaches only a \cellx that comes in the same batch of
    // words.
    m_pendingColour = -1;
    // A cell's background colour wins over its pattern colour.
    bool backgroundGiven = false;
    const auto& table = wordTable();
    for (const RtfWord& w : words) {
        const auto it = table.find(w.name);
        if (it == table.end())
            continue;
        TRtfState& st = m_states.Current();
        RtfStyleRecord& r = st.record;
        // A switch word is on without a parameter or above 0 and off at 0: \b and \b1 set bold,
        // \b0 clears it. A negative value is neither, so setBit then changes nothing.
        const bool on = !w.hasParam || w.value > 0;
        const bool off = w.hasParam && w.value == 0;
        auto setBit = [&](std::uint8_t bit) {
            if (on)
                r.styleBits = std::uint8_t(r.styleBits | bit);
            else if (off)
                r.styleBits = std::uint8_t(r.styleBits & ~bit);
        };
        // Twips become pixels and are clamped to the 16 bits a record holds. Call it only when the
        // word has a parameter.
        auto length = [&] { return ClampInt16(TwipsToPixels(w.value)); };
        switch (it->second) {
        case Word::Bold: setBit(1); break;
        case Word::Italic: setBit(2); break;
        case Word::Strike: setBit(8); break;
        case Word::Underline:
            // In WinHelp mode an underline marks a hotspot and is not drawn as one.
            if (!winHelp)
                setBit(4);
            st.hotspot = on;
            break;
        case Word::UnderlineNone: r.styleBits = std::uint8_t(r.styleBits & ~4); break;
        case Word::Plain:
            r.styleBits = 0;
            r.size = 12;
            break;
        case Word::Font:
            if (w.hasParam && w.value >= 0)
                r.fontName = m_header.FontName(w.value);
            break;
        case Word::FontSize:
            // RTF gives font sizes in half points: \fs24 is 12.
            if (w.hasParam && w.value >= 0)
                r.size = ClampInt16(w.value / 2);
            break;
        case Word::Colour:
            if (w.hasParam && w.value >= 0)
                r.colour = m_header.ColorAt(w.value);
            break;
        case Word::Up:
        case Word::Down: {
            // Passed on to the header's style reader, so these words mean the same here as in the
            // style sheet.
            RtfWords one {w};
            m_header.ApplyStyleWords(r, one);
            break;
        }
        case Word::Sub: r.position = 1; break;
        case Word::Super: r.position = 2; break;
        case Word::NoSuperSub: r.position = 0; break;
        case Word::AlignLeft:
        case Word::AlignJustify:
            r.alignment = 0;
            st.paragraphWords |= kGivenAlignment;
            break;
        case Word::AlignRight:
            r.alignment = 1;
            st.paragraphWords |= kGivenAlignment;
            break;
        case Word::AlignCentre:
            r.alignment = 2;
            st.paragraphWords |= kGivenAlignment;
            break;
        case Word::Style:
            if (w.hasParam && w.value >= 1) {
                // What the paragraph said of itself before naming its
                // style stands (AbiWord names it after its indents, and
                // again in each group of text).
                const RtfStyleRecord given = r;
                // This overwrites the record r refers to, which is why given has to be a copy.
                ApplyStyle(w.value);
                keepParagraphWords(st.record, given, st.paragraphWords);
                if (winHelp)
                    m_pending = true;
            }
            break;
        case Word::Pard:
            ApplyStyle(0);
            st.paragraphWords = 0;
            st.listOverride = -1;
            st.listLevel = 0;
            // A paragraph must say \intbl again after \pard to stay in the table. If it does not,
            // its \par ends the table.
            m_inTable = false;
            break;
        case Word::Sectd:
            ApplyStyle(0);
            st.paragraphWords = 0;
            st.listOverride = -1;
            st.listLevel = 0;
            break;
        case Word::ListOverride:
            if (w.hasParam && w.value >= 0)
                st.listOverride = w.value;
            break;
        case Word::ListLevel:
            if (w.hasParam)
                st.listLevel = std::clamp<std::int32_t>(w.value, 0, RtfListTable::kMaxLevels - 1);
            break;
        case Word::Par:
            // A paragraph that is still pending had no text, and writing its tag here keeps empty
            // paragraphs. m_pending is false while the anchors are placed so they join this
            // paragraph, and then true so the next text opens a new one.
            if (m_pending)
                WriteFormatTag(true);
            // An empty paragraph keeps the anchors of its bookmarks.
            m_pending = false;
            PlacePendingAnchors();
            m_pending = true;
            m_rowJustEnded = false;
            if (!m_inTable && m_table)
                EndTable();
            break;
        case Word::FirstIndent:
            if (w.hasParam) {
                r.firstIndent = length();
                st.paragraphWords |= kGivenFirstIndent;
            }
            break;
        case Word::LeftIndent:
            if (w.hasParam) {
                r.leftMargin = length();
                st.paragraphWords |= kGivenLeftMargin;
            }
            break;
        case Word::RightIndent:
            if (w.hasParam) {
                r.rightMargin = length();
                // The unsigned cast catches 0, 1 and 2 but not negative indents: -5 becomes 65531
                // and stays as it is.
                if (std::uint16_t(r.rightMargin) < 3)
                    r.rightMargin = ClampInt16(std::int64_t(r.rightMargin) + MinIndent());
                st.paragraphWords |= kGivenRightMargin;
            }
            break;
        case Word::SpaceBefore:
            if (w.hasParam) {
                r.spaceAbove = length();
                st.paragraphWords |= kGivenSpaceAbove;
            }
            break;
        case Word::SpaceAfter:
            if (w.hasParam) {
                r.spaceBelow = length();
                st.paragraphWords |= kGivenSpaceBelow;
            }
            break;
        case Word::LineSpacing:
            if (w.hasParam) {
                // The minimum 32-bit value has no positive counterpart, so the pixels are widened
                // to 64 bits before std::abs.
                r.lineHeight = w.value >= 0 ? -32000 : ClampInt16(-std::abs(std::int64_t(TwipsToPixels(w.value))));
                st.paragraphWords |= kGivenLineHeight;
            }
            break;
        case Word::Hidden:
            st.hidden = on;
            // Needed even when the font has not changed, because WriteFormatTag still calls the
            // target's FormatTagWritten.
            if (st.hidden && winHelp)
                WriteFormatTag(false);
            break;
        case Word::InTable: m_inTable = true; break;
        case Word::RowDefinition:
            // Inside a table, or right after a row, this describes a further row of the same
            // table; anywhere else it begins a new table.
            if (m_table && (m_inTable || m_rowJustEnded))
                TableRowDefinition();
            else
                StartTable();
            break;
        case Word::Cellx:
            if (m_table && w.hasParam)
                TableCellx(w.value);
            backgroundGiven = false;
            break;
        case Word::CellPattern:
        case Word::CellBackground:
            // Both orders give the same colour: after \clcbpat2\clcfpat5 and after
            // \clcfpat5\clcbpat2 it is entry 2. The \cellx that ends a cell's definition clears
            // the flag for the next cell.
            if (w.hasParam && (it->second == Word::CellBackground || !backgroundGiven))
                m_pendingColour = std::int32_t(m_header.ColorAt(w.value));
            backgroundGiven = backgroundGiven || (w.hasParam && it->second == Word::CellBackground);
            break;
        case Word::Cell: TableCell(); break;
        case Word::Row: TableRow(); break;
        case Word::UnicodeFallback:
            if (w.hasParam)
                st.unicodeFallback = std::clamp(w.value, 0, kMaxUnicodeFallback);
            break;
        }
    }
    // Checked after all the words, as a \trowd behind the \intbl would have started the table
    // itself.
    if (m_inTable && !m_table) {
        StartTable();
        CopyTableColumns();
    }
}

void TRtfPage::NewParagraph()
{
    m_text += "<Z S0 >";
    ParagraphWithoutNumber();
    ++m_paragraphsOnPage;
    // Paragraphs in a table are left out of this count but are part of m_paragraphsOnPage.
    if (!m_inTable)
        ++m_paragraphsCounted;
}

// Writes "<Z" for a new paragraph or "<Y" for a run, listing only what differs from the font the
// text would have anyway. If the style has size 12 and the paragraph 14, the paragraph tag holds
// "s14". A bold run then gives "<Y y1 >", and the return to normal gives "<Y >", since nothing
// differs from the paragraph any more.
void TRtfPage::WriteFormatTag(bool newParagraph)
{
    // Called before the state and style are looked up, so a change the target makes to this reader
    // still gets into the tag.
    if (newParagraph)
        m_run.Target().ParagraphStarting(*this);
    TRtfState& st = m_states.Current();
    // A negative index means the style has not been looked up yet; the result is stored in the
    // state.
    if (st.styleIndex < 0)
        st.styleIndex = m_header.StyleRef(st.rtfStyle);
    const TXBKoggetto* style = m_document.GetObject(stileParagrafo, st.styleIndex);
    const RtfStyleRecord base = style ? RtfStyleRecord::FromStyle(*style) : RtfStyleRecord();
    RtfStyleRecord& r = st.record;
    ListItem item;
    if (newParagraph) {
        if (m_text.empty())
            m_numberBefore = 0;  // the first paragraph of a page
        item = TakeListItem(st);
    }

    // A run tag leaves out what equals the paragraph's own font, which the
    // markup reader gives a run that does not name it.
    const RtfStyleRecord& against = newParagraph ? base : m_paragraphFont;
    if (!newParagraph && SameFont(r, m_runFont)) {
        // Nothing changed since the last tag.
        m_run.Target().FormatTagWritten(*this);
        return;
    }
    m_runFont = r;
    if (newParagraph) {
        m_text += "<Z ";
        putNumber(m_text, 'S', st.styleIndex);
        if (!m_inTable)
            ++m_paragraphsCounted;
    } else {
        m_text += "<Y ";
    }
    if (r.colour != against.colour)
        putColour(m_text, 'c', r.colour);
    if (r.fontName != against.fontName) {
        m_text += "F\"";
        m_text += r.fontName;
        m_text += "\" ";
    }
    if (r.size != against.size)
        putNumber(m_text, 's', r.size);
    if (r.styleBits != against.styleBits)
        putNumber(m_text, 'y', r.styleBits);
    if (r.position != against.position)
        putNumber(m_text, 'p', r.position);
    if (newParagraph) {
        // Later runs are compared with this font. Paragraph fields come from the style, as a run
        // tag carries none of them.
        m_paragraphFont = base;
        m_paragraphFont.colour = r.colour;
        m_paragraphFont.fontName = r.fontName;
        m_paragraphFont.size = r.size;
        m_paragraphFont.styleBits = r.styleBits;
        m_paragraphFont.position = r.position;
        auto put = [&](char key, std::int32_t value, std::int32_t of) {
            if (value != of)
                putNumber(m_text, key, value);
        };
        put('P', r.flagP, base.flagP);
        put('A', r.alignment, base.alignment);
        // The numbering comes from the list item, not from the record, because TakeListItem has
        // the last word on it.
        put('N', item.numbering, base.numbering);
        put('M', r.units, base.units);
        put('L', r.lineHeight, base.lineHeight);
        // True when the text or a hanging first line would start at 0, as with a margin of 20 and
        // a first indent of -20. The new margin is stored in the state: if MinIndent is 11 it
        // becomes 31, and the next paragraph of the group is not shifted again.
        if (r.leftMargin == 0 || r.leftMargin == -r.firstIndent)
            r.leftMargin = ClampInt16(std::int64_t(r.leftMargin) + MinIndent());
        put('I', r.firstIndent, base.firstIndent);
        put('l', r.leftMargin, base.leftMargin);
        put('r', r.rightMargin, base.rightMargin);
        put('t', r.spaceAbove, base.spaceAbove);
        put('b', r.spaceBelow, base.spaceBelow);
        if (r.linkColour != base.linkColour)
            putColour(m_text, 'C', r.linkColour);
        put('S', r.linkSize, base.linkSize);
        put('Y', r.linkStyle, base.linkStyle);
    }
    m_text += '>';
    if (newParagraph) {
        // The label is text, so it has to follow the closing ">".
        m_text += item.label;
        // Counts the numbered paragraphs in an unbroken row; any other paragraph sets it back to
        // 0.
        m_numberBefore = item.numbering == kNumberedParagraph ? m_numberBefore + 1 : 0;
    }
    m_run.Target().FormatTagWritten(*this);
}

// Puts the collected notes into one paragraph of style 0, with a line break between them. The list
// is not emptied here, so a second call for the same page would add the notes again.
void TRtfPage::AppendFootnotes()
{
    if (m_footnotes.empty())
        return;
    m_text += "<Z S0 >";
    for (std::size_t i = 0; i < m_footnotes.size(); ++i) {
        if (i > 0)
            m_text += "\r\n";
        m_text += m_footnotes[i];
    }
}

} // namespace kq
