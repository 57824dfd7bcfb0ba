#pragma once
// The page views the editor gives a document: a text page's working copy is
// shown in a text box on a page view, its markup read with its header and
// footer, and written back when the page is stored.

#include "model/PageViews.h"

#include <memory>

namespace kq {

struct DocumentServices;
class TXBKbox;
class TXBKtesto;

class EditorPageViews : public PageViews {
public:
    ViewHandle MakePageBox(TXBKtesto& instance, QObject* pageView) override;
    std::int32_t ReserveInlineView(TXBKoggetto& object, QObject* pageView) override;
    void LoadPageText(QObject* box, TXBKtesto& instance) override;
    // Printing brings its own boxes.
    ViewHandle MakePrintBox(TXBKtesto&, QObject*) override { return {}; }
    void LoadPrintText(QObject*, TXBKtesto&) override {}
    void SaveTextToPage(QObject* box, TXBKtesto& page) override;
    TXBKoggetto* GetUndoIndexObject(QObject* box, std::int32_t index) override;
};

// The services of a document shown by the editor (page views and the
// frameset text frame layouts write).
void InstallEditorPageViews(DocumentServices& services);

// The editable paragraphs of a page box as stored markup (with the NUL).
std::string PageBoxMarkup(const TXBKbox& box);

} // namespace kq
