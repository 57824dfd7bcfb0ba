#pragma once
// A splitter panel that resizes its target, a neighbouring control placed
// on the same side, by dragging. While the drag runs a line on an overlay of
// the parent shows where the edge goes; the target takes its size when the
// button is released.

#include <QFrame>
#include <QPointer>

#include <cstdint>

namespace kq {

// Where a control lies in its parent (the splitter takes its target's).
enum class SplitAlign : std::uint8_t { None, Top, Bottom, Left, Right, Client };

class TWOzSplit : public QFrame {
    Q_OBJECT
public:
    explicit TWOzSplit(QWidget* parent = nullptr);
    ~TWOzSplit() override;

    // A target aligned none or client, nil or the splitter itself is not
    // taken: the splitter is left without target.
    virtual void SetTargetControl(QWidget* target, SplitAlign targetAlign);
    QWidget* TargetControl() const { return m_target; }
    SplitAlign Align() const { return m_align; }
    // Vertical: the splitter moves left and right.
    bool Vertical() const { return m_vertical; }

    void SetSizeable(bool value);
    bool Sizeable() const { return m_sizeable; }
    void SetMintargetlimit(std::uint32_t v) { m_minLimit = v; }
    std::uint32_t Mintargetlimit() const { return m_minLimit; }
    void SetMaxTargetLimit(std::uint32_t v) { m_maxLimit = v; }
    std::uint32_t MaxTargetLimit() const { return m_maxLimit; }
    bool Dragging() const { return m_dragging; }

    virtual void StartDrag();
    virtual void MoveDrag(int x, int y);
    virtual void EndDrag();
    // The target's size at the drag point, held within the limits.
    virtual int NewSize(bool& outOfRange) const;

signals:
    void OnBeginSplit();
    void OnMoveSplit();
    void OnEndingSplit();
    void OnEndSplit();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void UpdateCursor();

    QPointer<QWidget> m_target;
    SplitAlign m_align = SplitAlign::None;
    bool m_vertical = true;

private:
    void PlaceLine();

    bool m_sizeable = true;
    bool m_dragging = false;
    std::uint32_t m_minLimit = 0;
    std::uint32_t m_maxLimit = 0;
    QPoint m_dragPoint;
    QPointer<QWidget> m_line;
};

} // namespace kq
