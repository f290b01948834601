// Load and save of a large drawing file: 128 base drawings with 8192
// placements each (about 122 MB), reported as throughput.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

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

void BM_SaveLargeDrawingFile(benchmark::State& state)
{
    InfoBDAHeader h{};
    BuildLarge(h);
    for (auto _ : state) {
        if (!SaveInfoBDAFile(BenchPath().c_str(), h, nullptr)) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * InfoBDAFileLength(h));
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
