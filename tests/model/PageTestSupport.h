#pragma once
// Builders and a stand-in page view for the text page tests.

#include "ModelTestSupport.h"
#include "model/PageViews.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "model/ViewFactories.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace kq::test {

inline std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

inline std::string markupOf(const TXBKoggetto& page)
{
    const std::vector<std::uint8_t> bytes = page.ReadMainContent();
    return std::string(bytes.begin(), bytes.end());
}

// A registered, in-use page with the given markup (its 0 byte included
// in the text when wanted).
inline TXBKtesto* addPage(TXBKset& set, std::string_view markup, std::int32_t index = -1)
{
    auto page = std::make_unique<TXBKtesto>(&set);
    page->Clear();
    page->SetInUse();
    page->SetMainContent(bytesOf(markup));
    return static_cast<TXBKtesto*>(TXBKoggetto::Register(std::move(page), index));
}

inline std::string refTag(std::int32_t ref)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "<$";
    for (int shift = 28; shift >= 0; shift -= 4)
        out += hex[(std::uint32_t(ref) >> shift) & 15];
    return out + ">";
}

// Views are stand-in addresses. Embedded views go into one control
// registry, so their index is their place there; the box writes back
// whatever `edited` makes of the markup it loaded.
class FakePageViews : public PageViews, public ViewServices {
public:
    struct View {
        std::int32_t index = -1;
        TXBKoggetto* object = nullptr;
    };

    FakePageViews()
    {
        // A few controls the page view holds already.
        for (int i = 0; i < 3; ++i)
            registry.push_back({i, nullptr});
    }

    static QObject* token(View& view) { return reinterpret_cast<QObject*>(&view); }
    static View& of(QObject* view) { return *reinterpret_cast<View*>(view); }

    QObject* addControl(TXBKoggetto& object)
    {
        registry.push_back({std::int32_t(registry.size()), &object});
        return token(registry.back());
    }

    ViewHandle MakePageBox(TXBKtesto&, QObject* pageView) override { return pageView ? standIn(token(box)) : ViewHandle(); }
    // Every view is made with the page box.
    std::int32_t ReserveInlineView(TXBKoggetto&, QObject*) override { return -1; }
    void LoadPageText(QObject*, TXBKtesto& instance) override { loaded = markupOf(instance); }
    ViewHandle MakePrintBox(TXBKtesto&, QObject*) override { return standIn(token(printBox)); }
    void LoadPrintText(QObject*, TXBKtesto& instance) override { printed = markupOf(instance); }
    void SaveTextToPage(QObject*, TXBKtesto& page) override
    {
        const std::string markup = edited ? edited(loaded) : loaded;
        page.SetMainContent(bytesOf(markup));
    }
    TXBKoggetto* GetUndoIndexObject(QObject*, std::int32_t index) override
    {
        return index >= 0 && std::size_t(index) < registry.size() ? registry[std::size_t(index)].object : nullptr;
    }

    ViewExtent Extent(QObject*) const override { return {}; }
    std::int32_t InlineIndex(QObject* view) const override { return of(view).index; }
    bool HiddenWhenReadOnly(QObject*, bool) const override { return false; }
    PrintClass PrintViewClass(QObject*) const override { return PrintClass::Other; }
    void StoreToObject(QObject* view) const override { ++stored[of(view).object]; }

    std::deque<View> registry;
    View box, printBox;
    std::string loaded, printed;
    std::function<std::string(const std::string&)> edited;
    mutable std::map<const TXBKoggetto*, int> stored;
};

// Hands the document the fake views (and a view factory for every
// embedded kind).
class PageViewsInstalled {
public:
    explicit PageViewsInstalled(TXBKset& set) : views(std::make_shared<FakePageViews>())
    {
        changeServices(set, [this](DocumentServices& s) {
            s.pageViews = views;
            s.views.RegisterViewServices(views);
            for (std::uint8_t kind = tabellaHtml; kind < kKindCount; ++kind) {
                auto make = [v = views.get()](TXBKoggetto& object, QObject*) { return standIn(v->addControl(object)); };
                s.views.RegisterControlFactory(kind, make);
                s.views.RegisterPrintControlFactory(kind, make);
            }
        });
    }
    std::shared_ptr<FakePageViews> views;
};

} // namespace kq::test
