// The reader's object hints: a short and a long text joined by "|", shorter
// than the writer's and without the authoring details.
#include "model/TXBKoggetto.h"

#include "model/DocLinks.h"
#include "model/ObjectStates.h"
#include "model/TOggettiHel.h"
#include "model/TXBKset.h"
#include "platform/Cp1252.h"

#include <filesystem>

namespace kq {

namespace {

// A text shorter than the prefix is safe here: substr stops at its end and the comparison is then
// false. Case counts, so "HTTP:" is not "http:".
bool hintStartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The same text serves as both halves: "Indice" gives "Indice|Collegamento a: Indice".
std::string linkTo(const std::string& text) { return text + "|Collegamento a: " + text; }

} // namespace

// Builds the hint from the object's kind, and for special links from their state. Kinds and states
// without a case give an empty string.
std::string TXBKoggetto::ReaderHint() const
{
    const std::string name = GetName();
    switch (m_kind) {
    case testoHtml: return linkTo(name);
    case internetLink: return ReaderLinkHint();
    case genLink: {
        const std::string file(FilePartOf(GetFileName()));
        return file + "|Collegamento a file: " + file;
    }
    // No "|" here: a picture's hint is its name alone, without a long half.
    case immagine: return name;
    case custom: return name + "|Custom  " + name;
    case speclink:
        switch (State()) {
        case SpecialLinkStates::ToTarget: {
            const auto link = m_record.SpecialLink();
            // Target mode 6 skips the lookup; like a target that cannot be resolved, it leaves the
            // hint empty.
            const TXBKoggetto* target = link.TargetMode() == 6 ? nullptr : ResolveFromHere(link.Target());
            return target ? target->GetHint() : std::string();
        }
        case SpecialLinkStates::KeywordWindow: return "Parole chiave|Collegamento a: finestra parole chiave";
        case SpecialLinkStates::PreviousPage: return "pagina precedente|Collegamento a: pagina precedente";
        case SpecialLinkStates::NextPage: return "pagina successiva|Collegamento a: pagina successiva";
        case SpecialLinkStates::AutoImport: {
            if (!HasMainContent())
                return "Auto import";
            const std::string import = MainContentText();
            return import + "|Auto import:" + import;
        }
        default: return {};
        }
    default: return {};
    }
}

// Chooses the hint by the address's prefix. An address that matches none is shown whole through
// linkTo, so a prefix that must stay hidden needs its own test before the last line.
std::string TXBKoggetto::ReaderLinkHint() const
{
    const std::string address = GetName();
    if (hintStartsWith(address, "quil:")) {
        // The other file is only read; a "cddrive:" link never asks for the folder.
        RegistryCdPathSetting setting;
        const CdPathProvider cdPath = [&setting](std::string_view part) { return GetCdPath(part, false, setting, {}); };
        DocLinkTarget target;
        if (!ParseDocLink(address, m_set ? m_set->XBKFileName() : std::filesystem::path(), cdPath, target))
            return {};
        std::string text = ReadObjectNameFromFile(target.file, target.page);
        // Without an object name, file and page stand in: page 12 of "guida.xbk" gives "guida.xbk
        // (12)" in both halves.
        if (text.empty())
            text = utf8ToCp1252(std::filesystem::path(target.file).filename().string()) + " (" +
                   std::to_string(target.page) + ")";
        return linkTo(text);
    }
    if (hintStartsWith(address, "mailto:")) {
        // 7 is the length of "mailto:"; change both together.
        const std::string mail = address.substr(7);
        return mail + "|Collegamento a e-mail: " + mail;
    }
    // Returning here keeps the address of these links out of the hint.
    if (hintStartsWith(address, "prog:") || hintStartsWith(address, "run:"))
        return {};
    return linkTo(address);
}

} // namespace kq
