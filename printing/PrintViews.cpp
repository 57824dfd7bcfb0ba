/*
 * Puts print versions of views in front of whatever page views and view services a document
 * already has. Both wrappers keep the earlier implementation as an inner object: they answer for
 * print objects themselves and hand other calls on, or return a neutral value when there is no
 * inner one. Objects embedded in the text get their print views from factories that
 * InstallPrintViews registers by object kind.
 */
#include "printing/PrintViews.h"

#include "model/DocumentServices.h"
#include "model/PageViews.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKtesto.h"
#include "model/qt/WeakView.h"
#include "printing/TMyyPrintual.h"
#include "printing/TMyyTableP.h"
#include "printing/TXBKboxP.h"
#include "printing/TXBKpageP.h"

#include <memory>
#include <type_traits>

namespace kq {

namespace {

class PrintPageViews final : public PageViews {
public:
    explicit PrintPageViews(std::shared_ptr<PageViews> inner) : m_inner(std::move(inner)) {}

    ViewHandle MakePageBox(TXBKtesto& instance, QObject* pageView) override
    {
        return m_inner ? m_inner->MakePageBox(instance, pageView) : ViewHandle {};
    }
    std::int32_t ReserveInlineView(TXBKoggetto& object, QObject* pageView) override
    {
        return m_inner ? m_inner->ReserveInlineView(object, pageView) : -1;
    }
    void LoadPageText(QObject* box, TXBKtesto& instance) override
    {
        if (m_inner)
            m_inner->LoadPageText(box, instance);
    }
    ViewHandle MakePrintBox(TXBKtesto& instance, QObject* owner) override
    {
        auto* printer = qobject_cast<TXBKpageP*>(owner);
        // An owner that is not a TXBKpageP is not printing through this class, so the inner views
        // get the call.
        if (!printer)
            return m_inner ? m_inner->MakePrintBox(instance, owner) : ViewHandle {};
        auto* box = new TXBKboxP(printer, printer);
        const auto fields = std::as_const(instance).Record().Page();
        box->Colour = fields.BackgroundColour();
        box->Picture = instance.GetImageObject();
        // The qualified call reaches TPrintual::SetBounds directly, past any override; the box
        // starts out covering the printable area from its top left corner.
        box->TPrintual::SetBounds(0, 0, printer->PrintableWidth, printer->PrintableHeight);
        return WeakView(box);
    }
    void LoadPrintText(QObject* printBox, TXBKtesto& instance) override
    {
        if (auto* box = qobject_cast<TXBKboxP*>(printBox)) {
            box->LoadPageText(instance);
            return;
        }
        if (m_inner)
            m_inner->LoadPrintText(printBox, instance);
    }
    void SaveTextToPage(QObject* box, TXBKtesto& page) override
    {
        if (m_inner)
            m_inner->SaveTextToPage(box, page);
    }
    TXBKoggetto* GetUndoIndexObject(QObject* box, std::int32_t index) override
    {
        return m_inner ? m_inner->GetUndoIndexObject(box, index) : nullptr;
    }

private:
    std::shared_ptr<PageViews> m_inner;
};

class PrintViewServices final : public ViewServices {
public:
    explicit PrintViewServices(std::shared_ptr<const ViewServices> inner) : m_inner(std::move(inner)) {}

    ViewExtent Extent(QObject* view) const override
    {
        if (auto* p = dynamic_cast<TPrintual*>(view))
            return {p->Width, p->Height};
        return m_inner ? m_inner->Extent(view) : ViewExtent {};
    }
    std::int32_t InlineIndex(QObject* view) const override { return m_inner ? m_inner->InlineIndex(view) : -1; }
    bool HiddenWhenReadOnly(QObject* view, bool readOnly) const override
    {
        return m_inner && m_inner->HiddenWhenReadOnly(view, readOnly);
    }
    PrintClass PrintViewClass(QObject* printView) const override
    {
        // The order matters: tables and rectangles are TPrintual objects too, so testing for
        // TPrintual first would class them as Other.
        if (dynamic_cast<TMyyTableP*>(printView))
            return PrintClass::Table;
        if (dynamic_cast<TMyyRectangleP*>(printView))
            return PrintClass::Rectangle;
        if (dynamic_cast<TPrintual*>(printView))
            return PrintClass::Other;
        return m_inner ? m_inner->PrintViewClass(printView) : PrintClass::Other;
    }
    void StoreToObject(QObject* view) const override
    {
        // Print objects are kept away from the inner services, so nothing is written back from
        // them through this call.
        if (m_inner && !dynamic_cast<TPrintual*>(view))
            m_inner->StoreToObject(view);
    }

private:
    std::shared_ptr<const ViewServices> m_inner;
};

// Makes a factory for print views of type T. The factory yields an empty handle when the owner is
// not a TXBKpageP. The object is set after construction, and for a table that step already builds
// the cells.
template <class T>
ViewFactory printFactory()
{
    return [](TXBKoggetto& object, QObject* owner) -> ViewHandle {
        auto* printer = qobject_cast<TXBKpageP*>(owner);
        if (!printer)
            return {};
        auto* view = new T(printer, printer);
        // TMyyTableP derives from TXBKboxP instead of TMyyPrintual and so has SetTable where the
        // others have SetObject.
        if constexpr (std::is_same_v<T, TMyyTableP>)
            view->SetTable(&object);
        else
            view->SetObject(&object);
        return WeakView(view);
    };
}

} // namespace

void InstallPrintViews(DocumentServices& services)
{
    // The argument is evaluated before the assignment, so the wrapper holds the views installed
    // until now. Views assigned later would replace the wrapper.
    services.pageViews = std::make_shared<PrintPageViews>(services.pageViews);
    services.views.RegisterViewServices(std::make_shared<PrintViewServices>(services.views.SharedServices()));
    services.views.RegisterPrintControlFactory(immagineNew, printFactory<TMyyImageP>());
    services.views.RegisterPrintControlFactory(tabellaHtml, printFactory<TMyyTableP>());
    // Objects with a place in the line and nothing to print.
    for (std::uint8_t kind : {speclink, shortObj, custom, dbloc, inputStat, inputDin, bottoneCGI, inizioForm, multiMedia})
        services.views.RegisterPrintControlFactory(kind, printFactory<TMyyRectangleP>());
}

} // namespace kq
