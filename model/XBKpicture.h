#pragma once
// The picture of a picture object, loaded from the file the document extracted
// its bytes to.

#include "platform/Picture.h"

#include <cstddef>
#include <string>

namespace kq {

class TXBKpicture {
public:
    TXBKpicture() = default;

    // The file the picture was loaded from (a UTF-8 path).
    const std::string& ImageNameL() const { return m_imageName; }
    // Loads the picture from the named file; the same name again changes
    // nothing, an empty name or a file that is not a picture empties it.
    void SetImageNameL(const std::string& name);
    // The same within room bytes of decoded frames: a larger picture is
    // not decoded and stays empty, over budget, with its size.
    void SetImageNameL(const std::string& name, std::size_t room);
    // The same decoded to be shown at width x height: a picture far larger
    // keeps only every step-th row and column, and says so (Reduced); its
    // size stays that of the file.
    void SetImageNameL(const std::string& name, std::size_t room, int shownWidth, int shownHeight);
    // Decoded smaller than the file holds it, for showing only.
    bool Reduced() const { return m_reduced; }
    // Not decoded since its frames would pass the memory left for pictures.
    bool OverBudget() const { return m_overBudget; }
    // What the decoded picture holds in memory.
    std::size_t HeldBytes() const;

    // True without a graphic and for every format but metafiles (false) and
    // GIF, which is opaque unless its first frame is transparent.
    bool IsOpaque() const;

    // For a GIF with a file name: switches transparency in every frame and
    // rewrites the file. True when the file now holds the change; false when
    // the picture is not such a GIF or the file could not be written (the
    // picture then still matches the file).
    bool SetGifTransparency(bool transparent);

    const Picture& Graphic() const { return m_picture; }
    bool Empty() const { return m_picture.empty(); }
    int Width() const { return m_overBudget || m_reduced ? m_extent.width : m_picture.width(); }
    int Height() const { return m_overBudget || m_reduced ? m_extent.height : m_picture.height(); }

private:
    std::string m_imageName;
    Picture m_picture;
    bool m_overBudget = false;
    bool m_reduced = false;
    PictureExtent m_extent;
};

} // namespace kq
