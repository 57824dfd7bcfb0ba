#pragma once
// Small builders shared by the model tests.

#include "model/TXBKset.h"

#include <memory>

namespace kq::test {

// A cleared object of a kind belonging to the document (not registered).
inline std::unique_ptr<TXBKoggetto> makeObject(TXBKset* set, std::uint8_t kind)
{
    auto object = std::make_unique<TXBKoggetto>(set);
    (void)object->SetType(kind);
    object->Clear();
    return object;
}

// A cleared, in-use object registered at the first free slot.
inline TXBKoggetto* addObject(TXBKset& set, std::uint8_t kind, int state = -1)
{
    auto object = makeObject(&set, kind);
    object->SetInUse();
    if (state >= 0)
        object->SetState(std::uint8_t(state));
    return TXBKoggetto::Register(std::move(object));
}

} // namespace kq::test
