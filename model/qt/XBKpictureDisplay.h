#pragma once
// The image control of the picture previews: shows a copy of a picture from
// the top-left corner, whole: at its natural size when it fits, else scaled
// down to fit keeping its proportions, or stretched over the whole control
// when asked; GIFs animate unless the picture is shown as a background.

#include "model/XBKpicture.h"

#include <QTimer>
#include <QWidget>

namespace kq {

class TXBKpictureDisplay : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool ShowAsSfondo READ ShowAsSfondo WRITE SetShowAsSfondo)

public:
    explicit TXBKpictureDisplay(QWidget* owner = nullptr);

    // Remembers the picture (not owned) and shows a copy of it; nothing shows
    // an empty control.
    void ShowPicture(const TXBKpicture* picture);
    const TXBKpicture* ShownPicture() const { return m_source; }
    // Copies the remembered picture again (after it changed).
    void RefreshPicture();

    bool ShowAsSfondo() const { return m_showAsSfondo; }
    void SetShowAsSfondo(bool value);

    // Stretched over the whole control instead of shown whole at most at
    // its natural size.
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool value);
    // Where the picture is drawn in the control; empty without a picture.
    QRect PictureRect() const;

    // The copy being shown, and the state of its animation.
    const TXBKpicture& Copy() const { return m_copy; }
    bool Animating() const { return m_timer.isActive(); }
    int CurrentFrame() const { return m_frame; }

    QSize sizeHint() const override;
    // A preview shrinks its picture rather than ask for its natural size.
    QSize minimumSizeHint() const override;

signals:
    // A double click with the left button: the dialogs choose a picture then.
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void takeCopy();
    void updateAnimation();
    void nextFrame();

    const TXBKpicture* m_source = nullptr;
    TXBKpicture m_copy;
    bool m_showAsSfondo = false;
    bool m_stretch = false;
    int m_frame = 0;
    QTimer m_timer;
};

// The same control under the name the image dialogs use.
class TAImageDisplay : public TXBKpictureDisplay {
    Q_OBJECT

public:
    using TXBKpictureDisplay::TXBKpictureDisplay;
};

} // namespace kq
