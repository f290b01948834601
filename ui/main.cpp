// Parvio: the car park's monitoring server.
#include <QApplication>

#include "platform/StopRequest.h"
#include "platform/StopSignalHandler.h"
#include "platform/qt/QtMessageBox.h"
#include "ui/Parvio.h"
#include "ui/StopSignal.h"

CParvioApp theApp;

int main(int argc, char** argv)
{
    // Before anything else: a stop from the first moment on ends the program
    // cleanly (status 0, before any port, board connection or file write)
    // instead of killing it, even from a starter that left the signals
    // blocked. The window thread joins once it exists.
    InstallStopSignalHandler();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Parvio"));
    QApplication::setApplicationName(QStringLiteral("Parvio"));
    InstallQtMessageBoxHook();
    InstallStopSignalHandlers();
    if (!theApp.InitInstance()) {
        theApp.ExitInstance();
        // A stop asked for during start-up ends the program as cleanly as one
        // asked for later.
        return IsStopRequested() ? 0 : 1;
    }
    const int nResult = QApplication::exec();
    // The closed main window deletes itself on the way out of the loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    theApp.ExitInstance();
    return nResult;
}
