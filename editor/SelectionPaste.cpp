// Reading a selection stream into a box. Three stages: the stream is checked
// whole (ParseSelectionStream), its objects are made from their records, and
// only then do they join the document and page and the text change. The
// joining is undone when anything in it throws.
#include "editor/SelectionPaste.h"

#include "model/ObjectRef.h"
#include "model/ObjectStates.h"
#include "model/PageMarkup.h"
#include "model/PictureImport.h"
#include "model/SupportAddress.h"
#include "model/TXBKoggetto.h"
#include "model/TableCellBackgrounds.h"
#include "model/TXBKset.h"
#include "model/XBKpicture.h"
#include "model/uMsgDirBoxes.h"

#include "platform/RecordView.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kq {

namespace {

// Puts a copied selection into a box at the caret and reports which paragraphs changed.
// LoadSelection drives the work, with PasteMaps carrying old numbers to new ones and JoinRollback
// remembering what has joined so far. The maps are filled in order, links, then shared objects,
// then views of embedded ones, because RewritePastedReferences and the reading of the markup look
// numbers up in them. The caret's paragraph is finally written out as markup, combined with the
// pasted paragraphs, and replaced in the list by the result.
constexpr std::string_view kLinksUnreadable =
    "#12: Errore interno.\r"
    "Potrebbe ancora essere possibile l'uso della funzione \"Salva come...\" per salvare il lavoro. "
    "Salvare ed uscire dal programma.\r"
    "Per favore comunicate le condizioni in cui si \xC3\xA8 verificato l'errore a ";

// Makes one object from its entry. The record must use up the entry's bytes exactly and give the
// announced kind. A failure while loading is turned into SelectionStreamError, so callers have one
// type to catch.
std::unique_ptr<TXBKoggetto> objectOf(TXBKset& document, const StreamObject& entry)
{
    std::unique_ptr<TXBKoggetto> object = document.MakeObjectOfKind(entry.kind);
    object->SetSet(&document);
    try {
        std::size_t pos = 0;
        if (!object->LoadFromStream(entry.bytes, pos) || pos != entry.bytes.size() || object->Kind() != entry.kind)
            throw SelectionStreamError();
    } catch (const ObjectStreamError&) {
        throw SelectionStreamError();
    }
    return object;
}

// Decoded within what the document's pictures have left; a picture past it
// comes over budget, to show as its placeholder.
std::optional<TXBKpicture> pictureFromFile(const std::string& name, TXBKset* document)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path path(name);
    if (name.empty() || !fs::is_regular_file(path, error))
        return std::nullopt;
    // The size is checked before the whole file is read into memory.
    const auto size = fs::file_size(path, error);
    if (error || size > kMaxExternalPictureSize)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && !in.good())
        return std::nullopt;
    if (!convertPictureForImport(bytes, pictureExtension(name)))
        return std::nullopt;
    TXBKpicture picture;
    // Without a document there is no budget to keep to, so the limit is the largest possible.
    picture.SetImageNameL(name, document ? document->Pictures().Room() : SIZE_MAX);
    if (picture.Empty() && !picture.OverBudget())
        return std::nullopt;
    return picture;
}

// Undoes the joining of a paste that did not finish.
class JoinRollback {
public:
    // Remembers how many local objects the page has now, so it must be made before the first link
    // joins.
    JoinRollback(PasteTarget& target) : m_target(target), m_localCount(target.Page().PageLocalObjects().size()) {}
    // Unless Done was called, drops the views first, then the links added to the page, then frees
    // the registered slots from the newest to the oldest.
    ~JoinRollback()
    {
        if (m_done)
            return;
        for (EmbeddedObject* view : m_views)
            m_target.DropView(*view);
        auto& local = m_target.Page().PageLocalObjects();
        while (local.size() > m_localCount) {
            // The page's list holds plain pointers; taking the link into a unique_ptr deletes it
            // at the end of the turn.
            std::unique_ptr<TXBKoggetto> link(local.back());
            local.pop_back();
        }
        for (auto it = m_registered.rbegin(); it != m_registered.rend(); ++it)
            (void)m_target.Document().ReleaseSlot(it->first, it->second);
    }
    JoinRollback(const JoinRollback&) = delete;
    JoinRollback& operator=(const JoinRollback&) = delete;

    void Registered(const TXBKoggetto& object) { m_registered.emplace_back(object.Kind(), object.Index()); }
    void View(EmbeddedObject* view) { m_views.push_back(view); }
    void Done() { m_done = true; }

private:
    PasteTarget& m_target;
    std::size_t m_localCount;
    std::vector<std::pair<int, std::int32_t>> m_registered;
    std::vector<EmbeddedObject*> m_views;
    bool m_done = false;
};

std::string markupOf(const TXBKparag& p, TMarkupMode mode, std::int32_t end = -1, std::int32_t start = 0)
{
    std::string out;
    p.WriteMarkup(out, mode, end, start);
    return out;
}

// One paragraph read back from markup written with tables by their tags.
std::unique_ptr<TXBKparag> reparsed(ParagraphHost& host, const std::string& markup, std::uint8_t kind)
{
    auto p = std::make_unique<TXBKparag>(&host);
    MarkupStream stream(markup);
    p->ReadMarkup(stream, true, {});
    p->kind = kind;
    return p;
}

} // namespace

// A reference the paste did not bring is returned as it is, and so is a negative one.
std::int32_t PasteMaps::MapPastedId(std::int32_t ref) const
{
    if (ref < 0)
        return ref;
    const auto hit = references.Find(ref);
    return hit ? *hit : ref;
}

// Differs from MapPastedId for a page-local reference without a mapping: its number has a meaning
// on its own page alone, so it becomes kNoRef.
std::int32_t PasteMaps::RemapSpecialLink(std::int32_t ref) const
{
    if (ref == kNoRef)
        return ref;
    if (const auto hit = references.Find(ref))
        return *hit;
    return IsPageLocalRef(ref) ? kNoRef : ref;
}

// Works on bare indices: the index is widened to a picture reference, looked up, and cut back to
// its low 24 bits. If picture 5 was mapped to 9, 5 gives 9; with no mapping it stays 5.
std::int32_t PasteMaps::MapPicture(std::int32_t index) const
{
    return MapPastedId(MakeRef(immagine, index & 0xFFFFFF)) & 0xFFFFFF;
}

// Renumbers the references an object keeps in its own record, by kind; other kinds are left as
// they are. The maps must already hold the links and shared objects.
void RewritePastedReferences(TXBKoggetto& object, const PasteMaps& maps)
{
    ObjectRecord& r = object.Record();
    switch (object.Kind()) {
    case tabellaHtml: {
        if (!object.MainContentInMemory())
            break;
        std::vector<std::uint8_t> cells = *object.MainMemory();
        const std::size_t count = std::size_t(r.Table().Rows()) * r.Table().Columns();
        bool changed = false;
        // Each cell takes four bytes, and the loop stops at whichever ends first, the grid or the
        // data: a 2 by 3 table with 20 bytes has five cells handled.
        for (std::size_t i = 0; i < count && 4 * i + 4 <= cells.size(); ++i) {
            RecordView cell(std::span<std::uint8_t>(cells).subspan(4 * i, 4));
            const std::int32_t value = cell.i32(0);
            if (IsPictureWord(value)) {
                cell.setI32(0, CellPictureWord(maps.MapPicture(value)));
                changed = true;
            }
        }
        if (changed)
            object.SetMainContent(std::move(cells));
        break;
    }
    case shortObj:
        if (object.State() == ShortObjectStates::LaunchWindow)
            r.ShortObject().SetValue(maps.MapPastedId(r.ShortObject().Value()));
        break;
    case dbloc: {
        const auto d = r.DataObject();
        for (std::size_t i = 0; i < d.LinkedRefCount; ++i)
            d.SetLinkedRef(i, maps.MapPastedId(d.LinkedRef(i)));
        // The test for negative values matters, because MapPicture keeps 24 bits and would turn -1
        // into 16777215.
        if (d.PictureRef() >= 0)
            d.SetPictureRef(maps.MapPicture(d.PictureRef()));
        break;
    }
    case immagineNew: {
        const auto p = r.PlacedPicture();
        for (std::size_t i = 0; i < p.ZoneLinkCount; ++i)
            p.SetZoneLink(i, maps.MapPastedId(p.ZoneLink(i)));
        // With -1 the picture comes from the file named in the attribute. If that file gives none,
        // the record keeps its sizes and the object gets no picture of its own.
        if (p.Picture() == -1) {
            const std::string file = object.GetHtmlAttr(kExternalFileAttr);
            // The name served the paste; the live object does not keep it.
            object.RemoveHtmlAttr(kExternalFileAttr);
            if (auto picture = pictureFromFile(file, object.Set())) {
                // The record's sizes are 16 bits wide, so a width of 40000 is stored as 32767.
                const auto w = std::int16_t(std::clamp(picture->Width(), 0, 0x7FFF));
                const auto h = std::int16_t(std::clamp(picture->Height(), 0, 0x7FFF));
                p.SetNaturalWidth(w);
                p.SetNaturalHeight(h);
                p.SetWidth(w);
                p.SetHeight(h);
                auto own = std::make_shared<const TXBKpicture>(std::move(*picture));
                if (object.Set())
                    object.Set()->Pictures().Hold(nullptr, own);
                object.SetOwnPicture(std::move(own));
            }
        } else {
            p.SetPicture(maps.MapPicture(p.Picture()));
            object.RemoveHtmlAttr(kExternalFileAttr);
        }
        if (p.SecondPicture() >= 0)
            p.SetSecondPicture(maps.MapPicture(p.SecondPicture()));
        if (p.AltPicture() >= 0)
            p.SetAltPicture(maps.MapPicture(p.AltPicture()));
        break;
    }
    case bottoneCGI: {
        const auto b = r.Button();
        if (b.Picture() >= 0)
            b.SetPicture(maps.MapPastedId(MakeRef(immagine, b.Picture() & 0xFFFFFF)));
        b.SetLink(maps.MapPastedId(b.Link()));
        break;
    }
    default:
        break;
    }
}

namespace {

// Text copied in another book names that book's pages and objects: a
// reference the paste did not bring that names nothing live here becomes
// the end of a link, as the reader would pass over it anyway.
bool namesNothingHere(const TXBKset& document, const PasteMaps& maps, std::int32_t ref)
{
    // References the paste brought are accounted for, and negative or page-local ones are not the
    // document's to look up.
    if (ref == kNoRef || ref < 0 || IsPageLocalRef(ref) || maps.references.Find(ref))
        return false;
    const TXBKoggetto* object = document.ObjectByRef(ref);
    return !object || object->IsFree();
}

std::string withoutForeignReferences(std::string markup, const TXBKset& document, const PasteMaps& maps)
{
    const std::vector<PageMarkupRef> refs = PageMarkupRefs(markup);
    // Goes from the last reference to the first, so that an edit which changes the length does not
    // shift the places still to be handled.
    for (auto it = refs.rbegin(); it != refs.rend(); ++it)
        if (namesNothingHere(document, maps, it->ref))
            EndLinkAt(markup, *it);
    return markup;
}

} // namespace

// Returns with pasted still false when the stream has another version. Throws SelectionStreamError
// for a caret outside the list or a shared or embedded object that cannot be read; at that point
// nothing has joined yet.
PasteResult LoadSelection(PasteTarget& target, std::span<const std::uint8_t> stream, TXBKPos caret,
                          const PasteOptions& options)
{
    PasteResult result;
    // Stage 1: the whole stream.
    const ParsedSelection parsed = ParseSelectionStream(stream);
    if (parsed.version != kSelectionStreamVersion && parsed.version != kPictureStreamVersion)
        return result;
    Paragraphs& ps = target.ParagraphList();
    if (caret.paragraph < 0 || std::size_t(caret.paragraph) >= ps.size())
        throw SelectionStreamError();

    // Stage 2: the objects, still the paste's own.
    TXBKset& document = target.Document();
    std::vector<std::unique_ptr<TXBKoggetto>> links, shared, embedded;
    // A link that cannot be read costs its own text its links, not the
    // paste: each object has its own bytes, so the stream stays in step.
    try {
        for (const StreamObject& entry : parsed.links) {
            if (entry.unreadable)
                throw SelectionStreamError();
            std::unique_ptr<TXBKoggetto> link = objectOf(document, entry);
            if (entry.kind == shortObj && link->State() != ShortObjectStates::LaunchWindow)
                throw SelectionStreamError();
            // Links are kept in stream order and the first failure ends the loop, so links[i]
            // still belongs to parsed.links[i] further down.
            links.push_back(std::move(link));
        }
    } catch (const SelectionStreamError&) {
        document.Messages().ShowInfo(std::string(kLinksUnreadable) + kSupportAddress + "\r");
    }
    for (const StreamObject& entry : parsed.shared)
        shared.push_back(objectOf(document, entry));
    for (const StreamObject& entry : parsed.embedded)
        embedded.push_back(objectOf(document, entry));

    // Stage 3: joining the document and page, then the text.
    caret = target.BeginInsert(caret);
    // BeginInsert may hand back another caret, so the paragraph is checked again before it is
    // used.
    if (caret.paragraph < 0 || std::size_t(caret.paragraph) >= ps.size())
        caret.paragraph = 0;
    TXBKparag& a = *ps[std::size_t(caret.paragraph)];
    const auto at = std::clamp<std::int32_t>(caret.character, 0, std::int32_t(a.text.size()));
    PasteMaps maps;
    JoinRollback rollback(target);
    for (std::size_t i = 0; i < links.size(); ++i) {
        // Ownership passes to the page here, and IsContainedIn gives back the link's new
        // reference. If the paste fails later, the rollback takes the link from the page's list.
        TXBKoggetto* link = links[i].release();
        link->SetLocalRef(kNoRef);
        const std::int32_t ref = link->IsContainedIn(&target.Page());
        maps.references.oldValues.push_back(parsed.links[i].oldId);
        maps.references.newValues.push_back(ref);
    }
    // A second pass, because a special link may point to a link that comes after it; targets can
    // be mapped once all the links have their new references.
    for (std::size_t i = 0; i < maps.references.newValues.size(); ++i) {
        TXBKoggetto* link = target.Page().ResolveRef(maps.references.newValues[i]);
        if (link && link->Kind() == speclink) {
            const auto fields = link->Record().SpecialLink();
            const std::int32_t to = maps.RemapSpecialLink(fields.Target());
            fields.SetTarget(namesNothingHere(document, maps, to) ? kNoRef : to);
        }
    }
    for (auto& object : shared) {
        // Read before Register, which gives the object its new place; the markup still uses the
        // old number.
        const std::int32_t oldRef = object->GetRef();
        // An equal object already in the document is used in place of the pasted one, so repeated
        // pastes add no copies.
        TXBKoggetto* equal = document.FindEqualObject(*object);
        if (!equal) {
            // Noted now, because the object is moved away before the result is updated.
            const bool style = object->Kind() == stileParagrafo;
            // A stored file name another picture of the book has gets a
            // free one, as an inserted picture's does.
            if (object->Kind() == immagine)
                object->SetFileName(object->GetFileName());
            equal = TXBKoggetto::Register(std::move(object), -1);
            rollback.Registered(*equal);
            result.addedStyles = result.addedStyles || style;
        }
        maps.references.oldValues.push_back(oldRef);
        maps.references.newValues.push_back(equal->GetRef());
    }
    std::vector<std::unique_ptr<TXBKoggetto>> adopted;
    for (std::size_t i = 0; i < embedded.size(); ++i) {
        // Comes before the view is made, so the view is built on the new numbers.
        RewritePastedReferences(*embedded[i], maps);
        EmbeddedObject* view = target.MakeView(*embedded[i]);
        // An object without a view gets no entry in the control map but is still adopted below.
        if (view) {
            rollback.View(view);
            maps.controls.oldValues.push_back(parsed.embedded[i].oldId);
            maps.controls.newValues.push_back(view->InlineIndex());
        }
        adopted.push_back(std::move(embedded[i]));
    }

    ParagraphHost& host = target.Host();
    HostUpdateLock lock(host);
    Paragraphs pasted;
    {
        const std::string text = withoutForeignReferences(std::string(parsed.markup), document, maps);
        MarkupStream markup(text);
        const MarkupRemap remap {&maps.references, &maps.controls};
        for (std::int32_t i = 0; i < parsed.paragraphCount && markup.Position() < markup.Size(); ++i) {
            auto p = std::make_unique<TXBKparag>(&host);
            p->ReadMarkup(markup, false, remap);
            // A paragraph read without any record ends the reading, even if the stream announced
            // more.
            if (p->records.empty())
                break;
            p->kind = a.kind;
            pasted.push_back(std::move(p));
        }
    }

    // Nothing below throws but allocation; the objects are in.
    rollback.Done();
    for (auto& object : adopted)
        target.AdoptObject(std::move(object));

    const bool aWasEmpty = a.text.empty();
    const bool aTable = a.IsTableParagraph();
    result.pasted = true;
    result.firstChanged = caret.paragraph;
    result.start = caret;
    result.start.character = at;
    // The objects have joined, but there is no text to insert: the range is the caret alone and
    // the paragraph stays untouched.
    if (pasted.empty()) {
        result.end = result.start;
        result.lastChanged = caret.paragraph;
        return result;
    }
    TXBKparag& p1 = *pasted.front();
    if (options.takeStyle || (aWasEmpty && p1.style.Base() && p1.style.Base()->StyleIndex() > 1))
        a.style.SetBase(p1.style.Base());

    // The caret's paragraph splits into head (before the caret) and tail.
    const std::string head = markupOf(a, TMarkupMode::mmReparse, at, 0);
    // The tail is written in two forms, one to follow other text in a paragraph and one to stand
    // as a paragraph itself; which is needed depends on the tables on either side.
    const std::string tail = markupOf(a, TMarkupMode::mmContinuation, -1, at);
    const std::string tailAlone = markupOf(a, TMarkupMode::mmReparse, -1, at);
    // The tail is a table paragraph when it starts with the table.
    const EmbeddedObject* tailFirst = std::size_t(at) < a.text.size() ? a.ObjectAt(std::size_t(at)) : nullptr;
    const bool tailTable = tailFirst && tailFirst->TableView();
    const std::uint8_t kind = a.kind;

    Paragraphs out;
    const bool p1Table = p1.IsTableParagraph();
    // A table paragraph is not merged with text, so the head joins the first pasted paragraph when
    // neither is a table.
    const bool joinHead = !options.replaceFirst && !p1Table && !aTable;
    // A head that cannot join stays as its own paragraph, except before a table pasted at
    // character 0, where it would be an empty paragraph. With replaceFirst the head is dropped.
    const bool keepHead = !options.replaceFirst && !joinHead && !(p1Table && at == 0);
    if (keepHead)
        out.push_back(reparsed(host, head, kind));
    result.start.paragraph = caret.paragraph + (keepHead ? 1 : 0);
    result.start.character = joinHead ? at : 0;
    std::int32_t endCharacter = 0;
    for (std::size_t i = 0; i < pasted.size(); ++i) {
        if (i == 0 && joinHead) {
            out.push_back(reparsed(host, head + markupOf(p1, TMarkupMode::mmContinuation), kind));
            // Measured before the tail is added, so the end falls between pasted and old text:
            // "ab" before the caret and "xy" pasted give 4.
            endCharacter = std::int32_t(out.back()->text.size());
        } else {
            out.push_back(std::move(pasted[i]));
            endCharacter = std::int32_t(out.back()->text.size());
        }
    }
    const TXBKparag& last = *out.back();
    const bool lastJoined = joinHead && pasted.size() == 1;
    std::int32_t endParagraph = std::int32_t(out.size()) - 1;
    // An empty last paragraph gives way to the table that starts the tail, and the end moves to
    // that table's beginning. One that holds the joined head is kept.
    if (tailTable && last.text.empty() && !lastJoined) {
        out.pop_back();
        out.push_back(reparsed(host, tailAlone, kind));
        endParagraph = std::int32_t(out.size()) - 1;
        endCharacter = 0;
    } else if (!tailTable && !last.IsTableParagraph()) {
        // Plain text on both sides: the last paragraph is written out and read back with the tail
        // behind it, while the end position stays as measured.
        std::string joined;
        out.back()->WriteMarkup(joined, TMarkupMode::mmReparse, -1, 0);
        out.back() = reparsed(host, joined + tail, kind);
    } else {
        // A table on either side keeps the tail apart. Even an empty tail gets its paragraph, so a
        // table pasted at the end of the text has a line after it.
        out.push_back(reparsed(host, tailAlone, kind));
    }

    const auto from = ps.begin() + caret.paragraph;
    // Destroys the caret's paragraph, so a must not be used from here on; its head and tail live
    // on in the new paragraphs.
    ps.erase(from);
    const auto count = std::int32_t(out.size());
    ps.insert(ps.begin() + caret.paragraph, std::make_move_iterator(out.begin()), std::make_move_iterator(out.end()));
    result.end.paragraph = caret.paragraph + endParagraph;
    result.end.character = endCharacter;
    // Inclusive: three paragraphs put in place of paragraph 4 give 6.
    result.lastChanged = caret.paragraph + count - 1;
    return result;
}

} // namespace kq
