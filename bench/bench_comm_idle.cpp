// Idle cost of the links: 16 CCMs of 15 SCMs configured and no controller
// connected (the poll thread's requests are refused at once), and the
// e-board sender connected to a board that listens and reads. Measured as
// CPU time of the whole process over a stretch of wall time.
//
// The floor, measured in the same run and alternating with it, is 16
// threads doing nothing but 50 ms sleeps. Reported as the median ratio of
// each round's server cost to the floor next to it, with the lowest and
// highest round. PARVIO_BENCH_SECONDS sets the stretch (default 6),
// PARVIO_BENCH_ROUNDS the rounds (default 5).
#include <benchmark/benchmark.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "CommBenchUtil.h"
#include "comm/EBoardSender.h"
#include "comm/ManNetCommPoll.h"
#include "model/InfoBDA.h"
#include "platform/TimeUtil.h"

namespace {

double EnvOr(const char* pszName, double dDefault)
{
    const char* psz = std::getenv(pszName);
    return psz ? std::atof(psz) : dDefault;
}

// A board that accepts the sender's connection and reads whatever comes.
class CIdleBoard {
public:
    CIdleBoard()
    {
        m_fdListen = commtest::BindLoopbackPort(0);
        ::listen(m_fdListen, 4);
        m_thread = std::thread([this] { Run(); });
    }
    ~CIdleBoard()
    {
        m_bStop = true;
        m_thread.join();
        ::close(m_fdListen);
    }
    int Port() const { return commtest::PortOf(m_fdListen); }
    bool Connected() const { return m_bConnected.load(); }

private:
    void Run()
    {
        int fdConn = -1;
        while (!m_bStop) {
            pollfd pfd{fdConn >= 0 ? fdConn : m_fdListen, POLLIN, 0};
            if (::poll(&pfd, 1, 200) <= 0) continue;
            if (fdConn < 0) {
                fdConn = ::accept(m_fdListen, nullptr, nullptr);
                m_bConnected = fdConn >= 0;
                continue;
            }
            uint8_t buf[512];
            if (::recv(fdConn, buf, sizeof(buf), 0) <= 0) {
                ::close(fdConn);
                fdConn = -1;
                m_bConnected = false;
            }
        }
        if (fdConn >= 0) ::close(fdConn);
    }

    int m_fdListen = -1;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bConnected{false};
    std::thread m_thread;
};

// CPU share of one core used by the process over dSeconds of wall time.
template <typename Fn>
double CpuShare(double dSeconds, Fn&& fnWhile)
{
    const double dCpu0 = commbench::ProcessCpuSeconds();
    const uint32_t t0 = timeGetTime();
    fnWhile(static_cast<uint32_t>(dSeconds * 1000));
    const double dCpu = commbench::ProcessCpuSeconds() - dCpu0;
    return dCpu / ((timeGetTime() - t0) / 1000.0);
}

double FloorShare(double dSeconds)
{
    std::atomic<bool> bStop{false};
    std::vector<std::thread> threads;
    return CpuShare(dSeconds, [&](uint32_t dwMs) {
        for (int i = 0; i < NUM_CCM; ++i)
            threads.emplace_back([&] {
                while (!bStop.load()) Sleep(50);
            });
        Sleep(dwMs);
        bStop = true;
        for (auto& t : threads) t.join();
    });
}

double ServerShare(double dSeconds, int& nListening)
{
    CIdleBoard board;
    g_bufEBoardHost[0] = {"127.0.0.1", board.Port(), 0};
    CManNetCommPoll poll;
    CEBoardLinks links;
    StartEBoardSenders(links);
    nListening = 0;
    for (int c = 0; c < NUM_CCM; ++c) nListening += poll.GetIdxErr(c) == 1;
    while (!board.Connected()) Sleep(1);
    const double dShare = CpuShare(dSeconds, [](uint32_t dwMs) { Sleep(dwMs); });
    StopEBoardSenders(links);
    return dShare;
}

void BM_CommIdleVsSleepFloor(benchmark::State& state)
{
    const double dSeconds = EnvOr("PARVIO_BENCH_SECONDS", 6.0);
    const int nRounds = static_cast<int>(EnvOr("PARVIO_BENCH_ROUNDS", 5));
    commbench::ConfigureFullSite();
    FreeInfoBDA(g_InfoBDA);
    g_nCCMPortBase = commbench::FreePortBase();
    for (auto _ : state) {
        std::vector<double> ratios, server, floor;
        int nListening = 0;
        for (int r = 0; r < nRounds; ++r) {
            floor.push_back(FloorShare(dSeconds));
            server.push_back(ServerShare(dSeconds, nListening));
            ratios.push_back(server.back() / floor.back());
        }
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            const size_t n = v.size();
            return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
        };
        state.counters["listening"] = nListening;
        state.counters["server_pct_of_core"] = 100.0 * median(server);
        state.counters["floor_pct_of_core"] = 100.0 * median(floor);
        state.counters["ratio_median"] = median(ratios);
        state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
        state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    }
    g_nCCMPortBase = CCM_PORT_BASE;
    ResetDevTable();
}

}  // namespace

BENCHMARK(BM_CommIdleVsSleepFloor)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
