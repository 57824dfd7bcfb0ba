#include "components/qt/TOzWebThread.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace kq {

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
    : QObject(&owner), m_handler(std::move(handler)), m_manager(new QNetworkAccessManager(this))
{
    m_timeout.setSingleShot(true);
}

TOzWebThread::~TOzWebThread()
{
    // The owner is going: the reply must not reach a handler bound to it.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void TOzWebThread::start(const QUrl& url, int timeoutMs)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(kUserAgent));
    // One GET: a redirect is not followed, its status is not a success.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &TOzWebThread::finished);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        if (m_reply)
            m_reply->abort(); // finished follows, with an error
    });
    m_timeout.start(timeoutMs);
}

void TOzWebThread::finished()
{
    m_timeout.stop();
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool success = m_reply->error() == QNetworkReply::NoError && status / 100 == 2;
    m_reply->deleteLater();
    m_reply = nullptr;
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
