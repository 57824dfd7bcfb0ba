#pragma once
// What the table dialogs ask of the image chooser (in its mode 0): an image
// of the document, or a new one not registered yet, or nothing after Cancel.

#include "model/TXBKoggetto.h"
#include "writer/dialogs/images/ChosenImage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kq {

using TableImagePick = ChosenImage;

// preselected: the reference of the image to show first (-1: none).
using TableImageChooser = std::function<std::optional<TableImagePick>(std::int32_t preselected)>;

// A chosen image the dialog holds until the document takes it: a document
// image is only pointed to, a new one is owned and freed when forgotten.
class HeldImage {
public:
    TXBKoggetto* get() const { return m_owned ? m_owned.get() : m_chosen; }
    bool Unregistered() const { return m_owned != nullptr; }
    void Take(TableImagePick pick)
    {
        m_owned = std::move(pick.unregistered);
        m_chosen = m_owned ? nullptr : pick.chosen;
    }
    void Forget()
    {
        m_owned.reset();
        m_chosen = nullptr;
    }
    // Registers a new image in its document; the document's image after it.
    TXBKoggetto* Register();

private:
    TXBKoggetto* m_chosen = nullptr;
    std::unique_ptr<TXBKoggetto> m_owned;
};

} // namespace kq
