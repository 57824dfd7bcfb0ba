// Loading a native document file: header step, records kind by kind, the
// conversion of version-1 documents.

#include "model/TXBKset.h"
#include "model/TXBKtesto.h"

#include "model/XBKdocumentFile.h"
#include "model/uMsgDirBoxes.h"
#include "platform/CaseFold.h"
#include "platform/Cp1252.h"
#include "platform/Edition.h"
#include "platform/Picture.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kq {

namespace {

// The stored records a load reads at once.
constexpr std::size_t kRecordWindowBytes = std::size_t(4) << 20;

void pumpMessages(const DocumentServices& services, int rounds)
{
    if (!services.processPendingMessages)
        return;
    for (int i = 0; i < rounds; ++i)
        services.processPendingMessages();
}

// Shows the hourglass for as long as it lives.
class BusyCursor {
public:
    explicit BusyCursor(const DocumentServices& services) : m_show(services.showBusyCursor)
    {
        if (m_show)
            m_show(true);
    }
    ~BusyCursor()
    {
        if (m_show)
            m_show(false);
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    std::function<void(bool)> m_show;
};

std::string displayName(const std::filesystem::path& file) { return file.string(); }

// Every content a live object points at lies inside the file: a file cut
// short would otherwise open with blank pages, and a save would write the
// blanks over what was left. Empty when all fit; else what does not.
std::string contentOutsideFile(const TXBKset& set, std::uint64_t fileSize)
{
    std::string damage;
    const auto outside = [fileSize](ContentBlob blob) {
        if (blob.size <= 0)
            return false;
        return blob.position < 0 || std::uint64_t(blob.position) > fileSize
               || std::uint64_t(blob.size) > fileSize - std::uint64_t(blob.position);
    };
    for (int kind = 0; kind < kKindCount && damage.empty(); ++kind)
        set.ForEachLive(kind, [&](TXBKoggetto& object) {
            if (damage.empty() && (outside(object.GetMainBlob()) || outside(object.GetAuxBlob())))
                damage = std::string(XBKdamagedContentText) + " (oggetto " + std::to_string(object.Index())
                         + " di tipo " + std::to_string(kind) + ", file di " + std::to_string(fileSize) + " byte)";
        });
    return damage;
}

// A file that cannot be read says why, as the system tells it.
std::string readFailure(const std::filesystem::path& file, const std::exception& e)
{
    std::string text = "Errore nella lettura file: " + displayName(file);
    if (const auto* failed = dynamic_cast<const FileError*>(&e); failed && failed->error() != 0)
        text += " (" + std::string(std::strerror(failed->error())) + ")";
    return text;
}

// The in-use state of a picture made from an old image map: by what its
// content is.
std::uint8_t convertedPictureState(const TXBKoggetto& picture)
{
    ContentBlob head = picture.GetMainBlob();
    head.size = std::min<std::int64_t>(head.size, 16);
    try {
        if (const ContentReader* file = picture.Set() ? picture.Set()->DocumentFile() : nullptr)
            if (detectPictureFormat(ReadBlob(*file, head)) != PictureFormat::Gif)
                return PictureStates::OtherFormat;
    } catch (const ContentReadError&) {
    }
    return PictureStates::Gif;
}

} // namespace

// --- seams

std::unique_ptr<TXBKoggetto> TXBKset::MakeObjectOfKind(std::uint8_t kind)
{
    if (Services().objectFactory)
        if (auto made = Services().objectFactory(this, kind))
            return made;
    if (kind == testoHtml)
        return std::make_unique<TXBKtesto>(this);
    auto object = std::make_unique<TXBKoggetto>(this);
    (void)object->SetType(kind);
    return object;
}

std::vector<TXBKset::OldToNewPair> TXBKset::OldToNewTable() const
{
    std::vector<OldToNewPair> table;
    for (std::size_t i = 0; i < m_oldRefs.size(); ++i)
        table.push_back({m_oldRefs[i], m_newRefs[i]});
    return table;
}

void TXBKset::AddFrameSet(FrameSetPages* frameSet)
{
    if (!frameSet)
        return;
    if (frameSet->m_shown && frameSet->m_shown != this)
        frameSet->m_shown->RemoveFrameSet(frameSet);
    frameSet->m_shown = this;
    if (std::find(m_frameSets.begin(), m_frameSets.end(), frameSet) == m_frameSets.end())
        m_frameSets.push_back(frameSet);
}

void TXBKset::RemoveFrameSet(FrameSetPages* frameSet)
{
    m_frameSets.erase(std::remove(m_frameSets.begin(), m_frameSets.end(), frameSet), m_frameSets.end());
    if (frameSet && frameSet->m_shown == this)
        frameSet->m_shown = nullptr;
}

TXBKset::FrameSetPages::~FrameSetPages()
{
    if (m_shown)
        m_shown->RemoveFrameSet(this);
}

// --- loading

bool TXBKset::ReadHeader(const ReadOnlyFile& file, XBKlayout& layout, bool& told)
{
    XBKlayoutResult result = ReadXBKfile(file);
    if (!result.ok()) {
        told = result.messageKind() != XBKmessageKind::None;
        switch (result.messageKind()) {
        case XBKmessageKind::Information: Messages().ShowInfo(result.message()); break;
        case XBKmessageKind::Error: Messages().ShowError(result.message()); break;
        case XBKmessageKind::None: break;
        }
        return false;
    }
    layout = std::move(result.layout);
    layout.header.write(m_header);
    return true;
}

SharedBytes TXBKset::ReadSharedBlob(ContentBlob blob)
{
    if (!m_file)
        throw ContentReadError(std::string());
    SharedBytes& known = m_loadedSpans.At(blob);
    if (!known)
        known = std::make_shared<const std::vector<std::uint8_t>>(m_loadWindow ? m_loadWindow->Read(blob)
                                                                               : ReadBlob(*m_file, blob));
    return known;
}

void TXBKset::ReadObjects(const XBKlayout& layout)
{
    // The shared spans outlive the load only in the objects holding them;
    // the name index only serves the load.
    struct ForgetLoadIndexes {
        TXBKset& set;
        ~ForgetLoadIndexes()
        {
            set.m_loadedSpans = {};
            set.m_loadedFileNames.reset();
            set.m_loadWindow.reset();
        }
    } forget{*this};
    m_loadedFileNames.emplace();
    if (m_file)
        m_loadWindow.emplace(*m_file);
    for (int kind : {genLink, zipLink, immagine, mappaClic})
        ForEachLive(kind, [&](TXBKoggetto& o) { m_loadedFileNames->insert(toUpper1252(o.GetFileName())); });
    std::vector<std::uint8_t> block;
    // Records that read the same hold their bytes once: a file of many equal
    // short records costs its objects, not a record buffer each.
    ObjectRecordPool sameRecords;
    // Kinds 25 and 26 are never kept in lists; their rows are always empty
    // in the files this program writes.
    const int kinds = std::min<int>(int(layout.rows.size()), none);
    for (int kind = 0; kind < kinds; ++kind) {
        const XBKkindRow row = layout.row(kind);
        // Records of a kind that persists nothing (the spare kinds) carry
        // nothing either: they read as no objects, as a save writes them.
        if (row.count <= 0 || RecordSizeOfKind(std::uint8_t(kind)) == 0)
            continue;
        // The layout checked that the records lie inside the record area,
        // itself inside the file. They are read a window at a time: a kind
        // of a million records never has its whole table in memory.
        auto* file = dynamic_cast<const XBKdocumentFile*>(m_file.get());
        auto& list = m_lists[std::size_t(kind)];
        list.reserve(std::size_t(row.count));
        const std::int32_t window = std::int32_t(
            std::clamp<std::size_t>(kRecordWindowBytes / std::max<std::size_t>(std::size_t(row.recordSize), 1), 1,
                                    std::size_t(row.count)));
        for (std::int32_t first = 0; first < row.count; first += window) {
            const std::int32_t n = std::min(window, row.count - first);
            block.resize(std::size_t(n) * std::size_t(row.recordSize));
            if (!file || !file->File().readAt(layout.recordPosition(kind, first), block))
                throw ContentReadError(m_fileName.string());
            std::vector<ObjectRecord> records =
                sameRecords.LoadBlock(block, std::size_t(row.recordSize), std::size_t(n));
            for (std::int32_t i = 0; i < n; ++i) {
                std::unique_ptr<TXBKoggetto> object = MakeObjectOfKind(std::uint8_t(kind));
                object->SetSet(this);
                object->SetIndex(first + i);
                object->ReadRecord(std::move(records[std::size_t(i)]), row.recordSize);
                object->Record().Share(sameRecords);
                const bool named = (kind == genLink || kind == zipLink || kind == immagine || kind == mappaClic)
                                   && !object->IsFree();
                const std::string fileName = named ? object->GetFileName() : std::string();
                RegisterObject(std::uint8_t(kind), first + i, std::move(object));
                if (named)
                    m_loadedFileNames->insert(toUpper1252(fileName));
            }
        }
    }
    block = {};
}

void TXBKset::ConvertVersion1Objects()
{
    const std::int32_t stamp = std::int32_t(std::uint32_t(SaveCounter()) - 1u);
    // Image maps become pictures, then old packed files the current kind.
    for (const auto& [from, to] : std::array<std::pair<std::uint8_t, std::uint8_t>, 2>{
             {{mappaClic, immagine}, {zipLink, genLink}}}) {
        const std::int32_t count = ObjectCount(from);
        // Each converted object takes the first slot that is free and not
        // taken by this conversion: one whose state byte reads as free in
        // its new kind keeps its slot all the same.
        auto& targets = m_lists[to];
        std::size_t next = 0;
        auto firstFree = [&] {
            while (next < targets.size() && !(targets[next] && targets[next]->IsFree()))
                ++next;
            return next;
        };
        for (std::int32_t i = 0; i < count; ++i) {
            // Straight from the list: GetObject would follow the table.
            TXBKoggetto* object = m_lists[from][std::size_t(i)].get();
            if (!object || object->IsFree())
                continue;
            std::unique_ptr<TXBKoggetto> owned = ReleaseSlot(from, i);
            (void)owned->SetType(to);
            if (to == immagine) {
                auto picture = owned->Record().Picture();
                picture.SetOldMapIndex(i);
                picture.SetZonesFlag(0);
                picture.SetChangeStamp(stamp);
            }
            // Old maps and packed files are never free; a state byte that
            // reads as free in the new kind would lose them at the next save.
            if (owned->IsFree())
                owned->SetState(to == immagine ? convertedPictureState(*owned) : std::uint8_t(PackedFileStates::InUse));
            const std::int32_t index = RegisterObject(to, std::int32_t(firstFree()), std::move(owned));
            next = std::size_t(index) + 1;
            AddOldToNew(MakeRef(from, i), MakeRef(to, index));
        }
        m_lists[from].clear();
    }
    RewriteOldReferences();
}

void TXBKset::RewriteOldReferences()
{
    if (m_oldRefs.empty())
        return;
    auto rewrite = [this](std::int32_t value) {
        const std::int32_t now = OldToNew(value);
        return now == kNoRef ? value : now;
    };
    auto field = [&](auto v, std::size_t at) { v.setI32(at, rewrite(v.i32(at))); };

    // Header references.
    for (std::size_t at : {XBKheader::ReadingOrderRefAt, XBKheader::CustomOrderRefAt, XBKheader::PropertyObjectRefAt})
        field(Header(), at);

    const std::vector<OldToNewPair> table = OldToNewTable();
    for (int kind = 0; kind < kKindCount; ++kind) {
        for (const auto& object : m_lists[std::size_t(kind)]) {
            if (!object || object->IsFree())
                continue;
            ObjectRecord& r = object->Record();
            const ObjectRecordView v = r.view();
            switch (kind) {
            case testoHtml:
                field(v, PageLayout::NextSlideAt);
                break;
            case immagine:
                // The first word of every clickable zone is its link.
                for (std::size_t z = 0; z < PictureLayout::kZoneCount; ++z)
                    field(v, PictureLayout::ZonesAt + z * PictureLayout::kZoneSize);
                break;
            case speclink:
                field(v, SpecialLinkLayout::TargetAt);
                break;
            case shortObj:
                field(v, ShortObjectLayout::ValueAt);
                break;
            case dbloc:
                field(v, DataObjectLayout::PictureRefAt);
                for (std::size_t i = 0; i < DataObjectLayout::LinkedRefCount; ++i)
                    field(v, DataObjectLayout::LinkedRefAt + 4 * i);
                break;
            case immagineNew:
                for (std::size_t i = 0; i < PlacedPictureLayout::ZoneLinkCount; ++i)
                    field(v, PlacedPictureLayout::ZoneLinkAt + PlacedPictureLayout::kZoneSize * i);
                for (std::size_t at : {PlacedPictureLayout::PictureAt, PlacedPictureLayout::SecondPictureAt,
                                       PlacedPictureLayout::AltPictureAt})
                    field(v, at);
                break;
            case tabellaHtml:
                field(v, TableLayout::BackgroundAt);
                break;
            case inputStat:
                field(v, StaticFieldLayout::FramePageAt);
                field(v, StaticFieldLayout::FramePictureAt);
                break;
            case bottoneCGI:
                field(v, ButtonLayout::LinkAt);
                field(v, ButtonLayout::PictureAt);
                break;
            case multiMedia:
                field(v, MultimediaLayout::MediaAt);
                field(v, MultimediaLayout::AltPictureAt);
                break;
            default:
                break;
            }
            // What contents hold (page markup, ...) is the owner's to rewrite.
            if (Services().oldRefRewriter)
                Services().oldRefRewriter(*object, table);
            else if (kind == testoHtml)
                TXBKtesto::RewriteOldRefs(*object, table);
        }
    }
}

void TXBKset::SetDefaultStylesFromFile()
{
    m_defaultStyle0 = GetObject(stileParagrafo, 0);
    m_defaultStyle1 = GetObject(stileParagrafo, 1);
}

void TXBKset::SetXBKFileName(const std::filesystem::path& fileName)
{
    RaiseBeforeNew();
    (void)LoadFromFile(fileName);
}

bool TXBKset::LoadFromFile(const std::filesystem::path& fileName)
{
    // A save hands over the file it wrote, with the fingerprint of its bytes.
    auto earlier = std::dynamic_pointer_cast<const XBKdocumentFile>(m_file);
    if (earlier && !earlier->FingerprintKnown())
        earlier.reset(); // nothing to hand over: let it go (and stop hashing) with the clear
    std::error_code ec;
    if (!std::filesystem::exists(fileName, ec)) {
        Messages().ShowWarning(displayName(fileName) + std::string(kMissingFile));
        return false;
    }

    bool ok = false;
    // One failure, one box: what the header step or the content check said,
    // else the reading error with its reason.
    bool told = false;
    {
        BusyCursor busy(Services());
        try {
            pumpMessages(Services(), 25);
            Clear();
            pumpMessages(Services(), 25);

            auto file = std::make_shared<XBKdocumentFile>(fileName);
            if (earlier)
                file->AdoptFingerprint(*earlier);
            m_fileName = fileName;
            SetDocumentFile(file, 0);

            XBKlayout layout;
            if (ReadHeader(file->File(), layout, told)) {
                SetDocumentFile(file, std::int64_t(layout.contentStart));
                ClearOldToNew();
                const bool fileHasStyles = layout.row(stileParagrafo).count > 0;
                if (!fileHasStyles)
                    CreateDefaultStyles();
                ReadObjects(layout);
                if (const std::string damage = contentOutsideFile(*this, file->Size()); !damage.empty()) {
                    Messages().ShowError(damage);
                    told = true;
                } else {
                    if (layout.header.version == 1)
                        ConvertVersion1Objects();
                    if (fileHasStyles)
                        SetDefaultStylesFromFile();
                    ok = true;
                }
            } else if (file->Size() == 0) {
                New();
                XBKheader header = XBKheader::read(m_header);
                header.ExpPrefix = ExportPrefixFromFileName(fileName.string(), 8);
                header.write(m_header);
                ok = true;
            }
            if (ok) {
                m_fileName = fileName;
                // The content a save copies from the file, or reads from it
                // from now on, is checked against this; the reader never saves.
                if (!isReaderEdition()) {
                    file->CheckReads();
                    // Taken now, while the file is as the load read it: a
                    // touch a moment later must not make it unknown. Only a
                    // large file is hashed on another thread.
                    if (file->Size() <= kFingerprintAtOpenBytes)
                        file->AwaitFingerprint();
                    else if (!m_fingerprintHeld)
                        file->StartFingerprint();
                }
                RaiseAfterNew();
            }
        } catch (const std::exception& e) {
            ok = false;
            if (!told) {
                Messages().ShowError(readFailure(fileName, e));
                told = true;
            }
        }
    }
    if (!ok) {
        New();
        if (!told)
            Messages().ShowError("Errore nella lettura file: " + displayName(fileName));
    }
    SetModified(false);
    return ok;
}

} // namespace kq
