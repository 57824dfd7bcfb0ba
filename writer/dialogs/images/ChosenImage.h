#pragma once
// An image a dialog gives: one of the document's, or a new one not yet
// registered, whose owner travels with it.

#include "model/TXBKoggetto.h"

#include <memory>

namespace kq {

struct ChosenImage {
    TXBKoggetto* chosen = nullptr;
    std::unique_ptr<TXBKoggetto> unregistered;

    TXBKoggetto* get() const { return unregistered ? unregistered.get() : chosen; }
    explicit operator bool() const { return get() != nullptr; }
};

} // namespace kq
