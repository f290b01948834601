#include "ui/StopSignal.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "ui/Parvio.h"

namespace {

int s_fdSignal[2] = {-1, -1};

void OnSignal(int)
{
    const char c = 1;
    // Only an async-signal-safe write; the window thread does the rest.
    [[maybe_unused]] ssize_t n = ::write(s_fdSignal[0], &c, 1);
}

void CloseMainWindow()
{
    // A modal dialog runs a loop of its own above the window that opened
    // it: end it first and come back once its caller has returned.
    if (QWidget* pModal = QApplication::activeModalWidget()) {
        pModal->close();
        QTimer::singleShot(0, &CloseMainWindow);
        return;
    }
    if (QWidget* pMainWnd = AfxGetMainWnd()) pMainWnd->close();
    else QCoreApplication::quit();
}

}  // namespace

void InstallStopSignalHandlers()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, s_fdSignal) != 0) return;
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
