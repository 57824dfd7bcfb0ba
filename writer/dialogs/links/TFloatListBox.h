#pragma once
// A floating pick list opened under a button: double-click, Enter or a
// released mouse button accepts, Escape or losing the activation cancels.
// A pop-up window, so no loop waits for it: the choice comes as a signal.

#include <QListWidget>

namespace kq {

class TFloatListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TFloatListBox(QWidget* parent = nullptr);

    // Opens under anchor, at most 10 rows high and 200 pixels wide, kept on
    // the screen: right edges aligned, or above the anchor.
    void Popup(QWidget* anchor, const QStringList& items);

signals:
    void Chosen(int index, const QString& text);
    void Closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void accept();
    bool m_done = false;
};

} // namespace kq
