#pragma once
// An image object's own copy: a picture or placed picture goes on the
// clipboard as the one-image selection stream and as a picture.

namespace kq {

class TXBKoggetto;

inline constexpr const char* kCopyOnlyPictures = "Allowed only for immagine";

// Any other kind shows kCopyOnlyPictures and copies nothing.
void CopyObjectToClipboard(TXBKoggetto& object);

} // namespace kq
