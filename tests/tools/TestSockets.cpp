/*
 * Provides loopback TCP helpers whose waits all go through WaitIn, which polls for input until an
 * absolute steady-clock deadline and retries after EINTR with the time that remains. The functions
 * return plain descriptors (-1 on failure) that the caller must close. CFd closes the descriptor
 * it holds when it is destroyed or given a new one.
 */
#include "TestSockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Port 0 lets the kernel pick a port when the socket is bound.
sockaddr_in Loopback(int nPort)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(nPort));
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return sa;
}

// Any poll event counts, so a closed peer or a socket error also returns true, and the recv that
// follows reports it.
bool WaitIn(int fd, std::chrono::steady_clock::time_point tEnd)
{
    for (;;) {
        auto n = std::chrono::duration_cast<std::chrono::milliseconds>(tEnd - std::chrono::steady_clock::now()).count();
        if (n <= 0) return false;
        pollfd pfd{fd, POLLIN, 0};
        int rc = poll(&pfd, 1, static_cast<int>(n));
        if (rc > 0) return true;
        if (rc < 0 && errno != EINTR) return false;
    }
}
}  // namespace

CFd::~CFd()
{
    if (m_fd >= 0) close(m_fd);
}

CFd& CFd::operator=(int fd)
{
    // Assigning a new descriptor closes the previous one, for example when a test accepts a second
    // connection.
    if (m_fd >= 0) close(m_fd);
    m_fd = fd;
    return *this;
}

int ListenLoopback(int& nPort)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa = Loopback(0);
    socklen_t len = sizeof sa;
    // getsockname after bind reads back the port the kernel chose; the backlog is 5.
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(fd, 5) != 0
        || getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    nPort = ntohs(sa.sin_port);
    return fd;
}

// The port is released before it is returned, so whoever binds it next is racing any other
// process.
int FreePort()
{
    int nPort = 0;
    int fd = ListenLoopback(nPort);
    if (fd < 0) return -1;
    close(fd);
    return nPort;
}

int AcceptWithin(int fdListen, int nTimeoutMs)
{
    if (!WaitIn(fdListen, std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs))) return -1;
    // A readable listening socket can still fail to accept, so -1 can also come from here.
    return accept4(fdListen, nullptr, nullptr, SOCK_CLOEXEC);
}

int ConnectLoopback(int nPort)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa = Loopback(nPort);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) return fd;
    if (fd >= 0) close(fd);
    return -1;
}

bool SendBytes(int fd, const std::vector<uint8_t>& bytes)
{
    size_t nSent = 0;
    while (nSent < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE that would end
        // the test process.
        ssize_t r = send(fd, bytes.data() + nSent, bytes.size() - nSent, MSG_NOSIGNAL);
        if (r < 0 && errno == EINTR) continue;
        // A send of 0 bytes counts as failure, so the loop cannot spin.
        if (r <= 0) return false;
        nSent += static_cast<size_t>(r);
    }
    return true;
}

std::vector<uint8_t> RecvBytes(int fd, size_t n, int nTimeoutMs)
{
    auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    std::vector<uint8_t> buf(n);
    size_t nGot = 0;
    // A short result means the deadline passed or the peer closed: asked for 905 bytes with the
    // peer closing after 100, it returns those 100.
    while (nGot < n && WaitIn(fd, tEnd)) {
        ssize_t r = recv(fd, buf.data() + nGot, n - nGot, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        nGot += static_cast<size_t>(r);
    }
    buf.resize(nGot);
    return buf;
}

bool PeerClosedWithin(int fd, int nTimeoutMs)
{
    auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    uint8_t by;
    while (WaitIn(fd, tEnd)) {
        ssize_t r = recv(fd, &by, 1, 0);
        if (r == 0) return true;
        // An error such as a reset connection counts as closed too.
        if (r < 0 && errno != EINTR) return true;
        if (r > 0) return false;  // unexpected data
    }
    return false;
}
