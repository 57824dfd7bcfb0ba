// The scanner's tag table: formatting, paragraphs, DIV and FONT, head tags
// met in the body, style sheets.

#include "convert/ConvertLimits.h"
#include "convert/HtmlFontTags.h"
#include "convert/HtmlPageScanner.h"
#include "model/TXBKset.h"
#include "platform/CaseFold.h"

#include <algorithm>

namespace kq {

namespace {

constexpr std::uint8_t kBold = 1;
constexpr std::uint8_t kItalic = 2;
constexpr std::uint8_t kUnderline = 4;
constexpr std::size_t kFontNameMax = 32;
// Saved states a page may nest: a page of unclosed tags must not grow the
// state stack without end.
constexpr std::size_t kMaxNesting = 1 << 16;

// Tags for which BodyTag opens a state. A new tag that opens one must be listed here too, or
// kMaxNesting does not hold for it.
bool opensState(std::string_view name)
{
    static constexpr std::string_view tags[] = {"B", "STRONG", "EM", "I", "U", "FONT", "DIV", "P", "PRE", "LISTING",
                                                "SMALL", "SPAN", "SUB", "SUP", "TABLE", "TD", "TH", "H0", "H1", "H2", "H3",
                                                "H4", "H5", "H6", "H7"};
    return std::find(std::begin(tags), std::end(tags), name) != std::end(tags);
}

// The slash counts as a start, so end tags reach BodyTag with it in their name, as "/B".
bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '/'; }

// Tags dropped when the skipTables option is set; text areas go with the tables.
bool isTableTag(std::string_view name)
{
    static constexpr std::string_view tags[] = {"TABLE", "TR", "TD", "TH", "TEXTAREA",
                                                "/TABLE", "/TR", "/TD", "/TH", "/TEXTAREA"};
    return std::find(std::begin(tags), std::end(tags), name) != std::end(tags);
}

std::string_view trim(std::string_view text)
{
    // The cast keeps letters above 127 from counting as negative, which would trim them as blanks.
    while (!text.empty() && (unsigned char)text.front() <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && (unsigned char)text.back() <= ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

// Looks at the character after "<" to choose between a declaration, a processing instruction,
// plain text and a named tag. At the end of the text that character is '\0', so a final "<" is
// text.
void HtmlPageScanner::Tag()
{
    const std::string_view text = m_text;
    const char next = m_pos + 1 < text.size() ? text[m_pos + 1] : '\0';
    if (next == '!') {
        Bang();
        return;
    }
    if (next == '?') {
        Order();
        return;
    }
    if (!isNameStart(next)) {
        // A lone "<" in sloppy HTML is text.
        ++m_pos;
        AppendChar('<');
        return;
    }
    // The search starts after the name's first character, so the slash of "</TD>" stays in the
    // name while the one in "<BR/>" ends it.
    std::size_t nameEnd = m_pos + 2;
    while (nameEnd < text.size() && (unsigned char)text[nameEnd] > ' ' && text[nameEnd] != '>'
           && text[nameEnd] != '/')
        ++nameEnd;
    BodyTag(toUpper1252(text.substr(m_pos + 1, nameEnd - m_pos - 1)), nameEnd);
}

void HtmlPageScanner::AppendRunFormatInParagraph()
{
    // A pending paragraph writes the run format when it starts.
    if (m_paraCount >= 0)
        AppendRunFormat();
}

// Handles one tag by its upper-case name. The name views a temporary string in Tag, so it must not
// be kept after the call.
void HtmlPageScanner::BodyTag(std::string_view name, std::size_t afterName)
{
    // Reading the attributes moves m_pos past the tag; SCRIPT and META still need the place where
    // it began.
    const std::size_t tagStart = m_pos;
    // Read before the checks below, so that an ignored tag is still skipped as a whole.
    m_pos = m_attrs.Read(m_text, afterName);
    if (m_context.options.skipTables && isTableTag(name))
        return;
    if (m_states.Depth() >= kMaxNesting && opensState(name))
        return;
    // Fetched anew at each use, because opening or closing a state changes the current one.
    auto style = [&] { return m_states.Current()->Style(); };

    if (name == "A") {
        Anchor();
    } else if (name == "/A") {
        EndAnchor();
    } else if (name == "B" || name == "STRONG") {
        StyleFlag(kBold);
    } else if (name == "I" || name == "EM") {
        StyleFlag(kItalic);
    } else if (name == "U") {
        StyleFlag(kUnderline);
    } else if (name == "/B" || name == "/STRONG") {
        EndStyleFlag(kBold);
    } else if (name == "/I" || name == "/EM") {
        EndStyleFlag(kItalic);
    } else if (name == "/U") {
        EndStyleFlag(kUnderline);
    } else if (name == "/SMALL" || name == "/SPAN") {
        m_states.Close(ekInline);
        AppendRunFormatInParagraph();
    } else if (name == "SPAN") {
        Span();
    } else if (name == "BODY") {
        Body();
    } else if (name == "BR" || name == "DL" || name == "DT" || name == "DD" || name == "HR") {
        StartParagraph();
    } else if (name == "DIV") {
        Div();
    } else if (name == "/DIV") {
        DropTrailingBlank();
        m_states.Close(ekBlock);
        // No paragraph is started yet: -1 leaves it pending until there is something to put in it.
        m_paraCount = -1;
    } else if (name == "EMBED") {
        Embed(m_pos);
    } else if (name == "FONT") {
        Font();
    } else if (name == "/FONT") {
        m_states.Close(ekInline);
        if (style().FontSize() > 0)
            AppendRunFormatInParagraph();
    } else if (name == "FORM") {
        Form();
    } else if (name == "HEAD") {
        // Only the flag is set here, and the tag itself writes nothing to the page.
        m_inHead = true;
    } else if (name.size() == 2 && name[0] == 'H' && name[1] >= '0' && name[1] <= '7') {
        Heading(name[1] - '0');
    } else if (name.size() == 3 && name[0] == '/' && name[1] == 'H' && name[2] >= '0' && name[2] <= '7') {
        EndHeading();
    } else if (name == "IMG") {
        Image();
    } else if (name == "INPUT") {
        Input();
    } else if (name == "LI") {
        Li();
    } else if (name == "LINK") {
        Link();
    } else if (name == "LISTING" || name == "PRE") {
        m_preformatted = true;
        // The paragraph starts before the inline state opens, so the typewriter font belongs to
        // the run and not to the paragraph's own state.
        StartParagraph();
        m_states.Open(ekInline);
        style().SetFontName("Courier New");
        Smaller(name == "LISTING" ? 2 : 1);
        AppendRunFormat();
    } else if (name == "/LISTING" || name == "/PRE") {
        m_preformatted = false;
        // Closed first, so that the run format written next is the one from before the tag.
        m_states.Close(ekInline);
        if (style().FontSize() > 0)
            AppendRunFormat();
        StartParagraph();
    } else if (name == "MAP") {
        Map();
    } else if (name == "OL" || name == "UL") {
        // The list tags only break the paragraph; the numbering comes from Li.
        if (!m_ownFile)
            StartParagraph();
    } else if (name == "P") {
        m_states.Open(ekBlock);
        // The alignment is read after the block opens and before the paragraph starts, so it holds
        // for this block and is known when the paragraph is written.
        ReadAlign();
        // With m_paraCount above 0, StartParagraph runs twice; at 0 or -1 it runs once.
        if (m_paraCount > 0)
            StartParagraph();
        StartParagraph();
    } else if (name == "/P") {
        // The block closes first, so the paragraph that follows takes the surrounding alignment.
        m_states.Close(ekBlock);
        StartParagraph();
    } else if (name == "SCRIPT") {
        m_inScript = true;
        // The start of the tag itself, while a title below keeps the place after its tag.
        m_scriptStart = tagStart;
    } else if (name == "SELECT") {
        Select();
    } else if (name == "SMALL") {
        m_states.Open(ekInline);
        Smaller(1);
        AppendRunFormatInParagraph();
    } else if (name == "SUB" || name == "SUP") {
        // Two states are opened: the outer one holds the position, 1 for SUB and 2 for SUP, and
        // the inner one the smaller size. The end tag names the outer one.
        m_states.Open(ekSubSup);
        style().SetVPosition(name == "SUB" ? 1 : 2);
        m_states.Open(ekInline);
        Smaller(1);
        AppendRunFormatInParagraph();
    } else if (name == "/SUB" || name == "/SUP") {
        m_states.Close(ekSubSup);
        AppendRunFormatInParagraph();
    } else if (name == "TABLE") {
        StartTable();
    } else if (name == "TR") {
        StartRow();
    } else if (name == "TD" || name == "TH") {
        StartCell();
    } else if (name == "/TD" || name == "/TH") {
        EndCell();
    } else if (name == "/TR") {
        EndRow();
    } else if (name == "/TABLE") {
        EndTable();
    } else if (name == "TEXTAREA") {
        TextArea();
    } else if (name == "META") {
        Meta(tagStart);
    } else if (name == "TITLE") {
        // A title in the body: its text is the title, not page text.
        m_inTitle = true;
        m_titleStart = m_pos;
    }
}

// The bit is given to the state as well as to the style, so that EndStyleFlag can find the state
// that set it. Italic inside bold gives 1 | 2 = 3.
void HtmlPageScanner::StyleFlag(std::uint8_t bit)
{
    m_states.Open(ekInline, bit);
    auto s = m_states.Current()->Style();
    s.SetFontStyle(std::uint8_t(s.FontStyle() | bit));
    AppendRunFormatInParagraph();
}

void HtmlPageScanner::EndStyleFlag(std::uint8_t bit)
{
    // A stray end tag changes nothing.
    if (m_states.CloseStyleBit(bit))
        AppendRunFormatInParagraph();
}

// The state opens even without a STYLE, so that the end tag has its own state to close.
void HtmlPageScanner::Span()
{
    // Only the character look of its style: a span is no block.
    m_states.Open(ekInline);
    const std::string* declarations = m_attrs.Find("STYLE");
    if (!declarations)
        return;
    THt2State& state = *m_states.Current();
    // The declarations are applied to a copy, and only font name, size, colour and font style are
    // taken back. Margins or alignment given on a span would otherwise reach the state and change
    // later paragraphs.
    THt2State styled = state;
    ApplyDeclarations(toLower1252(*declarations), styled.Style(), false);
    auto to = state.Style();
    const auto from = std::as_const(styled).Style();
    to.SetFontName(from.FontName());
    to.SetFontSize(from.FontSize());
    to.SetTextColour(from.TextColour());
    to.SetFontStyle(from.FontStyle());
    AppendRunFormatInParagraph();
}

// Takes the current size down the given number of HTML steps; each step starts from the result of
// the one before.
void HtmlPageScanner::Smaller(int times)
{
    auto s = m_states.Current()->Style();
    int size = s.FontSize();
    for (int i = 0; i < times; ++i)
        size = SmallerHtmlFontSize(size);
    s.SetFontSize(std::int16_t(size));
}

// Order matters here: the attributes come first and STYLE last, so a declaration wins over COLOR,
// FACE or SIZE.
void HtmlPageScanner::Font()
{
    m_states.Open(ekInline);
    THt2State& state = *m_states.Current();
    auto s = state.Style();
    // Where the look comes from a style class, the three attributes are ignored, but STYLE still
    // applies.
    if (!state.StyleFromClass) {
        s.SetTextColour(m_attrs.Colour("COLOR", s.TextColour()));
        if (m_attrs.Has("FACE")) {
            const std::string face = MarkupSafeName(m_attrs.Face("FACE"));
            // An empty name keeps the current font; a longer one is cut to kFontNameMax
            // characters.
            if (!face.empty())
                s.SetFontName(face.substr(0, kFontNameMax));
        }
        if (const std::string* size = m_attrs.Find("SIZE"))
            s.SetFontSize(std::int16_t(HtmlFontSizeToPoints(trim(*size))));
    }
    if (const std::string* declarations = m_attrs.Find("STYLE"))
        ApplyDeclarations(*declarations, s, false);
    AppendRunFormatInParagraph();
}

// BodyTag passes digits 0 to 7. The paragraph has just been started, so the run format is written
// at once and not left for a pending one.
void HtmlPageScanner::Heading(int digit)
{
    ReadAlign();
    StartParagraph();
    m_states.Open(ekInline);
    m_states.Current()->Style().SetFontSize(std::int16_t(HeadingFontSize(digit)));
    AppendRunFormat();
}

// The digit does not matter: a heading opened as H2 and ended by "/H3" closes the same way.
void HtmlPageScanner::EndHeading()
{
    m_states.Close(ekInline);
    if (m_states.Current()->Style().FontSize() > 0)
        AppendRunFormat();
    StartParagraph();
}

// Writes its own paragraph tag in place of StartParagraph, because it has to carry the numbering.
// Does nothing in own files or once style classes are loaded.
void HtmlPageScanner::Li()
{
    if (m_ownFile || !m_classes.empty())
        return;
    // No state is opened, as BodyTag has no branch for an end tag of LI; the numbering goes into
    // the current state.
    THt2State& state = *m_states.Current();
    state.Style().SetNumbering(10);
    DropTrailingBlank();
    m_page += "<Z S" + std::to_string(state.StyleNumber) + " A" + std::to_string(state.Style().Alignment())
              + " N10 >";
    // 0 means that the paragraph has begun but holds no text, so a following P does not add a
    // second one.
    m_paraCount = 0;
    m_blankSeen = true;
    m_nbspToggle = true;
    AppendRunFormat();
}

// Without style classes a DIV is an aligned paragraph. With them, its class is looked up, the
// style's record becomes the state's style, and the paragraph tag names the style plus whatever
// STYLE changes in it.
void HtmlPageScanner::Div()
{
    m_states.Open(ekBlock);
    if (m_ownFile)
        return;
    THt2State& state = *m_states.Current();
    if (m_classes.empty()) {
        ReadAlign();
        StartParagraph();
        return;
    }
    const std::string className = toLower1252(m_attrs.Text("CLASS"));
    // The class is looked up in lower case, so the keys of m_classes have to be lower case too.
    const auto found = m_classes.find(className);
    TXBKoggetto* styleObject = found != m_classes.end() ? found->second : nullptr;
    if (styleObject && styleObject->IsFree())
        styleObject = nullptr;
    // Set before the fallback below, so that only a class really found makes Font ignore its
    // attributes.
    state.StyleFromClass = styleObject != nullptr;
    if (!styleObject)
        styleObject = m_set.GetObject(stileParagrafo, 0);
    state.StyleNumber = styleObject ? styleObject->Index() : 0;
    if (styleObject) {
        // The record replaces the style inherited from the surrounding state, so it is loaded
        // before the declarations are applied.
        styleObject->Record().Read(0, state.Style().v.bytes().first(THt2State::kRecordSize));
    }
    // Taken between loading the record and applying STYLE, so the comparison finds just the
    // differences made by STYLE.
    const THt2State before = state;
    if (const std::string* declarations = m_attrs.Find("STYLE"))
        ApplyDeclarations(toLower1252(*declarations), state.Style(), false);
    const auto a = before.Style();
    const auto b = state.Style();
    std::string list;
    // With style 5 and the alignment going from 0 to 1, the tag becomes "<Z S5 A1 >". Unchanged
    // values are left out, and case matters: 'I' is the first indent, 'l' the left margin.
    auto listed = [&](char letter, int was, int now) {
        if (was != now)
            list += letter + std::to_string(now) + " ";
    };
    listed('A', a.Alignment(), b.Alignment());
    listed('N', a.Numbering(), b.Numbering());
    listed('L', a.LineHeight(), b.LineHeight());
    listed('I', a.FirstIndent(), b.FirstIndent());
    listed('l', a.LeftMargin(), b.LeftMargin());
    listed('r', a.RightMargin(), b.RightMargin());
    listed('t', a.SpaceAbove(), b.SpaceAbove());
    listed('b', a.SpaceBelow(), b.SpaceBelow());
    DropTrailingBlank();
    m_page += "<Z S" + std::to_string(state.StyleNumber) + " " + list + ">";
    m_paraCount = 0;
    m_blankSeen = true;
    m_nbspToggle = true;
}

// Loads a style sheet from a file. Classes it adds to m_classes switch Div to its class branch and
// turn Li off.
void HtmlPageScanner::Link()
{
    if (!equalsNoCase1252(m_attrs.Text("REL"), "STYLESHEET") || !m_attrs.Has("HREF"))
        return;
    const std::string href = m_attrs.Text("HREF");
    // A reference with a scheme other than "file" is passed over without a warning; relative ones
    // go on to be resolved.
    if (HasUrlScheme(href) && UrlScheme(href) != "file")
        return;
    const auto& path = m_context.Resolve(m_folder, href);
    if (!path) {
        m_context.Warn("File fuori dalla cartella di importazione: " + href);
        return;
    }
    ReadStyleSheet(m_set, *path, m_classes);
}

// Only attributes present change the scan result, so a second BODY tag keeps what the first one
// set and it does not repeat.
void HtmlPageScanner::Body()
{
    auto colour = [&](std::string_view name, std::int32_t fallback, std::int32_t& into) {
        if (m_attrs.Has(name))
            into = m_attrs.Colour(name, fallback);
    };
    colour("BGCOLOR", 0xFFFFFF, m_scan.bodyBackground);
    colour("TEXT", 0, m_scan.bodyText);
    colour("LINK", 255, m_scan.bodyLink);
    colour("VLINK", 255, m_scan.bodyVisited);
    if (m_attrs.Has("BACKGROUND"))
        if (TXBKoggetto* picture = AddPicture(m_attrs.Text("BACKGROUND")))
            m_scan.bodyPicture = picture;
}

// Keywords are split into words, GENERATOR is dropped, and other META tags are kept for the head
// text.
void HtmlPageScanner::Meta(std::size_t tagStart)
{
    const std::string name = toUpper1252(m_attrs.Text("NAME"));
    if (name == "KEYWORDS") {
        const std::string content = m_attrs.Text("CONTENT");
        std::size_t start = 0;
        // "sci, neve;" gives "sci" and "neve". After the last separator, start equals the size 10,
        // which still allows an empty piece that is skipped; then 11 ends the loop.
        while (start <= content.size()) {
            const std::size_t stop = std::min(content.find_first_of(",;", start), content.size());
            const std::string_view word = trim(std::string_view(content).substr(start, stop - start));
            if (!word.empty())
                m_scan.keywords.emplace_back(word);
            start = stop + 1;
        }
        return;
    }
    if (name == "GENERATOR")
        return;
    // The tag is copied as written, from its "<" up to the place where reading the attributes
    // stopped.
    m_scan.headText.append(std::string_view(m_text).substr(tagStart, m_pos - tagStart));
    m_scan.headText += "\r\n";
}

} // namespace kq
