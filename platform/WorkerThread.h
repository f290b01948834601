#pragma once
// Worker threads started like the framework's thread start, stopped through
// an int32 flag: the requester writes the stop value and sleeps until the
// thread writes its acknowledgement, then joins the thread so nothing of it
// runs while the requester resets state.
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

class CWorkerThread {
public:
    using ThreadProc = uint32_t (*)(void* pParam);

    CWorkerThread() = default;
    ~CWorkerThread() { Join(); }
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Starts pfn(pParam) on a new thread. False if one was started and not
    // joined yet, or the thread could not be created.
    bool Start(ThreadProc pfn, void* pParam);
    // Waits until the thread has ended; returns at once if none runs.
    void Join();
    bool IsStarted() const { return m_thread.joinable(); }

private:
    std::thread m_thread;
};

// Requester side of the stop handshake: flag = nRequest, then fnWake (which
// cuts the thread's pauses short), then sleep dwPollMs between checks until
// the thread has written nAck, then join.
void StopWorkerThread(std::atomic<int32_t>& nFlag, int32_t nRequest, int32_t nAck, uint32_t dwPollMs,
                      CWorkerThread& thread, const std::function<void()>& fnWake = {});
