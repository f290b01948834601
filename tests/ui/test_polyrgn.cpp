/*
 * Holds the quad region code to Qt's own rasterisation. CPolyRgn spans and PtInPolygon must give
 * the pixel set of a QRegion built with the winding rule, for fixed and random quads, including
 * ones far from the origin. FillRgn and FrameRgn must paint exactly the reference pixels of a fill
 * or of a w x h frame. Pattern brushes must take their phase from image coordinates rather than
 * from the region.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPolygon>
#include <QRegion>
#include <random>

#include "platform/qt/PolyRgn.h"
#include "platform/qt/RgnPaint.h"

namespace {

QPolygon ToQPolygon(const RgnPoint (&pts)[4])
{
    QPolygon poly;
    for (const RgnPoint& p : pts) poly << QPoint(p.x, p.y);
    return poly;
}

// Compares the spans with QRegion's pixel set over the box around the quad.
void ExpectSameAsQRegion(const RgnPoint (&pts)[4])
{
    const QRegion rgnQt(ToQPolygon(pts), Qt::WindingFill);
    CPolyRgn rgn;
    int32_t x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const RgnPoint& p : pts) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // Create gets two rows beyond the bounding box, one more than the loop checks. The rows just
    // outside the quad are therefore built and must come out empty.
    rgn.Create(pts, 4, y0 - 2, y1 + 2);
    for (int32_t y = y0 - 1; y <= y1 + 1; ++y)
        for (int32_t x = x0 - 1; x <= x1 + 1; ++x) {
            const bool bQt = rgnQt.contains(QPoint(x, y));
            ASSERT_EQ(rgn.Contains(x, y), bQt) << "pixel " << x << "," << y << " of quad (" << pts[0].x << ","
                                                << pts[0].y << ") (" << pts[1].x << "," << pts[1].y << ") ("
                                                << pts[2].x << "," << pts[2].y << ") (" << pts[3].x << ","
                                                << pts[3].y << ")";
            // The hit test is held to the same pixel set as the spans.
            ASSERT_EQ(PtInPolygon(pts, 4, x, y), bQt) << "hit test at " << x << "," << y;
        }
}

TEST(PolyRgn, PixelSetsEqualQtWindingRegions)
{
    // Axis-aligned, rotated, thin, degenerate, self-intersecting and
    // clockwise/counter-clockwise quads.
    const RgnPoint fixed[][4] = {
        {{10, 10}, {20, 10}, {20, 20}, {10, 20}},
        {{0, 0}, {28, 16}, {20, 30}, {-8, 14}},
        {{0, 0}, {6, 3}, {3, 10}, {-3, 6}},
        {{0, 0}, {0, 32}, {-16, 32}, {-16, 0}},
        {{5, 5}, {5, 5}, {5, 5}, {5, 5}},
        {{0, 0}, {10, 0}, {20, 0}, {30, 0}},
        {{0, 0}, {10, 10}, {10, 0}, {0, 10}},
        {{0, 0}, {1, 7}, {2, 0}, {1, -7}},
        {{3, 1}, {-4, 9}, {12, 13}, {9, -2}},
    };
    for (const auto& q : fixed) ExpectSameAsQRegion(q);

    // Fixed seeds keep the random quads the same on every run.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> coord(-20, 20);
    for (int n = 0; n < 3000; ++n) {
        RgnPoint q[4];
        for (RgnPoint& p : q) p = {coord(rng), coord(rng)};
        ExpectSameAsQRegion(q);
        // Stops at the first failing quad so that one fault does not flood the output.
        if (HasFatalFailure()) return;
    }
    // Far from the origin (16-bit corners and beyond) the rule is the same.
    std::uniform_int_distribution<int> far(-40, 40);
    for (int n = 0; n < 300; ++n) {
        RgnPoint q[4];
        // x near 40000 and y near -33000 lie outside the 16-bit signed range.
        for (RgnPoint& p : q) p = {40000 + far(rng), -33000 + far(rng)};
        ExpectSameAsQRegion(q);
        if (HasFatalFailure()) return;
    }
}

// Reference of a w x h frame: the pixels of the region with a pixel outside
// it within w horizontally or h vertically.
bool InFrameRef(const QRegion& rgn, int x, int y, int w, int h)
{
    if (!rgn.contains(QPoint(x, y))) return false;
    for (int i = 1; i <= w; ++i)
        if (!rgn.contains(QPoint(x - i, y)) || !rgn.contains(QPoint(x + i, y))) return true;
    for (int j = 1; j <= h; ++j)
        if (!rgn.contains(QPoint(x, y - j)) || !rgn.contains(QPoint(x, y + j))) return true;
    return false;
}

TEST(RgnPaint, FillAndFramePaintExactlyTheirPixels)
{
    std::mt19937 rng(777);
    std::uniform_int_distribution<int> coord(-6, 46);
    const QRgb rgbBack = qRgb(1, 2, 3), rgbPaint = qRgb(200, 100, 50);
    const CRgnBrush br = CRgnBrush::Solid(rgbPaint);
    for (int n = 0; n < 400; ++n) {
        RgnPoint q[4];
        for (RgnPoint& p : q) p = {coord(rng), coord(rng)};
        const QRegion rgnQt(ToQPolygon(q), Qt::WindingFill);
        CPolyRgn rgn;
        // The region is built RGN_FRAME_MAX rows beyond each edge of the 40-row image. Frame
        // pixels on the edge rows can then depend on region rows outside the image, as they do in
        // the reference.
        rgn.Create(q, 4, -RGN_FRAME_MAX, 40 + RGN_FRAME_MAX);
        // Mode 0 fills; modes 1 to 3 frame with width and height both equal to the mode.
        for (int nMode = 0; nMode < 4; ++nMode) {
            QImage img(40, 40, QImage::Format_RGB32);
            img.fill(rgbBack);
            if (nMode == 0) FillRgn(img, rgn, br);
            else FrameRgn(img, rgn, br, nMode, nMode);
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x) {
                    const bool bWant = nMode == 0 ? rgnQt.contains(QPoint(x, y)) : InFrameRef(rgnQt, x, y, nMode, nMode);
                    // The background colour differs from the paint colour, so untouched pixels
                    // never match.
                    ASSERT_EQ(img.pixel(x, y) == (0xFF000000u | rgbPaint), bWant)
                        << "mode " << nMode << " pixel " << x << "," << y << " quad " << n;
                }
        }
    }
}

TEST(RgnPaint, PatternIsAnchoredAtTheImageOrigin)
{
    QImage pat(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) pat.setPixel(x, y, qRgb(x * 10, y * 10, 7));
    const CRgnBrush br = CRgnBrush::Pattern(pat);
    // Two squares at different offsets show the same phase of the pattern.
    for (int nOff : {0, 5, 6, 11}) {
        const RgnPoint q[4] = {{nOff, nOff + 1}, {nOff + 9, nOff + 1}, {nOff + 9, nOff + 10}, {nOff, nOff + 10}};
        CPolyRgn rgn;
        rgn.Create(q, 4, -3, 35);
        QImage img(32, 32, QImage::Format_RGB32);
        img.fill(Qt::black);
        FillRgn(img, rgn, br);
        // Each pixel must be pat(x % 4, y % 4) at every offset, so the pattern follows image
        // coordinates and not the square's corner.
        for (int y = nOff + 1; y < nOff + 10; ++y)
            for (int x = nOff; x < nOff + 9; ++x) ASSERT_EQ(img.pixel(x, y), pat.pixel(x % 4, y % 4));
    }
}

}  // namespace
