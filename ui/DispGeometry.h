#pragma once
// Zoom, scroll and rectangle arithmetic of the drawing display window, as
// plain functions so every case can be checked without a window. All
// divisions truncate toward zero.
#include <cstdint>

constexpr int32_t DISP_ZOOM_FIT = -1;
constexpr int32_t DISP_ZOOM_MIN = 16;    // 1/16
constexpr int32_t DISP_ZOOM_ONE = 256;   // 1:1
constexpr int32_t DISP_ZOOM_MAX = 2048;  // 8x

// Left, top, right, bottom; right and bottom excluded.
struct DispRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool PtIn(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const DispRect&) const = default;
};

struct DispPoint {
    int32_t x;
    int32_t y;
    bool operator==(const DispPoint&) const = default;
};

// What the arithmetic reads: zoom, image size W x H, client size cw x ch.
struct DispView {
    int32_t nZoom;
    int32_t nImgW;
    int32_t nImgH;
    int32_t cw;
    int32_t ch;
};

inline bool IsMagnified(int32_t nZoom) { return nZoom >= DISP_ZOOM_ONE; }
inline bool IsReduced(int32_t nZoom) { return nZoom >= DISP_ZOOM_MIN && nZoom < DISP_ZOOM_ONE; }
// f of a magnified zoom, d of a reduced one.
inline int32_t ZoomFactor(int32_t nZoom) { return nZoom / DISP_ZOOM_ONE; }
inline int32_t ZoomDivisor(int32_t nZoom) { return DISP_ZOOM_ONE / nZoom; }

// Source rectangle (image pixels) and destination rectangle (window pixels).
void ComputeDispRects(const DispView& v, DispPoint ptScroll, DispRect& rcSrc, DispRect& rcDst);

// The scroll position clamped to the zoomed image; (0, 0) in fit mode.
DispPoint ClampScroll(const DispView& v, DispPoint ptScroll);

// The image point under window point pt at the view's zoom and scroll.
DispPoint AnchorImagePoint(const DispView& v, DispPoint ptScroll, DispPoint pt);

// The (unclamped) scroll position that puts image point P at the window
// centre at zoom nZoom (not fit).
DispPoint ScrollToCentre(int32_t nZoom, int32_t cw, int32_t ch, DispPoint P);

// Shown part of the zoomed image, in zoomed-image pixels.
DispRect ComputeDrawRect(int32_t nZoom, DispPoint ptScroll, const DispRect& rcSrc, const DispRect& rcDst);

// The stage-1 stretch: source rectangle (the shown part; when magnified one
// more column and row, kept inside the image) and the size it is scaled to.
void ComputeStretch(const DispView& v, const DispRect& rcSrc, DispRect& rcStretchSrc, int32_t& nDstW,
                    int32_t& nDstH);

// Where stage 2 takes the scaled part from: the scroll remainder when
// magnified, (0, 0) otherwise.
DispPoint StageOneOrigin(int32_t nZoom, DispPoint ptScroll);
