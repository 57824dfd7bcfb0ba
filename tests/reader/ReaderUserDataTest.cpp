// The reader's user-data form at start and from the Help menu, and its
// newsletter sign-up answered by a server on 127.0.0.1.
#include "ReaderFixture.h"

#include "model/u3UtilsOptions.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/WhenModalShows.h"
#include "writer/dialogs/user/TFAskName.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using kq::TFAskName;
using kq::test::pumpEvents;
using kq::test::TestHttpServer;

using WhenTheFormShows = kq::test::WhenModalShows<TFAskName>;

class ReaderUserData : public kq::test::ReaderFixture {};

TEST_F(ReaderUserData, TheFormComesFirstAndTheReaderStartsWhateverTheAnswer)
{
    // The form shows at start only while no name is stored, so the stored one is removed first.
    kq::test::ClearUserName();
    {
        // Armed before start(), because the modal form runs inside start() and the call returns
        // only once something has closed it.
        WhenTheFormShows closeIt([](TFAskName& form) { form.close(); });
        start({});
        EXPECT_TRUE(closeIt.came());
        EXPECT_NE(run->mainForm(), nullptr) << "the reader starts also without a name";
        run.reset();
    }
    // Closing the form stores no name, which is why the second start below asks again.
    EXPECT_EQ(kq::ReadSubOption("reg", "nome"), "");
    WhenTheFormShows fillIt([](TFAskName& form) {
        QTest::keyClicks(form.Enome, "Anna");
        QTest::keyClicks(form.Ecognome, "Bianchi");
        QTest::keyClicks(form.Eemail, "anna.bianchi@example.it");
        QTest::mouseClick(form.BOk, Qt::LeftButton);
    });
    start({});
    EXPECT_TRUE(fillIt.came());
    // The form stores names in capitals: "Anna" typed into Enome is read back as "ANNA".
    EXPECT_EQ(kq::ReadSubOption("reg", "nome"), "ANNA");
    EXPECT_EQ(kq::ReadSubOption("reg", "cognome"), "BIANCHI");
}

TEST_F(ReaderUserData, TheHelpMenuShowsTheStoredDataAndTheFocusReturns)
{
    // Only surname and address are written here; the "PROVA" expected below is the name already in
    // the settings.
    kq::WriteSubOption("reg", "cognome", "ROSSI");
    kq::WriteSubOption("reg", "email", "p.rossi@example.it");
    kq::reader::TMainForm& form = start({exampleCopy().string()});
    QString shown;
    bool noticeHidden = false;
    // The texts are copied while the form is up, since trigger() comes back after it has closed.
    WhenTheFormShows readIt([&](TFAskName& asked) {
        shown = asked.Enome->text() + " " + asked.Ecognome->text() + " " + asked.Eemail->text();
        noticeHidden = asked.Label4->isHidden();
        asked.close();
    });
    form.action("Userdata1")->trigger();
    EXPECT_TRUE(readIt.came());
    EXPECT_EQ(shown, "PROVA ROSSI p.rossi@example.it");
    EXPECT_TRUE(noticeHidden);
}

TEST_F(ReaderUserData, TheReaderSignsUpWithoutAnOnlineTest)
{
    kq::WriteSubOption("reg", "nome", "MARIO");
    kq::WriteSubOption("reg", "cognome", "ROSSI");
    kq::WriteSubOption("reg", "email", "mario.rossi@example.it");
    TestHttpServer server(200);
    // The address must be in the settings before start(), as the sign-up goes out during the
    // start.
    kq::WriteOption("NewsletterAddress", server.base());
    start({});
    ASSERT_TRUE(server.waitForRequests(1));
    pumpEvents(200);
    // The address travels as ml, nome as fname and cognome as lname, in one GET.
    EXPECT_EQ(server.requestLines(),
              std::vector<std::string>{
                  "GET /1r/ml_r.dll?ac=1&si=7&ml=mario.rossi@example.it&fname=MARIO&lname=ROSSI HTTP/1.1"});
    EXPECT_NE(server.heads().front().find("\r\nUser-Agent: Quorin\r\n"), std::string::npos);
    // The 200 answer leaves this mark in "reg"; with it stored, the second start sends nothing and
    // the server still counts one request.
    EXPECT_EQ(kq::ReadSubOption("reg", "prereg"), "1212");
    run.reset();
    start({});
    pumpEvents(300);
    EXPECT_EQ(server.heads().size(), 1u);
}

TEST_F(ReaderUserData, AnAnswerAfterTheWindowClosedIsDropped)
{
    // Status 0 keeps the request unanswered until answerWaiting(), so the window can close in
    // between.
    TestHttpServer server(0);
    kq::WriteOption("NewsletterAddress", server.base());
    start({});
    ASSERT_TRUE(server.waitForRequests(1));
    run->mainForm()->close();
    server.answerWaiting(200);
    pumpEvents(200);
    run.reset();
    // A 200 answer taken in time would have stored "1212" here, so the empty value shows that this
    // one was dropped.
    EXPECT_EQ(kq::ReadSubOption("reg", "prereg"), "");
}

} // namespace
