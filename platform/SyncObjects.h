#pragma once
// Manual-reset event and critical section for the link threads.
#include <condition_variable>
#include <cstdint>
#include <mutex>

// Stays signalled from Set until Reset; every waiter is released.
class CManualResetEvent {
public:
    void Set();
    void Reset();
    // Waits without time-out.
    void Wait();
    // Waits at most dwMilliseconds; true when signalled.
    bool WaitFor(uint32_t dwMilliseconds);
    bool IsSet() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bSet = false;
};

class CCriticalSection {
public:
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    std::mutex m_mutex;
};

// Holds a critical section for one scope.
class CSingleLock {
public:
    explicit CSingleLock(CCriticalSection& cs) : m_cs(cs) { m_cs.Lock(); }
    ~CSingleLock() { m_cs.Unlock(); }
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

private:
    CCriticalSection& m_cs;
};
