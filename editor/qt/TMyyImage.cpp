/*
 * Draws a placed picture and keeps its link cursor, hint, clickable zones and stored size in step
 * with the object's record. InitFromObject sizes the view and builds zone views from the record's
 * slots, and StoreToObject writes them back. A paint picks the normal or the hover picture, then
 * draws a placeholder if it is over budget, a movie frame if it is a multi-frame GIF being read,
 * or else a cached still image. The picture pointers kept in members serve both as cache keys and
 * to hold the pictures in memory.
 */
#include "editor/qt/TMyyImage.h"

#include "platform/qt/PictureImage.h"

#include "components/qt/HintText.h"

#include "components/uAImage.h"
#include "editor/qt/ObjectViewSupport.h"
#include "editor/qt/PicturePlaceholder.h"
#include "editor/qt/ScreenCursors.h"
#include "editor/qt/TMyyZona.h"
#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/qt/TXBKbox.h"
#include "model/ProgramState.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/XBKpicture.h"
#include "model/u3UtilsStreams.h"
#include "model/u3UtilsSystem.h"
#include "platform/Cp1252.h"
#include "platform/GifCodec.h"
#include "platform/qt/PostedMessage.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMovie>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace kq {

namespace {

// The aux stream's text joins the hint when it holds more than its header.
constexpr std::size_t kAuxHintMinimum = 5;
constexpr const char* kAuxHintRule = "\r\n----------\r\n";
// An image without a picture object shows at this size.
constexpr int kNoPictureSize = 100;

bool applicationActive()
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

} // namespace

TMyyImage::TMyyImage(QWidget* parent) : TMyyVisual(parent)
{
    UndoCaption = "Modifica immagine";
    FocusByMessage = false;
    updateFocusPolicy();
}

TMyyImage::~TMyyImage()
{
    // From here on paintEvent returns at once, whatever repaint the deletions below cause.
    m_noPaint = true;
    // Zones go before the base parts they call back into.
    const QList<TMyyZona*> zones = std::exchange(m_zones, {});
    for (TMyyZona* zone : zones)
        delete zone;
    StopAnimation();
}

TXBKoggetto* TMyyImage::PictureObject() const
{
    TXBKoggetto* object = Object();
    // Only an immagineNew object refers to another object for its picture. Index 0 is a valid
    // reference; a negative one means none.
    if (!object || !object->Set() || object->Kind() != immagineNew)
        return nullptr;
    const std::int32_t index = std::as_const(*object).Record().PlacedPicture().Picture();
    return index < 0 ? nullptr : object->Set()->GetObject(immagine, index);
}

bool TMyyImage::hasAltPicture() const
{
    TXBKoggetto* object = Object();
    if (!object || !object->Set())
        return false;
    const std::int32_t index = std::as_const(*object).Record().PlacedPicture().AltPicture();
    return index >= 0 && object->Set()->GetObject(immagine, index) != nullptr;
}

std::shared_ptr<const TXBKpicture> TMyyImage::shownPicture() const
{
    TXBKoggetto* object = Object();
    if (!object)
        return nullptr;
    const QSize shown = shownPixels();
    if (m_hover && hasAltPicture())
        return object->GetShownAltPicture(shown.width(), shown.height());
    return object->GetShownPicture(shown.width(), shown.height());
}

QSize TMyyImage::shownPixels() const
{
    const TXBKoggetto* object = Object();
    if (!object)
        return {};
    const auto fields = object->Record().PlacedPicture();
    const qreal ratio = devicePixelRatioF();
    // Rounded up, so a fractional scale never asks for too few pixels: 101 units at a ratio of 1.5
    // give 152, not 151.
    return QSize(int(std::ceil(fields.Width() * ratio)), int(std::ceil(fields.Height() * ratio)));
}

// --- binding

void TMyyImage::InitFromObject()
{
    FreeZones();
    TXBKoggetto* object = Object();
    if (object) {
        UpdateFromObject();
        // Slots are read from the last to the first, so slots 0, 1 and 2 make the list 2, 1, 0. A
        // widget created later lies above its siblings, which puts slot 0 on top. StoreToObject
        // walks the list from its end to restore the same order.
        for (std::size_t slot = PlacedPictureLayout::kZoneCount; slot-- > 0;) {
            const ZoneRecord record = ReadZoneSlot(object->Record(), slot);
            if (record.Empty())
                continue;
            TMyyZona* zone = newZone();
            zone->SetRecordIndex(std::int32_t(slot));
            zone->SetZoneRecord(record);
            m_zones.append(zone);
            zone->show();
        }
    }
    if (TXBKCustomFrameSet* fs = FrameSetOf())
        SetPopupMenu(fs->Popup(FramePopup::Image));
    // The zones were created after the view was selected, so SetSelected had no chance to show
    // their frames.
    if (Selected())
        for (TMyyZona* zone : m_zones)
            zone->SetFrameShown(true);
}

TMyyZona* TMyyImage::newZone()
{
    auto* zone = new TMyyZona(this);
    zone->SetReadOnly(ReadOnly() || Inactive());
    if (TXBKCustomFrameSet* fs = FrameSetOf())
        zone->SetPopupMenu(fs->Popup(FramePopup::MapZone));
    return zone;
}

void TMyyImage::FreeZones()
{
    // The member list is emptied before the first deletion, so code reached from a zone's
    // destructor finds no half-deleted zones in it.
    const QList<TMyyZona*> zones = std::exchange(m_zones, {});
    for (TMyyZona* zone : zones) {
        zone->SetReadOnly(true);
        delete zone;
    }
}

void TMyyImage::StoreToObject()
{
    TXBKoggetto* object = Object();
    if (!object)
        return;
    std::size_t slot = 0;
    // Zones are renumbered without gaps: if slots 2 and 5 were in use, the list is 5, 2 and they
    // are stored in slots 1 and 0. Zones beyond the slot count are not written.
    for (qsizetype i = m_zones.size(); i-- > 0 && slot < PlacedPictureLayout::kZoneCount; ++slot) {
        WriteZoneSlot(object->Record(), slot, m_zones[i]->GetZoneRecord());
        m_zones[i]->SetRecordIndex(std::int32_t(slot));
    }
    // The remaining slots are cleared, or zones deleted since the last store would come back at
    // the next InitFromObject.
    for (; slot < PlacedPictureLayout::kZoneCount; ++slot)
        WriteZoneSlot(object->Record(), slot, EmptyZoneSlot());
}

void TMyyImage::UpdateFromObject()
{
    UpdateLink();
    // The picture's size comes from the record and not from the available width, so 0 serves here
    // to run the sizing again.
    SetAvailableWidth(0);
}

void TMyyImage::SetAvailableWidth(std::int32_t width)
{
    TMyyVisual::SetAvailableWidth(width);
    TXBKoggetto* object = Object();
    if (!object)
        return;
    auto fields = object->Record().PlacedPicture();
    if (TXBKoggetto* picture = PictureObject()) {
        // Reading the picture brings its record's size up to date; held, it
        // counts as shown, so pictures laid out later do not take its room.
        QSize shown = shownPixels();
        m_sizedPicture = picture->GetShownPicture(shown.width(), shown.height());
        FollowNaturalSize(fields, PictureRecordSize(*picture));
        // A record whose size was not the file's is shown at the file's.
        if (shownPixels() != shown) {
            shown = shownPixels();
            m_sizedPicture = picture->GetShownPicture(shown.width(), shown.height());
        }
        resize(std::max<int>(fields.Width(), 1), std::max<int>(fields.Height(), 1));
    } else {
        // Each side is decided by itself: a stored 0 gives 100 pixels, a negative value gives 1.
        resize(fields.Width() == 0 ? kNoPictureSize : std::max<int>(fields.Width(), 1),
               fields.Height() == 0 ? kNoPictureSize : std::max<int>(fields.Height(), 1));
    }
    UpdateOpaque();
}

void TMyyImage::PlaceView(ParagraphHost& box, std::int32_t x, std::int32_t top)
{
    TMyyVisual::PlaceView(box, x, top);
    m_placed = true;
}

std::uint8_t TMyyImage::GetVAlign() const
{
    return Object() ? Object()->GetVAlign() : TMyyVisual::GetVAlign();
}

// --- link and hint

TXBKoggetto* TMyyImage::UpdateLink()
{
    TXBKbox* box = ParentBox();
    TXBKoggetto* object = Object();
    if (!box || !object)
        return nullptr;
    m_linkObject = box->LinkOfControl(this, this);
    std::string hint;
    if (m_linkObject) {
        setCursor(ReadOnly() || Inactive() ? Qt::PointingHandCursor : Qt::OpenHandCursor);
        if (Editable())
            hint = m_linkObject->GetHint();
    } else {
        unsetCursor();
    }
    std::string name = object->GetName();
    if (Editable())
        if (const auto* aux = object->AuxContent(); aux && aux->size() > kAuxHintMinimum)
            name += kAuxHintRule
                    + StreamTextAfterHeader(std::string_view(reinterpret_cast<const char*>(aux->data()), aux->size()));
    // The image's name joins both halves of a hint split by a bar. A link hint "Go|Details" on an
    // image named "logo" becomes "Go - logo|Details - logo"; without a link hint the name stands
    // alone.
    if (!hint.empty()) {
        name = " - " + name;
        if (const std::size_t bar = hint.find('|'); bar != std::string::npos)
            hint.insert(bar, name);
    }
    hint += name;
    setHint(std::move(hint));
    return m_linkObject;
}

void TMyyImage::setHint(std::string hint)
{
    m_hint = std::move(hint);
    ApplyHint(*this, ScreenText(m_hint));
}

void TMyyImage::FollowLink()
{
    // The link is looked up again at the click, since the one kept from an earlier paint may no
    // longer cover the image.
    UpdateLink();
    if (!m_linkObject)
        return;
    if (TXBKCustomFrameSet* fs = FrameSetOf())
        fs->PostLink(this, m_linkObject);
}

void TMyyImage::DblClick()
{
    // The drag ends first: what the double click opens may rebuild the
    // page and this view with it.
    TMyyVisual::DblClick();
    FollowLink();
}

// --- states

void TMyyImage::updateFocusPolicy()
{
    setFocusPolicy(ReadOnly() || Inactive() ? Qt::NoFocus : Qt::ClickFocus);
}

void TMyyImage::SetReadOnly(bool value)
{
    if (value == ReadOnly())
        return;
    TMyyVisual::SetReadOnly(value);
    updateFocusPolicy();
    for (TMyyZona* zone : m_zones)
        zone->SetReadOnly(value || Inactive());
    if (parentWidget() && isVisible())
        UpdateLink();
    // A repaint is enough to start a GIF, because paintPicture starts the movie itself in
    // read-only mode. Going back to editing has to stop it here, and later paints then show the
    // still image.
    if (value)
        update();
    else
        StopAnimation();
}

void TMyyImage::SetInactive(bool value)
{
    TMyyVisual::SetInactive(value);
    updateFocusPolicy();
    // Both states count, so ending inactivity does not make zones editable in a read-only view.
    for (TMyyZona* zone : m_zones)
        zone->SetReadOnly(ReadOnly() || value);
}

void TMyyImage::SetAnimated(bool value)
{
    TMyyVisual::SetAnimated(value);
    if (!value) {
        StopAnimation();
        // Views are made with animation off while their page is built; only
        // a view a paint has placed stops painting for good.
        if (parentWidget() && m_placed)
            m_noPaint = true;
    }
}

void TMyyImage::SetSelected(bool value)
{
    if (value == Selected())
        return;
    TMyyVisual::SetSelected(value);
    for (TMyyZona* zone : m_zones)
        zone->SetFrameShown(value);
}

bool TMyyImage::IsOpaque() const
{
    if (!Object())
        return false;
    const auto picture = shownPicture();
    return picture && !picture->Empty() && picture->IsOpaque();
}

// --- painting and animation

void TMyyImage::paintEvent(QPaintEvent*)
{
    // The m_painting test turns away a paint that arrives while startAnimation is still setting up
    // the movie.
    if (m_painting || isHidden() || !parentWidget() || m_noPaint || MainWindowClosing || GifConversionBusy)
        return;
    // Fetched outside the try block because the handler needs it to clear the image cache.
    TXBKset* document = Object() ? Object()->Set() : nullptr;
    try {
        // Running out of graphics resources is raised as an allocation failure, so both cases
        // share the recovery below. The painter is local to the try block and is gone before the
        // handler frees the images.
        if (FreeGdiResources() <= 0)
            throw std::bad_alloc();
        QPainter painter(this);
        paintPicture(painter);
    } catch (const std::bad_alloc&) {
        // Out of resources: the decoded pictures go, the paint ends quietly.
        StopAnimation();
        m_stillPicture.reset();
        m_sizedPicture.reset();
        m_stillImage = QImage();
        if (document)
            document->ClearImageCache();
    }
}

void TMyyImage::paintPicture(QPainter& painter)
{
    TXBKoggetto* object = Object();
    if (!object)
        return;
    const std::shared_ptr<const TXBKpicture> picture = shownPicture();
    // An over-budget picture may be empty and still goes on, as it is drawn as a placeholder.
    if (!picture || (picture->Empty() && !picture->OverBudget()))
        return;
    const auto fields = std::as_const(*object).Record().PlacedPicture();
    const QRect target(0, 0, fields.Width(), fields.Height());
    if (picture->OverBudget()) {
        paintOverBudget(painter, target, *picture);
        return;
    }
    if (picture->Graphic().isGif()) {
        // Pictures are compared by pointer. A hover swap to another GIF gives a different pointer,
        // so the old movie stops before a new one can start.
        if (m_animatedGif != picture) {
            StopAnimation();
            m_animatedGif = picture;
        }
        // A single-frame GIF, one in an editable view and one whose movie cannot start are drawn
        // as a still image further down.
        if (picture->Graphic().frames().size() >= 2 && ReadOnly()) {
            if (m_movie || startAnimation(picture)) {
                painter.drawImage(target, m_movie->currentImage());
                if (!m_linkObject)
                    UpdateLink();
                return;
            }
        }
    }
    // Metafiles are drawn at the size they are shown, again when it changes.
    const bool metafile = picture->Graphic().isMetafile();
    if (m_stillPicture != picture || (metafile && m_stillImage.size() != target.size())) {
        m_stillPicture = picture;
        m_stillImage = PictureImage(picture->Graphic(), metafile ? target.size() : QSize());
        // A picture far larger than it is shown is kept at the size shown.
        const QSize shown = target.size() * devicePixelRatioF();
        // Both sides must be more than twice the size shown. At 200 by 100 device pixels, an image
        // of 500 by 300 is reduced, while one of 500 by 150 is kept whole.
        if (!shown.isEmpty() && m_stillImage.width() > 2 * shown.width() && m_stillImage.height() > 2 * shown.height())
            m_stillImage = m_stillImage.scaled(shown, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    if (!m_stillImage.isNull())
        painter.drawImage(target, m_stillImage);
    // As long as no link is known, each paint that gets this far looks again, which also refreshes
    // the cursor and the hint.
    if (!m_linkObject)
        UpdateLink();
}

void TMyyImage::paintOverBudget(QPainter& painter, const QRect& target, const TXBKpicture& picture)
{
    // The movie and the still image are released first, so an over-budget picture does not keep
    // the memory of what was shown before it.
    StopAnimation();
    m_stillPicture.reset();
    m_stillImage = QImage();
    // A placed picture takes its name and document from the object it refers to; other kinds hold
    // the picture themselves.
    const TXBKoggetto* owner = Object() && Object()->Kind() == immagineNew ? PictureObject() : Object();
    const std::string name = PlaceholderName(owner);
    PaintPicturePlaceholder(painter, target, name, picture);
    if (!m_linkObject)
        UpdateLink();
    TXBKset* document = owner ? owner->Set() : nullptr;
    if (document && document->Pictures().TakeNotice())
        postWarning(document->Pictures().Notice(name, picture.Width(), picture.Height()));
}

void TMyyImage::postWarning(std::string notice)
{
    // Told after the paint, never from inside it.
    QTimer::singleShot(0, this, [view = QPointer<TMyyImage>(this), notice = std::move(notice)] {
        // By the time the timer fires the view may have been deleted or may have lost its object,
        // so each link of the chain is tested again.
        if (view && view->Object() && view->Object()->Set())
            view->Object()->Set()->Messages().ShowWarning(notice);
    });
}

bool TMyyImage::startAnimation(const std::shared_ptr<const TXBKpicture>& picture)
{
    m_painting = true;
    // Clears the flag on every way out, exceptions included. An allocation failure passes through
    // here to paintEvent, and a flag left set would keep the view from painting again.
    struct PaintingOff {
        bool& flag;
        ~PaintingOff() { flag = false; }
    } paintingOff {m_painting};
    // The player decodes the file at its own size into a canvas and the
    // frame it shows: past the room left it does not start, the picture
    // stays still at its first frame.
    const TXBKoggetto* owner = Object() && Object()->Kind() == immagineNew ? PictureObject() : Object();
    TXBKset* document = owner ? owner->Set() : nullptr;
    // Four bytes per pixel for two images: a GIF of 640 by 480 counts 640 * 480 * 4 * 2 = 2457600
    // bytes. Converting each side first keeps the product out of int range limits.
    const std::size_t playing = std::size_t(picture->Width()) * std::size_t(picture->Height()) * 4 * 2;
    if (document && playing > document->Pictures().Room()) {
        if (document->Pictures().TakeStillNotice())
            postWarning(document->Pictures().StillNotice(PlaceholderName(owner), picture->Width(), picture->Height()));
        return false;
    }
    const Picture& graphic = picture->Graphic();
    // The encoded bytes are used when the graphic has them; otherwise its decoded GIF is encoded
    // again, as QMovie reads a file format and not frames.
    Bytes bytes = graphic.encoded();
    if (bytes.empty() && graphic.gif())
        bytes = encodeGif(*graphic.gif());
    if (bytes.empty())
        return false;
    m_movieBytes = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    m_movieBuffer.setBuffer(&m_movieBytes);
    m_movieBuffer.open(QIODevice::ReadOnly);
    m_movie = std::make_unique<QMovie>(&m_movieBuffer, QByteArray("gif"));
    if (!m_movie->isValid()) {
        m_movie.reset();
        m_movieBuffer.close();
        return false;
    }
    // A new frame only asks for a repaint; paintPicture then draws the movie's current image.
    connect(m_movie.get(), &QMovie::frameChanged, this, [this] { InvalidateTransRect(this, rect()); });
    // The reservation lasts as long as the pointer is held, and StopAnimation gives it back.
    if (document)
        m_movieHold = document->Pictures().Reserve(playing);
    m_movie->start();
    return true;
}

void TMyyImage::StopAnimation()
{
    if (!m_movie)
        return;
    // Stopped on the GUI thread: there is nothing to wait for.
    m_movie->disconnect(this);
    m_movie->stop();
    // The movie goes before the buffer and the bytes it reads from.
    m_movie.reset();
    m_movieHold.reset();
    m_movieBuffer.close();
    m_movieBytes.clear();
}

void TMyyImage::enterEvent(QEnterEvent* e)
{
    TMyyVisual::enterEvent(e);
    if (!Selected() && hasAltPicture() && applicationActive()) {
        // shownPicture() tests this flag, so the repaint requested next draws the alternate
        // picture.
        m_hover = true;
        InvalidateTransRect(this, rect());
    }
}

void TMyyImage::leaveEvent(QEvent* e)
{
    TMyyVisual::leaveEvent(e);
    // A pop-up opening over the picture takes the mouse: the point clicked
    // stays where "Aggiungi zona" puts its zone.
    if (!QApplication::activePopupWidget())
        SetLastMousePoint(QPoint(-1, -1));
    if (!Selected() && m_hover && applicationActive()) {
        m_hover = false;
        InvalidateTransRect(this, rect());
    }
}

// --- size

void TMyyImage::BeginResize()
{
    if (!m_replacingHandles)
        RecordUndo("Dimensiona immagine");
    TMyyVisual::BeginResize();
}

void TMyyImage::EndResize()
{
    if (TXBKoggetto* object = Object()) {
        // This must come before the new size is stored, because the factors are worked out from
        // the view's size against the old one in the record.
        scaleZones();
        auto fields = object->Record().PlacedPicture();
        fields.SetWidth(std::int16_t(std::clamp(width(), 1, 0x7FFF)));
        fields.SetHeight(std::int16_t(std::clamp(height(), 1, 0x7FFF)));
    }
    TMyyVisual::EndResize();
}

void TMyyImage::scaleZones()
{
    const auto fields = std::as_const(*Object()).Record().PlacedPicture();
    // A size stored as 0 (an old or damaged record) scales nothing.
    if (fields.Width() <= 0 || fields.Height() <= 0)
        return;
    // Factors are in thousandths: a stored width of 200 shown at 300 gives 1500. Division
    // truncates, so going from 2000 to 2001 still gives 1000 and moves nothing.
    const std::int32_t sx = width() * 1000 / fields.Width();
    const std::int32_t sy = height() * 1000 / fields.Height();
    if (sx == 1000 && sy == 1000)
        return;
    for (TMyyZona* zone : m_zones)
        zone->SetZoneRecord(ScaleZone(zone->GetZoneRecord(), sx, sy));
}

void TMyyImage::ScaleToPercent(std::int32_t percent)
{
    TXBKbox* box = ParentBox();
    TXBKoggetto* object = Object();
    if (!box || !object)
        return;
    const TXBKPos pos = box->LocateObject(this, this);
    // An image that cannot be found in its box is left alone, and no undo step is recorded for it.
    if (pos.paragraph < 0)
        return;
    RecordUndo("Dimensiona immagine");
    if (TXBKoggetto* picture = PictureObject()) {
        auto fields = object->Record().PlacedPicture();
        (void)picture->GetPicture();
        // Read after GetPicture(), since reading the picture can update the size in its record.
        const auto pictureFields = std::as_const(*picture).Record().Picture();
        if (fields.NaturalWidth() != std::int16_t(pictureFields.Width())) {
            fields.SetNaturalWidth(std::int16_t(pictureFields.Width()));
            fields.SetNaturalHeight(std::int16_t(pictureFields.Height()));
        }
        // The percentage applies to the natural size, not the current one, so repeated calls do
        // not add up: 400 by 300 at 50 gives 200 by 150 each time.
        const std::int64_t w = std::int64_t(fields.NaturalWidth()) * percent / 100;
        const std::int64_t h = std::int64_t(fields.NaturalHeight()) * percent / 100;
        SetBounds(x(), y(), int(std::clamp<std::int64_t>(w, 1, 0x7FFF)), int(std::clamp<std::int64_t>(h, 1, 0x7FFF)));
        // The zones keep covering the same parts of the picture, as after a
        // resize by the handles.
        scaleZones();
        fields.SetWidth(std::int16_t(width()));
        fields.SetHeight(std::int16_t(height()));
    } else {
        SetBounds(x(), y(), kNoPictureSize, kNoPictureSize);
    }
    // Just the paragraph holding the image is laid out again, at the position found before the
    // resize.
    box->RelayoutParagraphs(pos.paragraph, pos.paragraph);
    if (FrameSetEvents* fs = GetFrameSet())
        fs->SelectionChanged(this);
}

// --- messages

bool TMyyImage::event(QEvent* e)
{
    if (const WindowMessageEvent* message = AsWindowMessage(e); message && message->Message() == kMsgDeleteZone) {
        // The zone may have gone since the message was posted.
        const QPointer<QObject> zone = message->WParam().value<QPointer<QObject>>();
        // The zone is searched for when the message arrives, as its place in the list may have
        // changed since. If it has been deleted, the guarded pointer is null, the loop does not
        // run and the message still counts as handled.
        for (qsizetype i = m_zones.size(); zone && i-- > 0;)
            if (m_zones[i] == zone) {
                DeleteZone(std::int32_t(i));
                break;
            }
        return true;
    }
    return TMyyVisual::event(e);
}

void TMyyImage::RecordUndo(std::string caption)
{
    RecordViewUndo(*this, std::move(caption));
}

} // namespace kq
