/*
 * Wraps a non-blocking IPv4 TCP socket behind calls that answer in the Windows Sockets manner:
 * each failing call stores a Windows Sockets number through Fail and WsaErrorFromErrno, and
 * returns 0 or SOCKET_ERROR. Create binds, Listen and Accept serve a listener, and Connect creates
 * the socket on demand and resolves the host. Receive and Send share Transfer. The waits poll the
 * socket, and optionally a wake-up event's handle. A process-wide hook set by SetSocketCallHook is
 * told of each bind, connect and send before it is made.
 */
#include "platform/AsyncSocket.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/WakeEvent.h"

// EAGAIN and EWOULDBLOCK are one value on Linux; the guard keeps out a duplicate case label where
// they differ. EINPROGRESS from a non-blocking connect also reads as WSAEWOULDBLOCK.
int WsaErrorFromErrno(int nErrno)
{
    switch (nErrno) {
    case EWOULDBLOCK:
#if EAGAIN != EWOULDBLOCK
    case EAGAIN:
#endif
    case EINPROGRESS: return WSAEWOULDBLOCK;
    case EALREADY: return WSAEALREADY;
    case EISCONN: return WSAEISCONN;
    case ECONNRESET: return WSAECONNRESET;
    case ECONNABORTED:
    case EPIPE: return WSAECONNABORTED;
    case ENOTCONN: return WSAENOTCONN;
    case EINVAL: return WSAEINVAL;
    case ENOTSOCK:
    case EBADF: return WSAENOTSOCK;
    case ENETDOWN: return WSAENETDOWN;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case EINTR: return WSAEINTR;
    case EACCES: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EMFILE: return WSAEMFILE;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENOBUFS: return WSAENOBUFS;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    // Example: EDEADLK (35) becomes 20035, outside the 10000s the link logic tests.
    default: return WSA_UNMAPPED_BASE + nErrno;
    }
}

CAsyncSocket::~CAsyncSocket() { Close(); }

namespace {
// Atomic, so a hook set on one thread is read safely by sockets on others.
std::atomic<SocketCallHook> s_pfnCallHook{nullptr};

void TellCall(SocketCall call, unsigned nPort)
{
    if (SocketCallHook pfnHook = s_pfnCallHook.load()) pfnHook(call, nPort);
}
}  // namespace

void SetSocketCallHook(SocketCallHook pfnHook) { s_pfnCallHook.store(pfnHook); }

// Always returns 0, so a caller can end with return Fail(errno).
int CAsyncSocket::Fail(int nErrno)
{
    m_nLastError = WsaErrorFromErrno(nErrno);
    return 0;
}

int CAsyncSocket::Create(unsigned nPort)
{
    // A second Create on an open socket is refused, and the descriptor it already holds is kept.
    if (m_fd >= 0) return Fail(EINVAL);
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0) return Fail(errno);
    if (nPort != 0) {
        const int nOn = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof(nOn));
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(static_cast<uint16_t>(nPort));
    TellCall(SocketCall::Bind, nPort);
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        // errno is saved before Close, whose close() may overwrite it.
        const int nErr = errno;
        Close();
        return Fail(nErr);
    }
    return 1;
}

int CAsyncSocket::Listen(int nBacklog)
{
    if (m_fd < 0) return Fail(ENOTSOCK);
    if (::listen(m_fd, nBacklog) != 0) return Fail(errno);
    return 1;
}

int CAsyncSocket::Accept(CAsyncSocket& sockTarget)
{
    if (m_fd < 0) return Fail(ENOTSOCK);
    // The accepted socket gets non-blocking and close-on-exec from accept4's flags.
    const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return Fail(errno);
    // sockTarget is closed only once a connection is in hand, so a failed accept leaves it as it
    // was.
    sockTarget.Close();
    sockTarget.m_fd = fd;
    sockTarget.m_nLastError = 0;
    return 1;
}

int CAsyncSocket::Transfer(bool bSend, void* pBuf, int nLen)
{
    if (m_fd < 0 || nLen < 0) {
        Fail(m_fd < 0 ? ENOTSOCK : EINVAL);
        return SOCKET_ERROR;
    }
    // An empty read answers 0 at once, as the link logic was written
    // against; the POSIX call would report EAGAIN when nothing is queued.
    if (nLen == 0 && !bSend) return 0;
    if (bSend) TellCall(SocketCall::Send, 0);
    ssize_t n;
    do {
        n = bSend ? ::send(m_fd, pBuf, static_cast<size_t>(nLen), MSG_NOSIGNAL)
                  : ::recv(m_fd, pBuf, static_cast<size_t>(nLen), 0);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        Fail(errno);
        return SOCKET_ERROR;
    }
    return static_cast<int>(n);
}

int CAsyncSocket::Receive(void* pBuf, int nLen) { return Transfer(false, pBuf, nLen); }

int CAsyncSocket::Send(const void* pBuf, int nLen) { return Transfer(true, const_cast<void*>(pBuf), nLen); }

int CAsyncSocket::Connect(const char* pszHost, unsigned nPort)
{
    // Without a socket, one is created on any port; a failed Create leaves its own error in place.
    if (m_fd < 0 && !Create(0)) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(nPort));
    // A dotted address is used as it is; otherwise the name is resolved for IPv4 and the first
    // address is taken.
    if (::inet_pton(AF_INET, pszHost, &addr.sin_addr) != 1) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* pRes = nullptr;
        if (::getaddrinfo(pszHost, nullptr, &hints, &pRes) != 0 || pRes == nullptr) {
            if (pRes) ::freeaddrinfo(pRes);
            // Any resolution failure is reported as WSAEHOSTUNREACH, not the resolver's own code.
            m_nLastError = WSAEHOSTUNREACH;
            return 0;
        }
        addr.sin_addr = reinterpret_cast<sockaddr_in*>(pRes->ai_addr)->sin_addr;
        ::freeaddrinfo(pRes);
    }
    TellCall(SocketCall::Connect, nPort);
    // On the non-blocking socket the first call fails with EINPROGRESS (WSAEWOULDBLOCK); later
    // calls report EALREADY, EISCONN or the connection's failure.
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) return 1;
    return Fail(errno);
}

void CAsyncSocket::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool CAsyncSocket::HasEnded() const
{
    if (m_fd < 0) return true;
    // A zero time-out makes poll report only what is already known, without waiting.
    pollfd pfd{m_fd, POLLIN | POLLRDHUP, 0};
    int r;
    do {
        r = ::poll(&pfd, 1, 0);
    } while (r < 0 && errno == EINTR);
    // Nothing pending, or poll failing, counts as not ended.
    if (r <= 0) return false;
    if (pfd.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) return true;
    // Readable: an end of stream or a pending error shows in a peek.
    char c;
    const ssize_t n = ::recv(m_fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
    // 0 bytes peeked is the end of stream; any error other than no data yet also counts as ended.
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

int CAsyncSocket::Wait(short nEvents, int nTimeoutMs, const CWakeEvent* pWake) const
{
    // The wake slot is polled for input only when pWake is given.
    pollfd bufPfd[2] = {{m_fd, nEvents, 0}, {pWake ? pWake->GetHandle() : -1, POLLIN, 0}};
    int r;
    do {
        r = ::poll(bufPfd, pWake ? 2 : 1, nTimeoutMs);
    } while (r < 0 && errno == EINTR);
    // A failed poll is reported as ready, so the caller goes on and its next socket call returns
    // the error.
    if (r < 0) return SOCK_WAIT_READY;  // the next call on the socket says why
    return (bufPfd[0].revents ? SOCK_WAIT_READY : 0) | (bufPfd[1].revents ? SOCK_WAIT_WOKEN : 0);
}

int CAsyncSocket::WaitWritable(int nTimeoutMs, const CWakeEvent* pWake)
{
    // A closed socket is ready at once, and the next call on it fails with WSAENOTSOCK.
    if (m_fd < 0) return SOCK_WAIT_READY;
    return Wait(POLLOUT, nTimeoutMs, pWake);
}

int CAsyncSocket::WaitReadable(int nTimeoutMs, const CWakeEvent* pWake)
{
    if (m_fd < 0) return SOCK_WAIT_READY;
    return Wait(POLLIN, nTimeoutMs, pWake);
}

int CAsyncSocket::SetDeadPeerTimeouts(int nIdleSec, int nIntervalSec, int nCount, unsigned nUserTimeoutMs)
{
    if (m_fd < 0) return Fail(ENOTSOCK);
    const int nOn = 1;
    // The options are set in order and stop at the first one refused; errno from that call becomes
    // the last error.
    const bool bOk = ::setsockopt(m_fd, SOL_SOCKET, SO_KEEPALIVE, &nOn, sizeof(nOn)) == 0 &&
                     ::setsockopt(m_fd, IPPROTO_TCP, TCP_KEEPIDLE, &nIdleSec, sizeof(nIdleSec)) == 0 &&
                     ::setsockopt(m_fd, IPPROTO_TCP, TCP_KEEPINTVL, &nIntervalSec, sizeof(nIntervalSec)) == 0 &&
                     ::setsockopt(m_fd, IPPROTO_TCP, TCP_KEEPCNT, &nCount, sizeof(nCount)) == 0 &&
                     ::setsockopt(m_fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &nUserTimeoutMs, sizeof(nUserTimeoutMs)) == 0;
    return bOk ? 1 : Fail(errno);
}

unsigned CAsyncSocket::GetLocalPort() const
{
    if (m_fd < 0) return 0;
    sockaddr_in addr{};
    socklen_t nLen = sizeof(addr);
    if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &nLen) != 0) return 0;
    return ntohs(addr.sin_port);
}
