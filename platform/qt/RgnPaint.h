#pragma once
// Painting polygon regions into a 32-bit image the way the drawing layer
// needs: fill with a solid or 4 x 4 pattern brush, and a w x h frame inside
// the region. Patterns are anchored at the image's origin.
#include <QImage>
#include <QRgb>
#include <cstdint>

#include "platform/qt/PolyRgn.h"

struct CRgnBrush {
    uint32_t buf[4][4];  // pattern pixels by (y & 3, x & 3); all equal for a solid brush
    bool bPattern;

    static CRgnBrush Solid(QRgb rgb);
    // A 4 x 4 image; a null or smaller image gives a black brush.
    static CRgnBrush Pattern(const QImage& img);
};

// Rows the region must have been built for to frame inside an image of
// height nImgH with frames up to RGN_FRAME_MAX pixels high.
constexpr int RGN_FRAME_MAX = 3;

// Paints every pixel of the region that lies in the image.
void FillRgn(QImage& img, const CPolyRgn& rgn, const CRgnBrush& br);

// Paints the pixels of the region that lie within w pixels horizontally or
// h pixels vertically of a pixel outside it. The region must hold the rows
// from -h to the image height + h (build it for [-RGN_FRAME_MAX,
// height + RGN_FRAME_MAX)).
void FrameRgn(QImage& img, const CPolyRgn& rgn, const CRgnBrush& br, int w, int h);
