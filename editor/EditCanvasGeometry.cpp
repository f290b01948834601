/*
 * Plain arithmetic for the editor canvas: per-axis layout, pan clamping and hit testing. The hit
 * test adds the pan offset to the window point and removes the centring margin on each axis where
 * the image is smaller than the canvas. It then tests placement outlines from last to first.
 */
#include "editor/EditCanvasGeometry.h"

#include "platform/qt/PolyRgn.h"

EditAxis EditLayoutAxis(int32_t I, int32_t C)
{
    // For example, image 300 and canvas 500 give start (500 - 300) / 2 = 100 and 300 pixels shown.
    if (I < C) return {(C - I) / 2, I};
    return {0, C};
}

int32_t ClampPanOffset(int32_t nOffset, int32_t I, int32_t C)
{
    if (nOffset >= I - C) nOffset = I - C - 1;
    if (nOffset < 0) nOffset = 0;
    return nOffset;
}

int32_t EditHitTest(const EditView& v, const BDInfo* pBDI, EditPoint ptWnd, EditPoint* pptImage)
{
    EditPoint p{ptWnd.x + v.ptScroll.x, ptWnd.y + v.ptScroll.y};
    bool bOff = false;
    // Only along an axis on which the image is centred can a point miss it.
    if (v.szImage.x < v.szClient.x) {
        p.x -= EditLayoutAxis(v.szImage.x, v.szClient.x).nStart;
        bOff = bOff || p.x < 0 || p.x >= v.szImage.x;
    }
    if (v.szImage.y < v.szClient.y) {
        p.y -= EditLayoutAxis(v.szImage.y, v.szClient.y).nStart;
        bOff = bOff || p.y < 0 || p.y >= v.szImage.y;
    }
    if (!pBDI || bOff) {
        *pptImage = {-1, -1};
        return -1;
    }
    for (int32_t i = pBDI->nDI - 1; i >= 0 && pBDI->pDI; --i) {
        const DIInfo& iDI = pBDI->pDI[i];
        RgnPoint bufPtDI[4];
        for (int k = 0; k < 4; ++k) bufPtDI[k] = {iDI.ptDI[k].x, iDI.ptDI[k].y};
        if (PtInPolygon(bufPtDI, 4, p.x, p.y)) {
            *pptImage = {iDI.nX, iDI.nY};
            return i;
        }
    }
    *pptImage = p;
    return -1;
}
