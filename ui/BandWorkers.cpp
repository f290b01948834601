#include "ui/BandWorkers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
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

// Helper threads sleep on a condition variable between runs. A run is open
// while the caller drains its tasks; helpers join it only while it is open,
// and the caller closes it and waits for the joined ones before it returns,
// so no helper ever touches a finished run's function.
class CBandPool {
public:
    ~CBandPool()
    {
        {
            std::lock_guard<std::mutex> lk(m_mx);
            m_bStop = true;
        }
        m_cvWork.notify_all();
        for (std::thread& t : m_threads) t.join();
    }

    void Run(int32_t nTasks, int32_t nThreads, const std::function<void(int32_t)>& fn)
    {
        std::unique_lock<std::mutex> lkRun(m_mxRun, std::try_to_lock);
        if (!lkRun.owns_lock() || nThreads <= 1 || nTasks <= 1) {
            for (int32_t k = 0; k < nTasks; ++k) fn(k);
            return;
        }
        const int32_t nHelpers = std::min(StartHelpers(nThreads - 1), nTasks - 1);
        {
            std::lock_guard<std::mutex> lk(m_mx);
            m_pFn = &fn;
            m_nTasks = nTasks;
            m_nNext.store(0, std::memory_order_relaxed);
            m_nJoined = 0;
            m_nWanted = nHelpers;
            ++m_nGen;
        }
        if (nHelpers > 0) m_cvWork.notify_all();
        Drain(fn, nTasks);
        std::unique_lock<std::mutex> lk(m_mx);
        m_nWanted = 0;  // closed: late helpers stay asleep
        m_cvDone.wait(lk, [this] { return m_nActive == 0; });
        m_pFn = nullptr;
    }

private:
    void Drain(const std::function<void(int32_t)>& fn, int32_t nTasks)
    {
        for (int32_t k; (k = m_nNext.fetch_add(1, std::memory_order_relaxed)) < nTasks;) fn(k);
    }

    // Starts helpers up to n (on the caller's thread, under m_mxRun); returns
    // how many there are. No more threads to be had: the ones there are do.
    int32_t StartHelpers(int32_t n)
    {
        while (static_cast<int32_t>(m_threads.size()) < n) {
            try {
                m_threads.emplace_back([this] { HelperLoop(); });
            } catch (const std::system_error&) {
                break;
            }
        }
        return std::min(n, static_cast<int32_t>(m_threads.size()));
    }

    void HelperLoop()
    {
        uint64_t nSeen = 0;
        std::unique_lock<std::mutex> lk(m_mx);
        for (;;) {
            m_cvWork.wait(lk, [&] { return m_bStop || (m_nGen != nSeen && m_nJoined < m_nWanted); });
            if (m_bStop) return;
            nSeen = m_nGen;
            ++m_nJoined;
            ++m_nActive;
            const std::function<void(int32_t)>* pFn = m_pFn;
            const int32_t nTasks = m_nTasks;
            lk.unlock();
            Drain(*pFn, nTasks);
            lk.lock();
            if (--m_nActive == 0) m_cvDone.notify_one();
        }
    }

    std::mutex m_mxRun;  // one run at a time
    std::mutex m_mx;     // guards what follows, except m_nNext
    std::condition_variable m_cvWork;
    std::condition_variable m_cvDone;
    std::vector<std::thread> m_threads;
    const std::function<void(int32_t)>* m_pFn = nullptr;
    int32_t m_nTasks = 0;
    std::atomic<int32_t> m_nNext{0};
    uint64_t m_nGen = 0;
    int32_t m_nWanted = 0;  // helpers the open run takes; 0 when closed
    int32_t m_nJoined = 0;
    int32_t m_nActive = 0;  // helpers inside the current run
    bool m_bStop = false;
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
    return std::max({(nRows + nBands - 1) / nBands, nMinRows, 1});
}

void RunInBands(int32_t nRows, int32_t nMinRows, const std::function<void(int32_t, int32_t)>& fn)
{
    if (nRows <= 0) return;
    const int32_t h = BandHeight(nRows, nMinRows);
    RunTasks((nRows + h - 1) / h, [&](int32_t k) { fn(k * h, std::min(nRows, (k + 1) * h)); });
}
