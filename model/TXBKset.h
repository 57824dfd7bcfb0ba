#pragma once
// One open hypertext document: the owner of its objects, kept in one list
// per kind. Plain C++; the windows that show it hold it by pointer.

#include "model/ContentReader.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"

#include "platform/RecordView.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

class TXBKset {
public:
    static constexpr std::size_t kHeaderSize = 1978;
    // Header fields the objects read.
    static constexpr std::size_t kSaveCounterAt = 1632;
    static constexpr std::size_t kDefaultBackgroundColourAt = 1736;
    static constexpr std::size_t kDefaultBackgroundPictureAt = 1740;
    static constexpr std::size_t kDefaultTextColourAt = 1746;
    static constexpr std::size_t kDefaultLinkColourAt = 1750;
    static constexpr std::size_t kDefaultFollowedLinkColourAt = 1754;

    TXBKset();
    ~TXBKset();
    TXBKset(const TXBKset&) = delete;
    TXBKset& operator=(const TXBKset&) = delete;

    // Frees every object and forgets the default styles and the document
    // file. The old-to-new table stays; loading a file empties it.
    void Clear();

    // --- header
    RecordView Header() { return RecordView(std::span<std::uint8_t>(m_header)); }
    ConstRecordView Header() const { return ConstRecordView(std::span<const std::uint8_t>(m_header)); }
    std::int32_t SaveCounter() const { return Header().i32(kSaveCounterAt); }
    void SetSaveCounter(std::int32_t value) { Header().setI32(kSaveCounterAt, value); }

    // --- the open document file
    void SetDocumentFile(std::shared_ptr<const ContentReader> file, std::int64_t contentBase);
    const ContentReader* DocumentFile() const { return m_file.get(); }
    std::int64_t ContentBase() const { return m_contentBase; }

    // A second document that wraps this one (not owned).
    TXBKset* WrapperSet() const { return m_wrapper; }
    void SetWrapperSet(TXBKset* wrapper) { m_wrapper = wrapper; }

    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // --- objects
    std::int32_t ObjectCount(int kind) const;
    TXBKoggetto* GetObject(int kind, std::int32_t index) const;
    TXBKoggetto* ObjectByRef(std::int32_t ref) const;
    // Places an object of the given kind and takes it over. Index outside
    // 0..0xFFFFFF: the first free object's slot, else the end. A slot held
    // by another object: that object is freed. Returns the slot.
    std::int32_t RegisterObject(std::uint8_t kind, std::int32_t index, std::unique_ptr<TXBKoggetto> object);
    // Empties a slot without freeing its object, which goes to the caller.
    [[nodiscard]] std::unique_ptr<TXBKoggetto> ReleaseSlot(int kind, std::int32_t index);
    // Pairs of references of a loaded version-1 file.
    void AddOldToNew(std::int32_t oldRef, std::int32_t newRef);
    void ClearOldToNew();
    // Visits every live (not free) object of a kind in index order.
    void ForEachLive(int kind, const std::function<void(TXBKoggetto&)>& visit) const;

    // --- look-ups (names compared without regard to case; free objects skipped)
    bool NameExists(std::string_view name, int kind) const;
    std::string UniqueName(std::string_view name, int kind) const;
    bool StyleExists(std::string_view name) const;
    std::string UniqueStyleName(std::string_view name) const;
    std::int32_t IndexOfStyle(std::string_view name) const;
    TXBKoggetto* FindStyle(std::string_view name) const;
    void MakeStyleNamesUnique();
    TXBKoggetto* FindEqualObject(const TXBKoggetto& object) const;
    TXBKoggetto* FindEqualStyle(const TXBKoggetto& style) const;
    TXBKoggetto* FindNamesake(const TXBKoggetto& object) const;
    // A stored file name no packed file or picture of the document uses.
    std::string UniqueObjectFileName(std::string_view name) const;
    // Random source of UniqueObjectFileName (tests make it predictable).
    void SetRandomSource(std::function<std::uint32_t()> random) { m_random = std::move(random); }

    // --- default styles
    void CreateDefaultStyles();
    TXBKoggetto* DefaultStyle(int which) const { return which == 0 ? m_defaultStyle0 : which == 1 ? m_defaultStyle1 : nullptr; }

private:
    std::array<std::uint8_t, kHeaderSize> m_header{};
    std::array<std::vector<std::unique_ptr<TXBKoggetto>>, kKindCount> m_lists;
    std::vector<std::int32_t> m_oldRefs;
    std::vector<std::int32_t> m_newRefs;
    std::shared_ptr<const ContentReader> m_file;
    std::int64_t m_contentBase = 0;
    bool m_modified = false;
    TXBKset* m_wrapper = nullptr;
    TXBKoggetto* m_defaultStyle0 = nullptr;
    TXBKoggetto* m_defaultStyle1 = nullptr;
    std::function<std::uint32_t()> m_random;
};

} // namespace kq
