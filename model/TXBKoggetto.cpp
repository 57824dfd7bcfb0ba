/*
 * Implements the document object: a kind byte, a record of fixed size read through a view for its
 * kind, and a main and an auxiliary content. The main content can lie in memory, in the open
 * document file at the place the record names, or in an external file, and WriteMainContent tries
 * them in that order. Register hands an object to its set, which keeps it in a slot by kind and
 * index. Clear wipes the record and has SetDefaultsOfKind write the values of a free object;
 * SetInUse then takes it into use. Much of the behaviour is a switch on the kind, so a kind's
 * rules are spread over several methods.
 */
#include "model/TXBKoggetto.h"

#include "model/ObjectNameCompare.h"
#include "model/PageMarkup.h"
#include "model/PageObjectFields.h"
#include "model/TXBKset.h"
#include "model/uMsgDirBoxes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>

namespace kq {

namespace {

// Shared by all documents of the program; it grows with each page that gets its defaults, until
// ResetUntitledCounter sets it.
int g_untitledCounter = 0;

void appendObjectI32(std::vector<std::uint8_t>& out, std::int32_t v)
{
    // Writes the low byte first on any machine: 258 becomes 02 01 00 00. The unsigned cast keeps
    // the sign out of the shift.
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
}

// Reads a whole external file; false when it cannot be read.
bool readExternalFile(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // A larger file could not have its size written in the signed 32-bit length that goes before
    // the content.
    if (ec || size > std::uint64_t(INT32_MAX))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.resize(std::size_t(size));
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size));
    // A file that became shorter since its size was taken counts as unreadable, rather than ending
    // in zero bytes.
    return std::size_t(in.gcount()) == bytes.size();
}

} // namespace

std::string_view FilePartOf(std::string_view path)
{
    // Accepts both separators: "C:\a\b.gif" gives "b.gif", and a path ending in a separator gives
    // "".
    const auto slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

TXBKoggetto::TXBKoggetto() = default;

TXBKoggetto::TXBKoggetto(TXBKset* set) : m_set(set) {}

TXBKoggetto::~TXBKoggetto()
{
    // The cache knows objects by address; a later object there must not
    // find this one's picture.
    if (m_set && m_kind == immagine)
        m_set->UncachePicture(*this);
}

void TXBKoggetto::ResetUntitledCounter(int value) { g_untitledCounter = value; }

MessageBoxes& TXBKoggetto::Messages() const
{
    return m_set ? m_set->Messages() : NoDocumentMessageBoxes();
}

std::int32_t TXBKoggetto::SaveCounter() const
{
    return m_set ? m_set->SaveCounter() : 0;
}

// --- life cycle

std::unique_ptr<TXBKoggetto> TXBKoggetto::SetType(std::uint8_t kind)
{
    std::unique_ptr<TXBKoggetto> owned;
    // The slot is found by the old kind and index, so it must be released before m_kind changes.
    // The record and contents stay as they are; a testoHtmlRtf object skips the release.
    if (m_kind != testoHtmlRtf && m_registered) {
        if (m_set)
            owned = m_set->ReleaseSlot(m_kind, m_index);
        m_registered = false;
    }
    m_kind = kind;
    return owned;
}

TXBKoggetto* TXBKoggetto::Register(std::unique_ptr<TXBKoggetto> object, std::int32_t index)
{
    if (!object)
        return nullptr;
    if (object->m_registered)
        throw std::logic_error("an object the document already owns cannot be registered again");
    if (!object->m_set)
        throw std::logic_error("an object without a document cannot be registered");
    // The pointer is taken before the move: the arguments may be evaluated in any order, so the
    // kind and the set must not be read through object.
    TXBKoggetto* raw = object.get();
    raw->m_set->RegisterObject(raw->m_kind, index, std::move(object));
    return raw;
}

namespace {

// Whether a live object other than `except` still holds the special link:
// a page stored again registers new copies of its placed pictures and
// buttons, with the same links, before it clears the objects it had.
bool heldByAnother(const TXBKset& set, const TXBKoggetto& link, const TXBKoggetto& except)
{
    bool held = false;
    for (const int kind : {int(immagineNew), int(bottoneCGI), int(dbloc), int(shortObj)})
        set.ForEachLive(kind, [&](TXBKoggetto& owner) {
            // The walk cannot be stopped early, so once a holder is found the remaining calls
            // return at once.
            if (held || &owner == &except)
                return;
            // Used only to visit the reference fields: the callback hands each value back
            // unchanged, so the owner's record keeps its references.
            RewriteObjectRefFields(owner, true, [&](std::int32_t value) {
                if (held || value == kNoRef)
                    return value;
                try {
                    // Resolved from the owner's side, because the same number can mean an object
                    // local to the page that owner stands on.
                    held = owner.ResolveFromHere(value) == &link;
                } catch (const ContentReadError&) {
                }
                return value;
            });
        });
    return held;
}

} // namespace

void TXBKoggetto::ClearDependentLink(std::int32_t ref)
{
    if (ref == kNoRef)
        return;
    try {
        TXBKoggetto* link = ResolveFromHere(ref);
        // Only special links are cleared along with their holder, and only when no other live
        // object uses them. The test against this keeps an object from clearing itself again.
        if (link && link != this && link->m_kind == speclink && !(m_set && heldByAnother(*m_set, *link, *this)))
            link->Clear();
    } catch (const ContentReadError&) {
        // A damaged dependent must not keep this object from being cleared.
    }
}

void TXBKoggetto::Clear()
{
    if (m_registered && m_set)
        m_set->NoteSlotFreed(m_kind, m_index);
    // The dependent links are read from the record, so this has to run before the record is filled
    // below.
    switch (m_kind) {
    case immagine:
        if (m_set)
            m_set->UncachePicture(*this);
        break;
    case shortObj:
        // Only in this state is the value treated as a link; in other states it is left alone.
        if (State() == ShortObjectStates::LaunchWindow)
            ClearDependentLink(m_record.ShortObject().Value());
        break;
    case dbloc:
        for (std::size_t i = 0; i < 4; ++i)
            ClearDependentLink(m_record.DataObject().LinkedRef(i));
        break;
    case immagineNew:
        for (std::size_t i = 0; i < 30; ++i)
            ClearDependentLink(m_record.PlacedPicture().ZoneLink(i));
        break;
    case bottoneCGI:
        ClearDependentLink(m_record.Button().Link());
        break;
    default:
        break;
    }

    // Wipes the whole record, so a signed field that gets no default below reads -1. Styles start
    // from zero bytes instead.
    m_record.Fill(m_kind == stileParagrafo ? 0x00 : 0xFF);
    if (m_attached) {
        m_attached->externalFile.clear();
        m_attached->fileFallback = false;
    }
    // Must follow the fill, which would otherwise erase the state and defaults written here.
    SetDefaultsOfKind();

    m_mainInMemory.reset();
    m_mainInFile = false;
    m_aux.reset();
    if (m_attached)
        m_attached->framesetText.clear();
}

void TXBKoggetto::SetDefaultsOfKind()
{
    const std::int32_t counter = SaveCounter();
    switch (m_kind) {
    case testoHtml: {
        auto page = m_record.Page();
        page.SetState(PageStates::Free);
        page.SetTitle("Senza titolo " + std::to_string(++g_untitledCounter));
        // A page in a document starts with the colours and background of the document's header;
        // one without a document gets fixed values.
        if (m_set) {
            const ConstRecordView h = std::as_const(*m_set).Header();
            page.SetBackgroundColour(h.i32(XBKheader::BackgroundColourAt));
            page.SetBackgroundPicture(h.i32(XBKheader::BackgroundPictureAt));
            page.SetTextColour(h.i32(XBKheader::TextColourAt));
            page.SetLinkColour(h.i32(XBKheader::LinkColourAt));
            page.SetFollowedLinkColour(h.i32(XBKheader::VisitedLinkColourAt));
        } else {
            page.SetBackgroundColour(0xC0C0C0);
            page.SetBackgroundPicture(-1);
            page.SetTextColour(0);
            page.SetLinkColour(0xFF0000);
            page.SetFollowedLinkColour(0xFF);
        }
        page.SetByte200(0);
        page.SetTextVersion(2);
        page.SetChangeStamp(counter);
        page.SetWord191(PageLayout::kWord191Cleared);
        page.SetByte189(1);
        break;
    }
    case internetLink:
        m_record.Link().SetState(LinkStates::Free);
        m_record.Link().SetClearStamp(counter);
        break;
    case genLink:
        m_record.PackedFile().SetState(PackedFileStates::Free);
        m_record.PackedFile().SetChangeStamp(counter);
        break;
    case keyword:
        // This text is the free mark of a keyword, which IsFree looks for, since the kind has no
        // free state.
        m_record.Keyword().SetText("-");
        break;
    case immagine:
        m_record.Picture().SetState(PictureStates::Free);
        m_record.Picture().SetZonesFlag(0);
        m_record.Picture().SetChangeStamp(counter);
        break;
    case programma:
        m_record.SetState(ProgramStates::Free);
        break;
    case tabellaHtml: {
        auto t = m_record.Table();
        t.SetState(TableStates::Free);
        for (std::size_t i = 0; i < t.ColumnKindCount; ++i)
            t.SetColumnKind(i, 1);
        t.SetWidthMode(1);
        t.SetByte88(100);
        t.SetWidthPercent(100);
        t.SetCellMargin(2);
        t.SetCellSpacing(2);
        t.SetBorderWidth(0);
        t.SetRows(1);
        t.SetColumns(1);
        t.SetTableStyle(0);
        t.SetByte96(0);
        for (std::size_t i = 0; i < t.ColumnWidthCount; ++i)
            t.SetColumnWidth(i, 0);
        t.SetLong197(0);
        t.SetLong201(0);
        t.SetWord205(0);
        t.SetLightBorderColour(std::int32_t(0x80000014u));
        t.SetDarkBorderColour(std::int32_t(0x80000010u));
        t.SetBackgroundFormat(2);
        break;
    }
    case mappaFrame:
        m_record.SetState(FrameLayoutStates::Free);
        m_record.FrameLayout().SetName("Map");
        break;
    case speclink:
        m_record.SetState(SpecialLinkStates::Free);
        m_record.SpecialLink().SetWindowName("Oz");
        break;
    case shortObj:
    case formato:
    case inputStat:
    case inputDin:
    case bottoneCGI:
    case inizioForm:
    case multiMedia:
    case immagineNew:
    case fontFace:
        m_record.SetState(CommonStates::Free);
        break;
    case custom:
        m_record.SetState(CommonStates::Free);
        m_record.Prototype().SetName("Nuovo prototipo");
        break;
    case dbloc:
        m_record.SetState(DataObjectStates::Free);
        m_record.DataObject().SetSubType(0);
        m_record.DataObject().SetName("db");
        break;
    case stileParagrafo: {
        auto s = m_record.Style();
        s.SetState(CommonStates::Free);
        s.SetFontName("Times New Roman");
        s.SetFontSize(12);
        s.SetTextColour(0);
        s.SetFontStyle(0);
        s.SetLinkFontSize(-1);
        s.SetLinkColour(0xFF0000);
        s.SetLinkStyle(4);
        s.SetLeftMargin(10);
        s.SetRightMargin(10);
        s.SetLineHeight(-32000);
        s.SetUnit(1);
        break;
    }
    default:
        break;
    }
}

void TXBKoggetto::SetInUse()
{
    const int state = InUseStateOfKind(m_kind);
    // Kinds without an in-use value, such as zipLink and keyword, return -1 and keep their state
    // byte.
    if (state >= 0)
        SetState(std::uint8_t(state));
    // A page in use needs content to show, so it starts with the empty page's markup in memory,
    // replacing what it had.
    if (m_kind == testoHtml) {
        m_mainInMemory =
            std::make_shared<const std::vector<std::uint8_t>>(kEmptyPageMarkup.begin(), kEmptyPageMarkup.end());
        m_mainInFile = false;
    }
    SetChangeStamp(SaveCounter());
}

bool TXBKoggetto::IsFree() const
{
    if (m_kind == keyword)
        return RecordShortStringIs(m_record, KeywordLayout::TextAt, KeywordLayout::TextMax, "-");
    const int state = FreeStateOfKind(m_kind);
    // A kind that is never free by its state reports -1, which the first test turns into false.
    return state >= 0 && State() == state;
}

void TXBKoggetto::Assign(const TXBKoggetto& source)
{
    if (&source == this)
        return;
    // Assigning from a picture does not copy it: this object becomes a placed picture that refers
    // to the source by its index. For other kinds, the kind, record and available contents are
    // taken over.
    const bool fromPicture = source.m_kind == immagine;
    if (source.m_kind == mappaClic)
        source.Messages().ShowError("mappaclic presente ancora! bug!");

    if (fromPicture) {
        m_kind = immagineNew;
    } else {
        m_kind = source.m_kind;
        if (source.m_mainInMemory) {
            // Both objects now share the same bytes. They are const, so new content for one
            // replaces its pointer and leaves the other alone.
            m_mainInMemory = source.m_mainInMemory;
            m_mainInFile = false;
        } else if (source.m_mainInFile) {
            m_mainInMemory.reset();
            // Works because the record and the set are copied below: together they give the same
            // place in the document file.
            m_mainInFile = true;
        }
        if (source.m_aux)
            m_aux = source.m_aux;
        // Attachments are made only if there is a text to copy or an old one to overwrite, so most
        // objects go without the allocation.
        if (m_attached || !source.FramesetText().empty())
            Attach().framesetText = source.FramesetText();
    }
    m_index = source.m_index;
    // For a picture this copies bytes laid out for the other kind; the block below rewrites them
    // field by field as a placed picture.
    m_record = source.m_record;
    m_set = source.m_set;

    if (fromPicture) {
        const auto pic = source.m_record.Picture();
        auto placed = m_record.PlacedPicture();
        const auto width = std::int16_t(pic.Width());
        const auto height = std::int16_t(pic.Height());
        const auto valign = pic.PlacedVAlign();
        const bool zonesValid = pic.ZonesValid();
        const std::string name = pic.Name();
        placed.SetPicture(source.m_index);
        placed.SetState(CommonStates::InUse);
        placed.SetVAlign(valign);
        placed.SetByte14(0);
        placed.SetByte23(0);
        // Natural and shown size start equal: a picture of 640 by 480 is placed at 640 by 480.
        placed.SetNaturalWidth(width);
        placed.SetWidth(width);
        placed.SetNaturalHeight(height);
        placed.SetHeight(height);
        placed.SetPlacedMark(0xFF0000);
        placed.SetName(name);
        placed.SetSecondPicture(-1);
        placed.SetAltPicture(-1);
        const auto zones = PictureLayout::kZoneSize * PictureLayout::kZoneCount;
        // The zones have the same size in both records but start at different offsets. Without
        // valid ones the area is filled, so leftover bytes of the picture record are not read as
        // zones.
        if (zonesValid)
            m_record.CopyFrom(source.m_record, PictureLayout::ZonesAt, zones, PlacedPictureLayout::ZonesAt);
        else
            m_record.FillBytes(PlacedPictureLayout::ZonesAt, zones, 0xFF);
        placed.SetLong69(-1);
    }
}

// --- identity

void TXBKoggetto::SetName(std::string_view name)
{
    const NameFieldOfKind field = NameFieldFor(m_kind);
    // Kinds without a name field have a negative offset, and the name is then ignored.
    if (field.offset >= 0)
        m_record.view().setShortString(std::size_t(field.offset), std::size_t(field.max), name);
}

std::string TXBKoggetto::GetFileName() const
{
    switch (m_kind) {
    case genLink: return m_record.PackedFile().FileName();
    case immagine: return m_record.Picture().FileName();
    case programma: return m_record.Program().Command();
    default: return {};
    }
}

void TXBKoggetto::SetFileName(std::string_view path)
{
    // Tested first, so that no unique name is requested for a kind that has nowhere to store it.
    if (m_kind != genLink && m_kind != immagine && m_kind != programma)
        return;
    const std::string name = m_set ? m_set->UniqueObjectFileName(path) : std::string(FilePartOf(path));
    switch (m_kind) {
    case genLink: m_record.PackedFile().SetFileName(name); break;
    case immagine: m_record.Picture().SetFileName(name); break;
    default: m_record.Program().SetCommand(name); break;
    }
}

std::int64_t TXBKoggetto::ContentSize() const
{
    switch (m_kind) {
    case testoHtml:
        if (m_mainInMemory)
            return std::int64_t(m_mainInMemory->size());
        return m_mainInFile ? GetMainBlob().size : 0;
    case zipLink:
    case genLink:
        return m_record.PackedFile().MainSize();
    case immagine:
        // Bytes in memory take precedence, since the size in the record may belong to an earlier
        // content.
        return m_mainInMemory ? std::int64_t(m_mainInMemory->size()) : m_record.Picture().MainSize();
    case custom:
        // Widened before the addition, so two large 32-bit sizes cannot overflow.
        return std::int64_t(m_record.Prototype().MainSize()) + m_record.Prototype().AuxSize();
    case dbloc:
        return std::int64_t(m_record.DataObject().MainSize()) + m_record.DataObject().AuxSize();
    default:
        return 0;
    }
}

std::int32_t TXBKoggetto::GetChangeStamp() const
{
    switch (m_kind) {
    case testoHtml: return m_record.Page().ChangeStamp();
    case zipLink:
    case genLink: return m_record.PackedFile().ChangeStamp();
    case immagine:
    case mappaClic: return m_record.Picture().ChangeStamp();
    // Kinds without a stamp field answer with the current save counter. SetChangeStamp ignores
    // them, so a value set there does not read back.
    default: return SaveCounter();
    }
}

void TXBKoggetto::SetChangeStamp(std::int32_t stamp)
{
    switch (m_kind) {
    case testoHtml: m_record.Page().SetChangeStamp(stamp); break;
    case zipLink:
    case genLink: m_record.PackedFile().SetChangeStamp(stamp); break;
    case immagine:
    case mappaClic: m_record.Picture().SetChangeStamp(stamp); break;
    default: break;
    }
}

bool TXBKoggetto::IsDocLink() const { return m_kind == internetLink && State() == LinkStates::DocumentLink; }

std::uint8_t TXBKoggetto::GetVAlign() const
{
    return m_kind == immagineNew ? m_record.PlacedPicture().VAlign() : 4;
}

int TXBKoggetto::GetTableStyle() const
{
    if (m_kind != tabellaHtml)
        return 2;
    const int style = m_record.Table().TableStyle();
    // Styles above 1 are reported as 2, the same answer as for an object that is no table.
    return style <= 1 ? style : 2;
}

TXBKoggetto* TXBKoggetto::GetImageObject() const
{
    if (!m_set)
        return nullptr;
    switch (m_kind) {
    case testoHtml:
        return m_set->GetObject(immagine, m_record.Page().BackgroundPicture());
    case tabellaHtml: {
        const std::int32_t background = m_record.Table().Background();
        // The 3 belongs to the numbering of references, not to the object kinds, where a picture
        // is 5.
        return RefKind(background) == 3 ? m_set->GetObject(immagine, RefIndex(background)) : nullptr;
    }
    case immagineNew:
        return m_set->GetObject(immagine, m_record.PlacedPicture().Picture());
    case inputStat:
        if (State() != StaticFieldStates::FloatingFrame)
            return nullptr;
        // A floating frame yields the page it shows, so a caller must check the kind before
        // treating the result as a picture.
        return m_set->GetObject(testoHtml, m_record.StaticField().FramePage());
    case bottoneCGI:
        return m_set->GetObject(immagine, m_record.Button().Picture());
    case multiMedia: {
        const std::int32_t ref = m_record.Multimedia().Media();
        // The message only informs; the reference is still looked up afterwards.
        if (ref >= 0 && RefKind(ref) == 0)
            Messages().ShowInfo("bug in aux");
        return m_set->ObjectByRef(ref);
    }
    default:
        return nullptr;
    }
}

bool TXBKoggetto::SameAs(const TXBKoggetto& other) const
{
    // A free object equals nothing, not even itself.
    if (IsFree() || other.IsFree())
        return false;
    switch (m_kind) {
    case internetLink:
    case keyword:
        return other.m_kind == m_kind && GetName() == other.GetName();
    case immagine: {
        if (other.m_kind != immagine || !other.HasMainContent())
            return false;
        // Compares the sizes in the records first, which spares reading both contents when they
        // differ.
        if (m_record.Picture().MainSize() != other.m_record.Picture().MainSize())
            return false;
        // Either content may still lie in the open file, and a picture that
        // has been shown keeps its bytes in its extracted file.
        std::optional<std::vector<std::uint8_t>> mine;
        std::vector<std::uint8_t> theirs;
        try {
            mine = PictureBytes();
            theirs = other.ReadMainContent();
        } catch (const ContentReadError&) {
            // Content that cannot be read counts as different, so a failed read never makes two
            // pictures look the same.
            return false;
        }
        return mine && *mine == theirs;
    }
    case stileParagrafo: {
        if (other.m_kind != stileParagrafo)
            return false;
        // Styles at index 0 and 1 skip the comparison of font names; for them only the format
        // bytes decide.
        if (m_index > 1 && m_record.Style().FontName() != other.m_record.Style().FontName())
            return false;
        return SameStyle(other);
    }
    default:
        return false;
    }
}

bool TXBKoggetto::SameStyle(const TXBKoggetto& other) const
{
    if (m_kind != stileParagrafo || other.m_kind != stileParagrafo || IsFree())
        return false;
    using S = StyleLayout;
    // Only the stored bytes: past the record's end a loaded style reads 0xFF
    // and one made in memory does not, so equal styles would differ.
    const std::size_t end = std::min(S::FormatAt + S::FormatSize, std::size_t(RecordSizeOfKind(stileParagrafo)));
    const auto mine = m_record.Image();
    const auto theirs = other.m_record.Image();
    // Compares from the format field to the end found above, so fields before it, such as a
    // differing index or name, have no say.
    return std::equal(mine.begin() + S::FormatAt, mine.begin() + end, theirs.begin() + S::FormatAt);
}

TXBKoggetto* TXBKoggetto::ResolveRef(std::int32_t ref) const
{
    return ResolvePageRef(m_set, Attached().localObjects, ref);
}

TXBKoggetto* TXBKoggetto::ResolveFromHere(std::int32_t ref) const
{
    // An object on a page resolves through that page, whose local objects a reference may mean;
    // otherwise only the document's own objects are searched.
    if (TXBKoggetto* page = ContainerPage())
        return page->ResolveRef(ref);
    return m_set ? m_set->ObjectByRef(ref) : nullptr;
}

// --- contents

void TXBKoggetto::SetMainContent(std::vector<std::uint8_t> bytes)
{
    SetMainContent(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)));
}

void TXBKoggetto::SetMainContent(SharedBytes bytes)
{
    m_mainInMemory = std::move(bytes);
    m_mainInFile = false;
    // The copy in the document file belongs to the former content, so it must no longer stand in
    // for a lost external file.
    ForgetFileFallback();
}

void TXBKoggetto::SetMainContentInFile()
{
    // The bytes are found through the record, so its offset and size must describe the content
    // before it is read.
    m_mainInMemory.reset();
    m_mainInFile = true;
    ForgetFileFallback();
}

void TXBKoggetto::DropMainContent()
{
    m_mainInMemory.reset();
    m_mainInFile = false;
    ForgetFileFallback();
}

const TXBKoggetto::Attachments& TXBKoggetto::Attached() const
{
    // One empty instance serves all objects without attachments, so reading them allocates
    // nothing; Attach creates them on the first write.
    static const Attachments none;
    return m_attached ? *m_attached : none;
}

TXBKoggetto::Attachments& TXBKoggetto::Attach()
{
    if (!m_attached)
        m_attached = std::make_unique<Attachments>();
    return *m_attached;
}

ContentBlob TXBKoggetto::GetMainBlob() const
{
    const ContentFieldsOfKind f = ContentFieldsFor(m_kind);
    if (f.mainOffset < 0)
        return {};
    const auto v = m_record.view();
    std::int64_t size;
    // A table's stored size counts only while its content flag is set; with flag 0 the size is 0
    // whatever the field holds.
    if (m_kind == tabellaHtml)
        size = m_record.Table().ContentFlag() == 0 ? 0 : m_record.Table().MainSize();
    else
        size = v.i32(std::size_t(f.mainSize));
    // A cleared record is filled with 0xFF and reads -1 here, which means no content.
    if (m_kind == multiMedia && size == -1)
        size = 0;
    const std::int64_t base = m_set ? m_set->ContentBase() : 0;
    // Offsets in the record count from the start of the content area: base 1000 and offset 24 give
    // position 1024.
    return {base + v.i32(std::size_t(f.mainOffset)), size};
}

ContentBlob TXBKoggetto::GetAuxBlob() const
{
    const ContentFieldsOfKind f = ContentFieldsFor(m_kind);
    if (f.auxOffset < 0)
        return {};
    const auto v = m_record.view();
    const std::int32_t offset = v.i32(std::size_t(f.auxOffset));
    const std::int32_t size = v.i32(std::size_t(f.auxSize));
    // A negative offset or size, as a cleared record has, means there is no auxiliary content.
    if (offset < 0 || size < 0)
        return {};
    const std::int64_t base = m_set ? m_set->ContentBase() : 0;
    return {base + offset, size};
}

std::vector<std::uint8_t> TXBKoggetto::ReadMainContent() const
{
    if (m_mainInMemory)
        return *m_mainInMemory;
    // An external file is not consulted here: an object whose bytes lie only there reads as empty.
    if (!m_mainInFile)
        return {};
    const ContentReader* file = m_set ? m_set->DocumentFile() : nullptr;
    // The record claims content in the file but no file is open. The error carries an empty path,
    // as no external file is involved.
    if (!file)
        throw ContentReadError(std::string());
    return ReadBlob(*file, GetMainBlob());
}

std::int32_t TXBKoggetto::WriteMainContent(std::vector<std::uint8_t>& out, bool withHeader)
{
    // The optional header is the size and a zero, 4 bytes each. It is not part of the returned
    // count: 3 bytes with header append 11 and return 3.
    auto emit = [&](const std::vector<std::uint8_t>& bytes) {
        if (withHeader) {
            appendObjectI32(out, std::int32_t(bytes.size()));
            appendObjectI32(out, 0);
        }
        out.insert(out.end(), bytes.begin(), bytes.end());
        return std::int32_t(bytes.size());
    };

    if (m_mainInMemory)
        return emit(*m_mainInMemory);
    if (m_mainInFile) {
        const ContentReader* file = m_set ? m_set->DocumentFile() : nullptr;
        if (!file)
            throw ContentReadError(std::string());
        return emit(ReadBlob(*file, GetMainBlob()));
    }
    const std::string& external = ExternalFile();
    if ((m_kind == genLink || m_kind == immagine || m_kind == immagineNew) && !external.empty()) {
        std::error_code ec;
        // A file that exists but cannot be read is an error, while a missing one goes on to the
        // fallback. The error code form reports failure without throwing.
        if (std::filesystem::exists(external, ec)) {
            std::vector<std::uint8_t> bytes;
            if (!readExternalFile(external, bytes))
                throw ContentReadError(external);
            return emit(bytes);
        }
        // The temporary copy is gone: the open document file still has it.
        if (HasFileFallback()) {
            const ContentReader* file = m_set ? m_set->DocumentFile() : nullptr;
            if (!file)
                throw ContentReadError(external);
            try {
                return emit(ReadBlob(*file, GetMainBlob()));
            } catch (const ContentReadError&) {
                // Thrown again with the external path, so that the message can name the file the
                // user knows.
                throw ContentReadError(external);
            }
        }
        // A stream names files of another program that may be gone: the
        // content then travels empty.
    }
    // Even empty content writes its header, so a reader finds the same layout as with bytes.
    if (withHeader) {
        appendObjectI32(out, 0);
        appendObjectI32(out, 0);
    }
    return 0;
}

std::int32_t TXBKoggetto::WriteAuxContent(std::vector<std::uint8_t>& out) const
{
    // Only content held in memory is written, without a header, so the reader must learn the size
    // from elsewhere, such as the returned count.
    if (!m_aux)
        return 0;
    out.insert(out.end(), m_aux->begin(), m_aux->end());
    return std::int32_t(m_aux->size());
}

} // namespace kq
