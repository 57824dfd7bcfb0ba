// Finding objects of a document by name, by content and by file name.

#include "model/TXBKset.h"

#include "model/ObjectNameCompare.h"
#include "platform/CaseFold.h"

#include <algorithm>
#include <cstdio>

namespace kq {

// Asks about live objects of one kind only, so the same name may be in use under another kind.
bool TXBKset::NameExists(std::string_view name, int kind) const
{
    bool found = false;
    ForEachLive(kind, [&](TXBKoggetto& object) {
        if (!found && equalsNoCase1252(object.GetName(), name))
            found = true;
    });
    return found;
}

// Counts up from 1 until a name is free, adding the number to the name as given and not to the
// last try: with "Nota" and "Nota 1" taken, "Nota" becomes "Nota 2". Nothing is reserved, so two
// calls with no SetName between them give the same answer.
std::string TXBKset::UniqueName(std::string_view name, int kind) const
{
    std::string candidate(name);
    for (int n = 1; NameExists(candidate, kind); ++n)
        candidate = std::string(name) + " " + std::to_string(n);
    return candidate;
}

bool TXBKset::StyleExists(std::string_view name) const { return NameExists(name, stileParagrafo); }

std::string TXBKset::UniqueStyleName(std::string_view name) const { return UniqueName(name, stileParagrafo); }

// The result is a position in the style list with null and free slots counted, the same numbering
// GetObject and MergeStyle take. The first match wins; -1 means none.
std::int32_t TXBKset::IndexOfStyle(std::string_view name) const
{
    const auto& styles = m_lists[stileParagrafo];
    for (std::size_t i = 0; i < styles.size(); ++i)
        if (styles[i] && !styles[i]->IsFree() && equalsNoCase1252(styles[i]->GetName(), name))
            return std::int32_t(i);
    return -1;
}

TXBKoggetto* TXBKset::FindStyle(std::string_view name) const
{
    return GetObject(stileParagrafo, IndexOfStyle(name));
}

void TXBKset::MakeStyleNamesUnique()
{
    auto& styles = m_lists[stileParagrafo];
    for (std::size_t i = 0; i < styles.size(); ++i) {
        if (!styles[i] || styles[i]->IsFree())
            continue;
        const std::string name = styles[i]->GetName();
        const std::int32_t first = IndexOfStyle(name);
        // Only a style with an earlier namesake is renamed, so the first one keeps its name.
        // "Testo", "testo", "Testo" become "Testo", "testo 1", "Testo 2", because "Testo 1"
        // already counts as taken whatever its case.
        if (first >= 0 && std::size_t(first) < i)
            styles[i]->SetName(UniqueStyleName(name));
    }
}

std::vector<std::string> TXBKset::GetStyleNames() const
{
    std::vector<std::string> names;
    ForEachLive(stileParagrafo, [&names](TXBKoggetto& style) { names.push_back(style.GetName()); });
    // Names that differ only in case compare as equal and stay in list order.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return compareNoCase1252(a, b) < 0;
    });
    return names;
}

TXBKoggetto* TXBKset::FindEqualObject(const TXBKoggetto& object) const
{
    // The kind indexes m_lists below, so one past the table has to stop here.
    if (object.Kind() >= kKindCount)
        return nullptr;
    // Addresses and keywords are equal by name: the new one's is read once,
    // each stored one's compared in its record.
    if ((object.Kind() == internetLink || object.Kind() == keyword) && !object.IsFree()) {
        const std::string name = object.GetName();
        for (const auto& candidate : m_lists[object.Kind()])
            if (candidate && ObjectNameIs(*candidate, name) && !candidate->IsFree())
                return candidate.get();
        // A live link or keyword without a match ends here and is not compared by content; a free
        // one skips this branch and is.
        return nullptr;
    }
    // The stored object is asked, so a picture read from the file compares
    // its bytes with the new picture's memory content.
    for (const auto& candidate : m_lists[object.Kind()])
        if (candidate && candidate->SameAs(object))
            return candidate.get();
    return nullptr;
}

TXBKoggetto* TXBKset::FindEqualStyle(const TXBKoggetto& style) const
{
    for (const auto& candidate : m_lists[stileParagrafo])
        if (candidate && candidate->SameStyle(style))
            return candidate.get();
    return nullptr;
}

// The object itself is not left out: a live one already in the list gets back itself or an earlier
// namesake.
TXBKoggetto* TXBKset::FindNamesake(const TXBKoggetto& object) const
{
    if (object.Kind() >= kKindCount)
        return nullptr;
    const std::string name = object.GetName();
    for (const auto& candidate : m_lists[object.Kind()])
        if (candidate && !candidate->IsFree() && equalsNoCase1252(candidate->GetName(), name))
            return candidate.get();
    return nullptr;
}

// Keeps the file part of the name when nothing uses it. Otherwise "foto.jpg" becomes something
// like "ed03fa1c.jpg": a random name with the old extension, tried again until one is free.
std::string TXBKset::UniqueObjectFileName(std::string_view name) const
{
    std::string candidate(FilePartOf(name));
    const auto dot = candidate.find_last_of('.');
    const std::string extension = dot == std::string::npos ? std::string() : candidate.substr(dot);
    auto inUse = [&](const std::string& fileName) {
        // When the set of loaded names exists it decides alone, so its entries must be in
        // toUpper1252 form.
        if (m_loadedFileNames)
            return m_loadedFileNames->contains(toUpper1252(fileName));
        for (int kind : {genLink, zipLink, immagine, mappaClic})
            for (const auto& object : m_lists[std::size_t(kind)])
                if (object && !object->IsFree() && equalsNoCase1252(object->GetFileName(), fileName))
                    return true;
        return false;
    };
    while (inUse(candidate)) {
        char digits[8];
        // The remainder is at most 0xFFFFFE, so six digits and the terminator fit in the eight
        // bytes.
        std::snprintf(digits, sizeof digits, "%06x", unsigned(m_random() % 0xFFFFFFu));
        candidate = "ed" + std::string(digits) + extension;
    }
    return candidate;
}

TXBKoggetto* TXBKset::FindPageByImportName(std::string_view name) const
{
    if (name.empty())
        return nullptr;  // pages never imported have no name either
    TXBKoggetto* found = nullptr;
    ForEachLive(testoHtml, [&](TXBKoggetto& page) {
        if (!found && equalsNoCase1252(page.GetImportName(), name))
            found = &page;
    });
    return found;
}

std::int32_t TXBKset::OldToNew(std::int32_t oldRef) const
{
    // RewriteOldRefs takes kNoRef as the sign to leave a tag as it is.
    const auto found = m_oldToNew.find(oldRef);
    return found == m_oldToNew.end() ? kNoRef : found->second;
}

void TXBKset::ResolveAutoImports()
{
    ForEachLive(testoHtml, [](TXBKoggetto& page) { page.ResolvePageAutoImports(); });
}

} // namespace kq
