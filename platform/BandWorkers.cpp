#include "platform/BandWorkers.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int32_t MAX_BAND_THREADS = 8;

std::atomic<int32_t> g_nBandThreads{0};

int32_t ThreadsWanted()
{
    const int32_t n = g_nBandThreads.load(std::memory_order_relaxed);
    if (n > 0) return std::min(n, MAX_BAND_THREADS);
    return std::clamp(static_cast<int32_t>(std::thread::hardware_concurrency()), 1, MAX_BAND_THREADS);
}

// Helper threads sleep on the run word (a futex wait) between runs. The run
// word holds a run counter and, in its low bit, whether the run is open. A
// helper counts itself in before it looks at the word and joins only an
// open run; the caller closes its run and waits until no helper is counted
// in, so no helper ever touches a finished run's function, and a run's data
// is never rewritten while a helper may read it. Joining and leaving take no
// lock, so waking the helpers does not make them queue on one.
//
// Each taking-part thread has a home block of consecutive tasks (the caller
// the first, helper h the (h + 1)-th), so from one paint to the next, and
// from one run of a paint to the next, the same rows meet the same core and
// its caches. A thread done with its block takes what is left of the others,
// from their ends, so a helper that wakes late only does less.
class CBandPool {
public:
    ~CBandPool()
    {
        m_bStop.store(true);
        m_nRun.fetch_add(2);
        m_nRun.notify_all();
        for (std::thread& t : m_threads) t.join();
    }

    void Run(int32_t nTasks, int32_t nThreads, const std::function<void(int32_t)>& fn)
    {
        std::unique_lock<std::mutex> lkRun(m_mxRun, std::try_to_lock);
        if (!lkRun.owns_lock() || nThreads <= 1 || nTasks <= 1) {
            for (int32_t k = 0; k < nTasks; ++k) fn(k);
            return;
        }
        const int32_t nParts = 1 + std::min(StartHelpers(nThreads - 1), nTasks - 1);
        if (m_nClaimSize < nTasks) {
            m_bufClaimed = std::make_unique<std::atomic<uint8_t>[]>(static_cast<size_t>(nTasks));
            m_nClaimSize = nTasks;
        }
        for (int32_t k = 0; k < nTasks; ++k) m_bufClaimed[k].store(0, std::memory_order_relaxed);
        m_pFn = &fn;
        m_nTasks = nTasks;
        m_nParts = nParts;
        const uint32_t nOpen = (m_nRun.load(std::memory_order_relaxed) + 2) | 1u;
        m_nRun.store(nOpen);  // publishes the run's data
        if (nParts > 1) m_nRun.notify_all();
        Drain(0);
        m_nRun.store(nOpen & ~1u);  // closed
        for (int nSpin = 0;; ++nSpin) {
            const int32_t n = m_nActive.load();
            if (n == 0) break;
            if (nSpin < 64) continue;
            m_nActive.wait(n);
        }
        m_pFn = nullptr;
    }

private:
    // Participant nPart's home block first, in order; then whatever is left.
    void Drain(int32_t nPart)
    {
        const std::function<void(int32_t)>& fn = *m_pFn;
        const int32_t nTasks = m_nTasks;
        const int32_t kEnd = static_cast<int32_t>(int64_t(nTasks) * (nPart + 1) / m_nParts);
        for (int32_t k = static_cast<int32_t>(int64_t(nTasks) * nPart / m_nParts); k < kEnd; ++k)
            if (Claim(k)) fn(k);
        for (int32_t k = nTasks - 1; k >= 0; --k)
            if (Claim(k)) fn(k);
    }

    bool Claim(int32_t k)
    {
        return m_bufClaimed[k].load(std::memory_order_relaxed) == 0 &&
               m_bufClaimed[k].exchange(1, std::memory_order_relaxed) == 0;
    }

    // Starts helpers up to n (on the caller's thread, under m_mxRun); returns
    // how many there are. No more threads to be had: the ones there are do.
    int32_t StartHelpers(int32_t n)
    {
        while (static_cast<int32_t>(m_threads.size()) < n) {
            try {
                const int32_t nPart = static_cast<int32_t>(m_threads.size()) + 1;
                m_threads.emplace_back([this, nPart] { HelperLoop(nPart); });
            } catch (const std::system_error&) {
                break;
            }
        }
        return std::min(n, static_cast<int32_t>(m_threads.size()));
    }

    void HelperLoop(int32_t nPart)
    {
        uint32_t nSeen = m_nRun.load();
        for (;;) {
            // The stopper sets the flag before it moves the word: a word read
            // after the last move is always followed by seeing the flag.
            if (m_bStop.load()) return;
            m_nRun.wait(nSeen);
            if (m_bStop.load()) return;
            m_nActive.fetch_add(1);
            nSeen = m_nRun.load();
            if ((nSeen & 1u) && nPart < m_nParts) Drain(nPart);
            if (m_nActive.fetch_sub(1) == 1) m_nActive.notify_one();
            // Sleep on the word as it is now: a run that opened and closed
            // meanwhile has been missed, which is harmless.
            nSeen = m_nRun.load();
        }
    }

    std::mutex m_mxRun;  // one run at a time
    std::vector<std::thread> m_threads;
    // The run's data, written before the run word opens it.
    const std::function<void(int32_t)>* m_pFn = nullptr;
    int32_t m_nTasks = 0;
    int32_t m_nParts = 1;  // taking-part threads, the caller included
    std::unique_ptr<std::atomic<uint8_t>[]> m_bufClaimed;
    int32_t m_nClaimSize = 0;
    std::atomic<uint32_t> m_nRun{0};    // run counter << 1 | open
    std::atomic<int32_t> m_nActive{0};  // helpers counted in
    std::atomic<bool> m_bStop{false};
};

CBandPool& Pool()
{
    static CBandPool s_pool;
    return s_pool;
}

}  // namespace

void SetBandThreads(int32_t nThreads) { g_nBandThreads.store(std::max(nThreads, 0), std::memory_order_relaxed); }

int32_t BandThreads() { return ThreadsWanted(); }

void RunTasks(int32_t nTasks, const std::function<void(int32_t)>& fn)
{
    if (nTasks <= 0) return;
    Pool().Run(nTasks, ThreadsWanted(), fn);
}

int32_t BandHeight(int32_t nRows, int32_t nMinRows)
{
    const int32_t nBands = 4 * ThreadsWanted();
    nMinRows = std::max(nMinRows, 1);
    return std::clamp((nRows + nBands - 1) / nBands, nMinRows, 2 * nMinRows);
}

void RunInBands(int32_t nRows, int32_t nMinRows, const std::function<void(int32_t, int32_t)>& fn)
{
    if (nRows <= 0) return;
    const int32_t h = BandHeight(nRows, nMinRows);
    RunTasks((nRows + h - 1) / h, [&](int32_t k) { fn(k * h, std::min(nRows, (k + 1) * h)); });
}
