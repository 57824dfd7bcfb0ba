#pragma once
// The view of a multimedia object (kind 24) and of a local data object
// (kind 13). Sounds and videos get an embedded player on the media file
// packed in the document, which in viewing mode can play by itself a set
// number of times; an instance of a custom component shows the input
// control its prototype chooses; a data object shows the icon of its
// sub-type. Viewing never changes the document: the count of plays left
// lives in the view.

#include "editor/qt/MediaServices.h"
#include "editor/qt/TMyMediaPlayer.h"
#include "editor/qt/TMyyVisual.h"

#include <QImage>
#include <QPointer>

#include <memory>

namespace kq {

class PlaceholderIconSet;

// The fixed messages of failed opens (two lines each).
extern const char* const kMediaNoPlayerMessage;
extern const char* const kMediaBusyMessage;

class TMyyMultimedia : public TMyyVisual {
    Q_OBJECT
public:
    explicit TMyyMultimedia(QWidget* parent = nullptr);
    ~TMyyMultimedia() override;

    // Given before the object is bound.
    void SetIcons(std::shared_ptr<const PlaceholderIconSet> icons) { m_icons = std::move(icons); }
    void SetMedia(MediaServices media) { m_media = std::move(media); }

    TMyMediaPlayer* Player() const { return m_player; }
    QWidget* EmbeddedControl() const { return m_control; }
    std::uint8_t InputType() const { return m_inputType; }
    // The icon's name, empty when none.
    const std::string& IconName() const { return m_iconName; }
    bool HasPicture() const { return !m_picture.isNull(); }
    // Plays left before the player stops repeating (-1: without end).
    std::int32_t RemainingCount() const { return m_remaining; }

    void InitFromObject() override;
    void UpdateFromObject() override;
    void SetAvailableWidth(std::int32_t width) override;
    void SetReadOnly(bool value) override;
    void BeginResize() override;
    void EndResize() override;
    std::string GetValue() override;
    void SetValue(const std::string& value) override;
    bool HiddenWhenReadOnly(bool readOnly) override;
    bool IsOpaque() const override { return false; }

    // The player reports the end of a play started with Notify on.
    void PlayerNotify();
    // A left release on the player.
    void PlayerMouseUp();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void DblClick() override;

private:
    std::uint8_t state() const;
    bool percent() const;
    int visibleHeight() const;
    TXBKoggetto* prototype() const;
    void makePlayer();
    void freePlayer();
    void freeControl();
    void openMedia();
    void reportOpenError(int code, const std::string& text);
    void sizeView();
    void sizeInput();
    void chooseDataIcon();
    // Video sizes: the view with the buttons above the video when shown.
    void placeDisplay();

    std::shared_ptr<const PlaceholderIconSet> m_icons;
    MediaServices m_media;
    std::string m_iconName;
    QImage m_picture;
    QPointer<TMyMediaPlayer> m_player;
    QPointer<QWidget> m_control;
    std::uint8_t m_inputType = 0;
    std::int32_t m_remaining = 0;
};

} // namespace kq
