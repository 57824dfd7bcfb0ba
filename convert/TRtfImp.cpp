// One RTF import run.
#include "convert/TRtfImp.h"

#include "model/ObjectRef.h"
#include "model/ObjectStates.h"
#include "model/TXBKset.h"
#include "model/u3UtilsNumbers.h"

#include <algorithm>
#include <unordered_map>

namespace kq {

// Owns or registers the objects an import makes, and writes the tags by which page text refers to
// them. The mode decides both: a file import registers objects in the document and tags them by
// reference, a paste keeps them here and tags them by list position. Pictures and links are looked
// up before new ones are added, so equal ones are shared. Bookmark links need an order of calls:
// FindBookmarks before the text is read, FieldLink and BookmarkAnchor while it is read,
// ResolvePageLinks once the pages are stored.
TRtfImp::TRtfImp(TXBKset& document, RtfImportOptions options, RtfImportTarget& target)
    : m_document(document), m_options(options), m_target(target), m_header(document),
      m_picturesBefore(document.ObjectCount(immagine))
{
}

TRtfImp::~TRtfImp()
{
    // The page is held by a bare pointer, so it must outlive the run. One without content yet ends
    // up holding just the zero byte.
    if (!m_contentsPage)
        return;
    std::vector<std::uint8_t> content;
    if (const auto* now = m_contentsPage->MainMemory())
        content = *now;
    content.push_back(0);
    m_contentsPage->SetMainContent(std::move(content));
}

TXBKoggetto* TRtfImp::AddObject(std::unique_ptr<TXBKoggetto> object, std::int32_t& position)
{
    // The position counts m_objects, not m_owned: in clipboard mode m_owned also takes the links
    // of FieldLink, which have their own numbering in m_links.
    position = std::int32_t(m_objects.size());
    TXBKoggetto* kept;
    if (m_options.clipboardMode) {
        kept = object.get();
        m_owned.push_back(std::move(object));
    } else {
        kept = TXBKoggetto::Register(std::move(object));
    }
    m_objects.push_back(kept);
    return kept;
}

namespace {

std::size_t contentHash(const TXBKoggetto& image)
{
    const std::vector<std::uint8_t>* bytes = image.MainMemory();
    if (!bytes)
        return 0;
    return std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

} // namespace

TXBKoggetto* TRtfImp::FindEqualPicture(const TXBKoggetto& image) const
{
    // Only the pictures that were there at the start are compared one by one; those added since
    // are found through m_pictures. Equal hashes merely pick candidates, and SameAs decides.
    for (std::int32_t i = 0; i < m_picturesBefore; ++i) {
        TXBKoggetto* candidate = m_document.GetObject(immagine, i);
        if (candidate && candidate->SameAs(image))
            return candidate;
    }
    const auto [from, to] = m_pictures.equal_range(contentHash(image));
    for (auto it = from; it != to; ++it) {
        if (it->second->SameAs(image))
            return it->second;
    }
    return nullptr;
}

TXBKoggetto* TRtfImp::RegisterPicture(std::unique_ptr<TXBKoggetto> image)
{
    // The hash has to be taken first, as the image is moved away on the next line.
    const std::size_t hash = contentHash(*image);
    TXBKoggetto* kept = TXBKoggetto::Register(std::move(image));
    m_pictures.emplace(hash, kept);
    return kept;
}

std::string TRtfImp::InlineTag(const TXBKoggetto& object, std::int32_t position) const
{
    // Position 26 gives "<$FF00001a>". The mask keeps the number to the six digits left after
    // "FF".
    if (m_options.clipboardMode)
        return "<$FF" + IntToHexLower(std::uint32_t(position) & 0xFFFFFF, 6) + ">";
    return "<$" + IntToHexLower(std::uint32_t(object.GetRef()), 8) + ">";
}

namespace {

// The longest address a link record holds.
constexpr std::size_t kRtfAddressMax = 127;

} // namespace

void TRtfImp::FindBookmarks(std::string_view rtf)
{
    if (m_options.clipboardMode)
        return;
    m_bookmarkNames = FindRtfBookmarkNames(rtf);
    const std::int32_t pages = m_document.ObjectCount(testoHtml);
    m_pagesBefore.assign(std::size_t(std::max(pages, 0)), false);
    for (std::int32_t i = 0; i < pages; ++i) {
        const TXBKoggetto* page = m_document.GetObject(testoHtml, i);
        // A slot that was free counts as not in use, so ResolvePageLinks also scans a page the run
        // puts there.
        m_pagesBefore[std::size_t(i)] = page && !page->IsFree();
    }
}

TXBKoggetto* TRtfImp::FieldLink(std::string_view instruction)
{
    const RtfHyperlink target = ParseHyperlinkInstruction(instruction);
    std::int32_t position = 0;
    if (!target.bookmark.empty()) {
        if (!m_bookmarkNames.bookmarks.contains(target.bookmark))
            return nullptr;
        // All fields that name one bookmark share one link object. It has no target until
        // ResolvePageLinks sets it, because the page that holds the anchor may not have been read
        // yet.
        Bookmark& mark = m_bookmarks[target.bookmark];
        if (!mark.link) {
            auto link = std::make_unique<TXBKoggetto>(&m_document);
            (void)link->SetType(speclink);
            link->Clear();
            link->SetInUse();
            link->SetState(SpecialLinkStates::ToTarget);
            auto fields = link->Record().SpecialLink();
            fields.SetTarget(kNoRef);
            fields.SetAnchor(-1);
            fields.SetTargetMode(0);
            mark.link = AddObject(std::move(link), position);
        }
        return mark.link;
    }
    if (!IsWebOrMailAddress(target.address))
        return nullptr;
    // Cut before the lookup, so the key is the address as the link holds it; addresses that differ
    // only after 127 characters share one link.
    const std::string address = target.address.substr(0, kRtfAddressMax);
    if (const auto known = m_addresses.find(address); known != m_addresses.end())
        return known->second;
    std::unique_ptr<TXBKoggetto> link = m_document.NewInternetLink(address);
    TXBKoggetto* kept = nullptr;
    if (m_options.clipboardMode) {
        // The paste makes it a link of the page it goes into.
        kept = link.get();
        m_owned.push_back(std::move(link));
        m_links.push_back(kept);
    } else {
        kept = m_document.FindEqualObject(*link);
        if (!kept)
            kept = AddObject(std::move(link), position);
    }
    m_addresses.emplace(address, kept);
    return kept;
}

std::string TRtfImp::LinkTag(const TXBKoggetto& link) const
{
    std::int32_t ref = link.GetRef();
    if (m_options.clipboardMode) {
        const auto at = std::find(m_links.begin(), m_links.end(), &link);
        // The link must be one FieldLink gave in this run, since its index in m_links becomes the
        // reference.
        ref = MakePageLocalRef(std::int32_t(at - m_links.begin()));
    }
    return "<$" + IntToHexLower(std::uint32_t(ref), 8) + ">";
}

TXBKoggetto* TRtfImp::BookmarkAnchor(std::string_view name)
{
    if (m_options.clipboardMode || !m_bookmarkNames.linked.contains(name))
        return nullptr;
    Bookmark& mark = m_bookmarks[std::string(name)];
    if (mark.anchor)
        return nullptr;  // placed already
    // Numbers start at 1. The anchor object carries the number and ResolvePageLinks copies it into
    // the link, which is how the two match.
    mark.number = ++m_anchorsMade;
    auto anchor = std::make_unique<TXBKoggetto>(&m_document);
    (void)anchor->SetType(shortObj);
    anchor->Clear();
    anchor->SetInUse();
    anchor->SetState(ShortObjectStates::Anchor);
    anchor->Record().ShortObject().SetValue(mark.number);
    std::int32_t position = 0;
    mark.anchor = AddObject(std::move(anchor), position);
    return mark.anchor;
}

void TRtfImp::ResolvePageLinks()
{
    // Only bookmarks with both an anchor and a link take part. The pointers stay good because
    // nothing is added to m_bookmarks here.
    std::unordered_map<std::int32_t, Bookmark*> anchors;
    for (auto& [name, mark] : m_bookmarks)
        if (mark.anchor && mark.link)
            anchors.emplace(mark.anchor->GetRef(), &mark);
    if (anchors.empty())
        return;
    const std::int32_t pages = m_document.ObjectCount(testoHtml);
    for (std::int32_t i = 0; i < pages; ++i) {
        TXBKoggetto* page = m_document.GetObject(testoHtml, i);
        if (!page || page->IsFree() || (std::size_t(i) < m_pagesBefore.size() && m_pagesBefore[std::size_t(i)]))
            continue;
        const std::vector<std::uint8_t>* bytes = page->MainMemory();
        if (!bytes)
            continue;
        const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        for (std::size_t at = 0; (at = text.find("<$", at)) != std::string_view::npos; at += 2) {
            // A tag is 11 characters: "<$", eight lower-case hex digits and ">". For "<$0000012c>"
            // the loop below builds the reference 300. Anything else that starts with "<$" is
            // passed over.
            if (at + 11 > text.size() || text[at + 10] != '>')
                continue;
            std::uint32_t ref = 0;
            bool hex = true;
            for (std::size_t k = at + 2; k < at + 10 && hex; ++k) {
                const char c = text[k];
                const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
                hex = digit >= 0;
                ref = ref << 4 | std::uint32_t(std::max(digit, 0));
            }
            const auto found = hex ? anchors.find(std::int32_t(ref)) : anchors.end();
            if (found == anchors.end())
                continue;
            auto fields = found->second->link->Record().SpecialLink();
            // If an anchor's tag stands on more than one page, the last page scanned wins.
            fields.SetTarget(page->GetRef());
            fields.SetAnchor(found->second->number);
        }
    }
}

} // namespace kq
