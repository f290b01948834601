/*
 * Turns a click into selection flags on a record's placements and keeps the caller's count and
 * kind in step. A plain click, or any click while nothing is selected, starts a single selection.
 * Shift adds and Ctrl toggles, both only within the selected kind.
 */
#include "ui/DispSelection.h"

#include <algorithm>

int32_t PlacementCount(const BDInfo& iBDI)
{
    if (!iBDI.pDI || iBDI.nDI <= 0) return 0;
    // Capped by nDIAlloc, so a count above the allocation is never walked.
    return std::min(iBDI.nDI, iBDI.nDIAlloc);
}

void ClearDispSelection(BDInfo& iBDI)
{
    const int32_t n = PlacementCount(iBDI);
    for (int32_t i = 0; i < n; ++i) iBDI.pDI[i].bSelected = 0;
}

void ApplyDispClick(BDInfo& iBDI, int32_t idxHit, bool bLeftShift, bool bCtrl, int32_t& nSelCount,
                    int32_t& nSelKind)
{
    if (idxHit < 0 || idxHit >= PlacementCount(iBDI)) {
        // Empty space: only a plain click clears.
        if (!bLeftShift && !bCtrl) {
            ClearDispSelection(iBDI);
            nSelCount = 0;
        }
        return;
    }
    DIInfo& iDI = iBDI.pDI[idxHit];
    const int32_t k = iDI.byKind;
    if (nSelCount == 0 || (!bLeftShift && !bCtrl)) {
        ClearDispSelection(iBDI);
        iDI.bSelected = 1;
        nSelKind = k;
        nSelCount = 1;
        return;
    }
    // A modified click on a placement of another kind changes nothing.
    if (k != nSelKind) return;
    if (bLeftShift) {
        if (!iDI.bSelected) {
            iDI.bSelected = 1;
            ++nSelCount;
        }
        return;
    }
    // Ctrl toggles.
    if (iDI.bSelected) {
        iDI.bSelected = 0;
        --nSelCount;
    } else {
        iDI.bSelected = 1;
        ++nSelCount;
    }
}
