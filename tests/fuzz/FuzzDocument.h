#pragma once
// What the converter fuzz targets share: a fault report that stops the run
// where a checker finds one, and objects put in use in a scratch document.

#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace kq::fuzz {

[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// An object of the kind, cleared and in use (in the given state, when one
// is given), registered in the document.
inline TXBKoggetto* addObject(TXBKset& set, std::uint8_t kind, int state = -1)
{
    auto object = std::make_unique<TXBKoggetto>(&set);
    (void)object->SetType(kind);
    object->Clear();
    object->SetInUse();
    if (state >= 0)
        object->SetState(std::uint8_t(state));
    return TXBKoggetto::Register(std::move(object));
}

} // namespace kq::fuzz
