#pragma once
// One open hypertext document: the owner of its objects, kept in one list
// per kind. Plain C++; the windows that show it hold it by pointer.

#include "model/ContentReader.h"
#include "model/ContentWindow.h"
#include "model/LoadedSpans.h"
#include "model/DocumentEditorState.h"
#include "model/FreeNotifier.h"
#include "model/DocumentServices.h"
#include "model/Errors.h"
#include "model/PictureBudget.h"
#include "model/PictureCache.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/XBKlayout.h"

#include "platform/RecordView.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kq {

inline constexpr std::string_view kReaderCannotSave = "Il lettore non modifica i documenti: il file non è stato salvato.";

// A picture object a document made (not registered yet), or the equal
// picture the document had already.
struct NewPictureObject {
    std::unique_ptr<TXBKoggetto> made;
    TXBKoggetto* existing = nullptr;

    TXBKoggetto* get() const { return made ? made.get() : existing; }
    explicit operator bool() const { return get() != nullptr; }
    // The picture, in its document: a new one at the first free slot.
    TXBKoggetto* Register();
};

class TXBKset {
public:
    // A document with the services it is given (nullptr: the model's own,
    // DocumentServices()).
    explicit TXBKset(std::shared_ptr<const DocumentServices> services = nullptr);
    ~TXBKset();
    TXBKset(const TXBKset&) = delete;
    TXBKset& operator=(const TXBKset&) = delete;

    // Frees every object and forgets the default styles and the document
    // file. The old-to-new table stays; loading a file empties it.
    void Clear();

    // --- header
    RecordView Header() { return RecordView(std::span<std::uint8_t>(m_header)); }
    ConstRecordView Header() const { return ConstRecordView(std::span<const std::uint8_t>(m_header)); }
    std::int32_t SaveCounter() const { return Header().i32(XBKheader::SaveCounterAt); }
    // The page numbers of the contents page and the cover page.
    std::int32_t GetContentsPage() const { return Header().i32(XBKheader::ContentsPageAt); }
    std::int32_t GetCoverPage() const { return Header().i32(XBKheader::CoverPageAt); }
    void SetSaveCounter(std::int32_t value) { Header().setI32(XBKheader::SaveCounterAt, value); }

    // --- the open document file
    void SetDocumentFile(std::shared_ptr<const ContentReader> file, std::int64_t contentBase);
    const ContentReader* DocumentFile() const { return m_file.get(); }
    std::int64_t ContentBase() const { return m_contentBase; }
    // A file up to this size is fingerprinted by its load, before anything
    // else may happen to it; a larger one on another thread.
    static constexpr std::uint64_t kFingerprintAtOpenBytes = 32u << 20;
    // While held, a large file loaded is not fingerprinted on another thread
    // yet: a program holds it until its first page is painted, so the
    // hashing and its library's start compete with nothing on the way
    // there. Letting go starts it for the file open; a save that comes
    // first takes it itself.
    void HoldFingerprint(bool held);
    // A content of the open file in memory. While a file loads, records
    // naming one span get one buffer between them.
    SharedBytes ReadSharedBlob(ContentBlob blob);

    // ===== Native document file (TXBKsetLoad.cpp, TXBKsetSave.cpp,
    // TXBKsetNew.cpp)

    // Makes the document new: default header, styles and property object.
    void New();
    // Loads a document file (UTF-8 name); false after the boxes that say
    // why, with a new document in its place.
    bool LoadFromFile(const std::filesystem::path& fileName);
    // The same as a property: what opening a document does.
    void SetXBKFileName(const std::filesystem::path& fileName);
    const std::filesystem::path& XBKFileName() const { return m_fileName; }
    // The header step of loading the open file: reads and checks the
    // header and kind table into layout, showing the box of a refusal
    // (told says whether there was one).
    bool ReadHeader(const ReadOnlyFile& file, XBKlayout& layout, bool& told);
    // Saves to fileName (UTF-8) and loads the document again from what was
    // written. False when something went wrong; ErrorList() then says what,
    // and the target file and the document are as they were.
    // Refused in the reader edition (kReaderCannotSave): nothing is written.
    bool SaveToFile(const std::filesystem::path& fileName, std::int16_t version = 2);
    const std::vector<std::string>& ErrorList() const { return m_errorList; }

    // Options the writer applies (see ApplyDocumentOptions).
    bool KeepBackup() const { return m_keepBackup; }
    void SetKeepBackup(bool keep) { m_keepBackup = keep; }
    bool DebugDb() const { return m_debugDb; }
    bool DebugDbMap() const { return m_debugDbMap; }
    void SetDebugDb(bool debug, bool map) { m_debugDb = debug; m_debugDbMap = map; }
    int UndoDeep() const { return m_undoDeep; }
    void SetUndoDeep(int depth);

    // What saving asks of a frame set showing the document: its page is put
    // aside while the document is reloaded and shown again afterwards. A
    // frame set leaves the document when it is destroyed, and a document
    // going away lets go of its frame sets, so neither keeps a dangling
    // pointer to the other.
    class FrameSetPages {
    public:
        FrameSetPages() = default;
        FrameSetPages(const FrameSetPages&) = delete;
        FrameSetPages& operator=(const FrameSetPages&) = delete;
        virtual ~FrameSetPages();
        virtual int MainPageNumber() const = 0;
        virtual void SetMainPageNumber(int page) = 0;
        // The document the frame set shows, nullptr when none.
        TXBKset* ShownDocument() const { return m_shown; }

    private:
        friend class TXBKset;
        TXBKset* m_shown = nullptr;
    };
    void AddFrameSet(FrameSetPages* frameSet);
    void RemoveFrameSet(FrameSetPages* frameSet);

    // An object of the kind as loading makes it: the services' object
    // factory's, else the model's own class (the page class for kind 0).
    std::unique_ptr<TXBKoggetto> MakeObjectOfKind(std::uint8_t kind);

    // The pairs (old reference, new reference) of a loaded version-1 file.
    using OldToNewPair = kq::OldToNewPair;
    std::vector<OldToNewPair> OldToNewTable() const;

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

    // --- services (TXBKsetServices.cpp)
    const DocumentServices& Services() const { return *m_services; }
    const std::shared_ptr<const DocumentServices>& SharedServices() const { return m_services; }
    void SetServices(std::shared_ptr<const DocumentServices> services);
    // The message boxes the document's user sees.
    MessageBoxes& Messages() const { return m_services->Messages(); }

    // A second document that wraps this one (not owned).
    TXBKset* WrapperSet() const { return m_wrapper; }
    void SetWrapperSet(TXBKset* wrapper) { m_wrapper = wrapper; }

    // Views showing the document hear here that it is being freed.
    FreeNotifier& FreeNotices() { return m_freeNotices; }

    // What the editor keeps for the document (nullptr until it keeps any).
    DocumentEditorState* EditorState() const { return m_editorState.get(); }
    void SetEditorState(std::unique_ptr<DocumentEditorState> state) { m_editorState = std::move(state); }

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
    // While one lives, each search for a kind's first free slot goes on
    // from where the last one ended instead of from slot 0, so registering
    // many objects in a row (converting old page text) takes linear time.
    // Clearing a registered object moves the search back to its slot.
    class RegistrationBatch {
    public:
        explicit RegistrationBatch(TXBKset& set);
        ~RegistrationBatch();
        RegistrationBatch(const RegistrationBatch&) = delete;
        RegistrationBatch& operator=(const RegistrationBatch&) = delete;

    private:
        TXBKset& m_set;
        bool m_outer;
    };
    void NoteSlotFreed(int kind, std::int32_t index);
    // Empties a slot without freeing its object, which goes to the caller.
    [[nodiscard]] std::unique_ptr<TXBKoggetto> ReleaseSlot(int kind, std::int32_t index);
    // Objects registered only for a while (TemporaryPage): a save writes
    // their slots as free, a clear forgets them.
    // Pointers are compared, never followed.
    void MarkTemporary(const TXBKoggetto* object) { m_temporary.insert(object); }
    void UnmarkTemporary(const TXBKoggetto* object) { m_temporary.erase(object); }
    bool IsTemporary(const TXBKoggetto* object) const { return m_temporary.contains(object); }
    // Pairs of references of a loaded version-1 file.
    void AddOldToNew(std::int32_t oldRef, std::int32_t newRef);
    void ClearOldToNew();
    // The new reference of a version-1 one, kNoRef when there is none.
    std::int32_t OldToNew(std::int32_t oldRef) const;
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
    // The names of the live paragraph styles, sorted without regard to case.
    std::vector<std::string> GetStyleNames() const;
    TXBKoggetto* FindEqualObject(const TXBKoggetto& object) const;
    TXBKoggetto* FindEqualStyle(const TXBKoggetto& style) const;
    TXBKoggetto* FindNamesake(const TXBKoggetto& object) const;
    // The live page imported from that file (names compared without
    // regard to case), nullptr when none.
    TXBKoggetto* FindPageByImportName(std::string_view name) const;
    // Every live page's automatic imports point at their pages.
    void ResolveAutoImports();
    // A stored file name no packed file or picture of the document uses.
    std::string UniqueObjectFileName(std::string_view name) const;
    // Random source of UniqueObjectFileName (tests make it predictable).
    void SetRandomSource(std::function<std::uint32_t()> random) { m_random = std::move(random); }

    // --- default styles
    void CreateDefaultStyles();
    TXBKoggetto* DefaultStyle(int which) const { return which == 0 ? m_defaultStyle0 : which == 1 ? m_defaultStyle1 : nullptr; }

    // ===== Document services: events, temporary folder, adding content,
    // order and property objects, edit lock, picture cache.

    // --- events (the document never calls a window: whoever shows it listens)
    using NotifyEvent = std::function<void(TXBKset&)>;
    // Raised before the document is emptied for a new or loaded document.
    void SetOnBeforeNew(NotifyEvent handler) { m_onBeforeNew = std::move(handler); }
    // Raised when a new or loaded document is ready.
    void SetOnAfterNew(NotifyEvent handler) { m_onAfterNew = std::move(handler); }
    void RaiseBeforeNew();
    void RaiseAfterNew();
    // Hooks for a frame set that enters or leaves its temporary view.
    bool EnterTmpFrameSet() { return true; }
    bool LeaveTmpFrameSet() { return true; }

    // --- temporary folder
    // The document's own folder (UTF-8, no trailing '/'): made on first use
    // with a fresh name only this user can enter, deleted with the document.
    std::string GetTempDir();
    // A new empty file in the temporary folder named after the file part of a
    // stored (Windows-1252) name, or "re" + 6 hex digits + its extension when
    // that name is taken. Throws TempFileError for "", "." and "..".
    std::string TempFileName(std::string_view name);
    // Whether a path lies inside the temporary folder (made or not yet).
    bool IsInTempDir(const std::string& path) const;

    // --- adding content
    // Makes a packed file of a copy of the file (a UTF-8 path): a new one,
    // registered at the first free slot, or the given registered packed file
    // of this document, whose previous copy is deleted.
    TXBKoggetto* AddFileObject(const std::string& file, TXBKoggetto* registered = nullptr);
    // The same for an object not registered yet, which the document takes.
    TXBKoggetto* AddFileObject(const std::string& file, std::unique_ptr<TXBKoggetto> object);
    // A link object for the address, not registered.
    std::unique_ptr<TXBKoggetto> NewInternetLink(std::string_view address);
    // A placed picture showing a registered picture of this document (or
    // none, nullptr), not registered. A picture of another document gives
    // the error box and nullptr.
    std::unique_ptr<TXBKoggetto> AddImmagineNew(TXBKoggetto* picture);
    // The same for a picture not registered yet: it is registered first and
    // taken from the caller (left there when refused).
    std::unique_ptr<TXBKoggetto> AddImmagineNew(std::unique_ptr<TXBKoggetto>&& picture);

    // Answers of ImportCustomObject.
    static constexpr int kImportEmpty = 0;     // the prototype has no content
    static constexpr int kImportFound = 1;     // a prototype of that name is here already
    static constexpr int kImportCopied = 2;    // its files were copied in
    static constexpr int kImportReused = 3;    // at least one file here was reused
    // Brings a prototype of another document in, with the packed files its
    // content names. result is the prototype of this document.
    int ImportCustomObject(const TXBKoggetto& prototype, TXBKoggetto*& result, bool force);
    // Pages using style a use style b, and a is freed. Returns the number of
    // live pages gone through; 0 and nothing done for a bad or free style.
    std::int32_t MergeStyle(std::int32_t a, std::int32_t b);

    // --- order and property objects, made on first use
    TXBKoggetto* GetPageOrderObject();
    TXBKoggetto* GetCustomOrderObject();
    TXBKoggetto* GetPropsObject();
    // The page-order object when the book has one; none is made.
    const TXBKoggetto* FindPageOrderObject() const;

    // --- edit lock
    // "." when the document is not locked against editing; else the stored
    // verifier (empty for a version-1 document).
    std::string GetEditPassword() const;
    // Whether what the user typed opens the edit lock (CheckEditLock against
    // the stored field); always true when the document is not locked.
    bool CheckEditPassword(std::string_view typed) const;

    // --- options the writer sets
    bool CopyPictureNames() const { return m_copyPictureNames; }
    void SetCopyPictureNames(bool copy) { m_copyPictureNames = copy; }

    // --- picture cache (a FIFO of at most MaxCacheImg entries and MaxCacheBytes decoded bytes)
    static constexpr int kDefaultMaxCacheImg = 20;
    int MaxCacheImg() const { return m_maxCacheImg; }
    void SetMaxCacheImg(int count) { m_maxCacheImg = count; }
    // The decoded bytes the cached pictures may take together.
    std::size_t MaxCacheBytes() const { return m_maxCacheBytes; }
    void SetMaxCacheBytes(std::size_t bytes) { m_maxCacheBytes = bytes; }
    // The cached picture of a picture or placed picture, nullptr when none.
    std::shared_ptr<const TXBKpicture> CachedPicture(const TXBKoggetto& object) const;
    // Only pictures (kind 5) are cached; others give the error box.
    void CachePicture(const TXBKoggetto& object, std::shared_ptr<const TXBKpicture> picture);
    void UncachePicture(const TXBKoggetto& object);
    void ClearImageCache();
    // The object's picture that a view still holds though the cache let it
    // go, cached again; nullptr when none.
    std::shared_ptr<const TXBKpicture> LivePicture(const TXBKoggetto& object);
    // Drops the cached pictures no view holds: whether there were any.
    bool DropUnshownPictures();
    const PictureCache& ImageCache() const { return m_pictureCache; }
    // What the document's decoded pictures may take together, and what
    // they take.
    PictureBudget& Pictures() { return m_pictureBudget; }

    // --- pictures entering the document (TXBKsetImages.cpp)
    // A picture object holding a copy of the file (UTF-8 path), or the
    // document's equal picture. Throws FileError when the file cannot be read.
    NewPictureObject NewImageFromFile(const std::string& file, bool transparent, int width, int height);
    // The registered picture object of a picture file: bitmaps become GIF
    // (JPEG when that fails); GIF, JPEG and metafiles are kept as they are.
    // nullptr for other files and on any error.
    TXBKoggetto* AddImageFile(const std::string& file);
    // A copy of a picture of another document, or this document's equal
    // picture; nothing for other kinds. Throws ContentReadError when the
    // picture's content cannot be read.
    NewPictureObject ImportImage(TXBKoggetto& picture);

private:
    TXBKoggetto* HeaderObject(std::size_t refAt, std::uint8_t kind, std::uint8_t state);
    TXBKoggetto* StoredHeaderObject(std::size_t refAt, std::uint8_t kind) const;
    void FillPackedFile(const std::string& file, TXBKoggetto& object);
    std::int32_t CopyPackedFileIn(const TXBKoggetto& source);
    std::unique_ptr<TXBKoggetto> MakePlacedPicture(const TXBKoggetto* picture, bool copyZones);

    NotifyEvent m_onBeforeNew;
    NotifyEvent m_onAfterNew;
    std::string m_tempDir;
    bool m_copyPictureNames = true;
    int m_maxCacheImg = kDefaultMaxCacheImg;
    std::size_t m_maxCacheBytes = PictureCache::kDefaultByteBudget;
    PictureCache m_pictureCache;
    PictureBudget m_pictureBudget;
    // ===== end of document services

private:
    std::array<std::uint8_t, XBKheader::Size> m_header{};
    std::array<std::vector<std::unique_ptr<TXBKoggetto>>, kKindCount> m_lists;
    std::vector<std::int32_t> m_oldRefs;
    std::vector<std::int32_t> m_newRefs;
    std::unordered_map<std::int32_t, std::int32_t> m_oldToNew; // the same pairs, for look-ups
    std::optional<std::array<std::size_t, kKindCount>> m_freeSearchFrom; // see RegistrationBatch
    std::unordered_set<const TXBKoggetto*> m_temporary; // see MarkTemporary
    std::shared_ptr<const ContentReader> m_file;
    std::int64_t m_contentBase = 0;
    LoadedSpans m_loadedSpans;
    // While a file loads: its contents are read through one window.
    std::optional<ContentWindow> m_loadWindow;
    // While a file loads: the upper-cased file names its packed files and
    // pictures use so far, so finding a free name costs no scan per record.
    std::optional<std::unordered_set<std::string>> m_loadedFileNames;
    bool m_modified = false;
    bool m_fingerprintHeld = false;
    TXBKset* m_wrapper = nullptr;
    TXBKoggetto* m_defaultStyle0 = nullptr;
    TXBKoggetto* m_defaultStyle1 = nullptr;
    std::function<std::uint32_t()> m_random;
    FreeNotifier m_freeNotices;
    std::shared_ptr<const DocumentServices> m_services;
    // Declared last: it goes first, while the objects its steps copy exist.
    std::unique_ptr<DocumentEditorState> m_editorState;
};

} // namespace kq
