// Display names and hints of objects: the texts the object lists, tooltips
// and status bar show.

#include "model/TXBKoggetto.h"
#include "model/u3UtilsConst.h"

#include "model/HtmlEntities.h"
#include "model/TXBKset.h"
#include "model/u3UtilsStreams.h"

#include <algorithm>

namespace kq {

namespace {

// Text of an auxiliary content after its leading block.
std::string textAfterHeader(const std::vector<std::uint8_t>* stream)
{
    if (!stream)
        return {};
    return StreamTextAfterHeader(
        std::string_view(reinterpret_cast<const char*>(stream->data()), stream->size()));
}

// Names and hints follow references to other objects; a damaged document
// can make them point back at each other, so the chain is cut short.
thread_local int t_describeDepth = 0;
constexpr int kMaxDescribeDepth = 8;

struct DescribeDepth {
    DescribeDepth() { ++t_describeDepth; }
    ~DescribeDepth() { --t_describeDepth; }
    DescribeDepth(const DescribeDepth&) = delete;
    DescribeDepth& operator=(const DescribeDepth&) = delete;
    bool tooDeep() const { return t_describeDepth > kMaxDescribeDepth; }
};

std::string shortHint(const std::string& hint)
{
    return hint.substr(0, hint.find('|'));
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

std::string TXBKoggetto::MainContentText() const
{
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadMainContent();
    } catch (const ContentReadError&) {
        return {};
    }
    std::string text(bytes.begin(), bytes.end());
    // Texts are stored with their closing 0 byte.
    return text.substr(0, text.find('\0'));
}

std::string TXBKoggetto::GetName() const
{
    const DescribeDepth depth;
    if (depth.tooDeep())
        return {};
    switch (m_kind) {
    case testoHtml:
    case internetLink:
    case zipLink:
    case genLink:
    case immagine:
    case programma:
    case mappaFrame:
    case stileParagrafo:
    case fontFace: {
        const NameFieldOfKind field = NameFieldFor(m_kind == zipLink ? std::uint8_t(genLink) : m_kind);
        return m_record.view().shortString(5, std::size_t(field.max));
    }
    case keyword:
        return m_record.Keyword().Text();
    case speclink:
        return SpecialLinkName();
    case shortObj:
        return ShortObjectName();
    case custom:
    case dbloc:
    case inputStat:
    case inputDin:
    case bottoneCGI:
    case inizioForm:
    case immagineNew: {
        const NameFieldOfKind field = NameFieldFor(m_kind);
        return m_record.view().shortString(std::size_t(field.offset), std::size_t(field.max));
    }
    default:
        return {};
    }
}

std::string TXBKoggetto::SpecialLinkName() const
{
    const auto link = m_record.SpecialLink();
    switch (State()) {
    case 1: {
        if (link.TargetMode() == 6)
            return "--";
        const TXBKoggetto* target = ResolveFromHere(link.Target());
        return target ? target->GetName() : std::string();
    }
    case 2: return ("Chiudi finestra: " + link.WindowName()).substr(0, 36);
    case 3: return "finestra parole chiave";
    case 4: return "pagina precedente";
    case 5: return "pagina successiva";
    case 6: return "Auto import";
    default: return {};
    }
}

std::string TXBKoggetto::ShortObjectName() const
{
    const std::uint8_t state = State();
    const std::int32_t value = m_record.ShortObject().Value();
    auto referencedName = [&] {
        const TXBKoggetto* target = ResolveFromHere(value);
        return target ? target->GetName() : std::string();
    };
    switch (state) {
    case 10: return DecodeEntities(MainContentText());
    case 11:
    case 12: return textAfterHeader(AuxContent());
    case 13: return referencedName();
    case 14: return "Ancora: a" + std::to_string(value);
    case 21:
    case 22:
    case 23:
    case 24: {
        std::string text(PlaceholderTexts[state - 21]);
        if (const TXBKoggetto* target = ResolveFromHere(value))
            text += " " + target->GetName();
        return text;
    }
    case 25:
    case 26: return std::string(PlaceholderTexts[state - 21]);
    case 27:
    case 28:
        if (HasMainContent())
            return MainContentText();
        return "File #" + std::to_string(value);
    default: return {};
    }
}

std::string TXBKoggetto::GetHint() const
{
    const DescribeDepth depth;
    if (depth.tooDeep())
        return {};
    if (IsFree())
        return "Non definito.";
    const std::string name = GetName();
    std::string hint;
    switch (m_kind) {
    case testoHtml:
        return name + "|Collegamento a: " + name + " (" + std::to_string(m_index) + ")";
    case internetLink:
        return LinkHint();
    case genLink: {
        const std::string file(FilePartOf(GetFileName()));
        return file + "|Collegamento a file: " + file;
    }
    case immagine:
        return name;
    case custom:
        return name + "|Custom " + name;
    case speclink:
        hint = SpecialLinkHint();
        break;
    case shortObj:
        return ShortObjectHint();
    case inputStat:
        hint = StaticFieldHint();
        break;
    case inputDin:
        switch (State()) {
        case 1: hint = "Casella din: " + name; break;
        case 11: hint = "Lista viva server side"; break;
        case 12: hint = "HTML server side"; break;
        default: break;
        }
        break;
    case bottoneCGI:
        hint = ButtonHint();
        break;
    case inizioForm:
        hint = "Inizio form: " + name;
        break;
    case multiMedia:
        return MultimediaHint();
    default:
        return {};
    }
    if (m_aux && m_aux->size() > 5)
        hint += "\r\n----------\r\n" + textAfterHeader(AuxContent());
    return hint;
}

std::string TXBKoggetto::LinkHint() const
{
    const std::string address = GetName();
    std::optional<DocLinkHint> doc;
    if (m_set && m_set->Services().docLinkDescriber)
        doc = m_set->Services().docLinkDescriber(m_set, address);
    if (doc)
        return doc->fileName + " Pag.:" + doc->page + "|Collegamento a ipertesto: " + doc->fileName + " Pag.:"
            + doc->page;
    if (startsWith(address, "mailto:")) {
        const std::string mail = address.substr(7);
        return mail + "|Collegamento a e-mail: " + mail;
    }
    if (startsWith(address, "prog:") || startsWith(address, "run:"))
        return {};
    return address + "|Collegamento a: " + address;
}

std::string TXBKoggetto::SpecialLinkHint() const
{
    const auto link = m_record.SpecialLink();
    switch (State()) {
    case 1: {
        const std::uint8_t mode = link.TargetMode();
        const TXBKoggetto* target = mode == 6 ? nullptr : ResolveFromHere(link.Target());
        const std::string targetShort = target ? shortHint(target->GetHint()) : std::string();
        std::string text = targetShort + "|";
        if (mode == 6) {
            text += "Qui si salta all'interno della pagina corrente, all'ancora: ";
        } else {
            text += "Qui si ";
            text += mode < 6 ? LinkActionTexts[mode] : "";
            if (mode == 1)
                text += link.WindowName() + "\" con";
            else if (mode >= 2 && mode <= 4)
                text += " \"" + link.WindowName() + "\" ";
            text += " ";
            text += link.Scope() == 0 ? "la pagina singola" : "l'insieme cornici";
            text += ": " + targetShort;
        }
        if (link.Anchor() != -1)
            text += " #a" + std::to_string(link.Anchor());
        if (target)
            text += " @" + std::to_string(target->Index());
        return text;
    }
    case 2: {
        const std::string text = "Chiudi finestra: " + link.WindowName();
        return text + "|" + text;
    }
    case 3: return "Parole chiave|Collegamento a: finestra parole chiave";
    case 4: return "pagina precedente|Collegamento a: pagina precedente";
    case 5: return "pagina successiva|Collegamento a: pagina successiva";
    case 6: {
        if (!HasMainContent())
            return "Auto import";
        const std::string import = MainContentText();
        return import + "|Auto import:" + import;
    }
    default: return {};
    }
}

std::string TXBKoggetto::ShortObjectHint() const
{
    const std::uint8_t state = State();
    const std::int32_t value = m_record.ShortObject().Value();
    switch (state) {
    case 10:
    case 11:
    case 12:
    case 14:
        return GetName();
    case 27:
    case 28: {
        const std::string prefix = state == 27 ? "Parametri: " : "File: ";
        return prefix + (HasMainContent() ? MainContentText() : "#" + std::to_string(value));
    }
    case 13: {
        const TXBKoggetto* target = ResolveFromHere(value);
        return target ? target->GetHint() : std::string();
    }
    case 15:
        return "Collegamento a pagina di catalogo: " + std::to_string(value);
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26: {
        std::string text(PlaceholderTexts[state - 21]);
        const TXBKset* wrapper = m_set ? m_set->WrapperSet() : nullptr;
        if (state <= 24 && m_view && wrapper)
            if (const TXBKoggetto* target = wrapper->ObjectByRef(value))
                text += " " + target->GetName();
        return text;
    }
    default:
        return {};
    }
}

std::string TXBKoggetto::StaticFieldHint() const
{
    const auto field = m_record.StaticField();
    const std::string name = GetName();
    const std::string value = "\r\n(" + field.Value() + ")";
    switch (State()) {
    case 1:
    case 2:
    case 3: {
        static const char* const kPrefix[] = {"Casella: ", "Casella password: ", "Casella file: "};
        std::string text = kPrefix[State() - 1] + name;
        if (field.ShowValue() != 0)
            text += value;
        return text;
    }
    case 4: return "Box di testo: " + name;
    case 5: return "Elemento invisibile: " + name + value;
    case 6: return "Bottone radio: " + name + value;
    case 7: return "Check box: " + name;
    case 8: return "Lista: " + name;
    case 9: return "Combo box: " + name;
    default: return {};
    }
}

std::string TXBKoggetto::ButtonHint() const
{
    const TXBKoggetto* target = ResolveFromHere(m_record.Button().Link());
    std::string text = target ? target->GetHint() : std::string("Bottone");
    if (State() == 1)
        text += " di immissione";
    else if (State() == 3)
        text += " di cancellazione dati";
    const std::string name = GetName();
    if (!name.empty())
        text += ": " + name;
    return text;
}

std::string TXBKoggetto::MultimediaHint() const
{
    const std::int32_t media = m_record.Multimedia().Media();
    const TXBKoggetto* target = m_set ? m_set->ObjectByRef(media) : nullptr;
    switch (State()) {
    case 1:
    case 2:
    case 3:
    case 4: {
        std::string text = State() <= 2 ? "Suono: " : "Video: ";
        if (target)
            text += "\r\n(" + std::string(FilePartOf(target->GetFileName())) + ")";
        return text;
    }
    case 5:
        return "Java / ActiveX / Embed: \r\n" + textAfterHeader(AuxContent());
    case 6: {
        std::string text = "Custom ";
        if (target)
            text += "\r\n(" + target->GetName() + ")";
        return text;
    }
    default:
        return {};
    }
}

} // namespace kq
