/*
 * Grows or frees the drawing record and placement arrays. Each function builds the new array
 * outside the lock and swaps pointer and counts under CDrawingDataLock. It deletes the old array
 * only after the lock is released, so code holding the lock never sees a half-copied array.
 */
#include <algorithm>
#include <cstring>
#include <new>

#include "model/DrawingLock.h"
#include "model/InfoBDA.h"

int GrowBDIArray(InfoBDAHeader& iBDA)
{
    const int32_t nOld = iBDA.nSlotAlloc > 0 && iBDA.pBDI ? iBDA.nSlotAlloc : 0;
    const int32_t nNew = nOld + BDI_GROW_STEP;
    BDInfo* pNew = new (std::nothrow) BDInfo[nNew]();
    if (!pNew) return 0;
    if (nOld > 0) std::memcpy(pNew, iBDA.pBDI, sizeof(BDInfo) * nOld);
    BDInfo* pOld;
    {
        CDrawingDataLock lock;
        pOld = iBDA.pBDI;
        iBDA.pBDI = pNew;
        iBDA.nSlotAlloc = nNew;
    }
    delete[] pOld;  // the placement arrays moved with their records
    return 1;
}

int GrowDIArray(BDInfo& iBDI)
{
    if (iBDI.nDI >= MAX_DI) return 0;
    // Only placements within both nDI and the old capacity are copied: nDI 5 with nDIAlloc 3 keeps
    // 3, and a negative nDI keeps none.
    const int32_t nKeep = std::clamp(iBDI.nDI, 0, std::max(iBDI.nDIAlloc, 0));
    // The new capacity is capped at MAX_DI, so the last growth may add fewer than DI_GROW_STEP
    // slots.
    const int32_t nNew = std::min(std::max(iBDI.nDIAlloc, 0) + DI_GROW_STEP, MAX_DI);
    DIInfo* pNew = new (std::nothrow) DIInfo[nNew]();
    if (!pNew) return 0;
    if (nKeep > 0 && iBDI.pDI) std::memcpy(pNew, iBDI.pDI, sizeof(DIInfo) * nKeep);
    DIInfo* pOld;
    {
        CDrawingDataLock lock;
        pOld = iBDI.pDI;
        iBDI.pDI = pNew;
        iBDI.nDIAlloc = nNew;
    }
    delete[] pOld;
    return 1;
}

void FreeDIArray(BDInfo& iBDI)
{
    DIInfo* pOld;
    {
        CDrawingDataLock lock;
        pOld = iBDI.pDI;
        iBDI.pDI = nullptr;
        iBDI.nDI = 0;
        iBDI.nDIAlloc = 0;
    }
    delete[] pOld;
}
