#include "ui/StopSignal.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/StopRequest.h"
#include "ui/Parvio.h"

namespace {

int s_fdSignal[2] = {-1, -1};

void OnSignal(int)
{
    // Only async-signal-safe steps; the window thread does the rest.
    RequestStop();
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(s_fdSignal[0], &c, 1);
}

void CloseMainWindow()
{
    // A stop taken back (only tests do that) asks for nothing more.
    if (!IsStopRequested()) return;
    // A modal dialog or box runs a loop of its own above the window that
    // opened it: end it first and come back once its caller has returned.
    // During a stop every one of them ends when closed.
    if (QWidget* pModal = QApplication::activeModalWidget()) {
        pModal->close();
        QTimer::singleShot(0, qApp, &CloseMainWindow);
        return;
    }
    if (QWidget* pMainWnd = AfxGetMainWnd()) pMainWnd->close();
    else QCoreApplication::quit();
}

}  // namespace

void InstallStopSignalHandlers()
{
    if (s_fdSignal[0] >= 0) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_fdSignal) != 0) return;
    auto* pNotifier = new QSocketNotifier(s_fdSignal[1], QSocketNotifier::Read, qApp);
    QObject::connect(pNotifier, &QSocketNotifier::activated, qApp, [] {
        char c;
        [[maybe_unused]] ssize_t n = ::read(s_fdSignal[1], &c, 1);
        CloseMainWindow();
    });
    struct sigaction sa = {};
    sa.sa_handler = &OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}
