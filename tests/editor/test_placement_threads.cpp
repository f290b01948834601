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

namespace {

// The board's B4F free count as the sender builds it.
int FreeB4F()
{
    const std::string strMsg = MakeEBoardMessage();
    int n1, n2, n3, n4;
    return std::sscanf(strMsg.c_str(), "%6d%6d%6d%6d", &n1, &n2, &n3, &n4) == 4 ? n4 : -1;
}

// The editor adds, re-binds, moves and deletes placements on the board's
// drawing (growing its array on the way) while another thread builds the
// board's message over and over, as the sender does; the count follows the
// edits and no walk meets a freed or half-moved array.
TEST(PlacementThreads, BoardCountFollowsPlacementEditsWhileTheSenderCounts)
{
    ResetDevTable();
    FreeInfoBDA(g_InfoBDA);
    auto pPoll = std::make_unique<CManNetCommPoll>();  // no CCM: no link threads
    g_pManNetCommPoll = pPoll.get();
    for (int d = 0; d < 8; ++d) WriteResByte((*pPoll->GetStatusBuf())[0].bufSCM[0], RES_OFS_USM + d, 1);
    ASSERT_EQ(AddBaseDrawing("overview", "o.png"), 0);
    ASSERT_EQ(AddBaseDrawing("board", "b.png"), 1);
    BDInfo& iBDI = g_InfoBDA.pBDI[g_InfoBDA.idxSlotMain[1]];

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

    // One free sensor added, then deleted.
    const DevChoice usm = {DI_KIND_USM, 0, 0, 5};
    ASSERT_EQ(AddPlacement(iBDI, &usm, ctl, &nResult), 0);
    EXPECT_EQ(FreeB4F(), 1);
    DeletePlacement(iBDI, 0);
    EXPECT_EQ(FreeB4F(), 0);

    g_pManNetCommPoll = nullptr;
    pPoll.reset();
    FreeInfoBDA(g_InfoBDA);
    ResetDevTable();
}

}  // namespace
