// A new document.

#include "model/TXBKset.h"

#include "model/XBKfileSeams.h"
#include "model/XBKheader.h"

namespace kq {

void RaiseBeforeNewSeam(TXBKset& set) { set.RaiseBeforeNew(); }
void RaiseAfterNewSeam(TXBKset& set) { set.RaiseAfterNew(); }
void MakeIndexPropertySeam(TXBKset& set)
{
    if (TXBKoggetto* props = set.GetPropsObject())
        (void)props->SetProp("index", "index.htm");
}

void TXBKset::New()
{
    RaiseBeforeNewSeam(*this);
    Clear();
    // A new document belongs to no file until it is saved.
    m_fileName.clear();
    NewDocumentHeader().write(m_header);
    CreateDefaultStyles();
    RaiseAfterNewSeam(*this);
    MakeIndexPropertySeam(*this);
    SetModified(false);
}

} // namespace kq
