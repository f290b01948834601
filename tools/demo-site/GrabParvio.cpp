// parvio-grab OUT.png [SECONDS]: starts Parvio in the current directory
// (normally offscreen), lets it run for SECONDS (default 8) so the polls and
// the blinking show, saves a picture of the main window and closes it.
#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/QtMessageBox.h"
#include <QMdiArea>

#include "ui/ChildFrm.h"
#include "ui/MainFrm.h"
#include "ui/Parvio.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: parvio-grab OUT.png [SECONDS]\n");
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Parvio"));
    QApplication::setApplicationName(QStringLiteral("Parvio"));
    InstallQtMessageBoxHook();
    const QString strOut = QString::fromLocal8Bit(argv[1]);
    const int nSeconds = argc > 2 ? std::atoi(argv[2]) : 8;
    CParvioApp parvio;
    if (!parvio.InitInstance()) return 1;
    CMainFrame* pMainFrame = parvio.GetMainFrame();
    pMainFrame->showNormal();
    pMainFrame->setGeometry(0, 0, 1280, 720);
    // The drawing window over the whole document area, for the picture.
    QCoreApplication::processEvents();
    for (CChildFrame* pFrame : pMainFrame->GetChildFrames())
        pFrame->setGeometry(QRect(QPoint(0, 0), pMainFrame->GetMdiArea()->viewport()->size()));
    int nResult = 0;
    QTimer::singleShot(nSeconds * 1000, [&] {
        if (!pMainFrame->grab().save(strOut)) nResult = 1;
        pMainFrame->close();
    });
    QApplication::exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    parvio.ExitInstance();
    return nResult;
}
