// Both programs open their main window and end cleanly when it is closed.
#include "platform/Edition.h"
#include "reader/MainForm.h"
#include "tests/support/UserName.h"
#include "writer/MainForm.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>

namespace {

// Whether the process catches SIGTERM yet: a request sent before its main has
// run would end it as the default action does, whatever the program does.
bool catchesTerminate(qint64 pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

template <typename Form>
void expectWindowClosesEventLoop(const char* caption)
{
    Form form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), QString::fromLatin1(caption));
    QTimer::singleShot(0, &form, &QWidget::close);
    EXPECT_EQ(QApplication::exec(), 0); // closing the last window ends the loop
    EXPECT_FALSE(form.isVisible());
}

TEST(StartStop, WriterWindow)
{
    // Settings of its own: a first start would play the guided presentation.
    kq::test::TempConfig config;
    expectWindowClosesEventLoop<kq::writer::TMainForm>("Senza titolo - Quorin FREE!");
}
TEST(StartStop, ReaderWindow)
{
    // The reader's window runs in the reader edition, and keeps its own settings.
    kq::setReaderEdition(true);
    expectWindowClosesEventLoop<kq::reader::TMainForm>("Senza titolo");
    kq::setReaderEdition(false);
}

class ProgramProcess : public testing::TestWithParam<const char*> {};

// The real program, started as a user would, shows its window and exits with
// status 0 when the desktop session asks it to end.
TEST_P(ProgramProcess, StartsAndEndsCleanly)
{
    // Its own settings, with a user name, so it starts without asking for one.
    kq::test::TempFolder config;
    kq::test::StoreUserName(config.path());
    QProcess p;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KQ_CONFIG_ROOT"), QString::fromStdString(config.path().string()));
    p.setProcessEnvironment(environment);
    p.setProgram(QString::fromLatin1(KQ_BIN_DIR) + "/" + QString::fromLatin1(GetParam()));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start();
    ASSERT_TRUE(p.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(catchesTerminate(p.processId()) || p.state() == QProcess::NotRunning, 30000);
    EXPECT_FALSE(p.waitForFinished(1500)) << "ended on its own: " << p.readAll().toStdString();
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramProcess, testing::Values("quorin", "velmar"));

} // namespace
