#pragma once
// A pair of small arrow buttons, up above down, that step a number field.
// Clicking one focuses the field it serves; keys work on the pair itself
// when it has the focus.

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QToolButton;

namespace kq {

class TOzSpinButton : public QWidget {
    Q_OBJECT
public:
    explicit TOzSpinButton(QWidget* parent = nullptr);

    // A glyph of NumGlyphs images side by side: the first is shown, the
    // second (when there is one) while disabled. A null glyph shows the arrow.
    QPixmap UpGlyph() const { return m_upGlyph; }
    void SetUpGlyph(const QPixmap& glyph);
    int UpNumGlyphs() const { return m_upNumGlyphs; }
    void SetUpNumGlyphs(int count);
    QPixmap DownGlyph() const { return m_downGlyph; }
    void SetDownGlyph(const QPixmap& glyph);
    int DownNumGlyphs() const { return m_downNumGlyphs; }
    void SetDownNumGlyphs(int count);

    // The field a click focuses; null once that field is gone.
    QWidget* FocusControl() const { return m_focusControl; }
    void SetFocusControl(QWidget* control) { m_focusControl = control; }

    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool tabStop);

    QSize sizeHint() const override { return {20, 25}; }

    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }
    // The one Space clicks.
    QToolButton* FocusedButton() const { return m_focused; }

signals:
    void OnUpClick();
    void OnDownClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateGlyph(QToolButton* button, const QPixmap& glyph, int count, bool up);
    void pressed(QToolButton* button);
    void layoutButtons();

    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    QToolButton* m_focused = nullptr;
    QPixmap m_upGlyph;
    QPixmap m_downGlyph;
    int m_upNumGlyphs = 1;
    int m_downNumGlyphs = 1;
    QPointer<QWidget> m_focusControl;
    bool m_tabStop = false;
};

} // namespace kq
