#include "platform/WorkerThread.h"

#include <system_error>

#include "platform/TimeUtil.h"

bool CWorkerThread::Start(ThreadProc pfn, void* pParam)
{
    if (m_thread.joinable()) return false;
    try {
        m_thread = std::thread([pfn, pParam] { pfn(pParam); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CWorkerThread::Join()
{
    if (!m_thread.joinable()) return;
    // A thread that ends its own handle cannot wait for itself; letting it
    // go keeps the handle's destructor from ending the program.
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else
        m_thread.join();
}

void StopWorkerThread(std::atomic<int32_t>& nFlag, int32_t nRequest, int32_t nAck, uint32_t dwPollMs,
                      CWorkerThread& thread, const std::function<void()>& fnWake)
{
    nFlag.store(nRequest);
    if (fnWake) fnWake();
    if (thread.IsStarted()) {
        while (nFlag.load() != nAck) {
            if (dwPollMs == 0)
                std::this_thread::yield();
            else
                Sleep(dwPollMs);
        }
    }
    thread.Join();
}
