/*
 * Page markup is turned into RTF body text first, and the header is put in front of it afterwards.
 * While WriteText walks the markup, FontIndex, ColorIndex, StyleIndex and AddList hand out numbers
 * and record what was asked for; WriteHeader then turns those records into tables, so a body and
 * its header must come from the same run with no ClearUsed between them. ExportPages, ExportPage
 * and ExportSelection each start with ClearUsed, write the body, call WriteHeader and add the
 * brace that closes the document. ExportPages keeps the growing body in a temporary file, the
 * other two hold it in memory.
 */
#include "convert/TXBKtortf.h"

#include "convert/HtmlExportNames.h"
#include "convert/RtfBodyWriter.h"
#include "editor/DocumentStyles.h"
#include "editor/StyleDeltas.h"
#include "model/ObjectRecord.h"
#include "model/PageMarkup.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/XBKheader.h"
#include "model/uConvert.h"
#include "model/uMsgDirBoxes.h"
#include "platform/CaseFold.h"
#include "platform/ReadOnlyFile.h"
#include "platform/SafeFileWriter.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace kq {

namespace {

constexpr std::string_view kBodyFileName = "rtfBody.tmp";
constexpr std::string_view kWriteError = "Errore nella scrittura file ";
// In bytes, compared with the write position of the body file after each page; a body of exactly
// this size does not ask yet.
constexpr std::uint64_t kLargeBody = 5000000;
constexpr std::string_view kLargeBodyQuestion =
    "Il file ha superato i 5Mb e potrebbe essere lento da consultare con un wordprocessor. Potrebbe essere "
    "consigliabile esportare due o tre gruppi di pagine, dividendo in più files. Proseguo l'export?";
// Includes the digits WindowName puts at the end to tell equal names apart.
constexpr std::size_t kWindowNameLength = 8;
// A page with this number takes the document's default header or footer. Another negative number
// means that the page shows none.
constexpr std::int32_t kNoHeaderPage = -1;
constexpr std::uint8_t kOldTextVersion = 1;
// Numbering of paragraph styles.
constexpr std::int32_t kNumberingNone = 0;
constexpr std::int32_t kNumberingDecimal = 6;
constexpr std::int32_t kNumberingBullet = 10;
// Style line heights below this value get no \\sl word at all.
constexpr std::int32_t kAutomaticLineHeight = -19999;
// The pitch-and-family byte: family in the high nibble, bit 0 variable pitch.
constexpr std::uint8_t kVariablePitch = 0x01;

// Families of the fonts documents name, the same on every system.
struct KnownFont {
    std::string_view name;
    std::uint8_t pitchAndFamily;
};
// Bit 0 clear means fixed pitch, so Courier New (0x30) becomes \\fmodern\\fprq1 while Arial (0x21)
// becomes \\fswiss\\fprq2.
constexpr KnownFont kKnownFonts[] = {
    {"Times New Roman", 0x10 | kVariablePitch},
    {"Arial", 0x20 | kVariablePitch},
    {"Courier New", 0x30},
    {"Symbol", 0x50 | kVariablePitch},
};

// Paragraph styles when there is no document.
class NoStyles final : public StyleCatalog {
public:
    const StyleBase* FindStyle(std::int32_t) const override { return nullptr; }
};

// Clears the current page however a page's writing ends.
struct RtfPageScope {
    // The destructor also runs when the writer throws, so no pointer to a page outlives the call
    // that set it.
    TXBKconv& converter;
    ~RtfPageScope()
    {
        converter.currentPage = nullptr;
        converter.controlRegistry = nullptr;
    }
};

std::string writeError(std::string_view name) { return std::string(kWriteError) + std::string(name); }

// A page's bookmark goes after the reset of its first paragraph: ahead of
// it, word processors give that paragraph the list and alignment of the
// paragraph before.
std::string withPageBookmark(std::string text, const std::string& mark)
{
    // Start and end stand side by side, so the bookmark marks a point and encloses no text. With
    // mark "pag12", "\\pard\\plain \\f0" becomes "\\pard\\plain {\\*\\bkmkstart
    // pag12}{\\*\\bkmkend pag12}\\f0".
    const std::string group = "{\\*\\bkmkstart " + mark + "}{\\*\\bkmkend " + mark + "}";
    // The table form has no blank at its end: the opening brace of the group ends the control word
    // just as well.
    for (const std::string_view reset : {std::string_view("\\pard\\plain "), std::string_view("\\pard\\intbl")})
        if (text.starts_with(reset))
            return text.insert(reset.size(), group);
    // Text with neither reset in front, an empty page included, gets a reset of its own so that
    // the bookmark still follows one.
    return "\\pard\\plain " + group + text;
}

} // namespace

TXBKtortf::TXBKtortf(MessageBoxes& boxes) : TXBKconv(boxes), now([] { return std::time(nullptr); }) {}

TXBKtortf::~TXBKtortf() = default;

std::int32_t TXBKtortf::Twips(std::int32_t pixels)
{
    // A twip is a twentieth of a point, so 7.5 points give 150. lround rounds halves away from
    // zero, which keeps a hanging indent of -n pixels exactly opposite to one of +n.
    return std::int32_t(std::lround(double(ConvertUnit(UnitPixel, UnitPoint, float(pixels))) * 20.0));
}

std::int32_t TXBKtortf::FontIndex(const std::string& name)
{
    // The position in the list is the number written as \\f, so entries may be added at the end
    // but not moved while a body is being written. The comparison is exact: names that differ in
    // case get two entries.
    for (std::size_t i = 0; i < m_usedFonts.size(); ++i)
        if (m_usedFonts[i] == name)
            return std::int32_t(i);
    m_usedFonts.push_back(name);
    return std::int32_t(m_usedFonts.size() - 1);
}

std::int32_t TXBKtortf::ColorIndex(std::int32_t colour)
{
    // The top byte is dropped before the search, so two values that differ only there share one
    // entry, and the table holds plain three-byte colours.
    colour &= 0xFFFFFF;
    for (std::size_t i = 0; i < m_usedColours.size(); ++i)
        if (m_usedColours[i] == colour)
            return std::int32_t(i + 1);
    m_usedColours.push_back(colour);
    return std::int32_t(m_usedColours.size());
}

std::int32_t TXBKtortf::StyleIndex(std::int32_t style)
{
    // The number is the position plus 1; WriteHeader counts its \\s entries the same way, which
    // ties a paragraph to its style sheet entry.
    for (std::size_t i = 0; i < m_usedStyles.size(); ++i)
        if (m_usedStyles[i] == style)
            return std::int32_t(i + 1);
    m_usedStyles.push_back(style);
    return std::int32_t(m_usedStyles.size());
}

void TXBKtortf::ClearUsed()
{
    // Numbers handed out before this call mean nothing afterwards, so it may run only before a
    // body is begun or after its header is made.
    m_usedFonts.clear();
    m_usedStyles.clear();
    m_listBullets.clear();
}

std::string TXBKtortf::ListTables() const
{
    if (m_listBullets.empty())
        return {};
    // One simple list per list the body wrote, numbers starting at 1; the
    // paragraphs keep their own indents.
    std::string lists = "{\\*\\listtable";
    std::string overrides = "{\\*\\listoverridetable";
    // Counting starts at 1 because ParagraphFormat writes the size of the list vector, after
    // adding, as the \\ls number: the first list is \\ls1. The list id, template id and override
    // all reuse that number.
    for (std::size_t n = 1; n <= m_listBullets.size(); ++n) {
        const std::string id = std::to_string(n);
        // The first byte of \\leveltext is the length of the text: 1 for the bullet alone, 2 for a
        // number and its full stop. In the numbered form \\'00 is the place of the number, and
        // \\levelnumbers says it is the first character.
        const std::string level = m_listBullets[n - 1]
            ? "\\levelnfc23\\leveljc0\\levelfollow0\\levelstartat1{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}"
            : "\\levelnfc0\\leveljc0\\levelfollow0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}";
        lists += "{\\list\\listtemplateid" + id + "\\listsimple{\\listlevel" + level + "}\\listid" + id + "}";
        overrides += "{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + "}";
    }
    return lists + "}" + overrides + "}";
}

void TXBKtortf::AddList(bool bullets) { m_listBullets.push_back(bullets); }

std::string TXBKtortf::ParagraphFormat(const TXBKParaStyle& style, int* listCounter)
{
    const TMyFont font = style.Font();
    const int bits = FontStylesToBits(font.style);
    // \\fs counts half points, so a size of 12 is written as \\fs24. The size is widened before
    // doubling so that a large value does not overflow.
    std::string out = "\\f" + std::to_string(FontIndex(font.name)) + "\\fs"
                      + std::to_string(std::int64_t(font.size) * 2) + "\\cf" + std::to_string(ColorIndex(font.colour));
    // The off forms are written too, so a format states its full look and does not depend on what
    // was set before it.
    out += (bits & fsItalic) ? "\\i" : "\\i0";
    out += (bits & fsBold) ? "\\b" : "\\b0";
    // In a WinHelp topic file underlining marks hotspot text, so an underlined style would be
    // taken for a link there.
    if (!WinHelpMode)
        out += (bits & fsUnderline) ? "\\ul" : "\\ul0";
    out += (bits & fsStrikeOut) ? "\\strike" : "\\strike0";
    out += font.position == fpSubscript ? "\\dn6" : font.position == fpSuperscript ? "\\up6" : "\\up0";
    // The order follows the alignment values 0 to 3; a value beyond them falls back to left.
    static constexpr const char* kAlign[] = {"\\ql", "\\qr", "\\qc", "\\qj"};
    out += kAlign[style.GetAlignment() < 4 ? style.GetAlignment() : 0];

    // \\pnindent takes a distance, so the sign is dropped here; the signed value still goes into
    // \\fi below.
    const std::int32_t indent = std::abs(Twips(style.GetIndentPx()));
    // The counter is the next number of a numbered list, 0 inside a
    // bulleted one.
    int ignored = 1;
    // Without a caller's counter the changes go into a throwaway variable and no list text or list
    // is added. WriteHeader relies on this: formatting the style sheet must not add lists that the
    // body never wrote.
    int& counter = listCounter ? *listCounter : ignored;
    switch (style.GetNumbering()) {
    // A paragraph without numbering ends the running list, so the next numbered one starts again
    // at 1.
    case kNumberingNone: counter = 1; break;
    case kNumberingDecimal:
        out += "{\\*\\pn \\pnlvlbody\\pndec\\pnstart1\\pnhang\\pnindent" + std::to_string(indent) + "{\\pntxta .}}";
        if (listCounter) {
            // Readers that number by list tables run every \\pn list on
            // from the one before: each list of a page is a list of its own.
            if (counter <= 1) {
                // The counter is 0 here after a bulleted list. For two numbered paragraphs, a
                // bullet and a numbered one, starting from 1, the texts are "1.", "2.", the bullet
                // and "1.": the counter goes 2, 3, 0, 2 and three lists are added.
                counter = 1;
                AddList(false);
            }
            // The size of the vector is the number of the list added last, so later paragraphs of
            // the same list repeat the same \\ls.
            out += "{\\pntext " + std::to_string(counter++) + ".\\tab}\\ls" + std::to_string(m_listBullets.size());
        }
        break;
    case kNumberingBullet: {
        // Asking for the index also enters Symbol in the font table, which the bullet needs
        // because \\'b7 is a bullet in that font.
        const std::string symbol = std::to_string(FontIndex("Symbol"));
        out += "{\\*\\pn\\pnlvlblt\\pnf" + symbol + "\\pnstart1\\pnhang\\pnindent" + std::to_string(indent)
               + "{\\pntxtb\\'b7}}";
        if (listCounter) {
            // Without a list of its own a bulleted list goes on numbering
            // the numbered list before it.
            if (counter != 0)
                AddList(true);
            out += "{\\pntext\\f" + symbol + "\\'b7\\tab}\\ls" + std::to_string(m_listBullets.size());
        }
        // Zero marks that a bulleted list is open: the next bullet joins it, and the next numbered
        // paragraph starts a new list.
        counter = 0;
        break;
    }
    // Other numbering values write no list words and leave the counter alone, so a list goes on
    // after such a paragraph.
    default: break;
    }
    if (style.GetLineHeightPx() >= kAutomaticLineHeight)
        out += "\\sl" + std::to_string(Twips(style.GetLineHeightPx()));
    // The blank at the end closes the last control word; without it a digit at the start of the
    // text would be read as part of the \\sa value.
    out += "\\fi" + std::to_string(Twips(style.GetIndentPx())) + "\\li"
           + std::to_string(Twips(style.GetMarginLeftPx())) + "\\ri" + std::to_string(Twips(style.GetMarginRightPx()))
           + "\\sb" + std::to_string(Twips(style.GetMarginTopPx())) + "\\sa"
           + std::to_string(Twips(style.GetMarginBottomPx())) + " ";
    return out;
}

std::string TXBKtortf::FontTableEntry(std::int32_t number, const std::string& name) const
{
    std::optional<std::uint8_t> byte;
    // The built-in table goes first, and names match whatever their case. The service is asked
    // only about a name the table lacks; without an answer the font counts as variable pitch with
    // no family.
    for (const KnownFont& known : kKnownFonts)
        if (equalsNoCase1252(known.name, name))
            byte = known.pitchAndFamily;
    if (!byte && services.pitchAndFamily)
        byte = services.pitchAndFamily(name);
    const std::uint8_t value = byte.value_or(kVariablePitch);
    static constexpr const char* kFamilies[] = {"", "\\froman", "\\fswiss", "\\fmodern", "\\fscript", "\\fdecor"};
    const unsigned family = value >> 4;
    // A family number of 6 or more has no word of its own and is left out, as family 0 is.
    std::string out = "{\\f" + std::to_string(number) + (family < 6 ? kFamilies[family] : "");
    out += (value & kVariablePitch) ? "\\fprq2" : "\\fprq1";
    return out + " " + EscapeText(name) + ";}";
}

// The group opened by "{\\rtf1" is still open on return: the caller writes the body and then the
// closing brace. Calling this before the body is complete would leave out whatever the rest of it
// asks for.
std::string TXBKtortf::WriteHeader()
{
    // The style sheet first: its formats may name fonts and colours the
    // body did not.
    const TXBKset* set = LinkedXBKset();
    NoStyles none;
    std::unique_ptr<DocumentStyles> documentStyles = set ? std::make_unique<DocumentStyles>(*set) : nullptr;
    // The catalogue is a reference to one of the two objects above, so both stay in scope until
    // the style sheet is done. Without a document the empty catalogue leaves StyleOrDefault with
    // no style to find.
    const StyleCatalog& catalog = documentStyles ? static_cast<const StyleCatalog&>(*documentStyles) : none;
    std::string styles = "{\\stylesheet";
    for (std::size_t i = 0; i < m_usedStyles.size(); ++i) {
        const std::int32_t index = m_usedStyles[i];
        TXBKParaStyle style;
        style.SetBase(catalog.StyleOrDefault(index));
        const TXBKoggetto* object = set ? set->GetObject(stileParagrafo, index) : nullptr;
        // A style whose object is not found is still listed, under the name "Normal", because the
        // body already refers to its number.
        const std::string name = object ? object->GetName() : std::string("Normal");
        styles += "{\\s" + std::to_string(i + 1) + " \\widctlpar " + ParagraphFormat(style, nullptr) + EscapeText(name)
                  + ";}";
    }
    styles += "}";

    // \\deff0 makes the first font asked for the default one.
    std::string out = "{\\rtf1\\ansi\\deff0{\\fonttbl";
    for (std::size_t i = 0; i < m_usedFonts.size(); ++i)
        out += FontTableEntry(std::int32_t(i), m_usedFonts[i]);
    // The lone semicolon is entry 0, the automatic colour; that is why ColorIndex counts from 1.
    out += "}{\\colortbl;";
    // Red is the low byte: 0x0000FF is written as \\red255\\green0\\blue0.
    for (const std::int32_t colour : m_usedColours)
        out += "\\red" + std::to_string(colour & 0xFF) + "\\green" + std::to_string((colour >> 8) & 0xFF) + "\\blue"
               + std::to_string((colour >> 16) & 0xFF) + ";";
    out += "}" + styles + ListTables();

    // A copied selection carries no document information and no \\widowctrl. Without a document
    // the fields keep the defaults of an empty header.
    if (!clipboardMode) {
        XBKheader header;
        if (set)
            header = XBKheader::read(set->Header().bytes());
        const std::time_t when = now ? now() : std::time(nullptr);
        std::tm t {};
        localtime_r(&when, &t);
        // The login name stays out: it would go into every exported file.
        out += "{\\info{\\title " + EscapeText(header.title) + "}{\\author " + EscapeText(header.authors)
               + "}{\\operator }{\\*\\copyright " + EscapeText(header.rights) + "}{\\company "
               + EscapeText(header.company) + "}{\\version" + std::to_string(header.saveCounter) + "}{\\revtim\\yr"
               + std::to_string(t.tm_year + 1900) + "\\mo" + std::to_string(t.tm_mon + 1) + "\\dy"
               + std::to_string(t.tm_mday) + "\\hr" + std::to_string(t.tm_hour) + "\\min" + std::to_string(t.tm_min)
               + "}}\\widowctrl";
    }
    // The sizes are in twips already and go out unchanged; 11905 by 16837 is an A4 sheet. The last
    // blank keeps the body's first characters out of the \\margr number.
    out += "\\paperw" + std::to_string(paperWidth) + "\\paperh" + std::to_string(paperHeight) + "\\margt"
           + std::to_string(marginTop) + "\\margb" + std::to_string(marginBottom) + "\\margl"
           + std::to_string(marginLeft) + "\\margr" + std::to_string(marginRight) + " ";
    return out;
}

std::string TXBKtortf::WriteText(std::string_view markup, int kind, TXBKoggetto* page)
{
    std::string out;
    // Text with no tag ahead of its first 0 byte gives an empty body. This return comes before the
    // page scope exists, so currentPage stays as the caller left it.
    if (MarkupUpToNul(markup).find('<') == std::string_view::npos)
        return out;
    currentPage = page;
    RtfPageScope scope {*this};
    const TXBKset* set = LinkedXBKset();
    NoStyles none;
    std::unique_ptr<DocumentStyles> documentStyles = set ? std::make_unique<DocumentStyles>(*set) : nullptr;
    const StyleCatalog& catalog = documentStyles ? static_cast<const StyleCatalog&>(*documentStyles) : none;
    // The writer appends to the string given here and calls back into this converter for font,
    // colour, style and list numbers.
    RtfBodyWriter writer(*this, catalog, out, kind, page);
    // Topic footnotes belong to the page itself and must stand ahead of its text; headers, footers
    // and text without a page get none.
    if (WinHelpMode && kind == 0 && page)
        writer.TopicFootnotes();
    WalkMarkup(markup, writer, Resolver());
    writer.Finish();
    return out;
}

std::string TXBKtortf::PageText(std::int32_t pageIndex, int kind)
{
    TXBKset* set = LinkedXBKset();
    TXBKoggetto* page = set ? set->GetObject(testoHtml, pageIndex) : nullptr;
    // A missing or freed page gives empty text, not an error, so a header number that points
    // nowhere just shows nothing.
    if (!page || page->IsFree())
        return {};
    // The upgrade works on the page object of the document and must come before the content is
    // read, so that the current form of the text is what gets walked.
    if (page->Record().Page().TextVersion() == kOldTextVersion)
        page->UpgradeText();
    controlRegistry = nullptr;
    const std::vector<std::uint8_t> markup = page->ReadMainContent();
    return WriteText(AsText(markup), kind, page);
}

std::string TXBKtortf::WindowName(std::string_view frameName)
{
    // The key is the exact frame name, so a second link to the same frame gets the same window,
    // and names differing only in case count as different frames.
    const std::string key(frameName);
    if (const auto hit = m_windowByFrame.find(key); hit != m_windowByFrame.end())
        return hit->second;
    const std::string full = ContextId(frameName, 0).substr(0, kWindowNameLength);
    std::string name = full;
    const auto taken = [&](const std::string& candidate) {
        for (const std::string& other : m_windowNames)
            if (equalsNoCase1252(other, candidate))
                return true;
        return false;
    };
    // Names cut to 8 characters may meet: the last ones become digits.
    for (int n = 1; taken(name); ++n) {
        // If two frames are both cut to "MainWind", the second becomes "MainWin1" and a tenth
        // clash gives "MainWi10": the digits take the place of letters, so the length stays within
        // 8. A shorter name such as "Top" keeps its letters and becomes "Top1".
        const std::string digits = std::to_string(n);
        name = full.substr(0, kWindowNameLength - digits.size()) + digits;
    }
    // The vector keeps the order of first use for WindowNames, the map gives the quick lookup;
    // both must be filled and cleared together.
    m_windowNames.push_back(name);
    m_windowByFrame.emplace(key, name);
    return name;
}

std::string TXBKtortf::BitmapFileName(const void* picture, std::string_view storedName, bool& isNew)
{
    // The address is the identity of the picture, so a picture must stay at its address during one
    // export. Two pictures with the same stored name still get two files.
    if (const auto hit = m_bitmapNames.find(picture); hit != m_bitmapNames.end()) {
        isNew = false;
        return hit->second;
    }
    std::string stem = SafeExportName(std::filesystem::path(std::string(storedName)).stem().string());
    // A name with nothing usable left becomes "picture.bmp", and the next such picture
    // "picture_1.bmp". Case is ignored in the comparison because some file systems do not tell
    // such names apart.
    if (stem.empty())
        stem = "picture";
    const auto taken = [&](const std::string& candidate) {
        for (const auto& [key, name] : m_bitmapNames)
            if (equalsNoCase1252(name, candidate))
                return true;
        return false;
    };
    std::string name = stem + ".bmp";
    for (int n = 1; taken(name); ++n)
        name = stem + "_" + std::to_string(n) + ".bmp";
    m_bitmapNames.emplace(picture, name);
    // Set only on the first request, so the caller knows that the file is still to be saved.
    isNew = true;
    return name;
}

std::int32_t TXBKtortf::CoverPage() const
{
    const TXBKset* set = LinkedXBKset();
    if (!set)
        return -1;
    // The stored number is believed only when it leads to a page that is not freed; otherwise the
    // answer is -1, as it is without a document.
    const std::int32_t cover = XBKheader::read(set->Header().bytes()).coverPage;
    const TXBKoggetto* page = cover >= 0 ? set->GetObject(testoHtml, cover) : nullptr;
    return page && !page->IsFree() ? cover : -1;
}

std::string TXBKtortf::HeaderFooterGroups(const TXBKoggetto& page)
{
    // The linked document is used without a test, so the caller must have one; ExportPage has
    // already found its page there.
    const TXBKset* set = LinkedXBKset();
    const XBKheader header = XBKheader::read(set->Header().bytes());
    std::string out;
    const auto group = [&](std::int32_t own, std::int32_t fallback, const char* word, int kind) {
        // With a default of 4, a page holding -1 shows page 4, a page holding 7 shows page 7, and
        // one holding another negative number gets no group at all.
        const std::int32_t shown = own == kNoHeaderPage ? fallback : own;
        if (shown >= 0)
            out += std::string("{") + word + " " + PageText(shown, kind) + "}";
    };
    group(page.Record().Page().HeaderPage(), header.defaultHeaderPage, "\\header", 1);
    group(page.Record().Page().FooterPage(), header.defaultFooterPage, "\\footer", 2);
    return out;
}

void TXBKtortf::ExportSelection(std::string_view source, std::string& dest)
{
    clipboardMode = true;
    m_windowNames.clear();
    m_windowByFrame.clear();
    ClearUsed();
    // The current page is read as an argument before the call, since WriteText resets it on the
    // way out. It lets the selection find the objects of the page it was copied from.
    const std::string body = WriteText(source, 0, currentPage);
    // The text is added to what dest already holds. The header is made here, once WriteText has
    // filled the tables.
    dest += WriteHeader();
    dest += body;
    dest += "}";
    dest += '\0';
    ClearUsed();
}

ExportStatus TXBKtortf::ExportPages(const std::vector<std::int32_t>& pages)
{
    // Window names are cleared at the start and not at the end, because the WinHelp project file
    // is written from the names the last export used.
    m_windowNames.clear();
    m_windowByFrame.clear();
    m_bitmapNames.clear();
    clipboardMode = false;
    struct UsedScope {
        TXBKtortf& converter;
        // Runs on early returns too, so the tables of a failed export do not reach the next one.
        ~UsedScope() { converter.ClearUsed(); }
    } usedScope {*this};
    ClearUsed();

    TXBKset* set = LinkedXBKset();
    if (!set)
        return ExportStatus::Failed(writeError(ExportFileName()));
    std::filesystem::path bodyPath;
    try {
        bodyPath = std::filesystem::path(set->GetTempDir()) / std::string(kBodyFileName);
    } catch (const std::exception&) {
        return ExportStatus::Failed(writeError(std::string(kBodyFileName)));
    }
    // The body file goes on every path out.
    struct BodyFile {
        std::filesystem::path path;
        // The streams on this file live in the inner blocks below and are closed before this
        // destructor runs. An error in the removal is ignored, since the file may never have been
        // made.
        ~BodyFile()
        {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    } bodyFile {bodyPath};

    // Freed and unknown pages are dropped before the loop, so that index 0 is really the first
    // page written and gets no break in front.
    std::vector<TXBKoggetto*> live;
    for (const std::int32_t index : pages)
        if (TXBKoggetto* page = set->GetObject(testoHtml, index); page && !page->IsFree())
            live.push_back(page);
    // Links between the pages written become links to their bookmarks.
    struct Bookmarks {
        // The set is filled before any page is written, so a link to a later page finds its
        // bookmark as well. It is emptied on every way out, which leaves PageBookmark empty for
        // other exports.
        std::set<std::int32_t>& pages;
        ~Bookmarks() { pages.clear(); }
    } bookmarks {m_bookmarkedPages};
    if (!WinHelpMode)
        for (const TXBKoggetto* page : live)
            m_bookmarkedPages.insert(page->Index());

    try {
        std::ofstream body(bodyPath, std::ios::binary | std::ios::trunc);
        if (!body)
            return ExportStatus::Failed(writeError(bodyPath.string()));
        const XBKheader header = XBKheader::read(set->Header().bytes());
        // The first page writes its groups whatever these hold; from the second page on they hold
        // what was last written.
        std::int32_t lastHeader = -10;
        std::int32_t lastFooter = -10;
        bool warn = true;
        const int count = int(live.size());
        for (int i = 0; i < count; ++i) {
            TXBKoggetto& page = *live[std::size_t(i)];
            // \\page separates WinHelp topics. Elsewhere each page is a section of its own,
            // because headers and footers belong to sections.
            if (i > 0)
                body << (WinHelpMode ? "\\page" : "\\sect\\sectd ");
            if (!WinHelpMode) {
                const auto fields = page.Record().Page();
                const auto group = [&](std::int32_t own, std::int32_t fallback, std::int32_t& last, const char* word,
                                       int kind) {
                    const std::int32_t shown = own == kNoHeaderPage ? fallback : own;
                    // A section without a header group takes over that of the section before, so a
                    // repeat is left out. For headers 3, 3 and none, the first page writes the
                    // group, the second nothing and the third an empty group, which stops page 3
                    // from being carried on.
                    if (i > 0 && shown == last)
                        return;
                    last = shown;
                    const std::string text = shown >= 0 ? PageText(shown, kind) : std::string();
                    body << "{" << word << " " << text << "}";
                };
                group(fields.HeaderPage(), header.defaultHeaderPage, lastHeader, "\\header", 1);
                group(fields.FooterPage(), header.defaultFooterPage, lastFooter, "\\footer", 2);
            }
            Progress(i, count, 1);
            const std::string mark = PageBookmark(page.Index());
            body << (mark.empty() ? PageText(page.Index(), 0) : withPageBookmark(PageText(page.Index(), 0), mark));
            // The stream does not throw by default; testing after every page stops the export at
            // the first failed write.
            if (!body)
                return ExportStatus::Failed(writeError(bodyPath.string()));
            if (warn && std::uint64_t(body.tellp()) > kLargeBody) {
                // The question comes once at most. Any answer but yes ends the loop, yet the pages
                // written so far, the one just finished included, still go into the export file.
                if (Boxes().AskYesNo(kLargeBodyQuestion) != kIdYes)
                    break;
                warn = false;
            }
        }
        // Closing flushes what is still buffered, so a full disk may show only now; hence the test
        // after it.
        body.close();
        if (!body)
            return ExportStatus::Failed(writeError(bodyPath.string()));
    } catch (const std::exception& error) {
        return ExportStatus::Failed(error.what());
    }

    try {
        // All pages have been written by now, so the tables are complete.
        const std::string head = WriteHeader();
        SafeFileWriter file {std::filesystem::path(ExportFileName())};
        file.write(head);
        ReadOnlyFile in;
        // The text of this exception is not shown: the handler below reports the export file's
        // name instead.
        if (!in.open(bodyPath))
            throw std::runtime_error("body");
        file.copyFrom(in, 0, in.size());
        // Closes the group that WriteHeader opened.
        file.write(std::string_view("}"));
        // Reached only when header, body and closing brace were all written without an exception.
        file.commit();
    } catch (const std::exception&) {
        return ExportStatus::Failed(writeError(ExportFileName()));
    }
    return {};
}

std::string TXBKtortf::PageBookmark(std::int32_t pageIndex) const
{
    // Pages outside the running whole-document export have no bookmark a link could lead to. Page
    // 12 inside it gives "pag12".
    if (!m_bookmarkedPages.contains(pageIndex))
        return {};
    return "pag" + std::to_string(pageIndex);
}

ExportStatus TXBKtortf::ExportPage(ExportObjectList*, ExportObjectList*, std::int32_t pageIndex)
{
    m_windowNames.clear();
    m_windowByFrame.clear();
    m_bitmapNames.clear();
    clipboardMode = false;
    struct UsedScope {
        TXBKtortf& converter;
        ~UsedScope() { converter.ClearUsed(); }
    } usedScope {*this};
    ClearUsed();
    TXBKset* set = LinkedXBKset();
    TXBKoggetto* page = set ? set->GetObject(testoHtml, pageIndex) : nullptr;
    if (!page || page->IsFree())
        return ExportStatus::Failed(writeError(ExportFileName()));
    // This brace opens an inner group around the page, closed before the file is written; the
    // document group closes with the separate brace after it.
    std::string buffer = "{";
    try {
        // In WinHelp mode a topic has no header or footer groups.
        if (!WinHelpMode)
            buffer += HeaderFooterGroups(*page);
        buffer += PageText(pageIndex, 0);
    } catch (const std::exception& error) {
        return ExportStatus::Failed(error.what());
    }
    buffer += "}";
    try {
        SafeFileWriter file {std::filesystem::path(ExportFileName())};
        // Called after the buffer is complete, since the header and footer pages add to the tables
        // as well as the page itself.
        file.write(WriteHeader());
        file.write(buffer);
        file.write(std::string_view("}"));
        file.commit();
    } catch (const std::exception&) {
        return ExportStatus::Failed(writeError(ExportFileName()));
    }
    return {};
}

} // namespace kq
