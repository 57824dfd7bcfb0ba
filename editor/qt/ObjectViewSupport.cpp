/*
 * Serves the views of embedded objects: it decodes a picture object, records undo steps, ties a
 * platform control to the view around it and lists a box's objects. AttachEmbeddedControl installs
 * the view as the control's event filter and routes context menus to the view.
 * EmbeddedControlEvent holds the mouse rules for such a control, and its result says whether the
 * event stops there.
 */
#include "editor/qt/ObjectViewSupport.h"

#include "editor/TXBKpar.h"
#include "editor/qt/TMyyVisual.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TimBackup.h"
#include "model/TXBKoggetto.h"
#include "model/XBKpicture.h"
#include "platform/qt/PictureImage.h"

#include <QMenu>
#include <QPointer>
#include <QMouseEvent>

namespace kq {

QSize PictureRecordSize(const TXBKoggetto& picture)
{
    const auto fields = picture.Record().Picture();
    return QSize(int(fields.Width()), int(fields.Height()));
}

QImage PictureImage(TXBKoggetto& picture, bool* opaque)
{
    // Set before anything can fail, so a missing, null or unreadable picture leaves the flag true.
    if (opaque)
        *opaque = true;
    try {
        const auto shown = picture.GetPicture();
        if (!shown)
            return {};
        QImage image = kq::PictureImage(shown->Graphic());
        if (opaque && !image.isNull())
            *opaque = shown->IsOpaque();
        return image;
    } catch (const std::exception&) {
        return {};
    }
}

void RecordViewUndo(TMyyVisual& view, std::string caption)
{
    TimBackup::Create(&view, std::move(caption));
}

bool EmbeddedControlEvent(TMyyVisual& view, QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonDblClick: {
        // The properties the double click opens may rebuild the page and
        // free the view: the event then ends here.
        const QPointer<TMyyVisual> alive(&view);
        view.DoDblClick();
        // The null test comes first, so a freed view is not read; a live one takes the event when
        // a release is still to be swallowed.
        return !alive || alive->SwallowNextRelease();
    }
    case QEvent::MouseButtonRelease:
        if (view.SwallowNextRelease()) {
            view.ClearSwallowedRelease();
            return true;
        }
        return false;
    default: return false;
    }
}

void AttachEmbeddedControl(TMyyVisual& view, QWidget& control)
{
    control.installEventFilter(&view);
    control.setContextMenuPolicy(Qt::CustomContextMenu);
    // With the view as context object, Qt drops the connection when either side is destroyed, so
    // the captured references are not used afterwards.
    QObject::connect(&control, &QWidget::customContextMenuRequested, &view, [&view, &control](const QPoint& p) {
        if (QMenu* menu = view.PopupMenu())
            menu->popup(control.mapToGlobal(p));
    });
}

std::vector<EmbeddedObject*> ObjectsInTextOrder(const TXBKbox& box)
{
    std::vector<EmbeddedObject*> out;
    // Table cells are walked with the paragraphs that hold them.
    ParagraphWalk walk(ParagraphPointers(box.ParagraphList()));
    std::int32_t index = 0;
    while (const TXBKparag* p = walk.Step(index))
        for (const TXBKcharRecord& r : p->records) {
            // A negative index turns huge in this cast, hence the separate sign test below.
            const auto at = std::size_t(r.objectIndex);
            if (r.objectIndex >= 0 && at < p->objects.size() && p->objects[at])
                out.push_back(p->objects[at]);
        }
    return out;
}

} // namespace kq
