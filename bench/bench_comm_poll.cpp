// 16 controllers (in-process peers) answer every poll at once; 16 CCMs of
// 15 SCMs are polled. Reports the server's CPU time per poll (the peers'
// own CPU time subtracted) and how far the one-second pacing slips.
// PARVIO_BENCH_SECONDS shortens the default one-minute run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "CommBenchUtil.h"
#include "comm/ManNetCommPoll.h"
#include "platform/TimeUtil.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_CommPoll16(benchmark::State& state)
{
    const char* pszSec = std::getenv("PARVIO_BENCH_SECONDS");
    const double dSeconds = pszSec ? std::atof(pszSec) : 60.0;
    commbench::ConfigureFullSite();
    g_nCCMPortBase = commbench::FreePortBase();
    for (auto _ : state) {
        auto pPoll = std::make_unique<CManNetCommPoll>();
        std::vector<std::unique_ptr<commbench::CTimedPeer>> peers;
        for (int c = 0; c < NUM_CCM; ++c)
            peers.push_back(
                std::make_unique<commbench::CTimedPeer>(commtest::ConnectLoopback(g_nCCMPortBase + c + 1), true));
        // The first sweep starts before the peers are connected; measure from
        // the first request that reaches a peer.
        auto anyArrived = [&] {
            for (auto& p : peers)
                if (p->Count() > 0) return true;
            return false;
        };
        while (!anyArrived()) Sleep(1);
        const double dCpu0 = commbench::ProcessCpuSeconds();
        Sleep(static_cast<uint32_t>(dSeconds * 1000));
        const double dCpuAll = commbench::ProcessCpuSeconds() - dCpu0;
        double dCpuPeers = 0;  // the peers' time outside the window is negligible
        for (auto& p : peers) {
            p->Stop();
            dCpuPeers += p->CpuSeconds();
        }
        std::vector<Clock::time_point> times;
        for (auto& p : peers) {
            const std::vector<Clock::time_point> one = p->Arrivals();
            times.insert(times.end(), one.begin(), one.end());
        }
        std::sort(times.begin(), times.end());
        peers.clear();  // the server's remaining requests are then refused at once
        pPoll.reset();

        const size_t nPolls = times.size();
        const double dSpan = std::chrono::duration<double>(times.back() - times.front()).count();
        double dMaxGap = 0;
        for (size_t i = 1; i < nPolls; ++i)
            dMaxGap = std::max(dMaxGap, std::chrono::duration<double>(times[i] - times[i - 1]).count());
        const double dMeanGap = nPolls > 1 ? dSpan / static_cast<double>(nPolls - 1) : 0;
        state.counters["polls"] = static_cast<double>(nPolls);
        state.counters["cpu_us_per_poll"] = 1e6 * (dCpuAll - dCpuPeers) / static_cast<double>(std::max<size_t>(nPolls, 1));
        state.counters["cpu_pct_of_core"] = 100.0 * (dCpuAll - dCpuPeers) / dSeconds;
        state.counters["mean_interval_ms"] = dMeanGap * 1000;
        state.counters["max_interval_ms"] = dMaxGap * 1000;
        // Slip against a bare 1 s pacing over a minute, and the part of it
        // beyond the 100 ms the link waits before its first receive.
        state.counters["slip_ms_per_min"] = (dMeanGap - 1.0) * 1000 * (60.0 / std::max(dMeanGap, 1e-9));
        state.counters["slip_beyond_rcv_ms_per_min"] = (dMeanGap - 1.1) * 1000 * (60.0 / std::max(dMeanGap, 1e-9));
    }
    g_nCCMPortBase = CCM_PORT_BASE;
    ResetDevTable();
}

}  // namespace

BENCHMARK(BM_CommPoll16)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
