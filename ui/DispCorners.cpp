/*
 * Scales a placement's image position to view pixels under a ZoomParam. Fit scales each axis by
 * view length over image length, zooms of ZOOM_ONE or more multiply by their whole ratio to it,
 * and smaller positive zooms divide. ExpectedAnchor does this in integers; CAnchorScale takes the
 * factors once as doubles.
 */
#include "ui/DispCorners.h"

namespace {

int32_t ScaleAxis(int32_t v, const ZoomParam& iZP, bool bHorizontal)
{
    if (iZP.nZoom == ZOOM_FIT) {
        const int64_t nView = bHorizontal ? iZP.nViewW : iZP.nViewH;
        const int64_t nImg = bHorizontal ? iZP.nImgW : iZP.nImgH;
        // An axis of zero image length gives 0 instead of dividing by zero, and the 64-bit product
        // keeps v times the view length from overflowing.
        return nImg > 0 ? static_cast<int32_t>(int64_t(v) * nView / nImg) : 0;
    }
    if (iZP.nZoom >= ZOOM_ONE) return v * (iZP.nZoom / ZOOM_ONE);
    if (iZP.nZoom > 0) return v / (ZOOM_ONE / iZP.nZoom);
    return v;
}

}  // namespace

RgnPoint ExpectedAnchor(const DIInfo& iDI, const ZoomParam& iZP)
{
    return {ScaleAxis(iDI.nX, iZP, true) + iZP.nOrgX, ScaleAxis(iDI.nY, iZP, false) + iZP.nOrgY};
}

CAnchorScale::CAnchorScale(const ZoomParam& iZP) : m_nOrgX(iZP.nOrgX), m_nOrgY(iZP.nOrgY)
{
    m_dScaleX = m_dScaleY = 1.0;
    if (iZP.nZoom == ZOOM_FIT) {
        if (iZP.nImgW > 0) m_dScaleX = double(iZP.nViewW) / iZP.nImgW;
        if (iZP.nImgH > 0) m_dScaleY = double(iZP.nViewH) / iZP.nImgH;
    } else if (iZP.nZoom >= ZOOM_ONE) {
        m_dScaleX = m_dScaleY = iZP.nZoom / ZOOM_ONE;
    } else if (iZP.nZoom > 0) {
        m_dScaleX = m_dScaleY = 1.0 / (ZOOM_ONE / iZP.nZoom);
    }
}
