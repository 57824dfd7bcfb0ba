// Display names and hints of objects: the texts the object lists, tooltips
// and status bar show.

#include "model/TXBKoggetto.h"
#include "model/u3UtilsConst.h"

#include "model/HtmlEntities.h"
#include "model/ObjectNameCompare.h"
#include "model/TXBKset.h"
#include "model/u3UtilsStreams.h"
#include "platform/Edition.h"

#include <algorithm>

namespace kq {

namespace {

// Text of an auxiliary content after its leading block.
std::string textAfterHeader(const std::vector<std::uint8_t>* stream)
{
    // An object without auxiliary content reads as empty text.
    if (!stream)
        return {};
    return StreamTextAfterHeader(
        std::string_view(reinterpret_cast<const char*>(stream->data()), stream->size()));
}

// Names and hints follow references to other objects; a damaged document
// can make them point back at each other, so the chain is cut short.
thread_local int t_describeDepth = 0;
// Eight nested calls get through and the ninth returns empty text. GetName and GetHint count
// together, so a hint that asks for its own object's name uses two levels while doing so.
constexpr int kMaxDescribeDepth = 8;

// Counts a call for as long as the guard lives, so every way out, exceptions included, takes the
// count back. Copying is barred because a copy would count down without having counted up.
struct DescribeDepth {
    DescribeDepth() { ++t_describeDepth; }
    ~DescribeDepth() { --t_describeDepth; }
    DescribeDepth(const DescribeDepth&) = delete;
    DescribeDepth& operator=(const DescribeDepth&) = delete;
    bool tooDeep() const { return t_describeDepth > kMaxDescribeDepth; }
};

// Hints have the form "short|long". "Home|Collegamento a: Home (3)" gives "Home"; a hint without a
// bar is returned whole.
std::string shortHint(const std::string& hint)
{
    return hint.substr(0, hint.find('|'));
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    // substr stops at the end of the text, so a text shorter than the prefix compares unequal and
    // does not throw.
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

// Content that cannot be read gives empty text, the same as content that is empty.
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

// Compares a length byte and the characters behind it with text, directly in the record and
// without building a string.
bool RecordShortStringIs(const ObjectRecord& record, std::size_t off, std::size_t n, std::string_view text)
{
    // The field takes n + 1 bytes, one for the length. The offset is tested first because kSize -
    // off would wrap around if off were larger.
    if (off > ObjectRecord::kSize || n + 1 > ObjectRecord::kSize - off)
        throw RecordRangeError(off, n + 1, ObjectRecord::kSize);
    const std::size_t len = record.At(off);
    // A length beyond the field reads as no name, as shortString says.
    if (len > n)
        return text.empty();
    if (len != text.size())
        return false;
    for (std::size_t i = 0; i < len; ++i)
        if (record.At(off + 1 + i) != std::uint8_t(text[i]))
            return false;
    return true;
}

namespace {
// Kinds whose name is the short string in their record's name field (a zip
// link's is a general link's).
bool NamedInItsField(std::uint8_t kind)
{
    switch (kind) {
    case testoHtml:
    case internetLink:
    case zipLink:
    case genLink:
    case immagine:
    case programma:
    case mappaFrame:
    case stileParagrafo:
    case fontFace: return true;
    default: return false;
    }
}
// A zip link has to be looked up as genLink, whose name field it shares.
NameFieldOfKind NameFieldOf(std::uint8_t kind) { return NameFieldFor(kind == zipLink ? std::uint8_t(genLink) : kind); }
} // namespace

// Gives the answer of comparing GetName, but for kinds with a plain name field it reads the record
// in place. Kinds that compose their name, such as speclink, have to go through GetName.
bool ObjectNameIs(const TXBKoggetto& object, std::string_view name)
{
    if (!NamedInItsField(object.Kind()) && object.Kind() != keyword)
        return object.GetName() == name;
    const NameFieldOfKind field = NameFieldOf(object.Kind());
    return RecordShortStringIs(object.Record(), std::size_t(field.offset), std::size_t(field.max), name);
}

std::string TXBKoggetto::GetName() const
{
    // Special links and short objects may ask their target for its name, which comes back here;
    // the guard ends circles with an empty name.
    const DescribeDepth depth;
    if (depth.tooDeep())
        return {};
    if (NamedInItsField(m_kind)) {
        const NameFieldOfKind field = NameFieldOf(m_kind);
        return m_record.view().shortString(std::size_t(field.offset), std::size_t(field.max));
    }
    switch (m_kind) {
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
        // Kinds not listed here or in NamedInItsField, multiMedia among them, have no name.
        return {};
    }
}

std::string TXBKoggetto::SpecialLinkName() const
{
    const auto link = m_record.SpecialLink();
    switch (State()) {
    case SpecialLinkStates::ToTarget: {
        // Mode 6 jumps inside the current page, so there is no target to name.
        if (link.TargetMode() == 6)
            return "--";
        const TXBKoggetto* target = ResolveFromHere(link.Target());
        return target ? target->GetName() : std::string();
    }
    // The prefix takes 17 of the 36 characters, which leaves 19 for the window name.
    case SpecialLinkStates::CloseWindow: return ("Chiudi finestra: " + link.WindowName()).substr(0, 36);
    case SpecialLinkStates::KeywordWindow: return "finestra parole chiave";
    case SpecialLinkStates::PreviousPage: return "pagina precedente";
    case SpecialLinkStates::NextPage: return "pagina successiva";
    case SpecialLinkStates::AutoImport: return "Auto import";
    default: return {};
    }
}

// The state decides what the value means: an object reference, an anchor number or a file number.
// States without a case here, such as CatalogueLink, have no name, though ShortObjectHint may
// still describe them.
std::string TXBKoggetto::ShortObjectName() const
{
    const std::uint8_t state = State();
    const std::int32_t value = m_record.ShortObject().Value();
    auto referencedName = [&] {
        const TXBKoggetto* target = ResolveFromHere(value);
        return target ? target->GetName() : std::string();
    };
    switch (state) {
    case ShortObjectStates::ReadingOrder: return DecodeEntities(MainContentText());
    case ShortObjectStates::Script:
    case ShortObjectStates::Html: return textAfterHeader(AuxContent());
    case ShortObjectStates::LaunchWindow: return referencedName();
    case ShortObjectStates::Anchor: return "Ancora: a" + std::to_string(value);
    case ShortObjectStates::PicturePlaceholder:
    case ShortObjectStates::ReferencePlaceholder:
    case ShortObjectStates::PageTextPlaceholder:
    case ShortObjectStates::MainObjectPlaceholder: {
        // The state counted from PicturePlaceholder is the index into the table, so the
        // placeholder states must stay consecutive and in the table's order.
        std::string text(PlaceholderTexts[state - ShortObjectStates::PicturePlaceholder]);
        if (const TXBKoggetto* target = ResolveFromHere(value))
            text += " " + target->GetName();
        return text;
    }
    // The size placeholders show their text alone; their value is not looked up as a reference.
    case ShortObjectStates::XSizePlaceholder:
    case ShortObjectStates::YSizePlaceholder: return std::string(PlaceholderTexts[state - ShortObjectStates::PicturePlaceholder]);
    case ShortObjectStates::Parameters:
    case ShortObjectStates::FileName:
        // Stored text goes before the number; with no content and value 12 the name is "File #12".
        if (HasMainContent())
            return MainContentText();
        return "File #" + std::to_string(value);
    default: return {};
    }
}

// Answers in the form "short|long" for many kinds, where shortHint can cut off the first half.
// Free objects and the reader edition are dealt with before the kind is looked at. Cases that
// return are finished; those that break go on to have their auxiliary text added at the end.
std::string TXBKoggetto::GetHint() const
{
    const DescribeDepth depth;
    if (depth.tooDeep())
        return {};
    if (IsFree())
        return "Non definito.";
    if (isReaderEdition())
        return ReaderHint();
    const std::string name = GetName();
    std::string hint;
    switch (m_kind) {
    case testoHtml:
        return name + "|Collegamento a: " + name + " (" + std::to_string(m_index) + ")";
    case internetLink:
        return LinkHint();
    case genLink: {
        // Both halves show the file part only, without the folder.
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
        case DynamicFieldStates::TextBox: hint = "Casella din: " + name; break;
        case DynamicFieldStates::ServerList: hint = "Lista viva server side"; break;
        case DynamicFieldStates::ServerHtml: hint = "HTML server side"; break;
        // Other states leave the hint empty, but auxiliary text may still be added below.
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
    // Only for special links, form starts, fields and buttons, the cases that break. A content of
    // up to 5 bytes adds nothing, so a bare four-byte block does not produce a separator line with
    // no text under it.
    if (m_aux && m_aux->size() > 5)
        hint += "\r\n----------\r\n" + textAfterHeader(AuxContent());
    return hint;
}

// The first form that fits wins: a document link known to the describer, then mail, then program
// addresses, and the plain address last.
std::string TXBKoggetto::LinkHint() const
{
    const std::string address = GetName();
    std::optional<DocLinkHint> doc;
    // The describer is an optional service. Without it, or when it gives no answer, document links
    // are treated like other addresses.
    if (m_set && m_set->Services().docLinkDescriber)
        doc = m_set->Services().docLinkDescriber(m_set, address);
    if (doc) {
        // The long half names the document as the link stores it, folder
        // and all: the part between the scheme and the page.
        std::string_view stored = address;
        if (startsWith(address, "quil:"))
            stored.remove_prefix(startsWith(address, "quil://") ? 7 : 5);
        stored = stored.substr(0, stored.find('|'));
        return doc->fileName + " Pag.:" + doc->page + "|Collegamento a ipertesto: " + std::string(stored) + " Pag.:"
               + doc->page;
    }
    if (startsWith(address, "mailto:")) {
        const std::string mail = address.substr(7);
        return mail + "|Collegamento a e-mail: " + mail;
    }
    // Program addresses give an empty hint, so the address is not shown.
    if (startsWith(address, "prog:") || startsWith(address, "run:"))
        return {};
    return address + "|Collegamento a: " + address;
}

std::string TXBKoggetto::SpecialLinkHint() const
{
    const auto link = m_record.SpecialLink();
    switch (State()) {
    case SpecialLinkStates::ToTarget: {
        const std::uint8_t mode = link.TargetMode();
        // In mode 6 the target field is not followed, so the short half stays empty and no "@"
        // number is added.
        const TXBKoggetto* target = mode == 6 ? nullptr : ResolveFromHere(link.Target());
        // Asks the target for its own hint, which may lead to further objects; the depth guard in
        // GetHint ends such a chain.
        const std::string targetShort = target ? shortHint(target->GetHint()) : std::string();
        std::string text = targetShort + "|";
        if (mode == 6) {
            text += "Qui si salta all'interno della pagina corrente, all'ancora: ";
        } else {
            text += "Qui si ";
            // The table is read for modes 0 to 5 only; a mode above 6 adds no action text.
            text += mode < 6 ? LinkActionTexts[mode] : "";
            // Mode 1 adds the window name and just a closing quotation mark, while modes 2 to 4
            // put the name in a pair of them.
            if (mode == 1)
                text += link.WindowName() + "\" con";
            else if (mode >= 2 && mode <= 4)
                text += " \"" + link.WindowName() + "\" ";
            text += " ";
            text += link.Scope() == 0 ? "la pagina singola" : "l'insieme cornici";
            text += ": " + targetShort;
        }
        // -1 stands for no anchor. With anchor 4 and a target of index 12 the text ends in " #a4
        // @12".
        if (link.Anchor() != -1)
            text += " #a" + std::to_string(link.Anchor());
        if (target)
            text += " @" + std::to_string(target->Index());
        return text;
    }
    case SpecialLinkStates::CloseWindow: {
        const std::string text = "Chiudi finestra: " + link.WindowName();
        return text + "|" + text;
    }
    case SpecialLinkStates::KeywordWindow: return "Parole chiave|Collegamento a: finestra parole chiave";
    case SpecialLinkStates::PreviousPage: return "pagina precedente|Collegamento a: pagina precedente";
    case SpecialLinkStates::NextPage: return "pagina successiva|Collegamento a: pagina successiva";
    case SpecialLinkStates::AutoImport: {
        // Without content there is no bar, so the short form is the same text.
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
    case ShortObjectStates::ReadingOrder:
    case ShortObjectStates::Script:
    case ShortObjectStates::Html:
    case ShortObjectStates::Anchor:
        // For these states the hint is the name itself, with no second half.
        return GetName();
    case ShortObjectStates::Parameters:
    case ShortObjectStates::FileName: {
        const std::string prefix = state == ShortObjectStates::Parameters ? "Parametri: " : "File: ";
        // Content goes before the number, as in ShortObjectName; FileName with value 12 and no
        // content gives "File: #12".
        return prefix + (HasMainContent() ? MainContentText() : "#" + std::to_string(value));
    }
    case ShortObjectStates::LaunchWindow: {
        const TXBKoggetto* target = ResolveFromHere(value);
        // Passes on the target's whole hint, both halves.
        return target ? target->GetHint() : std::string();
    }
    case ShortObjectStates::CatalogueLink:
        return "Collegamento a pagina di catalogo: " + std::to_string(value);
    case ShortObjectStates::PicturePlaceholder:
    case ShortObjectStates::ReferencePlaceholder:
    case ShortObjectStates::PageTextPlaceholder:
    case ShortObjectStates::MainObjectPlaceholder:
    case ShortObjectStates::XSizePlaceholder:
    case ShortObjectStates::YSizePlaceholder: {
        std::string text(PlaceholderTexts[state - ShortObjectStates::PicturePlaceholder]);
        const TXBKset* wrapper = m_set ? m_set->WrapperSet() : nullptr;
        // The target is looked up in the wrapper set and only when there is a view, unlike in
        // ShortObjectName, which resolves from the object itself. The comparison leaves out the
        // two size placeholders and relies on their states being numbered after
        // MainObjectPlaceholder.
        if (state <= ShortObjectStates::MainObjectPlaceholder && View() && wrapper)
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
    case StaticFieldStates::TextBox:
    case StaticFieldStates::PasswordBox:
    case StaticFieldStates::FileBox: {
        // The order follows the states: State() minus TextBox is 0 for a text box, 1 for a
        // password box and 2 for a file box, so these three must stay consecutive.
        static const char* const kPrefix[] = {"Casella: ", "Casella password: ", "Casella file: "};
        std::string text = kPrefix[State() - StaticFieldStates::TextBox] + name;
        // These boxes show their value only when the field asks for it; hidden elements and radio
        // buttons below show it regardless.
        if (field.ShowValue() != 0)
            text += value;
        return text;
    }
    case StaticFieldStates::TextArea: return "Box di testo: " + name;
    case StaticFieldStates::Hidden: return "Elemento invisibile: " + name + value;
    case StaticFieldStates::RadioButton: return "Bottone radio: " + name + value;
    case StaticFieldStates::CheckBox: return "Check box: " + name;
    case StaticFieldStates::List: return "Lista: " + name;
    case StaticFieldStates::ComboBox: return "Combo box: " + name;
    default: return {};
    }
}

std::string TXBKoggetto::ButtonHint() const
{
    const TXBKoggetto* target = ResolveFromHere(m_record.Button().Link());
    // A button with a linked object starts with that object's whole hint, any bar included.
    // Without one, a submit button named "ok" reads "Bottone di immissione: ok".
    std::string text = target ? target->GetHint() : std::string("Bottone");
    if (State() == ButtonStates::Submit)
        text += " di immissione";
    else if (State() == ButtonStates::Reset)
        text += " di cancellazione dati";
    const std::string name = GetName();
    if (!name.empty())
        text += ": " + name;
    return text;
}

std::string TXBKoggetto::MultimediaHint() const
{
    const std::int32_t media = m_record.Multimedia().Media();
    // The media reference is looked up in the document's set, not from this object as other
    // targets are. Without a set or a match only the label is shown.
    const TXBKoggetto* target = m_set ? m_set->ObjectByRef(media) : nullptr;
    switch (State()) {
    case MultimediaStates::Sound:
    case MultimediaStates::Sound2:
    case MultimediaStates::Video:
    case MultimediaStates::Video2: {
        // Relies on both sound states being numbered below the video states.
        std::string text = State() <= MultimediaStates::Sound2 ? "Suono: " : "Video: ";
        if (target)
            text += "\r\n(" + std::string(FilePartOf(target->GetFileName())) + ")";
        return text;
    }
    case MultimediaStates::EmbeddedProgram:
        return "Java / ActiveX / Embed: \r\n" + textAfterHeader(AuxContent());
    case MultimediaStates::ComponentInstance: {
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
