#pragma once
// The caret of a text box (one for editing, one for dropping) and the one
// blink timer of the program. The caret never draws outside painting: it
// keeps its blink phase and its rectangle, asks the box to repaint that
// rectangle, and the box's paint inverts it.

#include "editor/TXBKPos.h"

#include <QPointer>
#include <QRect>
#include <QTimer>

namespace kq {

class BoxPage;
class TXBKbox;
class TXBKcursor;

// The single 500 ms timer every caret shares: it is bound to the caret of
// the box being edited, so only one caret blinks at a time. It lives as a
// child of the application and goes with it.
class CaretBlinkTimer : public QTimer {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 500;

    // The timer, nullptr until a caret was first activated.
    static CaretBlinkTimer* Find();
    static CaretBlinkTimer* FindOrCreate();

    TXBKcursor* Bound() const { return m_bound; }
    void Bind(TXBKcursor* caret);
    void Unbind();
    // One tick of the bound caret, as the timer gives it; nothing when the
    // timer is stopped.
    void Fire();

private:
    explicit CaretBlinkTimer(QObject* parent);
    QPointer<TXBKcursor> m_bound;
};

class TXBKcursor : public QObject {
    Q_OBJECT
public:
    explicit TXBKcursor(TXBKbox* box);
    ~TXBKcursor() override;

    void SetActive(bool on);
    bool Active() const { return m_visible; }
    // Stores the position (negative indices become 0) and, when it has a
    // line height, moves the caret there; scroll brings it into view.
    void SetPosition(const TXBKPos& pos, bool scroll);
    void MoveTo(const TXBKPos& pos) { SetPosition(pos, true); }
    void PlaceAt(const TXBKPos& pos) { SetPosition(pos, true); }
    void StorePosition(const TXBKPos& pos) { m_position = pos; }
    const TXBKPos& Position() const { return m_position; }
    // Paragraph and character of the position, negatives as 0.
    std::pair<std::int32_t, std::int32_t> GetIndex() const;

    void KeepInView();
    void ScrollIntoView();
    // Shows the caret's line about 25 pixels below the view's top.
    void ScrollToTop();
    int KeepInViewTicks() const { return m_keepInView; }

    // Toggles the blink phase and repaints the caret's rectangle, when the
    // blink timer runs for this caret.
    void DrawCaret();
    void BlinkTick();

    // The rectangle the box inverts, empty while the caret is hidden.
    QRect PaintedRect() const;
    QRect Rect() const { return m_rect; }
    bool PhaseOn() const { return m_phaseOn; }
    bool BoundToTimer() const { return m_bound; }

private:
    bool timerRunsForMe() const;
    void erase();
    bool boxTakesCaret() const;

    TXBKbox* m_box;
    bool m_bound = false;
    bool m_visible = false;
    int m_keepInView = 0;
    TXBKPos m_position;
    QRect m_rect;
    bool m_phaseOn = false;
};

} // namespace kq
