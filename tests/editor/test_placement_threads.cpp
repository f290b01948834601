#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

#include "EditorSite.h"
#include "comm/EBoardSender.h"
#include "comm/ManNetCommPoll.h"
#include "comm/StatusBuf.h"
#include "editor/DrawingTable.h"
#include "editor/Placement.h"
#include "model/DrawingLock.h"
#include "support/TestBoard.h"

namespace {

// The B4F free count of a board message.
int FreeB4F(const std::string& strMsg)
{
    int n1, n2, n3, n4;
    return std::sscanf(strMsg.c_str(), "%6d%6d%6d%6d", &n1, &n2, &n3, &n4) == 4 ? n4 : -1;
}

// ... as the sender builds it now.
int FreeB4F() { return FreeB4F(MakeEBoardMessage()); }

// True once a frame the board receives shows nFree (frames come every 4 s;
// older ones may still be on their way).
bool BoardShows(testsupport::CTestBoard& board, int nFree)
{
    for (int i = 0; i < 4; ++i) {
        const std::vector<uint8_t> frame = board.ReadFrame(6000);
        if (frame.empty()) return false;
        if (FreeB4F(testsupport::CTestBoard::Text(frame)) == nFree) return true;
    }
    return false;
}

// The editor adds, re-binds, moves and deletes placements on the board's
// drawing (growing its array on the way) while the real sender sends to a
// board and another thread builds the board's message over and over; the
// count follows the edits and no walk meets a freed or half-moved array.
TEST(PlacementThreads, BoardCountFollowsPlacementEditsWhileTheSenderCounts)
{
    ResetDevTable();
    FreeInfoBDA(g_InfoBDA);
    auto pPoll = std::make_unique<CManNetCommPoll>();  // no CCM: no link threads
    g_pManNetCommPoll = pPoll.get();
    // Free: devices 0 to 7 during the edits, 8 to 17 for the count at the end.
    for (int d = 0; d < 18; ++d) WriteResByte((*pPoll->GetStatusBuf())[0].bufSCM[0], RES_OFS_USM + d, 1);
    ASSERT_EQ(AddBaseDrawing("overview", "o.png"), 0);
    ASSERT_EQ(AddBaseDrawing("board", "b.png"), 1);
    BDInfo& iBDI = g_InfoBDA.pBDI[g_InfoBDA.idxSlotMain[1]];

    testsupport::CTestBoard board;
    const EBoardHost hostKept = g_bufEBoardHost[0];
    g_bufEBoardHost[0] = {"127.0.0.1", board.Port(), 0};
    CEBoardLinks links;
    StartEBoardSenders(links);
    ASSERT_TRUE(board.Accept(5000));

    std::atomic<bool> bStop{false};
    std::atomic<long> nWalks{0};
    std::atomic<int> nBad{0};
    std::thread sender([&] {
        while (!bStop.load()) {
            const int n = FreeB4F();
            if (n < 0 || n > 8) nBad.fetch_add(1);
            nWalks.fetch_add(1);
        }
    });

    const PlacementControls ctl = {32, 32, 0, 10, 10, 0, 0, 0, 0};
    AddResult nResult;
    for (int nRound = 0; nRound < 3 || nWalks.load() < 100; ++nRound) {
        // 600 placements, only the first 8 on free sensors; the rest behind
        // an SCM that counts as parked.
        for (int i = 0; i < 600; ++i) {
            const DevChoice ch = {DI_KIND_USM, 0, static_cast<uint8_t>(i < 8 ? 0 : 1), static_cast<uint8_t>(i % 100)};
            ASSERT_EQ(AddPlacement(iBDI, &ch, ctl, &nResult), i);
            MovePlacement(&iBDI, i, i, 2 * i);
        }
        const DevChoice lgm = {DI_KIND_LGM, 0, 0, 0};
        AssignPlacementDevice(&iBDI, 3, &lgm);
        ApplyControlsToPlacement(&iBDI, 3, ctl);
        EXPECT_EQ(FreeB4F(), 7);
        while (iBDI.nDI > 0) DeletePlacement(iBDI, 0);
        EXPECT_EQ(FreeB4F(), 0);
    }
    bStop.store(true);
    sender.join();
    EXPECT_EQ(nBad.load(), 0);

    // What the board shows: ten free sensors added, then one deleted (counts
    // the edits above never reach, so no older frame can pass for them).
    for (int d = 8; d < 18; ++d) {
        const DevChoice usm = {DI_KIND_USM, 0, 0, static_cast<uint8_t>(d)};
        ASSERT_EQ(AddPlacement(iBDI, &usm, ctl, &nResult), d - 8);
    }
    EXPECT_EQ(FreeB4F(), 10);
    EXPECT_TRUE(BoardShows(board, 10));
    DeletePlacement(iBDI, 4);
    EXPECT_EQ(FreeB4F(), 9);
    EXPECT_TRUE(BoardShows(board, 9));

    StopEBoardSenders(links);
    g_bufEBoardHost[0] = hostKept;
    g_pManNetCommPoll = nullptr;
    pPoll.reset();
    FreeInfoBDA(g_InfoBDA);
    ResetDevTable();
}

// Selecting a drawing in the editor recomputes the outlines of all its
// placements; a reader that holds the drawing-data lock sees them all
// before or all after, never half of them recomputed.
TEST(PlacementThreads, OutlinesAreRecomputedUnderTheDrawingLock)
{
    BDInfo iBDI{};
    const PlacementControls ctl = {32, 16, 30, 10, 10, 0, 0, 0, 0};
    AddResult nResult;
    for (int i = 0; i < 4096; ++i) {
        const DevChoice ch = {DI_KIND_USM, 0, 0, static_cast<uint8_t>(i % 127)};
        ASSERT_EQ(AddPlacement(iBDI, &ch, ctl, &nResult), i);
    }
    const PT16 ptFresh = iBDI.pDI[0].ptDI[2];
    auto markStale = [&] {
        CDrawingDataLock lock;
        for (int i = 0; i < iBDI.nDI; ++i) iBDI.pDI[i].ptDI[2] = {-7, -7};
    };
    markStale();

    std::atomic<bool> bStop{false};
    std::atomic<int> nMixed{0};
    std::atomic<long> nWalks{0};
    std::thread reader([&] {
        while (!bStop.load()) {
            CDrawingDataLock lock;
            int nStale = 0;
            for (int i = 0; i < iBDI.nDI; ++i) nStale += iBDI.pDI[i].ptDI[2].x == -7;
            if (nStale != 0 && nStale != iBDI.nDI) nMixed.fetch_add(1);
            nWalks.fetch_add(1);
        }
    });
    for (int nRound = 0; nRound < 200 || nWalks.load() < 50; ++nRound) {
        CalcPlacementShapes(&iBDI);
        markStale();
    }
    bStop.store(true);
    reader.join();
    EXPECT_EQ(nMixed.load(), 0);
    CalcPlacementShapes(&iBDI);
    EXPECT_EQ(iBDI.pDI[4095].ptDI[2].x, ptFresh.x);
    EXPECT_EQ(iBDI.pDI[4095].ptDI[2].y, ptFresh.y);
    FreeDIArray(iBDI);
}

}  // namespace
