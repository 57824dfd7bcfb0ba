#pragma once
// The view of a picture placed in page text: the picture stretched to its
// displayed size, an alternate picture while the mouse is over it, its own
// link, GIF animation while the page is read, zoom and resizing, and up to
// 30 clickable zones (TMyyZona), written back into the object's record in
// reverse list order (record 0 is the topmost zone).

#include "editor/qt/TMyyVisual.h"
#include "editor/qt/TOzClipboard.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>

#include <memory>

class QMovie;

namespace kq {

class TMyyZona;
class TXBKpicture;

inline constexpr const char* kZoneLimitMessage = "Limite massimo di zone raggiunto per questa immagine.";

class TMyyImage : public TMyyVisual {
    Q_OBJECT
public:
    explicit TMyyImage(QWidget* parent = nullptr);
    ~TMyyImage() override;

    // The link covering the image's character, which also sets the cursor
    // and the hint; nullptr without one, a parent box or an object.
    TXBKoggetto* UpdateLink();
    void FollowLink();
    void ScaleToPercent(std::int32_t percent);
    void AddZone();
    void DeleteSelectedZone();
    void DeleteZone(std::int32_t index);
    // The last selected zone in the list, -1 when none.
    std::int32_t SelectedZoneIndex() const;
    // Its record index, -1 when none.
    std::int32_t SelectedZoneId() const;
    TMyyZona* ZoneByRecordIndex(std::int32_t index) const;
    const QList<TMyyZona*>& Zones() const { return m_zones; }
    void FreeZones();
    // Stops and forgets the running animation.
    void StopAnimation();

    // --- the object view
    void InitFromObject() override;
    void StoreToObject() override;
    void UpdateFromObject() override;
    void SetAvailableWidth(std::int32_t width) override;
    void SetReadOnly(bool value) override;
    void SetInactive(bool value) override;
    void SetAnimated(bool value) override;
    void SetSelected(bool value) override;
    bool IsOpaque() const override;
    // Only what a paste inserts: a zone, or a bitmap the application turns
    // into the picture. The format is a MIME type or a format name.
    bool CanPaste(const QString& format) override;
    bool CanPaste(ClipFormat format) const;
    bool PasteFromClipboard() override;
    void CopyToClipboard() override;
    void BeginResize() override;
    void EndResize() override;
    std::uint8_t GetVAlign() const override;
    void PlaceView(ParagraphHost& box, std::int32_t x, std::int32_t top) override;

    // --- undo of the zones
    bool IsImageView() const override { return true; }
    std::int32_t FocusedZoneId() const override { return SelectedZoneId(); }
    QWidget* FindZone(std::int32_t id) const override;

    // --- what zones ask of their image
    // Records the image's undo step with that caption.
    void RecordUndo(std::string caption);
    // Moves the zone to the end of the list (front) or its start (back).
    void MoveZoneInList(TMyyZona* zone, bool front);

    // --- state
    TXBKoggetto* LinkObject() const { return m_linkObject; }
    bool Hover() const { return m_hover; }
    bool NoPaint() const { return m_noPaint; }
    QMovie* Movie() const { return m_movie.get(); }
    const std::string& Hint() const { return m_hint; }
    // The picture's object, nullptr when the object holds its own picture
    // or shows none.
    TXBKoggetto* PictureObject() const;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void ReadOnlyClick() override { FollowLink(); }
    void DblClick() override;

private:
    // The picture shown now: the alternate one while hovered.
    std::shared_ptr<const TXBKpicture> shownPicture() const;
    // The record's shown size in device pixels.
    QSize shownPixels() const;
    bool hasAltPicture() const;
    void paintPicture(QPainter& painter);
    // A picture over the document's budget: its name and size in a frame,
    // and the user told why, once per document.
    void paintOverBudget(QPainter& painter, const QRect& target, const TXBKpicture& picture);
    bool startAnimation(const std::shared_ptr<const TXBKpicture>& picture);
    // Shows the warning once the paint is over.
    void postWarning(std::string notice);
    TMyyZona* newZone();
    void showNewZone(TMyyZona* zone);
    void setHint(std::string hint);
    void updateFocusPolicy();
    void scaleZones();

    std::shared_ptr<const TXBKpicture> m_animatedGif;
    // The movie reads the GIF's bytes through the buffer: both outlive it.
    QByteArray m_movieBytes;
    QBuffer m_movieBuffer;
    std::unique_ptr<QMovie> m_movie;
    // Counts the playing movie in the document's picture budget.
    std::shared_ptr<const void> m_movieHold;
    bool m_painting = false;
    bool m_hover = false;
    TXBKoggetto* m_linkObject = nullptr;
    QList<TMyyZona*> m_zones;
    bool m_noPaint = false;
    // Set once a paint of its line placed the view.
    bool m_placed = false;
    std::string m_hint;
    // The picture the layout took its size from.
    std::shared_ptr<const TXBKpicture> m_sizedPicture;
    // The first frame of the picture last drawn still.
    std::shared_ptr<const TXBKpicture> m_stillPicture;
    QImage m_stillImage;
    // Set while a zone's deletion re-places the handles: that is no resize.
    bool m_replacingHandles = false;
};

} // namespace kq
