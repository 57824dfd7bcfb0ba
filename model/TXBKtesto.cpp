/*
 * Manages a page's working state, its embedded objects and its screen and print views. The state
 * is made on the first write, while readers share an empty one. To show a page, a box is made, the
 * inline objects get their views, their indices are written into the page's markup in memory, and
 * only then is the text loaded. Clearing a page also clears the embedded objects its markup names.
 * The rest finds neighbouring pages within a group and replaces old references in the markup by
 * new ones.
 */
#include "model/TXBKtesto.h"

#include "model/PageMarkup.h"
#include "model/PageViews.h"
#include "model/TXBKset.h"

#include "platform/CaseFold.h"
#include "platform/RecordView.h"

#include <algorithm>
#include <utility>

#include <unordered_map>

namespace kq {

namespace {

// Kinds whose objects a page's markup embeds and that belong to the page.
bool isOwnedEmbeddedKind(int kind)
{
    // The range test depends on the order of the kind values: a kind added between inputStat and
    // multiMedia is cleared along with its page.
    return kind == tabellaHtml || kind == speclink || kind == shortObj || kind == dbloc || kind == immagineNew
           || (kind >= inputStat && kind <= multiMedia);
}

} // namespace

TXBKtesto::TXBKtesto() : TXBKtesto(nullptr) {}

TXBKtesto::TXBKtesto(TXBKset* set) : TXBKoggetto(set)
{
    (void)SetType(testoHtml);
}

TXBKtesto::~TXBKtesto()
{
    FreeHeaderFooter();
    FreeLocalObjects();
}

const TXBKtesto::WorkingState& TXBKtesto::Working() const
{
    // One empty state serves the pages that have none, so reading allocates nothing.
    static const WorkingState none;
    return m_working ? *m_working : none;
}

TXBKtesto::WorkingState& TXBKtesto::Work() const
{
    // Const callers come here too: GetImportName, for one, can create the state.
    if (!m_working)
        m_working = std::make_unique<WorkingState>();
    return *m_working;
}

void TXBKtesto::FreeLocalObjects()
{
    // Most pages have none: asking the list for writing would make it.
    if (std::as_const(*this).PageLocalObjects().empty())
        return;
    // Unregistered objects are deleted here. Registered ones are not: a speclink or shortObj is
    // cleared, another kind just leaves the list.
    for (TXBKoggetto*& object : PageLocalObjects()) {
        if (!object)
            continue;
        if (!object->Registered())
            delete object;  // the list owns what is not registered
        else if (object->Kind() == speclink || object->Kind() == shortObj)
            object->Clear();
        object = nullptr;
    }
    PageLocalObjects().clear();
}

void TXBKtesto::Clear()
{
    // Only a registered page takes its embedded objects along; a page outside the document's lists
    // must not clear objects through the references in its markup.
    if (Registered() && HasMainContent() && Set()) {
        std::vector<std::uint8_t> markup;
        try {
            markup = ReadMainContent();
        } catch (const ContentReadError&) {
            // With unreadable content no embedded object can be named, but the page itself is
            // still cleared.
            markup.clear();
        }
        for (const PageMarkupRef& tag : PageMarkupRefs(AsText(markup))) {
            if (!isOwnedEmbeddedKind(RefKind(tag.ref)))
                continue;
            // A tag may name nothing, or the page itself, which would make Clear call itself
            // without end.
            if (TXBKoggetto* object = Set()->ObjectByRef(tag.ref); object && object != this)
                object->Clear();
        }
    }
    // Makes the next GetImportName read the name afresh.
    if (m_working)
        m_working->importName.reset();
    TXBKoggetto::Clear();
}

void TXBKtesto::FreeHeaderFooter()
{
    if (m_working) {
        m_working->header.reset();
        m_working->footer.reset();
    }
}

// The i-th index goes to the i-th position, a byte offset in the main content where eight
// reference digits stand. Surplus indices or positions are ignored.
void TXBKtesto::SetInlineRefs(const std::vector<std::int32_t>& indices, std::uint8_t kind)
{
    const std::vector<std::size_t>& positions = Working().inlinePositions;
    if (positions.empty() || indices.empty() || !MainMemory())
        return;
    std::vector<std::uint8_t> content = *MainMemory();
    std::string digits;
    for (std::size_t i = 0; i < indices.size() && i < positions.size(); ++i) {
        const std::size_t at = positions[i];
        // The offset is compared first because the subtraction is unsigned and would wrap. With
        // 100 bytes, offset 92 is the last that fits; 93 leaves seven bytes and is skipped.
        if (at > content.size() || content.size() - at < 8)
            continue;
        digits.assign(AsText(content).substr(at, 8));
        WriteRefDigits(digits, 0, MakeRef(kind, indices[i]));
        // Overwrites in place and inserts nothing, so the remaining positions stay right.
        std::copy(digits.begin(), digits.end(), content.begin() + std::ptrdiff_t(at));
    }
    SetMainContent(std::move(content));
}

TXBKoggetto* TXBKtesto::AdoptObject(std::unique_ptr<TXBKoggetto> object)
{
    if (!object)
        return nullptr;
    object->SetContainerPage(this);
    std::vector<std::unique_ptr<TXBKoggetto>>& embedded = Work().embedded;
    // The page now owns the object. The returned pointer survives growth of the list, since only
    // the owning pointers move.
    embedded.push_back(std::move(object));
    return embedded.back().get();
}

bool TXBKtesto::OwnsObject(const TXBKoggetto* object) const
{
    const auto& embedded = Working().embedded;
    return std::any_of(embedded.begin(), embedded.end(), [&](const auto& owned) { return owned.get() == object; });
}

template <class Make>
void TXBKtesto::PlaceInlineObjects(Make make)
{
    for (TXBKtesto* instance : {this, HeaderInstance(), FooterInstance()}) {
        if (!instance || !instance->m_working)
            continue;
        WorkingState& working = *instance->m_working;
        std::vector<std::int32_t> indices;
        indices.reserve(working.inlineObjects.size());
        // One index per object, in list order, because SetInlineRefs pairs them with the positions
        // by number.
        for (TXBKoggetto* object : working.inlineObjects)
            indices.push_back(make(*object));
        instance->SetInlineRefs(indices, kInlineTag);
        // Objects and positions belong together and are used up together; a further call places
        // nothing until they are filled again.
        working.inlineObjects.clear();
        working.inlinePositions.clear();
    }
}

QObject* TXBKtesto::CreateControl(QObject* pageView)
{
    const DocumentServices* services = Set() ? &Set()->Services() : nullptr;
    PageViews* views = services ? services->pageViews.get() : nullptr;
    // Leaves an existing view in place, unlike CreatePrintControl, which disposes of the old one
    // before this test.
    if (!views || !pageView)
        return nullptr;
    if (QObject* old = View()) {
        services->views.DisposeView(old);
        SetView({});
    }
    ViewHandle box = views->MakePageBox(*this, pageView);
    if (!box)
        return nullptr;
    PlaceInlineObjects([&](TXBKoggetto& object) {
        // A view the text may never show (a table nested past what shows)
        // waits until the text names it.
        if (!object.View())
            if (const std::int32_t later = views->ReserveInlineView(object, pageView); later >= 0)
                return later;
        object.CreateControl(pageView);
        return object.GetInlineIndex();
    });
    // Loaded only after the indices are in the markup, since the text refers to its objects
    // through them.
    views->LoadPageText(box.get(), *this);
    SetView(std::move(box));
    return View();
}

QObject* TXBKtesto::CreatePrintControl(QObject* owner)
{
    const DocumentServices* services = Set() ? &Set()->Services() : nullptr;
    PageViews* views = services ? services->pageViews.get() : nullptr;
    if (QObject* old = PrintView()) {
        if (services)
            services->views.DisposeView(old);
        SetPrintView({});
    }
    // These entries belong to the print view just dropped; numbering starts again at 0.
    if (m_working)
        m_working->printObjects.clear();
    if (!views || !owner)
        return nullptr;
    ViewHandle box = views->MakePrintBox(*this, owner);
    if (!box)
        return nullptr;
    PlaceInlineObjects([&](TXBKoggetto& object) {
        std::vector<TXBKoggetto*>& printObjects = Work().printObjects;
        // Header and footer objects go into this page's list too, so numbering runs on: with two
        // objects in the page and one in the header they get 0, 1 and 2. GetPrintObject takes the
        // same numbers.
        const auto position = std::int32_t(printObjects.size());
        printObjects.push_back(&object);
        object.CreatePrintControl(owner);
        object.SetPrintIndex(position);
        return position;
    });
    views->LoadPrintText(box.get(), *this);
    SetPrintView(std::move(box));
    return PrintView();
}

QObject* TXBKtesto::GetPrintObject(std::int32_t index) const
{
    const std::vector<TXBKoggetto*>& printObjects = Working().printObjects;
    if (index < 0 || std::size_t(index) >= printObjects.size())
        return nullptr;
    return printObjects[std::size_t(index)]->PrintView();
}

namespace {

// A page out of any sequence (negative order), as the writer makes them:
// the nearest page before or after it in the book among the pages of its
// group that are out of any sequence too.
std::int32_t neighbourOutOfSequence(const TXBKoggetto& page, bool after)
{
    const auto own = page.Record().Page();
    std::int32_t best = page.Index();
    page.Set()->ForEachLive(testoHtml, [&](TXBKoggetto& other) {
        const auto p = std::as_const(other).Record().Page();
        if (p.GroupNumber() != own.GroupNumber() || p.OrderNumber() >= 0)
            return;
        const std::int32_t index = other.Index();
        const bool inRange = after ? index > page.Index() : index < page.Index();
        // The page's own index stands for "none found yet" and is the result if nothing fits. For
        // page 5 with 2, 3 and 8 in the group, before gives 3 and after gives 8.
        const bool better = best == page.Index() || (after ? index < best : index > best);
        if (inRange && better)
            best = index;
    });
    return best;
}

// The neighbour in the page's group: before (the largest order number
// below its own) or after (the smallest above). Pages out of any sequence
// are never the neighbour of a page in one.
std::int32_t neighbourPage(const TXBKoggetto& page, bool after)
{
    const auto own = page.Record().Page();
    if (!page.Set())
        return page.Index();
    if (own.OrderNumber() < 0)
        return neighbourOutOfSequence(page, after);
    // As above, the page's own index comes back when there is no neighbour, so callers compare it
    // with the page they asked about.
    std::int32_t best = page.Index();
    int bestOrder = 0;
    bool found = false;
    page.Set()->ForEachLive(testoHtml, [&](TXBKoggetto& other) {
        const auto p = std::as_const(other).Record().Page();
        if (p.GroupNumber() != own.GroupNumber() || p.OrderNumber() < 0)
            return;
        const int order = p.OrderNumber();
        const bool inRange = after ? order > own.OrderNumber() : order < own.OrderNumber();
        // Order numbers may have gaps: from 20 among 10, 20, 35 and 50, after gives 35. Of equal
        // numbers the first met wins.
        const bool better = !found || (after ? order < bestOrder : order > bestOrder);
        if (inRange && better) {
            best = other.Index();
            bestOrder = order;
            found = true;
        }
    });
    return best;
}

} // namespace

std::int32_t TXBKtesto::PrevPageIndex() const { return neighbourPage(*this, false); }
std::int32_t TXBKtesto::NextPageIndex() const { return neighbourPage(*this, true); }

std::string TXBKtesto::GetImportName() const
{
    // An empty name is remembered as well, because the optional tells "not read yet" from "has
    // none".
    std::optional<std::string>& name = Work().importName;
    if (!name)
        name = TXBKoggetto::GetImportName();
    return *name;
}

void TXBKtesto::RewriteOldRefs(TXBKoggetto& page, const std::vector<TXBKset::OldToNewPair>& table)
{
    if (page.Kind() != testoHtml || table.empty())
        return;
    std::vector<std::uint8_t> content;
    try {
        content = page.ReadMainContent();
    } catch (const ContentReadError&) {
        return;  // left as it is; the content error is reported where it is read
    }
    std::string markup(AsText(content));
    bool changed = false;
    // One look-up per tag, however long the table.
    std::unordered_map<std::int32_t, std::int32_t> byOld;
    // A page in a set is looked up through that set's own map; the table's pairs serve only a page
    // without one.
    const TXBKset* set = page.Set();
    if (!set)
        for (const TXBKset::OldToNewPair& pair : table)
            byOld.try_emplace(pair.oldRef, pair.newRef);
    // Each tag is looked up once by the reference it had at the start, so with 5 to 9 and 9 to 4 a
    // tag of 5 ends as 9.
    for (const PageMarkupRef& tag : PageMarkupRefs(markup)) {
        const std::int32_t now = set ? set->OldToNew(tag.ref) : byOld.contains(tag.ref) ? byOld.at(tag.ref) : kNoRef;
        if (now != kNoRef) {
            WriteRefDigits(markup, tag.digits, now);
            changed = true;
        }
    }
    // A page without a match keeps its content untouched instead of getting an equal copy in
    // memory.
    if (changed)
        page.SetMainContent(std::vector<std::uint8_t>(markup.begin(), markup.end()));
}

} // namespace kq
