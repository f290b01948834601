#include "comm/StatusQuery.h"

#include "comm/ManNetCommPoll.h"
#include "comm/StatusBuf.h"
#include "model/DevTable.h"

namespace {

// Status byte of a USM or LGM placement, or -1 for another kind, for
// indexes outside the tables, or while no poll manager exists.
int ReadStatusByte(const DIInfo& iDI)
{
    if (g_pManNetCommPoll == nullptr || !IsDevIndexValid(iDI.idxCCM, iDI.idxSCM, iDI.idxDev)) return -1;
    int nOffset;
    if (iDI.byKind == DI_KIND_USM)
        nOffset = RES_OFS_USM + iDI.idxDev;
    else if (iDI.byKind == DI_KIND_LGM)
        nOffset = RES_OFS_LGM + iDI.idxDev;
    else
        return -1;
    const StatusBuf& stBuf = *g_pManNetCommPoll->GetStatusBuf();
    return ReadResByte(stBuf[iDI.idxCCM].bufSCM[iDI.idxSCM], nOffset);
}

}  // namespace

int GetDeviceState(const DIInfo& iDI)
{
    const int nByte = ReadStatusByte(iDI);
    return nByte < 0 ? 0 : (nByte & 0x0F);
}

int BlinkTick(const DIInfo& iDI)
{
    if (iDI.byKind != DI_KIND_USM) return 1;
    // A sensor placement outside the tables has no divider: its marker is
    // drawn steadily, as its state reads 0 anyway.
    if (!IsDevIndexValid(iDI.idxCCM, iDI.idxSCM, iDI.idxDev)) return 1;
    uint8_t& byBlinkCnt = g_DevTable.stUSM[iDI.idxCCM][iDI.idxSCM][iDI.idxDev].byBlinkCnt;
    if (byBlinkCnt > 1) {
        byBlinkCnt = 0;
        return 1;
    }
    ++byBlinkCnt;
    return 0;
}

void CountParking(const BDInfo& iBDI, ParkingStat& stAll, ParkingStat& stB1F, ParkingStat& stB2F,
                  ParkingStat& stB3F, ParkingStat& stB4F)
{
    (void)stAll;  // the callers sum the floors into it themselves
    stB1F = {0, 0, 0};
    stB2F = {0, 0, 0};
    stB3F = {0, 0, 0};
    stB4F = {0, 0, 0};
    if (iBDI.pDI == nullptr) return;
    for (int i = 0; i < iBDI.nDI; ++i) {
        const DIInfo& iDI = iBDI.pDI[i];
        if (iDI.byKind != DI_KIND_USM) continue;
        ParkingStat& stFloor = (iDI.idxSCM == 13 || iDI.idxSCM == 14) ? stB3F : stB4F;
        ++stFloor.nTotal;
        const int nState = GetDeviceState(iDI);
        if (nState == 1 || nState == 4)
            ++stFloor.nFree;
        else
            ++stFloor.nParked;
    }
}
