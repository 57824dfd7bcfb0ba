// How objects refer to each other: page-local references, the reference
// codes, the link targets an object reaches and forgetting a deleted object.
// Every walk keeps the objects it has seen, so that special links and
// launch-window objects pointing at each other in a damaged file end.

#include "model/TXBKoggetto.h"

#include "components/u3propList.h"
#include "model/HtmlAttrs.h"
#include "model/ObjectReferences.h"
#include "model/PageMarkup.h"
#include "model/TXBKset.h"
#include "model/TableCellBackgrounds.h"
#include "model/u3UtilsNumbers.h"
#include "model/u3propLoader.h"
#include "model/uMsgDirBoxes.h"

#include "platform/Hex.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

namespace kq {

namespace {

using Seen = std::unordered_set<const TXBKoggetto*>;

// Header fields naming pages and the background picture.

constexpr std::string_view kDropped = "ffffffff";
// "<$" + 8 digits + ">", and the tag that ends a link.
constexpr std::ptrdiff_t kRefTagLength = 11;
constexpr std::string_view kLinkEnd = "<%>";

// The conversion to unsigned makes a negative reference print as eight lower-case digits, so -1
// gives "ffffffff". The marker searches compare these digits byte for byte.
std::string hex8(std::int32_t ref) { return IntToHexLower(std::uint32_t(ref), 8); }

// Picture references need this test because many picture fields hold a bare index, which cannot be
// compared with a full reference.
bool isPictureRef(std::int32_t ref) { return RefKind(ref) == immagine; }

// A record field that holds a picture index, possibly with a kind on top.
bool pictureIndexIs(std::int32_t field, std::int32_t index) { return field != kNoRef && RefIndex(field) == index; }

// The view borrows the vector's bytes, so the vector must outlive it and must not be resized
// meanwhile. Loops over PageMarkupRefs pass a temporary vector, so the tags it returns must not
// point into the text.
std::string_view textOf(const std::vector<std::uint8_t>& bytes)
{
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool isRefHex(char c) { return hexDigitValue(c) >= 0; }

// Replaces eight digits with eight others, so the length stays the same and offsets already found
// in the buffer remain valid. The caller must know that eight bytes follow at this position.
void overwriteDigits(std::vector<std::uint8_t>& bytes, std::size_t at)
{
    std::copy(kDropped.begin(), kDropped.end(), bytes.begin() + std::ptrdiff_t(at));
}

// For queries: content that cannot be read counts as empty, so the object names nothing there.
// Code that writes content back reads it directly instead, since storing this empty result would
// wipe the object.
std::vector<std::uint8_t> contentOf(const TXBKoggetto& object)
{
    try {
        return object.ReadMainContent();
    } catch (const ContentReadError&) {
        return {};
    }
}

// An object named in a page's markup: page-local references through the
// page, inline indices name views and nothing here, the rest the document.
TXBKoggetto* resolveMarkup(const TXBKoggetto& page, std::int32_t ref)
{
    // This test comes first because a page-local number means something only in the list of this
    // page; the document could not resolve it.
    if (IsPageLocalRef(ref))
        return page.ResolveRef(ref);
    if (IsInlineRef(ref) || !page.Set())
        return nullptr;
    return page.Set()->ObjectByRef(ref);
}

// Resolves a reference held in a record field, as seen from the object holding it. A field naming
// its own holder gives null, so no caller follows an object back into itself.
TXBKoggetto* resolveField(const TXBKoggetto& holder, std::int32_t ref)
{
    if (ref == kNoRef)
        return nullptr;
    TXBKoggetto* object = holder.ResolveFromHere(ref);
    return object == &holder ? nullptr : object;
}

// Accepts null, so the result of a lookup can be passed straight in. A freed link does not count,
// whatever target its record still holds.
bool isActiveSpecialLink(const TXBKoggetto* object)
{
    return object && object->Kind() == speclink && object->State() == SpecialLinkStates::ToTarget && !object->IsFree();
}

// A field names R itself, or a special link of state 1 that leads to R.
bool fieldMatches(const TXBKoggetto& holder, std::int32_t field, std::int32_t ref)
{
    if (field == kNoRef)
        return false;
    if (field == ref)
        return true;
    // One step is followed here: if the special link's target is itself another special link, that
    // one is not looked into. Collector::target, by contrast, follows the whole chain.
    const TXBKoggetto* link = resolveField(holder, field);
    return isActiveSpecialLink(link) && link->Record().SpecialLink().Target() == ref;
}

// The field names a special link of state 1 that leads to R: R is cleared there.
void clearStandIn(const TXBKoggetto& holder, std::int32_t field, std::int32_t ref)
{
    // A field naming R directly is left to dropField, which sets the field itself to -1. Here the
    // field keeps naming the special link, and the change is made in the link's record.
    if (field == kNoRef || field == ref)
        return;
    TXBKoggetto* link = resolveField(holder, field);
    if (isActiveSpecialLink(link) && link->Record().SpecialLink().Target() == ref)
        link->Record().SpecialLink().SetTarget(kNoRef);
}

// The reference table at the head of a prototype's main content: int32 L,
// then L / 4 references. Throws PropListStreamError when L does not fit.
std::size_t referenceTableEnd(const std::vector<std::uint8_t>& content)
{
    // With no content the end is 0, so loops that start at byte 4 do not run at all.
    if (content.empty())
        return 0;
    if (content.size() < 4)
        throw PropListStreamError("reference table cut short");
    (void)TOzPropLoader::definitionsOf(content);  // checks L against the content
    // The result is the offset just past the table, counting the four bytes of L. With L = 8 it is
    // 12, and the two references stand at 4 and 8.
    return 4 + std::size_t(ConstRecordView(std::span<const std::uint8_t>(content)).i32(0));
}

// Reads four bytes with the lowest first, so 01 02 00 00 gives 513. There is no bounds check: the
// caller's loop has to make sure that at + 4 does not pass the end.
std::int32_t i32At(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::int32_t(std::uint32_t(bytes[at]) | (std::uint32_t(bytes[at + 1]) << 8)
                        | (std::uint32_t(bytes[at + 2]) << 16) | (std::uint32_t(bytes[at + 3]) << 24));
}

// The counterpart of i32At: it writes the same byte order in place and leaves the length alone. It
// too relies on the caller for the bounds.
void setI32At(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = std::uint8_t(std::uint32_t(value) >> (8 * i));
}

// The references in a prototype's table, in table order. A failure in reading or checking gives an
// empty list, never a partial one, so callers see a damaged prototype as one without references.
std::vector<std::int32_t> prototypeRefs(const TXBKoggetto& prototype)
{
    std::vector<std::int32_t> refs;
    try {
        const std::vector<std::uint8_t> content = prototype.ReadMainContent();
        const std::size_t end = referenceTableEnd(content);
        // The condition at + 4 <= end leaves out a last piece shorter than four bytes when L is
        // not a multiple of 4.
        for (std::size_t at = 4; at + 4 <= end; at += 4)
            refs.push_back(i32At(content, at));
    } catch (const ContentReadError&) {
        return {};
    } catch (const PropListStreamError&) {
        return {};
    } catch (const RecordRangeError&) {
        return {};
    }
    return refs;
}

// The properties of a custom-component instance (multimedia object in
// state 6): definitions from its prototype, values from its own content.
std::vector<TProp> instanceProps(const TXBKoggetto& instance)
{
    // Callers test for state ComponentInstance first, because in that state the Media field names
    // the prototype. Missing content, a prototype of another kind or a stream that does not load
    // all give an empty list.
    if (!instance.HasMainContent() || !instance.Set())
        return {};
    const TXBKoggetto* prototype = instance.Set()->ObjectByRef(instance.Record().Multimedia().Media());
    if (!prototype || prototype->Kind() != custom || !prototype->HasMainContent())
        return {};
    std::vector<TProp> props;
    try {
        const std::vector<std::uint8_t> definitions = prototype->ReadMainContent();
        // The definitions have to be loaded before the values, since the instance's content holds
        // values for properties that the prototype declares. The properties are copied out because
        // the loader ends with this block.
        TOzPropLoader loader;
        loader.LoadDefinitions(TOzPropLoader::definitionsOf(definitions));
        loader.LoadValues(instance.ReadMainContent());
        for (std::size_t i = 0; i < loader.count(); ++i)
            props.push_back(loader.prop(i));
    } catch (const ContentReadError&) {
        return {};
    } catch (const PropListStreamError&) {
        return {};
    } catch (const RecordRangeError&) {
        return {};
    }
    return props;
}

// Reads a property value as a whole decimal number. Spaces around it are allowed, so " 42 " gives
// 42, while "12x", "+5" and blank text give nothing. The 64-bit result has room for a reference
// written signed or unsigned.
std::optional<std::int64_t> decimalValue(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Requiring the end pointer to reach the end of the text rejects values that merely begin with
    // a number.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// A property value holding the number of a reference, written signed or not.
bool propHolds(const TProp& prop, std::int32_t ref)
{
    // The reference -2 is found both as "-2" and as "4294967294", the same 32 bits read without a
    // sign.
    const auto value = decimalValue(prop.value);
    return value && (*value == ref || *value == std::int64_t(std::uint32_t(ref)));
}

// Properties of these types are compared with references other than pictures; for pictures,
// pictureRefersTo looks at type 7.
bool isReferenceProp(const TProp& prop) { return prop.type == 6 || prop.type == 8; }

// --- RefersTo

int refersTo(const TXBKoggetto& object, std::int32_t ref, Seen& seen);

// The first answer of the objects a page's markup embeds.
int embeddedRefersTo(const TXBKoggetto& page, std::int32_t ref, Seen& seen)
{
    // Asks each object named in the markup in turn and stops at the first answer that is not zero,
    // which relies on refNone being 0.
    for (const PageMarkupRef& tag : PageMarkupRefs(textOf(contentOf(page)))) {
        const TXBKoggetto* object = resolveMarkup(page, tag.ref);
        // Another page named in the text is a link, not a part of this page. Walking into it would
        // report what that page refers to as if this one did.
        if (!object || object->Kind() == testoHtml)
            continue;
        if (const int answer = refersTo(*object, ref, seen))
            return answer;
    }
    return refNone;
}

// Answers for picture references. Some fields hold the bare index and are compared directly; those
// that may carry a kind on top go through pictureIndexIs, which strips it and skips empty fields.
int pictureRefersTo(const TXBKoggetto& object, std::int32_t ref, Seen& seen)
{
    const std::int32_t index = RefIndex(ref);
    const ObjectRecord& r = object.Record();
    switch (object.Kind()) {
    case testoHtml:
        if (r.Page().BackgroundPicture() == index)
            return refPageBackground;
        return embeddedRefersTo(object, ref, seen);
    case tabellaHtml: {
        const std::vector<std::uint8_t> cells = contentOf(object);
        // The table's content is read as a row of 32-bit words, and a cell showing the picture
        // holds the word CellPictureWord makes from its index. A remainder shorter than four bytes
        // is ignored.
        for (std::size_t at = 0; at + 4 <= cells.size(); at += 4)
            if (i32At(cells, at) == CellPictureWord(index))
                return refTableBackground;
        return refNone;
    }
    case dbloc:
        return r.DataObject().PictureRef() == index ? refDataObject : refNone;
    case immagineNew: {
        const auto p = r.PlacedPicture();
        return p.Picture() == index || p.SecondPicture() == index || p.AltPicture() == index ? refInText : refNone;
    }
    case inputStat:
        return object.State() == StaticFieldStates::FloatingFrame && pictureIndexIs(r.StaticField().FramePicture(), index) ? refFloatingFrame
                                                                                           : refNone;
    case bottoneCGI:
        return pictureIndexIs(r.Button().Picture(), index) ? refFormButton : refNone;
    case multiMedia:
        // The alternative picture counts outside the component state. In that state the properties
        // are searched instead, and a type 7 value may be written as a full reference or as the
        // bare index.
        if (object.State() != MultimediaStates::ComponentInstance)
            return pictureIndexIs(r.Multimedia().AltPicture(), index) ? refAltPicture : refNone;
        for (const TProp& prop : instanceProps(object))
            if (prop.type == 7 && (propHolds(prop, MakeRef(immagine, index)) || propHolds(prop, index)))
                return refCustomInstance;
        return refNone;
    default:
        return refNone;
    }
}

// Gives the first way in which the object refers to R. The order of the tests decides the answer
// when several hold: script text comes first, then the keyword and picture cases, then the fields
// belonging to the object's kind.
int refersTo(const TXBKoggetto& object, std::int32_t ref, Seen& seen)
{
    // An object met a second time answers refNone, which ends cycles. Nothing is lost, because its
    // first visit has already given its answer or is still under way.
    if (object.IsFree() || !seen.insert(&object).second)
        return refNone;
    if (object.Kind() != custom && object.AuxContent()) {
        const std::string_view aux = textOf(*object.AuxContent());
        const std::string digits = hex8(ref);
        for (std::string_view marker : ObjectMarkers)
            if (aux.find(std::string(marker) + digits) != std::string_view::npos)
                return refScriptHtml;
    }

    const ObjectRecord& r = object.Record();
    // Keywords are held in page slots by index, without the kind, so the full reference is reduced
    // before comparing. A hit is reported as refInText although the markup is not searched.
    if (RefKind(ref) == keyword) {
        if (object.Kind() != testoHtml)
            return refNone;
        for (std::size_t i = 0; i < PageLayout::KeywordCount; ++i)
            if (r.Page().Keyword(i) == RefIndex(ref))
                return refInText;
        return refNone;
    }
    if (isPictureRef(ref))
        return pictureRefersTo(object, ref, seen);

    switch (object.Kind()) {
    case testoHtml: {
        const auto page = r.Page();
        // Links in the page's own fields win over tags in its markup, and a tag naming R directly
        // wins over one found through an embedded object.
        if (page.NextSlide() == ref)
            return refNextSlide;
        if (page.HeaderPage() == ref || page.FooterPage() == ref)
            return refHeaderFooter;
        for (const PageMarkupRef& tag : PageMarkupRefs(textOf(contentOf(object))))
            if (tag.ref == ref)
                return refInText;
        return embeddedRefersTo(object, ref, seen);
    }
    case speclink:
        return object.State() == SpecialLinkStates::ToTarget && r.SpecialLink().Target() == ref ? refSpecialLink : refNone;
    case shortObj:
        return object.State() == ShortObjectStates::LaunchWindow && fieldMatches(object, r.ShortObject().Value(), ref) ? refLaunchWindow : refNone;
    case custom: {
        // The table is searched for genLink references alone, which spares reading and checking
        // the prototype's content for other kinds.
        if (RefKind(ref) != genLink)
            return refNone;
        const std::vector<std::int32_t> refs = prototypeRefs(object);
        return std::find(refs.begin(), refs.end(), ref) != refs.end() ? refPrototype : refNone;
    }
    case dbloc:
        for (std::size_t i = 0; i < DataObjectLayout::LinkedRefCount; ++i)
            if (fieldMatches(object, r.DataObject().LinkedRef(i), ref))
                return refDataObject;
        return refNone;
    case immagineNew:
        for (std::size_t i = 0; i < PlacedPictureLayout::ZoneLinkCount; ++i)
            if (fieldMatches(object, r.PlacedPicture().ZoneLink(i), ref))
                return refPictureZone;
        return refNone;
    case inputStat:
        return object.State() == StaticFieldStates::FloatingFrame && fieldMatches(object, r.StaticField().FramePage(), ref) ? refFloatingFrame
                                                                                             : refNone;
    case bottoneCGI:
        return fieldMatches(object, r.Button().Link(), ref) ? refFormButton : refNone;
    case multiMedia: {
        const std::int32_t media = r.Multimedia().Media();
        // Outside the component state the medium may be reached through a special link. For an
        // instance, Media names the prototype, so it is compared directly, and the property values
        // are tried after it.
        if (object.State() != MultimediaStates::ComponentInstance)
            return fieldMatches(object, media, ref) ? refMultimedia : refNone;
        if (media == ref)
            return refCustomInstance;
        for (const TProp& prop : instanceProps(object))
            if (isReferenceProp(prop) && propHolds(prop, ref))
                return refCustomInstance;
        return refNone;
    }
    default:
        return refNone;
    }
}

// --- CollectLinkTargets

struct Collector {
    // The caller's own list: new targets are added at the end, and references it held before count
    // as already present.
    std::vector<std::int32_t>& list;
    // Objects whose content has been walked. It is kept apart from standIns because following a
    // special link to its target must not stop collect from later reading that link's own
    // attribute markers.
    Seen seen;
    Seen standIns;

    // Keeps the list free of duplicates and in the order in which targets are first met.
    void add(std::int32_t ref)
    {
        if (std::find(list.begin(), list.end(), ref) == list.end())
            list.push_back(ref);
    }

    // A reference and the object it names (when known). A special link of
    // state 1 stands for its target; one of another state for nothing.
    void target(std::int32_t ref, const TXBKoggetto* object)
    {
        if (ref == kNoRef)
            return;
        // A page-local number does not tell the kind of its object, so the kind comes from the
        // resolved object, and -1 rules it out when there is none. Other references carry their
        // kind and are listed even when the object was not found.
        const int kind = IsPageLocalRef(ref) ? (object ? object->Kind() : -1) : RefKind(ref);
        if (kind == testoHtml || kind == internetLink || kind == genLink) {
            add(ref);
        } else if (kind == speclink && isActiveSpecialLink(object) && standIns.insert(object).second) {
            // The next target is resolved from the special link, not from the object that led
            // here. Chains are followed to their end; two links naming each other stop at the
            // second visit because standIns already holds the first.
            const std::int32_t next = object->Record().SpecialLink().Target();
            target(next, next == kNoRef ? nullptr : resolveField(*object, next));
        }
    }

    // Shorthand for a reference stored in an object: it is resolved from that object, then judged
    // by target(). Empty fields pass through and are dropped there.
    void field(const TXBKoggetto& holder, std::int32_t ref) { target(ref, resolveField(holder, ref)); }

    void markers(const TXBKoggetto& object)
    {
        const std::vector<std::uint8_t>* aux = object.AuxContent();
        if (!aux)
            return;
        // The search begins where the attribute text starts, so bytes in front of it cannot be
        // taken for a marker.
        const std::string_view text = textOf(*aux).substr(AttrTextStart(*aux));
        for (std::string_view marker : LinkMarkers) {
            for (std::size_t pos = text.find(marker); pos != std::string_view::npos;
                 pos = text.find(marker, pos + 1)) {
                // A marker counts if eight hex digits follow it directly. One cut off by the end
                // of the text or followed by other characters is passed over, and the search goes
                // on one byte further.
                const std::size_t digits = pos + marker.size();
                if (text.size() < digits + 8
                    || !std::all_of(text.begin() + std::ptrdiff_t(digits), text.begin() + std::ptrdiff_t(digits + 8),
                                    isRefHex))
                    continue;
                std::size_t at = digits;
                if (const auto ref = HexToInt8(text, at))
                    field(object, *ref);
            }
        }
    }

    // Walks one object and gathers what it links to. Kinds without a case still have their
    // attribute markers read, and the Seen set makes a repeated visit return at once.
    void collect(const TXBKoggetto& object)
    {
        if (object.IsFree() || !seen.insert(&object).second)
            return;
        if (object.Kind() != custom)
            markers(object);
        const ObjectRecord& r = object.Record();
        switch (object.Kind()) {
        case testoHtml: {
            for (const PageMarkupRef& tag : PageMarkupRefs(textOf(contentOf(object)))) {
                const TXBKoggetto* embedded = resolveMarkup(object, tag.ref);
                // The tag may be a link itself, so its reference is judged first. After that the
                // object is walked for links of its own, such as a button's or a picture zone's;
                // other pages are listed but not entered.
                target(tag.ref, embedded);
                if (embedded && embedded->Kind() != testoHtml)
                    collect(*embedded);
            }
            const auto page = r.Page();
            field(object, page.NextSlide());
            field(object, page.HeaderPage());
            field(object, page.FooterPage());
            break;
        }
        case speclink:
            if (object.State() == SpecialLinkStates::ToTarget)
                field(object, r.SpecialLink().Target());
            break;
        case shortObj:
            if (object.State() == ShortObjectStates::LaunchWindow)
                field(object, r.ShortObject().Value());
            break;
        case custom:
            for (std::int32_t ref : prototypeRefs(object))
                field(object, ref);
            break;
        case dbloc:
            for (std::size_t i = 0; i < DataObjectLayout::LinkedRefCount; ++i)
                field(object, r.DataObject().LinkedRef(i));
            break;
        case immagineNew:
            for (std::size_t i = 0; i < PlacedPictureLayout::ZoneLinkCount; ++i)
                field(object, r.PlacedPicture().ZoneLink(i));
            break;
        case inputStat:
            if (object.State() == StaticFieldStates::FloatingFrame)
                field(object, r.StaticField().FramePage());
            break;
        case bottoneCGI:
            field(object, r.Button().Link());
            break;
        case multiMedia:
            // In state 6 this is the prototype, which is none of the kinds collected.
            field(object, r.Multimedia().Media());
            // Values are stored as decimal text. The casts bring both spellings to the same
            // reference: "4294967294" and "-2" give -2, while "-1" becomes kNoRef and is ignored.
            if (object.State() == MultimediaStates::ComponentInstance)
                for (const TProp& prop : instanceProps(object))
                    if (isReferenceProp(prop))
                        if (const auto value = decimalValue(prop.value))
                            field(object, std::int32_t(std::uint32_t(*value)));
            break;
        default:
            break;
        }
    }
};

// --- DropReferencesTo

void dropMarkers(TXBKoggetto& object, std::int32_t ref)
{
    const std::vector<std::uint8_t>* current = object.AuxContent();
    if (!current)
        return;
    // The edit is made on a copy and handed back through SetAuxContent when something was found,
    // so an object without a match is not written to.
    std::vector<std::uint8_t> aux = *current;
    const std::size_t start = AttrTextStart(aux);
    const std::string digits = hex8(ref);
    bool changed = false;
    for (std::string_view marker : ObjectMarkers) {
        const std::string wanted = std::string(marker) + digits;
        // The view stays valid while digits are overwritten because the buffer does not change
        // size. The marker itself remains, followed by eight f digits.
        const std::string_view text = textOf(aux);
        for (std::size_t pos = text.find(wanted, start); pos != std::string_view::npos;
             pos = text.find(wanted, pos + 1)) {
            overwriteDigits(aux, pos + marker.size());
            changed = true;
        }
    }
    if (changed)
        object.SetAuxContent(std::move(aux));
}

// Clears R from the document header. The empty value differs by field: the default header and
// footer pages and the background become -1, the contents and cover pages become 0.
void dropFromHeader(TXBKset& set, std::int32_t ref)
{
    RecordView h = set.Header();
    for (std::size_t at : {XBKheader::DefaultHeaderPageAt, XBKheader::DefaultFooterPageAt})
        if (h.i32(at) == ref)
            h.setI32(at, kNoRef);
    for (std::size_t at : {XBKheader::ContentsPageAt, XBKheader::CoverPageAt})
        if (h.i32(at) == ref)
            h.setI32(at, 0);
    // The header holds the background as a bare index, so the kind is put back before comparing.
    // The test for -1 keeps an empty field from being turned into a reference.
    const std::int32_t background = h.i32(XBKheader::BackgroundPictureAt);
    if (isPictureRef(ref) && background != kNoRef && MakeRef(immagine, background) == ref)
        h.setI32(XBKheader::BackgroundPictureAt, kNoRef);
}

// Sets a record field to -1 when it names R, and clears R in a special link
// it leads through.
template <class Get, class Set>
void dropField(const TXBKoggetto& holder, std::int32_t ref, Get get, Set set)
{
    // The field is read once, before any change. When it names neither R nor a special link
    // leading there, nothing is written.
    const std::int32_t value = get();
    if (value == ref)
        set(kNoRef);
    else
        clearStandIn(holder, value, ref);
}

void dropReferencesTo(TXBKoggetto& object, std::int32_t ref, Seen& seen);

// Takes R out of a page in two parts: the markup with the objects embedded in it, then the page's
// own record fields. If the markup cannot be read the first part finds no tags, but the fields are
// still cleared.
void dropFromPage(TXBKoggetto& page, std::int32_t ref, Seen& seen)
{
    std::vector<std::uint8_t> markup;
    bool readable = true;
    try {
        markup = page.ReadMainContent();
    } catch (const ContentReadError&) {
        readable = false;
    }
    // Tags that go, as (digits, what takes their place). A link to R ends
    // there: its text stays, as plain text. A picture that lost its image
    // goes with its character. Overwriting the digits would not do: a tag
    // of kind 0xFF reads as an object character, a blank the author never
    // typed.
    std::vector<std::pair<std::size_t, std::string_view>> dropped;
    Seen cleared;
    // The loop only notes which tags go. The markup stays untouched until it ends, so the digit
    // offsets found at the start hold throughout.
    for (const PageMarkupRef& tag : PageMarkupRefs(textOf(markup))) {
        if (tag.ref == ref) {
            dropped.emplace_back(tag.digits, kLinkEnd);
            continue;
        }
        TXBKoggetto* object = resolveMarkup(page, tag.ref);
        if (!object)
            continue;
        // An object emptied for an earlier tag no longer has a record that tells what it was.
        // Further tags naming the same object are therefore removed on the strength of this set.
        if (cleared.count(object)) {
            dropped.emplace_back(tag.digits, std::string_view());
            continue;
        }
        // The tag naming the special link stays in the text; what is cleared is the target inside
        // the link.
        if (isActiveSpecialLink(object) && object->Record().SpecialLink().Target() == ref)
            object->Record().SpecialLink().SetTarget(kNoRef);
        if (object->Kind() == testoHtml)
            continue;
        const bool placed = object->Kind() == immagineNew;
        // The picture field is read before the call because the call may clear it. A change from a
        // valid index to -1 shows that R was the main image; losing just the second or the
        // alternative picture does not remove the object.
        const std::int32_t before = placed ? object->Record().PlacedPicture().Picture() : kNoRef;
        dropReferencesTo(*object, ref, seen);
        if (placed && before != kNoRef && object->Record().PlacedPicture().Picture() == kNoRef) {
            dropped.emplace_back(tag.digits, std::string_view());
            object->Clear();
            cleared.insert(object);
        }
    }
    if (readable && !dropped.empty()) {
        // Goes from the last tag to the first, since a replacement changes the length and would
        // shift the offsets behind it. This needs the tags to be listed in text order.
        for (auto it = dropped.rbegin(); it != dropped.rend(); ++it) {
            // The digits start two bytes into the tag, after "<$". With digits at 12, bytes 10 to
            // 20 are erased and "<%>" goes in at 10, so the text behind moves eight bytes to the
            // left.
            const auto tagStart = std::ptrdiff_t(it->first - 2);
            const auto at = markup.erase(markup.begin() + tagStart, markup.begin() + tagStart + kRefTagLength);
            markup.insert(at, it->second.begin(), it->second.end());
        }
        page.SetMainContent(std::move(markup));
    }

    auto p = page.Record().Page();
    // The page stores its background as a bare index, so R must be known to be a picture first: an
    // object of another kind can have the same index.
    if (isPictureRef(ref) && p.BackgroundPicture() != kNoRef && p.BackgroundPicture() == RefIndex(ref))
        p.SetBackgroundPicture(kNoRef);
    if (p.NextSlide() == ref)
        p.SetNextSlide(kNoRef);
    if (p.HeaderPage() == ref)
        p.SetHeaderPage(kNoRef);
    if (p.FooterPage() == ref)
        p.SetFooterPage(kNoRef);
}

// Clears R in a prototype's reference table. Unlike the queries, it reports content it cannot read
// or check, because the reference could not be looked for there.
void dropFromPrototype(TXBKoggetto& prototype, std::int32_t ref)
{
    if (!prototype.HasMainContent())
        return;
    try {
        std::vector<std::uint8_t> content = prototype.ReadMainContent();
        const std::size_t end = referenceTableEnd(content);
        bool changed = false;
        // Entries are set to -1 rather than removed, so L stays correct and the later references
        // and the definitions keep their positions.
        for (std::size_t at = 4; at + 4 <= end; at += 4)
            if (i32At(content, at) == ref) {
                setI32At(content, at, kNoRef);
                changed = true;
            }
        if (changed)
            prototype.SetMainContent(std::move(content));
    } catch (const ContentReadError&) {
        prototype.Messages().ShowError("Error in custom comp.");
    } catch (const PropListStreamError&) {
        prototype.Messages().ShowError("Error in custom comp.");
    } catch (const RecordRangeError&) {
        prototype.Messages().ShowError("Error in custom comp.");
    }
}

// The changing counterpart of refersTo, with the same Seen rule: each object is handled once per
// walk. Pages call back into it for the objects they embed, and those objects clear their own
// fields.
void dropReferencesTo(TXBKoggetto& object, std::int32_t ref, Seen& seen)
{
    if (object.IsFree() || !seen.insert(&object).second)
        return;
    if (object.Kind() != custom)
        dropMarkers(object, ref);
    // This runs for each object visited, embedded ones included. Repeating it does no harm, since
    // a cleared header field no longer matches R.
    if (object.Set())
        dropFromHeader(*object.Set(), ref);

    const bool picture = isPictureRef(ref);
    const std::int32_t index = RefIndex(ref);
    // The first test matters because a bare index says nothing about kind: removing an object of
    // another kind with index 5 must leave picture 5 alone.
    auto dropPicture = [&](std::int32_t value, auto set) {
        if (picture && pictureIndexIs(value, index))
            set(kNoRef);
    };
    ObjectRecord& r = object.Record();
    switch (object.Kind()) {
    case testoHtml:
        if (RefKind(ref) == keyword) {
            // Keywords are named by index in the page's slots, not in its text.
            auto page = r.Page();
            for (std::size_t i = 0; i < PageLayout::KeywordCount; ++i)
                if (page.Keyword(i) == index)
                    page.SetKeyword(i, kNoRef);
            break;
        }
        dropFromPage(object, ref, seen);
        break;
    case tabellaHtml: {
        if (!picture)
            break;
        std::vector<std::uint8_t> cells;
        // The content is read directly rather than through contentOf, so a table that cannot be
        // read is left exactly as it is.
        try {
            cells = object.ReadMainContent();
        } catch (const ContentReadError&) {
            break;
        }
        bool changed = false;
        // A matching cell word becomes -1 in place; the number and order of the words do not
        // change. The content is stored again if at least one cell matched.
        for (std::size_t at = 0; at + 4 <= cells.size(); at += 4)
            if (i32At(cells, at) == CellPictureWord(index)) {
                setI32At(cells, at, kNoRef);
                changed = true;
            }
        if (changed)
            object.SetMainContent(std::move(cells));
        break;
    }
    case speclink:
        if (object.State() == SpecialLinkStates::ToTarget && r.SpecialLink().Target() == ref)
            r.SpecialLink().SetTarget(kNoRef);
        break;
    case shortObj:
        if (object.State() == ShortObjectStates::LaunchWindow) {
            // The typed accessor is a view on the record, so a value set through it changes the
            // object itself. The same holds for the accessors in the cases below.
            auto s = r.ShortObject();
            dropField(object, ref, [&] { return s.Value(); }, [&](std::int32_t v) { s.SetValue(v); });
        }
        break;
    case custom:
        dropFromPrototype(object, ref);
        break;
    case dbloc: {
        auto d = r.DataObject();
        for (std::size_t i = 0; i < d.LinkedRefCount; ++i)
            dropField(object, ref, [&] { return d.LinkedRef(i); }, [&](std::int32_t v) { d.SetLinkedRef(i, v); });
        if (picture && d.PictureRef() == index)
            d.SetPictureRef(kNoRef);
        break;
    }
    case immagineNew: {
        auto p = r.PlacedPicture();
        // These fields hold bare indices, so they are compared only when R is a picture. One
        // object may show the same picture in several of them, hence three separate tests.
        if (picture) {
            if (p.Picture() == index)
                p.SetPicture(kNoRef);
            if (p.SecondPicture() == index)
                p.SetSecondPicture(kNoRef);
            if (p.AltPicture() == index)
                p.SetAltPicture(kNoRef);
        }
        // Each zone is handled by itself: one naming R becomes -1, while one naming a special link
        // keeps it and the link loses its target.
        for (std::size_t i = 0; i < p.ZoneLinkCount; ++i)
            dropField(object, ref, [&] { return p.ZoneLink(i); }, [&](std::int32_t v) { p.SetZoneLink(i, v); });
        break;
    }
    case inputStat:
        if (object.State() == StaticFieldStates::FloatingFrame) {
            auto f = r.StaticField();
            dropPicture(f.FramePicture(), [&](std::int32_t v) { f.SetFramePicture(v); });
            dropField(object, ref, [&] { return f.FramePage(); }, [&](std::int32_t v) { f.SetFramePage(v); });
        }
        break;
    case bottoneCGI: {
        auto b = r.Button();
        dropField(object, ref, [&] { return b.Link(); }, [&](std::int32_t v) { b.SetLink(v); });
        dropPicture(b.Picture(), [&](std::int32_t v) { b.SetPicture(v); });
        break;
    }
    case multiMedia: {
        auto m = r.Multimedia();
        dropField(object, ref, [&] { return m.Media(); }, [&](std::int32_t v) { m.SetMedia(v); });
        dropPicture(m.AltPicture(), [&](std::int32_t v) { m.SetAltPicture(v); });
        break;
    }
    default:
        break;
    }
}

} // namespace

// Gives the reference by which the page's markup can name this object. For page-local kinds it is
// more than a query: an object not yet in the page's list is added to it and the page becomes its
// container.
std::int32_t TXBKoggetto::IsContainedIn(TXBKoggetto* page)
{
    if (!page) {
        Messages().ShowError("Bug calling IsContainedIn :( !");
        return -1;
    }
    const bool pageLocal = m_kind == internetLink || m_kind == speclink || (m_kind == shortObj && State() == ShortObjectStates::LaunchWindow);
    std::int32_t answer = GetRef();
    if (pageLocal) {
        // A registered link keeps the place it had in another page's list:
        // only this page's own list counts.
        const auto& held = std::as_const(*page).PageLocalObjects();
        // The index is checked against the list's size before it is used, and the entry must be
        // this very object, since a number from another page may point at something else here.
        const std::size_t at = std::size_t(RefIndex(m_localRef));
        if (IsPageLocalRef(m_localRef) && at < held.size() && held[at] == this) {
            answer = m_localRef;
        } else {
            auto& local = page->PageLocalObjects();
            // The object is appended first, so its index is the new size less one: the first
            // object in an empty list gets index 0.
            local.push_back(this);
            SetContainerPage(page);
            answer = MakePageLocalRef(std::int32_t(local.size() - 1));
        }
    }
    // Remembering the answer lets a second call for the same page find the entry again and return
    // the same number without adding the object twice.
    m_localRef = answer;
    return answer;
}

int TXBKoggetto::RefersTo(std::int32_t ref) const
{
    // Empty fields hold -1 as well, so searching for it would report a reference in nearly any
    // object.
    if (ref == kNoRef)
        return refNone;
    Seen seen;
    return refersTo(*this, ref, seen);
}

void TXBKoggetto::CollectLinkTargets(std::vector<std::int32_t>& list) const
{
    // The sets start empty for each call, so the walk is complete even when the caller gathers
    // several objects into one list.
    Collector collector{list, {}, {}};
    collector.collect(*this);
}

void TXBKoggetto::DropReferencesTo(std::int32_t ref)
{
    // Without this test, fields and markers that are already empty would be treated as matches.
    // The Seen set made below serves this one walk.
    if (ref == kNoRef)
        return;
    Seen seen;
    dropReferencesTo(*this, ref, seen);
}

} // namespace kq
