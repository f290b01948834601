/*
 * Display geometry per zoom mode: which image part is shown and where it lands in the client area,
 * scroll limits, the image point under the pointer, and the sizes to stretch to. Magnified zooms
 * multiply image lengths by ZoomFactor and reduced ones divide by ZoomDivisor. Any other zoom fits
 * the whole image to the client and has no scroll. ComputeDrawRect and ComputeStretch work from
 * the rcSrc that ComputeDispRects produces, and ClampScroll keeps the scroll inside the range
 * AxisRects relies on.
 */
#include "ui/DispGeometry.h"

#include <algorithm>

namespace {

// One axis of ComputeDispRects: image length n, client length c, scroll s.
void AxisRects(int32_t nZoom, int32_t n, int32_t c, int32_t s, int32_t& srcLo, int32_t& srcHi, int32_t& dstLo,
               int32_t& dstHi)
{
    if (IsMagnified(nZoom)) {
        const int64_t f = ZoomFactor(nZoom);
        // The whole axis is shown if its magnified length fits the client. Otherwise the part
        // starts at the source pixel the scroll falls in and covers the client plus one partial
        // pixel, e.g. f=4, c=10, s=7: srcLo=1, srcHi=1+14/4=4.
        if (int64_t(n) * f <= c) {
            srcLo = 0;
            srcHi = n;
        } else {
            srcLo = static_cast<int32_t>(s / f);
            srcHi = static_cast<int32_t>(srcLo + (c + f) / f);
        }
        const int64_t w = int64_t(srcHi) - srcLo;
        // A part wider than the client fills it, as in that example (3*4=12 > 10); a narrower one
        // is centred, e.g. n=2, f=4, c=10: dstLo=1, dstHi=9.
        if (w * f > c) {
            dstLo = 0;
            dstHi = c;
        } else {
            dstLo = static_cast<int32_t>((c - w * f) / 2);
            dstHi = static_cast<int32_t>(dstLo + w * f);
        }
        return;
    }
    const int32_t d = ZoomDivisor(nZoom);
    // Scroll counts view pixels, so the source starts at s*d and spans c*d image pixels. With the
    // scroll clamped, e.g. n=101, d=2, c=20, s=30: srcLo=60, srcHi=100, within n.
    if (n / d <= c) {
        srcLo = 0;
        srcHi = n;
    } else {
        srcLo = static_cast<int32_t>(int64_t(s) * d);
        srcHi = static_cast<int32_t>(srcLo + int64_t(c) * d);
    }
    const int32_t w = srcHi - srcLo;
    if (w / d > c) {
        dstLo = 0;
        dstHi = c;
    } else {
        dstLo = (c - w / d) / 2;
        dstHi = dstLo + w / d;
    }
}

int32_t ClampAxis(int32_t nZoom, int32_t n, int32_t c, int32_t s)
{
    // Scroll runs from 0 to the zoomed length minus the client, e.g. n=100, f=3, c=250: at most
    // 50; an axis that fits allows only 0.
    const int64_t nZoomed = IsMagnified(nZoom) ? int64_t(n) * ZoomFactor(nZoom) : n / ZoomDivisor(nZoom);
    if (nZoomed <= c) return 0;
    if (s > nZoomed - c) return static_cast<int32_t>(nZoomed - c);
    if (s < 0) return 0;
    return s;
}

}  // namespace

void ComputeDispRects(const DispView& v, DispPoint ptScroll, DispRect& rcSrc, DispRect& rcDst)
{
    if (!IsMagnified(v.nZoom) && !IsReduced(v.nZoom)) {
        rcSrc = {0, 0, v.nImgW, v.nImgH};
        rcDst = {0, 0, v.cw, v.ch};
        return;
    }
    AxisRects(v.nZoom, v.nImgW, v.cw, ptScroll.x, rcSrc.left, rcSrc.right, rcDst.left, rcDst.right);
    AxisRects(v.nZoom, v.nImgH, v.ch, ptScroll.y, rcSrc.top, rcSrc.bottom, rcDst.top, rcDst.bottom);
}

DispPoint ClampScroll(const DispView& v, DispPoint ptScroll)
{
    if (!IsMagnified(v.nZoom) && !IsReduced(v.nZoom)) return {0, 0};
    return {ClampAxis(v.nZoom, v.nImgW, v.cw, ptScroll.x), ClampAxis(v.nZoom, v.nImgH, v.ch, ptScroll.y)};
}

DispPoint AnchorImagePoint(const DispView& v, DispPoint ptScroll, DispPoint pt)
{
    // Scroll plus the client point is an offset in view pixels from the image origin, divided by f
    // when magnified and multiplied by d when reduced.
    if (IsMagnified(v.nZoom)) {
        const int32_t f = ZoomFactor(v.nZoom);
        return {(ptScroll.x + pt.x) / f, (ptScroll.y + pt.y) / f};
    }
    if (IsReduced(v.nZoom)) {
        const int32_t d = ZoomDivisor(v.nZoom);
        return {(ptScroll.x + pt.x) * d, (ptScroll.y + pt.y) * d};
    }
    // Fit: a window without area has no image point under the pointer.
    const int64_t x = v.cw > 0 ? int64_t(pt.x) * v.nImgW / v.cw : 0;
    const int64_t y = v.ch > 0 ? int64_t(pt.y) * v.nImgH / v.ch : 0;
    return {static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

DispPoint ScrollToCentre(int32_t nZoom, int32_t cw, int32_t ch, DispPoint P)
{
    // The reverse of AnchorImagePoint: the scroll that puts image point P at the client's centre,
    // left unclamped.
    if (IsMagnified(nZoom)) {
        const int32_t f = ZoomFactor(nZoom);
        return {f * P.x - cw / 2, f * P.y - ch / 2};
    }
    if (IsReduced(nZoom)) {
        const int32_t d = ZoomDivisor(nZoom);
        return {P.x / d - cw / 2, P.y / d - ch / 2};
    }
    return {0, 0};
}

DispRect ComputeDrawRect(int32_t nZoom, DispPoint ptScroll, const DispRect& rcSrc, const DispRect& rcDst)
{
    if (IsMagnified(nZoom)) {
        const int32_t f = ZoomFactor(nZoom);
        // rcSrc starts on a whole source pixel, so the scroll's remainder within a pixel shifts
        // the rectangle, e.g. f=4, scroll 7: left=1*4+3=7.
        const int32_t rx = ptScroll.x % f;
        const int32_t ry = ptScroll.y % f;
        return {rcSrc.left * f + rx, rcSrc.top * f + ry, rcSrc.right * f + rx, rcSrc.bottom * f + ry};
    }
    if (IsReduced(nZoom)) {
        const int32_t d = ZoomDivisor(nZoom);
        return {rcSrc.left / d, rcSrc.top / d, rcSrc.right / d, rcSrc.bottom / d};
    }
    return rcDst;
}

void ComputeStretch(const DispView& v, const DispRect& rcSrc, DispRect& rcStretchSrc, int32_t& nDstW, int32_t& nDstH)
{
    if (IsMagnified(v.nZoom)) {
        // One more source column and row than the shown part, so the
        // scroll remainder never leaves unwritten pixels at the far edges.
        const int32_t f = ZoomFactor(v.nZoom);
        rcStretchSrc = {rcSrc.left, rcSrc.top, std::min(rcSrc.right + 1, v.nImgW), std::min(rcSrc.bottom + 1, v.nImgH)};
        nDstW = rcStretchSrc.Width() * f;
        nDstH = rcStretchSrc.Height() * f;
        return;
    }
    rcStretchSrc = rcSrc;
    if (IsReduced(v.nZoom)) {
        const int32_t d = ZoomDivisor(v.nZoom);
        nDstW = rcSrc.Width() / d;
        nDstH = rcSrc.Height() / d;
        return;
    }
    nDstW = v.cw;
    nDstH = v.ch;
}

DispPoint StageOneOrigin(int32_t nZoom, DispPoint ptScroll)
{
    // The same scroll remainder that ComputeDrawRect adds; zero unless magnified.
    if (!IsMagnified(nZoom)) return {0, 0};
    const int32_t f = ZoomFactor(nZoom);
    return {ptScroll.x % f, ptScroll.y % f};
}
