/*
 * Exercises the placement array of a drawing record, where each test starts from a zeroed BDInfo
 * and frees its array in TearDown. AddPlacement grows pDI, clears the next slot and fills it from
 * a DevChoice and PlacementControls. MovePlacement shifts the anchor and main outline, and
 * AssignPlacementDevice changes only the device identity. DeletePlacement closes a gap with the
 * last record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "EditorSite.h"
#include "editor/Placement.h"
#include "model/DeviceShape.h"

namespace {

constexpr DevChoice USM_3 = {DI_KIND_USM, 2, 13, 2};
// The second test reads these as width 40, height 20, angle 30, anchor (100, 50), long-term flag
// 1, and 200 days, 23 hours and 59 minutes.
constexpr PlacementControls CTL = {40, 20, 30, 100, 50, 1, 200, 23, 59};

class PlacementTest : public ::testing::Test {
protected:
    void SetUp() override { m_bdi = BDInfo{}; }
    void TearDown() override { FreeDIArray(m_bdi); }
    BDInfo m_bdi{};
};

TEST_F(PlacementTest, AddGrowsBy256KeepingPlacementsAndRefusesThe8193rd)
{
    AddResult nResult;
    std::vector<int32_t> bufCapacity;
    for (int32_t i = 0; i < MAX_DI; ++i) {
        const int32_t nOld = m_bdi.nDIAlloc;
        ASSERT_EQ(AddPlacement(m_bdi, &USM_3, CTL, &nResult), i);
        if (m_bdi.nDIAlloc != nOld) bufCapacity.push_back(m_bdi.nDIAlloc);
        if (i == 300) {
            // The first placements came through the growth unchanged.
            EXPECT_EQ(m_bdi.pDI[0].nX, 100);
            EXPECT_EQ(m_bdi.pDI[255].byLTDays, 200);
        }
    }
    // Filling all MAX_DI slots takes 32 growths, the first two reaching 256 and 512.
    ASSERT_EQ(bufCapacity.size(), 32u);
    EXPECT_EQ(bufCapacity[0], 256);
    EXPECT_EQ(bufCapacity[1], 512);
    EXPECT_EQ(bufCapacity.back(), MAX_DI);
    DIInfo* pBefore = m_bdi.pDI;
    EXPECT_EQ(AddPlacement(m_bdi, &USM_3, CTL, &nResult), -1);
    EXPECT_EQ(nResult, AddResult::Full);
    EXPECT_EQ(m_bdi.nDI, MAX_DI);
    // Once full, a refused add neither reallocates nor changes the count.
    EXPECT_EQ(m_bdi.pDI, pBefore);
}

TEST_F(PlacementTest, ANewPlacementIsClearedThenTakesTheChoiceAndTheControls)
{
    AddResult nResult;
    // Without a choice: refused, the grown array stays, the count does not move.
    EXPECT_EQ(AddPlacement(m_bdi, nullptr, CTL, &nResult), -1);
    EXPECT_EQ(nResult, AddResult::NoDevice);
    EXPECT_EQ(m_bdi.nDI, 0);
    EXPECT_EQ(m_bdi.nDIAlloc, 256);
    // Leftovers of a removed placement in the slot are wiped.
    std::memset(&m_bdi.pDI[0], 0x5A, sizeof(DIInfo));
    ASSERT_EQ(AddPlacement(m_bdi, &USM_3, CTL, &nResult), 0);
    const DIInfo& iDI = m_bdi.pDI[0];
    DIInfo iExpected{};
    iExpected.byKind = DI_KIND_USM;
    iExpected.idxCCM = 2;
    iExpected.idxSCM = 13;
    iExpected.idxDev = 2;
    iExpected.nWidth = 40;
    iExpected.nHeight = 20;
    iExpected.nAngle = 30;
    iExpected.nX = 100;
    iExpected.nY = 50;
    CalcDeviceShape(iExpected, ZoomParam{ZOOM_ONE, 0, 0, 0, 0, 0, 0});
    iExpected.bLongTerm = 1;
    iExpected.byLTDays = 200;
    iExpected.byLTHours = 23;
    iExpected.byLTMinutes = 59;
    EXPECT_EQ(std::memcmp(&iDI, &iExpected, sizeof(DIInfo)), 0);
    // 40 cos 30 is about 34.64, so corner 1 lands at 100 + 35.
    EXPECT_EQ(iDI.ptDI[1].x, 135);  // 100 + 40 cos 30, rounded
}

TEST_F(PlacementTest, MoveShiftsOnlyTheAnchorAndTheOutlineBySixteenBitSteps)
{
    AddResult nResult;
    ASSERT_EQ(AddPlacement(m_bdi, &USM_3, CTL, &nResult), 0);
    const DIInfo iBefore = m_bdi.pDI[0];
    MovePlacement(&m_bdi, 0, 110, 45);
    const DIInfo& iDI = m_bdi.pDI[0];
    EXPECT_EQ(iDI.nX, 110);
    EXPECT_EQ(iDI.nY, 45);
    // The anchor moved from (100, 50) to (110, 45), so the outline corners move by (+10, -5).
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(iDI.ptDI[k].x, iBefore.ptDI[k].x + 10);
        EXPECT_EQ(iDI.ptDI[k].y, iBefore.ptDI[k].y - 5);
        EXPECT_EQ(iDI.ptDISel[k].x, iBefore.ptDISel[k].x);  // the ring waits for the next computation
        EXPECT_EQ(iDI.ptDIOut[k].y, iBefore.ptDIOut[k].y);
    }
    // A point read back from an unsigned 16-bit half moves by the same step.
    MovePlacement(&m_bdi, 0, 65535, 45);
    // 65535 read as int16_t is -1. Corner 0, at the anchor's 110 before, moves by the same step to
    // -1.
    EXPECT_EQ(iDI.nX, -1);
    EXPECT_EQ(iDI.ptDI[0].x, -1);
    // Identity only, geometry untouched.
    const DevChoice lgm = {DI_KIND_LGM, 0, 1, 5};
    EXPECT_EQ(AssignPlacementDevice(&m_bdi, 0, &lgm), 1);
    EXPECT_EQ(iDI.byKind, DI_KIND_LGM);
    EXPECT_EQ(iDI.idxDev, 5);
    EXPECT_EQ(iDI.nX, -1);
    // A null choice or a null record makes it return 0.
    EXPECT_EQ(AssignPlacementDevice(&m_bdi, 0, nullptr), 0);
    EXPECT_EQ(AssignPlacementDevice(nullptr, 0, &lgm), 0);
}

TEST_F(PlacementTest, DeleteMovesTheLastOverTheDeletedAndKeepsTheCapacity)
{
    AddResult nResult;
    for (int i = 0; i < 3; ++i) {
        const DevChoice ch = {DI_KIND_USM, 0, 0, static_cast<uint8_t>(i)};
        ASSERT_EQ(AddPlacement(m_bdi, &ch, CTL, &nResult), i);
    }
    // The last record (idxDev 2) is copied into slot 0, so the order of the others is not kept.
    DeletePlacement(m_bdi, 0);
    EXPECT_EQ(m_bdi.nDI, 2);
    EXPECT_EQ(m_bdi.nDIAlloc, 256);
    EXPECT_EQ(m_bdi.pDI[0].idxDev, 2);
    EXPECT_EQ(m_bdi.pDI[1].idxDev, 1);
    DeletePlacement(m_bdi, 1);  // the last: only the count drops
    EXPECT_EQ(m_bdi.nDI, 1);
    EXPECT_EQ(m_bdi.pDI[0].idxDev, 2);
    DeletePlacement(m_bdi, 5);  // nothing there
    EXPECT_EQ(m_bdi.nDI, 1);
}

}  // namespace
