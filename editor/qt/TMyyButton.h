#pragma once
// The form button: a plain push button with its caption, or a picture that
// works as a button. Its click follows the link in viewing mode; a reset
// button then puts the fields of its form back to their stored values.

#include "editor/qt/TMyyVisual.h"

#include <QImage>
#include <QPushButton>

namespace kq {

class TMyyButton : public TMyyVisual {
    Q_OBJECT
public:
    explicit TMyyButton(QWidget* parent = nullptr);

    QPushButton* Button() const { return m_button; }
    bool PlainButton() const;

    void InitFromObject() override;
    void UpdateFromObject() override;
    void SetAvailableWidth(std::int32_t width) override;
    bool IsOpaque() const override;
    void BeginResize() override;
    void EndResize() override;
    void ButtonAction();
    // The button's link followed through its frame set; nothing without one.
    void FollowLink();

protected:
    void paintEvent(QPaintEvent* e) override;
    void Click() override { ButtonAction(); }
    void DblClick() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void resetForm();
    TXBKoggetto* pictureObject() const;

    QPushButton* m_button;
    QImage m_picture;
    bool m_pictureOpaque = true;
};

} // namespace kq
