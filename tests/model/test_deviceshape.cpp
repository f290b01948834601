/*
 * Checks CalcDeviceShape, which derives 16-bit corners from a placement's anchor, size, angle and
 * a ZoomParam. It writes three outlines: ptDI, the selection ring ptDISel and the outer outline
 * ptDIOut. Corners flattens a PT16[4] into eight ints so each expected outline compares and prints
 * as one value. Placement and Zoom build inputs with every other field zero.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/DeviceShape.h"

namespace {

struct Corners {
    int v[8];
};

Corners Of(const PT16 (&pt)[4])
{
    Corners c{};
    for (int i = 0; i < 4; ++i) {
        c.v[2 * i] = pt[i].x;
        c.v[2 * i + 1] = pt[i].y;
    }
    return c;
}

bool operator==(const Corners& a, const Corners& b)
{
    for (int i = 0; i < 8; ++i)
        if (a.v[i] != b.v[i]) return false;
    return true;
}

std::ostream& operator<<(std::ostream& os, const Corners& c)
{
    for (int i = 0; i < 4; ++i) os << "(" << c.v[2 * i] << ", " << c.v[2 * i + 1] << ") ";
    return os;
}

DIInfo Placement(int x, int y, int w, int h, int angle)
{
    DIInfo d{};
    d.nX = static_cast<int16_t>(x);
    d.nY = static_cast<int16_t>(y);
    d.nWidth = static_cast<int16_t>(w);
    d.nHeight = static_cast<int16_t>(h);
    d.nAngle = static_cast<int16_t>(angle);
    return d;
}

// Zoom 256 is 1:1. The remaining four fields matter only in fit mode (zoom -1).
ZoomParam Zoom(int z, int orgX = 0, int orgY = 0) { return {z, orgX, orgY, 0, 0, 0, 0}; }

struct ShapeCase {
    const char* pszName;
    DIInfo di;
    ZoomParam zp;
    Corners ptDI;
};

}  // namespace

TEST(DeviceShape, GoldenOutlines)
{
    // The cases show scale first, then add the origin: 100 / 2 + 10 = 60. Zoom is not
    // proportional: 100 halves like 128, and 384 keeps 1:1 like 256. In the fit case, x scales by
    // 800/1600 and y by 300/1200, so y 50 gives 12. In the 8x case, 4096 * 8 = 32768 wraps to
    // -32768.
    const std::vector<ShapeCase> cases = {
        {"1:1 at angle 0", Placement(100, 50, 32, 32, 0), Zoom(256),
         {{100, 50, 132, 50, 132, 82, 100, 82}}},
        {"90 degrees turns clockwise about corner 0", Placement(0, 0, 32, 16, 90), Zoom(256),
         {{0, 0, 0, 32, -16, 32, -16, 0}}},
        {"30 degrees", Placement(0, 0, 32, 16, 30), Zoom(256), {{0, 0, 28, 16, 20, 30, -8, 14}}},
        {"30 degrees rounds 7 x sin just below a half down", Placement(0, 0, 7, 7, 30), Zoom(256),
         {{0, 0, 6, 3, 3, 10, -3, 6}}},
        {"half scale with an origin", Placement(100, 50, 32, 32, 0), Zoom(128, 10, 20),
         {{60, 45, 76, 45, 76, 61, 60, 61}}},
        {"a zoom of 100 halves", Placement(100, 50, 32, 32, 0), Zoom(100), {{50, 25, 66, 25, 66, 41, 50, 41}}},
        {"a zoom of 384 scales by one", Placement(100, 50, 32, 32, 0), Zoom(384),
         {{100, 50, 132, 50, 132, 82, 100, 82}}},
        {"small sizes grow to six pixels", Placement(10, 10, 4, 4, 0), Zoom(256), {{10, 10, 16, 10, 16, 16, 10, 16}}},
        {"sizes that scale below six grow too", Placement(10, 10, 20, 20, 0), Zoom(16),
         {{0, 0, 6, 0, 6, 6, 0, 6}}},
        {"fit scales each axis by its own ratio", Placement(100, 50, 32, 32, 0), {-1, 0, 0, 800, 300, 1600, 1200},
         {{50, 12, 66, 12, 66, 20, 50, 20}}},
        {"8x past 16 bits keeps only the low 16 bits", Placement(4096, 0, 8, 8, 0), Zoom(2048),
         {{-32768, 0, -32704, 0, -32704, 64, -32768, 64}}},
        {"an origin can bring 8x back into range", Placement(4096, 0, 8, 8, 0), Zoom(2048, -100, 0),
         {{32668, 0, 32732, 0, 32732, 64, 32668, 64}}},
    };
    for (const ShapeCase& tc : cases) {
        SCOPED_TRACE(tc.pszName);
        DIInfo d = tc.di;
        CalcDeviceShape(d, tc.zp);
        EXPECT_EQ(Of(d.ptDI), tc.ptDI);
    }
}

TEST(DeviceShape, RingAndOuterOutlineAreShiftedAfterRotation)
{
    DIInfo d = Placement(100, 50, 32, 32, 0);
    CalcDeviceShape(d, Zoom(256));
    // The ring lies one pixel outside the outline on every side and the outer outline three pixels
    // outside.
    EXPECT_EQ(Of(d.ptDISel), (Corners{{99, 49, 133, 49, 133, 83, 99, 83}}));
    EXPECT_EQ(Of(d.ptDIOut), (Corners{{97, 47, 135, 47, 135, 85, 97, 85}}));

    // At 90 degrees the shifts stay in window axes: (W+2)x(H+2) turned, then moved by (-1, -1).
    DIInfo r = Placement(0, 0, 32, 16, 90);
    CalcDeviceShape(r, Zoom(256));
    EXPECT_EQ(Of(r.ptDISel), (Corners{{-1, -1, -1, 33, -19, 33, -19, -1}}));
    // As with the ring, this is (W+6) x (H+6) turned, then moved by (-3, -3): corner 2 is (-22,
    // 38) shifted to (-25, 35).
    EXPECT_EQ(Of(r.ptDIOut), (Corners{{-3, -3, -3, 35, -25, 35, -25, -3}}));
}

TEST(DeviceShape, RecomputingGivesTheSameCornersAndTouchesNothingElse)
{
    DIInfo d = Placement(321, 123, 40, 20, 217);
    d.bSelected = 1;
    d.byReserved[5] = 9;
    const ZoomParam zp{-1, 7, 9, 1920, 1080, 8000, 6000};
    CalcDeviceShape(d, zp);
    const DIInfo first = d;
    CalcDeviceShape(d, zp);
    // A second call yields a byte-identical record, so earlier corners do not feed into the new
    // ones.
    EXPECT_EQ(std::memcmp(&first, &d, sizeof(d)), 0);
    EXPECT_EQ(d.bSelected, 1);
    EXPECT_EQ(d.byReserved[5], 9);
    EXPECT_EQ(d.nX, 321);

    // Both calls below must return without writing anything, leaving the corners from the earlier
    // call.
    DIInfo untouched = first;
    CalcDeviceShape(untouched, Zoom(0));                        // outside the domain
    CalcDeviceShape(untouched, {-1, 0, 0, 100, 100, 0, 100});   // fit over an empty image
    EXPECT_EQ(std::memcmp(&first, &untouched, sizeof(d)), 0);
}
