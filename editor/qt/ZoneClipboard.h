#pragma once
// What the frame set's clipboard commands ask of a clickable zone of an image
// view: the zone implements it; a zone without it takes no command.

namespace kq {

class ZoneClipboard {
public:
    virtual ~ZoneClipboard() = default;
    virtual void CopyToClipboard() = 0;
    // The image the zone lies on deletes it (the zone is gone afterwards).
    virtual void DeleteFromImage() = 0;
    // The image the zone lies on pastes from the clipboard.
    virtual bool PasteIntoImage() = 0; // true when the image changed
};

} // namespace kq
