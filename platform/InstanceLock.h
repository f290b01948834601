#pragma once
// One copy of the program per machine. The lock is an abstract Unix socket
// bound under a fixed name: the kernel releases the name when the process
// ends, however it ends, so a copy that crashed never blocks the next start.
// Its reach is the network namespace, the same as that of the controller
// ports a second copy would fight over.

// The lock's name. Tests give each test its own; the program never changes it.
extern const char* g_pszInstanceName;
constexpr const char* INSTANCE_NAME_DEFAULT = "parvio";

class CInstanceLock {
public:
    CInstanceLock() = default;
    ~CInstanceLock() { Release(); }
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    // 1: this process holds the name (now or already); 0: another process
    // holds it; -1: whether one does cannot be told (errno says why).
    int Acquire();
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
