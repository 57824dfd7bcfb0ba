// An object's record in the document file: reading it (TXBKoggetto::ReadRecord,
// LoadObjectBlobs) and the per-object steps of saving (XBKfileRecords.h).

#include "model/XBKfileRecords.h"

#include "model/TXBKset.h"
#include "model/TableLimits.h"
#include "model/PageMarkup.h"
#include "model/XBKdocumentFile.h"
#include "platform/CopyRead.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <span>

namespace kq {

namespace {

bool recordStartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Packed files and pictures stay in the document file.
bool contentStaysInFile(std::uint8_t kind)
{
    return kind == zipLink || kind == genLink || kind == immagine || kind == mappaClic;
}

// Inside the content area: from base to the end of the file.
bool insideFile(const ContentReader& file, ContentBlob blob, std::int64_t base)
{
    const std::uint64_t size = file.Size();
    return blob.position >= base && base >= 0 && blob.size >= 0 && std::uint64_t(blob.position) <= size
           && std::uint64_t(blob.size) <= size - std::uint64_t(blob.position);
}

} // namespace

// --- reading

void TXBKoggetto::ReadRecord(std::span<const std::uint8_t> stored, std::int32_t storedSize)
{
    const std::size_t n = std::min<std::size_t>({stored.size(), std::size_t(std::max(storedSize, 0)),
                                                 std::size_t(kRecordBufferSize)});
    // No room reserved past the stored bytes: the load shares equal records
    // at once, and the rare record that grows gets its room when written.
    ObjectRecord record;
    record.Load(stored.first(n), 0);
    ReadRecord(std::move(record), storedSize);
}

void TXBKoggetto::ReadRecord(ObjectRecord record, std::int32_t storedSize)
{
    m_record = std::move(record);
    const std::int32_t s = storedSize;
    const std::int32_t stamp = std::int32_t(std::uint32_t(SaveCounter()) - 1u);
    const ObjectRecordView v = m_record.view();

    // Records written by older versions of the program are brought up to date.
    switch (m_kind) {
    case testoHtml:
        if (s <= 242) {
            auto page = m_record.Page();
            page.SetWord191(PageLayout::kWord191Cleared);
            page.SetTextVersion(1);
            page.SetChangeStamp(stamp);
            page.SetByte200(0);
            page.SetSlideDelay(5);
            page.SetLong223(-1);
            page.SetNextSlide(-1);
            page.SetHeaderPage(-1);
            page.SetFooterPage(-1);
            page.SetReserved194(0);
        }
        break;
    case internetLink:
        if (State() < LinkStates::Free || State() > LinkStates::Mail) {
            const std::string address = m_record.Link().Address();
            if (recordStartsWith(address, "quil:"))
                SetState(LinkStates::DocumentLink);
            else if (recordStartsWith(address, "http:"))
                SetState(LinkStates::Web);
            else if (recordStartsWith(address, "mailto:"))
                SetState(LinkStates::Mail);
        }
        break;
    case zipLink:
    case genLink:
        if (s <= 92) {
            auto file = m_record.PackedFile();
            file.SetChangeStamp(stamp);
            if (m_set)
                file.SetFileName(m_set->UniqueObjectFileName(file.FileName()));
        }
        break;
    case immagine:
        if (s <= 666) {
            auto picture = m_record.Picture();
            if (m_set)
                picture.SetFileName(m_set->UniqueObjectFileName(picture.FileName()));
            picture.SetOldMapIndex(-1);
            picture.SetZonesFlag(0);
            picture.SetChangeStamp(stamp);
        }
        break;
    case mappaClic:
        if (m_set)
            m_record.Picture().SetFileName(m_set->UniqueObjectFileName(m_record.Picture().FileName()));
        break;
    case tabellaHtml:
        if (s <= 219) {
            auto table = m_record.Table();
            table.SetBackgroundFormat(1);
            table.SetFixedWidth(300);
            for (std::size_t i = 0; i < table.ColumnKindCount; ++i)
                table.SetColumnKind(i, 0);
            // Column widths were single bytes; read them all before widening.
            std::array<std::uint8_t, TableLayout::ColumnWidthCount> widths{};
            for (std::size_t i = 0; i < widths.size(); ++i)
                widths[i] = v.u8(TableLayout::ColumnWidthAt + i);
            for (std::size_t i = 0; i < widths.size(); ++i)
                table.SetColumnWidth(i, std::int16_t(widths[i]));
        }
        break;
    case bottoneCGI:
        if (s <= 194)
            m_record.Button().SetNaturalWidth(-1);
        break;
    case multiMedia:
        if (State() != MultimediaStates::EmbeddedProgram && State() != MultimediaStates::ComponentInstance) {
            auto media = m_record.Multimedia();
            if (media.Media() != -1)
                media.SetMedia(std::int32_t(std::uint32_t(media.Media()) | 0x03000000u));
        }
        break;
    default:
        break;
    }
    LoadObjectBlobs();
}

void TXBKoggetto::LoadObjectBlobs()
{
    if (HasMainContent()) {
        Messages().ShowError("Errore, oggetto non risulta libero!");
        return;
    }
    const ContentReader* file = m_set ? m_set->DocumentFile() : nullptr;
    if (!file)
        return;
    const ContentFieldsOfKind fields = ContentFieldsFor(m_kind);
    // A content that does not lie inside the file is left empty: a damaged
    // file loads with what can be read, and saves again.
    if (fields.mainOffset >= 0 && !IsFree()) {
        const ContentBlob blob = GetMainBlob();
        if (contentStaysInFile(m_kind)) {
            if (insideFile(*file, blob, m_set->ContentBase()))
                SetMainContentInFile();
        } else if (blob.size > 0 && insideFile(*file, blob, m_set->ContentBase())) {
            try {
                SetMainContent(m_set->ReadSharedBlob(blob));
            } catch (const ContentReadError&) {
            }
        }
    }
    if (m_kind == mappaFrame && !IsFree()) {
        // The frameset text runs from its own offset to the main content.
        const auto layout = std::as_const(m_record).FrameLayout();
        const std::int64_t start = layout.FramesetTextOffset();
        const std::int64_t end = layout.MainOffset();
        const ContentBlob blob{m_set->ContentBase() + start, end - start};
        if (start >= 0 && blob.size > 0 && insideFile(*file, blob, m_set->ContentBase())) {
            try {
                SetFramesetText(ReadBlob(*file, blob));
            } catch (const ContentReadError&) {
            }
        }
    }
    if (fields.auxOffset >= 0) {
        const ContentBlob blob = GetAuxBlob();
        if (blob.size > 0 && insideFile(*file, blob, m_set->ContentBase())) {
            try {
                SetAuxContent(m_set->ReadSharedBlob(blob));
            } catch (const ContentReadError&) {
            }
        }
    }
}

// --- the content stream

std::uint64_t XBKcontentStream::AddView(std::span<const std::uint8_t> bytes, bool share)
{
    const std::uint64_t offset = m_size;
    if (bytes.empty())
        return offset;
    if (share) {
        const auto [known, fresh] = m_views.try_emplace({bytes.data(), bytes.size()}, offset);
        if (!fresh)
            return known->second;
    }
    Piece p;
    p.source = Piece::View;
    p.view = bytes;
    p.size = bytes.size();
    m_size += p.size;
    m_pieces.push_back(std::move(p));
    return offset;
}

std::uint64_t XBKcontentStream::AddOwned(std::vector<std::uint8_t> bytes)
{
    const std::uint64_t offset = m_size;
    Piece p;
    p.source = Piece::Owned;
    p.size = bytes.size();
    p.owned = std::move(bytes);
    m_size += p.size;
    m_pieces.push_back(std::move(p));
    return offset;
}

std::uint64_t XBKcontentStream::AddFromFile(const ContentReader& file, std::uint64_t position, std::uint64_t size,
                                            bool share)
{
    const std::uint64_t offset = m_size;
    if (size == 0)
        return offset;
    m_usesOpenFile = true;
    if (share) {
        const auto [known, fresh] = m_spans.try_emplace({&file, position, size}, offset);
        if (!fresh)
            return known->second;
    }
    Piece p;
    p.source = Piece::OpenFile;
    p.file = &file;
    p.position = position;
    p.size = size;
    m_size += size;
    m_pieces.push_back(std::move(p));
    return offset;
}

void XBKcontentStream::AddExternalFile(std::filesystem::path file, std::uint64_t size)
{
    Piece p;
    p.source = Piece::External;
    p.path = std::move(file);
    p.size = size;
    m_size += size;
    m_pieces.push_back(std::move(p));
}

void XBKcontentStream::WriteTo(SafeFileWriter& out, FingerprintBuilder& written) const
{
    const auto emit = [&out, &written](std::span<const std::uint8_t> bytes) {
        out.write(bytes);
        written.add(bytes);
    };
    XBKdocumentFile::CopyCache cache;
    std::vector<std::uint8_t> buffer;
    for (const Piece& p : m_pieces) {
        switch (p.source) {
        case Piece::View: emit(p.view); break;
        case Piece::Owned: emit(std::span<const std::uint8_t>(p.owned)); break;
        case Piece::OpenFile:
            if (const auto* open = dynamic_cast<const XBKdocumentFile*>(p.file)) {
                open->CopyChecked(p.position, p.size, cache, emit);
            } else {
                // Documents kept in memory (tests, object streams).
                buffer.resize(std::size_t(std::min<std::uint64_t>(p.size, 64 * 1024)));
                for (std::uint64_t done = 0; done < p.size;) {
                    const std::size_t piece = std::size_t(std::min<std::uint64_t>(p.size - done, buffer.size()));
                    p.file->Read(p.position + done, std::span<std::uint8_t>(buffer.data(), piece));
                    emit(std::span<const std::uint8_t>(buffer.data(), piece));
                    done += piece;
                }
            }
            break;
        case Piece::External: {
            ReadOnlyFile file;
            // A file that changed since the save began would not match the
            // offsets already in the records.
            if (!file.open(p.path) || file.size() != p.size)
                throw ContentReadError(p.path.string());
            buffer.resize(std::size_t(std::min<std::uint64_t>(p.size, 1 << 20)));
            for (std::uint64_t done = 0; done < p.size;) {
                const std::size_t piece = std::size_t(std::min<std::uint64_t>(p.size - done, buffer.size()));
                if (!readForCopy(file, done, std::span<std::uint8_t>(buffer.data(), piece)))
                    throw ContentReadError(p.path.string());
                emit(std::span<const std::uint8_t>(buffer.data(), piece));
                done += piece;
            }
            break;
        }
        }
    }
    // Nothing written is vouched for before its checks have ended.
    cache.Finish();
}

// --- writing

void UpgradePageMarkup(TXBKoggetto& page)
{
    if (page.Kind() != testoHtml || page.IsFree() || page.Record().Page().TextVersion() != 1)
        return;
    if (page.Set() && page.Set()->Services().pageMarkupUpgrader)
        page.Set()->Services().pageMarkupUpgrader(page);
    else
        page.UpgradeText();
}

namespace {

void addError(const XBKsaveContext& context, const std::string& text)
{
    if (context.errors)
        context.errors->push_back(text);
}

struct Placed {
    std::uint64_t offset;
    std::uint64_t size;
};

// Whether a content of the open file may go into the new one: when another
// program changed the file, only what still reads as it was goes, and what
// does not is named.
bool keptFromOpenFile(const TXBKoggetto& object, const ContentReader& file, std::uint64_t position,
                      std::uint64_t size, const XBKsaveContext& context)
{
    const auto* open = dynamic_cast<const XBKdocumentFile*>(&file);
    if (!context.lostContents || !open || open->ReadsAsOpened(position, size))
        return true;
    std::string name = object.GetName();
    if (name.empty())
        name = object.GetFileName();
    context.lostContents->push_back(name);
    return false;
}

// Puts the main content into the stream; where it lies and its size, 0 when
// there is none or it cannot be read. A frame layout's content stays right
// after its frameset text, so it is never shared.
// limit: the most bytes the record's size field can name (a table's).
Placed addMainContent(const TXBKoggetto& object, XBKcontentStream& contents, const XBKsaveContext& context,
                      std::uint64_t limit = std::numeric_limits<std::uint64_t>::max())
{
    const bool share = object.Kind() != mappaFrame;
    const Placed none{contents.Position(), 0};
    if (const auto* memory = object.MainMemory()) {
        const std::span<const std::uint8_t> kept =
            std::span<const std::uint8_t>(*memory).first(std::size_t(std::min<std::uint64_t>(memory->size(), limit)));
        return {contents.AddView(kept, share), kept.size()};
    }
    if (object.MainContentInFile()) {
        const ContentBlob blob = object.GetMainBlob();
        const ContentReader* file = context.documentFile;
        if (!file || !insideFile(*file, blob, object.Set() ? object.Set()->ContentBase() : 0)) {
            addError(context, ContentReadError(file ? file->FileName() : std::string()).what());
            return none;
        }
        const std::uint64_t size = std::min<std::uint64_t>(std::uint64_t(blob.size), limit);
        if (!keptFromOpenFile(object, *file, std::uint64_t(blob.position), size, context))
            return none;
        return {contents.AddFromFile(*file, std::uint64_t(blob.position), size, share), size};
    }
    const std::uint8_t kind = object.Kind();
    const std::string& external = object.ExternalFile();
    if ((kind == genLink || kind == immagine) && !external.empty()) {
        std::error_code ec;
        if (!std::filesystem::exists(external, ec)) {
            // The temporary copy is gone (a cleaned temporary folder): an
            // unchanged content is still in the open document file; else
            // the save fails rather than store it empty.
            const ContentBlob blob = object.GetMainBlob();
            const ContentReader* file = context.documentFile;
            if (object.HasFileFallback() && file
                && insideFile(*file, blob, object.Set() ? object.Set()->ContentBase() : 0)) {
                if (!keptFromOpenFile(object, *file, std::uint64_t(blob.position), std::uint64_t(blob.size), context))
                    return none;
                return {contents.AddFromFile(*file, std::uint64_t(blob.position), std::uint64_t(blob.size)),
                        std::uint64_t(blob.size)};
            }
            addError(context, ContentReadError(external).what());
            return none;
        }
        ReadOnlyFile file;
        if (!file.open(external)) {
            addError(context, ContentReadError(external).what());
            return none;
        }
        contents.AddExternalFile(external, file.size());
        return {none.offset, file.size()};
    }
    return none;
}

} // namespace

void WriteObjectBlobs(const TXBKoggetto& object, ObjectRecord& record, XBKcontentStream& contents,
                      const XBKsaveContext& context)
{
    const std::uint8_t kind = object.Kind();
    const ContentFieldsOfKind fields = ContentFieldsFor(kind);
    const ObjectRecordView v = record.view();
    // Offsets and sizes are stored in 32 bits; the save as a whole is
    // refused when the content area grows beyond that, never wrapped here.
    auto i32 = [](std::uint64_t value) { return std::int32_t(std::min<std::uint64_t>(value, INT32_MAX)); };

    if (kind == mappaFrame) {
        // Without a writer the text read at load goes back unchanged; the
        // record names where it now lies.
        record.FrameLayout().SetFramesetTextOffset(i32(contents.Position()));
        record.FrameLayout().SetUnused97(0);
        const TXBKset* set = object.Set();
        if (set && set->Services().framesetTextWriter) {
            const std::string text = set->Services().framesetTextWriter(object);
            contents.AddOwned(std::vector<std::uint8_t>(text.begin(), text.end()));
        } else {
            contents.AddView(object.FramesetText(), false);
        }
    }
    if (fields.mainOffset >= 0) {
        // A table stores what its 16-bit size field holds: a larger one
        // (from an older file) keeps the backgrounds of its first cells.
        auto [offset, size] = addMainContent(object, contents, context,
                                             kind == tabellaHtml ? kMaxCellBlockBytes
                                                                 : std::numeric_limits<std::uint64_t>::max());
        // A live page is its markup and the 0 that ends it: one without
        // (its content lost to a damaged size in its file) is stored as an
        // empty page of the current markup, one place for all of them, so a
        // million such pages add no piece each.
        if (kind == testoHtml && size == 0) {
            offset = contents.AddView(std::span<const std::uint8_t>(
                reinterpret_cast<const std::uint8_t*>(kEmptyPageMarkup.data()), kEmptyPageMarkup.size()));
            size = kEmptyPageMarkup.size();
            record.Page().SetTextVersion(2);
        }
        v.setI32(std::size_t(fields.mainOffset), i32(offset));
        if (kind == tabellaHtml) {
            record.Table().SetMainSize(std::uint16_t(size));
        } else {
            v.setI32(std::size_t(fields.mainSize), i32(size));
        }
    }
    if (fields.auxOffset >= 0) {
        std::uint64_t offset = contents.Position();
        std::uint64_t size = 0;
        if (const auto* aux = object.AuxContent()) {
            offset = contents.AddView(*aux);
            size = aux->size();
        }
        v.setI32(std::size_t(fields.auxOffset), i32(offset));
        v.setI32(std::size_t(fields.auxSize), i32(size));
    }
}

void WriteObjectRecord(const TXBKoggetto& object, std::vector<std::uint8_t>& records, XBKcontentStream& contents,
                       const XBKsaveContext& context)
{
    const std::uint8_t kind = object.Kind();
    if (object.IsFree()) {
        object.Record().AppendPersistent(kind, records);
        return;
    }
    ObjectRecord record = object.Record();
    WriteObjectBlobs(object, record, contents, context);
    record.AppendPersistent(kind, records);
}

void WriteFreeRecord(std::uint8_t kind, std::vector<std::uint8_t>& records)
{
    TXBKoggetto empty;
    (void)empty.SetType(kind);
    empty.Clear();
    empty.Record().AppendPersistent(kind, records);
}

} // namespace kq
