// The scanner's objects: links, pictures and zone maps, EMBED, forms, the
// processing-instruction placeholder and raw HTML.

#include "convert/ConvertLimits.h"
#include "convert/TXBKtoHtmlFields.h"
#include "convert/HtmlPageScanner.h"
#include "convert/RtfNumbers.h"
#include "model/ObjectRef.h"
#include "model/TXBKset.h"
#include "model/u3UtilsConst.h"
#include "model/u3UtilsText.h"
#include "model/ZoneRecords.h"
#include "platform/CaseFold.h"
#include "platform/Cp1252.h"
#include "platform/FileBytes.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace kq {

namespace hi = html_fields;

namespace {

// Turns links, pictures, image maps, embedded media and form fields into objects of the set and
// puts references to them into the page text. The handlers share one path: NewObject makes a
// cleared object, the handler fills it from m_attrs, Register gives it a slot, and
// StartPendingParagraph and AppendRef place its reference. Pictures and addresses are remembered
// in m_context, so a repeated source leads to the same object. Links to anchors and pictures with
// maps may name something further down the page, so they are collected in m_pageLinks and
// m_mapUsers, and ResolvePageLinks and ResolveMaps complete them after the page has been read.
constexpr std::size_t kAddressMax = 127;
constexpr std::size_t kAltMax = 32;
constexpr std::size_t kFieldTextMax = 79;
// A picture file read whole into memory stays below this.
constexpr std::uintmax_t kMaxPictureFile = std::uintmax_t(64) << 20;

std::vector<std::uint8_t> objectBytesOf(std::string_view text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }

// Puts four zero bytes before the text, so "ab" gives six bytes. RawObject stores its content in
// this form.
std::vector<std::uint8_t> withLeadingZero(std::string_view text)
{
    std::vector<std::uint8_t> bytes(4, 0);
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

// The fragment is removed first and case is ignored, so "A.HTM#top" counts as a page file.
bool isPageFile(std::string_view address)
{
    const std::string lower = toLower1252(WithoutFragment(address));
    return lower.ends_with(".htm") || lower.ends_with(".html") || lower.ends_with(".txt");
}

// Limits before narrowing: 300 gives 255, where a plain cast would give 44.
std::uint8_t byteValue(std::int32_t value) { return std::uint8_t(std::clamp(value, 0, 255)); }

constexpr std::int32_t kEmbedSide = 70;

} // namespace

// State and use are set after Clear so that they are not wiped by it. A negative state leaves what
// Clear put there. The object belongs to the caller and is not in the set until Register takes it.
std::unique_ptr<TXBKoggetto> HtmlPageScanner::NewObject(std::uint8_t kind, int state)
{
    auto object = std::make_unique<TXBKoggetto>(&m_set);
    (void)object->SetType(kind);
    object->Clear();
    object->SetInUse();
    if (state >= 0)
        object->SetState(std::uint8_t(state));
    return object;
}

// Takes over the object; callers go on with the returned pointer. The kind is read before the
// object is moved away.
TXBKoggetto* HtmlPageScanner::Register(std::unique_ptr<TXBKoggetto> object)
{
    // The first free slot, as the document picks it, found from where the
    // last one was taken.
    const std::uint8_t kind = object->Kind();
    // A reference, so the loop and the final increment move the remembered position for this kind.
    // It never moves back here: a slot freed below it is not reused by this scanner.
    std::int32_t& at = m_freeHint[kind];
    const std::int32_t count = m_set.ObjectCount(kind);
    while (at < count) {
        const TXBKoggetto* slot = m_set.GetObject(kind, at);
        if (slot && slot->IsFree())
            break;
        ++at;
    }
    // With slots 0 and 1 taken and 2 free, the object goes to 2 and the next search starts at 3.
    // When no slot is free, the position equals the count and the object goes behind the last one.
    return TXBKoggetto::Register(std::move(object), at++);
}

// Writes the reference as eight hexadecimal digits, highest first and with leading zeros, so a
// reference has the same length in the page whatever its value.
void HtmlPageScanner::AppendRef(const TXBKoggetto& object)
{
    static constexpr char digits[] = "0123456789abcdef";
    const auto ref = std::uint32_t(object.GetRef());
    m_page += "<$";
    for (int shift = 28; shift >= 0; shift -= 4)
        m_page += digits[(ref >> shift) & 15];
    m_page += '>';
}

// Tries the cases in order: anchor on this page, program link, page file in the import folder,
// plain address. A refused program link gives null, and Anchor then writes neither a start nor an
// end for it.
TXBKoggetto* HtmlPageScanner::LinkObject(std::string href)
{
    // For an address of blanks only, find_first_not_of gives npos and min turns that into the full
    // length, so the text becomes empty.
    href.erase(0, std::min(href.size(), href.find_first_not_of(" \t\r\n")));
    if (href.starts_with('#'))
        return PageLink(href.substr(1));
    const std::string scheme = UrlScheme(href);
    // Links that start programs come only from our own exports.
    if ((scheme == "run" || scheme == "prog") && !m_ownFile && !m_markerSeen) {
        m_context.Warn("Collegamento a programma non importato: " + href);
        return nullptr;
    }
    // A page file that resolves becomes a link holding the full path as content, with no target
    // yet. One that does not resolve is reported and then kept as a plain address by the code
    // below.
    if ((scheme.empty() || scheme == "file") && isPageFile(href)) {
        if (const auto& path = m_context.Resolve(m_folder, href)) {
            auto link = NewObject(speclink, hi::kActionAutoImport);
            link->Record().SpecialLink().SetTarget(kNoRef);
            const std::string full = path->generic_string();
            link->SetMainContent(objectBytesOf(full));
            return Register(std::move(link));
        }
        m_context.Warn("File fuori dalla cartella di importazione: " + href);
    }
    // The cut name is both the key of the map and the name of the object, so lookup and storage
    // agree.
    const std::string name = href.substr(0, kAddressMax);
    // A remembered object may have been freed since; in that case it is not reused and the entry
    // is replaced below.
    if (const auto known = m_context.addresses.find(name); known != m_context.addresses.end() && !known->second->IsFree())
        return known->second;
    auto address = NewObject(internetLink, hi::kAddressState);
    address->SetName(name);
    // Catches an equal address that was in the set already but is not in the map, so it is not
    // stored twice.
    TXBKoggetto* equal = m_set.FindEqualObject(*address);
    if (!equal)
        equal = Register(std::move(address));
    m_context.addresses[name] = equal;
    return equal;
}

TXBKoggetto* HtmlPageScanner::PageLink(const std::string& anchorName)
{
    // One link per anchor name: its target is set when the page is made,
    // its anchor when the page is read to its end.
    if (const auto known = m_pageLinks.find(anchorName); known != m_pageLinks.end())
        return known->second;
    auto link = NewObject(speclink, hi::kActionShowPage);
    auto fields = link->Record().SpecialLink();
    fields.SetTarget(kNoRef);
    fields.SetAnchor(-1);
    fields.SetTargetMode(hi::kShowThisFrame);
    TXBKoggetto* registered = Register(std::move(link));
    // The map lets ResolvePageLinks find the link by its anchor name; m_scan.pageLinks gets the
    // same pointer, once per name.
    m_pageLinks.emplace(anchorName, registered);
    m_scan.pageLinks.push_back(registered);
    return registered;
}

// Gives the name's number, assigning one on first use. "an7" gets 7 if that is free; "top" on a
// page whose highest number is 7 gets 8.
std::int32_t HtmlPageScanner::AnchorNumber(const std::string& name)
{
    if (const auto known = m_anchorNumbers.find(name); known != m_anchorNumbers.end())
        return known->second;
    // Our own pages name anchor n "an<n>"; other names get the next number.
    std::int32_t number = -1;
    // At least one digit and at most nine may follow "an". Nine digits reach 999999999, which fits
    // a 32-bit number without being limited.
    if (name.size() > 2 && name.size() <= 11 && name.starts_with("an")
        && name.find_first_not_of("0123456789", 2) == std::string::npos) {
        std::size_t at = 2;
        // Two names can hold the same number: after "an07" has taken 7, "an7" gets the next free
        // one.
        if (!ParseSaturated(name, at, number) || m_anchorNames.contains(number))
            number = -1;
    }
    if (number < 0)
        number = m_anchorNames.empty() ? 1 : std::max(1, m_anchorNames.rbegin()->first + 1);
    // Both maps must be filled together: one finds the number of a name, the other tells which
    // numbers are taken and which is the highest.
    m_anchorNumbers.emplace(name, number);
    m_anchorNames.emplace(number, name);
    return number;
}

// The first anchor of a name wins and later ones are ignored. The check has to come before
// AnchorNumber, which records the name.
void HtmlPageScanner::PlaceAnchor(const std::string& name)
{
    if (m_anchorNumbers.contains(name))
        return;
    auto anchor = NewObject(shortObj, hi::kShortAnchor);
    anchor->Record().ShortObject().SetValue(AnchorNumber(name));
    TXBKoggetto* registered = Register(std::move(anchor));
    StartPendingParagraph();
    AppendRef(*registered);
}

// Call this after the whole page has been read, since a link may stand before its anchor.
void HtmlPageScanner::ResolvePageLinks()
{
    // A name no anchor of the page has leads to the page itself.
    for (const auto& [name, link] : m_pageLinks) {
        const auto found = m_anchorNumbers.find(name);
        link->Record().SpecialLink().SetAnchor(found != m_anchorNumbers.end() ? found->second : -1);
    }
}

// Gives null when the bytes cannot be imported. Otherwise it returns an equal picture of the set
// if there is one, and registers a new one if not.
TXBKoggetto* HtmlPageScanner::PictureOfBytes(std::span<const std::uint8_t> bytes, std::string_view extension,
                                             std::string_view name)
{
    const std::optional<ImportedPicture> picture = ImportPictureBytes(bytes, extension, m_context.options.decodePng);
    if (!picture)
        return nullptr;
    auto object = NewObject(immagine, picture->isGif ? 0 : 1);
    object->SetName(name);
    auto fields = object->Record().Picture();
    fields.SetTransparency(picture->transparent ? -1 : -2);
    // Size and content come from the imported picture, not from the bytes passed in, which may
    // differ after conversion.
    fields.SetMainSize(std::int32_t(picture->bytes.size()));
    fields.SetWidth(ClampToUint16(picture->width));
    fields.SetHeight(ClampToUint16(picture->height));
    object->SetMainContent(picture->bytes);
    // Compared once the fields and the content are set. When an equal picture exists, the new
    // object is simply dropped here, before it gets a slot.
    if (TXBKoggetto* equal = m_set.FindEqualObject(*object))
        return equal;
    object->SetFileName(std::string(name) + picture->extension);
    return Register(std::move(object));
}

// Gives null for whatever cannot be loaded, and Image then shows a placeholder. Data addresses are
// remembered under their full text, files under their resolved path, so different spellings of one
// path share an entry.
TXBKoggetto* HtmlPageScanner::AddPicture(const std::string& src)
{
    // Looked up before decoding, so a data picture used repeatedly is decoded once.
    if (const auto known = m_context.pictures.find(src); known != m_context.pictures.end() && src.starts_with("data:"))
        return known->second;
    if (const std::optional<DataUriPicture> data = DecodeDataUriPicture(src)) {
        TXBKoggetto* picture = PictureOfBytes(data->bytes, data->extension, "p");
        // A null result is remembered too, so a picture that failed is not tried again.
        m_context.pictures[src] = picture;
        return picture;
    }
    // Pictures with another scheme, such as http, are not fetched.
    if (HasUrlScheme(src) && UrlScheme(src) != "file")
        return nullptr;
    const auto& path = m_context.Resolve(m_folder, src);
    if (!path) {
        if (!src.empty())
            m_context.Warn("File fuori dalla cartella di importazione: " + src);
        return nullptr;
    }
    const std::string key = path->generic_string();
    if (const auto known = m_context.pictures.find(key); known != m_context.pictures.end())
        return known->second;
    TXBKoggetto* picture = nullptr;
    std::error_code error;
    if (std::filesystem::is_regular_file(*path, error)) {
        try {
            // PNG files are read here and go through PictureOfBytes, which is given the decodePng
            // option; other files are left to AddImageFile.
            if (toLower1252(path->extension().string()) == ".png") {
                const std::vector<std::uint8_t> bytes = readFileBytes(*path, kMaxPictureFile);
                picture = PictureOfBytes(bytes, ".png", utf8ToCp1252(path->stem().string()));
            } else {
                picture = m_set.AddImageFile(path->string());
            }
        } catch (const std::exception&) {
            // A file that cannot be read or imported costs only this picture; the import of the
            // page goes on.
            picture = nullptr;
        }
    }
    m_context.pictures[key] = picture;
    return picture;
}

// Places the anchor before it handles the link, so in the page the anchor's reference stands ahead
// of the link's.
void HtmlPageScanner::Anchor()
{
    const std::string* name = m_attrs.Find("NAME");
    if (!name)
        name = m_attrs.Find("ID");
    if (name && !name->empty())
        PlaceAnchor(*name);
    const std::string* href = m_attrs.Find("HREF");
    TXBKoggetto* link = href ? LinkObject(*href) : nullptr;
    // One entry for each tag, also for those without a link, so that EndAnchor can pair its end
    // tag with the right start.
    m_anchors.push_back(link != nullptr);
    if (!link)
        return;
    StartPendingParagraph();
    AppendRef(*link);
}

// Writes the link end only if the matching start wrote a link. An end tag without a start is
// ignored.
void HtmlPageScanner::EndAnchor()
{
    if (m_anchors.empty())
        return;
    const bool opened = m_anchors.back();
    m_anchors.pop_back();
    if (opened)
        m_page += "<%>";
}

// Places a picture with the size, second picture, name and alignment from the tag. Attributes that
// are absent keep what AddImmagineNew set.
void HtmlPageScanner::Image()
{
    const std::string* src = m_attrs.Find("SRC");
    if (!src)
        return;
    TXBKoggetto* picture = AddPicture(*src);
    std::unique_ptr<TXBKoggetto> placed = picture ? m_set.AddImmagineNew(picture) : nullptr;
    if (!placed) {
        StartPendingParagraph();
        m_page += "[i] ";
        // The placeholder has four characters and ends in a blank, so the count and the blank flag
        // are brought in line with it.
        m_paraCount += 4;
        m_blankSeen = true;
        return;
    }
    auto p = placed->Record().PlacedPicture();
    // At least 1, so a width of 0 does not leave the picture without extent.
    if (m_attrs.Has("WIDTH"))
        p.SetWidth(std::max<std::int16_t>(1, ClampInt16(m_attrs.Number("WIDTH", 100))));
    if (m_attrs.Has("HEIGHT"))
        p.SetHeight(std::max<std::int16_t>(1, ClampInt16(m_attrs.Number("HEIGHT", 100))));
    if (m_attrs.Has("LOWSRC"))
        if (TXBKoggetto* low = AddPicture(m_attrs.Text("LOWSRC")))
            p.SetSecondPicture(low->Index());
    if (m_attrs.Has("ALT"))
        p.SetName(m_attrs.Text("ALT").substr(0, kAltMax));
    if (m_attrs.Has("ALIGN")) {
        const std::string align = toUpper1252(m_attrs.Text("ALIGN"));
        // The position of the word in the list is the value stored; an unknown word changes
        // nothing.
        for (std::size_t i = 0; i < HtmlImageAlignWords.size(); ++i)
            if (align == HtmlImageAlignWords[i])
                p.SetVAlign(std::uint8_t(i));
    }
    TXBKoggetto* registered = Register(std::move(placed));
    if (const std::string* map = m_attrs.Find("USEMAP")) {
        const std::size_t hash = map->find('#');
        // "#Menu" is noted as "menu". Map stores its names in lower case too, so the two meet in
        // ResolveMaps.
        m_mapUsers.emplace_back(registered, toLower1252(hash == std::string::npos ? *map : map->substr(hash + 1)));
    }
    StartPendingParagraph();
    AppendRef(*registered);
}

// Reads the AREA tags up to the end tag, or to the end of the text if there is none, into one zone
// block. m_attrs still holds the MAP tag's attributes, because each inner tag is read into its own
// attrs.
void HtmlPageScanner::Map()
{
    if (!m_attrs.Has("NAME"))
        return;
    ZoneBlock zones;
    // Zones without an AREA stay filled with 0xFF.
    zones.fill(0xFF);
    const std::size_t end = std::min(FindEndTag("MAP", m_pos), m_text.size());
    std::size_t zone = 0;
    while (m_pos < end) {
        const std::size_t open = m_text.find('<', m_pos);
        if (open == std::string::npos || open >= end) {
            m_pos = end;
            break;
        }
        std::size_t nameEnd = open + 1;
        // Compared as unsigned, so characters above 127 do not count as lower than a blank and end
        // the name early.
        while (nameEnd < m_text.size() && (unsigned char)m_text[nameEnd] > ' ' && m_text[nameEnd] != '>')
            ++nameEnd;
        const bool area = equalsNoCase1252(std::string_view(m_text).substr(open + 1, nameEnd - open - 1), "AREA");
        HtmlTagAttributes attrs;
        m_pos = attrs.Read(m_text, nameEnd);
        // Areas beyond the zone count are read past but not stored.
        if (!area || zone >= PlacedPictureLayout::kZoneCount)
            continue;
        const std::string* href = attrs.Find("HREF");
        TXBKoggetto* link = href ? LinkObject(*href) : nullptr;
        ZoneRecord record;
        record.link = link ? link->GetRef() : kNoRef;
        // Used when there are no usable coordinates: a box of 20 by 20, moved 10 to the right for
        // each zone, so the third one starts at 20.
        std::int64_t box[4] = {std::int64_t(10 * zone), 0, 20, 20};
        const std::string shape = toLower1252(attrs.Text("SHAPE"));
        if ((shape.empty() || shape == "rect") && attrs.Has("COORDS")) {
            const std::string coords = attrs.Text("COORDS");
            std::int32_t n[4] = {};
            int count = 0;
            std::size_t pos = 0;
            while (count < 4 && pos < coords.size()) {
                // Where no number starts, one character is skipped, so commas, blanks and other
                // separators all work.
                if (ParseSaturated(coords, pos, n[count]))
                    ++count;
                else
                    ++pos;
            }
            if (count == 4) {
                box[0] = n[0];
                box[1] = n[1];
                // Corners become a size of at least 5: "10,20,110,22" gives left 10, top 20, width
                // 100 and height 5. The subtraction is done in 64 bits because the difference of
                // two 32-bit numbers can overflow.
                box[2] = std::max<std::int64_t>(5, std::int64_t(n[2]) - n[0]);
                box[3] = std::max<std::int64_t>(5, std::int64_t(n[3]) - n[1]);
            }
        }
        record.left = ClampInt16(box[0]);
        record.top = ClampInt16(box[1]);
        record.width = ClampInt16(box[2]);
        record.height = ClampInt16(box[3]);
        const auto bytes = ZoneRecordBytes(record);
        std::copy(bytes.begin(), bytes.end(), zones.begin() + std::ptrdiff_t(zone * ZoneRecord::Size));
        ++zone;
    }
    if (end < m_text.size())
        m_pos = SkipTag(m_text, end + 2);
    // Stored even when the map has no areas. A later map of the same name replaces this one.
    m_maps[toLower1252(m_attrs.Text("NAME"))] = zones;
}

void HtmlPageScanner::ResolveMaps()
{
    // Maps may follow the pictures that use them, so zones are copied last.
    for (const auto& [placed, name] : m_mapUsers) {
        const auto found = m_maps.find(name);
        // A picture whose map was not found keeps its own zone data.
        if (found == m_maps.end())
            continue;
        placed->Record().Write(PlacedPictureLayout::ZonesAt, found->second);
    }
    m_mapUsers.clear();
}

void HtmlPageScanner::Embed(std::size_t afterTag)
{
    // The tag's own size, else the size a generic object starts with, so the
    // object shows on the page and can be clicked.
    const auto length = [this](std::string_view name) {
        return std::max<std::int16_t>(1, ClampInt16(m_attrs.Number(name, kEmbedSide)));
    };
    const std::int16_t width = length("WIDTH");
    const std::int16_t height = length("HEIGHT");
    // The percent flag covers both sides, so it is set only when both are given in percent.
    const bool percent = m_attrs.Text("WIDTH").find('%') != std::string::npos
                         && m_attrs.Text("HEIGHT").find('%') != std::string::npos;
    std::string text;
    // Without an end tag the text stays empty and m_pos is left alone, so what follows is read as
    // normal page content.
    const std::size_t end = FindEndTag("EMBED", afterTag);
    if (end != std::string::npos) {
        // The text between the tags, tags left out.
        bool inTag = false;
        // "a<b>c</b>d" gives "acd".
        for (std::size_t i = afterTag; i < end; ++i) {
            const char c = m_text[i];
            if (c == '<')
                inTag = true;
            else if (c == '>')
                inTag = false;
            else if (!inTag)
                text += c;
        }
        m_pos = SkipTag(m_text, end + 2);
    }
    // RawObject has already registered and placed the object, so the fields are set on the object
    // in the set, through the returned pointer.
    TXBKoggetto* object = RawObject(multiMedia, hi::kMediaRawHtml, text);
    auto m = object->Record().Multimedia();
    m.SetWidth(width);
    m.SetHeight(height);
    m.SetSizeInPercent(percent ? 1 : 0);
    m.SetMedia(-1);
    m.SetAltPicture(-1);
}

// Stores the text as auxiliary content, registers the object and puts its reference into the page.
// Callers must not append the reference again.
TXBKoggetto* HtmlPageScanner::RawObject(std::uint8_t kind, std::uint8_t state, std::string_view text)
{
    auto object = NewObject(kind, state);
    object->SetAuxContent(withLeadingZero(text));
    TXBKoggetto* registered = Register(std::move(object));
    StartPendingParagraph();
    AppendRef(*registered);
    return registered;
}

void HtmlPageScanner::Form()
{
    auto form = NewObject(inizioForm, -1);
    auto view = form->Record().view();
    const std::string method = toLower1252(m_attrs.Text("METHOD"));
    // A missing or unknown method counts as post. A mailto action overrides either one below.
    std::uint8_t code = method == "get" ? hi::kFormMethodGet : hi::kFormMethodPost;
    const std::string action = m_attrs.Text("ACTION");
    if (toLower1252(action).starts_with("mailto:"))
        code = hi::kFormMethodMail;
    view.setU8(hi::kFormMethodAt, code);
    form->Record().FormStart().SetName(action.substr(0, FormStartLayout::NameMax));
    const bool encoding = m_attrs.Has("ENCTYPE");
    view.setShortString(hi::kFormEncodingAt, hi::kFormEncodingMax,
                        m_attrs.Text("ENCTYPE").substr(0, hi::kFormEncodingMax));
    view.setU8(hi::kFormEncodingSetAt, encoding ? 1 : 0);
    TXBKoggetto* registered = Register(std::move(form));
    StartPendingParagraph();
    AppendRef(*registered);
}

// Makes a field or a button according to TYPE. A type in neither group makes no object and adds
// nothing to the page; a missing type counts as a text field.
void HtmlPageScanner::Input()
{
    const std::string type = toLower1252(m_attrs.Text("TYPE"));
    static const std::pair<std::string_view, int> fields[] = {
        {"", 1}, {"edit", 1}, {"text", 1}, {"int", 1}, {"password", 2}, {"file", 3}, {"hidden", 5}, {"radio", 6},
        {"checkbox", 7}};
    std::unique_ptr<TXBKoggetto> object;
    for (const auto& [word, state] : fields) {
        if (type != word)
            continue;
        object = NewObject(inputStat, state);
        auto f = object->Record().StaticField();
        f.SetName(m_attrs.Text("NAME").substr(0, kFieldTextMax));
        f.SetValue(m_attrs.Text("VALUE").substr(0, kFieldTextMax));
        auto view = object->Record().view();
        view.setU8(hi::kFieldSizeAt, byteValue(m_attrs.Number("SIZE", 20)));
        view.setU8(hi::kFieldCheckedAt, m_attrs.Has("CHECKED") ? 1 : 0);
        break;
    }
    if (!object && (type == "submit" || type == "reset" || type == "image")) {
        const int kind = type == "submit" ? 1 : type == "image" ? 2 : 3;
        object = NewObject(bottoneCGI, kind);
        auto b = object->Record().Button();
        b.SetName(m_attrs.Text("NAME").substr(0, kFieldTextMax));
        std::string value = m_attrs.Text("VALUE").substr(0, kFieldTextMax);
        // Submit and reset buttons without a text get a default caption; image buttons may stay
        // without one.
        if (value.empty() && kind != 2)
            value = kind == 1 ? "Submit" : "Reset";
        b.SetCaption(value);
        // No picture and no link to begin with; the picture is set below only for an image button
        // whose source could be loaded.
        b.SetPicture(-1);
        b.SetLink(kNoRef);
        if (kind == 2) {
            if (TXBKoggetto* picture = AddPicture(m_attrs.Text("SRC")))
                b.SetPicture(picture->Index());
            b.SetWidth(ClampInt16(m_attrs.Number("WIDTH", 100)));
            b.SetHeight(ClampInt16(m_attrs.Number("HEIGHT", 100)));
        }
    }
    if (!object)
        return;
    TXBKoggetto* registered = Register(std::move(object));
    StartPendingParagraph();
    AppendRef(*registered);
}

void HtmlPageScanner::Select()
{
    const std::int32_t size = m_attrs.Number("SIZE", 1);
    // A size of 1, also taken when the tag gives none, makes state 9; any other size makes state
    // 8.
    auto field = NewObject(inputStat, size == 1 ? 9 : 8);
    field->Record().StaticField().SetName(m_attrs.Text("NAME").substr(0, kFieldTextMax));
    // A cleared record holds 0xFF there; a list keeps its items elsewhere.
    field->Record().StaticField().SetValue("");
    auto view = field->Record().view();
    view.setU8(hi::kFieldSizeAt, byteValue(size));
    view.setU8(hi::kFieldMultipleAt, m_attrs.Has("MULTIPLE") ? 1 : 0);
    const std::size_t end = std::min(FindEndTag("SELECT", m_pos), m_text.size());
    std::string items;
    while (m_pos < end) {
        const std::size_t open = m_text.find('<', m_pos);
        if (open == std::string::npos || open >= end) {
            m_pos = end;
            break;
        }
        std::size_t nameEnd = open + 1;
        while (nameEnd < m_text.size() && (unsigned char)m_text[nameEnd] > ' ' && m_text[nameEnd] != '>')
            ++nameEnd;
        const bool option = equalsNoCase1252(std::string_view(m_text).substr(open + 1, nameEnd - open - 1), "OPTION");
        HtmlTagAttributes attrs;
        m_pos = attrs.Read(m_text, nameEnd);
        if (!option)
            continue;
        std::string shown;
        // Only the text up to the next tag is shown. Control characters are dropped, since line
        // breaks separate the stored parts. m_pos stays, as the outer loop finds that next tag
        // itself.
        for (std::size_t i = m_pos; i < end && m_text[i] != '<'; ++i)
            if ((unsigned char)m_text[i] >= ' ')
                shown += m_text[i];
        // Three lines for each option: the shown text, the value, and "X" or nothing for the
        // selection. An option shown as Red with value r and selected gives the lines "Red", "r"
        // and "X". The third line is written even when empty, so the count stays regular.
        items += ScriptSafeText(shown) + "\n" + ScriptSafeText(attrs.Text("VALUE")) + "\n"
                 + (attrs.Has("SELECTED") ? "X" : "") + "\n";
    }
    if (end < m_text.size())
        m_pos = SkipTag(m_text, end + 2);
    field->SetMainContent(objectBytesOf(items));
    TXBKoggetto* registered = Register(std::move(field));
    StartPendingParagraph();
    AppendRef(*registered);
}

// Takes the text up to the end tag as it stands, so tags inside it stay part of the content,
// unlike in Select.
void HtmlPageScanner::TextArea()
{
    auto field = NewObject(inputStat, 4);
    field->Record().StaticField().SetName(m_attrs.Text("NAME").substr(0, kFieldTextMax));
    field->Record().StaticField().SetValue("");
    auto view = field->Record().view();
    view.setU8(hi::kFieldRowsAt, byteValue(m_attrs.Number("ROWS", 8)));
    view.setU8(hi::kFieldColumnsAt, byteValue(m_attrs.Number("COLS", 40)));
    const std::size_t end = std::min(FindEndTag("TEXTAREA", m_pos), m_text.size());
    std::string content;
    for (std::size_t i = m_pos; i < end; ++i) {
        const auto c = (unsigned char)m_text[i];
        // Tab and line breaks are kept because the field can hold several lines; other control
        // characters are dropped.
        if (c == '\t' || c == '\n' || c == '\r' || c >= ' ')
            content += char(c);
    }
    // Without an end tag, the rest of the page's text becomes the field's content and scanning
    // ends there.
    m_pos = end < m_text.size() ? SkipTag(m_text, end + 2) : end;
    field->SetMainContent(objectBytesOf(content));
    TXBKoggetto* registered = Register(std::move(field));
    StartPendingParagraph();
    AppendRef(*registered);
}

// Reads the attributes itself, from two characters behind m_pos, instead of using m_attrs. A
// missing ORDER gives 0.
void HtmlPageScanner::Order()
{
    HtmlTagAttributes attrs;
    m_pos = attrs.Read(m_text, m_pos + 2);
    auto object = NewObject(shortObj, hi::kShortOrder);
    object->Record().ShortObject().SetValue(attrs.Number("ORDER", 0));
    TXBKoggetto* registered = Register(std::move(object));
    StartPendingParagraph();
    AppendRef(*registered);
}

} // namespace kq
