#pragma once
// The sizing decoration of a selected page control: eight 8x8 handles and
// four dotted outline bars, placed as siblings of the control. While a handle
// is dragged only an outline on an overlay shows; the control takes its new
// bounds when the button is released.

#include "editor/qt/TOzTransCustomControl.h"

#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace kq {

class TDragBorderGroup;
class DragOutline;

// Handle modes: 2 resizes; any other shows the handles and resizes nothing.
constexpr std::uint8_t kHandleShowOnly = 1;
constexpr std::uint8_t kHandleResize = 2;

// True while any handle is being dragged: paragraph painting leaves hidden
// embedded controls where they are meanwhile.
bool HandleDragActive();

class TDragBorder : public TTransMouseControl {
    Q_OBJECT
public:
    TDragBorder(TDragBorderGroup& group, QWidget* parent);

    void SetKind(std::uint8_t kind);
    std::uint8_t Kind() const { return m_kind; }
    void SetMode(std::uint8_t mode) { m_mode = mode; }
    std::uint8_t Mode() const { return m_mode; }
    void UpdatePosition();
    bool IsOpaque() const override { return !m_suppressed; }
    // Kept under the mouse but unpainted while its drag runs.
    void SetSuppressed(bool suppressed);
    bool Pressed() const { return m_pressed; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TDragBorderGroup& m_group;
    std::uint8_t m_kind = 0;
    std::uint8_t m_mode = kHandleShowOnly;
    bool m_pressed = false;
    bool m_suppressed = false;
    QRect m_pressRect;
    QPoint m_pressPoint;
};

class TBoxBorder : public TTransNoEventsControl {
    Q_OBJECT
public:
    TBoxBorder(TDragBorderGroup& group, QWidget* parent);

    void SetKind(std::uint8_t kind);
    std::uint8_t Kind() const { return m_kind; }
    void UpdatePosition();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TDragBorderGroup& m_group;
    std::uint8_t m_kind = 0;
};

class TDragBorderGroup : public QObject {
    Q_OBJECT
public:
    // The group belongs to the control it decorates.
    explicit TDragBorderGroup(QWidget* owner);
    ~TDragBorderGroup() override;

    std::function<void(TDragBorderGroup&)> OnBeginResize;
    std::function<void(TDragBorderGroup&)> OnEndResize;

    QWidget* Owner() const { return m_owner; }
    void SetMode(std::uint8_t mode);
    std::uint8_t Mode() const { return m_mode; }
    void SetBounds(int left, int top, int width, int height);
    QRect GetBoundsRect() const { return QRect(m_left, m_top, m_width, m_height); }
    void SetSelected(bool value);
    bool Selected() const { return m_selected; }
    void SetInSelection(bool value);
    bool InSelection() const { return m_inSelection; }
    void SetFrameShown(bool value);
    bool FrameShown() const { return m_frameShown; }
    void ShowHandles(bool show, bool enabled);
    void ShowBars(bool show);
    void PlaceHandles();
    void PlaceBars();
    void FreeHandles();
    void BringToFront();
    void SendToBack();
    void ShowOwner(bool value);
    void SetDragging(bool value, TDragBorder* handle = nullptr);
    // A dotted vertical line across `over` at x, on the same overlay as the
    // drag outline (a table column being resized); x < 0 removes it.
    void ShowTrackLine(QWidget* over, int x);
    bool Dragging() const { return m_dragging; }

    // The handles (kinds 1 to 8) and bars (1 to 4) while they exist.
    TDragBorder* Handle(int kind) const;
    TBoxBorder* Bar(int kind) const;

private:
    bool hasHandles() const { return bool(m_handles[0]); }
    bool hasBars() const { return bool(m_bars[0]); }
    void ownerBounds();

    QPointer<QWidget> m_owner;
    std::uint8_t m_mode = kHandleShowOnly;
    bool m_inSelection = false;
    bool m_selected = false;
    bool m_frameShown = false;
    bool m_dragging = false;
    std::array<QPointer<TBoxBorder>, 4> m_bars;
    std::array<QPointer<TDragBorder>, 8> m_handles;
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = -1;
    QPointer<DragOutline> m_outline;
    QPointer<DragOutline> m_trackLine;
    QPointer<TDragBorder> m_dragHandle;
};

} // namespace kq
