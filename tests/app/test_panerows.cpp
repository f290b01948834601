// What the panes show, computed from hand-made drawing data, and the
// cycle-complete callback's walk over the records.
#include <gtest/gtest.h>

#include "comm/ManNetCommPoll.h"
#include "model/DevTable.h"
#include "model/DrawingLock.h"
#include "ui/PaneRows.h"
#include "ui/Panes.h"
#include "ui/PollCycleDone.h"
#include "ui/ParvioView.h"
#include "ui/ViewOpenRequest.h"
#include "PaintCounter.h"

namespace {

class CPaneRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDevTable();
        FreeInfoBDA(g_InfoBDA);
        ASSERT_EQ(GrowBDIArray(g_InfoBDA), 1);
    }
    void TearDown() override
    {
        FreeInfoBDA(g_InfoBDA);
        ResetDevTable();
    }

    // A base drawing at position idxMain in record slot idxSlot.
    BDInfo& AddBase(int idxMain, int idxSlot)
    {
        g_InfoBDA.idxSlotMain[idxMain] = idxSlot;
        g_InfoBDA.nMainBDI = std::max(g_InfoBDA.nMainBDI, idxMain + 1);
        g_InfoBDA.nSlotUsed++;
        BDInfo& iBDI = g_InfoBDA.pBDI[idxSlot];
        iBDI.bUse = 1;
        return iBDI;
    }
    static DIInfo& Place(BDInfo& iBDI, uint8_t byKind, int c, int s, int d)
    {
        if (iBDI.nDI >= iBDI.nDIAlloc) GrowDIArray(iBDI);
        DIInfo& iDI = iBDI.pDI[iBDI.nDI++];
        iDI = DIInfo{};
        iDI.byKind = byKind;
        iDI.idxCCM = static_cast<uint8_t>(c);
        iDI.idxSCM = static_cast<uint8_t>(s);
        iDI.idxDev = static_cast<uint8_t>(d);
        return iDI;
    }
};

}  // namespace

TEST_F(CPaneRowsTest, FloorsCountOnlyTheirOwnScmsOnTheirOwnDrawings)
{
    // No poll manager: every sensor reads state 0 and counts as parked.
    BDInfo& iPos2 = AddBase(2, 5);
    BDInfo& iPos3 = AddBase(3, 1);
    AddBase(0, 0);
    AddBase(1, 2);
    Place(iPos2, DI_KIND_USM, 0, 13, 0);
    Place(iPos2, DI_KIND_USM, 0, 14, 1);
    Place(iPos2, DI_KIND_USM, 0, 2, 2);  // B4F's SCM on the B3F drawing: nowhere
    Place(iPos2, DI_KIND_LGM, 0, 13, 0); // guidance units are never counted
    Place(iPos3, DI_KIND_USM, 1, 0, 0);
    Place(iPos3, DI_KIND_USM, 1, 13, 1); // B3F's SCM on the B4F drawing: nowhere
    const PaneBDCounts counts = CountPaneBD(g_InfoBDA);
    EXPECT_EQ(counts.stB3F.nTotal, 2);
    EXPECT_EQ(counts.stB3F.nParked, 2);
    EXPECT_EQ(counts.stB4F.nTotal, 1);
    EXPECT_EQ(counts.stAll.nTotal, 3);
    EXPECT_EQ(counts.stAll.nParked, 3);
    EXPECT_EQ(counts.stAll.nFree, 0);
}

TEST_F(CPaneRowsTest, MissingFloorDrawingsCountZero)
{
    // Positions 2 and 3 beyond the base drawings in use, and a stale table
    // entry naming a free record: nothing is read, everything is zero.
    BDInfo& iPos0 = AddBase(0, 0);
    Place(iPos0, DI_KIND_USM, 0, 13, 0);
    g_InfoBDA.idxSlotMain[2] = 0;
    PaneBDCounts counts = CountPaneBD(g_InfoBDA);
    EXPECT_EQ(counts.stAll.nTotal, 0);
    FreeInfoBDA(g_InfoBDA);
    counts = CountPaneBD(g_InfoBDA);
    EXPECT_EQ(counts.stAll.nTotal, 0);
}

TEST_F(CPaneRowsTest, DeviceCellsOfTheLastSelectedPlacement)
{
    g_DevTable.stUSM[0][12][4].byLinkedLGM = 130;
    struct Case {
        uint8_t byKind;
        int c, s, d;
        std::array<std::string, 4> cells;
    };
    const Case cases[] = {
        {DI_KIND_USM, 0, 12, 4, {"01", "13", "005", "130"}},
        {DI_KIND_USM, 2, 0, 0, {"03", "01", "001", "000"}},
        {DI_KIND_LGM, 1, 14, 126, {"02", "15", "255", ""}},
        {DI_KIND_USM, 200, 0, 0, {"201", "01", "001", ""}},  // outside the tables: never looked up
    };
    for (const Case& c : cases) {
        DIInfo iDI{};
        iDI.byKind = c.byKind;
        iDI.idxCCM = static_cast<uint8_t>(c.c);
        iDI.idxSCM = static_cast<uint8_t>(c.s);
        iDI.idxDev = static_cast<uint8_t>(c.d);
        EXPECT_EQ(InfoEboardCells(iDI), c.cells) << c.c << "/" << c.s << "/" << c.d;
    }

    BDInfo& iBDI = AddBase(0, 0);
    Place(iBDI, DI_KIND_USM, 0, 0, 0);
    EXPECT_FALSE(SelectedDeviceCells(g_InfoBDA).has_value());
    Place(iBDI, DI_KIND_USM, 0, 1, 1).bSelected = 1;
    Place(iBDI, DI_KIND_USM, 0, 2, 2).bSelected = 1;
    const auto cells = SelectedDeviceCells(g_InfoBDA);
    ASSERT_TRUE(cells.has_value());
    EXPECT_EQ((*cells)[1], "03");
}

TEST_F(CPaneRowsTest, CallbackReachesAViewAboveTheUsedCountUntilItUnregisters)
{
    // Slot 7 in use while one slot is counted as used: its view still gets
    // the poll cycle's repaint request.
    AddBase(0, 7);
    ASSERT_EQ(g_InfoBDA.nSlotUsed, 1);
    g_ViewOpenReq = {0, 0, -1};
    CParvioView view;
    ASSERT_EQ(g_InfoBDA.pBDI[7].pView, &view);
    view.OnCreate();
    view.resize(200, 120);
    view.show();
    OnPollCycleDone();
    EXPECT_EQ(PaintsOfOneTick(view.GetDispWnd()), 1);
    // Requests between two ticks give one repaint; a tick without one none.
    OnPollCycleDone();
    OnPollCycleDone();
    EXPECT_EQ(PaintsOfOneTick(view.GetDispWnd()), 1);
    EXPECT_EQ(PaintsOfOneTick(view.GetDispWnd()), 0);
    view.OnDestroy();
    EXPECT_EQ(g_InfoBDA.pBDI[7].pView, nullptr);
    OnPollCycleDone();
    EXPECT_EQ(PaintsOfOneTick(view.GetDispWnd()), 0);
}
