/*
 * Collects the live prototypes whose content refers to the given object, appending them to
 * whatever the caller's list already holds.
 */
#include "model/TXBKset.h"

#include "model/ObjectReferences.h"

namespace kq {

void TXBKset::CustomObjectsUsing(const TXBKoggetto& object, std::vector<TXBKoggetto*>& list) const
{
    const std::int32_t ref = object.GetRef();
    ForEachLive(custom, [&](TXBKoggetto& prototype) {
        if (prototype.RefersTo(ref) != refNone)
            list.push_back(&prototype);
    });
}

} // namespace kq
