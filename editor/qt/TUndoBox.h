#pragma once
// The drop-down under the undo button: the captions of the steps, newest
// first, of which the user picks the newest few to undo at once. It is a
// popup that shows and returns; its closing reports what was chosen.

#include "editor/TXBKbackup.h"

#include <QListWidget>
#include <QPointer>

#include <functional>
#include <memory>

namespace kq {

class TXBKundoList;

class TUndoBox : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 200;
    static constexpr int kMaxRows = 10;

    explicit TUndoBox(QWidget* owner);
    ~TUndoBox() override;

    // Shows the box at the screen point, the first item selected.
    void Popup(const QPoint& screenPoint);
    // Hides the box; it reports once.
    void CloseBox();

    QWidget* Anchor() const { return m_anchor; }
    void SetAnchor(QWidget* anchor) { m_anchor = anchor; }
    bool Accepted() const { return m_accepted; }
    // Items selected from the first up to the first unselected one.
    int ChosenCount() const;

    // Called once when the box closes, with the number of steps chosen (0
    // when nothing was accepted).
    std::function<void(int)> onClosed;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void selectUpTo(int row);
    void trackMouse(const QPoint& pos);
    void report();

    QPointer<QWidget> m_anchor;
    bool m_tracking = false;
    bool m_accepted = false;
    bool m_reported = false;
};

// Sizes and places the box under its anchor, flipped to the anchor's left
// edge at the screen's right and above the anchor at its bottom.
void PlaceBox(TUndoBox& box, QWidget* anchor);

// Shows the steps of the list (choice 0: undo; any other: redo, which is
// always empty) under the anchor and returns the box, or nullptr when there
// is no anchor or nothing to list. The list is busy while the box is open.
// When the box is accepted, the chosen steps are undone (at most as many as
// the list still holds then) and `done` gets the control to focus; with
// nothing done it gets none.
TUndoBox* ShowStepsBox(const std::weak_ptr<TXBKundoList>& list, int choice, QWidget* anchor,
                       std::function<void(UndoFocus)> done);

} // namespace kq
