// Walks over a paragraph that collect what other parts of the program need:
// embedded objects, styles and names. Each goes into the cells of tables.
#include "editor/Paragraph.h"
#include "model/TXBKoggetto.h"
#include "platform/CaseFold.h"

#include <algorithm>

namespace kq {

namespace {

// Gathers what a paragraph refers to: object indices, objects, pictures, styles and names. Each
// collecting method steps through the characters, asks ObjectAt what is embedded there, and for a
// table calls itself on the cells' paragraphs through forEachCellParagraph, so nested tables are
// reached as well. Results are appended to the caller's lists, while ReleaseObjectIndices takes
// entries out of one. A start and end limit the outer paragraph alone; cells are walked whole.
template <typename T>
void addOnce(std::vector<T>& list, const T& value)
{
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

// Characters start .. end - 1 of p, end -1 or beyond the text: to its end.
std::pair<size_t, size_t> range(const TXBKparag& p, std::int32_t start, std::int32_t end)
{
    const size_t length = p.text.size();
    const size_t to = end < 0 || size_t(end) > length ? length : size_t(end);
    // Start is held to the end already found, so for 10 characters a start of 12 gives the empty
    // range 10 to 10.
    const size_t from = start < 0 ? 0 : std::min(size_t(start), to);
    return {from, to};
}

template <typename Fn>
void forEachCellParagraph(const MarkupTable& table, Fn fn)
{
    for (int r = 0; r < table.RowCount(); ++r)
        for (int c = 0; c < table.ColCount(); ++c)
            for (const TXBKparag* p : table.CellParagraphs(r, c))
                if (p)
                    fn(*p);
}

bool isLocalLink(std::int32_t link)
{
    // The top byte holds the kind. The cast to unsigned keeps the shift from dragging the sign
    // along, and -1 is ruled out before its top byte can be taken for a kind.
    return link != -1 && (std::uint32_t(link) >> 24) == kLocalLinkKind;
}

} // namespace

// An object's index comes before those inside its cells, and repeated indices are kept.
void TXBKparag::CollectObjectRefs(std::vector<std::int32_t>& list, std::int32_t start, std::int32_t end) const
{
    const auto [from, to] = range(*this, start, end);
    for (size_t i = from; i < to; ++i) {
        const EmbeddedObject* object = ObjectAt(i);
        if (!object)
            continue;
        list.push_back(object->InlineIndex());
        if (const MarkupTable* table = object->TableView())
            forEachCellParagraph(*table, [&](const TXBKparag& p) { p.CollectObjectRefs(list, 0, -1); });
    }
}

void TXBKparag::ReleaseObjectIndices(std::vector<std::int32_t>& list) const
{
    for (size_t i = 0; i < text.size(); ++i) {
        const EmbeddedObject* object = ObjectAt(i);
        if (!object)
            continue;
        // Takes out one entry for each object met, so an index listed twice stays listed once; an
        // index not in the list is passed over.
        auto it = std::find(list.begin(), list.end(), object->InlineIndex());
        if (it != list.end())
            list.erase(it);
        if (const MarkupTable* table = object->TableView())
            forEachCellParagraph(*table, [&](const TXBKparag& p) { p.ReleaseObjectIndices(list); });
    }
}

// Note that end comes before start in the parameters. Embedded objects are appended at each
// occurrence, while background pictures and linked objects are listed once.
void TXBKparag::CollectRangeObjects(std::vector<TXBKoggetto*>& objects, std::vector<TXBKoggetto*>& pictures,
                                    std::int32_t end, std::int32_t start,
                                    std::vector<TXBKoggetto*>& linkObjects) const
{
    const auto [from, to] = range(*this, start, end);
    for (size_t i = from; i < to; ++i) {
        // There may be fewer records than characters, hence the check of the index before the link
        // is read.
        if (i < records.size() && isLocalLink(records[i].link) && box)
            if (TXBKoggetto* linked = box->ResolveLocalLink(records[i].link))
                addOnce(linkObjects, linked);
        const EmbeddedObject* object = ObjectAt(i);
        if (!object)
            continue;
        if (TXBKoggetto* o = object->Object())
            objects.push_back(o);
        if (const MarkupTable* table = object->TableView()) {
            for (TXBKoggetto* picture : table->BackgroundPictures())
                if (picture)
                    addOnce(pictures, picture);
            forEachCellParagraph(*table, [&](const TXBKparag& p) {
                p.CollectRangeObjects(objects, pictures, -1, 0, linkObjects);
            });
        }
    }
}

void TXBKparag::CollectStyles(std::vector<const StyleBase*>& list) const
{
    if (const StyleBase* base = style.Base())
        addOnce(list, base);
    for (size_t i = 0; i < text.size(); ++i)
        if (const EmbeddedObject* object = ObjectAt(i))
            if (const MarkupTable* table = object->TableView())
                forEachCellParagraph(*table, [&](const TXBKparag& p) { p.CollectStyles(list); });
}

void TXBKparag::CollectHtmlNames(HtmlNames& names) const
{
    // Compares objects and not names, so a link spread over many characters gives one entry, while
    // two objects with the same name both get in.
    const auto listed = [&](const TXBKoggetto* o) {
        return std::any_of(names.begin(), names.end(), [o](const auto& entry) { return entry.second == o; });
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (i < records.size() && isLocalLink(records[i].link) && box) {
            TXBKoggetto* linked = box->ResolveLocalLink(records[i].link);
            if (linked && !listed(linked))
                names.emplace_back(linked->GetHtmlName(), linked);
        }
        const EmbeddedObject* object = ObjectAt(i);
        if (!object)
            continue;
        if (TXBKoggetto* o = object->Object()) {
            std::string name = toLower1252(o->GetHtmlName());
            if (!name.empty())
                names.emplace_back(std::move(name), o);
        }
        if (const MarkupTable* table = object->TableView())
            forEachCellParagraph(*table, [&](const TXBKparag& p) { p.CollectHtmlNames(names); });
    }
}

} // namespace kq
