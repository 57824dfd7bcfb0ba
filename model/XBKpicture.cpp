#include "model/XBKpicture.h"

#include "components/uAImage.h"
#include "platform/FileBytes.h"
#include "platform/ReadOnlyFile.h"

#include <algorithm>
#include <cstdint>

namespace kq {

namespace {

// Larger files are not pictures we can show.
constexpr std::uintmax_t kMaxPictureFileSize = std::uintmax_t(256) << 20;
// Where a picture's size is found: JPEG headers may follow long metadata.
constexpr std::uint64_t kPeekBytes = std::uint64_t(256) << 10;

} // namespace

void TXBKpicture::SetImageNameL(const std::string& name)
{
    if (name == m_imageName)
        return;
    SetImageNameL(name, SIZE_MAX);
}

void TXBKpicture::SetImageNameL(const std::string& name, std::size_t room)
{
    SetImageNameL(name, room, 0, 0);
}

void TXBKpicture::SetImageNameL(const std::string& name, std::size_t room, int shownWidth, int shownHeight)
{
    m_imageName = name;
    m_picture.clear();
    m_overBudget = false;
    m_reduced = false;
    m_extent = {};
    if (name.empty())
        return;
    try {
        // The header tells most of what decoding would take, from the
        // file's start: a picture past the room is not read whole.
        if (room != SIZE_MAX) {
            ReadOnlyFile file;
            Bytes head;
            if (file.open(name)) {
                head.resize(std::size_t(std::min<std::uint64_t>(file.size(), kPeekBytes)));
                if (file.readAt(0, head)
                    && shownPictureExtent(peekPictureExtent(head), shownWidth, shownHeight).decodedBytes > room) {
                    m_extent = peekPictureExtent(head);
                    m_overBudget = true;
                    return;
                }
            }
        }
        const Bytes bytes = readFileBytes(name, kMaxPictureFileSize);
        // The frames of an animation are known once decoded.
        m_extent = peekPictureExtent(bytes);
        const PictureExtent shown = shownPictureExtent(m_extent, shownWidth, shownHeight);
        if (shown.decodedBytes <= room) {
            m_picture = Picture::decodeShown(bytes, shownWidth, shownHeight);
            m_reduced = !m_picture.empty() && (shown.width != m_extent.width || shown.height != m_extent.height);
            if (HeldBytes() <= room)
                return;
            m_extent = {Width(), Height(), HeldBytes()};
            m_picture.clear();
            m_reduced = false;
        }
        m_overBudget = true;
    } catch (const FileError&) {
        // Not readable: the picture stays empty, without a message.
    }
}

std::size_t TXBKpicture::HeldBytes() const
{
    std::size_t bytes = m_picture.decodedBytes();
    if (const GifImage* gif = m_picture.gif())
        for (const GifFrame& frame : gif->frames)
            bytes += frame.indices.size();
    return bytes;
}

bool TXBKpicture::IsOpaque() const
{
    if (m_picture.empty())
        return true;
    if (m_picture.isMetafile())
        return false;
    if (!m_picture.isGif())
        return true;
    return !m_picture.gifTransparent();
}

bool TXBKpicture::SetGifTransparency(bool transparent)
{
    if (m_imageName.empty() || !m_picture.isGif())
        return false;
    return SetGifTransparent(m_picture, m_imageName, transparent);
}

} // namespace kq
