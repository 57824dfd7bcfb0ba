#pragma once
// What a text page asks of the editor's and the printer's page views. The
// editor hands one implementation to a document with its view factories
// (DocumentServices); the model never includes a widget header.

#include "model/ViewHandle.h"

#include <cstdint>

class QObject;

namespace kq {

class TXBKoggetto;
class TXBKtesto;

class PageViews {
public:
    virtual ~PageViews() = default;
    // A text box on the page view for the instance: bound to the page
    // view, registered in its control registry, sized and coloured from
    // the page. Empty when the owner is no page view.
    virtual ViewHandle MakePageBox(TXBKtesto& instance, QObject* pageView) = 0;
    // A control index kept for the object's view, which the page view makes
    // when the text first names that index; -1: the view is made now.
    virtual std::int32_t ReserveInlineView(TXBKoggetto& object, QObject* pageView) = 0;
    // The box reads the instance's markup with its header and footer.
    virtual void LoadPageText(QObject* box, TXBKtesto& instance) = 0;
    // The print box of the instance for the page printer `owner`.
    virtual ViewHandle MakePrintBox(TXBKtesto& instance, QObject* owner) = 0;
    virtual void LoadPrintText(QObject* printBox, TXBKtesto& instance) = 0;
    // The box writes its paragraphs as markup into the page's content.
    virtual void SaveTextToPage(QObject* box, TXBKtesto& page) = 0;
    // The object shown by the view registered under index in the control
    // registry of the box's page view, nullptr when none.
    virtual TXBKoggetto* GetUndoIndexObject(QObject* box, std::int32_t index) = 0;
};

} // namespace kq
