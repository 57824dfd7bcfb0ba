#include "components/qt/TOzWebThread.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QUrl>

namespace kq {

namespace {

// "HTTP/1.x NNN ...": the status, or 0 when the line is not a status line.
int statusOf(const QByteArray& line)
{
    if (!line.startsWith("HTTP/"))
        return 0;
    const qsizetype blank = line.indexOf(' ');
    if (blank < 0 || line.size() < blank + 4)
        return 0;
    int status = 0;
    for (qsizetype i = blank + 1; i < blank + 4; ++i) {
        const char c = line[i];
        if (c < '0' || c > '9')
            return 0;
        status = status * 10 + (c - '0');
    }
    return status;
}

} // namespace

TOzWebThread* TOzWebThread::Create(const std::string& address, QObject& owner, std::function<void()> handler,
                                   int timeoutMs)
{
    // Encoded already: taken as it stands, nothing is encoded twice.
    const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != "http" && url.scheme() != "https"))
        return nullptr;
    auto* request = new TOzWebThread(owner, std::move(handler));
    request->start(url, timeoutMs);
    return request;
}

TOzWebThread::TOzWebThread(QObject& owner, std::function<void()> handler)
    : QObject(&owner), m_handler(std::move(handler))
{
    m_timeout.setSingleShot(true);
}

TOzWebThread::~TOzWebThread()
{
    // The owner is going: the reply must not reach a handler bound to it.
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void TOzWebThread::start(const QUrl& url, int timeoutMs)
{
    const bool secure = url.scheme() == "https";
    QByteArray target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (!target.startsWith('/'))
        target.prepend('/');
    // One GET: a redirect is not followed, its status is not a success.
    m_request = "GET " + target + " HTTP/1.1\r\nHost: "
                + url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1()
                + "\r\nUser-Agent: " + kUserAgent + "\r\nConnection: close\r\n\r\n";
    const quint16 port = quint16(url.port(secure ? 443 : 80));
    if (secure) {
        auto* socket = new QSslSocket(this);
        m_socket = socket;
        connect(socket, &QSslSocket::encrypted, this, [this] { m_socket->write(m_request); });
        connect(socket, &QSslSocket::sslErrors, this, [this] { end(false); });
        socket->connectToHostEncrypted(url.host(), port);
    } else {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QTcpSocket::connected, this, [this] { m_socket->write(m_request); });
        m_socket->connectToHost(url.host(), port);
    }
    // Qt takes no more from the connection than the status line needs.
    m_socket->setReadBufferSize(4 * kMaxStatusLine);
    connect(m_socket, &QTcpSocket::readyRead, this, &TOzWebThread::readStatus);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] { end(false); });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] { end(false); });
    connect(&m_timeout, &QTimer::timeout, this, [this] { end(false); });
    m_timeout.start(timeoutMs);
}

void TOzWebThread::readStatus()
{
    if (m_ended || !m_socket)
        return;
    // Only what the status line may take is read; the rest is never asked for.
    const QByteArray piece = m_socket->read(kMaxStatusLine + 1 - m_line.size());
    m_line += piece;
    const qsizetype lineEnd = m_line.indexOf('\n');
    if (lineEnd >= 0)
        end(statusOf(m_line.left(lineEnd)) / 100 == 2);
    else if (m_line.size() > kMaxStatusLine)
        end(false);
}

void TOzWebThread::end(bool success)
{
    if (m_ended)
        return;
    m_ended = true;
    m_timeout.stop();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
    }
    deleteLater();
    if (!success || !m_handler)
        return;
    try {
        m_handler();
    } catch (...) {
        // Silent like every other failure: the sign-up is tried again at the next start.
    }
}

} // namespace kq
