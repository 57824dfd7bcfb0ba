// Checking a selection stream whole before anything is made of it, and
// writing one from a box's selection.
#include "editor/SelectionStream.h"
#include "editor/ObjectSelectionStream.h"

#include "model/ObjectRef.h"
#include "model/ObjectStates.h"
#include "model/ObjectStream.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/XBKpicture.h"

#include "platform/RecordView.h"

#include <algorithm>
#include <unordered_set>

namespace kq {

// Turns selected paragraphs and the objects they refer to into one byte sequence, and splits such
// bytes back into views without creating an object. Reading goes through Cursor, whose bounds
// checks raise this error, and takes the links, the shared objects and the embedded objects in
// that order before the markup. SaveSelection and PlacedPictureCopyStream fill a Collector first,
// because each list's count precedes its items, and then write the lists in the same order. The
// two halves share no state but must agree on field order and on the closing 0 byte. Parsed parts
// point into the caller's bytes, which have to outlive them.
SelectionStreamError::SelectionStreamError() : std::runtime_error("Errore leggendo dati da stream!") {}

namespace {

// A forward reader over borrowed bytes. m_pos never passes the end, so left() cannot wrap below
// zero; take() is the one place that moves it.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::size_t pos() const { return m_pos; }
    std::size_t left() const { return m_bytes.size() - m_pos; }
    std::span<const std::uint8_t> take(std::size_t n)
    {
        // Comparing n with what is left, rather than adding it to m_pos, keeps a huge n from
        // wrapping round. A refused take leaves the position where it was.
        if (n > left())
            throw SelectionStreamError();
        const auto part = m_bytes.subspan(m_pos, n);
        m_pos += n;
        return part;
    }
    std::int32_t i32() { return ConstRecordView(take(4)).i32(0); }
    // A count of items each at least minSize bytes long.
    std::size_t count(std::size_t minSize)
    {
        const std::int32_t n = i32();
        // Dividing avoids the overflow n * minSize could have. With 100 bytes left and a minSize
        // of 30, a count of 3 passes and 4 throws. minSize must not be 0.
        if (n < 0 || std::size_t(n) > left() / minSize)
            throw SelectionStreamError();
        return std::size_t(n);
    }
    // A size field followed by that many bytes.
    std::span<const std::uint8_t> sized(std::size_t extra = 0)
    {
        const std::int32_t n = i32();
        if (n < 0)
            throw SelectionStreamError();
        // The extra bytes lie between the size field and the content and are not counted in the
        // size: a size of 10 with extra 4 moves 18 bytes in all, the size field included.
        take(extra);
        return take(std::size_t(n));
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
};

// An object stream as TXBKoggetto::LoadFromStream reads it, of the kind it
// is listed with.
std::span<const std::uint8_t> objectStream(Cursor& in, std::uint8_t kind, bool& otherKind)
{
    // The returned span runs from the fixed head to the end of the third sized field. Building it
    // from head.data() works because consecutive takes are adjacent in one buffer.
    const std::size_t start = in.pos();
    const auto head = in.take(kObjectStreamFixedSize);
    // A kind mismatch is only reported, not thrown, so the rest of the object is still consumed
    // and a lenient list can go on with the next one.
    otherKind = head[4] != kind;
    (void)in.sized();  // external file name
    (void)in.sized(4); // main content: size, 0, bytes
    (void)in.sized();  // auxiliary content
    return {head.data(), in.pos() - start};
}

bool isLinkKind(std::int32_t kind) { return kind == internetLink || kind == speclink || kind == shortObj; }

bool isSharedKind(std::int32_t kind) { return kind == immagine || kind == mappaClic || kind == stileParagrafo; }


// Only the low byte of a listed kind counts.
std::uint8_t listedKind(Cursor& in) { return std::uint8_t(std::uint32_t(in.i32()) & 0xFF); }

// A lenient list keeps an object of the wrong kind, marked unreadable, as
// long as its framing holds; any other list refuses the stream.
void readList(Cursor& in, std::vector<StreamObject>& list, bool withId, bool (*allowed)(std::int32_t),
              bool lenient = false)
{
    // The smallest possible item: 4 bytes of kind, 4 more for an old id, the fixed head, and 16
    // for three empty sized fields (three sizes of 4 bytes plus the 4 extra bytes of the main
    // content). Change it together with objectStream, or valid short items are refused.
    const std::size_t minSize = (withId ? 8 : 4) + kObjectStreamFixedSize + 16;
    const std::size_t n = in.count(minSize);
    // The count was already held against the bytes left, so a forged number cannot ask for a huge
    // reservation.
    list.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        StreamObject object;
        object.kind = listedKind(in);
        object.unreadable = !allowed(object.kind);
        object.oldId = withId ? in.i32() : -1;
        bool otherKind = false;
        // Read even when the kind is not allowed: only walking the framing tells where the next
        // item starts. Broken framing throws in a lenient list too.
        object.bytes = objectStream(in, object.kind, otherKind);
        object.unreadable = object.unreadable || otherKind;
        if (object.unreadable && !lenient)
            throw SelectionStreamError();
        list.push_back(object);
    }
}

// Counts the "<Z" openings without parsing the markup, which gives an upper bound for the
// paragraph count. "<Z S0 ><$FF000001>" gives 1.
std::size_t paragraphTags(std::string_view markup)
{
    std::size_t n = 0;
    for (std::size_t at = markup.find("<Z"); at != std::string_view::npos; at = markup.find("<Z", at + 2))
        ++n;
    return n;
}

} // namespace

// Looks at the first 4 bytes only and never throws, so an answer says nothing about whether the
// rest can be read.
std::optional<std::int32_t> SelectionStreamVersion(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    return ConstRecordView(bytes.first(4)).i32(0);
}

ParsedSelection ParseSelectionStream(std::span<const std::uint8_t> bytes)
{
    Cursor in(bytes);
    ParsedSelection parsed;
    parsed.version = in.i32();
    // Another version is not an error: the result carries that version with empty lists and
    // markup, and the caller has to look at version before using the rest. Fewer than 4 bytes have
    // already thrown above.
    if (parsed.version != kSelectionStreamVersion && parsed.version != kPictureStreamVersion)
        return parsed;
    readList(in, parsed.links, true, isLinkKind, true);
    readList(in, parsed.shared, false, isSharedKind);
    readList(in, parsed.embedded, true, [](std::int32_t kind) { return HasInlineView(kind); });
    const std::int32_t paragraphs = in.i32();
    const auto rest = in.take(in.left());
    const std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());
    // The markup ends at the first 0 byte; whatever follows it is ignored.
    const std::size_t end = text.find('\0');
    if (end == std::string_view::npos)
        throw SelectionStreamError();
    parsed.markup = text.substr(0, end);
    // The negative test comes first, since the cast would turn -1 into a huge number. A count of 2
    // with a single "<Z" throws, while a count below the number of tags passes.
    if (paragraphs < 0 || std::size_t(paragraphs) > paragraphTags(parsed.markup))
        throw SelectionStreamError();
    parsed.paragraphCount = paragraphs;
    return parsed;
}

// --- writing

namespace {

// Low byte first whatever the machine's byte order: 258 becomes 02 01 00 00. Shifting the unsigned
// value gives -1 as four FF bytes.
void appendStreamI32(std::vector<std::uint8_t>& out, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
}

// Keeps the order of first insertion, which becomes the order in the stream, and answers true only
// when the value is new. The search is linear.
template <typename T>
bool addOnceCounted(std::vector<T>& list, const T& value)
{
    if (std::find(list.begin(), list.end(), value) != list.end())
        return false;
    list.push_back(value);
    return true;
}

// Gathers what a stream must carry before a byte is written. Every list holds an object once, in
// the order it was met, and the pointers are borrowed from the document and the boxes.
struct Collector {
    TXBKset* document = nullptr;
    ParagraphHost* host = nullptr; // the page box: page-local references
    std::vector<std::pair<TXBKoggetto*, std::int32_t>> links; // object, reference it was found by
    std::vector<TXBKoggetto*> shared;
    std::vector<std::pair<TXBKoggetto*, std::int32_t>> embedded; // object, control index
    TXBKoggetto* firstPicture = nullptr;
    // The same objects as in links, for quick lookup. Both must be filled and cleared together, or
    // addLink drops links that are not in the list.
    std::unordered_set<const TXBKoggetto*> linkSet;
    // The reference of the last character looked at, kept across calls so that a link running on
    // into the next paragraph is not resolved again.
    std::int32_t lastLink = kNoRef;

    // Characters from .. to - 1 of p: embedded objects (with table cells
    // and backgrounds) and the page-local links.
    void characters(const TXBKparag& p, std::size_t from, std::size_t to)
    {
        // Clamped so that an end position beyond the text reads no character outside it; a start
        // at or after the end does nothing.
        to = std::min(to, p.text.size());
        for (std::size_t i = from; i < to; ++i) {
            // A link runs over many characters: its reference is looked at once.
            if (i < p.records.size() && p.records[i].link != lastLink) {
                lastLink = p.records[i].link;
                if (IsPageLocalRef(lastLink) && p.box)
                    if (TXBKoggetto* link = p.box->ResolveLocalLink(lastLink))
                        addLink(link, lastLink);
            }
            const EmbeddedObject* object = p.ObjectAt(i);
            if (!object)
                continue;
            // An object met again keeps the control index of its first occurrence. A table is
            // listed before the objects in its cells, because the cells are visited afterwards.
            if (TXBKoggetto* o = object->Object())
                if (std::none_of(embedded.begin(), embedded.end(), [o](const auto& e) { return e.first == o; }))
                    embedded.emplace_back(o, object->InlineIndex());
            if (const MarkupTable* table = object->TableView()) {
                for (TXBKoggetto* picture : table->BackgroundPictures())
                    if (picture)
                        addOnceCounted(shared, picture);
                // Cells are always taken whole, and a table within a cell is reached by the same
                // recursion.
                forEachCell(*table, [&](const TXBKparag& cell) { characters(cell, 0, cell.text.size()); });
            }
        }
    }

    template <typename Fn>
    static void forEachCell(const MarkupTable& table, Fn fn)
    {
        for (int r = 0; r < table.RowCount(); ++r)
            for (int c = 0; c < table.ColCount(); ++c)
                for (const TXBKparag* p : table.CellParagraphs(r, c))
                    if (p)
                        fn(*p);
    }

    // Collects the paragraph's style and then those of the cells of its tables, however deeply
    // nested. Needs the document; without one nothing is added.
    void styles(const TXBKparag& p)
    {
        if (document && p.style.Base())
            if (TXBKoggetto* style = document->GetObject(stileParagrafo, p.style.Base()->StyleIndex()))
                addOnceCounted(shared, style);
        for (std::size_t i = 0; i < p.text.size(); ++i)
            if (const EmbeddedObject* object = p.ObjectAt(i))
                if (const MarkupTable* table = object->TableView())
                    forEachCell(*table, [&](const TXBKparag& cell) { styles(cell); });
    }

    void picture(std::int32_t index)
    {
        // A negative index means no picture. The mask below keeps the low 24 bits, so 0x05000012
        // looks up object 0x12.
        if (!document || index < 0)
            return;
        TXBKoggetto* picture = document->GetObject(immagine, index & 0xFFFFFF);
        // firstPicture is set only when this call really added the picture, and a later one never
        // replaces it.
        if (picture && addOnceCounted(shared, picture) && !firstPicture)
            firstPicture = picture;
    }

    bool listed(const TXBKoggetto* object) const { return linkSet.count(object) != 0; }
    void addLink(TXBKoggetto* object, std::int32_t ref)
    {
        // The first reference an object was found by is the one written; a second reference to the
        // same object is dropped.
        if (linkSet.insert(object).second)
            links.emplace_back(object, ref);
    }
    TXBKoggetto* resolve(std::int32_t ref) const
    {
        // Page-local references mean something only in the box they came from, all others only in
        // the document. Without the matching owner the answer is nullptr and the link is left out.
        if (IsPageLocalRef(ref))
            return host ? host->ResolveLocalLink(ref) : nullptr;
        return document ? document->ObjectByRef(ref) : nullptr;
    }

    // A link reference met in a record: a special link's target chain comes
    // first (the depth bounds a chain that loops).
    void link(std::int32_t ref, int depth = 0)
    {
        // An object is listed only after its target returns, so listed() cannot stop a loop by
        // itself. With A leading to B and B to A, the calls nest to depth 64, the next returns
        // here, and on the way back each of the two is added once.
        if (ref == kNoRef || depth > 64)
            return;
        TXBKoggetto* object = resolve(ref);
        if (!object || (object->Kind() != internetLink && object->Kind() != speclink) || listed(object))
            return;
        if (object->Kind() == speclink) {
            const std::int32_t target = object->Record().SpecialLink().Target();
            // A link that names itself is not followed. A target that cannot be resolved does not
            // keep the special link itself from being listed.
            if (target != ref)
                link(target, depth + 1);
        }
        addLink(object, ref);
    }

    void embeddedReferences(TXBKoggetto& o)
    {
        const ObjectRecord& r = o.Record();
        switch (o.Kind()) {
        // The value is treated as a link reference in the LaunchWindow state only; in other states
        // it is not followed.
        case shortObj:
            if (o.State() == ShortObjectStates::LaunchWindow)
                link(r.ShortObject().Value());
            break;
        case dbloc:
            for (std::size_t i = 0; i < 4; ++i)
                link(r.DataObject().LinkedRef(i));
            picture(r.DataObject().PictureRef());
            break;
        case immagineNew: {
            const auto placed = r.PlacedPicture();
            for (std::size_t i = 0; i < placed.ZoneLinkCount; ++i)
                link(placed.ZoneLink(i));
            picture(placed.Picture());
            picture(placed.SecondPicture());
            picture(placed.AltPicture());
            break;
        }
        case bottoneCGI:
            if (r.Button().Picture() >= 0)
                picture(r.Button().Picture() & 0xFFFFFF);
            link(r.Button().Link());
            break;
        default:
            break;
        }
    }
};

// The links met, each with its place, then the shared objects, each after its kind.
void appendLinksAndShared(std::vector<std::uint8_t>& bytes, const Collector& c)
{
    // Field order has to match readList: links carry kind, reference and object, shared objects
    // have no reference. An empty list still writes its count of 0.
    appendStreamI32(bytes, std::int32_t(c.links.size()));
    for (const auto& [link, ref] : c.links) {
        appendStreamI32(bytes, link->Kind());
        appendStreamI32(bytes, ref);
        link->SaveToStream(bytes);
    }
    appendStreamI32(bytes, std::int32_t(c.shared.size()));
    for (TXBKoggetto* object : c.shared) {
        appendStreamI32(bytes, object->Kind());
        object->SaveToStream(bytes);
    }
}

// The file name of a placed picture that has no picture index (-1) but holds its own picture;
// empty in every other case. The kind is tested first, so PlacedPicture() is asked only of an
// immagineNew record.
std::string pictureFileOf(const TXBKoggetto& placed)
{
    if (placed.Kind() != immagineNew || placed.Record().PlacedPicture().Picture() != -1 || !placed.OwnPicture())
        return {};
    return placed.OwnPicture()->ImageNameL();
}

} // namespace

SavedSelection SaveSelection(const SelectionSource& source, std::vector<std::uint8_t>& out, std::uint8_t mode)
{
    SavedSelection result;
    if (!source.paragraphs)
        return result;
    const Paragraphs& ps = *source.paragraphs;
    const TXBKPos a = source.start;
    const TXBKPos b = source.end;
    // Checked before anything is collected, so a bad range returns with written false and out
    // untouched.
    if (a.paragraph < 0 || b.paragraph < 0 || size_t(a.paragraph) >= ps.size() || size_t(b.paragraph) >= ps.size() ||
        b.paragraph < a.paragraph)
        return result;

    Collector c;
    c.document = source.document;
    c.host = ps[size_t(a.paragraph)]->box;
    // Each paragraph's share of the selection, end exclusive. From (2, 5) to (4, 3), paragraph 2
    // runs from 5 to its end, 3 is taken whole and 4 gives characters 0 to 2. Negative characters
    // count as 0.
    const auto from = [&](std::int32_t i) { return i == a.paragraph ? std::size_t(std::max(a.character, 0)) : 0; };
    const auto to = [&](std::int32_t i) {
        return i == b.paragraph ? std::size_t(std::max(b.character, 0)) : ps[size_t(i)]->text.size();
    };
    for (std::int32_t i = a.paragraph; i <= b.paragraph; ++i)
        c.characters(*ps[size_t(i)], from(i), to(i));
    if (mode == kSaveComplete) {
        for (std::int32_t i = a.paragraph; i <= b.paragraph; ++i)
            c.styles(*ps[size_t(i)]);
        // The link list is rebuilt so that special links pass through link(), which puts their
        // targets ahead of them. Other links are added back directly, since link() would refuse a
        // shortObj. Without clearing linkSet every one of them would count as listed already.
        const auto direct = std::move(c.links);
        c.links.clear();
        c.linkSet.clear();
        for (const auto& [object, ref] : direct) {
            if (object->Kind() == speclink)
                c.link(ref);
            else
                c.addLink(object, ref);
        }
        // Runs after the direct links, so links and pictures named only inside object records
        // follow those found in the text.
        for (std::size_t i = 0; i < c.embedded.size(); ++i)
            c.embeddedReferences(*c.embedded[i].first);
        result.picture = c.firstPicture;
    }

    // Everything is built here and appended to out at the very end, so an exception from
    // SaveToStream leaves out unchanged.
    std::vector<std::uint8_t> bytes;
    appendStreamI32(bytes, kSelectionStreamVersion);
    appendLinksAndShared(bytes, c);
    appendStreamI32(bytes, std::int32_t(c.embedded.size()));
    for (const auto& [object, index] : c.embedded) {
        appendStreamI32(bytes, object->Kind());
        appendStreamI32(bytes, index);
        const std::string file = mode == kSaveComplete ? std::string() : pictureFileOf(*object);
        if (file.empty()) {
            object->SaveToStream(bytes);
        } else {
            // The file name goes into the stream's copy, never into the
            // live object.
            TXBKoggetto copy(object->Set());
            copy.Assign(*object);
            copy.SetHtmlAttr(kExternalFileAttr, file);
            copy.SaveToStream(bytes);
        }
    }
    // Both end paragraphs count: 2 to 4 writes 3. ParseSelectionStream refuses the stream if the
    // markup has fewer "<Z" than this.
    appendStreamI32(bytes, b.paragraph - a.paragraph + 1);
    std::string markup;
    for (std::int32_t i = a.paragraph; i <= b.paragraph; ++i) {
        const TXBKparag& p = *ps[size_t(i)];
        // Only the first and last paragraph can be cut. Note that WriteMarkup takes the end
        // position before the start.
        if (i != a.paragraph && i != b.paragraph)
            p.WriteMarkupAll(markup, TMarkupMode::mmStore);
        else
            p.WriteMarkup(markup, TMarkupMode::mmStore, std::int32_t(to(i)), std::int32_t(from(i)));
    }
    bytes.insert(bytes.end(), markup.begin(), markup.end());
    bytes.push_back(0);
    out.insert(out.end(), bytes.begin(), bytes.end());
    result.written = true;
    return result;
}

std::vector<std::uint8_t> PictureSelectionStream(TXBKoggetto& placedPicture)
{
    std::vector<std::uint8_t> bytes;
    appendStreamI32(bytes, kPictureStreamVersion);
    appendStreamI32(bytes, 0);
    TXBKoggetto* picture = nullptr;
    // A placed picture without a document, or whose picture is not found, still gives a stream,
    // with a shared count of 0.
    if (TXBKset* document = placedPicture.Set())
        picture = document->GetObject(immagine, placedPicture.Record().PlacedPicture().Picture());
    appendStreamI32(bytes, picture ? 1 : 0);
    if (picture) {
        appendStreamI32(bytes, immagine);
        picture->SaveToStream(bytes);
    }
    appendStreamI32(bytes, 1);
    appendStreamI32(bytes, immagineNew);
    // The control index 1 must agree with the 1 in the markup's <$FF000001>, which places the
    // image in its paragraph.
    appendStreamI32(bytes, 1);
    placedPicture.SaveToStream(bytes);
    appendStreamI32(bytes, 1);
    const std::string_view markup = "<Z S0 ><$FF000001>";
    bytes.insert(bytes.end(), markup.begin(), markup.end());
    bytes.push_back(0);
    return bytes;
}

std::vector<std::uint8_t> PlacedPictureCopyStream(TXBKoggetto& placedPicture, ParagraphHost* host)
{
    // Only links and shared pictures are gathered here; the embedded list stays empty, and the
    // image is written by hand below as control 1.
    Collector c;
    c.document = placedPicture.Set();
    c.host = host;
    const auto placed = std::as_const(placedPicture).Record().PlacedPicture();
    if (host)
        for (std::size_t i = 0; i < placed.ZoneLinkCount; ++i)
            c.link(placed.ZoneLink(i));
    // A picture used in more than one of the three places is written once.
    c.picture(placed.Picture());
    c.picture(placed.SecondPicture());
    c.picture(placed.AltPicture());

    std::vector<std::uint8_t> bytes;
    appendStreamI32(bytes, kPictureStreamVersion);
    appendLinksAndShared(bytes, c);
    appendStreamI32(bytes, 1);
    appendStreamI32(bytes, immagineNew);
    appendStreamI32(bytes, 1);
    if (const std::string file = pictureFileOf(placedPicture); !file.empty()) {
        // Into the stream's copy only: the copy leaves the document as it was.
        TXBKoggetto copy(placedPicture.Set());
        copy.Assign(placedPicture);
        copy.SetHtmlAttr(kExternalFileAttr, file);
        copy.SaveToStream(bytes);
    } else {
        placedPicture.SaveToStream(bytes);
    }
    appendStreamI32(bytes, 1);
    const std::string_view markup = "<Z S0 ><$FF000001>";
    bytes.insert(bytes.end(), markup.begin(), markup.end());
    bytes.push_back(0);
    return bytes;
}

// Wraps one object as control 1 in a single paragraph. The two zero counts mean that links, styles
// and pictures it refers to are not carried along.
std::vector<std::uint8_t> ObjectSelectionStream(TXBKoggetto& object)
{
    std::vector<std::uint8_t> bytes;
    appendStreamI32(bytes, kSelectionStreamVersion);
    appendStreamI32(bytes, 0);
    appendStreamI32(bytes, 0);
    appendStreamI32(bytes, 1);
    appendStreamI32(bytes, object.Kind());
    appendStreamI32(bytes, 1);
    object.SaveToStream(bytes);
    appendStreamI32(bytes, 1);
    std::string markup = "<Z S0 ><$FF000001>";
    // A table is followed by its cell block: every cell empty.
    if (object.Kind() == tabellaHtml) {
        // A table of 2 rows and 3 columns gets six "<T>". They do not count as paragraphs, so the
        // paragraph count stays 1.
        const auto table = std::as_const(object).Record().Table();
        for (int cell = 0; cell < int(table.Rows()) * int(table.Columns()); ++cell)
            markup += "<T>";
    }
    bytes.insert(bytes.end(), markup.begin(), markup.end());
    bytes.push_back(0);
    return bytes;
}

} // namespace kq
