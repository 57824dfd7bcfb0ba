#pragma once
// The views the editor gives the objects that stand in page text: the
// writer and the reader call RegisterObjectViewFactories on a document's
// services, next to InstallEditorPageViews.

#include "editor/qt/FormControlMetrics.h"
#include "editor/qt/MediaServices.h"
#include "model/ViewFactories.h"

#include <memory>

namespace kq {

struct DocumentServices;
class PlaceholderIconSet;
class TMyyVisual;
class TXBKoggetto;
class TXBKpage;

// The view of an object of kinds 11, 13, 16 and 20 to 24 shown on that page
// view, registered, bound and set to the page's states; nullptr when the
// kind and state get no view. Multimedia views play through media.
TMyyVisual* MakeObjectView(TXBKoggetto& object, TXBKpage& page, const FormControlMetrics& metrics,
                           const std::shared_ptr<const PlaceholderIconSet>& icons, const MediaServices& media = {});

// The screen views' answers to the model: sizes, control indices, whether a
// view takes no room when read-only, and storing back. Every view that is
// an EmbeddedObject widget is answered.
class EditorViewServices : public ViewServices {
public:
    ViewExtent Extent(QObject* view) const override;
    std::int32_t InlineIndex(QObject* view) const override;
    bool HiddenWhenReadOnly(QObject* view, bool readOnly) const override;
    PrintClass PrintViewClass(QObject* printView) const override;
    void StoreToObject(QObject* view) const override;
};

// Registers the factories of kinds 8, 11, 13, 16 and 20 to 24 and the view
// services; the placeholder icons are shared by the views, each read when
// first drawn. Multimedia plays on Qt Multimedia, and the once-a-run
// messages are counted from here on: call it once per program.
void RegisterObjectViewFactories(DocumentServices& services, const FormControlMetrics& metrics = {});
// The same with the media services given (tests give a fake backend).
void RegisterObjectViewFactories(DocumentServices& services, const FormControlMetrics& metrics, MediaServices media);
// The same with the metrics read when each view is made: a main window
// registers its services before it has measured its controls.
void RegisterObjectViewFactories(DocumentServices& services, std::shared_ptr<const FormControlMetrics> metrics,
                                 MediaServices media);

} // namespace kq
