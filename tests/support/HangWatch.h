#pragma once
// Ends the test program when the work it watches would otherwise hang for
// good (an open that waits for a writer, a read that never ends), saying
// what hung, so the failure is named at once instead of by a CTest
// time-out. Not a timing check: the work watched takes far less time than
// the limit on any machine.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class CHangWatch {
public:
    explicit CHangWatch(std::string strWhat, int nSeconds = 60)
        : m_strWhat(std::move(strWhat)), m_thread([this, nSeconds] { Watch(nSeconds); })
    {
    }
    ~CHangWatch()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bDone = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }
    CHangWatch(const CHangWatch&) = delete;
    CHangWatch& operator=(const CHangWatch&) = delete;

private:
    void Watch(int nSeconds)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_cv.wait_for(lock, std::chrono::seconds(nSeconds), [this] { return m_bDone; })) return;
        std::fprintf(stderr, "HUNG: %s did not end within %d s\n", m_strWhat.c_str(), nSeconds);
        std::fflush(stderr);
        std::_Exit(3);
    }

    std::string m_strWhat;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bDone = false;
    std::thread m_thread;  // last: started once the rest is built
};
