#pragma once
// Non-blocking TCP stream socket with the calls the links are written
// against: create/bind, listen, accept, receive, send, connect, close and the
// last error. A call that cannot complete at once fails with WSAEWOULDBLOCK.
// Errors are reported as the Windows Sockets numbers the link logic tests.
#include <cstdint>

constexpr int WSAEINTR = 10004;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEOPNOTSUPP = 10045;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTUNREACH = 10065;

constexpr int SOCKET_ERROR = -1;

// What a wait on a socket ended with (bits; 0: the time ran out).
constexpr int SOCK_WAIT_READY = 1;  // the socket can go on (or has failed)
constexpr int SOCK_WAIT_WOKEN = 2;  // the wake-up event is set

class CWakeEvent;

// An errno without a Windows Sockets counterpart is reported as this base
// plus the errno: a range no Windows Sockets number uses, so it can never be
// mistaken for one the link logic tests (10000 + errno could: EDEADLK would
// read as WSAEWOULDBLOCK).
constexpr int WSA_UNMAPPED_BASE = 20000;

// Maps a POSIX errno onto the Windows Sockets number.
int WsaErrorFromErrno(int nErrno);

// Tests only: told of every bind, connect and send a socket is about to
// make, before the call, on the thread making it (nPort: the local port of
// a bind, the remote port of a connect, 0 for a send). Null: none.
enum class SocketCall { Bind, Connect, Send };
using SocketCallHook = void (*)(SocketCall call, unsigned nPort);
void SetSocketCallHook(SocketCallHook pfnHook);

class CAsyncSocket {
public:
    CAsyncSocket() = default;
    ~CAsyncSocket();
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;

    // Creates a non-blocking stream socket bound to nPort on any local
    // address (0 = any port). A socket given a fixed port is a listener and
    // gets SO_REUSEADDR, so a restart is not refused while old connections
    // linger. Nonzero on success.
    int Create(unsigned nPort = 0);
    // Nonzero on success.
    int Listen(int nBacklog = 5);
    // 1 when a pending connection was attached to sockTarget (closing what
    // it held), 0 at once otherwise (last error WSAEWOULDBLOCK when nobody
    // waits).
    int Accept(CAsyncSocket& sockTarget);
    // Count received, 0 when the peer has closed (or nLen is 0), -1 on error.
    int Receive(void* pBuf, int nLen);
    // Count taken, -1 on error. Never raises SIGPIPE.
    int Send(const void* pBuf, int nLen);
    // Starts or checks a connection (host name or dotted address). Nonzero
    // once connected; otherwise 0 with WSAEWOULDBLOCK on the first call,
    // WSAEALREADY while it is in progress, WSAEISCONN once it has completed
    // (so a repeated call tells the caller it is through), or the failure.
    // Creates the socket first when Create was not called.
    int Connect(const char* pszHost, unsigned nPort);
    void Close();
    // True when the connection has ended, as far as the system already
    // knows without waiting: the peer has closed its side (its data may
    // still be queued), or the connection failed. Consumes nothing.
    bool HasEnded() const;
    // Waits at most nTimeoutMs (-1: no limit) until the socket can take
    // more bytes (or has failed, which the next call reports), or pWake is
    // set: SOCK_WAIT_READY and/or SOCK_WAIT_WOKEN, 0 on time-out.
    int WaitWritable(int nTimeoutMs, const CWakeEvent* pWake = nullptr);
    // The same for bytes to read, or a connection to accept on a listener.
    int WaitReadable(int nTimeoutMs, const CWakeEvent* pWake = nullptr);
    // Keep-alive probes after nIdleSec of silence, every nIntervalSec, at
    // most nCount unanswered; and unacknowledged data fails the connection
    // after nUserTimeoutMs. Nonzero when every option was taken.
    int SetDeadPeerTimeouts(int nIdleSec, int nIntervalSec, int nCount, unsigned nUserTimeoutMs);
    int GetLastError() const { return m_nLastError; }
    bool IsOpen() const { return m_fd >= 0; }
    // Local port (after Create), 0 if none.
    unsigned GetLocalPort() const;

private:
    int Fail(int nErrno);
    int Wait(short nEvents, int nTimeoutMs, const CWakeEvent* pWake) const;
    // One send (never raising SIGPIPE) or receive, retried on EINTR.
    int Transfer(bool bSend, void* pBuf, int nLen);
    int m_fd = -1;
    int m_nLastError = 0;
};
