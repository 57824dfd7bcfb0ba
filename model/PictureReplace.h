#pragma once
// A picture object taking another picture's content in place: what the
// image properties' "Rimpiazza" and the external image editor do, so every
// placement of the picture shows the new one.

#include <functional>
#include <memory>
#include <string>

namespace kq {

class TXBKoggetto;

// Records the undo step of a registered picture before it changes.
using PictureBackupHook = std::function<void(TXBKoggetto& object, const std::string& caption)>;

// Picture (kind 5) only: target takes the other picture's record and
// contents, keeping its own index; a registered target records an undo step
// first through backup ("Modifica immagine " and its name); it leaves the
// picture cache and is stamped with the save counter. The overload taking
// ownership frees the other picture; a registered other stays. Another
// kind: the information box and false, nothing changed. Throws
// ContentReadError when the other's content cannot be read (nothing changed).
bool ReplaceContent(TXBKoggetto& target, TXBKoggetto& registeredOther, const PictureBackupHook& backup);
bool ReplaceContent(TXBKoggetto& target, std::unique_ptr<TXBKoggetto> other, const PictureBackupHook& backup);

} // namespace kq
