#pragma once
// Loopback socket helpers for the simulator tests; every wait has a deadline.
#include <cstdint>
#include <string>
#include <vector>

// A listening socket on 127.0.0.1 with a port the system picked; -1 on failure.
int ListenLoopback(int& nPort);
// A port that was free a moment ago (bound to port 0, then released).
int FreePort();
// Accepts one connection within the deadline; -1 otherwise.
int AcceptWithin(int fdListen, int nTimeoutMs = 10000);
// Connects to 127.0.0.1:nPort; -1 on failure.
int ConnectLoopback(int nPort);
bool SendBytes(int fd, const std::vector<uint8_t>& bytes);
// Reads exactly n bytes unless the deadline passes or the peer closes first.
std::vector<uint8_t> RecvBytes(int fd, size_t n, int nTimeoutMs = 10000);
// True when the peer closes the connection within the deadline.
bool PeerClosedWithin(int fd, int nTimeoutMs = 10000);

class CFd {
public:
    explicit CFd(int fd = -1) : m_fd(fd) {}
    ~CFd();
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    CFd& operator=(int fd);
    int Get() const { return m_fd; }

private:
    int m_fd;
};
