#pragma once
// Painting polygon regions into a 32-bit image the way the drawing layer
// needs: fill with a solid or 4 x 4 pattern brush, and a w x h frame inside
// the region. Patterns are anchored at the image's origin.
#include <QImage>
#include <QRgb>
#include <climits>
#include <cstdint>

#include "platform/qt/PolyRgn.h"

struct CRgnBrush {
    uint32_t buf[4][4];  // pattern pixels by (y & 3, x & 3); all equal for a solid brush
    bool bPattern;

    static CRgnBrush Solid(QRgb rgb);
    // A 4 x 4 image; a null or smaller image gives a black brush.
    static CRgnBrush Pattern(const QImage& img);
};

// The pixel rows of a 32-bit image, taken once on the thread that owns the
// image so that workers painting disjoint bands never touch the QImage.
struct RgnCanvas {
    uchar* pBits;
    qsizetype nStride;
    int32_t w;
    int32_t h;
    static RgnCanvas Of(QImage& img) { return {img.bits(), img.bytesPerLine(), img.width(), img.height()}; }
    uint32_t* Line(int32_t y) const { return reinterpret_cast<uint32_t*>(pBits + y * nStride); }
};

// Rows the region must have been built for to frame inside an image of
// height nImgH with frames up to RGN_FRAME_MAX pixels high.
constexpr int RGN_FRAME_MAX = 3;

// Paints every pixel of the region that lies in the image and in the rows
// [nClipTop, nClipBottom) (several threads may paint bands of one image).
void FillRgn(const RgnCanvas& cv, const CPolyRgn& rgn, const CRgnBrush& br, int32_t nClipTop = 0,
             int32_t nClipBottom = INT32_MAX);
inline void FillRgn(QImage& img, const CPolyRgn& rgn, const CRgnBrush& br)
{
    FillRgn(RgnCanvas::Of(img), rgn, br);
}

// Paints the pixels of the region that lie within w pixels horizontally or
// h pixels vertically of a pixel outside it, in the image and in the rows
// [nClipTop, nClipBottom). The region must hold the painted rows and h rows
// more above and below (build it for [top - RGN_FRAME_MAX, bottom +
// RGN_FRAME_MAX)).
void FrameRgn(const RgnCanvas& cv, const CPolyRgn& rgn, const CRgnBrush& br, int w, int h, int32_t nClipTop = 0,
              int32_t nClipBottom = INT32_MAX);
inline void FrameRgn(QImage& img, const CPolyRgn& rgn, const CRgnBrush& br, int w, int h)
{
    FrameRgn(RgnCanvas::Of(img), rgn, br, w, h);
}

// Fill and nested frames of one region in one pass over its rows: the k x k
// frame (k = 1 .. nFrames, nFrames at most RGN_FRAME_MAX) in *ppFrames[k - 1]
// over the wider frames, and inside them the fill (*pFill; none when null).
// The same pixels as FillRgn with *pFill followed by FrameRgn with
// *ppFrames[k - 1], k x k, for k from nFrames down to 1, without walking the
// region once per frame. Rows and region as for FrameRgn.
void FillFramedRgn(const RgnCanvas& cv, const CPolyRgn& rgn, const CRgnBrush* pFill,
                   const CRgnBrush* const* ppFrames, int nFrames, int32_t nClipTop = 0,
                   int32_t nClipBottom = INT32_MAX);

// The same for a region held as one span per row (MonotoneRowSpans):
// pRows[y - nFirst] for the rows [nFirst, nFirst + nRows), with the
// RGN_FRAME_MAX entries before pRows[0] and after the last row readable and
// empty (x0 >= x1); rows beyond them count as outside the region.
void FillFramedRows(const RgnCanvas& cv, const RgnSpan* pRows, int32_t nFirst, int32_t nRows, const CRgnBrush* pFill,
                    const CRgnBrush* const* ppFrames, int nFrames, int32_t nClipTop = 0,
                    int32_t nClipBottom = INT32_MAX);
