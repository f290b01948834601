// The one-pass painters of a marker (fill under nested frames) must give
// exactly the pixels of a fill followed by the frames painted one by one,
// from the widest to the narrowest.
#include <gtest/gtest.h>

#include <QImage>
#include <random>
#include <vector>

#include "platform/qt/PolyRgn.h"
#include "platform/qt/RgnPaint.h"

namespace {

constexpr int IMG = 40;

QImage Blank()
{
    QImage img(IMG, IMG, QImage::Format_RGB32);
    for (int y = 0; y < IMG; ++y)
        for (int x = 0; x < IMG; ++x) img.setPixel(x, y, qRgb(x, y, 9));  // every pixel its own colour
    return img;
}

CRgnBrush Checker(QRgb a, QRgb b)
{
    QImage pat(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) pat.setPixel(x, y, ((x / 2 + y / 2) % 2) ? b : a);
    return CRgnBrush::Pattern(pat);
}

struct Layers {
    const char* pszName;
    bool bFill;
    bool bPatternFill;
    int nFrames;
};

// The reference: fill, then the k x k frames from k = nFrames down to 1.
QImage Reference(const CPolyRgn& rgn, const CRgnBrush* pFill, const CRgnBrush* const* ppFrames, int nFrames)
{
    QImage img = Blank();
    if (pFill) FillRgn(img, rgn, *pFill);
    for (int k = nFrames; k >= 1; --k) FrameRgn(img, rgn, *ppFrames[k - 1], k, k);
    return img;
}

TEST(RgnPaintLayers, OnePassEqualsFillThenFramesForEveryQuad)
{
    const CRgnBrush brGrey = CRgnBrush::Solid(qRgb(180, 180, 180));
    const CRgnBrush brBlue = CRgnBrush::Solid(qRgb(0, 0, 255));
    const CRgnBrush brBlack = CRgnBrush::Solid(qRgb(0, 0, 0));
    const CRgnBrush brGreen = CRgnBrush::Solid(qRgb(0, 255, 0));
    const CRgnBrush brChecker = Checker(qRgb(255, 0, 0), qRgb(0, 255, 0));
    const CRgnBrush* const bufFrames[] = {&brGrey, &brBlue, &brBlack};
    // The marker layer's combinations: USM, LGM, a kind without a kind frame,
    // the selection ring (three frames, no fill), and a blinking fill.
    const Layers cases[] = {
        {"fill only", true, false, 0},       {"usm", true, false, 2},
        {"lgm", true, false, 3},             {"other kind", true, false, 1},
        {"frames only", false, false, 3},    {"usm unfilled", false, false, 2},
        {"blinking lgm", true, true, 3},
    };

    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> coord(-6, 46);
    std::uniform_int_distribution<int> cut(-2, IMG + 2);
    for (int n = 0; n < 600; ++n) {
        // Random quads: convex, concave, self-intersecting and degenerate.
        RgnPoint q[4];
        for (RgnPoint& p : q) p = {coord(rng), coord(rng)};
        CPolyRgn rgn;
        rgn.Create(q, 4, -RGN_FRAME_MAX, IMG + RGN_FRAME_MAX);
        int32_t nTop = 0, nBottom = 0;
        PolygonRows(q, 4, nTop, nBottom);
        const int32_t nFirst = std::max(nTop, -RGN_FRAME_MAX);
        const int32_t nRows = std::max(0, std::min(nBottom, IMG + RGN_FRAME_MAX) - nFirst);
        std::vector<RgnSpan> rows(static_cast<size_t>(nRows) + 2 * RGN_FRAME_MAX, RgnSpan{1, 0});
        const bool bMonotone = MonotoneRowSpans(q, 4, nFirst, nFirst + nRows, rows.data() + RGN_FRAME_MAX);
        if (bMonotone) {
            for (int32_t y = nFirst; y < nFirst + nRows; ++y) {
                const RgnSpan& sp = rows[static_cast<size_t>(y - nFirst + RGN_FRAME_MAX)];
                const bool bEmpty = rgn.RowBegin(y) == rgn.RowEnd(y);
                ASSERT_EQ(sp.x0 >= sp.x1, bEmpty) << "row " << y << " of quad " << n;
                if (!bEmpty) {
                    ASSERT_EQ(rgn.RowEnd(y) - rgn.RowBegin(y), 1) << "row " << y << " of quad " << n;
                    ASSERT_EQ(sp.x0, rgn.RowBegin(y)->x0) << "row " << y << " of quad " << n;
                    ASSERT_EQ(sp.x1, rgn.RowBegin(y)->x1) << "row " << y << " of quad " << n;
                }
            }
        }
        for (const Layers& c : cases) {
            const CRgnBrush* pFill = c.bFill ? (c.bPatternFill ? &brChecker : &brGreen) : nullptr;
            const QImage imgWant = Reference(rgn, pFill, bufFrames, c.nFrames);
            // Whole, and painted in two bands split at a random row.
            const int32_t ySplit = cut(rng);
            QImage img = Blank();
            FillFramedRgn(RgnCanvas::Of(img), rgn, pFill, bufFrames, c.nFrames);
            ASSERT_EQ(img, imgWant) << c.pszName << ", quad " << n;
            img = Blank();
            FillFramedRgn(RgnCanvas::Of(img), rgn, pFill, bufFrames, c.nFrames, 0, ySplit);
            FillFramedRgn(RgnCanvas::Of(img), rgn, pFill, bufFrames, c.nFrames, ySplit, IMG);
            ASSERT_EQ(img, imgWant) << c.pszName << " in bands at " << ySplit << ", quad " << n;
            if (bMonotone) {
                img = Blank();
                const RgnSpan* pRows = rows.data() + RGN_FRAME_MAX;
                FillFramedRows(RgnCanvas::Of(img), pRows, nFirst, nRows, pFill, bufFrames, c.nFrames, 0, ySplit);
                FillFramedRows(RgnCanvas::Of(img), pRows, nFirst, nRows, pFill, bufFrames, c.nFrames, ySplit, IMG);
                ASSERT_EQ(img, imgWant) << c.pszName << " from row spans, quad " << n;
            }
        }
    }
}

}  // namespace
