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

void PaintRun(QImage& img, int32_t y, int32_t x0, int32_t x1, const CRgnBrush& br)
{
    x0 = std::max<int32_t>(x0, 0);
    x1 = std::min<int32_t>(x1, img.width());
    if (x0 >= x1) return;
    auto* pLine = reinterpret_cast<uint32_t*>(img.scanLine(y));
    const uint32_t* pPat = br.buf[y & 3];
    if (!br.bPattern) {
        std::fill(pLine + x0, pLine + x1, pPat[0]);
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

void FillRgn(QImage& img, const CPolyRgn& rgn, const CRgnBrush& br)
{
    if (rgn.IsEmpty()) return;
    const int32_t y0 = std::max<int32_t>(rgn.FirstRow(), 0);
    const int32_t y1 = std::min<int32_t>(rgn.LastRow() + 1, img.height());
    for (int32_t y = y0; y < y1; ++y)
        for (const RgnSpan* p = rgn.RowBegin(y); p != rgn.RowEnd(y); ++p) PaintRun(img, y, p->x0, p->x1, br);
}

void FrameRgn(QImage& img, const CPolyRgn& rgn, const CRgnBrush& br, int w, int h)
{
    if (rgn.IsEmpty()) return;
    static thread_local SpanList inner, tmp;
    const int32_t y0 = std::max<int32_t>(rgn.FirstRow(), 0);
    const int32_t y1 = std::min<int32_t>(rgn.LastRow() + 1, img.height());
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
                PaintRun(img, y, x, inner[k].x0, br);
                x = inner[k].x1;
                ++k;
            }
            PaintRun(img, y, x, p->x1, br);
        }
    }
}
