/*
 * Writes the dialog's placement edits into one record's placement array, each write under the
 * drawing-data lock. AddPlacement zeroes the entry at nDI, binds the device and applies the
 * controls before it raises nDI, so the count grows only over a filled entry. Each outline
 * computed here uses ZOOM_ONE with every other zoom field zero, so it holds image points.
 */
#include "editor/Placement.h"

#include <cstring>

#include "model/DeviceShape.h"
#include "model/DrawingLock.h"

namespace {

// Bounded by the capacity nDIAlloc, not the count nDI, so AddPlacement can fill the entry just
// past the count.
bool IsSlot(const BDInfo* pBDI, int32_t i) { return pBDI && pBDI->pDI && i >= 0 && i < pBDI->nDIAlloc; }

}  // namespace

int AssignPlacementDevice(BDInfo* pBDI, int32_t i, const DevChoice* pChoice)
{
    if (!pChoice || !IsSlot(pBDI, i)) return 0;
    CDrawingDataLock lock;
    DIInfo& iDI = pBDI->pDI[i];
    iDI.byKind = pChoice->byKind;
    iDI.idxCCM = pChoice->idxCCM;
    iDI.idxSCM = pChoice->idxSCM;
    iDI.idxDev = pChoice->idxDev;
    return 1;
}

void ApplyControlsToPlacement(BDInfo* pBDI, int32_t i, const PlacementControls& ctl)
{
    if (!IsSlot(pBDI, i)) return;
    CDrawingDataLock lock;
    DIInfo& iDI = pBDI->pDI[i];
    iDI.nWidth = static_cast<int16_t>(ctl.nWidth);
    iDI.nHeight = static_cast<int16_t>(ctl.nHeight);
    iDI.nAngle = static_cast<int16_t>(ctl.nAngle);
    iDI.nX = static_cast<int16_t>(ctl.nX);
    iDI.nY = static_cast<int16_t>(ctl.nY);
    CalcDeviceShape(iDI, ZoomParam{ZOOM_ONE, 0, 0, 0, 0, 0, 0});
    iDI.bLongTerm = ctl.bLongTerm;
    iDI.byLTDays = ctl.byLTDays;
    iDI.byLTHours = ctl.byLTHours;
    iDI.byLTMinutes = ctl.byLTMinutes;
}

void CalcPlacementShapes(BDInfo* pBDI)
{
    if (!pBDI || !pBDI->pDI) return;
    CDrawingDataLock lock;
    const ZoomParam iZP{ZOOM_ONE, 0, 0, 0, 0, 0, 0};
    for (int32_t i = 0; i < pBDI->nDI; ++i) CalcDeviceShape(pBDI->pDI[i], iZP);
}

void MovePlacement(BDInfo* pBDI, int32_t i, int32_t x, int32_t y)
{
    if (!IsSlot(pBDI, i)) return;
    CDrawingDataLock lock;
    DIInfo& iDI = pBDI->pDI[i];
    // The difference is cut to 16 bits and added to each corner: an anchor at x 100 moved to 130
    // gives dx 30, and every outline x grows by 30.
    const auto dx = static_cast<int16_t>(x - iDI.nX);
    const auto dy = static_cast<int16_t>(y - iDI.nY);
    for (PT16& pt : iDI.ptDI) {
        pt.x = static_cast<int16_t>(pt.x + dx);
        pt.y = static_cast<int16_t>(pt.y + dy);
    }
    iDI.nX = static_cast<int16_t>(x);
    iDI.nY = static_cast<int16_t>(y);
}

int32_t AddPlacement(BDInfo& iBDI, const DevChoice* pChoice, const PlacementControls& ctl, AddResult* pResult)
{
    CDrawingDataLock lock;
    // Growth is tried only when the array is full; at MAX_DI it is not tried and the add is
    // refused.
    if (iBDI.nDI >= iBDI.nDIAlloc && (iBDI.nDI >= MAX_DI || !GrowDIArray(iBDI))) {
        *pResult = AddResult::Full;
        return -1;
    }
    const int32_t idxNew = iBDI.nDI;
    // Zeroing first leaves every field that neither the choice nor the controls set at zero.
    std::memset(&iBDI.pDI[idxNew], 0, sizeof(DIInfo));
    if (!AssignPlacementDevice(&iBDI, idxNew, pChoice)) {
        *pResult = AddResult::NoDevice;
        return -1;
    }
    ApplyControlsToPlacement(&iBDI, idxNew, ctl);
    iBDI.nDI = idxNew + 1;
    *pResult = AddResult::Added;
    return idxNew;
}

void DeletePlacement(BDInfo& iBDI, int32_t i)
{
    CDrawingDataLock lock;
    if (!iBDI.pDI || i < 0 || i >= iBDI.nDI) return;
    // Order is not kept: the last placement fills the hole, and deleting the last one copies it
    // onto itself.
    iBDI.pDI[i] = iBDI.pDI[iBDI.nDI - 1];
    iBDI.nDI -= 1;
}
