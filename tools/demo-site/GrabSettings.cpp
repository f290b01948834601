// parvio-grab-settings OUT.png: opens the drawing-settings dialog on the site
// in the current directory (normally offscreen), shows the first drawing
// with its placed devices and the first of them selected, saves a picture
// of the dialog and closes it without saving. It opens no port.
#include <QPixmap>

#include "GrabApp.h"
#include "editor/DlgSettingBDI.h"
#include "model/InfoBDA.h"
#include "model/LoadAllData.h"

int main(int argc, char** argv)
{
    const int nExit = GrabArgs(argc, argv, 1,
                               "usage: parvio-grab-settings OUT.png\n"
                               "Opens the drawing-settings dialog on the site in the current folder, selects the\n"
                               "first device of the first drawing and saves a picture of the dialog.\n");
    if (nExit >= 0) return nExit;
    CGrabApp app(argc, argv);
    LoadAllData();
    int nResult = 0;
    {
        CDlgSettingBDI dlg(nullptr);
        dlg.OnInitDialog();
        dlg.show();
        // A press and a click on the first placement select it, as the
        // operator's would.
        if (const BDInfo* pBDI = dlg.GetCurrentDrawing(); pBDI && pBDI->nDI > 0) {
            const uint32_t lParam = PackImagePoint({pBDI->pDI[0].nX, pBDI->pDI[0].nY});
            dlg.OnCanvasPress(0, lParam);
            dlg.OnCanvasClick(0, lParam);
        }
        QCoreApplication::processEvents();
        if (!dlg.grab().save(QString::fromLocal8Bit(argv[1]))) nResult = 1;
    }
    FreeInfoBDA(g_InfoBDA);
    return nResult;
}
