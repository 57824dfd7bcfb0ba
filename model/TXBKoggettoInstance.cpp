// The working copy of a page that the frame set shows or prints.

#include "model/HeaderFooterPages.h"
#include "model/PageMarkup.h"
#include "model/PageObjectFields.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"

#include <unordered_map>

namespace kq {

namespace {


// Builds the working copy of a page together with the objects embedded in it. CreatePageInstance
// copies the page, closes its text with a 0 byte and lets PageInstanceBuilder go through the
// references in the markup, copy the embedded objects and write the new references over the old.
// Copies of links go to the main instance's list, the others to the inline list of the instance
// itself. Header and footer are then made by the same function, with the main instance passed on
// so that their links land in its list.
bool isEmbeddedKind(int kind)
{
    return kind == internetLink || kind == tabellaHtml || kind == speclink || kind == shortObj || kind == dbloc
           || kind == immagineNew || (kind >= inputStat && kind <= multiMedia);
}

} // namespace

// Copies the embedded objects of one instance. Links met through record
// fields are copied once per original, so a link used twice, or a chain of
// special links pointing back at itself, ends with one copy.
class PageInstanceBuilder {
public:
    // For the page itself instance and main are the same object; for a header or footer main is
    // the instance of the page around it.
    PageInstanceBuilder(TXBKtesto& instance, TXBKtesto& main, bool headerOrFooter, void* ownerTag)
        : m_instance(instance), m_main(main), m_headerOrFooter(headerOrFooter), m_ownerTag(ownerTag)
    {
    }

    void copyEmbedded()
    {
        TXBKset* set = m_instance.Set();
        const std::vector<std::uint8_t>* content = m_instance.MainMemory();
        if (!set || !content)
            return;
        std::string markup(AsText(*content));
        bool changed = false;
        // The places are collected once, then used while the loop writes into the same markup.
        // This holds only as long as WriteRefDigits leaves later places where they were.
        for (const PageMarkupRef& tag : PageMarkupRefs(markup)) {
            const int kind = RefKind(tag.ref);
            if (!isEmbeddedKind(kind))
                continue;
            TXBKoggetto* original = set->ObjectByRef(tag.ref);
            if (!original)
                continue;
            std::int32_t now;
            if (kind == internetLink || kind == speclink) {
                now = localCopy(*original);
            } else {
                // There is no lookup of earlier copies here: an object placed twice in the page
                // gets two copies, each with its own inline reference.
                TXBKoggetto* copy = m_instance.AdoptObject(makeCopy(*original));
                copy->SetContainerPage(&m_main);
                rewriteFields(*copy);
                TXBKtesto::WorkingState& working = m_instance.Work();
                // The reference is made from the list size before push_back, so it is the index
                // the copy is about to get: 0 for the first. The position is added in step, so
                // both lists keep the same indexes.
                now = MakeInlineRef(std::int32_t(working.inlineObjects.size()));
                working.inlineObjects.push_back(copy);
                working.inlinePositions.push_back(tag.digits);
            }
            WriteRefDigits(markup, tag.digits, now);
            changed = true;
        }
        if (changed)
            m_instance.SetMainContent(std::vector<std::uint8_t>(markup.begin(), markup.end()));
    }

private:
    std::unique_ptr<TXBKoggetto> makeCopy(const TXBKoggetto& original) const
    {
        auto copy = std::make_unique<TXBKoggetto>(original.Set());
        copy->Assign(original);
        copy->SetOwnerTag(m_ownerTag);
        copy->SetInactive(m_headerOrFooter);
        return copy;
    }

    // The page-local reference of the copy of a link, special link or
    // launch-window object in the main instance's list.
    std::int32_t localCopy(const TXBKoggetto& original)
    {
        if (const auto known = m_copies.find(&original); known != m_copies.end())
            return known->second;
        // The main instance's list owns the copy from here on.
        TXBKoggetto* copy = makeCopy(original).release();
        const std::int32_t ref = copy->IsContainedIn(&m_main);
        // The copy must be known before its fields are rewritten. With A pointing to B and B back
        // to A, rewriting B then finds A here; in the other order the calls would not end.
        m_copies.emplace(&original, ref);
        rewriteFields(*copy);
        return ref;
    }

    // A field whose object is not found becomes kNoRef, one to a page-local object gets the
    // reference of its copy, and any other keeps its value.
    void rewriteFields(TXBKoggetto& copy)
    {
        TXBKset* set = copy.Set();
        RewriteObjectRefFields(copy, true, [&](std::int32_t value) -> std::int32_t {
            TXBKoggetto* target = set ? set->ObjectByRef(value) : nullptr;
            if (!target)
                return kNoRef;
            if (IsPageLocalKind(*target))
                return localCopy(*target);
            return value;
        });
    }

    TXBKtesto& m_instance;
    TXBKtesto& m_main;
    bool m_headerOrFooter;
    void* m_ownerTag;
    // Lives as long as one builder, so a link used in both the page and its header is copied once
    // for each.
    std::unordered_map<const TXBKoggetto*, std::int32_t> m_copies;
};

std::unique_ptr<TXBKtesto> TXBKoggetto::CreatePageInstance(bool headerOrFooter, std::uint8_t passThrough,
                                                           TXBKtesto* mainInstance, void* ownerTag)
{
    // Runs first because Assign then copies the upgraded text. It changes the page itself, not
    // just the copy, and so does the owner tag below.
    UpgradeText();
    SetOwnerTag(ownerTag);
    auto instance = std::make_unique<TXBKtesto>(m_set);
    instance->SetOwnerTag(ownerTag);
    instance->Assign(*this);
    TXBKtesto::WorkingState& working = instance->Work();
    working.headerOrFooter = headerOrFooter;
    working.passThrough = passThrough;
    TXBKtesto& main = mainInstance ? *mainInstance : *instance;

    std::vector<std::uint8_t> content;
    if (instance->HasMainContent())
        content = instance->ReadMainContent();
    if (content.empty()) {
        instance->SetInUse();
    } else {
        // The closing 0 is added only when missing, so it is not doubled.
        if (content.back() != 0)
            content.push_back(0);
        instance->SetMainContent(std::move(content));
    }

    // Comes after the content is set, since the builder works on the instance's content in memory.
    PageInstanceBuilder(*instance, main, headerOrFooter, ownerTag).copyEmbedded();

    // Header and footer instances skip this part, so the nesting ends after one level even if a
    // header page names a header of its own.
    if (!headerOrFooter && m_set) {
        if (TXBKoggetto* top = HeaderPageOf(*this))
            working.header = top->CreatePageInstance(true, passThrough, &main, ownerTag);
        if (TXBKoggetto* bottom = FooterPageOf(*this))
            working.footer = bottom->CreatePageInstance(true, passThrough, &main, ownerTag);
    }
    return instance;
}

namespace {

// A page's own header or footer reference, or the document's default for
// "globale" (kNoRef); -2 and other negatives mean none.
TXBKoggetto* headerOrFooterPage(const TXBKoggetto& page, std::int32_t own, std::size_t defaultAt)
{
    TXBKset* set = page.Set();
    if (!set)
        return nullptr;
    const std::int32_t index = own == kNoRef ? std::as_const(*set).Header().i32(defaultAt) : own;
    if (index < 0)
        return nullptr;
    TXBKoggetto* found = set->GetObject(testoHtml, index);
    // A page is not its own header or footer: if the default header is page 3, page 3 itself gets
    // none.
    return found && !found->IsFree() && found != &page && found->Index() != page.Index() ? found : nullptr;
}

} // namespace

TXBKoggetto* HeaderPageOf(const TXBKoggetto& page)
{
    return headerOrFooterPage(page, page.Record().Page().HeaderPage(), XBKheader::DefaultHeaderPageAt);
}

TXBKoggetto* FooterPageOf(const TXBKoggetto& page)
{
    return headerOrFooterPage(page, page.Record().Page().FooterPage(), XBKheader::DefaultFooterPageAt);
}

} // namespace kq
