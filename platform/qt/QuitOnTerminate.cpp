#include "platform/qt/QuitOnTerminate.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace kq {

namespace {

int g_pipe[2] = {-1, -1};
bool g_requested = false;

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] auto n = ::write(g_pipe[1], &c, 1); // only async-signal-safe work here
}

// A modal box runs its own loop, and the code that opened it is still on
// the stack: the box is closed as its Escape would, and the windows only
// once nothing modal is left, from the loop below it.
void closeOnceUnwound()
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // A box that refuses to close (no Escape) is cancelled, or at last hidden.
        if (!modal->close())
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        if (modal->isVisible())
            modal->hide();
        QTimer::singleShot(0, qApp, closeOnceUnwound);
        return;
    }
    QApplication::closeAllWindows();
    QApplication::quit();
}

} // namespace

void holdTerminateRequests()
{
    if (g_pipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0)
        return;
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

void closeWindowsOnTerminate()
{
    static bool connected = false;
    holdTerminateRequests();
    if (connected || g_pipe[0] < 0)
        return;
    connected = true;
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [notifier] {
        char c;
        [[maybe_unused]] auto n = ::read(g_pipe[0], &c, 1);
        notifier->setEnabled(false);
        g_requested = true;
        closeOnceUnwound();
    });
}

bool terminateRequested() { return g_requested; }

} // namespace kq
