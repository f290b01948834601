#pragma once
// Waits for a condition another thread (or the kernel) makes true, checking
// every few milliseconds; false when it is still false after nTimeoutMs.
#include <chrono>
#include <functional>
#include <thread>

inline bool WaitUntil(const std::function<bool()>& fnDone, int nTimeoutMs = 20000)
{
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    while (!fnDone()) {
        if (std::chrono::steady_clock::now() > tEnd) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
