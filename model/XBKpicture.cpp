#include "model/XBKpicture.h"

#include "components/uAImage.h"
#include "platform/FileBytes.h"
#include "platform/ReadOnlyFile.h"

namespace kq {

namespace {

// Larger files are not pictures we can show.
constexpr std::uintmax_t kMaxPictureFileSize = std::uintmax_t(256) << 20;

} // namespace

void TXBKpicture::SetImageNameL(const std::string& name)
{
    if (name == m_imageName)
        return;
    m_imageName = name;
    m_picture.clear();
    if (name.empty())
        return;
    try {
        m_picture = Picture::decode(readFileBytes(name, kMaxPictureFileSize));
    } catch (const FileError&) {
        // Not readable: the picture stays empty, without a message.
    }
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
