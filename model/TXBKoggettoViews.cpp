// The object's screen and print views: made by the registered factories,
// asked about through the registered view services.

#include "model/TXBKoggetto.h"

#include "model/ViewFactories.h"
#include "model/uMsgDirBoxes.h"

namespace kq {

namespace {

// Kinds whose view is an embedded control of the page's text.
bool hasInlineView(std::uint8_t kind)
{
    switch (kind) {
    case tabellaHtml:
    case shortObj:
    case dbloc:
    case immagineNew:
    case inputStat:
    case inputDin:
    case bottoneCGI:
    case inizioForm:
    case multiMedia:
        return true;
    default:
        return false;
    }
}

} // namespace

std::int32_t TXBKoggetto::GetInlineIndex() const
{
    const ViewServices* services = GetViewServices();
    if (!m_view || !services || !hasInlineView(m_kind))
        return -1;
    return services->InlineIndex(m_view);
}

ViewExtent TXBKoggetto::GetInlineExtent(bool readOnly) const
{
    const ViewServices* services = GetViewServices();
    if (!m_view || !services)
        return {};
    if (services->HiddenWhenReadOnly(m_view, readOnly))
        return {0, 10};
    ViewExtent extent = services->Extent(m_view);
    if (m_kind == inputStat || m_kind == inputDin || m_kind == bottoneCGI)
        extent.height += 2;
    return extent;
}

ViewExtent TXBKoggetto::GetPrintExtent(std::int32_t percentWidth, std::int32_t percentHeight) const
{
    const ViewServices* services = GetViewServices();
    if (!m_printView || !services)
        return {};
    const ViewExtent extent = services->Extent(m_printView);
    switch (services->PrintViewClass(m_printView)) {
    case ViewServices::PrintClass::Table:
        return extent;
    case ViewServices::PrintClass::Rectangle:
        if (State() != ShortObjectStates::CatalogueLink)
            return {0, 10};
        break;
    case ViewServices::PrintClass::Other:
        break;
    }
    return {int(std::int64_t(extent.width) * percentWidth / 100), int(std::int64_t(extent.height) * percentHeight / 100)};
}

void TXBKoggetto::UpdateFromView()
{
    const ViewServices* services = GetViewServices();
    if (m_view && services && hasInlineView(m_kind))
        services->StoreToObject(m_view);
}


QObject* TXBKoggetto::CreateControl(QObject* pageView)
{
    if (m_view) {
        DisposeView(m_view);
        m_view = nullptr;
    }
    if (m_kind == testoHtml) {
        ShowError("Non si deve usare questo!");
        return nullptr;
    }
    const ViewFactory* factory = ControlFactoryFor(m_kind);
    if (!factory)
        return nullptr;
    m_view = (*factory)(*this, pageView);
    if (m_view)
        m_placementPending = true;
    return m_view;
}

QObject* TXBKoggetto::CreatePrintControl(QObject* owner)
{
    if (m_printView) {
        DisposeView(m_printView);
        m_printView = nullptr;
    }
    if (m_kind == testoHtml) {
        ShowError("Non si deve usare questo!");
        return nullptr;
    }
    const ViewFactory* factory = PrintControlFactoryFor(m_kind);
    if (!factory)
        return nullptr;
    m_printView = (*factory)(*this, owner);
    if (m_printView)
        m_placementPending = true;
    return m_printView;
}

} // namespace kq
