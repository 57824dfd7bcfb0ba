// The slide-show editor on the page the editor showed, and the index of
// pages inserted after the caret paragraph.
#include "writer/MainForm.h"

#include "editor/TXBKTextAttributes.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "writer/dialogs/base/PerUseDialog.h"
#include "writer/dialogs/pages/TFindice.h"
#include "writer/dialogs/pages/TFslides.h"

namespace kq::writer {

void TMainForm::OpenSlides(TXBKoggetto* page)
{
    auto dialog = std::make_unique<TFslides>(dialogServices(), *m_document, page, this);
    dialog->OnModified = [this] { SetModified(true); };
    RunPerUseDialog(std::move(dialog));
}

void TMainForm::Indice1Click()
{
    const bool inserted = RunInsertCommand([this](TXBKbox& box) {
        if (box.ReadOnly())
            return;
        auto dialog = std::make_unique<TFindice>(dialogServices(), *m_document, this);
        if (const auto* view = dynamic_cast<const TXBKpage*>(box.Page()); view && view->ShownPage() && view->PageObject())
            dialog->ShowPageTitle(*view->ShownPage(), view->PageObject()->GetName());
        RunPerUseDialog<TFindice>(std::move(dialog), [&box](TFindice& d) {
            // An empty list would still split the caret paragraph.
            if (d.Entries.empty())
                return;
            box.GetTextAttributes()->InsertIndex(d.Entries, d.LinkMode(), d.FrameName());
            box.SetModified();
        });
    });
    if (inserted)
        UpdateTextInterface();
}

} // namespace kq::writer
