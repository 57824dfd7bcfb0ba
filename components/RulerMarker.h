#pragma once
// Where one marker of the paragraph ruler stands and where it is drawn,
// without a widget: the range it keeps to, the resistance before it leaves
// its range during a drag, and the pixel its left edge is drawn at.

namespace kq {

class RulerMarker {
public:
    static constexpr int kResistance = 8;
    static constexpr int kWidth = 11;
    static constexpr int kNone = -100;

    // 0 pointing down, 1 pointing up, 2 the box.
    int kind = 2;
    bool shadow = false;
    bool allowBelow = false;
    bool allowAbove = false;
    int top = 0;

    int Origin() const { return m_origin; }
    void SetOrigin(int origin) { m_origin = origin; }
    int Minimum() const { return m_minimum; }
    int Maximum() const { return m_maximum; }
    // A position outside the new range is set again.
    void SetMinimum(int value);
    void SetMaximum(int value);
    int Position() const { return m_position; }
    bool OutOfRange() const { return m_outOfRange; }
    int Resistance() const { return m_resistance; }
    // The x of its left edge in the ruler.
    int DrawnAt() const { return m_drawnAt; }

    // From the ruler's setters.
    void SetPosition(int value);
    // One mouse move of a drag: it sticks at a limit before it leaves.
    void MoveTo(int value);
    // Back on the nearest limit, when it has left its range.
    void ToNearestLimit();

private:
    void setOutOfRange(bool on);
    void resetOutside();

    int m_origin = 0;
    int m_minimum = 0;
    int m_maximum = 0;
    int m_position = 0;
    bool m_outOfRange = false;
    int m_resistance = kResistance;
    int m_drawnAt = -5;
};

} // namespace kq
