// The user-data step of the writer's start and its newsletter sign-up,
// answered by a server on 127.0.0.1 inside the test.
#include "model/MessageBoxRecorder.h"
#include "model/qt/ProgramServices.h"
#include "model/u3UtilsOptions.h"
#include "platform/qt/RecordingLauncher.h"
#include "tests/support/TempConfig.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/UserName.h"
#include "tests/support/WhenModalShows.h"
#include "writer/StartWriter.h"
#include "writer/dialogs/user/TFAskName.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kq::test::TestHttpServer;
using kq::writer::StartWriter;

// Compared as a whole line, so parameter order and escaping count too. The name and address match
// the values the fixture's constructor stores.
const std::string kMarioRequest =
    "GET /1w/ml_w.dll?ac=1&si=7&ml=mario.rossi@example.it&fname=MARIO&lname=ROSSI HTTP/1.1";

// Both answers are fixed when the probe is built. The lambda keeps the pointer, not a copy of the
// text, so address must outlive the probe, as the literals passed here do.
kq::OnlineProbe probe(const char* address, bool networkOnline = false)
{
    return {[address] { return QList<QHostAddress>{QHostAddress(QString::fromLatin1(address))}; },
            [networkOnline] { return networkOnline; }};
}

class Newsletter : public testing::Test {
protected:
    Newsletter()
    {
        auto services = kq::MakeProgramServices(kq::writer::kProgramName);
        services->messages = boxes;
        env.services = services;
        env.launcher = std::make_shared<kq::RecordingLauncher>();
        env.hooks.onlineProbe = probe("192.0.2.10");
        kq::WriteSubOption("reg", "nome", "MARIO");
        kq::WriteSubOption("reg", "cognome", "ROSSI");
        kq::WriteSubOption("reg", "email", "mario.rossi@example.it");
        kq::WriteSubOption("reg", "nl", "0");
        kq::WriteOption("tipOfTheDay", "0");
    }

    // Starts the writer, lets it run for ms, then closes it; answers the
    // requests the server got meanwhile.
    std::vector<std::string> runFor(TestHttpServer& server, int ms, const std::vector<std::string>& args = {})
    {
        kq::WriteOption("NewsletterAddress", server.base());
        // A server may serve several runs, so the count taken here marks where this run's requests
        // begin. With one earlier request and none now, before is 1 and the returned slice is
        // empty.
        const size_t before = server.heads().size();
        auto run = StartWriter(args, env);
        EXPECT_NE(run->mainForm(), nullptr);
        // EXPECT_NE records the failure but does not stop, so this return keeps the code below
        // from using a null form.
        if (!run->mainForm())
            return {};
        QTest::qWait(ms);
        EXPECT_TRUE(run->mainForm()->close());
        run->Finish();
        const std::vector<std::string> lines = server.requestLines();
        return {lines.begin() + qsizetype(before), lines.end()};
    }

    // Declaration order matters: data takes its path from config, so config must be built first.
    // Both are also ready before the constructor's body writes its options.
    kq::test::TempConfig config;
    kq::test::ScopedEnv data{"XDG_DATA_HOME", (config.folder() / "data").string()};
    std::shared_ptr<kq::MessageBoxRecorder> boxes = std::make_shared<kq::MessageBoxRecorder>();
    kq::writer::WriterEnvironment env;
};

TEST_F(Newsletter, ASuccessIsRecordedAndTheNextStartSendsNothing)
{
    for (int status : {200, 204}) {
        SCOPED_TRACE(status);
        // The pass for 200 leaves "1212" here. Without clearing it, the pass for 204 would send
        // nothing.
        kq::WriteSubOption("reg", "prereg", "");
        TestHttpServer server(status);
        EXPECT_EQ(runFor(server, 400), std::vector<std::string>{kMarioRequest});
        const std::string& head = server.heads().front();
        EXPECT_NE(head.find("\r\nUser-Agent: Quorin\r\n"), std::string::npos) << head;
        EXPECT_EQ(kq::ReadSubOption("reg", "prereg"), "1212");
        // Same server and options as the run before. Only the stored "1212" holds the request
        // back.
        EXPECT_TRUE(runFor(server, 300).empty());
    }
    EXPECT_TRUE(boxes->calls().empty()) << "nothing is told to the user";
}

TEST_F(Newsletter, AFailureRecordsNothingAndTheNextStartSendsAgain)
{
    struct Case {
        const char* what;
        int status; // 0: never answers
        bool refused;
    };
    for (const Case c : {Case{"404", 404, false}, Case{"500", 500, false}, Case{"refused", 200, true},
                         Case{"never answers", 0, false}}) {
        SCOPED_TRACE(c.what);
        TestHttpServer server(c.status);
        // runFor always writes the server's own address, so the refused case has to start and
        // close the writer itself.
        if (c.refused) {
            kq::WriteOption("NewsletterAddress", "http://127.0.0.1:" + std::to_string(TestHttpServer::refusedPort()));
            auto run = StartWriter({}, env);
            QTest::qWait(300);
            run->mainForm()->close();
            run->Finish();
        } else {
            EXPECT_EQ(runFor(server, 400), std::vector<std::string>{kMarioRequest});
        }
        EXPECT_EQ(kq::ReadSubOption("reg", "prereg"), "");
        // The second run gets an answer in every case, but a failing one. The refused case's 200
        // would store "1212" here, and the next case would then send nothing.
        server.setStatus(404);
        EXPECT_EQ(runFor(server, 300), std::vector<std::string>{kMarioRequest});
    }
    EXPECT_TRUE(boxes->calls().empty());
}

TEST_F(Newsletter, TheQueryIsUtf8UrlEncoded)
{
    // Qt writes the escapes' hex digits in upper case: the same octets.
    kq::WriteSubOption("reg", "nome", "MARIA LUISA");
    kq::WriteSubOption("reg", "cognome", "NICCOLÒ");
    kq::WriteSubOption("reg", "email", "m.l+n@example.it");
    TestHttpServer server(404);
    // A literal plus becomes %2B because a bare plus stands for the space in MARIA LUISA. Ò is two
    // octets in UTF-8, C3 and 92, while the @ stays as it is.
    EXPECT_EQ(runFor(server, 400),
              std::vector<std::string>{
                  "GET /1w/ml_w.dll?ac=1&si=7&ml=m.l%2Bn@example.it&fname=MARIA+LUISA&lname=NICCOL%C3%92 HTTP/1.1"});
}

TEST_F(Newsletter, NothingIsSentOfflineOptedOutOrWithoutAnAddress)
{
    // Answers 200, so a request sent by mistake would show twice: in heads and as a stored prereg.
    TestHttpServer server(200);
    struct Case {
        const char* what;
        std::function<void()> set;
    };
    const std::vector<Case> cases = {
        {"offline: only 127.0.1.1, no network", [&] { env.hooks.onlineProbe = probe("127.0.1.1"); }},
        {"opted out", [] { kq::WriteSubOption("reg", "nl", "1"); }},
        {"no address", [] { kq::WriteOption("NewsletterAddress", ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kq::WriteOption("NewsletterAddress", server.base());
        // Runs after the address is written, so that the "no address" case can blank it again.
        c.set();
        auto run = StartWriter({}, env);
        QTest::qWait(300);
        run->mainForm()->close();
        run->Finish();
        EXPECT_TRUE(server.heads().empty());
        EXPECT_EQ(kq::ReadSubOption("reg", "prereg"), "");
        // Undoes what a case may have changed, so that each one tests a single reason. The address
        // is rewritten at the top of the loop.
        env.hooks.onlineProbe = probe("192.0.2.10");
        kq::WriteSubOption("reg", "nl", "0");
    }
    // Online by the network information alone; also in viewer mode.
    env.hooks.onlineProbe = probe("127.0.1.1", true);
    EXPECT_EQ(runFor(server, 400, {"/HELP"}), std::vector<std::string>{kMarioRequest});
    EXPECT_EQ(kq::ReadSubOption("reg", "prereg"), "1212");
}

TEST_F(Newsletter, AHangingRequestNeitherBlocksTheWindowNorOutlivesIt)
{
    TestHttpServer server(0);
    kq::WriteOption("NewsletterAddress", server.base());
    auto run = StartWriter({}, env);
    kq::writer::TMainForm* form = run->mainForm();
    ASSERT_NE(form, nullptr);
    // The key must be posted while a request is really pending, otherwise the test would prove
    // nothing about blocking.
    ASSERT_TRUE(server.waitForRequests(1));
    QElapsedTimer clock;
    clock.start();
    // A key reaches the window through the event loop while the request waits.
    struct KeySeen : QObject {
        bool seen = false;
        bool eventFilter(QObject*, QEvent* e) override
        {
            // Once set, seen stays set whatever events follow. Returning false lets the form
            // handle each event as usual.
            seen = seen || e->type() == QEvent::KeyPress;
            return false;
        }
    } filter;
    form->installEventFilter(&filter);
    // Posting only queues the event, so it arrives only if the event loop runs. The queue takes
    // ownership of it, hence the plain new.
    QCoreApplication::postEvent(form, new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier));
    // A window blocked until the answer (which never comes here) would not
    // see the key at all; how soon it sees it is the machine's business.
    while (!filter.seen && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(filter.seen);
    form->removeEventFilter(&filter);

    ASSERT_TRUE(form->close());
    // The answer comes after the window closed: it reaches no handler.
    server.answerWaiting(200);
    QTest::qWait(200);
    run->Finish();
    run.reset();
    // Objects released with deleteLater may still be queued once the run is gone. This deletes
    // them now, so a late handler would act before the last check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(kq::ReadSubOption("reg", "prereg"), "");
}

TEST_F(Newsletter, WithoutANameTheWriterEndsAfterTheForm)
{
    kq::test::ClearUserName();
    {
        // Set up before the start because the form is modal: StartWriter returns only after it has
        // been closed.
        kq::test::WhenModalShows<kq::TFAskName> closeIt([](kq::TFAskName& form) { form.close(); });
        auto run = StartWriter({}, env);
        EXPECT_TRUE(closeIt.came());
        EXPECT_EQ(run->mainForm(), nullptr);
    }
    int asked = 0;
    // The hook takes the form's place and stores no name, so the start ends just as it did when
    // the form was closed.
    env.askUserData = [&] { ++asked; };
    auto run = StartWriter({}, env);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(run->mainForm(), nullptr);
    EXPECT_EQ(run->splash(), nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_EQ(run->Finish(), 0);

    // This time a name is stored, so the same start goes on to the main window. The shared counter
    // moves from 1 to 2 and must stay there on the next start.
    env.askUserData = [&] {
        ++asked;
        kq::WriteSubOption("reg", "nome", "ANNA");
    };
    run = StartWriter({}, env);
    EXPECT_EQ(asked, 2);
    ASSERT_NE(run->mainForm(), nullptr);
    run->mainForm()->close();
    run->Finish();
    // A stored name: nothing is asked.
    run = StartWriter({}, env);
    EXPECT_EQ(asked, 2);
    EXPECT_NE(run->mainForm(), nullptr);
}

} // namespace
