#pragma once
// Small helpers the object views share: the picture of a picture object as
// an image, the undo step of a view change, the mouse rules for the platform
// controls a view embeds, and the objects of a box in text order.

#include <QImage>
#include <QSize>

#include <cstdint>
#include <string>
#include <vector>

class QEvent;
class QWidget;

namespace kq {

class EmbeddedObject;
class TMyyVisual;
class TXBKbox;
class TXBKoggetto;

// The first frame of a picture object; a null image when it cannot be read.
QImage PictureImage(TXBKoggetto& picture, bool* opaque = nullptr);

// The size the picture object's record gives it.
QSize PictureRecordSize(const TXBKoggetto& picture);
// A view showing a picture at its natural size: when the picture's size is
// no longer the record's natural one, both the natural and the shown size of
// the record (fields of a placed picture or a button) become the picture's.
template <typename SizedFields>
void FollowNaturalSize(SizedFields fields, QSize pictureSize)
{
    const auto pw = std::int16_t(pictureSize.width());
    const auto ph = std::int16_t(pictureSize.height());
    if (fields.NaturalWidth() == pw && fields.NaturalHeight() == ph)
        return;
    fields.SetNaturalWidth(pw);
    fields.SetNaturalHeight(ph);
    fields.SetWidth(pw);
    fields.SetHeight(ph);
}

// Records the view's undo step with that caption (nothing outside a frame
// set showing a document).
void RecordViewUndo(TMyyVisual& view, std::string caption);

// An embedded control's double click runs the view's, and the release a
// double click swallowed never reaches the control. True: the event is
// taken.
bool EmbeddedControlEvent(TMyyVisual& view, QEvent* e);
// The embedded control takes the view's double-click and menu rules.
void AttachEmbeddedControl(TMyyVisual& view, QWidget& control);

// The embedded objects of the box's paragraphs and table cells, in the
// order of the text.
std::vector<EmbeddedObject*> ObjectsInTextOrder(const TXBKbox& box);

} // namespace kq
