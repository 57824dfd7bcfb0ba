#include "editor/qt/QtMediaPlayback.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoWidget>

#include <algorithm>

namespace kq {

namespace {

// How far the step buttons move, in milliseconds.
constexpr qint64 kStepMilliseconds = 1000;

MediaError errorOf(QMediaPlayer::Error error, const QString& text)
{
    switch (error) {
    case QMediaPlayer::NoError: return {};
    case QMediaPlayer::FormatError: return {MediaFailure::NoPlayer, text.toStdString()};
    case QMediaPlayer::ResourceError: return {MediaFailure::Busy, text.toStdString()};
    default: return {MediaFailure::Other, text.toStdString()};
    }
}

// A video's window may be the one being activated when the page that shows
// it is built again from the activation's own events (a caption given up as
// the dialog loses the focus): freed there, Qt reads it after the handler.
// It waits, hidden, in its window until the event loop is back.
void retire(QWidget* video)
{
    if (!video)
        return;
    video->hide();
    if (QWidget* display = video->parentWidget(); display && !display->isWindow())
        video->setParent(display->window());
    video->deleteLater();
}

} // namespace

QtMediaPlayback::QtMediaPlayback(bool allowed) : m_allowed(allowed) {}

// The player goes before the video widget it draws into.
QtMediaPlayback::~QtMediaPlayback()
{
    m_player.reset();
    retire(m_video.data());
}

bool QtMediaPlayback::ensurePlayer()
{
    if (m_player || !m_allowed)
        return m_allowed;
    auto player = std::make_unique<QMediaPlayer>();
    if (!player->isAvailable()) {
        m_allowed = false;
        return false;
    }
    player->setAudioOutput(new QAudioOutput(player.get()));
    QObject::connect(player.get(), &QMediaPlayer::mediaStatusChanged, player.get(),
                     [this](QMediaPlayer::MediaStatus status) {
                         // Answered after the player's own signal ends: the
                         // answer plays again or closes the player.
                         if (status == QMediaPlayer::EndOfMedia)
                             QMetaObject::invokeMethod(m_player.get(), [this] { NotifyEndOfMedia(); }, Qt::QueuedConnection);
                     });
    QObject::connect(player.get(), &QMediaPlayer::errorOccurred, player.get(),
                     [this](QMediaPlayer::Error error, const QString& text) {
                         m_lastError = errorOf(error, text);
                         if (m_lastError.failure != MediaFailure::None)
                             QMetaObject::invokeMethod(
                                 m_player.get(), [this, e = m_lastError] { NotifyFailed(e); }, Qt::QueuedConnection);
                     });
    m_player = std::move(player);
    if (m_video)
        m_player->setVideoOutput(m_video.data());
    return true;
}

MediaError QtMediaPlayback::Open(const QString& file)
{
    if (!ensurePlayer())
        return m_lastError = {MediaFailure::NoPlayer, "playback unavailable"};
    m_lastError = {};
    m_player->setSource(QUrl::fromLocalFile(file));
    return m_lastError = errorOf(m_player->error(), m_player->errorString());
}

void QtMediaPlayback::Close()
{
    if (!m_player)
        return;
    if (stopWouldWait()) {
        dropPlayer();
        return;
    }
    m_player->stop();
    m_player->setSource(QUrl());
}

bool QtMediaPlayback::stopWouldWait() const
{
    if (m_player->playbackState() == QMediaPlayer::StoppedState)
        return false;
    if (m_player->error() != QMediaPlayer::NoError)
        return true;
    switch (m_player->mediaStatus()) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
    case QMediaPlayer::EndOfMedia: return false;
    default: return true;
    }
}

void QtMediaPlayback::dropPlayer()
{
    // The video widget stays for the next player.
    m_player->setVideoOutput(nullptr);
    m_player.reset();
}

void QtMediaPlayback::Play()
{
    if (m_player)
        m_player->play();
}

void QtMediaPlayback::Pause()
{
    if (m_player)
        m_player->pause();
}

void QtMediaPlayback::Stop()
{
    if (!m_player)
        return;
    if (!stopWouldWait()) {
        m_player->stop();
        return;
    }
    // A media that failed plays nothing; one still loading is loaded again
    // on a fresh player, stopped.
    const bool failed = m_player->error() != QMediaPlayer::NoError;
    const QUrl source = m_player->source();
    dropPlayer();
    if (!failed && ensurePlayer())
        m_player->setSource(source);
}

void QtMediaPlayback::Step(bool forward)
{
    if (!m_player)
        return;
    const qint64 to = m_player->position() + (forward ? kStepMilliseconds : -kStepMilliseconds);
    m_player->setPosition(std::clamp<qint64>(to, 0, std::max<qint64>(m_player->duration(), 0)));
}

MediaMode QtMediaPlayback::Mode() const
{
    if (!m_player)
        return MediaMode::NotReady;
    switch (m_player->playbackState()) {
    case QMediaPlayer::PlayingState: return MediaMode::Playing;
    case QMediaPlayer::PausedState: return MediaMode::Paused;
    default: return MediaMode::Stopped;
    }
}

void QtMediaPlayback::SetDisplay(QWidget* display, const QRect& area)
{
    if (!m_allowed)
        return;
    if (!display || area.isEmpty()) {
        if (m_video)
            m_video->hide();
        return;
    }
    if (m_video && m_video->parentWidget() != display) {
        if (m_player)
            m_player->setVideoOutput(nullptr);
        retire(m_video.data());
        m_video.clear();
    }
    if (!m_video) {
        // The video draws into a native window. Widgets beside a native
        // one stay alien: a native toolbar keeps its window through
        // floating and docking, and is then flushed by its own backing
        // store and by the main window's.
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
        m_video = new QVideoWidget(display);
        // The video's native window must not turn the page's frames into
        // native windows too: those go with the page, in place.
        m_video->setAttribute(Qt::WA_DontCreateNativeAncestors);
        for (QWidget* child : m_video->findChildren<QWidget*>())
            child->setAttribute(Qt::WA_DontCreateNativeAncestors);
        // Clicks on the video belong to the view.
        m_video->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (m_player)
            m_player->setVideoOutput(m_video.data());
    }
    m_video->setGeometry(area);
    m_video->show();
}

MediaServices QtMediaServices()
{
    MediaServices services;
    services.makePlayback = [] { return std::make_unique<QtMediaPlayback>(); };
    return services;
}

} // namespace kq
