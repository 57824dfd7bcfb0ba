#pragma once
// A dockable toolbar that keeps apart the user's choice of showing it
// (VisibleMode) from the program switching it off in a mode (Disabled).

#include <QPixmap>
#include <QString>
#include <QToolBar>

namespace kq {

class TOzToolBar97 : public QToolBar {
    Q_OBJECT
    // The form localiser sets the toolbar's title through its caption.
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    enum TVisibleMode { vmEverInvisible, vmEverVisible, vmAuto };
    Q_ENUM(TVisibleMode)

    explicit TOzToolBar97(QWidget* parent = nullptr);

    TVisibleMode VisibleMode() const { return m_visibleMode; }
    // Applied even when unchanged.
    void SetVisibleMode(TVisibleMode mode);
    bool Disabled() const { return m_disabled; }
    // Ignored when unchanged.
    void SetDisabled(bool disabled);

    QString caption() const { return windowTitle(); }
    void setCaption(const QString& text) { setWindowTitle(text); }

    // The dock's picture, tiled from the window's corner so that it runs on
    // from the dock around the toolbar; none: the style's own panel.
    void SetBackgroundPicture(const QPixmap& picture);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void applyVisibility();

    TVisibleMode m_visibleMode = vmAuto;
    bool m_disabled = false;
    QPixmap m_background;
};

} // namespace kq
