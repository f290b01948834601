#include "ui/PollCycleDone.h"

#include "model/DrawingLock.h"
#include "model/InfoBDA.h"
#include "ui/Panes.h"
#include "ui/ParvioView.h"

void OnPollCycleDone()
{
    {
        // One whole walk under the lock: a view unregisters under it before
        // it is freed, and the records cannot move meanwhile. Every slot in
        // use counts, wherever it lies below the capacity.
        CDrawingDataLock lock;
        for (int32_t idxSlot = 0; g_InfoBDA.pBDI && idxSlot < g_InfoBDA.nSlotAlloc; ++idxSlot) {
            BDInfo& iBDI = g_InfoBDA.pBDI[idxSlot];
            if (iBDI.bUse == 1 && iBDI.pView) iBDI.pView->RequestTimedRepaint();
        }
    }
    if (CPaneBD* pPane = g_pPaneBD.load()) pPane->RequestUpdate();
}
