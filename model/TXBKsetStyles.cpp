// The document's two default paragraph styles.

#include "model/TXBKset.h"

namespace kq {

// The plain style is registered first and the table style second; only the latter has its margins
// set to 0 here.
void TXBKset::CreateDefaultStyles()
{
    static const char* const kNames[] = {"[nessuno stile]", "[nessuno stile tabella]"};
    TXBKoggetto* made[2] = {};
    for (int i = 0; i < 2; ++i) {
        auto style = std::make_unique<TXBKoggetto>(this);
        (void)style->SetType(stileParagrafo);
        style->Clear();
        style->SetState(CommonStates::InUse);
        style->SetName(kNames[i]);
        if (i == 1) {
            style->Record().Style().SetLeftMargin(0);
            style->Record().Style().SetRightMargin(0);
        }
        made[i] = TXBKoggetto::Register(std::move(style));
    }
    m_defaultStyle0 = made[0];
    m_defaultStyle1 = made[1];
    // Making the default styles is no edit by the user, so the flag is reset even if it was set
    // before.
    m_modified = false;
}

} // namespace kq
