#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "editor/DrawingTable.h"
#include "model/DrawingLock.h"
#include "model/InfoBDA.h"

namespace {

// One walk as the e-board sender and the cycle-complete callback make it,
// under the lock: every position within the counts names a record in use,
// the number of records in use matches nSlotUsed, and every placement below
// nDI can be read. Returns the number of faults seen.
int WalkTable()
{
    CDrawingDataLock lock;
    const InfoBDAHeader& h = g_InfoBDA;
    int nFaults = 0;
    auto IsUsedSlot = [&](int32_t idxSlot) {
        return idxSlot >= 0 && idxSlot < h.nSlotAlloc && h.pBDI[idxSlot].bUse == 1;
    };
    int32_t nListed = 0;
    for (int32_t k = 0; k < h.nMainBDI; ++k) {
        nFaults += !IsUsedSlot(h.idxSlotMain[k]);
        for (int32_t j = 0; j < h.nSubBDI[k]; ++j) nFaults += !IsUsedSlot(h.idxSlotSub[k][j]);
        nListed += 1 + h.nSubBDI[k];
    }
    int32_t nUsed = 0;
    long nSum = 0;
    for (int32_t i = 0; i < h.nSlotAlloc; ++i) {
        const BDInfo& iBDI = h.pBDI[i];
        if (!iBDI.bUse) continue;
        ++nUsed;
        for (int32_t d = 0; d < iBDI.nDI; ++d) nSum += iBDI.pDI[d].nX;
    }
    nFaults += nUsed != h.nSlotUsed;
    nFaults += nListed != h.nSlotUsed;
    nFaults += nSum < 0;
    return nFaults;
}

}  // namespace

// The window thread adds, deletes, moves and renames drawings (growing the
// record array and freeing placement arrays on the way) while another thread
// walks the table as the readers do; no walk sees a freed array or counts out
// of step with the tables.
TEST(DrawingTableThreads, ReaderWalksStayConsistentWhileTheTableIsEdited)
{
    FreeInfoBDA(g_InfoBDA);
    std::atomic<bool> bStop{false};
    std::atomic<long> nWalks{0};
    std::atomic<long> nFaults{0};
    std::thread reader([&] {
        while (!bStop.load()) {
            nFaults.fetch_add(WalkTable());
            nWalks.fetch_add(1);
        }
    });

    std::mt19937 rng(4711);
    auto Pick = [&](int32_t n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
    for (int nOps = 0; nOps < 3000 || nWalks.load() < 200; ++nOps) {
        const int32_t nMain = g_InfoBDA.nMainBDI;
        const int nChoice = Pick(10);
        if (nMain == 0 || nChoice < 3) {
            AddBaseDrawing("B", "b.png");
        } else if (nChoice < 6) {
            const int32_t m = Pick(nMain);
            const int32_t j = AddSubDrawing(m, "S", "s.png");
            if (j >= 0) {
                BDInfo& iBDI = g_InfoBDA.pBDI[g_InfoBDA.idxSlotSub[m][j]];
                ASSERT_EQ(GrowDIArray(iBDI), 1);
                CDrawingDataLock lock;  // a placement becomes visible with its count
                iBDI.pDI[0].nX = 5;
                iBDI.nDI = 1;
            }
        } else {
            const int32_t m = Pick(nMain);
            const int32_t s = g_InfoBDA.nSubBDI[m] > 0 && Pick(2) ? Pick(g_InfoBDA.nSubBDI[m]) : -1;
            switch (nChoice) {
            case 6: MoveDrawingUp(m, s); break;
            case 7: MoveDrawingDown(m, s); break;
            case 8: ModifyDrawing(m, s, "renamed", "r.png"); break;
            default: DeleteDrawing(m, s); break;
            }
        }
    }
    bStop.store(true);
    reader.join();
    EXPECT_EQ(nFaults.load(), 0);
    EXPECT_GT(g_InfoBDA.nSlotAlloc, BDI_GROW_STEP);  // the array grew under the reader
    FreeInfoBDA(g_InfoBDA);
}
