/*
 * Walks the document's live objects of kind custom and appends those whose RefersTo answers
 * anything but refNone; entries already in list stay.
 */
#include "model/CustomObjectsUsing.h"

#include "model/ObjectReferences.h"
#include "model/TXBKset.h"

namespace kq {

void CustomObjectsUsing(const TXBKset& document, const TXBKoggetto& object, std::vector<TXBKoggetto*>& list)
{
    const std::int32_t ref = object.GetRef();
    document.ForEachLive(custom, [&](TXBKoggetto& prototype) {
        if (prototype.RefersTo(ref) != refNone)
            list.push_back(&prototype);
    });
}

} // namespace kq
