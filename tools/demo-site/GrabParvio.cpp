// parvio-grab OUT.png [SECONDS]: starts Parvio in the current directory
// (normally offscreen), lets it run for SECONDS (default 8) so the polls and
// the blinking show, saves a picture of the main window and closes it.
#include <QMdiArea>
#include <QPixmap>
#include <cstdlib>

#include "GrabApp.h"
#include "ui/ChildFrm.h"

int main(int argc, char** argv)
{
    const int nExit = GrabArgs(argc, argv, 2,
                               "usage: parvio-grab OUT.png [SECONDS]\n"
                               "Runs Parvio on the site in the current folder for SECONDS (default 8) and saves a\n"
                               "picture of the main window.\n");
    if (nExit >= 0) return nExit;
    CGrabApp app(argc, argv);
    const QString strOut = QString::fromLocal8Bit(argv[1]);
    const int nSeconds = argc > 2 ? std::atoi(argv[2]) : 8;
    int nResult = 0;
    const int nRun = RunParvioFor(
        nSeconds,
        [&](CMainFrame* pMainFrame) {
            if (!pMainFrame->grab().save(strOut)) nResult = 1;
            pMainFrame->close();
        },
        [](CMainFrame* pMainFrame) {
            pMainFrame->showNormal();
            pMainFrame->setGeometry(0, 0, 1280, 720);
            // The drawing window over the whole document area, for the picture.
            QCoreApplication::processEvents();
            for (CChildFrame* pFrame : pMainFrame->GetChildFrames())
                pFrame->setGeometry(QRect(QPoint(0, 0), pMainFrame->GetMdiArea()->viewport()->size()));
        });
    return nRun ? nRun : nResult;
}
