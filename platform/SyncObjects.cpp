/*
 * Implements a manual-reset event: once Set, every waiter passes, and later waiters too, until
 * Reset.
 */
#include "platform/SyncObjects.h"

#include <chrono>

void CManualResetEvent::Set()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bSet = true;
    }
    // Waiters are notified after the mutex is released, so those woken do not block on it at once.
    m_cv.notify_all();
}

void CManualResetEvent::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bSet = false;
}

void CManualResetEvent::Wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cv.wait(lock, [this] { return m_bSet; });
}

bool CManualResetEvent::WaitFor(uint32_t dwMilliseconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // False on timeout with the event still clear; WaitFor(0) only checks the flag.
    return m_cv.wait_for(lock, std::chrono::milliseconds(dwMilliseconds), [this] { return m_bSet; });
}

bool CManualResetEvent::IsSet() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bSet;
}
