// The object's screen and print views: made by the view factories of the
// document's services, asked about through its view services.

#include "model/TXBKoggetto.h"

#include "model/TXBKset.h"
#include "platform/Edition.h"

namespace kq {

namespace {

const ViewFactories* viewFactoriesOf(const TXBKset* set) { return set ? &set->Services().views : nullptr; }

const ViewServices* viewServicesOf(const TXBKset* set) { return set ? set->Services().views.Services() : nullptr; }

} // namespace

// Gives -1 when the object has no view, no document or view services, or a kind without an inline
// view; otherwise the answer comes from the services.
std::int32_t TXBKoggetto::GetInlineIndex() const
{
    const ViewServices* services = viewServicesOf(m_set);
    if (!View() || !services || !HasInlineView(m_kind))
        return -1;
    return services->InlineIndex(View());
}

ViewExtent TXBKoggetto::GetInlineExtent(bool readOnly) const
{
    const ViewServices* services = viewServicesOf(m_set);
    if (!View() || !services)
        return {};
    // The read-only check comes first: a hidden view reports width 0 and height 10 whatever its
    // real size is.
    if (services->HiddenWhenReadOnly(View(), readOnly))
        return {0, 10};
    ViewExtent extent = services->Extent(View());
    // These three kinds get 2 more in height than the services measure, so a view of height 20 is
    // reported as 22.
    if (m_kind == inputStat || m_kind == inputDin || m_kind == bottoneCGI)
        extent.height += 2;
    return extent;
}

// Scales the print view's measured size by the two percentages, but only on the last line: a table
// is returned as measured, and a rectangle gives the fixed 0 by 10 unless its state is
// CatalogueLink, in which case it is scaled like the other views.
ViewExtent TXBKoggetto::GetPrintExtent(std::int32_t percentWidth, std::int32_t percentHeight) const
{
    const ViewServices* services = viewServicesOf(m_set);
    if (!PrintView() || !services)
        return {};
    const ViewExtent extent = services->Extent(PrintView());
    switch (services->PrintViewClass(PrintView())) {
    case ViewServices::PrintClass::Table:
        return extent;
    case ViewServices::PrintClass::Rectangle:
        if (State() != ShortObjectStates::CatalogueLink)
            return {0, 10};
        break;
    case ViewServices::PrintClass::Other:
        break;
    }
    // The product is formed in 64 bits, so a large extent times its percentage cannot overflow
    // before the division. The division drops the fraction: 333 at 50 percent gives 166.
    return {int(std::int64_t(extent.width) * percentWidth / 100), int(std::int64_t(extent.height) * percentHeight / 100)};
}

void TXBKoggetto::UpdateFromView()
{
    // Views in the reader never write their state back into the document.
    if (isReaderEdition())
        return;
    const ViewServices* services = viewServicesOf(m_set);
    if (View() && services && HasInlineView(m_kind))
        services->StoreToObject(View());
}


// Replaces the screen view. The old one is disposed of and forgotten before the kind is looked at,
// so the object has no view afterwards if the kind is refused or has no factory.
QObject* TXBKoggetto::CreateControl(QObject* pageView)
{
    const ViewFactories* factories = viewFactoriesOf(m_set);
    if (QObject* old = View()) {
        if (factories)
            factories->DisposeView(old);
        m_attached->view = {};
    }
    if (m_kind == testoHtml) {
        Messages().ShowError("Non si deve usare questo!");
        return nullptr;
    }
    const ViewFactory* factory = factories ? factories->ControlFactoryFor(m_kind) : nullptr;
    if (!factory)
        return nullptr;
    Attach().view = (*factory)(*this, pageView);
    QObject* view = View();
    // Placement is marked as pending only when the factory really delivered a view.
    if (view)
        m_attached->placementPending = true;
    return view;
}

// Works as CreateControl does, on the separate printView slot, so making a print view leaves the
// screen view alone. The placementPending flag is shared by both.
QObject* TXBKoggetto::CreatePrintControl(QObject* owner)
{
    const ViewFactories* factories = viewFactoriesOf(m_set);
    if (QObject* old = PrintView()) {
        if (factories)
            factories->DisposeView(old);
        m_attached->printView = {};
    }
    if (m_kind == testoHtml) {
        Messages().ShowError("Non si deve usare questo!");
        return nullptr;
    }
    const ViewFactory* factory = factories ? factories->PrintControlFactoryFor(m_kind) : nullptr;
    if (!factory)
        return nullptr;
    Attach().printView = (*factory)(*this, owner);
    QObject* view = PrintView();
    if (view)
        m_attached->placementPending = true;
    return view;
}

} // namespace kq
