/*
 * Carries a picture out to a file for another program and brings the result back. CopyForEditing
 * writes the copy, ReadEditedPicture turns the file at a given path into a picture object, and
 * ReplacePictureContent streams such an object into an existing picture, which stays the same
 * object. The first two report failure by throwing, the last by returning false.
 */
#include "writer/dialogs/images/EditedPicture.h"

#include "editor/qt/TogBackup.h"
#include "model/Errors.h"
#include "platform/FileBytes.h"
#include "platform/Picture.h"

#include <filesystem>

namespace kq {

namespace {

constexpr std::uintmax_t kMaxEditedBytes = 256u << 20;

} // namespace

std::string CopyForEditing(TXBKset& document, const TXBKoggetto& object)
{
    const std::string path = document.TempFileName(object.GetFileName());
    if (!object.SaveContentToFile(path))
        throw EditedFileError(path);
    return path;
}

NewPictureObject ReadEditedPicture(TXBKset& document, const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    try {
        bytes = readFileBytes(path, kMaxEditedBytes);
    } catch (const std::exception&) {
        throw EditedFileError(path);
    }
    // Decoding comes first, so a file that is no usable picture is refused before the document is
    // asked for an object.
    const Picture picture = Picture::decode(bytes);
    if (picture.empty() || picture.width() <= 0 || picture.height() <= 0)
        throw EditedFileError(path);
    try {
        return document.NewImageFromFile(path, picture.gifTransparent(), picture.width(), picture.height());
    } catch (const std::exception&) {
        throw EditedFileError(path);
    }
}

bool ReplacePictureContent(TXBKoggetto& target, NewPictureObject other)
{
    TXBKoggetto* source = other.get();
    if (target.Kind() != immagine || !source || source == &target)
        return false;
    std::vector<std::uint8_t> stream;
    source->SaveToStream(stream);
    // The backup has to precede LoadFromStream, which overwrites what undo must restore.
    if (target.Registered())
        TogBackup::Create(target, "Modifica immagine " + target.GetName());
    std::size_t pos = 0;
    const std::int32_t index = target.Index();
    // The album keeps calling it by the name the author gave it.
    const std::string name = target.GetName();
    target.LoadFromStream(stream, pos);
    // Index and name were read before the load, so the source's own do not stick.
    target.SetIndex(index);
    target.SetName(name);
    if (TXBKset* document = target.Set()) {
        document->UncachePicture(target);
        target.SetChangeStamp(document->SaveCounter());
    }
    return true;
}

} // namespace kq
