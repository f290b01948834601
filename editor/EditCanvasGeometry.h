#pragma once
// Layout, panning and hit testing of the editor canvas, as plain functions.
// The canvas shows the drawing image at 1:1: per axis the image is centred
// when it is smaller than the canvas, otherwise it starts at the canvas edge
// and the pan offset picks the part shown. Window points are canvas pixels,
// image points are image pixels.
#include <cstdint>

#include "model/InfoBDA.h"

struct EditPoint {
    int32_t x;
    int32_t y;
    bool operator==(const EditPoint&) const = default;
};

// One axis: where the image area starts in the canvas and how much of the
// image it shows. Image extent I, canvas extent C.
struct EditAxis {
    int32_t nStart;
    int32_t nShown;
};
EditAxis EditLayoutAxis(int32_t I, int32_t C);

// The pan offset after a step, clamped: at or beyond I - C it becomes
// I - C - 1, then below 0 it becomes 0. The offset therefore never reaches
// I - C, and stays 0 where the image is not larger than the canvas.
int32_t ClampPanOffset(int32_t nOffset, int32_t I, int32_t C);

// What the canvas sees: image and canvas sizes and the pan offset.
struct EditView {
    EditPoint szImage;
    EditPoint szClient;
    EditPoint ptScroll;
};

// The placement under a window point, the last in the array first (it is
// drawn on top), or -1. *pptImage receives that placement's anchor, else
// the image point under the window point; (-1, -1) when no record is given
// or the point lies in a margin beside a centred image.
int32_t EditHitTest(const EditView& v, const BDInfo* pBDI, EditPoint ptWnd, EditPoint* pptImage);

// The message parameter of an image point: x in the low 16 bits, y in the
// high 16 bits, each truncated; (-1, -1) packs to 0xFFFFFFFF.
constexpr uint32_t PackImagePoint(EditPoint pt)
{
    return (static_cast<uint32_t>(pt.x) & 0xFFFFu) | ((static_cast<uint32_t>(pt.y) & 0xFFFFu) << 16);
}
// The point a receiver reads back: each half as an unsigned 16-bit value.
constexpr EditPoint UnpackImagePoint(uint32_t lParam)
{
    return {static_cast<int32_t>(lParam & 0xFFFFu), static_cast<int32_t>(lParam >> 16)};
}
constexpr uint32_t IMAGE_POINT_NONE = 0xFFFFFFFFu;
