// A new document.

#include "model/TXBKset.h"

#include "model/XBKheader.h"

namespace kq {

void TXBKset::New()
{
    RaiseBeforeNew();
    Clear();
    // A new document belongs to no file until it is saved.
    m_fileName.clear();
    NewDocumentHeader().write(m_header);
    CreateDefaultStyles();
    RaiseAfterNew();
    if (TXBKoggetto* props = GetPropsObject())
        (void)props->SetProp("index", "index.htm");
    SetModified(false);
}

} // namespace kq
