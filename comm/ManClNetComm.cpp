/*
 * Wraps one socket to the display board. Connect replaces any old socket and waits for the attempt
 * to finish. Send passes the bytes through and drops the socket after a connection error. Close
 * deletes the socket and clears the flag that IsConnected reads.
 */
#include "comm/ManClNetComm.h"

#include "platform/AsyncSocket.h"
#include "platform/StopRequest.h"
#include "platform/TimeUtil.h"

CManClNetComm::CManClNetComm() : m_pSocket(nullptr), m_bConnected(0) {}

CManClNetComm::~CManClNetComm() = default;

int CManClNetComm::Connect(const char* pszHost, int nPort)
{
    if (m_pSocket) Close();
    m_pSocket = new CAsyncSocket;
    m_pSocket->Create(0);
    for (;;) {
        if (m_pSocket->Connect(pszHost, static_cast<unsigned>(nPort))) break;
        const int nErr = m_pSocket->GetLastError();
        // A socket that is already connected counts as success. A pending attempt is polled every
        // 50 ms until it completes or a stop is requested, and any other error fails.
        if (nErr == WSAEISCONN) break;
        if (nErr == WSAEWOULDBLOCK) {
            Sleep(50);
            // A program asked to stop leaves the board unconnected rather
            // than finish an attempt that is still under way.
            if (!IsStopRequested()) continue;
        }
        Close();
        return 0;
    }
    m_bConnected = 1;
    return 1;
}

void CManClNetComm::Close()
{
    m_bConnected = 0;
    delete m_pSocket;
    m_pSocket = nullptr;
}

bool CManClNetComm::IsClosingError(int nError)
{
    switch (nError) {
    case 10022:  // WSAEINVAL
    case 10036:  // WSAEINPROGRESS
    case 10038:  // WSAENOTSOCK
    case 10040:  // WSAEMSGSIZE
    case 10045:  // WSAEOPNOTSUPP
    case 10050:  // WSAENETDOWN
    case 10053:  // WSAECONNABORTED
    case 10054:  // WSAECONNRESET
    case 10057:  // WSAENOTCONN
    case 10058:  // WSAESHUTDOWN
    case 10093:  // WSANOTINITIALISED
        return true;
    default:
        return false;
    }
}

int CManClNetComm::Send(const void* pBuf, int nLen)
{
    if (!m_pSocket) return -1;
    const int r = m_pSocket->Send(pBuf, nLen);
    // Only the listed errors close the client; others, such as WSAEWOULDBLOCK, return -1 and keep
    // the socket.
    if (r == -1 && IsClosingError(m_pSocket->GetLastError())) Close();
    return r;
}

int32_t CManClNetComm::IsConnected() const { return m_bConnected; }
