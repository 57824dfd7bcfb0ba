// Rewriting the references of a stream from another document before it is
// pasted: the stream is read whole, its link and embedded objects are
// rewritten where they name the source, new links for other pages join the
// stream's link list under page-local references of their own, and the
// markup's link tags follow.
#include "editor/ForeignSelection.h"

#include "editor/SelectionStream.h"
#include "model/ObjectRef.h"
#include "model/ObjectStates.h"
#include "model/ObjectStream.h"
#include "model/PageMarkup.h"
#include "model/PageObjectFields.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"

#include <algorithm>
#include <map>
#include <memory>

namespace kq {

namespace {

void appendI32(std::vector<std::uint8_t>& out, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
}

// One listed object: its bytes as read, or the object they were rewritten into.
struct Entry {
    std::uint8_t kind = 0;
    std::int32_t id = -1;
    std::span<const std::uint8_t> bytes;
    std::unique_ptr<TXBKoggetto> object;
    // Passed on as it came: the paste drops it with its box.
    bool unreadable = false;

    void write(std::vector<std::uint8_t>& out, bool withId) const
    {
        appendI32(out, kind);
        if (withId)
            appendI32(out, id);
        if (object)
            object->SaveToStream(out);
        else
            out.insert(out.end(), bytes.begin(), bytes.end());
    }
};

bool carriesLinks(std::uint8_t kind)
{
    return kind == internetLink || kind == speclink || kind == shortObj || kind == dbloc || kind == immagineNew
           || kind == bottoneCGI;
}

class Adopter {
public:
    Adopter(const ParsedSelection& parsed, const ForeignOrigin& origin) : m_origin(origin)
    {
        for (const StreamObject& o : parsed.links) {
            m_links.push_back(Entry {o.kind, o.oldId, o.bytes, nullptr, o.unreadable});
            if (IsPageLocalRef(o.oldId))
                m_nextLocal = std::max(m_nextLocal, RefIndex(o.oldId) + 1);
            m_carried.emplace(o.oldId, o.oldId);
        }
        for (const StreamObject& o : parsed.shared) {
            m_shared.push_back(Entry {o.kind, -1, o.bytes, nullptr, false});
            // The paste maps shared objects by the reference they were known by.
            const std::int32_t known = loaded(o.kind, o.bytes)->GetRef();
            m_carried.emplace(known, known);
        }
        for (const StreamObject& o : parsed.embedded)
            m_embedded.push_back(Entry {o.kind, o.oldId, o.bytes, nullptr, false});
    }

    void rewriteObjects()
    {
        // The list grows while it is walked: new links are rewritten as they come.
        for (std::size_t i = 0; i < m_links.size(); ++i)
            rewrite(m_links, i);
        for (std::size_t i = 0; i < m_embedded.size(); ++i)
            rewrite(m_embedded, i);
    }

    std::string rewriteMarkup(std::string markup)
    {
        const std::vector<PageMarkupRef> refs = PageMarkupRefs(markup);
        for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
            const std::int32_t now = map(it->ref);
            if (now == it->ref)
                continue;
            if (now == kNoRef)
                EndLinkAt(markup, *it);
            else
                WriteRefDigits(markup, it->digits, now);
        }
        return markup;
    }

    void write(std::vector<std::uint8_t>& out, std::int32_t version, std::int32_t paragraphs, const std::string& markup)
    {
        appendI32(out, version);
        appendI32(out, std::int32_t(m_links.size()));
        for (const Entry& e : m_links)
            e.write(out, true);
        appendI32(out, std::int32_t(m_shared.size()));
        for (const Entry& e : m_shared)
            e.write(out, false);
        appendI32(out, std::int32_t(m_embedded.size()));
        for (const Entry& e : m_embedded)
            e.write(out, true);
        appendI32(out, paragraphs);
        out.insert(out.end(), markup.begin(), markup.end());
        out.push_back(0);
    }

private:
    std::unique_ptr<TXBKoggetto> loaded(std::uint8_t kind, std::span<const std::uint8_t> bytes) const
    {
        std::unique_ptr<TXBKoggetto> object = m_origin.source->MakeObjectOfKind(kind);
        object->SetSet(m_origin.source);
        std::size_t pos = 0;
        if (!object->LoadFromStream(bytes, pos))
            throw SelectionStreamError();
        return object;
    }

    // By index: following a field may add links to the list.
    void rewrite(std::vector<Entry>& list, std::size_t i)
    {
        if (!carriesLinks(list[i].kind) || list[i].unreadable)
            return;
        bool changed = list[i].object != nullptr;
        std::unique_ptr<TXBKoggetto> object =
            changed ? std::move(list[i].object) : loaded(list[i].kind, list[i].bytes);
        RewriteObjectRefFields(*object, true, [&](std::int32_t value) {
            const std::int32_t now = map(value);
            changed = changed || now != value;
            return now;
        });
        if (changed)
            list[i].object = std::move(object);
    }

    // A new link of the stream under a page-local reference of its own.
    std::int32_t addLink(std::unique_ptr<TXBKoggetto> link)
    {
        const std::int32_t id = MakePageLocalRef(m_nextLocal++);
        const std::uint8_t kind = link->Kind();
        m_links.push_back(Entry {kind, id, {}, std::move(link), false});
        return id;
    }

    // The album file registered in the target (an equal one reused).
    std::int32_t adoptFile(TXBKoggetto& original)
    {
        std::vector<std::uint8_t> bytes;
        original.SaveToStream(bytes);
        std::unique_ptr<TXBKoggetto> copy = m_origin.target->MakeObjectOfKind(original.Kind());
        copy->SetSet(m_origin.target);
        std::size_t pos = 0;
        if (!copy->LoadFromStream(bytes, pos))
            return kNoRef;
        if (TXBKoggetto* equal = m_origin.target->FindEqualObject(*copy); equal && !equal->IsFree())
            return equal->GetRef();
        return TXBKoggetto::Register(std::move(copy), -1)->GetRef();
    }

    std::int32_t map(std::int32_t ref)
    {
        if (ref == kNoRef || IsPageLocalRef(ref) || IsInlineRef(ref) || ref < 0)
            return ref;
        if (const auto known = m_carried.find(ref); known != m_carried.end())
            return known->second;
        const std::int32_t now = adopt(ref);
        m_carried.emplace(ref, now);
        return now;
    }

    std::int32_t adopt(std::int32_t ref)
    {
        TXBKoggetto* object = m_origin.source->ObjectByRef(ref);
        if (!object || object->IsFree())
            return kNoRef;
        switch (object->Kind()) {
        case testoHtml: {
            if (object->Index() == m_origin.broughtPage && m_origin.receivingPage >= 0)
                return MakeRef(testoHtml, m_origin.receivingPage);
            const std::string address = m_origin.pageAddress ? m_origin.pageAddress(object->Index()) : std::string();
            if (address.empty())
                return kNoRef;
            return addLink(m_origin.target->NewInternetLink(address));
        }
        case internetLink:
        case speclink:
        case shortObj: {
            if (object->Kind() == shortObj && object->State() != ShortObjectStates::LaunchWindow)
                return kNoRef;
            auto copy = std::make_unique<TXBKoggetto>(m_origin.source);
            copy->Assign(*object);
            // Known before its own fields are followed: a chain that comes back ends here.
            const std::int32_t id = addLink(std::move(copy));
            m_carried.emplace(ref, id);
            return id;
        }
        case zipLink:
        case genLink:
            return adoptFile(*object);
        default:
            return kNoRef;
        }
    }

    const ForeignOrigin& m_origin;
    std::vector<Entry> m_links;
    std::vector<Entry> m_shared;
    std::vector<Entry> m_embedded;
    std::map<std::int32_t, std::int32_t> m_carried;
    std::int32_t m_nextLocal = 0;
};

} // namespace

std::vector<std::uint8_t> AdoptForeignSelection(std::span<const std::uint8_t> stream, const ForeignOrigin& origin)
{
    const ParsedSelection parsed = ParseSelectionStream(stream);
    if ((parsed.version != kSelectionStreamVersion && parsed.version != kPictureStreamVersion) || !origin.source
        || !origin.target)
        return {stream.begin(), stream.end()};
    Adopter adopter(parsed, origin);
    adopter.rewriteObjects();
    const std::string markup = adopter.rewriteMarkup(std::string(parsed.markup));
    std::vector<std::uint8_t> out;
    adopter.write(out, parsed.version, parsed.paragraphCount, markup);
    return out;
}

} // namespace kq
