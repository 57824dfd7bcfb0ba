// Operations that read or rewrite a stored page's markup: automatic
// titles, text search and automatic imports.

#include "model/PageMarkup.h"
#include "model/PageObjectFields.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"

namespace kq {

namespace {

constexpr std::string_view kUntitled = "Senza titolo";

// No content and a ContentReadError both come back as nullopt. Content of zero bytes still gives a
// filled optional, which is why some callers test empty() as well.
std::optional<std::vector<std::uint8_t>> readContent(const TXBKoggetto& page)
{
    if (!page.HasMainContent())
        return std::nullopt;
    try {
        return page.ReadMainContent();
    } catch (const ContentReadError&) {
        return std::nullopt;
    }
}

bool isAutoImportKind(int kind)
{
    // The range test relies on the kinds from inputStat to multiMedia being consecutive numbers.
    return kind == speclink || kind == shortObj || kind == immagineNew || (kind >= inputStat && kind <= multiMedia);
}

bool isAutoImport(const TXBKoggetto* object)
{
    return object && object->Kind() == speclink && object->State() == SpecialLinkStates::AutoImport;
}

} // namespace

// Only a title that still begins with the placeholder is replaced, so "Senza titolo 3" gives way
// while a title the user typed stays. When the markup yields no title, the placeholder is kept.
void TXBKoggetto::AutoTitle()
{
    if (m_kind != testoHtml || !m_record.Page().Title().starts_with(kUntitled))
        return;
    const auto content = readContent(*this);
    if (!content)
        return;
    const std::string title = AutoTitleFrom(AsText(*content));
    if (!title.empty())
        m_record.Page().SetTitle(title);
}

std::string TXBKoggetto::FindText(std::string_view a1, std::string_view a2, std::string_view b1,
                                  std::string_view b2, int flags)
{
    if (a1.empty() && a2.empty() && b1.empty() && b2.empty())
        return {};
    // Memory content is read in place; only content in the file is copied.
    std::optional<std::vector<std::uint8_t>> copy;
    // content points either at the object's own memory or into copy, so copy is declared out here
    // to outlive the match below.
    const std::vector<std::uint8_t>* content = MainMemory();
    if (!content) {
        copy = readContent(*this);
        content = copy ? &*copy : nullptr;
    }
    if (!content || content->empty())
        return {};
    // Pages below text version 2 need their own reading of the markup; CommitPage sets 2 on each
    // page it stores.
    const bool version1 = m_kind == testoHtml && m_record.Page().TextVersion() < 2;
    return MatchQuery(SearchableText(AsText(*content), version1), std::string(a1), std::string(a2),
                      std::string(b1), std::string(b2), flags);
}

// Never answers nullptr: an object that is no automatic import, has no set or finds no page
// answers itself. Callers compare the result with the object to learn whether anything was
// resolved.
TXBKoggetto* TXBKoggetto::ResolveAutoImport()
{
    if (!isAutoImport(this) || !m_set)
        return this;
    TXBKoggetto* page = m_set->FindPageByImportName(MainContentText());
    return page ? page : this;
}

void TXBKoggetto::ResolvePageAutoImports()
{
    if (m_kind != testoHtml || !m_set)
        return;
    auto content = readContent(*this);
    if (!content || content->empty()) {
        static constexpr char kNewPage[] = "<Z S0 >";
        // sizeof counts the closing NUL, so 8 bytes are stored for the 7 characters.
        SetMainContent(std::vector<std::uint8_t>(kNewPage, kNewPage + sizeof kNewPage));
        return;
    }
    std::string markup(AsText(*content));
    bool changed = false;
    // The tags are collected once, before the loop. Their digit positions stay usable because
    // references are overwritten in place and the markup keeps its length.
    for (const PageMarkupRef& tag : PageMarkupRefs(markup)) {
        if (!isAutoImportKind(RefKind(tag.ref)))
            continue;
        TXBKoggetto* object = m_set->ObjectByRef(tag.ref);
        if (!object)
            continue;
        // A tag naming an automatic import directly is pointed at the page found; with no such
        // page the tag stays as it is.
        if (isAutoImport(object)) {
            TXBKoggetto* page = object->ResolveAutoImport();
            if (page != object) {
                WriteRefDigits(markup, tag.digits, page->GetRef());
                changed = true;
            }
            continue;
        }
        // Here the import sits one step further, in a field of the object. These changes go into
        // the object itself, so changed stays false and the markup is not stored again for them. A
        // field whose target cannot be resolved becomes kNoRef.
        RewriteObjectRefFields(*object, false, [&](std::int32_t value) -> std::int32_t {
            TXBKoggetto* target = object->ResolveFromHere(value);
            if (!target)
                return kNoRef;
            if (isAutoImport(target)) {
                TXBKoggetto* page = target->ResolveAutoImport();
                if (page != target)
                    return page->GetRef();
            }
            return value;
        });
    }
    if (changed)
        SetMainContent(std::vector<std::uint8_t>(markup.begin(), markup.end()));
}

void TXBKtesto::RewriteOldRefs(TXBKoggetto& page, const std::vector<TXBKset::OldToNewPair>& table)
{
    if (page.Kind() != testoHtml || table.empty())
        return;
    const auto content = readContent(page);
    if (!content)
        return;
    std::string markup(AsText(*content));
    bool changed = false;
    // One look-up per tag, however long the table.
    std::unordered_map<std::int32_t, std::int32_t> byOld;
    // With a set, its own OldToNew answers each look-up; the map is filled only for a page without
    // one. try_emplace keeps the first pair when an old reference occurs twice.
    const TXBKset* set = page.Set();
    if (!set)
        for (const TXBKset::OldToNewPair& pair : table)
            byOld.try_emplace(pair.oldRef, pair.newRef);
    for (const PageMarkupRef& tag : PageMarkupRefs(markup)) {
        const std::int32_t now = set ? set->OldToNew(tag.ref) : byOld.contains(tag.ref) ? byOld.at(tag.ref) : kNoRef;
        // kNoRef means the reference has no new counterpart, and its tag is left alone.
        if (now != kNoRef) {
            WriteRefDigits(markup, tag.digits, now);
            changed = true;
        }
    }
    if (changed)
        page.SetMainContent(std::vector<std::uint8_t>(markup.begin(), markup.end()));
}

void TXBKset::ResolveAutoImports()
{
    ForEachLive(testoHtml, [](TXBKoggetto& page) { page.ResolvePageAutoImports(); });
}

} // namespace kq
