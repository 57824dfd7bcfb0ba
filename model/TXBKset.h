#pragma once
// One open hypertext document: the owner of its objects, kept in one list
// per kind. Plain C++; the windows that show it hold it by pointer.

#include "model/ContentReader.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/XBKlayout.h"

#include "platform/RecordView.h"

#include <array>
#include <cstdint>
#include <filesystem>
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

    // ===== Native document file (XBKfileLoad.cpp, XBKfileSave.cpp,
    // TXBKsetNew.cpp)

    // Makes the document new: default header, styles and property object.
    void New();
    // Loads a document file (UTF-8 name); false after the boxes that say
    // why, with a new document in its place.
    bool LoadFromFile(const std::filesystem::path& fileName);
    // The same as a property: what opening a document does.
    void SetXBKFileName(const std::filesystem::path& fileName) { (void)LoadFromFile(fileName); }
    const std::filesystem::path& XBKFileName() const { return m_fileName; }
    // The header step of loading the open file: reads and checks the
    // header and kind table into layout, showing the box of a refusal.
    bool ReadHeader(const ReadOnlyFile& file, XBKlayout& layout);
    // Saves to fileName (UTF-8) and loads the document again from what was
    // written. False when something went wrong; ErrorList() then says what,
    // and the target file and the document are as they were.
    bool SaveToFile(const std::filesystem::path& fileName, std::int16_t version = 2);
    const std::vector<std::string>& ErrorList() const { return m_errorList; }

    // Options the writer applies (see ApplyDocumentOptions).
    bool KeepBackup() const { return m_keepBackup; }
    void SetKeepBackup(bool keep) { m_keepBackup = keep; }
    bool DebugDb() const { return m_debugDb; }
    bool DebugDbMap() const { return m_debugDbMap; }
    void SetDebugDb(bool debug, bool map) { m_debugDb = debug; m_debugDbMap = map; }
    int UndoDeep() const { return m_undoDeep; }
    void SetUndoDeep(int depth) { m_undoDeep = depth; }

    // What saving asks of a frame set showing the document: its page is put
    // aside while the document is reloaded and shown again afterwards.
    class FrameSetPages {
    public:
        virtual ~FrameSetPages() = default;
        virtual int MainPageNumber() const = 0;
        virtual void SetMainPageNumber(int page) = 0;
    };
    void AddFrameSet(FrameSetPages* frameSet);
    void RemoveFrameSet(FrameSetPages* frameSet);

    // Makes the objects loading reads; kind 0 is the page class's.
    using ObjectFactory = std::function<std::unique_ptr<TXBKoggetto>(TXBKset* set, std::uint8_t kind)>;
    static void SetObjectFactory(ObjectFactory factory);
    static std::unique_ptr<TXBKoggetto> MakeObjectOfKind(TXBKset* set, std::uint8_t kind);

    // The pairs (old reference, new reference) of a loaded version-1 file.
    struct OldToNewPair {
        std::int32_t oldRef;
        std::int32_t newRef;
    };
    std::vector<OldToNewPair> OldToNewTable() const;
    // Rewrites the references a live object keeps in its contents (page
    // markup, ...) through the table; the record fields are done here.
    using OldRefRewriter = std::function<void(TXBKoggetto& object, const std::vector<OldToNewPair>& table)>;
    static void SetOldRefRewriter(OldRefRewriter rewriter);

private:
    void ConvertVersion1Objects();
    void RewriteOldReferences();
    void ReadObjects(const XBKlayout& layout);
    void SetDefaultStylesFromFile();

    std::filesystem::path m_fileName;
    std::vector<std::string> m_errorList;
    bool m_keepBackup = true;
    bool m_debugDb = false;
    bool m_debugDbMap = false;
    int m_undoDeep = 20;
    std::vector<FrameSetPages*> m_frameSets;
    // ===== end of native document file
public:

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
