// How long a posted request waits before it goes on the wire: 16 link
// managers, each with a controller (an in-process peer) that answers at
// once; one requester posts to them in turn with irregular gaps, like the
// poll thread, and every peer notes when the request frame arrived.
//
// The floor, measured in the same run, is the same peer receiving the same
// 15 bytes sent straight into a connected socket by a bare thread: what the
// loopback and the peer's wake-up cost on their own. Reported as medians
// with quartiles and as ratios to the floor.
// PARVIO_BENCH_REQUESTS sets the number of requests (default 200).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>

#include "CommBenchUtil.h"
#include "comm/ManNetComm.h"
#include "comm/StatusBuf.h"

namespace {

using Clock = std::chrono::steady_clock;
using commbench::CTimedPeer;
using commtest::ConnectLoopback;

struct Quartiles {
    double dMedian = 0, dQ1 = 0, dQ3 = 0, dMax = 0;
};

Quartiles QuartilesOf(std::vector<double> v)
{
    Quartiles q;
    if (v.empty()) return q;
    std::sort(v.begin(), v.end());
    auto at = [&](double f) { return v[static_cast<size_t>(f * static_cast<double>(v.size() - 1) + 0.5)]; };
    q.dMedian = at(0.5);
    q.dQ1 = at(0.25);
    q.dQ3 = at(0.75);
    q.dMax = v.back();
    return q;
}

void BM_CommRequestLatency(benchmark::State& state)
{
    const char* pszN = std::getenv("PARVIO_BENCH_REQUESTS");
    const int nRequests = pszN ? std::atoi(pszN) : 200;
    g_nCCMPortBase = commbench::FreePortBase();
    for (auto _ : state) {
        std::vector<std::unique_ptr<CManNetComm>> mans;
        std::vector<std::unique_ptr<CTimedPeer>> peers;
        for (int id = 1; id <= NUM_CCM; ++id) {
            mans.push_back(std::make_unique<CManNetComm>(id, &NET_COMM_DEFAULT));
            mans.back()->InitNetCommManager();
            peers.push_back(std::make_unique<CTimedPeer>(ConnectLoopback(g_nCCMPortBase + id), true));
        }
        for (auto& pMan : mans)
            while (pMan->IsConnected() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));

        // The floor's own loopback connection: a bare sender and the same
        // kind of peer.
        const int fdListen = commtest::BindLoopbackPort(0);
        ::listen(fdListen, 1);
        int fdPair[2];
        fdPair[0] = ConnectLoopback(commtest::PortOf(fdListen));
        fdPair[1] = ::accept(fdListen, nullptr, nullptr);
        ::close(fdListen);
        CTimedPeer floorPeer(fdPair[1], false);

        std::mt19937 rng(1);
        std::uniform_int_distribution<int> gapMs(0, 120);
        std::atomic<uint8_t> bufRes[SCM_RES_BYTES];
        std::vector<double> lat, flo;
        const commtest::Bytes frame = commtest::Frame(1, 1, 0, {});
        for (int i = 0; i < nRequests; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(gapMs(rng)));
            // Floor: 15 bytes straight into a socket.
            {
                const size_t n0 = floorPeer.Count();
                const Clock::time_point t0 = Clock::now();
                ::send(fdPair[0], frame.data(), frame.size(), MSG_NOSIGNAL);
                while (floorPeer.Count() == n0) std::this_thread::yield();
                flo.push_back(std::chrono::duration<double, std::milli>(floorPeer.Arrivals().back() - t0).count());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(gapMs(rng)));
            // A request posted to the next link.
            const int idx = i % NUM_CCM;
            const InProcNetReq iReq = {NET_CMD_POLL, 1, 0};
            OutProcNetReq iRes = {-1, 0, bufRes};
            const size_t n0 = peers[idx]->Count();
            const Clock::time_point t0 = Clock::now();
            mans[idx]->ProcNetReq(&iReq, &iRes);
            if (peers[idx]->Count() > n0)
                lat.push_back(std::chrono::duration<double, std::milli>(peers[idx]->Arrivals()[n0] - t0).count());
        }
        ::close(fdPair[0]);
        peers.clear();
        mans.clear();

        const Quartiles qLat = QuartilesOf(lat);
        const Quartiles qFloor = QuartilesOf(flo);
        state.counters["requests"] = static_cast<double>(lat.size());
        state.counters["wire_ms_median"] = qLat.dMedian;
        state.counters["wire_ms_q1"] = qLat.dQ1;
        state.counters["wire_ms_q3"] = qLat.dQ3;
        state.counters["wire_ms_max"] = qLat.dMax;
        state.counters["floor_ms_median"] = qFloor.dMedian;
        state.counters["floor_ms_q1"] = qFloor.dQ1;
        state.counters["floor_ms_q3"] = qFloor.dQ3;
        state.counters["ratio_median"] = qFloor.dMedian > 0 ? qLat.dMedian / qFloor.dMedian : 0;
        // Spread of the ratio: each quartile of the wire time over the floor's median.
        state.counters["ratio_q1"] = qFloor.dMedian > 0 ? qLat.dQ1 / qFloor.dMedian : 0;
        state.counters["ratio_q3"] = qFloor.dMedian > 0 ? qLat.dQ3 / qFloor.dMedian : 0;
    }
    g_nCCMPortBase = CCM_PORT_BASE;
}

}  // namespace

BENCHMARK(BM_CommRequestLatency)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
