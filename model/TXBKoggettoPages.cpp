// What every object answers about page markup: automatic titles, text
// search, automatic imports, the import name and the upgrade of version-1
// text. The working copies of pages are made in TXBKoggettoInstance.cpp.

#include "model/PageMarkup.h"
#include "model/PageMarkupSearch.h"
#include "model/PageObjectFields.h"
#include "model/PageUpgrade.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"

#include "platform/RecordView.h"

#include <optional>

namespace kq {

namespace {

// Works on the markup of pages: it derives titles, searches text, replaces automatic imports by
// the pages they stand for and brings version-1 text to version 2. Content is mostly fetched
// through readContent, which turns a read error into no content. Changes are made on a copy of the
// text and stored with SetMainContent. ResolvePageAutoImports leans on ResolveAutoImport, which
// returns the object itself when there is nothing to replace.
constexpr std::string_view kUntitled = "Senza titolo";

// No content and unreadable content both give nullopt, while readable content may still be an
// empty vector, so callers that need text test for both.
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

// Takes in special links, which may be imports themselves, and the kinds whose record fields may
// refer to one.
bool isAutoImportKind(int kind)
{
    return kind == speclink || kind == shortObj || kind == immagineNew || (kind >= inputStat && kind <= multiMedia);
}

bool isAutoImport(const TXBKoggetto* object)
{
    return object && object->Kind() == speclink && object->State() == SpecialLinkStates::AutoImport;
}

} // namespace

void TXBKoggetto::AutoTitle()
{
    // Any title that begins with the default counts as automatic, "Senza titolo 3" too; other
    // titles are kept.
    if (m_kind != testoHtml || !m_record.Page().Title().starts_with(kUntitled))
        return;
    const auto content = readContent(*this);
    if (!content)
        return;
    const std::string title = AutoTitleFrom(AsText(*content));
    // If the text yields no title, the old one stays.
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
    const std::vector<std::uint8_t>* content = MainMemory();
    if (!content) {
        copy = readContent(*this);
        content = copy ? &*copy : nullptr;
    }
    if (!content || content->empty())
        return {};
    // Only testoHtml records carry a text version, so other kinds are never searched as version 1.
    const bool version1 = m_kind == testoHtml && m_record.Page().TextVersion() < 2;
    return MatchQueryInMarkup(AsText(*content), version1, std::string(a1), std::string(a2), std::string(b1),
                              std::string(b2), flags);
}

// Returns this, not null, when the object is no import, has no set or finds no page. Callers
// compare the pointers to see whether anything was found.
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
        SetMainContent(std::vector<std::uint8_t>(kEmptyPageMarkup.begin(), kEmptyPageMarkup.end()));
        return;
    }
    std::string markup(AsText(*content));
    bool changed = false;
    for (const PageMarkupRef& tag : PageMarkupRefs(markup)) {
        if (!isAutoImportKind(RefKind(tag.ref)))
            continue;
        TXBKoggetto* object = m_set->ObjectByRef(tag.ref);
        if (!object)
            continue;
        if (isAutoImport(object)) {
            TXBKoggetto* page = object->ResolveAutoImport();
            // An import whose page is not found keeps its reference in the markup.
            if (page != object) {
                WriteRefDigits(markup, tag.digits, page->GetRef());
                changed = true;
            }
            continue;
        }
        // Here the import sits one step away, in a field of the embedded object. A field that
        // resolves to nothing becomes kNoRef, and an import with a page is replaced by that page's
        // reference.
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
    // Covers the markup only; field changes above are made on the objects and do not set the flag.
    if (changed)
        SetMainContent(std::vector<std::uint8_t>(markup.begin(), markup.end()));
}

std::string TXBKoggetto::GetImportName() const
{
    // The leading block of the auxiliary content: int32, then int32 length
    // and the characters.
    const std::vector<std::uint8_t>* aux = AuxContent();
    if (!aux || aux->size() < 8)
        return {};
    const ConstRecordView view{std::span<const std::uint8_t>(*aux)};
    const std::int32_t length = view.i32(4);
    // The sign is tested first because a negative length would turn into a huge size in the cast.
    // With 12 bytes in all, a length of 4 fits and 5 gives an empty name.
    if (length <= 0 || std::size_t(length) > aux->size() - 8)
        return {};
    return std::string(AsText(*aux).substr(8, std::size_t(length)));
}

void TXBKoggetto::UpgradeText()
{
    // Pages already at version 2 return here, so the call can be repeated; a page without content
    // keeps its version number.
    if (m_kind != testoHtml || m_record.Page().TextVersion() >= 2 || !HasMainContent())
        return;
    std::vector<std::uint8_t> old;
    try {
        old = ReadMainContent();
    } catch (const ContentReadError&) {
        return;  // left as it is; the content error is reported where it is read
    }
    // Placed pictures and short objects are registered one after the other.
    std::optional<TXBKset::RegistrationBatch> batch;
    // The batch stays open until the function returns, so it covers what the resolver registers
    // during the upgrade.
    if (m_set)
        batch.emplace(*m_set);
    UpgradeRefResolver resolve;
    // Without a set the resolver stays empty and the markup is upgraded without one.
    if (m_set)
        resolve = [set = m_set](std::int32_t ref) { return UpgradeRefInDocument(*set, ref); };
    const auto page = m_record.Page();
    const std::string markup = UpgradeVersion1Markup(AsText(old), std::uint32_t(page.TextColour()),
                                                 std::uint32_t(page.LinkColour()), resolve);
    SetMainContent(std::vector<std::uint8_t>(markup.begin(), markup.end()));
    // The number is raised last: if the upgrade throws, the page still has its old text with the
    // old version.
    m_record.Page().SetTextVersion(2);
}

} // namespace kq
