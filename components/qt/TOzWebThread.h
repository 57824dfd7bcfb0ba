#pragma once
// One HTTP GET in the background: the completion handler runs on the main
// thread, and only after the server answered with a 2xx status. Every
// failure (no network, refused, non-2xx, time-out) is silent. The request
// belongs to the object that started it: when that object goes, the request
// is aborted and the handler never runs.
//
// The status is all that counts: only the reply's status line is read (at
// most kMaxStatusLine bytes), then the connection is closed, so neither a
// long body nor an endless header costs memory or time; the time-out closes
// it whatever the server does.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <string>

class QTcpSocket;
class QUrl;

namespace kq {

class TOzWebThread : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 30000;
    static constexpr const char* kUserAgent = "Quorin";
    static constexpr int kMaxStatusLine = 1024;

    // Starts the request at once; the caller keeps no reference (the answer
    // may be kept to abort early). The object frees itself when the request
    // ends. address is already URL-encoded; one that is not an http or https
    // address sends nothing and answers nullptr.
    static TOzWebThread* Create(const std::string& address, QObject& owner, std::function<void()> handler,
                                int timeoutMs = kTimeoutMs);
    ~TOzWebThread() override;

private:
    TOzWebThread(QObject& owner, std::function<void()> handler);
    void start(const QUrl& url, int timeoutMs);
    void readStatus();
    void end(bool success);

    std::function<void()> m_handler;
    QPointer<QTcpSocket> m_socket;
    QByteArray m_request;
    QByteArray m_line;
    QTimer m_timeout;
    bool m_ended = false;
};

} // namespace kq
