/*
 * Provides the TCP and signal helpers the simulators build on. The signal handler only sets a
 * process-wide flag. Every waiting routine here polls in slices of at most kSliceMs and checks
 * that flag between slices, so SIGINT or SIGTERM ends connects, waits, sends and sleeps promptly.
 * InstallStopHandlers must run first, or the flag is never set. Addresses are IPv4 only: a dotted
 * address is used as it stands, and any other text is resolved as a name.
 */
#include "SimNet.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {

namespace {
// volatile sig_atomic_t is the object type a signal handler may write and the main flow may read.
volatile std::sig_atomic_t g_bStop = 0;

void OnStopSignal(int) { g_bStop = 1; }

constexpr int kSliceMs = 100;

bool ResolveIPv4(const std::string& strHost, int nPort, sockaddr_in& sa, std::string& strErr)
{
    std::memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(nPort));
    // A dotted IPv4 literal is taken directly, with no name lookup.
    if (inet_pton(AF_INET, strHost.c_str(), &sa.sin_addr) == 1) return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* pRes = nullptr;
    int rc = getaddrinfo(strHost.c_str(), nullptr, &hints, &pRes);
    if (rc != 0 || !pRes) {
        strErr = "cannot resolve '" + strHost + "': " + gai_strerror(rc);
        return false;
    }
    // Only the first result is used; the AF_INET hint makes the cast to sockaddr_in match the
    // returned address.
    sa.sin_addr = reinterpret_cast<sockaddr_in*>(pRes->ai_addr)->sin_addr;
    freeaddrinfo(pRes);
    return true;
}
}  // namespace

void InstallStopHandlers()
{
    struct sigaction act {};
    act.sa_handler = OnStopSignal;
    sigemptyset(&act.sa_mask);
    act.sa_flags = 0;  // no SA_RESTART: blocking calls return with EINTR
    sigaction(SIGINT, &act, nullptr);
    sigaction(SIGTERM, &act, nullptr);
    // With SIGPIPE ignored, a write to a closed peer returns EPIPE instead of ending the process;
    // SendAll also passes MSG_NOSIGNAL.
    std::signal(SIGPIPE, SIG_IGN);
}

bool StopRequested() { return g_bStop != 0; }

int ConnectTcp(const std::string& strHost, int nPort, std::string& strErr)
{
    sockaddr_in sa;
    if (!ResolveIPv4(strHost, nPort, sa, strErr)) return -1;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        strErr = std::strerror(errno);
        return -1;
    }
    // When a stop signal interrupts connect, the attempt ends with -1 and the error text.
    while (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        if (errno == EINTR && !StopRequested()) continue;
        strErr = std::strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}

int ListenTcp(const std::string& strAddr, int nPort, std::string& strErr)
{
    sockaddr_in sa;
    if (!ResolveIPv4(strAddr, nPort, sa, strErr)) return -1;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        strErr = std::strerror(errno);
        return -1;
    }
    int nOn = 1;
    // SO_REUSEADDR lets a restarted simulator bind the same port while earlier connections are
    // still in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn);
    if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(fd, 5) != 0) {
        strErr = std::strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}

// After binding port 0, this reports the port the kernel chose, or -1 if the query fails.
int LocalPort(int fd)
{
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return -1;
    return ntohs(sa.sin_port);
}

Wait WaitReadable(int fd, int nMs)
{
    auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    for (;;) {
        if (StopRequested()) return Wait::Stopped;
        // The remaining time is recomputed on each pass, so interrupted polls do not lengthen the
        // total wait; nMs 250 polls for 100, 100, then 50 ms.
        auto nLeft = std::chrono::duration_cast<std::chrono::milliseconds>(tEnd - std::chrono::steady_clock::now()).count();
        if (nLeft <= 0) return Wait::Timeout;
        pollfd pfd{fd, POLLIN, 0};
        int rc = poll(&pfd, 1, static_cast<int>(nLeft < kSliceMs ? nLeft : kSliceMs));
        if (rc > 0) return Wait::Ready;
        // EINTR loops back to the stop check; any other poll error returns Ready, so the caller's
        // read reports it.
        if (rc < 0 && errno != EINTR) return Wait::Ready;  // let the read report the error
    }
}

int AcceptWithStop(int fdListen, std::string& strPeer)
{
    for (;;) {
        Wait w = WaitReadable(fdListen, kSliceMs);
        if (w == Wait::Stopped) return -1;
        if (w == Wait::Timeout) continue;
        sockaddr_in sa{};
        socklen_t len = sizeof sa;
        int fd = accept4(fdListen, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_CLOEXEC);
        // A failed accept just waits again, still honouring a stop.
        if (fd < 0) continue;  // the pending connection went away, or EINTR
        char szAddr[INET_ADDRSTRLEN] = "?";
        inet_ntop(AF_INET, &sa.sin_addr, szAddr, sizeof szAddr);
        // The peer is reported as "a.b.c.d:port".
        strPeer = std::string(szAddr) + ":" + std::to_string(ntohs(sa.sin_port));
        return fd;
    }
}

bool SendAll(int fd, const uint8_t* p, size_t n)
{
    size_t nSent = 0;
    while (nSent < n) {
        if (StopRequested()) return false;
        ssize_t r = send(fd, p + nSent, n - nSent, MSG_NOSIGNAL);
        if (r > 0) {
            nSent += static_cast<size_t>(r);
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        // When a non-blocking socket's buffer is full, it waits up to one slice for space, then
        // tries again after rechecking the stop flag.
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd pfd{fd, POLLOUT, 0};
            poll(&pfd, 1, kSliceMs);
            continue;
        }
        return false;
    }
    return true;
}

bool SleepUnlessStopped(int nMs)
{
    auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    while (!StopRequested()) {
        auto nLeft = std::chrono::duration_cast<std::chrono::milliseconds>(tEnd - std::chrono::steady_clock::now()).count();
        if (nLeft <= 0) return true;
        // poll with no descriptors serves as a sleep of at most one slice.
        poll(nullptr, 0, static_cast<int>(nLeft < kSliceMs ? nLeft : kSliceMs));
    }
    return false;
}

void CloseFd(int& fd)
{
    // Setting fd to -1 makes a second CloseFd on the same variable do nothing.
    if (fd >= 0) close(fd);
    fd = -1;
}

}  // namespace sim
