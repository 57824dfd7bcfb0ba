#pragma once
// The page background painted between the two steps of a two-step load: the
// page's colour and its background picture, tiled, beneath where the text
// box will stand. It takes no mouse input.

#include <QImage>
#include <QWidget>

#include <cstdint>

namespace kq {

class TXBKoggetto;

class TXBKsfondo : public QWidget {
    Q_OBJECT
public:
    explicit TXBKsfondo(QWidget* parent = nullptr);

    std::int32_t BackgroundColour = 0;
    // The picture object (kind 5), or nullptr; its first frame is tiled.
    void SetPicture(TXBKoggetto* picture);
    TXBKoggetto* Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TXBKoggetto* m_picture = nullptr;
    QImage m_tile;
    bool m_opaque = true;
};

} // namespace kq
