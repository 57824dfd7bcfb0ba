/*
 * Adds up the memory taken by a document's decoded pictures and by other reserved bytes. Both are
 * tracked through weak references, so an entry stops counting once its last outside holder lets
 * go, with no release call. Expired entries are cleared out when usage is summed. Lookups go by
 * owner address and can hand back a picture that is still alive.
 */
#include "model/PictureBudget.h"

#include "model/XBKpicture.h"

#include <algorithm>

namespace kq {

std::size_t PictureBudget::Used()
{
    std::erase_if(m_held, [](const Held& held) { return held.picture.expired(); });
    std::erase_if(m_reserved, [](const auto& reserved) { return reserved.first.expired(); });
    std::size_t bytes = 0;
    for (const Held& held : m_held)
        bytes += held.bytes;
    for (const auto& reserved : m_reserved)
        bytes += reserved.second;
    return bytes;
}

std::shared_ptr<const void> PictureBudget::Reserve(std::size_t bytes)
{
    // Only the token's lifetime matters, not its value; a weak reference to it is stored with the
    // bytes.
    auto token = std::make_shared<const char>('\0');
    m_reserved.emplace_back(token, bytes);
    return token;
}

std::size_t PictureBudget::Room()
{
    const std::size_t used = Used();
    // Avoids unsigned wrap-around when usage is over the limit: 600 MB used of 512 gives 0.
    return used < m_limit ? m_limit - used : 0;
}

void PictureBudget::Hold(const void* owner, const std::shared_ptr<const TXBKpicture>& picture)
{
    Add(owner, picture, 0, 0);
}

void PictureBudget::HoldShown(const void* owner, const std::shared_ptr<const TXBKpicture>& picture, int width,
                              int height)
{
    Add(owner, picture, width, height);
}

void PictureBudget::Add(const void* owner, const std::shared_ptr<const TXBKpicture>& picture, int width, int height)
{
    if (!picture || picture->HeldBytes() == 0)
        return;
    for (Held& held : m_held)
        if (held.picture.lock() == picture) {
            // A picture already held is not counted again. It passes to the new owner if one is
            // given, but keeps the size it was first recorded with.
            if (owner)
                held.owner = owner;
            return;
        }
    m_held.push_back({owner, picture, picture->HeldBytes(), width, height});
}

std::shared_ptr<const TXBKpicture> PictureBudget::Find(const void* owner) const
{
    return FindShown(owner, 0, 0);
}

std::shared_ptr<const TXBKpicture> PictureBudget::FindShown(const void* owner, int width, int height) const
{
    if (!owner)
        return nullptr;
    // Newest first. An entry with size 0 x 0 is a full picture and suits any request, while a
    // request for 0 x 0 accepts only full ones.
    for (auto held = m_held.rbegin(); held != m_held.rend(); ++held)
        if (held->owner == owner
            && ((held->shownWidth == 0 && held->shownHeight == 0)
                || (held->shownWidth == width && held->shownHeight == height)))
            if (auto picture = held->picture.lock())
                return picture;
    return nullptr;
}

void PictureBudget::Forget(const void* owner)
{
    for (Held& held : m_held)
        if (held.owner == owner)
            held.owner = nullptr;
}

void PictureBudget::ForgetAll()
{
    for (Held& held : m_held)
        held.owner = nullptr;
}

std::string PictureBudget::Notice(std::string_view name, int width, int height) const
{
    // The shift turns bytes into whole megabytes: 536870912 gives 512.
    return "Memoria insufficiente per mostrare tutte le immagini del documento: l'immagine \"" + std::string(name)
           + "\" (" + std::to_string(width) + " x " + std::to_string(height)
           + " pixel) e quelle oltre il limite di " + std::to_string(m_limit >> 20)
           + " MB sono mostrate come riquadri con il loro nome e le loro dimensioni.";
}

std::string PictureBudget::StillNotice(std::string_view name, int width, int height) const
{
    return "Memoria insufficiente per animare tutte le immagini del documento: l'immagine animata \"" + std::string(name)
           + "\" (" + std::to_string(width) + " x " + std::to_string(height)
           + " pixel) supererebbe il limite di " + std::to_string(m_limit >> 20)
           + " MB ed è mostrata ferma al primo fotogramma.";
}

} // namespace kq
