// The drawing display window's two hot paths: the periodic refresh (stage 2:
// composition and device layer) of a full-HD window with 8192 markers, and
// a pan step (stage 1 rescale + stage 2) over an 8000 x 6000 drawing.
//
// The machine these run on is shared, so every figure is also given as a
// ratio against a floor measured in the same iterations: one plain copy of a
// 1920 x 1080 frame (memcpy between two warm buffers, one thread, the best
// of three in a row). Counters:
//   x_copy     median time of the step / median frame copy
//   x_copy_1t  the same with the bands on the calling thread alone
//   x_copy_rebuilt, x_copy_1t_rebuilt  the same for a refresh that must
//              rebuild every marker outline (a selection changed)
//   cpu_mt_1t  CPU of all threads of one refresh / CPU of a one-thread refresh
//   cpu_floor_mt_1t  the same for plain arithmetic on the same threads: what
//              running side by side costs on this machine for any work
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "comm/ManNetCommPoll.h"
#include "comm/StatusBuf.h"
#include "model/DevTable.h"
#include "platform/MessageBox.h"
#include "ui/BD_DispWnd.h"
#include "platform/BandWorkers.h"

namespace {

constexpr int CW = 1920;
constexpr int CH = 1080;

double WallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// CPU time of every thread of the process.
double CpuNow()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// The floor: one copy of a full-HD RGB32 frame.
class CFrameCopy {
public:
    CFrameCopy() : m_src(size_t(CW) * CH, 0x00123456u), m_dst(size_t(CW) * CH, 0) {}
    // The fastest of three copies in a row: the copy with warm buffers, as
    // the window's own stages find theirs, taken at this moment's load.
    double Time()
    {
        double dBest = 1e9;
        for (int n = 0; n < 3; ++n) {
            const double t0 = WallNow();
            std::memcpy(m_dst.data(), m_src.data(), m_src.size() * sizeof(uint32_t));
            benchmark::DoNotOptimize(m_dst.data());
            benchmark::ClobberMemory();
            dBest = std::min(dBest, WallNow() - t0);
        }
        return dBest;
    }

private:
    std::vector<uint32_t> m_src, m_dst;
};

CFrameCopy& FrameCopy()
{
    static CFrameCopy s_copy;
    return s_copy;
}

// Image files written for the benchmarks; removed when the program ends,
// also when it is interrupted.
std::vector<std::string> g_tempFiles;

void RemoveTempFiles()
{
    for (const std::string& s : g_tempFiles) unlink(s.c_str());
}

extern "C" void OnStopSignal(int nSig)
{
    RemoveTempFiles();
    std::signal(nSig, SIG_DFL);
    std::raise(nSig);
}

// A drawing with an image file of w x h and 8192 markers spread over it in a
// 128 x 64 grid: every fourth an LGM, mixed states, one in sixteen selected.
struct BenchDrawing {
    std::string strImage;
    BDInfo bdi{};
    std::vector<DIInfo> placements;

    BenchDrawing(int w, int h)
    {
        strImage = (std::filesystem::temp_directory_path() /
                    ("parvio-bench-" + std::to_string(getpid()) + "-" + std::to_string(w) + ".bmp"))
                       .string();
        g_tempFiles.push_back(strImage);
        {
            QImage img(w, h, QImage::Format_RGB32);
            for (int y = 0; y < h; ++y) {
                auto* p = reinterpret_cast<QRgb*>(img.scanLine(y));
                for (int x = 0; x < w; ++x) p[x] = qRgb(x & 255, y & 255, (x ^ y) & 255);
            }
            img.save(QString::fromStdString(strImage), "BMP");
        }
        bdi.bUse = 1;
        std::snprintf(bdi.szImgFilePath, sizeof(bdi.szImgFilePath), "%s", strImage.c_str());
        std::mt19937 rng(42);
        StatusBuf& stBuf = *g_pManNetCommPoll->GetStatusBuf();
        for (int i = 0; i < MAX_DI; ++i) {
            DIInfo iDI{};
            iDI.byKind = (i % 4 == 3) ? DI_KIND_LGM : DI_KIND_USM;
            iDI.idxDev = static_cast<uint8_t>(i % NUM_DEV);
            iDI.idxSCM = static_cast<uint8_t>((i / NUM_DEV) % NUM_SCM);
            iDI.idxCCM = static_cast<uint8_t>((i / NUM_DEV / NUM_SCM) % NUM_CCM);
            iDI.nX = static_cast<int16_t>((i % 128) * w / 128 + 2);
            iDI.nY = static_cast<int16_t>((i / 128) * h / 64 + 2);
            iDI.nWidth = static_cast<int16_t>(w / 128 - 4);
            iDI.nHeight = static_cast<int16_t>(h / 64 - 6);
            iDI.nAngle = static_cast<int16_t>((i % 7) * 15 - 45);
            iDI.bSelected = (i % 16 == 5) ? 1 : 0;
            placements.push_back(iDI);
            const int nOffset = (iDI.byKind == DI_KIND_LGM ? RES_OFS_LGM : RES_OFS_USM) + iDI.idxDev;
            WriteResByte(stBuf[iDI.idxCCM].bufSCM[iDI.idxSCM], nOffset, static_cast<uint8_t>(rng() % 10));
        }
        bdi.pDI = placements.data();
        bdi.nDI = bdi.nDIAlloc = MAX_DI;
    }
    ~BenchDrawing() { std::filesystem::remove(strImage); }
};

// The 8000 x 6000 drawing of the pan steps, written once, removed by main.
std::unique_ptr<BenchDrawing> g_pPanDrawing;

std::unique_ptr<CBD_DispWnd> OpenWindow(BenchDrawing& drawing)
{
    auto pWnd = std::make_unique<CBD_DispWnd>();
    pWnd->Create(nullptr, QRect(0, 0, CW, CH));
    pWnd->SetDrawing(&drawing.bdi);
    QApplication::processEvents();  // shown and exposed: decode, first rescale, outlines
    return pWnd;
}

// Time and process CPU of one call.
template <typename Fn>
void Measure(Fn fn, double& dWall, double& dCpu)
{
    const double c0 = CpuNow();
    const double t0 = WallNow();
    fn();
    dWall = WallNow() - t0;
    dCpu = CpuNow() - c0;
}

void BM_FrameCopy(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(FrameCopy().Time());
}
BENCHMARK(BM_FrameCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The CPU floor of the pool: tasks of pure arithmetic, no memory traffic,
// about as many and as long as a refresh's bands. What more CPU they take on
// all threads than on one is what the machine charges for running threads
// side by side (shared cores, clock, wake-ups), whatever the work.
void PoolArithmetic()
{
    RunTasks(32, [](int32_t k) {
        double x = k;
        for (int i = 0; i < 20000; ++i) x = x * 1.0000001 + 0.5;
        benchmark::DoNotOptimize(x);
    });
}

// Each iteration: a frame copy, then in each mode (the calling thread alone,
// then the pool) an untimed refresh, a timed one, a timed one after a
// selection changed (every outline rebuilt, as after a zoom or a resize),
// and the arithmetic floor. The reported time is the pool's refresh.
void BM_RefreshCompose(benchmark::State& state)
{
    BenchDrawing drawing(CW, CH);
    auto pWnd = OpenWindow(drawing);
    struct Mode {
        int32_t nThreads;
        std::vector<double> bufWall, bufCpu, bufRebuilt, bufArith;
    } modes[2] = {{1, {}, {}, {}, {}}, {0, {}, {}, {}, {}}};
    std::vector<double> bufFloor;
    for (auto _ : state) {
        bufFloor.push_back(FrameCopy().Time());
        for (Mode& m : modes) {
            double dWall = 0, dCpu = 0;
            SetBandThreads(m.nThreads);
            pWnd->RunPaintStages();  // the caches as a run of such paints leaves them
            Measure([&] { pWnd->RunPaintStages(); }, dWall, dCpu);
            m.bufWall.push_back(dWall);
            m.bufCpu.push_back(dCpu);
            drawing.placements[5].bSelected ^= 1;
            Measure([&] { pWnd->RunPaintStages(); }, dWall, dCpu);
            m.bufRebuilt.push_back(dWall);
            Measure(PoolArithmetic, dWall, dCpu);
            m.bufArith.push_back(dCpu);
        }
        benchmark::DoNotOptimize(pWnd->GetComposition().constBits());
        state.SetIterationTime(modes[1].bufWall.back());
    }
    SetBandThreads(0);
    const double dFloor = Median(bufFloor);
    const Mode& st = modes[0];
    const Mode& mt = modes[1];
    state.counters["x_copy"] = Median(mt.bufWall) / dFloor;
    state.counters["x_copy_1t"] = Median(st.bufWall) / dFloor;
    state.counters["x_copy_rebuilt"] = Median(mt.bufRebuilt) / dFloor;
    state.counters["x_copy_1t_rebuilt"] = Median(st.bufRebuilt) / dFloor;
    state.counters["cpu_mt_1t"] = Median(mt.bufCpu) / Median(st.bufCpu);
    state.counters["cpu_floor_mt_1t"] = Median(mt.bufArith) / Median(st.bufArith);
    state.counters["copy_ms"] = dFloor * 1e3;
}
BENCHMARK(BM_RefreshCompose)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same with the blit to the window's backing store (a real paint).
void BM_RefreshRepaint(benchmark::State& state)
{
    BenchDrawing drawing(CW, CH);
    auto pWnd = OpenWindow(drawing);
    std::vector<double> bufFloor, bufStep;
    for (auto _ : state) {
        bufFloor.push_back(FrameCopy().Time());
        const double t0 = WallNow();
        pWnd->repaint();
        bufStep.push_back(WallNow() - t0);
        state.SetIterationTime(bufStep.back());
    }
    state.counters["x_copy"] = Median(bufStep) / Median(bufFloor);
}
BENCHMARK(BM_RefreshRepaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One drag step of 8 pixels (back and forth) at the given zoom, centred on
// the 8000 x 6000 drawing.
void BM_PanStep(benchmark::State& state)
{
    if (!g_pPanDrawing) g_pPanDrawing = std::make_unique<BenchDrawing>(8000, 6000);
    auto pWnd = OpenWindow(*g_pPanDrawing);
    const DispPoint ptCentre{CW / 2, CH / 2};
    pWnd->ZoomOneToOne(&ptCentre);
    const int32_t nZoom = static_cast<int32_t>(state.range(0));
    pWnd->SetZoom(nZoom, &ptCentre);
    pWnd->RunPaintStages();
    std::vector<double> bufFloor, bufStep;
    int n = 0;
    for (auto _ : state) {
        bufFloor.push_back(FrameCopy().Time());
        const DispPoint ptDelta{(n & 1) ? -8 : 8, (n & 1) ? -8 : 8};
        ++n;
        const double t0 = WallNow();
        pWnd->ScrollBy(&ptDelta, 1);
        pWnd->RunPaintStages();
        bufStep.push_back(WallNow() - t0);
        benchmark::DoNotOptimize(pWnd->GetComposition().constBits());
        state.SetIterationTime(bufStep.back());
    }
    state.counters["x_copy"] = Median(bufStep) / Median(bufFloor);
}
BENCHMARK(BM_PanStep)->Arg(256)->Arg(128)->Arg(64)->Arg(512)->Arg(2048)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

// The window needs an application object; the offscreen platform needs no
// display.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    QApplication app(argc, argv);
    ResetDevTable();
    CManNetCommPoll poll;  // no CCM in use: no link threads
    g_pManNetCommPoll = &poll;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_pPanDrawing.reset();
    RemoveTempFiles();
    g_pManNetCommPoll = nullptr;
    return 0;
}
