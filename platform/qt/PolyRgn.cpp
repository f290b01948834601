#include "platform/qt/PolyRgn.h"

#include <algorithm>

namespace {

// Smallest integer not below n / d (d > 0).
int64_t CeilDiv(int64_t n, int64_t d)
{
    return n >= 0 ? (n + d - 1) / d : -((-n) / d);
}

// x where the edge a-b crosses row y, rounded up: the first pixel whose
// left edge lies at or right of the crossing.
int32_t CrossX(const RgnPoint& a, const RgnPoint& b, int32_t y)
{
    const int64_t dy = static_cast<int64_t>(b.y) - a.y;
    const int64_t dx = static_cast<int64_t>(b.x) - a.x;
    int64_t n = (static_cast<int64_t>(y) - a.y) * dx;
    int64_t d = dy;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return static_cast<int32_t>(a.x + CeilDiv(n, d));
}

template <typename Emit>
void CrossingsOfRow(const RgnPoint* pPts, int nPts, int32_t y, Emit emit)
{
    for (int i = 0; i < nPts; ++i) {
        const RgnPoint& a = pPts[i];
        const RgnPoint& b = pPts[i + 1 < nPts ? i + 1 : 0];
        if (a.y == b.y) continue;
        const int32_t yTop = std::min(a.y, b.y);
        const int32_t yBottom = std::max(a.y, b.y);
        if (y < yTop || y >= yBottom) continue;
        emit(CrossX(a, b, y), b.y > a.y ? 1 : -1);
    }
}

}  // namespace

namespace {

struct Crossing {
    int32_t x;
    int32_t nDir;
};

// Scratch of the span sweep, one per thread, so a region keeps only its
// spans and regions can be built on several threads at once.
struct SweepScratch {
    std::vector<Crossing> crossings;  // nPts slots per row
    std::vector<int32_t> nCross;      // crossings per row
    std::vector<RgnSpan> rows;        // one span per row, of y-monotone polygons
};

// The rows of an edge from top to bottom, stepping the rounded-up crossing
// with a remainder instead of dividing on every row: put(row index, x).
template <typename T, typename Put>
inline void StepEdge(T xTop, T dx, T dy, T nSkip, int32_t nFirstIndex, int32_t nCount, Put put)
{
    // An edge walked from its top and steeper than 45 degrees needs no
    // division: most marker edges are one or the other.
    T q = 0, r = 0;
    if (nSkip != 0) {
        const T num = nSkip * dx;
        q = num >= 0 ? (num + dy - 1) / dy : -((-num) / dy);  // ceil(num / dy)
        r = q * dy - num;                                      // 0 <= r < dy
    }
    T dxq;  // floor(dx / dy)
    if (dx >= 0) dxq = dx < dy ? 0 : dx / dy;
    else dxq = -dx <= dy ? -1 : -((-dx + dy - 1) / dy);
    const T dxr = dx - dxq * dy;  // 0 <= dxr < dy
    for (int32_t n = 0; n < nCount; ++n) {
        put(static_cast<size_t>(nFirstIndex + n), static_cast<int32_t>(xTop + q));
        r -= dxr;
        const T nCarry = r < 0 ? 1 : 0;
        q += dxq + nCarry;
        r += nCarry * dy;
    }
}

// Walks edge a-b down the rows [nRowFrom, nRowTo) it crosses:
// put(row - nRowFrom, x, direction).
template <typename Put>
inline void WalkEdge(const RgnPoint& a, const RgnPoint& b, int32_t nRowFrom, int32_t nRowTo, Put put)
{
    if (a.y == b.y) return;
    const int32_t nDir = b.y > a.y ? 1 : -1;
    const RgnPoint& top = nDir > 0 ? a : b;
    const RgnPoint& bottom = nDir > 0 ? b : a;
    const int32_t yFirst = std::max(top.y, nRowFrom);
    const int32_t yEnd = std::min(bottom.y, nRowTo);
    if (yFirst >= yEnd) return;
    const int64_t dy = int64_t(bottom.y) - top.y;
    const int64_t dx = int64_t(bottom.x) - top.x;
    const int64_t nSkip = int64_t(yFirst) - top.y;
    auto putDir = [&put, nDir](size_t nRow, int32_t x) { put(nRow, x, nDir); };
    // Markers are small: 32-bit arithmetic whenever no product can overflow.
    constexpr int64_t LIM = int64_t(1) << 15;
    if (dy < LIM && dx < LIM && dx > -LIM && nSkip < LIM)
        StepEdge<int32_t>(top.x, static_cast<int32_t>(dx), static_cast<int32_t>(dy), static_cast<int32_t>(nSkip),
                          yFirst - nRowFrom, yEnd - yFirst, putDir);
    else
        StepEdge<int64_t>(top.x, dx, dy, nSkip, yFirst - nRowFrom, yEnd - yFirst, putDir);
}

// Whether the edges' vertical directions change only twice around the
// polygon: then every row between its top and bottom is crossed by exactly
// one edge going down and one going up (every convex polygon is so).
bool IsYMonotone(const RgnPoint* pPts, int nPts)
{
    int nChanges = 0;
    int nFirstDir = 0, nLastDir = 0;
    for (int i = 0; i < nPts; ++i) {
        const int32_t dy = pPts[i + 1 < nPts ? i + 1 : 0].y - pPts[i].y;
        if (dy == 0) continue;
        const int nDir = dy > 0 ? 1 : -1;
        if (nLastDir != 0 && nDir != nLastDir) ++nChanges;
        if (nFirstDir == 0) nFirstDir = nDir;
        nLastDir = nDir;
    }
    if (nLastDir != 0 && nLastDir != nFirstDir) ++nChanges;
    return nChanges <= 2;
}

}  // namespace

void CPolyRgn::Create(const RgnPoint* pPts, int nPts, int32_t nRowFrom, int32_t nRowTo)
{
    m_spans.clear();
    m_nFirst = 0;
    m_nLast = -1;
    int32_t yMin = 0, yMax = 0;
    PolygonRows(pPts, nPts, yMin, yMax);
    m_nRowFrom = std::max(nRowFrom, yMin);
    m_nRowTo = std::max(m_nRowFrom, std::min(nRowTo, yMax));
    m_bSingleSpan = true;
    const int32_t nRows = m_nRowTo - m_nRowFrom;
    m_rowStart.resize(static_cast<size_t>(nRows) + 1);
    m_rowStart[0] = 0;
    if (nRows <= 0) return;

    static thread_local SweepScratch s_scratch;
    if (s_scratch.rows.size() < static_cast<size_t>(nRows)) s_scratch.rows.resize(static_cast<size_t>(nRows));
    if (MonotoneRowSpans(pPts, nPts, m_nRowFrom, m_nRowTo, s_scratch.rows.data())) {
        const RgnSpan* pRows = s_scratch.rows.data();
        m_spans.reserve(static_cast<size_t>(nRows));
        int32_t nSpans = 0;
        int32_t* pRowStart = m_rowStart.data();
        for (int32_t nRow = 0; nRow < nRows; ++nRow) {
            if (pRows[nRow].x0 < pRows[nRow].x1) {
                m_spans.push_back(pRows[nRow]);
                ++nSpans;
                if (m_nLast < m_nFirst) m_nFirst = m_nRowFrom + nRow;
                m_nLast = m_nRowFrom + nRow;
            }
            pRowStart[nRow + 1] = nSpans;
        }
        return;
    }

    std::vector<Crossing>& crossings = s_scratch.crossings;
    std::vector<int32_t>& nCross = s_scratch.nCross;
    if (crossings.size() < static_cast<size_t>(nRows) * nPts) crossings.resize(static_cast<size_t>(nRows) * nPts);
    nCross.assign(static_cast<size_t>(nRows), 0);
    for (int i = 0; i < nPts; ++i)
        WalkEdge(pPts[i], pPts[i + 1 < nPts ? i + 1 : 0], m_nRowFrom, m_nRowTo, [&](size_t nRow, int32_t x, int32_t nDir) {
            crossings[nRow * nPts + nCross[nRow]++] = {x, nDir};
        });
    for (int32_t y = m_nRowFrom; y < m_nRowTo; ++y) {
        const size_t nRow = static_cast<size_t>(y - m_nRowFrom);
        Crossing* pCross = crossings.data() + nRow * nPts;
        const int32_t n = nCross[nRow];
        // Few crossings per row: an insertion sort.
        for (int32_t i = 1; i < n; ++i) {
            const Crossing c = pCross[i];
            int32_t j = i;
            for (; j > 0 && pCross[j - 1].x > c.x; --j) pCross[j] = pCross[j - 1];
            pCross[j] = c;
        }
        // Crossings at one x are taken together, so touching spans merge.
        const size_t nBefore = m_spans.size();
        int32_t nWinding = 0;
        int32_t i = 0;
        int32_t xStart = 0;
        while (i < n) {
            const int32_t x = pCross[i].x;
            const bool bWasIn = nWinding != 0;
            while (i < n && pCross[i].x == x) nWinding += pCross[i++].nDir;
            const bool bIn = nWinding != 0;
            if (!bWasIn && bIn) xStart = x;
            else if (bWasIn && !bIn && x > xStart) m_spans.push_back({xStart, x});
        }
        if (m_spans.size() > nBefore) {
            if (m_nLast < m_nFirst) m_nFirst = y;
            m_nLast = y;
            if (m_spans.size() - nBefore > 1) m_bSingleSpan = false;
        }
        m_rowStart[nRow + 1] = static_cast<int32_t>(m_spans.size());
    }
}

void PolygonRows(const RgnPoint* pPts, int nPts, int32_t& nTop, int32_t& nBottom)
{
    nTop = nBottom = 0;
    if (nPts <= 2) return;
    nTop = nBottom = pPts[0].y;
    for (int i = 1; i < nPts; ++i) {
        nTop = std::min(nTop, pPts[i].y);
        nBottom = std::max(nBottom, pPts[i].y);
    }
}

bool MonotoneRowSpans(const RgnPoint* pPts, int nPts, int32_t nRowFrom, int32_t nRowTo, RgnSpan* pRows)
{
    if (nPts <= 2 || !IsYMonotone(pPts, nPts)) return false;
    // Each row gets its crossing going down in x0 and the one going up in x1;
    // the winding sweep then leaves the pixels from the left one up to the
    // right one.
    for (int i = 0; i < nPts; ++i) {
        const RgnPoint& a = pPts[i];
        const RgnPoint& b = pPts[i + 1 < nPts ? i + 1 : 0];
        int32_t RgnSpan::*pField = b.y > a.y ? &RgnSpan::x0 : &RgnSpan::x1;
        WalkEdge(a, b, nRowFrom, nRowTo, [pRows, pField](size_t nRow, int32_t x, int32_t) { pRows[nRow].*pField = x; });
    }
    for (int32_t nRow = 0; nRow < nRowTo - nRowFrom; ++nRow) {
        const int32_t x0 = pRows[nRow].x0, x1 = pRows[nRow].x1;
        pRows[nRow] = {std::min(x0, x1), std::max(x0, x1)};
    }
    return true;
}

bool CPolyRgn::Contains(int32_t x, int32_t y) const
{
    if (y < m_nRowFrom || y >= m_nRowTo) return false;
    for (const RgnSpan* p = RowBegin(y); p != RowEnd(y); ++p)
        if (x >= p->x0 && x < p->x1) return true;
    return false;
}

bool PtInPolygon(const RgnPoint* pPts, int nPts, int32_t x, int32_t y)
{
    if (nPts <= 2) return false;
    // The pixel is in when the crossings at or left of it leave a non-zero
    // winding number, exactly as the span sweep decides.
    int32_t nWinding = 0;
    CrossingsOfRow(pPts, nPts, y, [&](int32_t xc, int32_t nDir) {
        if (xc <= x) nWinding += nDir;
    });
    return nWinding != 0;
}
