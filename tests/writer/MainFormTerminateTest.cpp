// A session's end (SIGTERM) while the writer shows a modal box: the box
// goes as its Escape would, then the window closes as a close would, asking
// nothing when nothing changed.
#include "model/qt/ProgramServices.h"
#include "platform/qt/QuitOnTerminate.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/MainForm.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

using namespace kq;
namespace fs = std::filesystem;

namespace {

TEST(Terminate, ADamagedFilesBoxClosesAndTheWindowWithIt)
{
    test::TempConfig config;
    const fs::path damaged = config.folder() / "rotto.xbk";
    std::ofstream(damaged, std::ios::binary) << std::string(100, 'x');
    // The program's own boxes: real modal windows with their own loops.
    auto form = std::make_unique<writer::TMainForm>(MakeProgramServices(writer::kProgramName));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    closeWindowsOnTerminate();

    std::vector<QString> shown;
    QPointer<QMessageBox> first;
    int waited = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (shown.empty()) {
            shown.push_back(box->text());
            first = box;
            std::raise(SIGTERM);
        } else if (box != first.data()) {
            shown.push_back(box->text());
            box->reject(); // any other box fails below
        } else if (++waited > 300) {
            ADD_FAILURE() << "the box stayed after SIGTERM";
            box->reject();
        }
    });
    poll.start();
    form->OpenFile(damaged);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 5000));
    poll.stop();
    EXPECT_TRUE(terminateRequested());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown.front().contains(QStringLiteral("rotto.xbk"))) << shown.front().toStdString();
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
