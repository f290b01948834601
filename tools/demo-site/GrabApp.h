#pragma once
// What every picture tool starts with: its usage check, no display needed
// (offscreen unless told otherwise), a Qt application named as Parvio's
// with Korean message boxes, and (for the tools that run the whole program)
// Parvio started in the current directory, given one callback after a
// number of seconds, and ended in order.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "platform/qt/QtMessageBox.h"
#include "tools/common/ToolArgs.h"
#include "ui/MainFrm.h"
#include "ui/Parvio.h"

class CGrabApp : public QApplication {
public:
    CGrabApp(int& argc, char** argv) : QApplication(argc, argv)
    {
        setOrganizationName(QStringLiteral("Parvio"));
        setApplicationName(QStringLiteral("Parvio"));
        InstallQtMessageBoxHook();
    }
};

// The picture tools take the output file and, some, a number of seconds.
// Returns the exit code when the tool ends here (its usage asked for or
// the arguments wrong), else -1; then no display is needed from here on.
inline int GrabArgs(int argc, char** argv, int nMaxArgs, const char* pszUsage)
{
    const int nExit = CheckToolArgs(argc, argv, 1, nMaxArgs, pszUsage);
    if (nExit < 0) UseOffscreenUnlessChosen();
    return nExit;
}

// Starts Parvio, runs fnAfter once nSeconds have passed (it ends the run by
// closing the main window) and ends Parvio. 1 when start-up failed.
inline int RunParvioFor(int nSeconds, const std::function<void(CMainFrame*)>& fnAfter,
                        const std::function<void(CMainFrame*)>& fnStarted = {})
{
    CParvioApp parvio;
    if (!parvio.InitInstance()) return 1;
    CMainFrame* pMainFrame = parvio.GetMainFrame();
    if (fnStarted) fnStarted(pMainFrame);
    QTimer::singleShot(nSeconds * 1000, [&] { fnAfter(pMainFrame); });
    QApplication::exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    parvio.ExitInstance();
    return 0;
}
