// Bringing content into a document: files, links, placed pictures and the
// prototypes of other documents.

#include "model/TXBKset.h"

#include "model/Errors.h"
#include "model/uMsgDirBoxes.h"
#include "model/uMsgDirFiles.h"
#include "platform/Cp1252.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace kq {

namespace {

// Appends v lowest byte first, whatever the byte order of the machine: 12 becomes 0C 00 00 00. The
// cast to unsigned keeps the shifts well defined for negative values.
void AppendImportI32(std::vector<std::uint8_t>& out, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
}

bool WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closed before the state is tested: closing flushes the last buffered bytes, so a disk that
    // fills up only then still counts as a failure.
    out.close();
    return bool(out);
}

// The file table at the head of a prototype's content: int32 L, then L / 4
// references; what follows the L bytes is the prototype's own data.
struct PrototypeFiles {
    std::vector<std::int32_t> refs;
    // Offset in the content of the first byte after the table, counted from the start and so
    // including the length word.
    std::size_t restAt = 0;
};

PrototypeFiles ReadPrototypeFiles(const std::vector<std::uint8_t>& content, std::string_view name)
{
    const ConstRecordView view(std::span<const std::uint8_t>(content.data(), content.size()));
    // Content too short to hold the length word gets -1 and fails the same test as a negative
    // length.
    const std::int64_t length = content.size() >= 4 ? view.i32(0) : -1;
    // Compared in 64 bits so that neither side can overflow. Content of 20 bytes allows a length
    // of at most 16.
    if (length < 0 || length > std::int64_t(content.size()) - 4)
        throw std::runtime_error("Il prototipo \"" + cp1252ToUtf8(name)
                                 + "\" è danneggiato: la tabella dei file supera il contenuto.");
    // A length of 8 gives two references, read at offsets 4 and 8, and the prototype's own data
    // starts at 12.
    PrototypeFiles files;
    for (std::int64_t i = 0; i < length / 4; ++i)
        files.refs.push_back(view.i32(std::size_t(4 + 4 * i)));
    files.restAt = std::size_t(4 + length);
    return files;
}

} // namespace

// --- packed files

void TXBKset::FillPackedFile(const std::string& file, TXBKoggetto& object)
{
    // With the error code overload, a path that cannot be examined counts as missing instead of
    // throwing a filesystem error. The test comes before Clear, so a missing file leaves the
    // object's fields alone.
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        throw std::runtime_error(file + std::string(kMissingFile));
    object.Clear();
    object.SetInUse();
    const std::string stored = UniqueObjectFileName(utf8ToCp1252(file));
    const std::string copy = TempFileName(stored);
    if (!CopyFileOver(file, copy)) {
        // A failed copy may leave part of the file behind, so it is removed before the error goes
        // up to the caller.
        fs::remove(copy, ec);
        throw std::runtime_error("Errore nella copia del file: " + file);
    }
    object.SetExternalFile(copy);
    object.Record().PackedFile().SetFileName(FilePartOf(stored));
    object.SetState(PackedFileStates::InUse);
}

// Without an object this hands over to the owning overload, which makes and registers one. With
// one, the file is replaced in place and the same object is returned, not registered a second
// time.
TXBKoggetto* TXBKset::AddFileObject(const std::string& file, TXBKoggetto* registered)
{
    if (!registered)
        return AddFileObject(file, std::make_unique<TXBKoggetto>(this));
    if (!registered->Registered() || registered->Set() != this || registered->Kind() != genLink)
        throw std::logic_error("AddFileObject: not a registered packed file of this document");
    // Read now because FillPackedFile replaces the path. If the caller passes this same path as
    // the new file, it must survive, being the source of the copy made below.
    const std::string previous = registered->ExternalFile();
    // Only a copy this document made may go; a file the user chose stays.
    if (!previous.empty() && previous != file && IsInTempDir(previous)) {
        std::error_code ec;
        fs::remove(previous, ec);
    }
    FillPackedFile(file, *registered);
    return registered;
}

// Takes ownership of the object, or makes one when given null. Registration comes last, so if
// FillPackedFile throws, the object is destroyed without ever having been registered.
TXBKoggetto* TXBKset::AddFileObject(const std::string& file, std::unique_ptr<TXBKoggetto> object)
{
    if (!object)
        object = std::make_unique<TXBKoggetto>(this);
    if (object->Registered())
        throw std::logic_error("AddFileObject: the object is registered already");
    object->SetSet(this);
    (void)object->SetType(genLink);
    FillPackedFile(file, *object);
    return TXBKoggetto::Register(std::move(object));
}

// --- links

std::unique_ptr<TXBKoggetto> TXBKset::NewInternetLink(std::string_view address)
{
    auto link = std::make_unique<TXBKoggetto>(this);
    (void)link->SetType(internetLink);
    link->Clear();
    link->SetInUse();
    link->SetName(address);
    // The three prefixes exclude each other and are matched with case. An address with none of
    // them keeps the state it was given above.
    if (address.starts_with("quil:"))
        link->SetState(LinkStates::DocumentLink);
    if (address.starts_with("http:"))
        link->SetState(LinkStates::Web);
    if (address.starts_with("mailto:"))
        link->SetState(LinkStates::Mail);
    // Handed back unregistered; the caller owns it and decides whether to register it.
    return link;
}

// --- placed pictures

std::unique_ptr<TXBKoggetto> TXBKset::MakePlacedPicture(const TXBKoggetto* picture, bool copyZones)
{
    auto placed = std::make_unique<TXBKoggetto>(this);
    (void)placed->SetType(immagineNew);
    placed->Clear();
    placed->SetInUse();
    auto fields = placed->Record().PlacedPicture();
    fields.SetVAlign(4);
    fields.SetByte14(0);
    fields.SetByte23(0);
    // Without a picture the result is an empty 100 by 100 placement whose picture field is -1.
    if (!picture) {
        fields.SetName("");
        fields.SetPicture(-1);
        fields.SetNaturalWidth(100);
        fields.SetWidth(100);
        fields.SetNaturalHeight(100);
        fields.SetHeight(100);
        return placed;
    }
    const auto source = picture->Record().Picture();
    if (copyZones) {
        const std::size_t zones = PictureLayout::kZoneSize * PictureLayout::kZoneCount;
        placed->Record().CopyFrom(picture->Record(), PictureLayout::ZonesAt, zones, PlacedPictureLayout::ZonesAt);
    }
    // The picture is stored by index, not by pointer, which is why both AddImmagineNew overloads
    // make sure it is registered before they get here.
    fields.SetPicture(picture->Index());
    fields.SetName(m_copyPictureNames ? source.Name() : std::string());
    const auto width = std::int16_t(source.Width());
    const auto height = std::int16_t(source.Height());
    fields.SetNaturalWidth(width);
    fields.SetWidth(width);
    fields.SetNaturalHeight(height);
    fields.SetHeight(height);
    return placed;
}

// For pictures already registered in this document. One from another document gives a message and
// null, while a wrong kind or an unregistered picture is a caller's mistake and throws.
std::unique_ptr<TXBKoggetto> TXBKset::AddImmagineNew(TXBKoggetto* picture)
{
    if (!picture)
        return MakePlacedPicture(nullptr, false);
    if (picture->Set() != this) {
        Messages().ShowError("Different XBKset in AddImmagineNew!");
        return nullptr;
    }
    if (picture->Kind() != immagine)
        throw std::logic_error("AddImmagineNew: not a picture");
    if (!picture->Registered())
        throw std::logic_error("AddImmagineNew: an unregistered picture must be handed over");
    return MakePlacedPicture(picture, true);
}

// The picture is moved from only at Register, after the checks, so when one of them fails the
// caller still owns it.
std::unique_ptr<TXBKoggetto> TXBKset::AddImmagineNew(std::unique_ptr<TXBKoggetto>&& picture)
{
    if (!picture)
        return MakePlacedPicture(nullptr, false);
    if (picture->Registered())
        return AddImmagineNew(picture.get());
    if (picture->Set() != this) {
        Messages().ShowError("Different XBKset in AddImmagineNew!");
        return nullptr;
    }
    if (picture->Kind() != immagine)
        throw std::logic_error("AddImmagineNew: not a picture");
    // Registered only now, so its zones are not copied.
    TXBKoggetto* registered = TXBKoggetto::Register(std::move(picture));
    return MakePlacedPicture(registered, false);
}

// --- prototypes of other documents

std::int32_t TXBKset::CopyPackedFileIn(const TXBKoggetto& source)
{
    // Stored content is preferred to an external file. A source with neither leaves written false
    // and is reported like a failed copy.
    const std::string name = source.GetFileName();
    std::string copy;
    bool written = false;
    // Disk space is named only when the copy could not be written.
    std::string problem;
    try {
        copy = TempFileName(name);
        if (source.HasMainContent())
            written = WriteWholeFile(copy, source.ReadMainContent());
        else if (!source.ExternalFile().empty())
            written = CopyFileOver(source.ExternalFile(), copy);
    } catch (const TempFileError& error) {
        problem = error.what();
    } catch (const ContentReadError& error) {
        problem = std::string(kReadFileError) + error.fileName();
    } catch (const std::exception&) {
        written = false;
    }
    if (!written) {
        // The path is still empty when TempFileName itself threw, and then there is nothing to
        // remove.
        if (!copy.empty()) {
            std::error_code ec;
            fs::remove(copy, ec);
        }
        Messages().ShowError(!problem.empty()
                                 ? problem
                                 : "Lo spazio su HD potrebbe essere insufficiente! Errore nella scorporazione file: "
                                       + cp1252ToUtf8(name));
        // ImportCustomObject puts this 0 in its table as an empty entry and goes on with the
        // remaining files.
        return 0;
    }
    auto file = std::make_unique<TXBKoggetto>(this);
    (void)file->SetType(genLink);
    file->Clear();
    file->SetInUse();
    file->SetExternalFile(copy);
    file->SetName(name);
    file->SetState(PackedFileStates::InUse);
    return TXBKoggetto::Register(std::move(file))->GetRef();
}

// Without force, a namesake already here is returned untouched. With force, its record and
// contents are overwritten, provided the prototype has content.
int TXBKset::ImportCustomObject(const TXBKoggetto& prototype, TXBKoggetto*& result, bool force)
{
    if (prototype.Kind() != custom)
        throw std::logic_error("ImportCustomObject: not a prototype");
    result = FindNamesake(prototype);
    const bool found = result != nullptr;
    if (found && !force)
        return kImportFound;

    // The whole table is checked before anything is made, so a damaged
    // prototype leaves this document as it was.
    std::vector<std::uint8_t> content;
    PrototypeFiles files;
    const bool hasContent = prototype.HasMainContent();
    if (hasContent) {
        content = prototype.ReadMainContent();
        files = ReadPrototypeFiles(content, prototype.GetName());
    }

    if (!found) {
        auto made = std::make_unique<TXBKoggetto>(this);
        (void)made->SetType(custom);
        made->Clear();
        made->SetInUse();
        result = TXBKoggetto::Register(std::move(made));
    }
    // Nothing to copy: a namesake stays as it is, and a newly made prototype stays empty.
    if (!hasContent)
        return found ? kImportFound : kImportEmpty;

    const TXBKset* other = prototype.Set();
    bool reused = false;
    std::vector<std::int32_t> refs;
    // Every entry read adds exactly one to the new table, so order and positions are kept. For 0,
    // a file with a namesake here and a file without one, the result is 0, the namesake's
    // reference and the new copy's reference.
    for (std::int32_t ref : files.refs) {
        if (ref == 0) {
            refs.push_back(0);
            continue;
        }
        const TXBKoggetto* source = other ? other->ObjectByRef(ref) : nullptr;
        if (!source || source->Kind() != genLink || source->IsFree()) {
            refs.push_back(0);
            continue;
        }
        if (TXBKoggetto* same = FindNamesake(*source)) {
            refs.push_back(same->GetRef());
            reused = true;
            continue;
        }
        refs.push_back(CopyPackedFileIn(*source));
    }

    std::vector<std::uint8_t> rewritten;
    // Three references give a length of 12 and a table of 16 bytes, with the prototype's own data
    // following unchanged.
    AppendImportI32(rewritten, std::int32_t(4 * refs.size()));
    for (std::int32_t ref : refs)
        AppendImportI32(rewritten, ref);
    rewritten.insert(rewritten.end(), content.begin() + std::ptrdiff_t(files.restAt), content.end());

    result->Record().CopyFrom(prototype.Record(), 0, std::size_t(RecordSizeOfKind(custom)), 0);
    // The record just copied still carries the size of the source's content, so it has to be set
    // after the copy.
    result->Record().Prototype().SetMainSize(std::int32_t(rewritten.size()));
    result->SetMainContent(std::move(rewritten));
    if (prototype.HasAuxContent())
        result->SetAuxContent(*prototype.AuxContent());
    else
        result->DropAuxContent();
    m_modified = true;
    // One reused file is enough for kImportReused, even if others were copied.
    return reused ? kImportReused : kImportCopied;
}

} // namespace kq
