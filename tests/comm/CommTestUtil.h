#pragma once
// Test side of the controller link: a free port base, frames built from the
// wire format on their own (bitwise CRC), a controller peer that answers in
// a thread, and waiting on conditions.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <vector>

#include "model/InfoBDA.h"
#include "support/LoopbackPorts.h"
#include "support/Placements.h"
#include "support/WaitUntil.h"

namespace commtest {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

using ::WaitUntil;

inline int BindLoopbackPort(int nPort)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(static_cast<uint16_t>(nPort));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

inline int PortOf(int fd)
{
    sockaddr_in addr{};
    socklen_t n = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &n);
    return ntohs(addr.sin_port);
}

// A port base whose ports base + id are all free now. The system picks the
// first port, so parallel tests get bases far apart.
inline int FindFreePortBase(const std::vector<int>& ids)
{
    for (int nAttempt = 0; nAttempt < 100; ++nAttempt) {
        const int fd0 = BindLoopbackPort(0);
        const int nBase = PortOf(fd0) - *ids.begin();
        bool bFree = nBase > 1024;
        std::vector<int> fds{fd0};
        for (int id : ids) {
            if (!bFree || id == *ids.begin()) continue;
            if (nBase + id > 65535) {
                bFree = false;
                break;
            }
            const int fd = BindLoopbackPort(nBase + id);
            if (fd < 0) bFree = false;
            else fds.push_back(fd);
        }
        for (int fd : fds) ::close(fd);
        if (bFree) return nBase;
    }
    return -1;
}

// A client connected to nPort on the loopback; -1 when refused. Its receive
// buffer is nRcvBuf bytes when given (the system rounds it up).
inline int ConnectLoopback(int nPort, int nRcvBuf = 0)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (nRcvBuf > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &nRcvBuf, sizeof(nRcvBuf));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(nPort));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

inline int RemotePortOf(int fd)
{
    sockaddr_in addr{};
    socklen_t n = sizeof(addr);
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &n) != 0) return -1;
    return ntohs(addr.sin_port);
}

// The server's end, in this process, of the loopback connection whose
// client end is fdClient (the link keeps its sockets to itself; a test can
// still look at or fill the one it holds). -1 when there is none.
inline int ServerEndOf(int fdClient)
{
    const int nServerPort = RemotePortOf(fdClient);
    const int nClientPort = PortOf(fdClient);
    for (int fd = 0; fd < 4096; ++fd) {
        if (fd == fdClient) continue;
        sockaddr_in addr{};
        socklen_t n = sizeof(addr);
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &n) != 0 || addr.sin_family != AF_INET) continue;
        if (ntohs(addr.sin_port) == nServerPort && RemotePortOf(fd) == nClientPort) return fd;
    }
    return -1;
}

// A client that connects and never reads, with a receive buffer as small as
// the system allows.
inline int ConnectNeverReading(int nPort) { return ConnectLoopback(nPort, 1024); }

// Fills the send buffer of socket fd (made as small as the system allows)
// towards a peer that never reads, until it takes no more. The peer's window
// closes only after its first acknowledgements, which free a little room
// once more: filled again until a quarter of a second brings no room.
inline void FillSendBuffer(int fd)
{
    const int nSmall = 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &nSmall, sizeof(nSmall));
    const std::vector<uint8_t> junk(4096, 0xAA);
    for (int nQuiet = 0; nQuiet < 5;) {
        bool bTook = false;
        while (::send(fd, junk.data(), junk.size(), MSG_DONTWAIT | MSG_NOSIGNAL) > 0) bTook = true;
        while (::send(fd, junk.data(), 1, MSG_DONTWAIT | MSG_NOSIGNAL) > 0) bTook = true;
        nQuiet = bTook ? 0 : nQuiet + 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

inline uint16_t CrcBitwise(const uint8_t* p, size_t n)
{
    uint16_t c = 0xFFFF;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0x8408) : static_cast<uint16_t>(c >> 1);
    }
    return c;
}

inline Bytes Frame(uint8_t byCode, uint8_t byP1, uint8_t byP2, const Bytes& payload)
{
    const size_t nLen = 3 + payload.size();
    Bytes f = {'d', 'j', 'H', 'S', static_cast<uint8_t>(nLen >> 8), static_cast<uint8_t>(nLen), byCode, byP1, byP2};
    f.reserve(nLen + 9);
    for (uint8_t by : payload) f.push_back(by);
    const uint16_t wCrc = CrcBitwise(f.data() + 4, nLen + 2);
    f.push_back(static_cast<uint8_t>(wCrc >> 8));
    f.push_back(static_cast<uint8_t>(wCrc));
    for (char ch : {'s', 'w', 'D', 'J'}) f.push_back(static_cast<uint8_t>(ch));
    return f;
}

// An 890-byte payload whose bytes tell where it came from.
inline Bytes Payload(uint8_t bySeed)
{
    Bytes p(890);
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(bySeed + i * 7);
    return p;
}

struct PeerRequest {
    Bytes frame;
    Clock::time_point tArrived;
};

// What the peer does with a request: send bytes (maybe none), then maybe
// close the connection.
struct PeerAction {
    Bytes reply;
    bool bClose = false;
};

// A controller: connects to the server's port and answers every request
// frame in its own thread with what the responder says.
class CPeerCCM {
public:
    using Responder = std::function<PeerAction(const Bytes& frame, int nIndex)>;

    CPeerCCM(int nPort, Responder fn) : m_fnRespond(std::move(fn))
    {
        m_fd = ConnectLoopback(nPort);
        m_bConnected = m_fd >= 0;
        if (m_bConnected) m_thread = std::thread([this] { Run(); });
    }
    ~CPeerCCM()
    {
        m_bStop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_fd >= 0) ::close(m_fd);
    }

    // Closes the connection from this side (an orderly close).
    void Close()
    {
        m_bStop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

    bool Connected() const { return m_bConnected; }
    int Fd() const { return m_fd; }
    // True once the server has closed the connection.
    bool ClosedByServer() const { return m_bClosedByServer; }
    std::vector<PeerRequest> Requests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    size_t RequestCount() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests.size();
    }

private:
    void Run()
    {
        Bytes buf;
        while (!m_bStop && m_fd >= 0) {
            pollfd pfd{m_fd, POLLIN, 0};
            if (::poll(&pfd, 1, 20) <= 0) continue;
            uint8_t chunk[65536];
            const ssize_t n = ::recv(m_fd, chunk, sizeof(chunk), 0);
            if (n <= 0) {
                m_bClosedByServer = true;
                return;
            }
            buf.insert(buf.end(), chunk, chunk + n);
            while (buf.size() >= 12) {
                if (std::memcmp(buf.data(), "djHS", 4) != 0) {
                    buf.erase(buf.begin());
                    continue;
                }
                const size_t nTotal = buf[4] * 256u + buf[5] + 12;
                if (buf.size() < nTotal) break;
                const Bytes frame(buf.begin(), buf.begin() + static_cast<long>(nTotal));
                buf.erase(buf.begin(), buf.begin() + static_cast<long>(nTotal));
                int nIndex;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    nIndex = static_cast<int>(m_requests.size());
                    m_requests.push_back({frame, Clock::now()});
                }
                const PeerAction act = m_fnRespond(frame, nIndex);
                size_t nSent = 0;
                while (nSent < act.reply.size()) {
                    const ssize_t r = ::send(m_fd, act.reply.data() + nSent, act.reply.size() - nSent, MSG_NOSIGNAL);
                    if (r <= 0) break;
                    nSent += static_cast<size_t>(r);
                }
                if (act.bClose) {
                    ::close(m_fd);
                    m_fd = -1;
                    return;
                }
            }
        }
    }

    Responder m_fnRespond;
    int m_fd = -1;
    bool m_bConnected = false;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bClosedByServer{false};
    mutable std::mutex m_mutex;
    std::vector<PeerRequest> m_requests;
    std::thread m_thread;
};

// Answers every poll of SCM number m with a 0x11 reply carrying Payload(m + nSeed).
inline CPeerCCM::Responder AnswerPolls(uint8_t bySeed = 0)
{
    return [bySeed](const Bytes& frame, int) {
        return PeerAction{Frame(0x11, frame[7], 0, Payload(static_cast<uint8_t>(frame[7] + bySeed))), false};
    };
}

// Frees the drawing data and makes two base drawings; returns the record at
// base position 1, whose counts go to the board.
inline BDInfo& MakeBoardDrawing()
{
    FreeInfoBDA(g_InfoBDA);
    GrowBDIArray(g_InfoBDA);
    g_InfoBDA.nMainBDI = 2;
    g_InfoBDA.idxSlotMain[0] = 0;
    g_InfoBDA.idxSlotMain[1] = 1;
    g_InfoBDA.nSlotUsed = 2;
    g_InfoBDA.pBDI[0].bUse = 1;
    g_InfoBDA.pBDI[1].bUse = 1;
    return g_InfoBDA.pBDI[1];
}

inline void AddPlacement(BDInfo& r, uint8_t byKind, int idxCCM, int idxSCM, int idxDev)
{
    if (r.nDI >= r.nDIAlloc) GrowDIArray(r);
    r.pDI[r.nDI++] = MakePlacement(byKind, idxCCM, idxSCM, idxDev);
}

}  // namespace commtest
