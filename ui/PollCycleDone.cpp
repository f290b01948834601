#include "ui/PollCycleDone.h"

#include <algorithm>
#include <vector>

#include "model/DrawingLock.h"
#include "model/InfoBDA.h"
#include "ui/Panes.h"
#include "ui/ParvioView.h"

namespace {

struct LiveView {
    CParvioView* pView;
    int32_t idxSlot;
};

// Guarded by the drawing lock.
std::vector<LiveView>& LiveViews()
{
    static std::vector<LiveView> s_views;
    return s_views;
}

}  // namespace

void RegisterLiveView(CParvioView* pView, int32_t idxSlot)
{
    CDrawingDataLock lock;
    LiveViews().push_back({pView, idxSlot});
}

void UnregisterLiveView(CParvioView* pView)
{
    CDrawingDataLock lock;
    std::vector<LiveView>& views = LiveViews();
    views.erase(std::remove_if(views.begin(), views.end(), [pView](const LiveView& v) { return v.pView == pView; }),
                views.end());
}

void OnPollCycleDone()
{
    {
        // One whole walk under the lock: a view leaves the list under it
        // before it is freed, and the records cannot move meanwhile. Every
        // open view of a drawing in use is asked, also an older view of a
        // drawing whose record names a later one, wherever its slot lies
        // below the capacity.
        CDrawingDataLock lock;
        for (const LiveView& v : LiveViews()) {
            if (!g_InfoBDA.pBDI || v.idxSlot < 0 || v.idxSlot >= g_InfoBDA.nSlotAlloc) continue;
            if (g_InfoBDA.pBDI[v.idxSlot].bUse == 1) v.pView->RequestTimedRepaint();
        }
    }
    if (CPaneBD* pPane = g_pPaneBD.load()) pPane->RequestUpdate();
}
