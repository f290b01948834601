#pragma once
// A manual-reset event a thread can sleep on together with sockets: set
// from any thread, it stays set until reset. Waiting on it alone is a
// pause that a stop (or new work) cuts short.
class CWakeEvent {
public:
    CWakeEvent();
    ~CWakeEvent();
    CWakeEvent(const CWakeEvent&) = delete;
    CWakeEvent& operator=(const CWakeEvent&) = delete;

    void Set();
    void Reset();
    // Waits at most nTimeoutMs (-1: no limit); true when set.
    bool WaitFor(int nTimeoutMs) const;
    // The descriptor that reads as ready while the event is set.
    int GetHandle() const { return m_fd; }

private:
    int m_fd;
};
