#pragma once
// A dockable toolbar that keeps apart the user's choice of showing it
// (VisibleMode) from the program switching it off in a mode (Disabled).

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QToolBar>

#include <functional>

class QAction;
class QMenu;
class QToolButton;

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

    // Runs the action's command now or, when the action was chosen in a
    // toolbar's overflow menu, once that menu's event loop has returned. A
    // command that shows a toolbar lays the window out again at once, and Qt
    // then deletes the overflow menu while still inside it.
    static void RunOnceOverflowMenuIsDone(QAction& action, const std::function<void(QAction&)>& command);

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyVisibility();

    TVisibleMode m_visibleMode = vmAuto;
    bool m_disabled = false;
    QPixmap m_background;
    QToolButton* m_overflowButton = nullptr;
    // The overflow menu closing, for the rest of the event's handling, and
    // the event loop level it was shown at.
    QPointer<QMenu> m_closingMenu;
    int m_menuLoopLevel = 0;
};

} // namespace kq
