// The pool that paints the marker bands: every task of a run exactly once,
// run after run, whatever the number of threads, and a run asked for from
// inside a task or from a second thread does not wait for the pool.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/BandWorkers.h"

namespace {

class BandWorkersTest : public ::testing::Test {
protected:
    void TearDown() override { SetBandThreads(0); }
};

TEST_F(BandWorkersTest, EveryTaskRunsOnceInEveryRun)
{
    struct Case {
        int32_t nThreads;
        int32_t nTasks;
    };
    // One task, fewer tasks than threads, many more, and the caller alone.
    const Case cases[] = {{0, 1}, {8, 3}, {8, 37}, {3, 200}, {1, 17}, {2, 2}};
    for (const Case& c : cases) {
        SetBandThreads(c.nThreads);
        std::vector<std::atomic<int>> bufRuns(static_cast<size_t>(c.nTasks));
        for (int nRun = 0; nRun < 50; ++nRun) {
            RunTasks(c.nTasks, [&](int32_t k) { bufRuns[static_cast<size_t>(k)].fetch_add(1); });
            for (int32_t k = 0; k < c.nTasks; ++k)
                ASSERT_EQ(bufRuns[static_cast<size_t>(k)].load(), nRun + 1)
                    << "task " << k << " of " << c.nTasks << " on " << c.nThreads << " threads";
        }
    }
}

TEST_F(BandWorkersTest, BandsCoverEveryRowOnce)
{
    for (int32_t nRows : {1, 31, 32, 33, 1080, 1096}) {
        std::vector<std::atomic<int>> bufRows(static_cast<size_t>(nRows));
        RunInBands(nRows, 32, [&](int32_t y0, int32_t y1) {
            for (int32_t y = y0; y < y1; ++y) bufRows[static_cast<size_t>(y)].fetch_add(1);
        });
        for (int32_t y = 0; y < nRows; ++y) ASSERT_EQ(bufRows[static_cast<size_t>(y)].load(), 1) << y << " of " << nRows;
    }
}

TEST_F(BandWorkersTest, RunsFromATaskOrASecondThreadFinishOnTheirOwn)
{
    SetBandThreads(4);
    std::atomic<int> nInner{0};
    RunTasks(8, [&](int32_t) { RunTasks(5, [&](int32_t) { nInner.fetch_add(1); }); });
    EXPECT_EQ(nInner.load(), 40);

    // Two threads asking at once: one gets the pool, the other runs its own.
    std::atomic<int> nA{0}, nB{0};
    std::thread other([&] {
        for (int n = 0; n < 200; ++n) RunTasks(16, [&](int32_t) { nB.fetch_add(1); });
    });
    for (int n = 0; n < 200; ++n) RunTasks(16, [&](int32_t) { nA.fetch_add(1); });
    other.join();
    EXPECT_EQ(nA.load(), 200 * 16);
    EXPECT_EQ(nB.load(), 200 * 16);
}

}  // namespace
