#include "components/qt/OnlineProbe.h"
#include "components/qt/TOzWebThread.h"

#include "tests/support/TestHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

struct Calls {
    int count = 0;
    bool onMainThread = true;
    std::function<void()> handler()
    {
        return [this] {
            ++count;
            onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        };
    }
};

TEST(TOzWebThread, SendsOneGetWithTheUserAgentAndNoBody)
{
    TestHttpServer server(200);
    QObject owner;
    Calls calls;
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
    QCoreApplication::processEvents();
    EXPECT_EQ(server.heads().size(), 1u);
}

struct StatusCase {
    int status; // 0: the server never answers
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
    QPointer<TOzWebThread> request = TOzWebThread::Create(base + "/x", owner, calls.handler(), 500);
    // The request frees itself when it ends: on an answer, a refusal or the time-out.
    ASSERT_TRUE(runUntil([&] { return request.isNull(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls.count, c.expectedCalls);
    EXPECT_TRUE(calls.onMainThread);
}

INSTANTIATE_TEST_SUITE_P(TOzWebThread, WebStatus,
                         testing::Values(StatusCase{200, 0, 1}, StatusCase{204, 0, 1}, StatusCase{299, 0, 1},
                                         StatusCase{301, 0, 0}, StatusCase{404, 0, 0}, StatusCase{500, 0, 0},
                                         StatusCase{200, 1, 0}, StatusCase{0, 0, 0}),
                         [](const testing::TestParamInfo<StatusCase>& info) {
                             if (info.param.refused)
                                 return std::string("Refused");
                             return info.param.status ? "Status" + std::to_string(info.param.status)
                                                      : std::string("NeverAnswers");
                         });

TEST(TOzWebThread, AnAnswerAfterTheOwnerIsGoneReachesNoHandler)
{
    TestHttpServer server(0);
    Calls calls;
    QPointer<TOzWebThread> request;
    {
        auto owner = std::make_unique<QObject>();
        request = TOzWebThread::Create(server.base() + "/x", *owner, calls.handler());
        ASSERT_TRUE(server.waitForRequests(1));
    }
    EXPECT_TRUE(request.isNull());
    server.answerWaiting(200);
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
    EXPECT_TRUE(owner.children().isEmpty());
}

struct ProbeCase {
    const char* what;
    QList<QHostAddress> addresses;
    bool networkOnline;
    bool online;
};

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
    EXPECT_FALSE(IsOnline(OnlineProbe{}));
}

} // namespace
} // namespace kq
