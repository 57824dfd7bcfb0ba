#pragma once
// An image object's own copy: a picture or placed picture goes on the
// clipboard as the one-image selection stream and as a picture.

namespace kq {

class TXBKoggetto;

inline constexpr const char* kCopyOnlyPictures = "Allowed only for immagine";
// A placed picture no page shows: its zones' links cannot be found.
inline constexpr const char* kCopyWithoutView = "Mah.Occorre salvare oggetti reg?";

// Any other kind shows kCopyOnlyPictures and copies nothing. A placed
// picture takes the links its zones lead to, found through the box that
// shows it; without one it shows kCopyWithoutView and copies no links.
void CopyObjectToClipboard(TXBKoggetto& object);

} // namespace kq
