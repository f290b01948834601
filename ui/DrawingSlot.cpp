/*
 * Maps a base or sub-drawing position to its record slot, giving the slot only when the position
 * lies within the maintained counts and its record has bUse 1.
 */
#include "ui/DrawingSlot.h"

int32_t UsedSlotOfPosition(const InfoBDAHeader& iBDA, int32_t idxMainBDI, int32_t idxSubBDI)
{
    // The position tables are maintained only below the counts.
    if (idxMainBDI < 0 || idxMainBDI >= iBDA.nMainBDI) return -1;
    // Any negative idxSubBDI skips this check.
    if (idxSubBDI >= 0 && idxSubBDI >= iBDA.nSubBDI[idxMainBDI]) return -1;
    const int32_t idxSlot = SlotOfPosition(iBDA, idxMainBDI, idxSubBDI);
    if (idxSlot < 0 || iBDA.pBDI[idxSlot].bUse != 1) return -1;
    return idxSlot;
}

BDInfo* UsedRecordOfPosition(InfoBDAHeader& iBDA, int32_t idxMainBDI, int32_t idxSubBDI)
{
    const int32_t idxSlot = UsedSlotOfPosition(iBDA, idxMainBDI, idxSubBDI);
    return idxSlot < 0 ? nullptr : &iBDA.pBDI[idxSlot];
}
