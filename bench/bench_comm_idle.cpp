// Idle cost of the links: 16 CCMs of 15 SCMs configured, no controller
// connected. Every link thread polls its listener every 50 ms and the poll
// thread's requests are refused at once. Goal: well under 1 % of one core.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "CommBenchUtil.h"
#include "comm/ManNetCommPoll.h"
#include "platform/TimeUtil.h"

namespace {

void BM_CommIdle(benchmark::State& state)
{
    const char* pszSec = std::getenv("PARVIO_BENCH_SECONDS");
    const double dSeconds = pszSec ? std::atof(pszSec) : 10.0;
    commbench::ConfigureFullSite();
    g_nCCMPortBase = commbench::FreePortBase();
    for (auto _ : state) {
        CManNetCommPoll poll;
        int nListening = 0;
        for (int c = 0; c < NUM_CCM; ++c) nListening += poll.GetIdxErr(c) == 1;
        const double dCpu0 = commbench::ProcessCpuSeconds();
        const uint32_t t0 = timeGetTime();
        Sleep(static_cast<uint32_t>(dSeconds * 1000));
        const double dCpu = commbench::ProcessCpuSeconds() - dCpu0;
        const double dWall = (timeGetTime() - t0) / 1000.0;
        state.counters["listening"] = nListening;
        state.counters["cpu_ms"] = dCpu * 1000.0;
        state.counters["cpu_pct_of_core"] = 100.0 * dCpu / dWall;
    }
    g_nCCMPortBase = CCM_PORT_BASE;
    ResetDevTable();
}

// What 16 threads that only sleep 50 ms at a time cost on this machine: the
// floor under the links' idle polling (on virtual machines each wake-up
// costs tens of microseconds of scheduling).
void BM_SleepFloor16x50ms(benchmark::State& state)
{
    const char* pszSec = std::getenv("PARVIO_BENCH_SECONDS");
    const double dSeconds = pszSec ? std::atof(pszSec) : 10.0;
    for (auto _ : state) {
        std::atomic<bool> bStop{false};
        std::vector<std::thread> threads;
        const double dCpu0 = commbench::ProcessCpuSeconds();
        const uint32_t t0 = timeGetTime();
        for (int i = 0; i < NUM_CCM; ++i)
            threads.emplace_back([&] {
                while (!bStop.load()) Sleep(50);
            });
        Sleep(static_cast<uint32_t>(dSeconds * 1000));
        bStop = true;
        for (auto& t : threads) t.join();
        const double dCpu = commbench::ProcessCpuSeconds() - dCpu0;
        state.counters["cpu_pct_of_core"] = 100.0 * dCpu / ((timeGetTime() - t0) / 1000.0);
    }
}

}  // namespace

BENCHMARK(BM_SleepFloor16x50ms)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_CommIdle)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
