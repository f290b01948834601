#pragma once
// Polygon region under the non-zero winding rule, kept as pixel spans per
// row. Pixel (x, y) belongs to the polygon when the point (x, y) lies inside
// it, left and top edges included, right and bottom edges excluded: the same
// pixel set as QRegion(QPolygon, Qt::WindingFill), built without allocating
// per polygon so thousands of markers per paint stay cheap.
#include <cstdint>
#include <vector>

struct RgnPoint {
    int32_t x;
    int32_t y;
};

struct RgnSpan {
    int32_t x0;  // first pixel
    int32_t x1;  // one past the last pixel
};

class CPolyRgn {
public:
    // Builds the spans of rows [nRowFrom, nRowTo) only; rows outside are
    // treated as empty. Coordinates may lie anywhere in 32 bits.
    void Create(const RgnPoint* pPts, int nPts, int32_t nRowFrom, int32_t nRowTo);

    int32_t RowFrom() const { return m_nRowFrom; }
    int32_t RowTo() const { return m_nRowTo; }
    // Spans of row y in ascending order (y inside [RowFrom, RowTo)).
    const RgnSpan* RowBegin(int32_t y) const { return m_spans.data() + m_rowStart[y - m_nRowFrom]; }
    const RgnSpan* RowEnd(int32_t y) const { return m_spans.data() + m_rowStart[y - m_nRowFrom + 1]; }
    bool IsEmpty() const { return m_spans.empty(); }
    // Smallest and largest row holding a span; empty range when none.
    int32_t FirstRow() const { return m_nFirst; }
    int32_t LastRow() const { return m_nLast; }

    bool Contains(int32_t x, int32_t y) const;
    // True when no row holds more than one span (every convex polygon).
    bool IsSingleSpan() const { return m_bSingleSpan; }

private:
    std::vector<RgnSpan> m_spans;
    std::vector<int32_t> m_rowStart;
    int32_t m_nRowFrom = 0;
    int32_t m_nRowTo = 0;
    int32_t m_nFirst = 0;
    int32_t m_nLast = -1;
    bool m_bSingleSpan = true;
};

// The rows [nTop, nBottom) that can hold pixels of the polygon.
void PolygonRows(const RgnPoint* pPts, int nPts, int32_t& nTop, int32_t& nBottom);

// The region as one span per row, without building a CPolyRgn, for polygons
// whose every row is crossed by one edge going down and one going up
// (y-monotone: every convex polygon is). pRows[y - nRowFrom] gets the pixels
// of row y, the same as CPolyRgn holds; an empty row gets x0 >= x1. The rows
// [nRowFrom, nRowTo) must lie within PolygonRows. Returns false, writing
// nothing, for other polygons.
bool MonotoneRowSpans(const RgnPoint* pPts, int nPts, int32_t nRowFrom, int32_t nRowTo, RgnSpan* pRows);

// Whether pixel (x, y) lies in the polygon, computing its row only.
bool PtInPolygon(const RgnPoint* pPts, int nPts, int32_t x, int32_t y);
