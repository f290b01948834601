#include "model/DeviceShape.h"

#include <cmath>

namespace {

// Scales one coordinate; 64-bit products so no image size can overflow,
// truncating toward zero like the integer arithmetic the layout relies on.
int32_t Scale(int32_t v, const ZoomParam& iZP, bool bHorizontal)
{
    if (iZP.nZoom == ZOOM_FIT) {
        const int64_t nView = bHorizontal ? iZP.nViewW : iZP.nViewH;
        const int64_t nImg = bHorizontal ? iZP.nImgW : iZP.nImgH;
        return static_cast<int32_t>(static_cast<int64_t>(v) * nView / nImg);
    }
    if (iZP.nZoom >= ZOOM_ONE) return static_cast<int32_t>(static_cast<int64_t>(v) * (iZP.nZoom / ZOOM_ONE));
    return v / (ZOOM_ONE / iZP.nZoom);
}

// Half away from zero, as "truncate v + 0.5" for positive and "v - 0.5" otherwise.
int16_t Round16(double v)
{
    const double r = v > 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5);
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int64_t>(r)));
}

// Adds a shift modulo 2^16 (the shift is reduced to 16 bits first).
int16_t Add16(int16_t a, uint32_t nShift)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint16_t>(a) + static_cast<uint16_t>(nShift)));
}

void Rectangle(PT16 (&pt)[4], int32_t w, int32_t h, double c, double s, uint32_t nShiftX, uint32_t nShiftY)
{
    pt[0] = {0, 0};
    pt[1] = {Round16(w * c - 0 * s), Round16(w * s + 0 * c)};
    pt[2] = {Round16(w * c - h * s), Round16(w * s + h * c)};
    pt[3] = {Round16(0 * c - h * s), Round16(0 * s + h * c)};
    for (PT16& p : pt) {
        p.x = Add16(p.x, nShiftX);
        p.y = Add16(p.y, nShiftY);
    }
}

}  // namespace

void CalcDeviceShape(DIInfo& iDI, const ZoomParam& iZP)
{
    if (iZP.nZoom == 0 || iZP.nZoom < ZOOM_FIT) return;
    if (iZP.nZoom == ZOOM_FIT && (iZP.nImgW <= 0 || iZP.nImgH <= 0)) return;

    const int32_t X = Scale(iDI.nX, iZP, true);
    const int32_t Y = Scale(iDI.nY, iZP, false);
    int32_t W = Scale(iDI.nWidth, iZP, true);
    int32_t H = Scale(iDI.nHeight, iZP, false);
    if (W < 6) W = 6;
    if (H < 6) H = 6;

    const double dTheta = std::acos(-1.0) * (iDI.nAngle / 180.0);
    const double c = std::cos(dTheta);
    const double s = std::sin(dTheta);

    // Shifts wrap like the 16-bit corners they are added to.
    const uint32_t uX = static_cast<uint32_t>(X) + static_cast<uint32_t>(iZP.nOrgX);
    const uint32_t uY = static_cast<uint32_t>(Y) + static_cast<uint32_t>(iZP.nOrgY);
    Rectangle(iDI.ptDI, W, H, c, s, uX, uY);
    Rectangle(iDI.ptDISel, W + 2, H + 2, c, s, uX - 1u, uY - 1u);
    Rectangle(iDI.ptDIOut, W + 6, H + 6, c, s, uX - 3u, uY - 3u);
}
