/*
 * Keeps the objects of one document in a list per kind, where an object's slot number is its
 * index, and covers their registration, look-up, release and teardown. RegisterObject and
 * ReleaseSlot keep the object's registered flag, the picture cache and the set of temporary
 * objects in step with the lists. Look-ups by reference go through GetObject, which also applies
 * the old-to-new table to two kinds. Clear empties the document but leaves it usable, and the
 * destructor runs it after telling the views and before letting go of the frame sets.
 */
#include "model/TXBKset.h"

#include "model/XBKdocumentFile.h"
#include "model/uMsgDirFiles.h"
#include "platform/Edition.h"

#include <random>
#include <stdexcept>

namespace kq {

TXBKset::TXBKset(std::shared_ptr<const DocumentServices> services)
    : m_services(services ? std::move(services) : std::make_shared<const DocumentServices>())
{
    // Read through m_services because the parameter may have been moved from by now; m_services is
    // set in either case.
    m_pictureBudget.SetLimit(m_services->pictureBudget);
    // The header values objects read, as a new document has them.
    SetSaveCounter(2);
    RecordView h = Header();
    h.setI32(XBKheader::BackgroundColourAt, 0xC0C0C0);
    h.setI32(XBKheader::BackgroundPictureAt, -1);
    h.setI32(XBKheader::TextColourAt, 0);
    h.setI32(XBKheader::LinkColourAt, 0xFF0000);
    h.setI32(XBKheader::VisitedLinkColourAt, 0xFF);

    // The engine sits behind a shared pointer, so copies of the function continue one sequence
    // instead of each repeating it.
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    m_random = [engine] { return std::uint32_t((*engine)()); };
}

TXBKset::~TXBKset()
{
    // Views let go while the objects still exist.
    m_freeNotices.NotifyFreed();
    // An exception leaving a destructor would end the program, so it stops here and the remaining
    // steps still run.
    try {
        Clear();
    } catch (...) {
        // Going away regardless.
    }
    for (FrameSetPages* frameSet : m_frameSets)
        frameSet->m_shown = nullptr;
    // The folder was made for this document alone.
    if (!m_tempDir.empty())
        DeleteDirTree(m_tempDir);
}

void TXBKset::Clear()
{
    (void)LeaveTmpFrameSet();
    // Undo steps go before the objects they name.
    if (m_editorState)
        m_editorState->DocumentCleared(*this);
    m_modified = false;
    m_temporary.clear();
    for (auto& list : m_lists) {
        // Objects may look at their document while they go.
        std::vector<std::unique_ptr<TXBKoggetto>> doomed;
        // Swapped out first, so an object that asks for its own kind while being destroyed finds
        // an empty list, not one being torn down.
        doomed.swap(list);
        doomed.clear();
    }
    // The default styles are plain pointers to objects the lists owned, so they must not outlive
    // the loop above.
    m_defaultStyle0 = nullptr;
    m_defaultStyle1 = nullptr;
    m_file.reset();
    m_contentBase = 0;
    ClearImageCache();
    m_pictureBudget.NewDocument();
    // Copies of packed files and pictures; the folder itself stays.
    if (!m_tempDir.empty())
        DeleteDirFiles(m_tempDir);
}

void TXBKset::HoldFingerprint(bool held)
{
    m_fingerprintHeld = held;
    if (held || isReaderEdition())
        return;
    // The cast gives null both when no file is open and when the content comes from another sort
    // of reader; nothing is started then.
    if (const auto* file = dynamic_cast<const XBKdocumentFile*>(m_file.get()))
        file->StartFingerprint();
}

void TXBKset::SetUndoDeep(int depth)
{
    m_undoDeep = depth;
    if (m_editorState)
        m_editorState->UndoDeepChanged(depth);
}

void TXBKset::SetDocumentFile(std::shared_ptr<const ContentReader> file, std::int64_t contentBase)
{
    m_file = std::move(file);
    m_contentBase = contentBase;
}

std::int32_t TXBKset::ObjectCount(int kind) const
{
    if (kind < 0 || kind > none)
        return 0;
    return std::int32_t(m_lists[std::size_t(kind)].size());
}

// Returns nullptr for a bad kind or index and for an emptied slot, but an object marked free is
// still returned, so callers that want live ones must ask IsFree.
TXBKoggetto* TXBKset::GetObject(int kind, std::int32_t index) const
{
    if (!IsIndexInRange(index) || kind < 0 || kind >= none)
        return nullptr;
    if (kind == zipLink || kind == mappaClic) {
        // A reference of these two kinds is translated once, not followed further; without an
        // entry in the table it is looked up as it stands.
        if (const auto found = m_oldToNew.find(MakeRef(std::uint8_t(kind), index)); found != m_oldToNew.end()) {
            kind = RefKind(found->second);
            index = RefIndex(found->second);
            if (kind < 0 || kind >= none)
                return nullptr;
        }
    }
    const auto& list = m_lists[std::size_t(kind)];
    return std::size_t(index) < list.size() ? list[std::size_t(index)].get() : nullptr;
}

TXBKoggetto* TXBKset::ObjectByRef(std::int32_t ref) const
{
    return GetObject(RefKind(ref), RefIndex(ref));
}

// Both checks throw before any list is touched. As the object is passed by value, a refused one is
// freed with the parameter.
std::int32_t TXBKset::RegisterObject(std::uint8_t kind, std::int32_t index, std::unique_ptr<TXBKoggetto> object)
{
    if (!object)
        throw std::invalid_argument("RegisterObject: no object");
    if (kind >= none || object->Kind() != kind)
        throw std::logic_error("RegisterObject: object of kind " + std::to_string(object->Kind())
                               + " cannot go to list " + std::to_string(kind));
    auto& list = m_lists[kind];
    if (!IsIndexInRange(index)) {
        std::size_t i = m_freeSearchFrom ? std::min((*m_freeSearchFrom)[kind], list.size()) : 0;
        // Stops at the first object marked free, or at the end of the list. A null slot left by
        // ReleaseSlot is passed over.
        while (i < list.size() && !(list[i] && list[i]->IsFree()))
            ++i;
        index = std::int32_t(i);
        // Remembers i, not i + 1: should the object placed there itself be free, the next search
        // must find that slot again.
        if (m_freeSearchFrom)
            (*m_freeSearchFrom)[kind] = i;
    }
    TXBKoggetto* raw = object.get();
    if (std::size_t(index) < list.size()) {
        auto& slot = list[std::size_t(index)];
        if (slot.get() != raw) {
            // The previous object is cleared while it still sits in its slot,
            // so it can release what belongs to it.
            if (slot) {
                slot->Clear();
                m_pictureCache.Remove(slot.get());
                m_temporary.erase(slot.get());
            }
            // The old object is held until the end of this block, so the slot already has its new
            // owner and the flag is off when the old one is destroyed.
            std::unique_ptr<TXBKoggetto> previous = std::move(slot);
            slot = std::move(object);
            if (previous)
                previous->m_registered = false;
        } else {
            object.release();  // already owned by this slot
        }
    } else {
        // An index past the end leaves no gap: with 5 slots in the list, asking for 9 places the
        // object at 5. Callers must use the returned index.
        index = std::int32_t(list.size());
        list.push_back(std::move(object));
    }
    raw->m_set = this;
    raw->m_index = index;
    raw->m_registered = true;
    m_modified = true;
    return index;
}

// The slot stays behind as null and the list does not shrink, so the indexes of the other objects,
// and references to them, remain valid.
std::unique_ptr<TXBKoggetto> TXBKset::ReleaseSlot(int kind, std::int32_t index)
{
    if (kind < 0 || kind >= kKindCount || !IsIndexInRange(index))
        return nullptr;
    auto& list = m_lists[std::size_t(kind)];
    if (std::size_t(index) >= list.size())
        return nullptr;
    std::unique_ptr<TXBKoggetto> object = std::move(list[std::size_t(index)]);
    if (object) {
        object->m_registered = false;
        // Out of the document, out of its cache: the caller may free it.
        m_pictureCache.Remove(object.get());
        m_temporary.erase(object.get());
    }
    return object;
}

// Batches may nest: only the one that finds no search state creates it, with every kind starting
// at slot 0, and only that one removes it.
TXBKset::RegistrationBatch::RegistrationBatch(TXBKset& set)
    : m_set(set)
    , m_outer(!set.m_freeSearchFrom)
{
    if (m_outer)
        m_set.m_freeSearchFrom.emplace();
}

TXBKset::RegistrationBatch::~RegistrationBatch()
{
    if (m_outer)
        m_set.m_freeSearchFrom.reset();
}

void TXBKset::NoteSlotFreed(int kind, std::int32_t index)
{
    // The start only ever moves back. With the search at 40, freeing slot 12 sets it to 12, while
    // freeing slot 50 leaves it at 40.
    if (m_freeSearchFrom && IsListKind(kind) && index >= 0)
        (*m_freeSearchFrom)[std::size_t(kind)] = std::min((*m_freeSearchFrom)[std::size_t(kind)], std::size_t(index));
}

void TXBKset::AddOldToNew(std::int32_t oldRef, std::int32_t newRef)
{
    m_oldRefs.push_back(oldRef);
    m_newRefs.push_back(newRef);
    // When an old reference comes twice, the look-up map keeps the first pair, while the two
    // vectors record both.
    m_oldToNew.try_emplace(oldRef, newRef);
}

void TXBKset::ClearOldToNew()
{
    m_oldRefs.clear();
    m_newRefs.clear();
    m_oldToNew.clear();
}

// The visitor must not register new objects of the same kind: growing the list would invalidate
// the iteration.
void TXBKset::ForEachLive(int kind, const std::function<void(TXBKoggetto&)>& visit) const
{
    if (kind < 0 || kind >= kKindCount)
        return;
    for (const auto& object : m_lists[std::size_t(kind)])
        if (object && !object->IsFree())
            visit(*object);
}

} // namespace kq
