/*
 * Maps a reference to an object by its numeric range, null when nothing matches.
 */
#include "model/ObjectRef.h"

#include "model/TXBKset.h"

namespace kq {

TXBKoggetto* ResolvePageRef(const TXBKset* set, std::span<TXBKoggetto* const> localObjects, std::int32_t ref)
{
    // Must precede the next test, which negatives would pass too.
    if (ref < 0)
        return nullptr;
    if (ref < 0x08000000)
        return set ? set->ObjectByRef(ref) : nullptr;
    if (IsPageLocalRef(ref)) {
        const std::size_t index = std::size_t(RefIndex(ref));
        return index < localObjects.size() ? localObjects[index] : nullptr;
    }
    return nullptr;
}

} // namespace kq
