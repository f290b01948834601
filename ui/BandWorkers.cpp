#include "ui/BandWorkers.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

void RunInBands(int32_t nRows, int32_t nMinRows, const std::function<void(int32_t, int32_t)>& fn)
{
    if (nRows <= 0) return;
    const int32_t nCores = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
    const int32_t nBands = std::clamp(nRows / std::max(nMinRows, 1), 1, std::min(nCores, 8));
    auto band = [&](int32_t k) { fn(static_cast<int32_t>(int64_t(nRows) * k / nBands), static_cast<int32_t>(int64_t(nRows) * (k + 1) / nBands)); };
    std::vector<std::thread> workers;
    workers.reserve(static_cast<size_t>(nBands - 1));
    int32_t k = 1;
    try {
        for (; k < nBands; ++k) workers.emplace_back(band, k);
    } catch (const std::system_error&) {
        // No more threads to be had: the calling thread paints what is left.
        for (; k < nBands; ++k) band(k);
    }
    band(0);
    for (std::thread& t : workers) t.join();
}
