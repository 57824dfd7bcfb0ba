#pragma once
// What a text page asks of the editor's and the printer's page views. The
// editor installs one implementation at start-up next to its view
// factories; the model never includes a widget header.

#include <cstdint>
#include <memory>

class QObject;

namespace kq {

class TXBKoggetto;
class TXBKtesto;

class PageViews {
public:
    virtual ~PageViews() = default;
    // A text box on the page view for the instance: bound to the page
    // view, registered in its control registry, sized and coloured from
    // the page. nullptr when the owner is no page view.
    virtual QObject* MakePageBox(TXBKtesto& instance, QObject* pageView) = 0;
    // The box reads the instance's markup with its header and footer.
    virtual void LoadPageText(QObject* box, TXBKtesto& instance) = 0;
    // The print box of the instance for the page printer `owner`.
    virtual QObject* MakePrintBox(TXBKtesto& instance, QObject* owner) = 0;
    virtual void LoadPrintText(QObject* printBox, TXBKtesto& instance) = 0;
    // The box writes its paragraphs as markup into the page's content.
    virtual void SaveTextToPage(QObject* box, TXBKtesto& page) = 0;
    // The object shown by the view registered under index in the control
    // registry of the box's page view, nullptr when none.
    virtual TXBKoggetto* GetUndoIndexObject(QObject* box, std::int32_t index) = 0;
};

void RegisterPageViews(std::shared_ptr<PageViews> views);
PageViews* GetPageViews();

} // namespace kq
