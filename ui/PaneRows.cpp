/*
 * Turns drawing records and device tables into display strings for the panes. Counting reads the
 * records at positions 2 and 3. Selection scans every record in use. Each cell is formatted
 * through a 16-byte buffer.
 */
#include "ui/PaneRows.h"

#include <cstdio>

#include "model/DevTable.h"
#include "ui/DrawingSlot.h"

namespace {

void AddStat(ParkingStat& stSum, const ParkingStat& st)
{
    stSum.nTotal += st.nTotal;
    stSum.nParked += st.nParked;
    stSum.nFree += st.nFree;
}

std::string Format(const char* pszFormat, int n)
{
    char sz[16];
    // Precision on %d pads with zeros: "%0.2d" turns 7 into "07" and "%0.3d" turns 7 into "007".
    std::snprintf(sz, sizeof(sz), pszFormat, n);
    return sz;
}

}  // namespace

PaneBDCounts CountPaneBD(InfoBDAHeader& iBDA)
{
    PaneBDCounts counts{};
    ParkingStat stAll{}, stB1F{}, stB2F{}, stB3F{}, stB4F{};
    // CountParking fills every floor, but only the B3F figure from position 2 and the B4F figure
    // from position 3 are kept; the other outputs are scratch.
    if (const BDInfo* pBDI = UsedRecordOfPosition(iBDA, 2, -1)) {
        CountParking(*pBDI, stAll, stB1F, stB2F, stB3F, stB4F);
        counts.stB3F = stB3F;
    }
    if (const BDInfo* pBDI = UsedRecordOfPosition(iBDA, 3, -1)) {
        CountParking(*pBDI, stAll, stB1F, stB2F, stB3F, stB4F);
        counts.stB4F = stB4F;
    }
    // The total row is the sum of the two kept rows, e.g. 50 and 40 spaces give 90, not
    // CountParking's own total.
    AddStat(counts.stAll, counts.stB3F);
    AddStat(counts.stAll, counts.stB4F);
    return counts;
}

std::array<std::string, 4> InfoEboardCells(const DIInfo& iDI)
{
    std::array<std::string, 4> cells;
    // Indices are zero-based but shown one-based: idxCCM 0 shows as "01".
    cells[0] = Format("%0.2d", iDI.idxCCM + 1);
    cells[1] = Format("%0.2d", iDI.idxSCM + 1);
    if (iDI.byKind == DI_KIND_LGM) {
        // A guidance unit shows its own identity; it has no linked unit.
        cells[2] = Format("%0.3d", iDI.idxDev + LGM_ID_BASE);
        return cells;
    }
    cells[2] = Format("%0.3d", iDI.idxDev + 1);
    // A placement outside the device tables is never looked up there.
    if (IsDevIndexValid(iDI.idxCCM, iDI.idxSCM, iDI.idxDev))
        cells[3] = Format("%0.3d", g_DevTable.stUSM[iDI.idxCCM][iDI.idxSCM][iDI.idxDev].byLinkedLGM);
    return cells;
}

std::optional<std::array<std::string, 4>> SelectedDeviceCells(const InfoBDAHeader& iBDA)
{
    std::optional<std::array<std::string, 4>> cells;
    if (!iBDA.pBDI) return cells;
    // Each later match overwrites the result, so the last selected placement in scan order wins.
    for (int32_t idxSlot = 0; idxSlot < iBDA.nSlotAlloc; ++idxSlot) {
        const BDInfo& iBDI = iBDA.pBDI[idxSlot];
        if (iBDI.bUse != 1 || !iBDI.pDI) continue;
        // nDI is also bounded by nDIAlloc, so a count above the allocation reads no further than
        // the array.
        for (int32_t i = 0; i < iBDI.nDI && i < iBDI.nDIAlloc; ++i)
            if (iBDI.pDI[i].bSelected == 1) cells = InfoEboardCells(iBDI.pDI[i]);
    }
    return cells;
}
