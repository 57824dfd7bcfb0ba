#pragma once
// What the decoded pictures of one document may take together. Each picture
// decoded is held here by a weak reference with its bytes and the object it
// belongs to, so a picture counts while anything (a view, the cache, an
// object) still holds it, and an object shown again finds the picture a
// view still holds instead of decoding it twice.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kq {

class TXBKpicture;

class PictureBudget {
public:
    // Past this, a picture of the document is shown as a placeholder.
    static constexpr std::size_t kDocumentPictureBudget = std::size_t(512) << 20;

    std::size_t Limit() const { return m_limit; }
    void SetLimit(std::size_t bytes) { m_limit = bytes; }
    // The bytes of the pictures still alive.
    std::size_t Used();
    // What one more picture may take.
    std::size_t Room();
    // Counts a decoded picture (once however often it is handed in); owner
    // is the object it belongs to, nullptr for none.
    void Hold(const void* owner, const std::shared_ptr<const TXBKpicture>& picture);
    // Counts a picture decoded to be shown at width x height.
    void HoldShown(const void* owner, const std::shared_ptr<const TXBKpicture>& picture, int width, int height);
    // The owner's full picture while something still holds it.
    std::shared_ptr<const TXBKpicture> Find(const void* owner) const;
    // The owner's picture decoded for that size, or its full one.
    std::shared_ptr<const TXBKpicture> FindShown(const void* owner, int width, int height) const;
    // The owner's pictures (all owners') are found no more, but still count.
    void Forget(const void* owner);
    void ForgetAll();

    // Counts bytes held outside the pictures (an animation's player) for as
    // long as the token returned lives.
    std::shared_ptr<const void> Reserve(std::size_t bytes);

    // True the first time only: the user is told once per document why a
    // picture shows as a placeholder.
    bool TakeNotice() { return !std::exchange(m_told, true); }
    // The same for an animation shown still.
    bool TakeStillNotice() { return !std::exchange(m_toldStill, true); }
    // The next document is told again.
    void NewDocument() { m_told = m_toldStill = false; }
    // Why a picture (its name, document text, and size) shows as a placeholder.
    std::string Notice(std::string_view name, int width, int height) const;
    // Why an animation shows its first frame only.
    std::string StillNotice(std::string_view name, int width, int height) const;

private:
    struct Held {
        const void* owner;
        std::weak_ptr<const TXBKpicture> picture;
        std::size_t bytes;
        // The size a reduced picture was decoded for; 0 for a full one.
        int shownWidth = 0;
        int shownHeight = 0;
    };
    void Add(const void* owner, const std::shared_ptr<const TXBKpicture>& picture, int width, int height);
    std::size_t m_limit = kDocumentPictureBudget;
    std::vector<Held> m_held;
    std::vector<std::pair<std::weak_ptr<const void>, std::size_t>> m_reserved;
    bool m_told = false;
    bool m_toldStill = false;
};

} // namespace kq
