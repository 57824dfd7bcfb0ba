// Links, the scripts of special links and windows, and the raw HTML users
// attach to objects with its reference markers expanded.

#include "convert/ConvertLimits.h"
#include "convert/HtmlFontTags.h"
#include "convert/TXBKtoHtmlBody.h"
#include "convert/TXBKtoHtmlFields.h"
#include "model/ObjectRecord.h"
#include "model/ObjectRef.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "model/WindowData.h"
#include "model/u3UtilsColors.h"
#include "model/u3UtilsConst.h"
#include "model/u3UtilsText.h"
#include "model/u3propLoader.h"

#include <algorithm>
#include <cstring>

namespace kq {

namespace hf = html_fields;

namespace {

constexpr std::string_view kRefMarker = "!Ref";
// Shorter than kRefMarker because prototype text has its own markers, !ReCF: and !ReCP:, beside
// !RefX: and !RefY:.
constexpr std::string_view kProtoMarker = "!Re";
constexpr std::size_t kRefMarkerLength = 14; // "!RefX:" and eight hex digits

std::string linkAttr(std::string_view text) { return HtmlAttributeText(text); }

// A window name fit for a script string.
std::string scriptName(std::string_view name)
{
    std::string out = ScriptSafeText(name);
    out.erase(std::remove(out.begin(), out.end(), '\\'), out.end());
    return out;
}

// No content and unreadable content both come back empty, so callers have one case to handle: no
// window features, or no prototype text.
std::vector<std::uint8_t> mainContent(const TXBKoggetto& object)
{
    if (!object.HasMainContent())
        return {};
    try {
        return object.ReadMainContent();
    } catch (const std::exception&) {
        return {};
    }
}

// Little-endian, whatever the machine: bytes 2C 01 00 00 give 300. The caller makes sure that four
// bytes are there.
std::int32_t readI32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::int32_t(std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8
                        | std::uint32_t(bytes[at + 2]) << 16 | std::uint32_t(bytes[at + 3]) << 24);
}

// The text after an int32 count of bytes to skip; none when the count does
// not fit the content.
std::optional<std::string_view> textAfterSkip(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    const std::int32_t skip = readI32(bytes, 0);
    // The size is known to be at least 4 here, so the subtraction cannot wrap. With 20 bytes and a
    // skip of 6, the text starts at byte 10 and has at most 10 bytes.
    if (skip < 0 || std::size_t(skip) > bytes.size() - 4)
        return std::nullopt;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()) + 4 + skip, bytes.size() - 4 - std::size_t(skip));
    return text.substr(0, text.find('\0'));
}

// Reads exactly eight hex digits in either case, so 0000001F gives 31. Digits from 80000000 up
// give a negative number, which a caller that uses the result as an index has to rule out.
std::optional<std::int32_t> hexRef(std::string_view text, std::size_t at)
{
    if (at + 8 > text.size())
        return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const char c = text[at + i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        value = value << 4 | std::uint32_t(d);
    }
    return std::int32_t(value);
}

} // namespace

// Starts with a comma because the result goes straight after the window name in the QuilF_open
// call; without a record an empty string argument still holds the place. Size and position appear
// only when the record has them, while dependent and the features after it are written for every
// usable record.
std::string WindowFeatures(const std::vector<std::uint8_t>* windowRecord)
{
    // A record too short to hold the window data counts as none.
    if (!windowRecord || windowRecord->size() < TWindowData::Size)
        return ",''";
    const TWindowData w = TWindowData::read(*windowRecord);
    std::vector<std::string> pairs;
    auto add = [&](const char* name, long value) { pairs.push_back(std::string(name) + "=" + std::to_string(value)); };
    if (w.hasSize()) {
        add("height", w.Height);
        add("width", w.Width);
    }
    if (w.hasScreenPosition())
        add("screenX", w.ScreenX);
    if (w.hasPosition())
        add("left", w.Left);
    if (w.hasScreenPosition())
        add("screenY", w.ScreenY);
    if (w.hasPosition())
        add("top", w.Top);
    add("dependent", w.Dependent);
    add("fullscreen", w.FullScreen);
    add("location", w.LocationBar);
    add("menubar", w.MenuBar);
    add("resizable", w.Resizable);
    add("scrollbars", w.ScrollBars);
    add("status", w.StatusBar);
    add("toolbar", w.ToolBar);
    std::string out = ",'";
    for (std::size_t i = 0; i < pairs.size(); ++i)
        out += (i ? "," : "") + pairs[i];
    return out + "'";
}

// The page a special link leads to, or null when the action has no page, the reference is gone or
// the object is free. Previous and next count from the page whose body is being written.
TXBKoggetto* HtmlBodyWriter::SpecialLinkTarget(const TXBKoggetto& link) const
{
    const std::uint8_t action = link.State();
    if (action == hf::kActionShowPage) {
        TXBKoggetto* target = m_resolver.Resolve(link.Record().SpecialLink().Target());
        return target && !target->IsFree() ? target : nullptr;
    }
    if (action == hf::kActionPreviousPage || action == hf::kActionNextPage) {
        const auto* page = dynamic_cast<const TXBKtesto*>(&m_page);
        TXBKset* set = m_conv.LinkedXBKset();
        if (!page || !set)
            return nullptr;
        const std::int32_t index = action == hf::kActionPreviousPage ? page->PrevPageIndex() : page->NextPageIndex();
        return set->GetObject(testoHtml, index);
    }
    return nullptr;
}

// Builds the text that shows target: a javascript: address for the two window forms, the bare file
// name for the plain form, a script element for the block form. Without a target the result is
// empty and the context stays untouched. Otherwise the call also records the frame page and head
// script the text depends on.
std::string HtmlBodyWriter::SpecialLinkScript(ScriptForm form, bool wholePage, std::string_view windowName,
                                              const std::vector<std::uint8_t>* windowRecord, std::int32_t anchor,
                                              std::int32_t pageIndex, TXBKoggetto* target)
{
    const std::string name = scriptName(windowName);
    if (!target)
        return {};
    std::string file;
    // A page shown without its frames has a file of its own, which must be put on the list of
    // frame pages or the link would lead to a file that is not written.
    if (target->Kind() == testoHtml && !wholePage) {
        file = FileName(target, kNameFramePage);
        m_context.AddFramePage(target);
    } else {
        file = FileName(target, kNamePage);
    }
    std::string out;
    switch (form) {
    case kWindowForm: out = "javascript:QuilF_open('"; break;
    case kScriptBlockForm:
        // Inside a script element nothing may end it.
        file.erase(std::remove(file.begin(), file.end(), '<'), file.end());
        out = "\r\n<SCRIPT language=javascript>\r\n<!--//\r\n  " + name + "=QuilF_open('";
        break;
    case kPlainForm: break;
    case kPlainWindowForm:
        out = "javascript:QuilF_openB('";
        m_context.scriptNeeds |= kScriptOpenPlainWindow;
        break;
    }
    out += file;
    if ((form == kWindowForm || form == kPlainForm) && anchor >= 0)
        out += "#an" + std::to_string(anchor);
    if (form == kWindowForm || form == kScriptBlockForm) {
        // With file a.html, window w, no record and page 3, the window form reads
        // javascript:QuilF_open('a.html','w','','Pag3');
        out += "','" + name + "'" + WindowFeatures(windowRecord) + ",'Pag" + std::to_string(pageIndex) + "');";
        m_context.scriptNeeds |= kScriptOpenWindow;
    } else if (form == kPlainWindowForm) {
        out += "');";
    }
    if (form == kScriptBlockForm)
        out += "\r\n//-->\r\n</SCRIPT>\r\n";
    return out;
}

// The link form calls a function of the page head and asks for it. The block form needs none: open
// with an empty address and the name of an open window returns that window, which is then closed.
std::string HtmlBodyWriter::CloseWindowScript(bool asLink, std::string_view windowName)
{
    const std::string name = scriptName(windowName);
    if (asLink) {
        m_context.scriptNeeds |= kScriptCloseWindow;
        return "javascript:QuilF_close('" + name + "');";
    }
    return "\r\n<SCRIPT language=javascript><!--//\r\n  " + name + "=open('','" + name + "' );\r\n  " + name
           + ".close( );\r\n//--></SCRIPT>\r\n";
}

// Returns the A element up to its last attribute; EnsureLinkOpen adds the closing bracket. Link
// format equal to the paragraph style's is left to the class, and only what the current state has
// different is declared.
std::string HtmlBodyWriter::LinkStart(const TXBKoggetto& link)
{
    const THt2State& state = *m_states.Current();
    const auto now = state.Style();
    THt2State defaults;
    defaults.Reset();
    if (m_style)
        m_style->Record().Read(0, defaults.Style().v.bytes().first(THt2State::kRecordSize));
    const auto base = std::as_const(defaults).Style();
    std::string declarations;
    if (now.LinkColour() != base.LinkColour())
        declarations += "color:#" + ColorToHexRGB(std::uint32_t(now.LinkColour())) + ";";
    if (now.LinkFontSize() != base.LinkFontSize())
        declarations += "font-size:" + std::to_string(now.LinkFontSize()) + "pt;";
    const int differ = now.LinkStyle() ^ base.LinkStyle();
    if (differ & fsBold)
        declarations += (now.LinkStyle() & fsBold) ? "font-weight:bold;" : "font-weight:normal;";
    if (differ & fsItalic)
        declarations += (now.LinkStyle() & fsItalic) ? "font-style:italic;" : "font-style:normal;";
    if (differ & fsUnderline)
        declarations += (now.LinkStyle() & fsUnderline) ? "text-decoration:underline;" : "text-decoration:normal;";
    std::string out = "<A class=s" + std::to_string(m_styleIndex) + " ";
    if (!declarations.empty())
        out += "style='" + declarations + "' ";
    return out + LinkHref(link);
}

// Builds the attributes that make an A element follow the link. An ordinary link names its own
// file; a special link is chosen by its action and then by its show mode. An action or mode not
// listed leaves no HREF, just the user's extra HTML.
std::string HtmlBodyWriter::LinkHref(const TXBKoggetto& link)
{
    if (link.Kind() != speclink)
        return "HREF=\"" + linkAttr(FileName(&link, kNamePage)) + "\"";
    const auto l = link.Record().SpecialLink();
    const std::string name = l.WindowName();
    const std::int32_t anchor = l.Anchor();
    const bool whole = l.Scope() == 1;
    const std::int32_t here = m_page.Index();
    TXBKoggetto* target = SpecialLinkTarget(link);
    std::string out;
    switch (link.State()) {
    case hf::kActionShowPage: {
        const std::string file = linkAttr(SpecialLinkScript(kPlainForm, whole, name, nullptr, anchor, here, target));
        switch (l.TargetMode()) {
        case hf::kShowThisFrame: out = "TARGET=_self HREF=\"" + file + "\""; break;
        case hf::kShowNamedFrame: out = "TARGET=\"" + linkAttr(scriptName(name)) + "\" HREF=\"" + file + "\""; break;
        case hf::kShowPlainWindow:
            out = "HREF=\"" + linkAttr(SpecialLinkScript(kPlainWindowForm, whole, name, nullptr, anchor, here, target)) + "\"";
            break;
        case hf::kShowTarget: out = "HREF=\"" + file + "\""; break;
        case hf::kShowAnchor: out = "HREF=\"#an" + std::to_string(anchor) + "\" TARGET=_self"; break;
        case hf::kShowNamedWindow:
        case hf::kShowPopup: {
            const std::vector<std::uint8_t> record = mainContent(link);
            out = "HREF=\"" + linkAttr(SpecialLinkScript(kWindowForm, whole, name, &record, anchor, here, target)) + "\"";
            break;
        }
        default: break;
        }
        break;
    }
    case hf::kActionCloseWindow: out = "HREF=\"" + linkAttr(CloseWindowScript(true, name)) + "\""; break;
    case hf::kActionPreviousPage:
    case hf::kActionNextPage:
        // The anchor is left out with -1, so these links lead to the start of the page.
        out = "HREF=\"" + linkAttr(SpecialLinkScript(kPlainForm, whole, name, nullptr, -1, here, target)) + "\"";
        break;
    default: break;
    }
    const std::string extra = ExpandHtmlMarkers(link);
    if (!extra.empty())
        out += " " + extra;
    return out;
}

// Follows the choices of LinkHref but as an onClick attribute. It differs where no show mode
// matches: here the location is still set to the page, while LinkHref writes no address.
std::string HtmlBodyWriter::LinkOnClick(const TXBKoggetto& link)
{
    if (link.Kind() != speclink)
        return " onClick=\"javascript:location='" + linkAttr(FileName(&link, kNamePage)) + "'\" ";
    const auto l = link.Record().SpecialLink();
    const std::string name = l.WindowName();
    const std::int32_t anchor = l.Anchor();
    const bool whole = l.Scope() == 1;
    const std::int32_t here = m_page.Index();
    TXBKoggetto* target = SpecialLinkTarget(link);
    auto location = [&](std::int32_t a) {
        return " onClick=\"javascript:location='"
               + linkAttr(SpecialLinkScript(kPlainForm, whole, name, nullptr, a, here, target)) + "'\" ";
    };
    std::string out;
    switch (link.State()) {
    case hf::kActionShowPage:
        switch (l.TargetMode()) {
        case hf::kShowPlainWindow:
            out = " onClick=\"" + linkAttr(SpecialLinkScript(kPlainWindowForm, whole, name, nullptr, anchor, here, target))
                  + "\"";
            break;
        case hf::kShowAnchor: out = " onClick=\"javascript:location='#an" + std::to_string(anchor) + "'\" "; break;
        case hf::kShowNamedWindow:
        case hf::kShowPopup: {
            const std::vector<std::uint8_t> record = mainContent(link);
            out = " onClick=\"" + linkAttr(SpecialLinkScript(kWindowForm, whole, name, &record, anchor, here, target))
                  + "\"";
            break;
        }
        case hf::kShowNamedFrame:
            // A named window or frame gets the page by name.
            out = " onClick=\"javascript:window.open('"
                  + linkAttr(SpecialLinkScript(kPlainForm, whole, name, nullptr, anchor, here, target)) + "','"
                  + linkAttr(scriptName(name)) + "')\" ";
            break;
        default: out = location(anchor); break;
        }
        break;
    case hf::kActionCloseWindow: out = " onClick=\"" + linkAttr(CloseWindowScript(true, name)) + "\" "; break;
    case hf::kActionPreviousPage:
    case hf::kActionNextPage: out = location(-1); break;
    default: break;
    }
    return out + " " + ExpandHtmlMarkers(link);
}

std::string HtmlBodyWriter::SizeMarker(const TXBKoggetto* object, bool height) const
{
    if (!object || object->Kind() != multiMedia)
        return {};
    const auto m = object->Record().Multimedia();
    return std::to_string(height ? m.Height() : m.Width()) + std::string(PercentSuffixes[m.SizeInPercent() != 0 ? 1 : 0]);
}

// The page shares this writer's context, so pictures, frame pages and script needs found in it
// reach the outer page. The context's list of bodies in progress ends the recursion when pages
// include each other.
std::string HtmlBodyWriter::InlinePage(TXBKoggetto* page)
{
    std::string body;
    m_conv.WriteBody(body, kBodyText, true, m_context, page);
    return body;
}

// Copies the HTML attached to an object and replaces its reference markers. A marker is !Ref, one
// letter, a colon and eight hex digits: I, L and F give the object's file name, P the body of a
// page, X and Y the width and height of a multimedia object. For a multimedia object 320 pixels
// wide with reference 1F, !RefX:0000001F becomes 320.
std::string HtmlBodyWriter::ExpandHtmlMarkers(const TXBKoggetto& object)
{
    const std::vector<std::uint8_t>* aux = object.AuxContent();
    if (!aux)
        return {};
    const std::optional<std::string_view> found = textAfterSkip(*aux);
    if (!found)
        return {};
    const std::string_view text = *found;
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t at = text.find(kRefMarker, pos);
        if (at == std::string_view::npos) {
            out += text.substr(pos);
            break;
        }
        out += text.substr(pos, at - pos);
        const char letter = at + 5 < text.size() ? text[at + 4] : '\0';
        const std::optional<std::int32_t> ref = at + 5 < text.size() && text[at + 5] == ':' ? hexRef(text, at + 6)
                                                                                               : std::nullopt;
        // strchr also finds the zero that ends the list, so a zero letter needs its own test.
        if (!ref || std::strchr("ILFPXY", letter) == nullptr || letter == '\0') {
            // Copying just the four characters keeps text that merely looks like a marker, and the
            // search goes on after them.
            out += kRefMarker;
            pos = at + kRefMarker.size();
            continue;
        }
        pos = at + kRefMarkerLength;
        TXBKoggetto* target = m_resolver.Resolve(*ref);
        // The marker has been skipped already, so one that leads to a missing or free object
        // vanishes from the text.
        if (!target || target->IsFree())
            continue;
        switch (letter) {
        case 'I':
        case 'L':
        case 'F':
            out += FileName(target, kNamePage);
            // Objects other than pages must be listed, or their files would not be copied beside
            // the page that names them.
            if (target->Kind() != testoHtml)
                m_context.AddPicture(target);
            break;
        case 'P':
            if (target->Kind() == testoHtml)
                out += InlinePage(target);
            break;
        case 'X': out += SizeMarker(target, false); break;
        case 'Y': out += SizeMarker(target, true); break;
        default: break;
        }
    }
    return out;
}

// Fills the HTML of a prototype with the values of one object. The prototype supplies the text, in
// its auxiliary content, and the property definitions, in its main content; the object supplies
// the values. !ReCF: takes a file from the prototype's table, !ReCP: a property of the object,
// !RefX: and !RefY: the size of a multimedia object. If the text, table or properties cannot be
// read, the result is empty.
std::string HtmlBodyWriter::ExpandPrototype(const TXBKoggetto& object, const TXBKoggetto& prototype)
{
    const std::vector<std::uint8_t>* aux = prototype.AuxContent();
    const std::vector<std::uint8_t> definitions = mainContent(prototype);
    if (!aux || definitions.empty())
        return {};
    const std::optional<std::string_view> found = textAfterSkip(*aux);
    if (!found)
        return {};
    // The reference table: an int32 byte count, then the references.
    if (definitions.size() < 4)
        return {};
    const std::int32_t tableBytes = readI32(definitions, 0);
    if (tableBytes < 0 || std::size_t(tableBytes) > definitions.size() - 4)
        return {};
    // Each entry has four bytes and an incomplete last one is not counted: 14 bytes give 3
    // references.
    const std::size_t refCount = std::size_t(tableBytes) / 4;
    TOzPropLoader props;
    // If loading the definitions or the values throws, the object gets no text rather than half of
    // it.
    try {
        props.LoadDefinitions(TOzPropLoader::definitionsOf(definitions));
        props.LoadValues(mainContent(object));
    } catch (const std::exception&) {
        return {};
    }
    TXBKset* set = m_conv.LinkedXBKset();
    auto fileOf = [&](std::int32_t ref) -> std::string {
        TXBKoggetto* target = set ? set->ObjectByRef(ref) : nullptr;
        if (!target || target->IsFree())
            return {};
        if (target->Kind() != testoHtml)
            m_context.AddPicture(target);
        return FileName(target, kNamePage);
    };

    const std::string_view text = *found;
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t at = text.find(kProtoMarker, pos);
        if (at == std::string_view::npos) {
            out += text.substr(pos);
            break;
        }
        out += text.substr(pos, at - pos);
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("!ReCF:")) {
            if (const std::optional<std::int32_t> i = hexRef(text, at + 6)) {
                // !ReCF:00000002 reads the entry at byte 12, four for the count and two entries of
                // four. An index outside the table writes nothing, but the marker is still
                // consumed.
                if (*i >= 0 && std::size_t(*i) < refCount)
                    out += fileOf(readI32(definitions, 4 + std::size_t(*i) * 4));
                pos = at + kRefMarkerLength;
                continue;
            }
        } else if (rest.starts_with("!ReCP:")) {
            // The property name runs to the next exclamation mark, so !ReCP:abc! looks up abc. An
            // unknown name writes nothing; without the closing mark the text stays as it is.
            const std::size_t end = text.find('!', at + 6);
            if (end != std::string_view::npos) {
                const TProp* prop = props.FindProp(text.substr(at + 6, end - at - 6));
                if (prop) {
                    switch (prop->type) {
                    // The first character is dropped, so #FF0000 is written as FF0000, and a value
                    // with nothing after it becomes 000000.
                    case 3: out += prop->value.size() > 1 ? prop->value.substr(1) : std::string("000000"); break;
                    case 6:
                    case 7:
                    case 8: {
                        std::size_t p = 0;
                        std::int32_t ref = 0;
                        if (ParseSaturated(prop->value, p, ref))
                            out += fileOf(ref);
                        break;
                    }
                    case 1:
                    case 2:
                    case 4:
                    case 5:
                    case 9: out += prop->value; break;
                    default: break;
                    }
                }
                pos = end + 1;
                continue;
            }
        } else if (rest.starts_with("!RefX:") || rest.starts_with("!RefY:")) {
            if (const std::optional<std::int32_t> ref = hexRef(text, at + 6)) {
                out += SizeMarker(set ? set->ObjectByRef(*ref) : nullptr, rest[4] == 'Y');
                pos = at + kRefMarkerLength;
                continue;
            }
        }
        // Reached by whatever was not taken as a marker above. Three characters are copied and the
        // search moves past them, so !Rest comes out unchanged and the loop cannot stand still.
        out += kProtoMarker;
        pos = at + kProtoMarker.size();
    }
    return out;
}

} // namespace kq
