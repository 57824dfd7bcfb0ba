// Pictures entering a document: from picture files and from other documents.

#include "model/TXBKset.h"

#include "model/PictureImport.h"
#include "platform/Cp1252.h"
#include "platform/FileBytes.h"
#include "platform/ReadOnlyFile.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

namespace fs = std::filesystem;

namespace kq {

namespace {

// The extensions picture files may have; anything else is not looked at.
bool IsPictureExtension(const std::string& extension)
{
    static const char* const accepted[] = {".bmp", ".gif", ".jpg", ".jpeg", ".wmf", ".emf"};
    return std::find(std::begin(accepted), std::end(accepted), extension) != std::end(accepted);
}

// The file part of a stored name without its extension.
std::string WithoutExtension(std::string_view name)
{
    std::string part(FilePartOf(name));
    const auto dot = part.find_last_of('.');
    return dot == std::string::npos ? part : part.substr(0, dot);
}

std::uint16_t StoredSide(int side) { return std::uint16_t(std::clamp(side, 0, 0xFFFF)); }

// Deletes a file of the temporary folder when the work with it is done.
struct RemoveWhenDone {
    std::string path;
    ~RemoveWhenDone()
    {
        std::error_code ec;
        fs::remove(path, ec);
    }
};

} // namespace

TXBKoggetto* NewPictureObject::Register()
{
    if (made) {
        existing = TXBKoggetto::Register(std::move(made));
        made.reset();
    }
    return existing;
}

NewPictureObject TXBKset::NewImageFromFile(const std::string& file, bool transparent, int width, int height)
{
    // The record keeps the size in 32 bits.
    std::vector<std::uint8_t> bytes = readFileBytes(file, std::uintmax_t(INT32_MAX));
    const std::string stored = utf8ToCp1252(file);

    auto object = std::make_unique<TXBKoggetto>(this);
    (void)object->SetType(immagine);
    object->Clear();
    object->SetFileName(stored);
    object->SetName(WithoutExtension(stored));
    object->SetState(pictureExtension(file) == ".gif" ? 0 : 1);
    auto fields = object->Record().Picture();
    fields.SetTransparency(transparent ? -1 : -2);
    fields.SetMainSize(std::int32_t(bytes.size()));
    fields.SetWidth(StoredSide(width));
    fields.SetHeight(StoredSide(height));
    object->SetMainContent(std::move(bytes));

    NewPictureObject result;
    if (TXBKoggetto* equal = FindEqualObject(*object))
        result.existing = equal;
    else
        result.made = std::move(object);
    return result;
}

TXBKoggetto* TXBKset::AddImageFile(const std::string& file)
{
    try {
        std::error_code ec;
        if (!fs::is_regular_file(file, ec))
            return nullptr;
        const std::string extension = pictureExtension(file);
        if (!IsPictureExtension(extension))
            return nullptr;
        const auto picture = convertPictureForImport(readFileBytes(file), extension);
        if (!picture)
            return nullptr;

        NewPictureObject result;
        if (extension == ".bmp") {
            // The converted picture goes through a file named like the
            // bitmap, so the object's stored name tells its format.
            const std::string renamed = WithoutExtension(utf8ToCp1252(file)) + picture->extension;
            const RemoveWhenDone converted{TempFileName(renamed)};
            writeFileAtomically(converted.path, picture->bytes);
            result = NewImageFromFile(converted.path, picture->transparent, picture->width, picture->height);
        } else {
            result = NewImageFromFile(file, picture->transparent, picture->width, picture->height);
        }
        return result.Register();
    } catch (const FileError&) {
        return nullptr;
    } catch (const TempFileError&) {
        return nullptr;
    } catch (const ContentReadError&) {
        return nullptr;
    }
}

NewPictureObject TXBKset::ImportImage(TXBKoggetto& picture)
{
    if (picture.Kind() != immagine)
        return {};
    std::vector<std::uint8_t> stream;
    picture.SaveToStream(stream);
    auto copy = std::make_unique<TXBKoggetto>(this);
    (void)copy->LoadFromStream(stream);
    // The bytes came along; the other document's copy of them is not ours.
    if (copy->HasMainContent())
        copy->SetExternalFile({});

    NewPictureObject result;
    if (TXBKoggetto* equal = FindEqualObject(*copy))
        result.existing = equal;
    else
        result.made = std::move(copy);
    return result;
}

} // namespace kq
