#pragma once
// Shared by the link benchmarks: a site of 16 CCMs with 15 SCMs each on a
// free port range, a controller that notes when requests arrive, and CPU
// times. Ports and frames come from the link tests' helpers.
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "../tests/comm/CommTestUtil.h"
#include "model/DevTable.h"

namespace commbench {

inline double ProcessCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

inline double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A base whose ports base + 1 .. base + 16 are free, so the benchmark never
// meets a running server on 7891..7906.
inline int FreePortBase()
{
    return commtest::FindFreePortBase({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
}

inline void ConfigureFullSite()
{
    ResetDevTable();
    for (int c = 0; c < NUM_CCM; ++c) {
        g_DevTable.stCCM[c].bUse = 1;
        for (int s = 0; s < NUM_SCM; ++s) g_DevTable.stSCM[c][s].bUse = 1;
    }
}

// A controller on a connected socket (owned): notes the arrival of every
// whole request frame and, if asked to, answers it at once with its 905-byte
// reply. Its thread's CPU time is kept when it stops.
class CTimedPeer {
public:
    CTimedPeer(int fd, bool bAnswer) : m_fd(fd), m_bAnswer(bAnswer) { m_thread = std::thread([this] { Run(); }); }
    ~CTimedPeer()
    {
        Stop();
        ::close(m_fd);
    }
    void Stop()
    {
        m_bStop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    std::vector<commtest::Clock::time_point> Arrivals()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_arrivals;
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_arrivals.size();
    }
    double CpuSeconds() const { return m_dCpu.load(); }

private:
    void Run()
    {
        uint8_t req[15];
        size_t nHave = 0;
        while (!m_bStop) {
            pollfd pfd{m_fd, POLLIN, 0};
            if (::poll(&pfd, 1, 50) <= 0) continue;
            const ssize_t n = ::recv(m_fd, req + nHave, sizeof(req) - nHave, 0);
            if (n <= 0) break;
            nHave += static_cast<size_t>(n);
            if (nHave < sizeof(req)) continue;
            nHave = 0;
            const commtest::Clock::time_point t = commtest::Clock::now();
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_arrivals.push_back(t);
            }
            if (m_bAnswer) {
                const commtest::Bytes r = commtest::Frame(0x11, req[7], 0, commtest::Payload(req[7]));
                ::send(m_fd, r.data(), r.size(), MSG_NOSIGNAL);
            }
        }
        m_dCpu = ThreadCpuSeconds();
    }

    int m_fd;
    bool m_bAnswer;
    std::atomic<bool> m_bStop{false};
    std::atomic<double> m_dCpu{0};
    std::mutex m_mutex;
    std::vector<commtest::Clock::time_point> m_arrivals;
    std::thread m_thread;
};

}  // namespace commbench
