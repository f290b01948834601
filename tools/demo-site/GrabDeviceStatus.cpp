// parvio-grab-cda OUT.png [SECONDS]: starts Parvio in the current directory
// (normally offscreen), lets the polls run for SECONDS (default 8), opens
// the device-status window through its menu command, clicks the first CCM
// and then its first SCM, and saves a picture of the window once it has
// refreshed.
#include <QApplication>
#include <QGroupBox>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/QtMessageBox.h"
#include "ui/DlgSettingCDA.h"
#include "ui/MainFrm.h"
#include "ui/Parvio.h"
#include "ui/ReportList.h"
#include "ui/Resource.h"

namespace {

void ClickRow(CReportList* pList, int nRow)
{
    if (QTreeWidgetItem* pItem = pList->topLevelItem(nRow))
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier, pList->visualItemRect(pItem).center());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: parvio-grab-cda OUT.png [SECONDS]\n");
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
    int nResult = 1;
    QTimer::singleShot(nSeconds * 1000, [&] {
        // Runs inside the window's modal loop.
        QTimer::singleShot(0, [&] {
            CDlgSettingCDA* pDlg = nullptr;
            for (QWidget* pWnd : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<CDlgSettingCDA*>(pWnd); p && p->isVisible()) pDlg = p;
            if (pDlg == nullptr) return;
            ClickRow(pDlg->GetList(DEV_LIST_CCM), 0);
            ClickRow(pDlg->GetList(DEV_LIST_SCM), 0);
            // A few refreshes, so the icons show the latest polls.
            QTimer::singleShot(3 * DEVICE_STATE_PERIOD_MS, pDlg, [&, pDlg] {
                if (pDlg->grab().save(strOut)) nResult = 0;
                pDlg->accept();
            });
        });
        pMainFrame->OnCommand(ID_SETTING_CDA);
        pMainFrame->close();
    });
    QApplication::exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    parvio.ExitInstance();
    return nResult;
}
