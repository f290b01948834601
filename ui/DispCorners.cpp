#include "ui/DispCorners.h"

namespace {

int32_t ScaleAxis(int32_t v, const ZoomParam& iZP, bool bHorizontal)
{
    if (iZP.nZoom == ZOOM_FIT) {
        const int64_t nView = bHorizontal ? iZP.nViewW : iZP.nViewH;
        const int64_t nImg = bHorizontal ? iZP.nImgW : iZP.nImgH;
        return nImg > 0 ? static_cast<int32_t>(int64_t(v) * nView / nImg) : 0;
    }
    if (iZP.nZoom >= ZOOM_ONE) return v * (iZP.nZoom / ZOOM_ONE);
    if (iZP.nZoom > 0) return v / (ZOOM_ONE / iZP.nZoom);
    return v;
}

// The value congruent to v modulo 2^16 that lies nearest nRef.
int32_t Nearest(int16_t v, int32_t nRef)
{
    const int16_t nDelta = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint16_t>(v) - static_cast<uint32_t>(nRef)));
    return nRef + nDelta;
}

}  // namespace

RgnPoint ExpectedAnchor(const DIInfo& iDI, const ZoomParam& iZP)
{
    return {ScaleAxis(iDI.nX, iZP, true) + iZP.nOrgX, ScaleAxis(iDI.nY, iZP, false) + iZP.nOrgY};
}

void UnwrapCorners(const PT16 (&pt)[4], RgnPoint ptRef, RgnPoint (&out)[4])
{
    out[0] = {Nearest(pt[0].x, ptRef.x), Nearest(pt[0].y, ptRef.y)};
    for (int i = 1; i < 4; ++i) out[i] = {Nearest(pt[i].x, out[0].x), Nearest(pt[i].y, out[0].y)};
}
