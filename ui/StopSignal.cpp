#include "ui/StopSignal.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include "platform/StopRequest.h"
#include "platform/StopSignalHandler.h"
#include "ui/Parvio.h"

namespace {

bool s_bInstalled = false;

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
    if (s_bInstalled) return;
    InstallStopSignalHandler();
    const int fd = OpenStopWakeChannel();
    if (fd < 0) return;
    s_bInstalled = true;
    auto* pNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, qApp);
    QObject::connect(pNotifier, &QSocketNotifier::activated, qApp, [fd] {
        // However many signals came, one close answers them all.
        if (DrainStopWakeChannel(fd)) CloseMainWindow();
    });
    // A stop that came before the channel existed left no wake-up in it.
    if (IsStopRequested()) QTimer::singleShot(0, qApp, &CloseMainWindow);
}
