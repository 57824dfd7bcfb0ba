/*
 * Works out the file name or address that stands for an object of a set in an HTML export.
 * GetObjectFileName gathers the prefix, the pictures folder and the cover's details into a
 * Context, then picks a rule by the object's kind. Pages and generated files are named from the
 * prefix and the object's index, while files that keep their stored name are settled against the
 * others in the set. Names are computed afresh on each call and none is stored, so they stay the
 * same only while the set and the export settings do.
 */
#include "convert/HtmlExportNames.h"

#include "model/ObjectRecord.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/XBKheader.h"
#include "model/u3UtilsConst.h"
#include "model/u3UtilsNumbers.h"
#include "platform/CaseFold.h"
#include "platform/Cp1252.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

namespace kq {

namespace {

// One separator for each page variant, 0 to 2, so a page's generated names differ in a single
// character.
constexpr std::string_view kSeparators = "_-=";
constexpr std::string_view kCoverName = "index";
// The style sheet an export writes beside the pages: prefix + "_style.css".
constexpr std::string_view kStyleSheetName = "style";
constexpr std::string_view kDocLinkScheme = "quil:";

bool isNameLetter(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // Windows-1252 letters.
    if (c >= 0xC0)
        return c != 0xD7 && c != 0xF7;
    return c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F;
}

std::string hex6(std::int32_t index) { return IntToHexLower(std::uint32_t(index), 6); }

// ".jpg" of "photo.JPG", lower-cased; empty without a dot.
std::string lowerExtension(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : toLower1252(name.substr(dot));
}

// Expects lower-cased text and accepts an empty one, so the caller checks the length.
bool isHexDigits(std::string_view text)
{
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

} // namespace

// Replaces byte for byte, so the length is kept and an empty name stays empty. Dots count only
// once another character has gone by, which leaves no name starting with a dot or made of dots
// alone: "..\a.txt" becomes "___a.txt".
std::string SafeExportName(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    bool leading = true;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        const bool kept = isNameLetter(u) || c == ' ' || c == '_' || c == '-' || (c == '.' && !leading);
        out += kept ? c : '_';
        if (c != '.')
            leading = false;
    }
    return out;
}

// Built anew for each GetObjectFileName call. The prefix must be filled in first, because
// LooksGenerated already uses it while the cover's fields are being set.
struct HtmlExportNames::Context {
    const TXBKset* set;
    std::string prefix;     // safe, lower-cased
    std::string folder;     // "" or the pictures folder and "/"
    std::string coverFile;  // the cover page's own file name; "" when generated
    std::string coverName;  // the same, lower-cased
    std::int32_t coverPage = -1;

    // Whether a name may be one the rule generates for some object.
    bool LooksGenerated(std::string_view name) const
    {
        const std::string lower = toLower1252(name);
        if (lower.size() <= prefix.size() || lower.compare(0, prefix.size(), prefix) != 0)
            return false;
        if (kSeparators.find(lower[prefix.size()]) == std::string_view::npos)
            return false;
        // With prefix "doc", "doc_i00001a.jpg" loses its prefix, separator, extension and letter,
        // and the six hex digits left make it a match. "doc_photo.jpg" leaves "photo" and does not
        // match. The extension plays no part.
        std::string_view rest = std::string_view(lower).substr(prefix.size() + 1);
        rest = rest.substr(0, rest.find('.'));
        if (rest == kCoverName || rest == kStyleSheetName)
            return true;
        if (!rest.empty() && (rest[0] == 'g' || rest[0] == 'i'))
            rest.remove_prefix(1);
        return rest.size() == 6 && isHexDigits(rest);
    }

    bool Taken(std::string_view name) const
    {
        // Compared in lower case, so two names that differ only in case count as the same file.
        return LooksGenerated(name) || (!coverName.empty() && toLower1252(name) == coverName);
    }
};

std::string_view HtmlExportNames::PageExtension() const
{
    return HtmlExtensions[ExpTipoExt == 0 ? 0 : 1];
}

std::string HtmlExportNames::GetObjectFileName(const TXBKset* set, std::string_view prefix,
                                               const TXBKoggetto* object, int variant) const
{
    if (!object)
        return {};
    Context c;
    c.set = set;
    c.prefix = toLower1252(SafeExportName(prefix));
    // Without a separate folder c.folder stays empty and the files get bare names.
    if (ExpSepImage) {
        const std::string folder = SafeExportName(ExpImages);
        c.folder = (folder.empty() ? std::string("images") : folder) + "/";
    }
    if (set) {
        const XBKheader header = XBKheader::read(set->Header().bytes());
        c.coverPage = header.coverPage;
        if (header.coverExportedAsIndex != 0 && header.propertyObjectRef > 0) {
            const TXBKoggetto* props = set->ObjectByRef(header.propertyObjectRef);
            if (props && props->Kind() == dbloc) {
                const std::string name = SafeExportName(props->GetProp(kCoverName));
                // The cover's own name is accepted only if it cannot be mistaken for a generated
                // one; otherwise the cover fields stay empty and PageName builds the name from the
                // prefix and "index".
                if (!name.empty() && !c.LooksGenerated(name)) {
                    c.coverFile = name;
                    c.coverName = toLower1252(name);
                }
            }
        }
    }

    switch (object->Kind()) {
    case testoHtml: return PageName(c, *object, variant);
    case internetLink: return AddressName(c, *object, variant);
    case genLink:
    case immagine: return FileName(c, *object);
    case immagineNew: {
        // Takes the name of the picture it refers to, so objects showing one picture share one
        // file.
        const TXBKoggetto* picture = object->GetImageObject();
        return picture && picture->Kind() == immagine ? FileName(c, *picture) : std::string();
    }
    default: return {};
    }
}

std::string HtmlExportNames::PageName(const Context& c, const TXBKoggetto& page, int variant) const
{
    const std::string separator(1, kSeparators[std::size_t(std::clamp(variant, 0, 2))]);
    const std::string ext(PageExtension());
    if (page.Index() == c.coverPage) {
        // Only the kNamePage variant uses the cover's own name; the others keep the generated form
        // with their separator.
        if (variant == kNamePage && !c.coverFile.empty())
            return c.coverFile;
        return c.prefix + separator + std::string(kCoverName) + ext;
    }
    return c.prefix + separator + hex6(page.Index()) + ext;
}

std::string HtmlExportNames::AddressName(const Context& c, const TXBKoggetto& link, int variant) const
{
    const std::string address = link.Record().Link().Address();
    // Ordinary addresses leave here unchanged; the scheme is matched in any case, and substr copes
    // with an address shorter than it.
    if (toLower1252(std::string_view(address).substr(0, kDocLinkScheme.size())) != kDocLinkScheme)
        return address;
    DocLinkTarget target;
    const std::filesystem::path document = c.set ? c.set->XBKFileName() : std::filesystem::path();
    if (!ParseDocLink(address, document, cdPath, target))
        return address;
    if (target.sameDocument && c.set) {
        // A link without a page number leads to the cover page. An empty result means the page is
        // not in the set.
        const TXBKoggetto* page = c.set->GetObject(testoHtml, target.page >= 0 ? target.page : c.coverPage);
        return page ? PageName(c, *page, variant) : std::string();
    }
    const std::filesystem::path file(target.file);
    const std::string name = DocLinkExportName(file, target.page, PageExtension());
    if (name.empty())
        return {};
    // From a document in /a/b to a file in /a/c this gives "../c". It is empty when no relative
    // path exists, as between different drives, and then the name stands alone.
    const std::filesystem::path folder = file.parent_path().lexically_relative(document.parent_path());
    const std::string relative = folder.empty() || folder == "." ? std::string() : folder.generic_string() + "/";
    std::string result = utf8ToCp1252(relative) + name;
    for (char& ch : result)
        if (ch == '\\')
            ch = '/';
    return result;
}

bool HtmlExportNames::KeepsStoredName(const TXBKoggetto& object) const
{
    if (ExpOrigName)
        return true;
    if (object.Kind() != genLink)
        return false;
    const std::string ext = lowerExtension(SafeExportName(object.GetFileName()));
    // Searched for rather than compared, so that ".class" is found by ".cla" as well.
    return ext.find(".cla") != std::string::npos || ext.find(".mov") != std::string::npos;
}

std::string HtmlExportNames::GeneratedFileName(const Context& c, const TXBKoggetto& object) const
{
    // The letter keeps a packed file and a picture with the same index apart, and LooksGenerated
    // recognises both forms.
    const std::string_view letter = object.Kind() == genLink ? "_g" : "_i";
    return c.prefix + std::string(letter) + hex6(object.Index()) + lowerExtension(SafeExportName(object.GetFileName()));
}

std::string HtmlExportNames::FileName(const Context& c, const TXBKoggetto& object) const
{
    // Generated names hold the object's index and need no comparison with the others.
    if (!KeepsStoredName(object))
        return c.folder + GeneratedFileName(c, object);
    if (!c.set)
        return c.folder + SafeExportName(object.GetFileName());

    // Kept names share one folder: each object's name is settled against
    // those of the objects before it (packed files, then pictures, by index).
    std::unordered_set<std::string> taken;
    std::string found;
    bool done = false;
    auto settle = [&](TXBKoggetto& other) {
        // Objects with generated names are skipped, since Taken already keeps the stored names
        // clear of that whole pattern. Once the wanted object is settled, the rest of the walk
        // does nothing.
        if (done || !KeepsStoredName(other))
            return;
        std::string name = SafeExportName(other.GetFileName());
        auto collides = [&](const std::string& n) { return c.Taken(n) || taken.count(toLower1252(n)) != 0; };
        if (!name.empty() && collides(name)) {
            const std::size_t dot = name.rfind('.');
            const std::size_t at = dot == std::string::npos || dot == 0 ? name.size() : dot;
            // The digits go in first and the underscore then lands before them: a second
            // "logo.png" with index 26 becomes "logo_00001a.png". If that is taken too, the
            // generated name is used.
            name.insert(at, hex6(other.Index()));
            name.insert(at, 1, '_');
        }
        if (name.empty() || collides(name))
            name = GeneratedFileName(c, other);
        taken.insert(toLower1252(name));
        // Matched by address, so the object passed in must be the set's own instance, not a copy.
        if (&other == &object) {
            found = name;
            done = true;
        }
    };
    // The order is part of the result: an earlier object keeps the plain name and a later one gets
    // the suffix. Changing it would rename files and the links to them.
    c.set->ForEachLive(genLink, settle);
    c.set->ForEachLive(immagine, settle);
    // Reached when the walk did not meet this object; its stored name is then used without
    // comparing it with the others.
    if (!done)
        found = SafeExportName(object.GetFileName());
    if (found.empty())
        found = GeneratedFileName(c, object);
    return c.folder + found;
}

} // namespace kq
