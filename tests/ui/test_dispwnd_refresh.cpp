// A refresh with nothing moved reuses the device layer's outlines; whatever
// did change since the last paint (a selection, the shared corners that
// another window or the editor recomputed, a state) must show on the next.
#include "DispWndFixture.h"

namespace {

class DispWndRefreshTest : public DispWndTest {};

TEST_F(DispWndRefreshTest, TheNextPaintShowsWhatChangedSinceTheLast)
{
    SetPath(MakeImage(200, 150));
    const int i = Place(DI_KIND_USM, 0, 20, 20, 30, 20);
    SetState(m_placements[i], 1);
    Open(200, 150);  // image and window of one size: the fit transform is the identity
    QImage img = Paint();
    ASSERT_EQ(img.pixel(35, 30), RGB_GREEN);
    ASSERT_EQ(img.pixel(19, 30), RGB_IMAGE);
    DIInfo& iDI = m_placements[i];

    // Selected by a click in another window: the ring appears.
    iDI.bSelected = 1;
    img = Paint();
    EXPECT_EQ(img.pixel(19, 30), RGB_WHITE);
    EXPECT_EQ(img.pixel(35, 30), RGB_GREEN);

    // Unselected again, and a new state: the ring goes, the fill follows.
    iDI.bSelected = 0;
    SetState(iDI, 2);
    img = Paint();
    EXPECT_EQ(img.pixel(19, 30), RGB_IMAGE);
    EXPECT_EQ(img.pixel(35, 30), RGB_RED);

    // Another window at twice the size recomputes the shared corners: this
    // window draws them as they now stand.
    const ZoomParam iZPOther{ZOOM_FIT, 0, 0, 400, 300, 200, 150};
    CalcDeviceShape(iDI, iZPOther);
    img = Paint();
    EXPECT_EQ(img.pixel(35, 30), RGB_IMAGE);
    EXPECT_EQ(img.pixel(70, 60), RGB_RED);

    // The editor moves the placement and recomputes it at image scale.
    iDI.nX = 120;
    iDI.nY = 90;
    CalcDeviceShape(iDI, ZoomParam{ZOOM_ONE, 0, 0, 0, 0, 0, 0});
    img = Paint();
    EXPECT_EQ(img.pixel(70, 60), RGB_IMAGE);
    EXPECT_EQ(img.pixel(135, 100), RGB_RED);
}

}  // namespace
