/*
 * Registers a held new image once; later calls return the same document object.
 */
#include "writer/dialogs/tables/TableImagePick.h"

#include "model/TXBKoggetto.h"

namespace kq {

TXBKoggetto* HeldImage::Register()
{
    if (m_owned) {
        m_chosen = TXBKoggetto::Register(std::move(m_owned), -1);
        m_owned.reset();
    }
    return m_chosen;
}

} // namespace kq
