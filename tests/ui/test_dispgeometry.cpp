/*
 * Checks the display geometry helpers against hand-worked tables. ClampScroll bounds a requested
 * scroll, and its result feeds ComputeDispRects, which yields the image source and window
 * destination rectangles. AnchorImagePoint and ScrollToCentre carry a window point across a zoom
 * change. ComputeDrawRect, ComputeStretch and StageOneOrigin describe the magnified draw. A
 * DispView is written {zoom, image width, image height, window width, window height}; zoom 256 is
 * 1:1, 512 is 2x, 128 is 1/2, and -1 fits the image to the window.
 */
#include <gtest/gtest.h>

#include "ui/DispGeometry.h"

// Lets gtest print rectangles and points by their coordinates when an EXPECT_EQ fails.
std::ostream& operator<<(std::ostream& os, const DispRect& rc)
{
    return os << "(" << rc.left << ", " << rc.top << ", " << rc.right << ", " << rc.bottom << ")";
}
std::ostream& operator<<(std::ostream& os, const DispPoint& pt) { return os << "(" << pt.x << ", " << pt.y << ")"; }

namespace {

// Holds one table row: the requested scroll, the scroll ClampScroll must return, and the
// rectangles expected from that clamped scroll.
struct RectCase {
    const char* pszName;
    DispView v;
    DispPoint ptScroll;     // asked for
    DispPoint ptClamped;    // after the clamp
    DispRect rcSrc;
    DispRect rcDst;
};

TEST(DispGeometry, ScrollClampAndRectangles)
{
    // Worked numbers: at 2x, a scroll of (301, 20) starts the source at (150, 10). The source
    // spans 400/2 = 200 columns plus one, so right = 351. At 1/2 the source starts at twice the
    // scroll and spans twice the window. A smaller image is centred, rounding down: 101 x 51 at
    // 1/2 is 50 x 25, placed at (175, 137). The clamp limit is zoomed size minus window: 1000 x
    // 800 at 1/2 is 500 x 400, so x stops at 100.
    const RectCase cases[] = {
        {"fit ignores scroll", {-1, 1600, 1200, 800, 600}, {5, 5}, {0, 0}, {0, 0, 1600, 1200}, {0, 0, 800, 600}},
        {"1:1 larger image", {256, 1000, 800, 400, 300}, {100, 50}, {100, 50}, {100, 50, 501, 351}, {0, 0, 400, 300}},
        {"2x", {512, 1000, 800, 400, 300}, {301, 20}, {301, 20}, {150, 10, 351, 161}, {0, 0, 400, 300}},
        {"8x scroll remainder", {2048, 100, 100, 90, 50}, {13, 7}, {13, 7}, {1, 0, 13, 7}, {0, 0, 90, 50}},
        {"1/2", {128, 1000, 800, 400, 300}, {50, 40}, {50, 40}, {100, 80, 900, 680}, {0, 0, 400, 300}},
        {"1/16 wide image", {16, 8000, 6000, 400, 300}, {20, 60}, {20, 60}, {320, 960, 6720, 5760}, {0, 0, 400, 300}},
        {"2x smaller image centred", {512, 100, 50, 400, 300}, {30, 30}, {0, 0}, {0, 0, 100, 50}, {100, 100, 300, 200}},
        {"1/2 smaller odd image centred", {128, 101, 51, 400, 300}, {0, 0}, {0, 0}, {0, 0, 101, 51}, {175, 137, 225, 162}},
        {"1:1 image as large as window", {256, 400, 300, 400, 300}, {7, 7}, {0, 0}, {0, 0, 400, 300}, {0, 0, 400, 300}},
        {"clamp below zero and beyond the end", {256, 1000, 800, 400, 300}, {-5, 9999}, {0, 500}, {0, 500, 401, 801}, {0, 0, 400, 300}},
        {"clamp at 1/2", {128, 1000, 800, 400, 300}, {999, -1}, {100, 0}, {200, 0, 1000, 600}, {0, 0, 400, 300}},
        {"clamp at 4x", {1024, 300, 200, 500, 400}, {5000, 5000}, {700, 400}, {175, 100, 301, 201}, {0, 0, 500, 400}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        const DispPoint pt = ClampScroll(c.v, c.ptScroll);
        EXPECT_EQ(pt, c.ptClamped);
        DispRect rcSrc{}, rcDst{};
        ComputeDispRects(c.v, pt, rcSrc, rcDst);
        EXPECT_EQ(rcSrc, c.rcSrc);
        EXPECT_EQ(rcDst, c.rcDst);
    }
}

// The window point pt is mapped to an image point at the old zoom, and that image point is centred
// at the new zoom.
struct AnchorCase {
    const char* pszName;
    DispView v;        // the current zoom
    DispPoint ptScroll;
    DispPoint pt;      // anchor in the window
    int32_t nNewZoom;
    DispPoint ptWant;  // clamped scroll at the new zoom
};

TEST(DispGeometry, ZoomKeepsTheAnchorAtTheCentre)
{
    // Worked case "1/2 to 1/4": at zoom 128 with scroll (200, 200), window point (100, 75) is
    // image point (600, 550). At 1/4 that is (150, 137) after rounding down. Centring in the 200 x
    // 150 window then gives (50, 62).
    const AnchorCase cases[] = {
        // Fit to 1:1: image point (p.x * W / cw, p.y * H / ch) to the centre.
        {"fit to 1:1 near the origin clamps to 0", {-1, 1600, 1200, 800, 600}, {0, 0}, {100, 150}, 256, {0, 0}},
        {"fit to 1:1 in the middle", {-1, 1600, 1200, 800, 600}, {0, 0}, {300, 250}, 256, {200, 200}},
        {"fit to 1:1 near the end clamps", {-1, 1600, 1200, 800, 600}, {0, 0}, {700, 500}, 256, {800, 600}},
        {"1:1 to 2x", {256, 1600, 1200, 800, 600}, {100, 100}, {400, 300}, 512, {600, 500}},
        {"2x to 1:1", {512, 1600, 1200, 800, 600}, {600, 400}, {400, 300}, 256, {100, 50}},
        {"1:1 to 1/2", {256, 1600, 1200, 400, 300}, {600, 500}, {200, 150}, 128, {200, 175}},
        {"1/2 to 1/4", {128, 1600, 1200, 200, 150}, {200, 200}, {100, 75}, 64, {50, 62}},
    };
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        const DispPoint P = AnchorImagePoint(c.v, c.ptScroll, c.pt);
        DispView vNew = c.v;
        vNew.nZoom = c.nNewZoom;
        // Only the zoom changes, so the clamp uses the old image and window sizes.
        EXPECT_EQ(ClampScroll(vNew, ScrollToCentre(c.nNewZoom, c.v.cw, c.v.ch, P)), c.ptWant);
    }
    // A window without area has no anchor point and divides by nothing.
    EXPECT_EQ(AnchorImagePoint({-1, 100, 100, 0, 0}, {0, 0}, {5, 5}), (DispPoint{0, 0}));
}

TEST(DispGeometry, DrawRectFollowsTheScrollPosition)
{
    // The shown part of the zoomed image starts at the scroll position in
    // every scrolled mode, and at the destination in fit mode.
    for (int32_t nZoom : {16, 32, 64, 128, 256, 512, 1024, 2048}) {
        const DispView v{nZoom, 9000, 7000, 640, 480};
        for (DispPoint ptAsk : {DispPoint{0, 0}, DispPoint{123, 77}, DispPoint{5001, 3003}}) {
            // The check is made on the clamped scroll, so asks that the clamp cuts back, such as
            // (5001, 3003), must still line up.
            const DispPoint pt = ClampScroll(v, ptAsk);
            DispRect rcSrc{}, rcDst{};
            ComputeDispRects(v, pt, rcSrc, rcDst);
            const DispRect rcDraw = ComputeDrawRect(nZoom, pt, rcSrc, rcDst);
            EXPECT_EQ(rcDraw.left, pt.x) << nZoom;
            EXPECT_EQ(rcDraw.top, pt.y) << nZoom;
        }
    }
    const DispRect rcDst{0, 0, 640, 480};
    // In fit mode the draw rectangle is the destination, whatever the source.
    EXPECT_EQ(ComputeDrawRect(-1, {0, 0}, {0, 0, 9000, 7000}, rcDst), rcDst);
}

TEST(DispGeometry, MagnifiedStretchWritesEveryShownPixel)
{
    // Every window column and row taken from the scaled part lies inside
    // what the stretch wrote, and inside the stage-1 image (client + 16).
    for (int32_t nZoom : {256, 512, 1024, 2048}) {
        for (int32_t cw : {1, 7, 100, 333, 640}) {
            // The height cw / 2 + 1 is never zero, even for a 1 pixel wide window. The 64 scroll
            // asks run along a diagonal and are cut back by the clamp.
            const DispView v{nZoom, 211, 97, cw, cw / 2 + 1};
            for (int32_t s = 0; s < 64; ++s) {
                const DispPoint pt = ClampScroll(v, {s * 13, s * 3});
                DispRect rcSrc{}, rcDst{}, rcStretch{};
                ComputeDispRects(v, pt, rcSrc, rcDst);
                int32_t nW = 0, nH = 0;
                ComputeStretch(v, rcSrc, rcStretch, nW, nH);
                const DispPoint ptOrg = StageOneOrigin(nZoom, pt);
                // The stage-1 buffer must reach from its origin across the whole destination.
                // Otherwise the window would show pixels the stretch never wrote.
                ASSERT_GE(nW, ptOrg.x + rcDst.Width()) << nZoom << " " << cw << " " << s;
                ASSERT_GE(nH, ptOrg.y + rcDst.Height()) << nZoom << " " << cw << " " << s;
                // Neither the buffer nor the stretch source may exceed its bound: the buffer stays
                // within client + 16, and the stretch source within the image.
                ASSERT_LE(nW, v.cw + 16);
                ASSERT_LE(nH, v.ch + 16);
                ASSERT_LE(rcStretch.right, v.nImgW);
                ASSERT_LE(rcStretch.bottom, v.nImgH);
            }
        }
    }
}

}  // namespace
