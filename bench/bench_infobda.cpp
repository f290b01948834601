// Load and save of a large drawing file: 128 base drawings with 8192
// placements each (about 122 MB), reported as throughput.
//
// The machine is shared, so the save is also given against a floor timed
// in the same iterations: what `cp` and `sync` do for the same bytes (the
// saved file read and written into a new file beside it, that file and the
// folder synced, the copy removed). Counters:
//   x_cp_sync     median of (save / floor) over the iterations
//   x_cp_sync_q1, x_cp_sync_q3  its quartiles: the spread
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "model/InfoBDA.h"

namespace {

std::string BenchPath()
{
    static const std::string s_path =
        (std::filesystem::temp_directory_path() / ("parvio-bench-" + std::to_string(getpid()) + ".dat")).string();
    return s_path;
}

void BuildLarge(InfoBDAHeader& h)
{
    FreeInfoBDA(h);
    while (h.nSlotAlloc < MAX_MAIN_BDI) GrowBDIArray(h);
    h.nMainBDI = MAX_MAIN_BDI;
    h.nSlotUsed = MAX_MAIN_BDI;
    for (int k = 0; k < MAX_MAIN_BDI; ++k) {
        h.idxSlotMain[k] = k;
        BDInfo& r = h.pBDI[k];
        r.bUse = 1;
        std::snprintf(r.szName, sizeof(r.szName), "B%dF", k + 1);
        std::snprintf(r.szImgFilePath, sizeof(r.szImgFilePath), "plans/floor-%d.png", k + 1);
        while (r.nDIAlloc < MAX_DI) GrowDIArray(r), r.nDI = r.nDIAlloc;
        for (int i = 0; i < MAX_DI; ++i) {
            DIInfo& d = r.pDI[i];
            d.idxCCM = static_cast<uint8_t>(i % 16);
            d.idxSCM = static_cast<uint8_t>(i % 15);
            d.idxDev = static_cast<uint8_t>(i % 127);
            d.nWidth = 24;
            d.nHeight = 48;
            d.nX = static_cast<int16_t>(i % 4000);
            d.nY = static_cast<int16_t>(i / 4);
        }
    }
}

double WallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// cp's work and sync's for strFrom: its bytes into a new file, both synced.
bool CopyAndSync(const std::string& strFrom, const std::string& strTo)
{
    const int fdIn = open(strFrom.c_str(), O_RDONLY | O_CLOEXEC);
    const int fdOut = open(strTo.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool bOk = fdIn >= 0 && fdOut >= 0;
    static std::vector<char> s_buf(1 << 17);
    for (ssize_t n; bOk && (n = read(fdIn, s_buf.data(), s_buf.size())) != 0;)
        bOk = n > 0 && write(fdOut, s_buf.data(), static_cast<size_t>(n)) == n;
    bOk = bOk && fsync(fdOut) == 0;
    if (fdIn >= 0) close(fdIn);
    if (fdOut >= 0) close(fdOut);
    const int fdDir = open(std::filesystem::path(strTo).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdDir >= 0) {
        fsync(fdDir);
        close(fdDir);
    }
    return bOk;
}

double Quantile(std::vector<double> v, double dAt)
{
    if (v.empty()) return 0;
    const size_t n = std::min(v.size() - 1, static_cast<size_t>(dAt * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(n), v.end());
    return v[n];
}

void BM_SaveLargeDrawingFile(benchmark::State& state)
{
    InfoBDAHeader h{};
    BuildLarge(h);
    const std::string strCopy = BenchPath() + ".cp";
    std::vector<double> ratios;
    for (auto _ : state) {
        const double dStart = WallNow();
        if (!SaveInfoBDAFile(BenchPath().c_str(), h, nullptr)) state.SkipWithError("save failed");
        const double dSaved = WallNow();
        state.PauseTiming();
        const double dFloorStart = WallNow();
        if (!CopyAndSync(BenchPath(), strCopy)) state.SkipWithError("copy failed");
        ratios.push_back((dSaved - dStart) / (WallNow() - dFloorStart));
        std::filesystem::remove(strCopy);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * InfoBDAFileLength(h));
    state.counters["x_cp_sync"] = Quantile(ratios, 0.5);
    state.counters["x_cp_sync_q1"] = Quantile(ratios, 0.25);
    state.counters["x_cp_sync_q3"] = Quantile(ratios, 0.75);
    FreeInfoBDA(h);
}

void BM_LoadLargeDrawingFile(benchmark::State& state)
{
    InfoBDAHeader h{};
    BuildLarge(h);
    SaveInfoBDAFile(BenchPath().c_str(), h, nullptr);
    const int64_t nLen = InfoBDAFileLength(h);
    FreeInfoBDA(h);
    for (auto _ : state) {
        if (!LoadInfoBDAFile(BenchPath().c_str(), h)) state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(state.iterations() * nLen);
    FreeInfoBDA(h);
    std::filesystem::remove(BenchPath());
}

}  // namespace

BENCHMARK(BM_SaveLargeDrawingFile)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_LoadLargeDrawingFile)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
