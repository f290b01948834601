// 16 controllers (in-process peers) answer every poll at once; 16 CCMs of
// 15 SCMs are polled. Reports the server's CPU time per poll (the peers'
// own CPU time subtracted) and how far the one-second pacing slips.
// PARVIO_BENCH_SECONDS shortens the default one-minute run.
#include <benchmark/benchmark.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "CommBenchUtil.h"
#include "comm/ManNetCommPoll.h"
#include "platform/TimeUtil.h"

namespace {

using Clock = std::chrono::steady_clock;

// The 905-byte answer to a poll, built from the wire format.
std::vector<uint8_t> Reply(uint8_t bySCM)
{
    return commtest::Frame(0x11, bySCM, 0, commtest::Payload(bySCM));
}

struct Arrivals {
    std::mutex mutex;
    std::vector<Clock::time_point> times;
};

class CPeer {
public:
    CPeer(int nPort, Arrivals& arr) : m_arr(arr)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(nPort));
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0)
            m_thread = std::thread([this] { Run(); });
    }
    ~CPeer()
    {
        Stop();
        ::close(m_fd);
    }
    void Stop()
    {
        m_bStop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    double CpuSeconds() const { return m_dCpu.load(); }

private:
    void Run()
    {
        uint8_t req[15];
        size_t nHave = 0;
        while (!m_bStop) {
            pollfd pfd{m_fd, POLLIN, 0};
            if (::poll(&pfd, 1, 50) <= 0) continue;
            const ssize_t n = ::recv(m_fd, req + nHave, sizeof(req) - nHave, 0);
            if (n <= 0) break;
            nHave += static_cast<size_t>(n);
            if (nHave < sizeof(req)) continue;
            nHave = 0;
            {
                std::lock_guard<std::mutex> lock(m_arr.mutex);
                m_arr.times.push_back(Clock::now());
            }
            const std::vector<uint8_t> r = Reply(req[7]);
            ::send(m_fd, r.data(), r.size(), MSG_NOSIGNAL);
        }
        m_dCpu = commbench::ThreadCpuSeconds();
    }

    Arrivals& m_arr;
    int m_fd = -1;
    std::atomic<bool> m_bStop{false};
    std::atomic<double> m_dCpu{0};
    std::thread m_thread;
};

void BM_CommPoll16(benchmark::State& state)
{
    const char* pszSec = std::getenv("PARVIO_BENCH_SECONDS");
    const double dSeconds = pszSec ? std::atof(pszSec) : 60.0;
    commbench::ConfigureFullSite();
    g_nCCMPortBase = commbench::FreePortBase();
    for (auto _ : state) {
        Arrivals arr;
        auto pPoll = std::make_unique<CManNetCommPoll>();
        std::vector<std::unique_ptr<CPeer>> peers;
        for (int c = 0; c < NUM_CCM; ++c) peers.push_back(std::make_unique<CPeer>(g_nCCMPortBase + c + 1, arr));
        // The first sweep starts before the peers are connected; measure from
        // the first request that reaches a peer.
        while (true) {
            std::lock_guard<std::mutex> lock(arr.mutex);
            if (!arr.times.empty()) break;
            Sleep(1);
        }
        const double dCpu0 = commbench::ProcessCpuSeconds();
        Sleep(static_cast<uint32_t>(dSeconds * 1000));
        const double dCpuAll = commbench::ProcessCpuSeconds() - dCpu0;
        double dCpuPeers = 0;  // the peers' time outside the window is negligible
        for (auto& p : peers) {
            p->Stop();
            dCpuPeers += p->CpuSeconds();
        }
        peers.clear();  // the server's remaining requests are then refused at once
        std::vector<Clock::time_point> times;
        {
            std::lock_guard<std::mutex> lock(arr.mutex);
            times = arr.times;
        }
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
