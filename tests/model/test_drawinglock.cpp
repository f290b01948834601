#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "model/DrawingLock.h"
#include "model/InfoBDA.h"

// A reader that holds the lock for each whole walk never sees an array
// freed or a capacity that does not match it, while the writer grows and
// frees arrays as the editor does.
TEST(DrawingDataLock, ReaderWalksNeverSeeAFreedArray)
{
    InfoBDAHeader h{};
    ASSERT_EQ(GrowBDIArray(h), 1);
    std::atomic<bool> bStop{false};
    std::atomic<long> nWalks{0};

    std::thread reader([&] {
        while (!bStop.load()) {
            CDrawingDataLock lock;
            long nSum = 0;
            for (int32_t i = 0; i < h.nSlotAlloc; ++i) {
                const BDInfo& r = h.pBDI[i];
                for (int32_t j = 0; j < r.nDI; ++j) nSum += r.pDI[j].nX;
            }
            EXPECT_GE(nSum, 0);
            nWalks.fetch_add(1);
        }
    });

    for (int round = 0; round < 200 || nWalks.load() < 50; ++round) {
        BDInfo& r = h.pBDI[round % 4];
        if (r.nDI >= r.nDIAlloc) {
            ASSERT_EQ(GrowDIArray(r), 1);
        }
        {
            CDrawingDataLock lock;  // a new placement becomes visible with its count
            r.pDI[r.nDI].nX = 1;
            r.nDI += 1;
        }
        if (round % 50 == 49) {
            FreeDIArray(h.pBDI[0]);
            ASSERT_EQ(GrowBDIArray(h), 1);
        }
    }
    bStop.store(true);
    reader.join();
    FreeInfoBDA(h);
}

TEST(DrawingDataLock, ExcludesOtherThreadsButNotItsOwner)
{
    CDrawingDataLock lock;
    {
        CDrawingDataLock again;  // a helper called under the lock takes it again
    }
    bool bTaken = true;
    std::thread other([&] {
        bTaken = DrawingDataMutex().try_lock();
        if (bTaken) DrawingDataMutex().unlock();
    });
    other.join();
    EXPECT_FALSE(bTaken);
}
