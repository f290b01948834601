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
