#pragma once
// A tiny HTTP server on 127.0.0.1 for the tests of web requests: it keeps
// the head of every request it gets and answers each with one status and
// an empty body, or, with status 0, never answers (until answerWaiting).

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <map>
#include <string>
#include <vector>

namespace kq::test {

class TestHttpServer {
public:
    explicit TestHttpServer(int status = 200) : m_status(status)
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                accept(socket);
        });
    }

    // A port on 127.0.0.1 where nobody listens: connections are refused.
    static quint16 refusedPort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        return probe.serverPort();
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_server.serverPort()); }
    void setStatus(int status) { m_status = status; }

    // Every request's head, up to its blank line, in arrival order.
    const std::vector<std::string>& heads() const { return m_heads; }
    // The first line of every request.
    std::vector<std::string> requestLines() const
    {
        std::vector<std::string> lines;
        for (const std::string& head : m_heads)
            lines.push_back(head.substr(0, head.find("\r\n")));
        return lines;
    }

    // Runs the event loop until count requests came, or ms passed.
    bool waitForRequests(size_t count, int ms = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (m_heads.size() < count && clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return m_heads.size() >= count;
    }

    // Answers the requests still waiting (status 0 keeps them waiting).
    void answerWaiting(int status)
    {
        for (const QPointer<QTcpSocket>& socket : m_waiting)
            if (socket && socket->state() == QAbstractSocket::ConnectedState)
                answer(*socket, status);
        m_waiting.clear();
    }

private:
    void accept(QTcpSocket* socket)
    {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray& buffer = m_buffers[socket];
            buffer += socket->readAll();
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            m_heads.push_back(buffer.left(end + 2).toStdString());
            buffer.remove(0, end + 4);
            if (m_status == 0)
                m_waiting.push_back(socket);
            else
                answer(*socket, m_status);
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    static void answer(QTcpSocket& socket, int status)
    {
        socket.write("HTTP/1.1 " + QByteArray::number(status) +
                     " Test\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket.flush();
        socket.disconnectFromHost();
    }

    QTcpServer m_server;
    int m_status;
    std::vector<std::string> m_heads;
    std::map<QTcpSocket*, QByteArray> m_buffers;
    std::vector<QPointer<QTcpSocket>> m_waiting;
};

} // namespace kq::test
