#pragma once
// One object of a hypertext document: its kind, its place in the document's
// list, its record and its contents. Whoever makes an object owns it until
// it is registered; from then on the document owns it.

#include "model/ContentReader.h"
#include "model/ObjectRecord.h"
#include "model/ObjectRef.h"
#include "model/TOggettiHel.h"
#include "model/ViewFactories.h"
#include "model/ViewHandle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>


namespace kq {

class MessageBoxes;
class TXBKset;
class TXBKpicture;
class TXBKtesto;

class TXBKoggetto {
public:
    TXBKoggetto();
    explicit TXBKoggetto(TXBKset* set);
    virtual ~TXBKoggetto();
    TXBKoggetto(const TXBKoggetto&) = delete;
    TXBKoggetto& operator=(const TXBKoggetto&) = delete;

    // --- life cycle
    // Gives the object a kind. A registered object leaves its old slot: the
    // slot becomes empty and ownership comes back to the caller.
    [[nodiscard]] std::unique_ptr<TXBKoggetto> SetType(std::uint8_t kind);
    // Places an unregistered object in its document (index outside
    // 0..0xFFFFFF: the first free slot) and returns it, now owned there.
    static TXBKoggetto* Register(std::unique_ptr<TXBKoggetto> object, std::int32_t index = -1);
    virtual void Clear();
    void SetInUse();
    bool IsFree() const;
    // Copies another object: kind, index, record, document and contents; a
    // picture becomes a placed picture showing it.
    virtual void Assign(const TXBKoggetto& source);

    // --- identity
    std::uint8_t Kind() const { return m_kind; }
    std::int32_t Index() const { return m_index; }
    // Only an unregistered object takes an index; a registered one keeps
    // the index of its slot.
    void SetIndex(std::int32_t index)
    {
        if (!m_registered)
            m_index = index;
    }
    bool Registered() const { return m_registered; }
    TXBKset* Set() const { return m_set; }
    void SetSet(TXBKset* set) { m_set = set; }
    // The message boxes of the object's document (standard error without one).
    MessageBoxes& Messages() const;
    std::int32_t GetRef() const { return MakeRef(m_kind, m_index); }
    std::int32_t LocalRef() const { return m_localRef; }
    void SetLocalRef(std::int32_t ref) { m_localRef = ref; }
    std::int32_t PrintIndex() const { return m_printIndex; }
    void SetPrintIndex(std::int32_t index) { m_printIndex = index; }

    ObjectRecord& Record() { return m_record; }
    const ObjectRecord& Record() const { return m_record; }
    std::uint8_t State() const { return m_record.State(); }
    void SetState(std::uint8_t state) { m_record.SetState(state); }

    std::string GetName() const;
    void SetName(std::string_view name);
    std::string GetHint() const;
    std::string GetFileName() const;
    void SetFileName(std::string_view path);
    std::int64_t ContentSize() const;
    std::int32_t GetChangeStamp() const;
    void SetChangeStamp(std::int32_t stamp);
    bool IsDocLink() const;
    std::uint8_t GetVAlign() const;
    int GetTableStyle() const;
    // The object whose picture this object shows, or nullptr.
    TXBKoggetto* GetImageObject() const;
    // Equality for de-duplication.
    bool SameAs(const TXBKoggetto& other) const;
    bool SameStyle(const TXBKoggetto& other) const;

    // Resolves a reference met in this object's record: through its
    // container page when it has one, else through its document.
    TXBKoggetto* ResolveFromHere(std::int32_t ref) const;
    // How a page resolves references: kinds 0 to 7 through the document,
    // 0x6F references through its local objects.
    virtual TXBKoggetto* ResolveRef(std::int32_t ref) const;

    // --- contents
    bool HasMainContent() const { return m_mainInMemory != nullptr || m_mainInFile; }
    bool MainContentInMemory() const { return m_mainInMemory != nullptr; }
    bool MainContentInFile() const { return m_mainInFile; }
    // The memory content, nullptr when the content is elsewhere or missing.
    const std::vector<std::uint8_t>* MainMemory() const { return m_mainInMemory.get(); }
    void SetMainContent(std::vector<std::uint8_t> bytes);
    // Contents are never changed in place, so objects (copies, records
    // naming one span of a file) hold one buffer between them.
    const SharedBytes& MainShared() const { return m_mainInMemory; }
    void SetMainContent(SharedBytes bytes);
    // The content stays in the document's open file, at the place the
    // record's offset and size fields give.
    void SetMainContentInFile();
    void DropMainContent();
    // A copy of the main content, read from the document file when it lives
    // there; throws ContentReadError when it lies outside the file.
    std::vector<std::uint8_t> ReadMainContent() const;

    // --- native file (TXBKoggettoRecords.cpp)
    // Takes the record as stored (storedSize bytes were written, at most
    // 668 of them are given), brings records of older versions up to date
    // and reads the contents. The object has its document and index.
    void ReadRecord(std::span<const std::uint8_t> stored, std::int32_t storedSize);
    // The same for a record already taken from the stored bytes.
    void ReadRecord(ObjectRecord record, std::int32_t storedSize);
    // Contents of a record just read: packed files and pictures stay in the
    // document file, the rest is copied. A content outside the file is left
    // empty.
    void LoadObjectBlobs();

    // The frameset text a frame layout was loaded with; saving writes it
    // back as it is while frame layouts have no writer of their own.
    const std::vector<std::uint8_t>& FramesetText() const { return Attached().framesetText; }
    void SetFramesetText(std::vector<std::uint8_t> text) { Attach().framesetText = std::move(text); }

    bool HasAuxContent() const { return m_aux != nullptr; }
    const std::vector<std::uint8_t>* AuxContent() const { return m_aux.get(); }
    const SharedBytes& AuxShared() const { return m_aux; }
    void SetAuxContent(std::vector<std::uint8_t> bytes) { m_aux = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)); }
    void SetAuxContent(SharedBytes bytes) { m_aux = std::move(bytes); }
    void DropAuxContent() { m_aux.reset(); }

    ContentBlob GetMainBlob() const;
    ContentBlob GetAuxBlob() const;
    // Appends the main content (with the header: int32 size, int32 0) and
    // returns its size. A content that cannot be read throws
    // ContentReadError ("Errore nell'apertura file: " and the name) and
    // appends nothing.
    std::int32_t WriteMainContent(std::vector<std::uint8_t>& out, bool withHeader);
    std::int32_t WriteAuxContent(std::vector<std::uint8_t>& out) const;

    const std::string& ExternalFile() const { return Attached().externalFile; }
    void SetExternalFile(std::string path)
    {
        if (path.empty() && !m_attached)
            return;
        Attach().externalFile = std::move(path);
        m_attached->fileFallback = false;
    }
    // A content written out of the open document file (to be shown) can
    // still be read there while it is unchanged: the temporary folder may be
    // cleaned under us.
    bool HasFileFallback() const { return Attached().fileFallback; }

    // --- contents on disk and pictures (TXBKoggettoPictures.cpp)
    // Copies the main content (or the external file) to a file, a UTF-8
    // path where a backslash counts as "/", making its folder. False when
    // the file cannot be written; ContentReadError when the content cannot
    // be read (FileChangedError: another program rewrote the open document).
    // A file not written whole is removed.
    bool WriteContentToFile(const std::string& path) const;
    // The same, false on any error.
    bool SaveContentToFile(const std::string& path) const;
    // Moves the main content to a file of the document's temporary folder,
    // which becomes the external file, and returns its path; "" after the
    // error box when it cannot be written. Without a main content: the
    // external file as it is.
    std::string ExtractContent();
    // Picture: the cached picture, else one loaded from the extracted
    // content (empty when it does not decode), which sets the record's size
    // and goes into the cache. Placed picture: its own picture or its
    // picture object's. Other kinds: nullptr.
    std::shared_ptr<const TXBKpicture> GetPicture();
    // The same for showing at width x height pixels: a picture far larger
    // is decoded to about that size and counted, not cached (its full
    // picture when one is in memory anyway). Its size is still the file's.
    std::shared_ptr<const TXBKpicture> GetShownPicture(int width, int height);
    // Placed picture: the picture of its alternative picture object.
    std::shared_ptr<const TXBKpicture> GetAltPicture();
    std::shared_ptr<const TXBKpicture> GetShownAltPicture(int width, int height);
    // True without a picture.
    bool PictureOpaque();
    // Pictures and placed pictures: the picture drawn over white, saved as a
    // bitmap under path with the extension ".bmp"; the picture then leaves
    // the cache. False without a picture; throws FileError when the file
    // cannot be written.
    bool SaveAsBitmap(const std::string& path);
    // Picture: switches GIF transparency in the picture file. The record
    // (transparency field) and the cache follow only when the file was
    // rewritten; false otherwise, the file and the record as they were.
    bool SetPictureTransparency(bool transparent);
    // A placed picture without a picture object holds its own picture.
    const std::shared_ptr<const TXBKpicture>& OwnPicture() const { return Attached().ownPicture; }
    void SetOwnPicture(std::shared_ptr<const TXBKpicture> picture) { Attach().ownPicture = std::move(picture); }

    // --- views
    virtual QObject* CreateControl(QObject* pageView);
    virtual QObject* CreatePrintControl(QObject* owner);
    // The index page markup names the object's view by, -1 without one.
    std::int32_t GetInlineIndex() const;
    // Room the view takes in a text line; 0 by 10 when it hides in this state.
    ViewExtent GetInlineExtent(bool readOnly) const;
    // Room the print view takes, scaled by the given per cent values.
    ViewExtent GetPrintExtent(std::int32_t percentWidth, std::int32_t percentHeight) const;
    void UpdateFromView();
    // The views are held weakly: nullptr once the view was destroyed.
    QObject* View() const { return Attached().view.get(); }
    void SetView(ViewHandle view) { Attach().view = std::move(view); }
    QObject* PrintView() const { return Attached().printView.get(); }
    void SetPrintView(ViewHandle view) { Attach().printView = std::move(view); }
    bool Inactive() const { return Attached().inactive; }
    void SetInactive(bool inactive) { Attach().inactive = inactive; }
    bool PlacementPending() const { return Attached().placementPending; }
    void SetPlacementPending(bool pending) { Attach().placementPending = pending; }
    bool PlacementRequested() const { return Attached().placementRequested; }
    void SetPlacementRequested(bool requested) { Attach().placementRequested = requested; }
    void* OwnerTag() const { return Attached().ownerTag; }
    void SetOwnerTag(void* tag) { Attach().ownerTag = tag; }
    TXBKoggetto* ContainerPage() const { return Attached().containerPage; }
    void SetContainerPage(TXBKoggetto* page) { Attach().containerPage = page; }

    // --- references, attributes and the object stream
    // (TXBKoggettoRefs.cpp, TXBKoggettoAttrs.cpp, TXBKoggettoStream.cpp)
    // The reference under which the page names this object: links, special
    // links and launch-window objects get an entry in its local objects.
    std::int32_t IsContainedIn(TXBKoggetto* page);
    // How this object refers to ref: one of the RefPlace codes.
    int RefersTo(std::int32_t ref) const;
    // Appends each page, link and packed file this object points at, once.
    void CollectLinkTargets(std::vector<std::int32_t>& list) const;
    // Forgets every reference to ref, here and in the document header.
    void DropReferencesTo(std::int32_t ref);
    bool SetHtmlAttr(std::string_view name, std::string_view value);
    // Removes every item of that name; false when there was none.
    bool RemoveHtmlAttr(std::string_view name);
    std::string GetHtmlAttr(std::string_view name) const;
    std::optional<std::string> GetHtmlAttrEx(std::string_view name) const;
    void WriteHtmlAttrs(std::string& out) const;
    std::string GetHtmlName() const;
    // Name/value list of a data object.
    std::string GetProp(std::string_view name) const;
    bool SetProp(std::string_view name, std::string_view value);
    // Appends the object stream; throws ContentReadError when the main
    // content cannot be read.
    void SaveToStream(std::vector<std::uint8_t>& out);
    // Reads one object stream from pos and moves pos past it. A short or
    // damaged stream raises ObjectStreamError and changes nothing; false
    // when a registered object was given another kind (nothing taken).
    bool LoadFromStream(std::span<const std::uint8_t> stream, std::size_t& pos);
    bool LoadFromStream(std::span<const std::uint8_t> stream);
    // A page's local objects, addressed by 0x6F references (not owned here).
    std::vector<TXBKoggetto*>& PageLocalObjects() { return Attach().localObjects; }
    const std::vector<TXBKoggetto*>& PageLocalObjects() const { return Attached().localObjects; }

    // --- page markup (TXBKoggettoPages.cpp, TXBKoggettoInstance.cpp)
    // Every page has markup; other subsystems ask before reading it.
    bool HasPageMarkup() const { return m_kind == testoHtml; }
    // The working copy of this page that the frame set shows or prints; see
    // TXBKoggettoInstance.cpp. mainInstance is the instance whose local list
    // takes the links (nullptr: the new instance itself).
    std::unique_ptr<TXBKtesto> CreatePageInstance(bool headerOrFooter, std::uint8_t passThrough,
                                                  TXBKtesto* mainInstance, void* ownerTag);
    // A page still titled "Senza titolo..." takes the start of its text.
    void AutoTitle();
    // Version-1 markup becomes current markup (text version 2).
    void UpgradeText();
    // Which word matched the query (a1 and a2) or (b1 and b2); flags 2:
    // case-sensitive.
    std::string FindText(std::string_view a1, std::string_view a2, std::string_view b1, std::string_view b2,
                         int flags);
    // A special link of state 6: the live page of that import name, else itself.
    TXBKoggetto* ResolveAutoImport();
    // Points the automatic imports of this page's markup at their pages.
    void ResolvePageAutoImports();
    // The name of the file the page was imported from (aux content).
    virtual std::string GetImportName() const;

    // Program-wide number of the next "Senza titolo" page title.
    static void ResetUntitledCounter(int value = 0);

protected:
    std::int32_t SaveCounter() const;

private:
    friend class TXBKset;
    void ClearDependentLink(std::int32_t ref);
    void SetDefaultsOfKind();
    std::string SpecialLinkName() const;
    std::string ShortObjectName() const;
    std::string LinkHint() const;
    std::string SpecialLinkHint() const;
    // The reader's shorter hints (TXBKoggettoReaderHint.cpp).
    std::string ReaderHint() const;
    std::string ReaderLinkHint() const;
    std::string ShortObjectHint() const;
    std::string StaticFieldHint() const;
    std::string ButtonHint() const;
    std::string MultimediaHint() const;
    std::string MainContentText() const;
    // A picture's bytes wherever they are: memory, document file or external
    // file; nothing when there are none. Throws ContentReadError.
    std::optional<std::vector<std::uint8_t>> PictureBytes() const;

    // What few objects carry: views, a content written out to a file, a
    // page's local objects. Kept apart, made on first use, so that the many
    // objects of a document that show nothing do not pay for it.
    struct Attachments {
        ViewHandle view;
        ViewHandle printView;
        std::string externalFile;
        std::vector<std::uint8_t> framesetText;
        std::vector<TXBKoggetto*> localObjects;
        std::shared_ptr<const TXBKpicture> ownPicture;
        void* ownerTag = nullptr;
        TXBKoggetto* containerPage = nullptr;
        bool fileFallback = false;
        bool inactive = false;
        bool placementPending = false;
        bool placementRequested = false;
    };
    const Attachments& Attached() const;
    Attachments& Attach();
    void ForgetFileFallback()
    {
        if (m_attached)
            m_attached->fileFallback = false;
    }

    std::uint8_t m_kind = testoHtmlRtf;
    bool m_registered = false;
    bool m_mainInFile = false;
    std::int32_t m_localRef = kNoRef;
    std::int32_t m_printIndex = -1;
    std::int32_t m_index = 0;
    TXBKset* m_set = nullptr;
    ObjectRecord m_record;
    SharedBytes m_mainInMemory;
    SharedBytes m_aux;
    std::unique_ptr<Attachments> m_attached;
};

// The file part of a stored path: what follows the last "\" or "/".
std::string_view FilePartOf(std::string_view path);

} // namespace kq
