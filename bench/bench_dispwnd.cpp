// The drawing display window's two hot paths: the periodic refresh (stage 2:
// composition and device layer) of a full-HD window with 8192 markers, and
// a pan step (stage 1 rescale + stage 2) over an 8000 x 6000 drawing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>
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

namespace {

constexpr int CW = 1920;
constexpr int CH = 1080;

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
        QImage img(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            auto* p = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < w; ++x) p[x] = qRgb(x & 255, y & 255, (x ^ y) & 255);
        }
        img.save(QString::fromStdString(strImage), "BMP");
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

std::unique_ptr<CBD_DispWnd> OpenWindow(BenchDrawing& drawing)
{
    auto pWnd = std::make_unique<CBD_DispWnd>();
    pWnd->Create(nullptr, QRect(0, 0, CW, CH));
    pWnd->SetDrawing(&drawing.bdi);
    QApplication::processEvents();  // shown and exposed: decode, first rescale, outlines
    return pWnd;
}

void BM_RefreshCompose(benchmark::State& state)
{
    BenchDrawing drawing(CW, CH);
    auto pWnd = OpenWindow(drawing);
    for (auto _ : state) {
        pWnd->RunPaintStages();
        benchmark::DoNotOptimize(pWnd->GetComposition().constBits());
    }
}
BENCHMARK(BM_RefreshCompose)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same with the blit to the window's backing store (a real paint).
void BM_RefreshRepaint(benchmark::State& state)
{
    BenchDrawing drawing(CW, CH);
    auto pWnd = OpenWindow(drawing);
    for (auto _ : state) pWnd->repaint();
}
BENCHMARK(BM_RefreshRepaint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One drag step of 8 pixels (back and forth) at the given zoom, centred on
// the 8000 x 6000 drawing.
void BM_PanStep(benchmark::State& state)
{
    static BenchDrawing* s_pDrawing = nullptr;
    if (!s_pDrawing) s_pDrawing = new BenchDrawing(8000, 6000);
    auto pWnd = OpenWindow(*s_pDrawing);
    const DispPoint ptCentre{CW / 2, CH / 2};
    pWnd->ZoomOneToOne(&ptCentre);
    const int32_t nZoom = static_cast<int32_t>(state.range(0));
    pWnd->SetZoom(nZoom, &ptCentre);
    pWnd->RunPaintStages();
    int n = 0;
    for (auto _ : state) {
        const DispPoint ptDelta{(n & 1) ? -8 : 8, (n & 1) ? -8 : 8};
        ++n;
        pWnd->ScrollBy(&ptDelta, 1);
        pWnd->RunPaintStages();
        benchmark::DoNotOptimize(pWnd->GetComposition().constBits());
    }
}
BENCHMARK(BM_PanStep)->Arg(256)->Arg(128)->Arg(64)->Arg(512)->Arg(2048)
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

// The window needs an application object; the offscreen platform needs no
// display.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ResetDevTable();
    CManNetCommPoll poll;  // no CCM in use: no link threads
    g_pManNetCommPoll = &poll;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_pManNetCommPoll = nullptr;
    return 0;
}
