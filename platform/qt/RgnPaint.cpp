#include "platform/qt/RgnPaint.h"

#include <algorithm>
#include <vector>

CRgnBrush CRgnBrush::Solid(QRgb rgb)
{
    CRgnBrush br{};
    for (auto& row : br.buf)
        for (uint32_t& v : row) v = 0xFF000000u | rgb;
    br.bPattern = false;
    return br;
}

CRgnBrush CRgnBrush::Pattern(const QImage& img)
{
    CRgnBrush br = Solid(qRgb(0, 0, 0));
    if (img.width() < 4 || img.height() < 4) return br;
    const QImage img32 = img.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) br.buf[y][x] = 0xFF000000u | img32.pixel(x, y);
    br.bPattern = true;
    return br;
}

namespace {

using Canvas = RgnCanvas;

inline __attribute__((always_inline)) void PaintRun(const Canvas& cv, int32_t y, int32_t x0, int32_t x1,
                                                    const CRgnBrush& br)
{
    x0 = std::max<int32_t>(x0, 0);
    x1 = std::min<int32_t>(x1, cv.w);
    if (x0 >= x1) return;
    uint32_t* pLine = cv.Line(y);
    const uint32_t* pPat = br.buf[y & 3];
    if (!br.bPattern) {
        const uint32_t v = pPat[0];
        for (int32_t x = x0; x < x1; ++x) pLine[x] = v;
        return;
    }
    for (int32_t x = x0; x < x1; ++x) pLine[x] = pPat[x & 3];
}

using SpanList = std::vector<RgnSpan>;

// a = a intersected with the spans [pBegin, pEnd).
void IntersectInto(SpanList& a, const RgnSpan* pBegin, const RgnSpan* pEnd, SpanList& tmp)
{
    tmp.clear();
    size_t i = 0;
    const RgnSpan* p = pBegin;
    while (i < a.size() && p != pEnd) {
        const int32_t x0 = std::max(a[i].x0, p->x0);
        const int32_t x1 = std::min(a[i].x1, p->x1);
        if (x0 < x1) tmp.push_back({x0, x1});
        if (a[i].x1 < p->x1) ++i;
        else ++p;
    }
    a.swap(tmp);
}

}  // namespace

void FillRgn(const RgnCanvas& cv, const CPolyRgn& rgn, const CRgnBrush& br, int32_t nClipTop, int32_t nClipBottom)
{
    if (rgn.IsEmpty()) return;
    const int32_t y0 = std::max<int32_t>({rgn.FirstRow(), 0, nClipTop});
    const int32_t y1 = std::min<int32_t>({rgn.LastRow() + 1, cv.h, nClipBottom});
    for (int32_t y = y0; y < y1; ++y)
        for (const RgnSpan* p = rgn.RowBegin(y); p != rgn.RowEnd(y); ++p) PaintRun(cv, y, p->x0, p->x1, br);
}

namespace {

// Every row holds at most one span: the unpainted inside of row y is one
// interval, the span shrunk by w and cut to the spans of the h rows above
// and below.
void FrameSingleSpans(const Canvas& cv, const CPolyRgn& rgn, const CRgnBrush& br, int w, int h, int32_t y0,
                      int32_t y1)
{
    for (int32_t y = y0; y < y1; ++y) {
        const RgnSpan* p = rgn.RowBegin(y);
        if (p == rgn.RowEnd(y)) continue;
        int32_t lo = p->x0 + w;
        int32_t hi = p->x1 - w;
        for (int32_t dy = -h; dy <= h && lo < hi; ++dy) {
            if (dy == 0) continue;
            const int32_t yy = y + dy;
            if (yy < rgn.RowFrom() || yy >= rgn.RowTo()) {
                hi = lo;
                break;
            }
            const RgnSpan* q = rgn.RowBegin(yy);
            if (q == rgn.RowEnd(yy)) {
                hi = lo;
                break;
            }
            lo = std::max(lo, q->x0);
            hi = std::min(hi, q->x1);
        }
        if (lo >= hi) {
            PaintRun(cv, y, p->x0, p->x1, br);
        } else {
            PaintRun(cv, y, p->x0, lo, br);
            PaintRun(cv, y, hi, p->x1, br);
        }
    }
}

}  // namespace

void FrameRgn(const RgnCanvas& cv, const CPolyRgn& rgn, const CRgnBrush& br, int w, int h, int32_t nClipTop,
              int32_t nClipBottom)
{
    if (rgn.IsEmpty()) return;
    const int32_t y0 = std::max<int32_t>({rgn.FirstRow(), 0, nClipTop});
    const int32_t y1 = std::min<int32_t>({rgn.LastRow() + 1, cv.h, nClipBottom});
    if (rgn.IsSingleSpan()) {
        FrameSingleSpans(cv, rgn, br, w, h, y0, y1);
        return;
    }
    static thread_local SpanList inner, tmp;
    for (int32_t y = y0; y < y1; ++y) {
        const RgnSpan* pBegin = rgn.RowBegin(y);
        const RgnSpan* pEnd = rgn.RowEnd(y);
        if (pBegin == pEnd) continue;
        // The pixels that stay unpainted: more than w from either end of
        // their span, and inside the region on the h rows above and below.
        inner.clear();
        for (const RgnSpan* p = pBegin; p != pEnd; ++p)
            if (p->x1 - p->x0 > 2 * w) inner.push_back({p->x0 + w, p->x1 - w});
        for (int32_t dy = -h; dy <= h && !inner.empty(); ++dy) {
            if (dy == 0) continue;
            const int32_t yy = y + dy;
            if (yy < rgn.RowFrom() || yy >= rgn.RowTo()) {
                inner.clear();
                break;
            }
            IntersectInto(inner, rgn.RowBegin(yy), rgn.RowEnd(yy), tmp);
        }
        // Paint each span minus the inner part.
        size_t k = 0;
        for (const RgnSpan* p = pBegin; p != pEnd; ++p) {
            int32_t x = p->x0;
            while (k < inner.size() && inner[k].x1 <= p->x1) {
                PaintRun(cv, y, x, inner[k].x0, br);
                x = inner[k].x1;
                ++k;
            }
            PaintRun(cv, y, x, p->x1, br);
        }
    }
}

namespace {

// Paints the spans of outer less those of inner (inner lies within outer).
void PaintDifference(const Canvas& cv, int32_t y, const SpanList& outer, const SpanList& inner, const CRgnBrush& br)
{
    size_t k = 0;
    for (const RgnSpan& o : outer) {
        int32_t x = o.x0;
        while (k < inner.size() && inner[k].x1 <= o.x1) {
            PaintRun(cv, y, x, inner[k].x0, br);
            x = inner[k].x1;
            ++k;
        }
        PaintRun(cv, y, x, o.x1, br);
    }
}

// Rows with more than one span: from the outside in, each frame paints what
// it leaves of the part inside the frames around it. The inside of frame k
// is the spans shrunk by k and cut to the spans of the k rows above and below.
void FillFramedMultiSpans(const Canvas& cv, const CPolyRgn& rgn, const CRgnBrush* pFill,
                          const CRgnBrush* const* ppFrames, int nFrames, int32_t y0, int32_t y1)
{
    static thread_local SpanList outer, inner, vert, tmp;
    for (int32_t y = y0; y < y1; ++y) {
        const RgnSpan* pBegin = rgn.RowBegin(y);
        const RgnSpan* pEnd = rgn.RowEnd(y);
        if (pBegin == pEnd) continue;
        outer.assign(pBegin, pEnd);
        vert.assign(pBegin, pEnd);
        for (int k = 1; k <= nFrames && !outer.empty(); ++k) {
            for (int32_t yy : {y - k, y + k}) {
                if (yy < rgn.RowFrom() || yy >= rgn.RowTo()) vert.clear();
                else IntersectInto(vert, rgn.RowBegin(yy), rgn.RowEnd(yy), tmp);
            }
            inner.clear();
            for (const RgnSpan* p = pBegin; p != pEnd; ++p)
                if (p->x1 - p->x0 > 2 * k) inner.push_back({p->x0 + k, p->x1 - k});
            IntersectInto(inner, vert.data(), vert.data() + vert.size(), tmp);
            PaintDifference(cv, y, outer, inner, *ppFrames[k - 1]);
            outer.swap(inner);
        }
        if (pFill)
            for (const RgnSpan& sp : outer) PaintRun(cv, y, sp.x0, sp.x1, *pFill);
    }
}

// A brush as the row painter uses it: a solid brush's pixel held in a local,
// so painting through the image's pointer does not make the compiler reload
// it after every store.
struct LocalBrush {
    const uint32_t (*pBuf)[4];  // pattern pixels by (y & 3, x & 3); null for a solid brush
    uint32_t v;                 // the solid brush's pixel
};

inline LocalBrush LocalOf(const CRgnBrush& br) { return {br.bPattern ? br.buf : nullptr, br.buf[0][0]}; }

// Pixels [x0, x1) of a row, already inside the image.
inline void PaintRowRun(uint32_t* pLine, int32_t x0, int32_t x1, const LocalBrush& br, int32_t y)
{
    if (!br.pBuf) {
        const uint32_t v = br.v;
        for (int32_t x = x0; x < x1; ++x) pLine[x] = v;
        return;
    }
    const uint32_t* pPat = br.pBuf[y & 3];
    for (int32_t x = x0; x < x1; ++x) pLine[x] = pPat[x & 3];
}

// Rows [y0, y1) of a region held as one span per row: pRow0 is row y0's
// span, and the N entries before and after the painted rows can be read (an
// empty row has x0 >= x1). The part of a row more than k from its span's
// ends, and within the spans of the k rows above and below, lies inside
// frame k; a pixel inside frames 1 .. d but not d + 1 takes frame d + 1's
// brush, inside all N the fill (bufBr[N]), or keeps its colour without one.
template <int N>
void PaintFramedRowsN(const Canvas& cv, const RgnSpan* pRow0, int32_t y0, int32_t y1, const LocalBrush* bufBr,
                      bool bFill)
{
    uchar* const pBits = cv.pBits;
    const qsizetype nStride = cv.nStride;
    const int32_t w = cv.w;
    for (int32_t y = y0; y < y1; ++y) {
        const RgnSpan* p = pRow0 + (y - y0);
        const int32_t a = p->x0, b = p->x1;
        if (a >= b) continue;
        uint32_t* pLine = reinterpret_cast<uint32_t*>(pBits + y * nStride);
        // The edges are clipped to the image as they are found; clamping
        // keeps them in order.
        int32_t bufLo[N + 1], bufHi[N + 1];
        bufLo[0] = std::clamp(a, 0, w);
        bufHi[0] = std::clamp(b, 0, w);
        int32_t vlo = INT32_MIN, vhi = INT32_MAX;
        int nDepth = 0;  // frames with an inside left
        for (int k = 1; k <= N; ++k) {
            vlo = std::max(vlo, std::max(p[-k].x0, p[k].x0));
            vhi = std::min(vhi, std::min(p[-k].x1, p[k].x1));
            const int32_t ilo = std::max(a + k, vlo);
            const int32_t ihi = std::min(b - k, vhi);
            if (ilo >= ihi) break;
            bufLo[k] = std::clamp(ilo, 0, w);
            bufHi[k] = std::clamp(ihi, 0, w);
            nDepth = k;
        }
        if (bFill || nDepth < N) {
            // Something covers the innermost part: each part painted over
            // the one around it, a few long runs instead of many short ones.
            for (int k = 0; k <= nDepth; ++k) PaintRowRun(pLine, bufLo[k], bufHi[k], bufBr[k], y);
            continue;
        }
        // No fill: the frames only, each pixel once, the inside untouched.
        for (int k = 0; k < N; ++k) {
            PaintRowRun(pLine, bufLo[k], bufLo[k + 1], bufBr[k], y);
            PaintRowRun(pLine, bufHi[k + 1], bufHi[k], bufBr[k], y);
        }
    }
}

void PaintFramedRows(const Canvas& cv, const RgnSpan* pRow0, int32_t y0, int32_t y1, const LocalBrush* bufBr,
                     bool bFill, int nFrames)
{
    switch (nFrames) {
    case 0: PaintFramedRowsN<0>(cv, pRow0, y0, y1, bufBr, bFill); break;
    case 1: PaintFramedRowsN<1>(cv, pRow0, y0, y1, bufBr, bFill); break;
    case 2: PaintFramedRowsN<2>(cv, pRow0, y0, y1, bufBr, bFill); break;
    default: PaintFramedRowsN<3>(cv, pRow0, y0, y1, bufBr, bFill); break;
    }
}

// Frames 1 .. nFrames, then the fill.
int LocalBrushes(const CRgnBrush* pFill, const CRgnBrush* const* ppFrames, int nFrames, LocalBrush* bufBr)
{
    nFrames = std::clamp(nFrames, 0, RGN_FRAME_MAX);
    for (int k = 0; k < nFrames; ++k) bufBr[k] = LocalOf(*ppFrames[k]);
    if (pFill) bufBr[nFrames] = LocalOf(*pFill);
    return nFrames;
}

// A region whose rows hold one span each: its spans, block by block, into a
// local buffer with the frames' rows above and below (rows outside the
// region read as empty), then painted from there.
void FillFramedSingleSpans(const Canvas& cv, const CPolyRgn& rgn, const LocalBrush* bufBr, bool bFill, int nFrames,
                           int32_t y0, int32_t y1)
{
    const int32_t nRowFrom = rgn.RowFrom(), nRowTo = rgn.RowTo();
    constexpr int32_t BLOCK = 64;
    RgnSpan bufRows[BLOCK + 2 * RGN_FRAME_MAX];
    for (int32_t yb = y0; yb < y1; yb += BLOCK) {
        const int32_t ybEnd = std::min(y1, yb + BLOCK);
        for (int32_t yy = yb - nFrames; yy < ybEnd + nFrames; ++yy) {
            RgnSpan& sp = bufRows[yy - (yb - nFrames)];
            sp = {1, 0};
            if (yy < nRowFrom || yy >= nRowTo) continue;
            const RgnSpan* p = rgn.RowBegin(yy);
            if (p != rgn.RowEnd(yy)) sp = *p;
        }
        PaintFramedRows(cv, bufRows + nFrames, yb, ybEnd, bufBr, bFill, nFrames);
    }
}

}  // namespace

void FillFramedRgn(const RgnCanvas& cv, const CPolyRgn& rgn, const CRgnBrush* pFill,
                   const CRgnBrush* const* ppFrames, int nFrames, int32_t nClipTop, int32_t nClipBottom)
{
    if (rgn.IsEmpty()) return;
    const int32_t y0 = std::max<int32_t>({rgn.FirstRow(), 0, nClipTop});
    const int32_t y1 = std::min<int32_t>({rgn.LastRow() + 1, cv.h, nClipBottom});
    if (!rgn.IsSingleSpan()) {
        FillFramedMultiSpans(cv, rgn, pFill, ppFrames, std::clamp(nFrames, 0, RGN_FRAME_MAX), y0, y1);
        return;
    }
    LocalBrush bufBr[RGN_FRAME_MAX + 1];
    nFrames = LocalBrushes(pFill, ppFrames, nFrames, bufBr);
    FillFramedSingleSpans(cv, rgn, bufBr, pFill != nullptr, nFrames, y0, y1);
}

void FillFramedRows(const RgnCanvas& cv, const RgnSpan* pRows, int32_t nFirst, int32_t nRows, const CRgnBrush* pFill,
                    const CRgnBrush* const* ppFrames, int nFrames, int32_t nClipTop, int32_t nClipBottom)
{
    const int32_t y0 = std::max<int32_t>({nFirst, 0, nClipTop});
    const int32_t y1 = std::min<int32_t>({nFirst + nRows, cv.h, nClipBottom});
    if (y0 >= y1) return;
    LocalBrush bufBr[RGN_FRAME_MAX + 1];
    nFrames = LocalBrushes(pFill, ppFrames, nFrames, bufBr);
    PaintFramedRows(cv, pRows + (y0 - nFirst), y0, y1, bufBr, pFill != nullptr, nFrames);
}
