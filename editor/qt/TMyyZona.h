#pragma once
// One clickable zone of a placed picture: a transparent child of the image
// view carrying a link of its own. It paints nothing; while the image is
// selected its outline and handles show it. The author moves and sizes it
// with the mouse (each change an undo step on the image), the reader clicks
// it to follow its link.

#include "model/ZoneRecords.h"
#include "editor/qt/TDragCustomControl.h"
#include "editor/qt/ZoneClipboard.h"

#include <QMenu>
#include <QPointer>

#include <cstdint>
#include <string>

namespace kq {

class TMyyImage;
class TXBKCustomFrameSet;
class TXBKoggetto;

// The message the zone posts to its image for the Delete key (WParam: the
// zone).
inline constexpr int kMsgDeleteZone = 0xAE6D;

class TMyyZona : public TDragCustomControl, public ZoneClipboard {
    Q_OBJECT
public:
    static constexpr int kNewZoneSize = 30;

    explicit TMyyZona(TMyyImage* image);

    TMyyImage* Image() const;
    ZoneRecord GetZoneRecord() const;
    // Takes the link the page resolves the record's reference to and the
    // record's rectangle; only on an image shown by a page.
    void SetZoneRecord(const ZoneRecord& record);
    // A zone without a link gets what the page resolves reference 0 to.
    void SetLinkObject(TXBKoggetto* object);
    TXBKoggetto* LinkObject() const { return m_linkObject; }
    const std::string& Hint() const { return m_hint; }

    void MoveToFront();
    void MoveToBack();
    void FollowLink();
    // The frame set's cut, copy and paste reach the zone through these.
    void CopyToClipboard() override;
    void DeleteFromImage() override;
    bool PasteIntoImage() override;

    void SetSelected(bool value) override;
    void SetReadOnly(bool value) override;
    void Activate() override;
    void BeginResize() override;
    void EndResize() override;
    bool IsOpaque() const override { return false; }

    std::int32_t RecordIndex() const { return m_recordIndex; }
    void SetRecordIndex(std::int32_t index) { m_recordIndex = index; }
    bool Moving() const { return m_moving; }
    void SetPopupMenu(QMenu* menu) { m_popup = menu; }

protected:
    bool ReportsEditEvents() const override { return false; }
    void paintEvent(QPaintEvent*) override {}
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    TXBKCustomFrameSet* frameSet();
    void setHint(std::string hint);
    void takeFocus();
    void moveInList(bool front);

    std::int32_t m_recordIndex = -1;
    bool m_swallowRelease = false;
    bool m_hintSet = false;
    TXBKoggetto* m_linkObject = nullptr;
    bool m_moving = false;
    bool m_armed = false;
    bool m_leftPressed = false;
    QPoint m_pressPoint;
    QPoint m_grabPoint;
    std::string m_hint;
    QPointer<QMenu> m_popup;
};

} // namespace kq
