/*
 * Checks a web request that sends one GET, looks only at the status and calls a handler on
 * success, and then the test for being online. Requests run against small servers on this machine,
 * so the tests have to keep the event loop turning until the request has ended. A request belongs
 * to the owner passed to it and deletes itself when done; a QPointer that turns null is how the
 * tests see the end. Calls counts what reached the handler, and the endless server shows that
 * reading stops after the status line.
 */
#include "components/qt/OnlineProbe.h"
#include "components/qt/TOzWebThread.h"

#include "tests/support/TestHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace kq {
namespace {

using test::TestHttpServer;

// Lets the event loop run until done holds or ms passed.
template <class Done>
bool runUntil(Done done, int ms)
{
    // Each round handles events for at most about 10 ms before done is asked again. It is asked
    // once more at the end, so a condition met in the last round still counts.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The handler keeps a pointer to this object, so it has to outlive each request that may still
// answer. onMainThread starts true and stays so without a call, so it means something only
// together with count.
struct Calls {
    int count = 0;
    bool onMainThread = true;
    std::function<void()> handler()
    {
        return [this] {
            ++count;
            // One call on another thread makes this false for good; later calls on the main thread
            // cannot hide it.
            onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        };
    }
};

TEST(TOzWebThread, SendsOneGetWithTheUserAgentAndNoBody)
{
    TestHttpServer server(200);
    QObject owner;
    Calls calls;
    // The address is already escaped: a percent sign escaped again, or a plus turned into a space,
    // would show in the request line.
    TOzWebThread::Create(server.base() + "/1w/ml_w.dll?ac=1&si=7&ml=a@b.it&fname=NICCOL%c3%92&lname=MARIA+LUISA",
                         owner, calls.handler());
    ASSERT_TRUE(server.waitForRequests(1));
    ASSERT_TRUE(runUntil([&] { return calls.count > 0; }, 5000));
    const std::string& head = server.heads().front();
    // Nothing decoded or re-encoded; Qt writes the escapes' hex digits in
    // upper case, the same octets to any server.
    EXPECT_EQ(server.requestLines().front(),
              "GET /1w/ml_w.dll?ac=1&si=7&ml=a@b.it&fname=NICCOL%C3%92&lname=MARIA+LUISA HTTP/1.1");
    EXPECT_NE(head.find("\r\nUser-Agent: Quorin\r\n"), std::string::npos) << head;
    EXPECT_EQ(head.find("Content-Length"), std::string::npos) << head;
    // One more turn of the event loop gives a second, unwanted request the chance to show up.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.heads().size(), 1u);
}

struct StatusCase {
    int status; // 0: the server never answers
    // Used as a flag: not 0 sends the request to a port that refuses connections, and the status
    // then plays no part.
    int refused;
    int expectedCalls;
};

class WebStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(WebStatus, OnlyASuccessCallsTheHandlerOnceOnTheMainThread)
{
    const StatusCase c = GetParam();
    TestHttpServer server(c.status);
    const std::string base = c.refused ? "http://127.0.0.1:" + std::to_string(TestHttpServer::refusedPort())
                                       : server.base();
    QObject owner;
    Calls calls;
    // The time-out of 500 ms is what ends the request to the server that never answers, well
    // within the 5 seconds waited below.
    QPointer<TOzWebThread> request = TOzWebThread::Create(base + "/x", owner, calls.handler(), 500);
    // The request frees itself when it ends: on an answer, a refusal or the time-out.
    ASSERT_TRUE(runUntil([&] { return request.isNull(); }, 5000));
    // A second call still queued would be delivered here and spoil the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls.count, c.expectedCalls);
    EXPECT_TRUE(calls.onMainThread);
}

// Codes from 200 to 299 count as success. The 301 is not followed and calls nothing, like the
// errors, the refusal and the silence.
INSTANTIATE_TEST_SUITE_P(TOzWebThread, WebStatus,
                         testing::Values(StatusCase{200, 0, 1}, StatusCase{204, 0, 1}, StatusCase{299, 0, 1},
                                         StatusCase{301, 0, 0}, StatusCase{404, 0, 0}, StatusCase{500, 0, 0},
                                         StatusCase{200, 1, 0}, StatusCase{0, 0, 0}),
                         [](const testing::TestParamInfo<StatusCase>& info) {
                             // The refused case carries status 200 as well, so it is named first;
                             // otherwise two cases would be called Status200, and test names must
                             // be unique.
                             if (info.param.refused)
                                 return std::string("Refused");
                             return info.param.status ? "Status" + std::to_string(info.param.status)
                                                      : std::string("NeverAnswers");
                         });

// A server on 127.0.0.1 that answers every request with a head and then
// sends without end, a megabyte at a time as the connection takes it,
// counting what it sent until the other side closes.
class EndlessServer {
public:
    EndlessServer(QByteArray head, QByteArray filler) : m_head(std::move(head)), m_filler(std::move(filler))
    {
        m_server.listen(QHostAddress::LocalHost);
        // The server listens on a free port chosen by the system, which base() reads back. Its
        // handlers use this object's members, so it must stay alive while connections are served.
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_request += socket->readAll();
                    // A request may arrive in pieces, so they are collected until the empty line
                    // that ends its head. The flag keeps later data from starting a second answer.
                    if (!m_answering && m_request.contains("\r\n\r\n")) {
                        m_answering = true;
                        send(*socket, m_head);
                        feed(*socket);
                    }
                });
                // Whenever the connection has taken some bytes, feed tops the queue up again; this
                // is what makes the answer endless without a loop of its own.
                QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { feed(*socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] { m_closed = true; });
                QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [this] { m_closed = true; });
            }
        });
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_server.serverPort()); }
    bool closed() const { return m_closed; }
    std::int64_t sent() const { return m_sent; }

private:
    void send(QTcpSocket& socket, const QByteArray& bytes)
    {
        // The count covers what was handed to the socket, including bytes still waiting in its
        // buffer.
        if (socket.state() == QAbstractSocket::ConnectedState)
            m_sent += socket.write(bytes);
    }
    void feed(QTcpSocket& socket)
    {
        // Without a filler there is nothing to repeat, and the division below would be by zero.
        if (m_filler.isEmpty())
            return;
        // A filler of 16 bytes is repeated 65536 times to make one megabyte; one longer than that
        // is still sent once.
        const QByteArray piece = m_filler.repeated(std::max<qsizetype>(1, (1 << 20) / m_filler.size()));
        // Stops as soon as a megabyte is waiting, so memory stays bounded however slowly the other
        // side reads.
        while (!m_closed && socket.state() == QAbstractSocket::ConnectedState && socket.bytesToWrite() < (1 << 20))
            send(socket, piece);
    }

    QTcpServer m_server;
    QByteArray m_head;
    QByteArray m_filler;
    QByteArray m_request;
    bool m_answering = false;
    bool m_closed = false;
    std::int64_t m_sent = 0;
};

struct EndlessCase {
    const char* name;
    const char* head;
    const char* filler; // sent without end after the head; "" sends nothing more
    int timeoutMs;
    int expectedCalls;
};

TEST(TOzWebThread, OnlyTheStatusLineIsReadAndTheConnectionClosedAfterIt)
{
    // Four cases get a time-out of 600 seconds but are waited for only 20, so they pass only if
    // the request ends by what it read. The last one sends half a status line and then nothing,
    // and must end at its 300 ms. An endless status line is no success, even with 200 already in
    // it.
    const std::vector<EndlessCase> cases = {
        {"endless body", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n", "0123456789abcdef", 600000, 1},
        {"endless header line", "HTTP/1.1 200 OK\r\nX-Lungo: ", "a", 600000, 1},
        {"endless status line", "HTTP/1.1 200 ", "a", 600000, 0},
        {"no status line at all", "", "<html>\r\n", 600000, 0},
        {"status line never ends", "HTTP/1.1 2", "", 300, 0},
    };
    for (const EndlessCase& c : cases) {
        SCOPED_TRACE(c.name);
        EndlessServer server(QByteArray(c.head), QByteArray(c.filler));
        QObject owner;
        Calls calls;
        QPointer<TOzWebThread> request = TOzWebThread::Create(server.base() + "/x", owner, calls.handler(), c.timeoutMs);
        ASSERT_FALSE(request.isNull());
        // Ended by what it read, or at its time-out, never by the server.
        ASSERT_TRUE(runUntil([&] { return request.isNull(); }, 20000));
        QCoreApplication::processEvents();
        EXPECT_EQ(calls.count, c.expectedCalls);
        EXPECT_TRUE(runUntil([&] { return server.closed(); }, 5000));
        // What the connection held when it was closed; the server sends as
        // fast as it is taken.
        EXPECT_LT(server.sent(), std::int64_t(64) << 20);
    }
}

TEST(TOzWebThread, AnAnswerAfterTheOwnerIsGoneReachesNoHandler)
{
    TestHttpServer server(0);
    Calls calls;
    QPointer<TOzWebThread> request;
    {
        // The owner lives only in this block, and the request has reached the server before it
        // goes, so it is destroyed while an answer is still awaited.
        auto owner = std::make_unique<QObject>();
        request = TOzWebThread::Create(server.base() + "/x", *owner, calls.handler());
        ASSERT_TRUE(server.waitForRequests(1));
    }
    // The request went with its owner, without waiting for the server.
    EXPECT_TRUE(request.isNull());
    server.answerWaiting(200);
    // The condition is never met, so this simply runs the event loop for 300 ms, time enough for a
    // late answer to arrive.
    runUntil([] { return false; }, 300);
    EXPECT_EQ(calls.count, 0);
}

TEST(TOzWebThread, WhatIsNotAWebAddressSendsNothing)
{
    QObject owner;
    Calls calls;
    for (const char* address : {"", "/1w/ml_w.dll?ac=1", "http://", "not an address", "file:///etc/passwd",
                                "ftp://127.0.0.1/x"})
        EXPECT_EQ(TOzWebThread::Create(address, owner, calls.handler()), nullptr) << address;
    // A refused address leaves no half-made request behind in the owner.
    EXPECT_TRUE(owner.children().isEmpty());
}

struct ProbeCase {
    const char* what;
    QList<QHostAddress> addresses;
    bool networkOnline;
    bool online;
};

// Only the first address in the list decides: loopback first means offline even if another
// follows. A network that reports itself online overrides the addresses, and IsOnlineByRas goes by
// that report alone.
TEST(OnlineProbe, LoopbackAddressesAreOfflineUnlessTheNetworkSaysOtherwise)
{
    const QHostAddress ubuntuHost("127.0.1.1");
    const QHostAddress lan("192.168.1.20");
    const std::vector<ProbeCase> cases = {
        {"only 127.0.1.1, no network information", {ubuntuHost}, false, false},
        {"only 127.0.0.1", {QHostAddress("127.0.0.1")}, false, false},
        {"only ::1", {QHostAddress("::1")}, false, false},
        {"no address at all", {}, false, false},
        {"a non-loopback address", {lan}, false, true},
        {"an IPv6 address", {QHostAddress("2001:db8::5")}, false, true},
        {"loopback first, then another", {ubuntuHost, lan}, false, false},
        {"another first, then loopback", {lan, ubuntuHost}, false, true},
        {"loopback, network online", {ubuntuHost}, true, true},
    };
    for (const ProbeCase& c : cases) {
        const OnlineProbe probe{[&] { return c.addresses; }, [&] { return c.networkOnline; }};
        EXPECT_EQ(IsOnline(probe), c.online) << c.what;
        EXPECT_EQ(IsOnlineByRas(probe), c.networkOnline) << c.what;
    }
    // A probe with neither function set answers offline instead of calling an empty function.
    EXPECT_FALSE(IsOnline(OnlineProbe{}));
}

} // namespace
} // namespace kq
