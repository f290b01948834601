// parvio-grab-cda OUT.png [SECONDS]: starts Parvio in the current directory
// (normally offscreen), lets the polls run for SECONDS (default 8), opens
// the device-status window through its menu command, clicks the first CCM
// and then its first SCM, and saves a picture of the window once it has
// refreshed.
#include <QPixmap>
#include <QTest>
#include <cstdlib>

#include "GrabApp.h"
#include "ui/DlgSettingCDA.h"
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
    const int nExit = GrabArgs(argc, argv, 2,
                               "usage: parvio-grab-cda OUT.png [SECONDS]\n"
                               "Runs Parvio on the site in the current folder for SECONDS (default 8), opens the\n"
                               "device-status window, selects the first CCM and SCM and saves a picture of it.\n");
    if (nExit >= 0) return nExit;
    CGrabApp app(argc, argv);
    const QString strOut = QString::fromLocal8Bit(argv[1]);
    const int nSeconds = argc > 2 ? std::atoi(argv[2]) : 8;
    int nResult = 1;
    const int nRun = RunParvioFor(nSeconds, [&](CMainFrame* pMainFrame) {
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
    return nRun ? nRun : nResult;
}
