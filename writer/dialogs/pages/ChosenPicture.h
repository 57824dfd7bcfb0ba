#pragma once
// A picture an image chooser gave: one of the document's, or a new one not yet registered.

#include <memory>

namespace kq {

class TXBKoggetto;

struct ChosenPicture {
    TXBKoggetto* chosen = nullptr;
    std::unique_ptr<TXBKoggetto> unregistered;
};

} // namespace kq
