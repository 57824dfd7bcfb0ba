// The image view's zones: adding, deleting and ordering them, and the
// clipboard of the image and its zones.

#include "editor/qt/TMyyImage.h"
#include "editor/qt/TimBackup.h"

#include "editor/qt/TMyyZona.h"
#include "editor/qt/TXBKCustomFrameSet.h"
#include "model/TXBKoggetto.h"
#include "model/uMsgDirBoxes.h"

namespace kq {

namespace {

// A pasted zone lands this far right and down of where it was copied.
constexpr int kPasteOffset = 5;
// A zone added at a point beyond the image starts this far inside it.
constexpr int kAddInset = 10;

} // namespace

std::int32_t TMyyImage::SelectedZoneIndex() const
{
    for (qsizetype i = m_zones.size(); i-- > 0;)
        if (m_zones[i]->Selected())
            return std::int32_t(i);
    return -1;
}

std::int32_t TMyyImage::SelectedZoneId() const
{
    const std::int32_t i = SelectedZoneIndex();
    return i < 0 ? -1 : m_zones[i]->RecordIndex();
}

TMyyZona* TMyyImage::ZoneByRecordIndex(std::int32_t index) const
{
    for (qsizetype i = m_zones.size(); i-- > 0;)
        if (m_zones[i]->RecordIndex() == index)
            return m_zones[i];
    return nullptr;
}

QWidget* TMyyImage::FindZone(std::int32_t id) const
{
    return id < 0 ? nullptr : ZoneByRecordIndex(id);
}

void TMyyImage::showNewZone(TMyyZona* zone)
{
    m_zones.prepend(zone);
    zone->show();
    zone->SetFrameShown(true);
    zone->HandleGroup()->BringToFront();
    zone->raise();
    if (TXBKCustomFrameSet* fs = FrameSetOf()) {
        fs->SelectionChanged(zone);
        if (zone->isVisible())
            zone->setFocus(Qt::OtherFocusReason);
    }
}

void TMyyImage::AddZone()
{
    if (m_zones.size() >= qsizetype(PlacedPictureLayout::kZoneCount)) {
        if (Object())
            Object()->Messages().ShowInfo(kZoneLimitMessage);
        return;
    }
    RecordUndo("Aggiungi zona cliccabile");
    TMyyZona* zone = newZone();
    QPoint at(0, 0);
    if (QPoint last = LastMousePoint(); last.x() >= 0) {
        if (last.x() > width())
            last.setX(width() - kAddInset);
        if (last.y() > height())
            last.setY(height() - kAddInset);
        SetLastMousePoint(last);
        at = last;
    }
    zone->SetBounds(at.x(), at.y(), TMyyZona::kNewZoneSize, TMyyZona::kNewZoneSize);
    showNewZone(zone);
}

void TMyyImage::DeleteZone(std::int32_t index)
{
    if (index < 0 || index >= m_zones.size())
        return;
    RecordUndo("Cancella zona cliccabile");
    TMyyZona* zone = m_zones[index];
    TXBKCustomFrameSet* fs = FrameSetOf();
    if (fs && fs->ActiveControl() == zone)
        fs->SelectionChanged(nullptr);
    zone->HandleGroup()->SetInSelection(true);
    zone->HandleGroup()->SetInSelection(false);
    zone->SetFrameShown(false);
    m_zones.removeAt(index);
    delete zone;
    if (Editable() && isVisible() && !hasFocus())
        setFocus(Qt::OtherFocusReason);
    // An empty drag re-places the image's handles; it changes no size, so
    // it records no step of its own.
    m_replacingHandles = true;
    HandleGroup()->SetDragging(true);
    HandleGroup()->SetDragging(false);
    m_replacingHandles = false;
}

void TMyyImage::DeleteSelectedZone()
{
    const std::int32_t i = SelectedZoneIndex();
    if (i >= 0)
        DeleteZone(i);
    if (TXBKCustomFrameSet* fs = FrameSetOf()) {
        fs->SelectionChanged(this);
        if (isVisible() && Editable())
            setFocus(Qt::OtherFocusReason);
    }
}

void TMyyImage::MoveZoneInList(TMyyZona* zone, bool front)
{
    // Only the zone itself moves: another selected zone keeps its place.
    m_zones.removeAll(zone);
    if (front)
        m_zones.append(zone);
    else
        m_zones.prepend(zone);
}

// --- clipboard

bool TMyyImage::CanPaste(ClipFormat format) const
{
    return format == ClipFormat::Zone || format == ClipFormat::Bitmap;
}

bool TMyyImage::CanPaste(const QString& format)
{
    for (ClipFormat f : {ClipFormat::Zone, ClipFormat::Bitmap})
        if (format == ClipFormatMime(f) || format == QString::fromLatin1(ClipFormatName(f)))
            return CanPaste(f);
    return false;
}

bool TMyyImage::PasteFromClipboard()
{
    TXBKoggetto* object = Object();
    TOzClipboard& clipboard = OzClipboard();
    if (!object || !clipboard.Available())
        return false;
    // A copied picture is not inserted into an image.
    if (clipboard.HasFormat(ClipFormat::Picture))
        return false;
    if (clipboard.HasFormat(ClipFormat::Zone)) {
        const std::optional<ZoneRecord> record = ReadZoneClip(clipboard.GetStream(ClipFormat::Zone));
        if (!record)
            return false;
        if (m_zones.size() >= qsizetype(PlacedPictureLayout::kZoneCount)) {
            object->Messages().ShowInfo(kZoneLimitMessage);
            return false;
        }
        RecordUndo("Inserimento da Cartella appunti");
        ZoneRecord placed = *record;
        placed.left = std::int16_t(std::min<int>(placed.left + kPasteOffset, 0x7FFF));
        placed.top = std::int16_t(std::min<int>(placed.top + kPasteOffset, 0x7FFF));
        // The data may come from another program: the zone stays on the image.
        placed = ClampZoneInto(placed, width(), height());
        TMyyZona* zone = newZone();
        zone->SetZoneRecord(placed);
        showNewZone(zone);
        return true;
    }
    if (clipboard.HasFormat(ClipFormat::Bitmap)) {
        // Taken before the picture may change, recorded only when it did:
        // a cancelled question leaves no step.
        std::unique_ptr<TimBackup> step = TimBackup::Take(this, "Inserimento da Cartella appunti");
        TXBKoggetto* made = object;
        if (FrameSetEvents* fs = GetFrameSet())
            fs->DoImageFromClip(this, made);
        if (!made)
            return false;
        TimBackup::Record(std::move(step));
        ObjectChanged(true);
        return true;
    }
    return false;
}

void TMyyImage::CopyToClipboard()
{
    StopAnimation();
    if (const std::int32_t i = SelectedZoneIndex(); i >= 0) {
        m_zones[i]->CopyToClipboard();
        return;
    }
    StoreToObject();
    TMyyVisual::CopyToClipboard();
}

} // namespace kq
