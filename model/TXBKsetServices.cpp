// The document's events, its order and property objects, the edit lock,
// style merging and the picture cache.

#include "model/TXBKset.h"

#include "model/EditLock.h"
#include "model/PageStyleReplace.h"

namespace kq {

namespace {

// Header fields read and written here.

} // namespace

// --- services

void TXBKset::SetServices(std::shared_ptr<const DocumentServices> services)
{
    // A null argument is replaced by default services, so the next line and later callers can use
    // m_services without a test.
    m_services = services ? std::move(services) : std::make_shared<const DocumentServices>();
    m_pictureBudget.SetLimit(m_services->pictureBudget);
}

// --- events

void TXBKset::RaiseBeforeNew()
{
    // SaveToFile raises this as well, once its first checks have passed, so a handler must not
    // assume that the document is about to become empty.
    if (m_onBeforeNew)
        m_onBeforeNew(*this);
}

void TXBKset::RaiseAfterNew()
{
    // New raises this after the default styles exist but before its SetModified(false), so a
    // handler's changes come ahead of that reset.
    if (m_onAfterNew)
        m_onAfterNew(*this);
}

// --- order and property objects

TXBKoggetto* TXBKset::StoredHeaderObject(std::size_t refAt, std::uint8_t kind) const
{
    const std::int32_t ref = Header().i32(refAt);
    if (ref > 0)
        // A reference to an object of another kind is a damaged header: it
        // counts as none rather than being used as the wrong object.
        if (TXBKoggetto* object = ObjectByRef(ref); object && object->Kind() == kind)
            return object;
    return nullptr;
}

// Finds the object the header refers to, or makes one and stores its reference, so that the next
// call finds it. A missing, damaged or wrong-kind reference is overwritten by the new one.
TXBKoggetto* TXBKset::HeaderObject(std::size_t refAt, std::uint8_t kind, std::uint8_t state)
{
    if (TXBKoggetto* object = StoredHeaderObject(refAt, kind))
        return object;
    auto made = std::make_unique<TXBKoggetto>(this);
    (void)made->SetType(kind);
    made->Clear();
    made->SetInUse();
    made->SetState(state);
    if (kind == dbloc)
        made->Record().DataObject().SetSubType(1);
    // Ownership passes on here; from now on only the returned pointer may be used, and the
    // reference for the header is taken from it.
    TXBKoggetto* object = TXBKoggetto::Register(std::move(made));
    Header().setI32(refAt, object->GetRef());
    return object;
}

TXBKoggetto* TXBKset::GetPageOrderObject() { return HeaderObject(XBKheader::ReadingOrderRefAt, shortObj, ShortObjectStates::InUse); }

// Unlike GetPageOrderObject this creates nothing and leaves the header alone; null means that no
// valid order object is stored.
const TXBKoggetto* TXBKset::FindPageOrderObject() const { return StoredHeaderObject(XBKheader::ReadingOrderRefAt, shortObj); }

TXBKoggetto* TXBKset::GetCustomOrderObject() { return HeaderObject(XBKheader::CustomOrderRefAt, shortObj, ShortObjectStates::InUse); }

TXBKoggetto* TXBKset::GetPropsObject() { return HeaderObject(XBKheader::PropertyObjectRefAt, dbloc, DataObjectStates::InUse); }

// --- edit lock

std::string TXBKset::GetEditPassword() const
{
    // The flag byte decides first: at zero the lock field is not read at all. SaveToFile turns a
    // lock into its verifier form, so the field need not hold the text as typed.
    const ConstRecordView h = Header();
    if (h.u8(XBKheader::ReadOnlyAt) == 0)
        return ".";
    if (h.i16(XBKheader::VersionAt) == 1)
        return {};
    return h.shortString(XBKheader::EditLockAt, XBKheader::EditLockMax);
}

bool TXBKset::CheckEditPassword(std::string_view typed) const
{
    // Tested before GetEditPassword, so its "." for an unlocked document never reaches
    // CheckEditLock.
    if (Header().u8(XBKheader::ReadOnlyAt) == 0)
        return true;
    return CheckEditLock(GetEditPassword(), typed);
}

// --- styles

std::int32_t TXBKset::MergeStyle(std::int32_t a, std::int32_t b)
{
    // Both arguments are positions in the style list; a is merged into b and then cleared. The
    // result counts the live pages visited, not those changed: with three pages of which one uses
    // a, it is 3. A refused merge gives 0.
    const std::int32_t count = ObjectCount(stileParagrafo);
    if (a == b || a < 0 || b < 0 || a >= count || b >= count)
        return 0;
    TXBKoggetto* from = GetObject(stileParagrafo, a);
    TXBKoggetto* into = GetObject(stileParagrafo, b);
    if (!from || !into || from->IsFree() || into->IsFree())
        return 0;
    std::int32_t pages = 0;
    ForEachLive(testoHtml, [&](TXBKoggetto& page) {
        ReplaceStyleInPage(page, a, b);
        ++pages;
    });
    // Cleared last, when the pages have been switched to b.
    from->Clear();
    return pages;
}

// --- picture cache

std::shared_ptr<const TXBKpicture> TXBKset::CachedPicture(const TXBKoggetto& object) const
{
    if (object.Kind() != immagine && object.Kind() != immagineNew)
        return nullptr;
    return m_pictureCache.Find(&object);
}

void TXBKset::CachePicture(const TXBKoggetto& object, std::shared_ptr<const TXBKpicture> picture)
{
    if (object.Kind() != immagine) {
        Messages().ShowError("What happens? Image cache bug?");
        return;
    }
    // Must come before the cache's Add, which moves the pointer away.
    m_pictureBudget.Hold(&object, picture);
    m_pictureCache.Add(&object, std::move(picture), m_maxCacheImg, m_maxCacheBytes);
}

void TXBKset::UncachePicture(const TXBKoggetto& object)
{
    if (object.Kind() == immagine || object.Kind() == immagineNew) {
        // Both stores are keyed by the object's address. An entry left in either could later be
        // found for this object, or for another one made at the same address.
        m_pictureCache.Remove(&object);
        m_pictureBudget.Forget(&object);
    }
}

void TXBKset::ClearImageCache()
{
    m_pictureCache.Clear();
    m_pictureBudget.ForgetAll();
}

std::shared_ptr<const TXBKpicture> TXBKset::LivePicture(const TXBKoggetto& object)
{
    // A picture the budget still finds is put back into the cache, so that CachedPicture can find
    // it again.
    auto picture = m_pictureBudget.Find(&object);
    if (picture)
        m_pictureCache.Add(&object, picture, m_maxCacheImg, m_maxCacheBytes);
    return picture;
}

bool TXBKset::DropUnshownPictures() { return m_pictureCache.DropUnshared(); }

} // namespace kq
