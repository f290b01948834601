#pragma once
// Outline geometry of a placed device: the rotated device rectangle, its
// selection ring and its outer outline, in window pixels.
#include <cstdint>

#include "model/InfoBDA.h"

constexpr int32_t ZOOM_FIT = -1;
constexpr int32_t ZOOM_ONE = 256;  // 1:1

// Transform from image pixels to window pixels.
struct ZoomParam {
    int32_t nZoom;   // ZOOM_FIT, or scale x 256
    int32_t nOrgX;   // window position of image point (0, 0)
    int32_t nOrgY;
    int32_t nViewW;  // the four sizes are read in fit mode only
    int32_t nViewH;
    int32_t nImgW;
    int32_t nImgH;
};

// Rebuilds ptDI, ptDISel and ptDIOut of the placement from its anchor,
// size and angle. A transform outside the domain (zoom 0, a negative zoom
// other than fit, or a fit over an empty image) leaves the placement as it is.
void CalcDeviceShape(DIInfo& iDI, const ZoomParam& iZP);
