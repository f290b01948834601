#pragma once
// A display board on a loopback port of its own (a port the kernel picks,
// so tests running side by side never collide): accepts the sender's
// connection and reads its frames.
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

class CTestBoard {
public:
    // nBacklog 0 leaves room for one waiting connection only.
    explicit CTestBoard(int nBacklog = 4)
    {
        m_fdListen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fdListen, reinterpret_cast<sockaddr*>(&sa), sizeof(sa));
        socklen_t n = sizeof(sa);
        getsockname(m_fdListen, reinterpret_cast<sockaddr*>(&sa), &n);
        m_nPort = ntohs(sa.sin_port);
        listen(m_fdListen, nBacklog);
    }
    ~CTestBoard()
    {
        CloseConn();
        close(m_fdListen);
    }
    int Port() const { return m_nPort; }

    bool Accept(int nTimeoutMs)
    {
        pollfd pfd{m_fdListen, POLLIN, 0};
        if (poll(&pfd, 1, nTimeoutMs) != 1) return false;
        CloseConn();
        m_fdConn = accept(m_fdListen, nullptr, nullptr);
        m_tAccepted = std::chrono::steady_clock::now();
        return m_fdConn >= 0;
    }
    void CloseConn()
    {
        if (m_fdConn >= 0) close(m_fdConn);
        m_fdConn = -1;
    }
    // Reads one whole frame; empty on time-out or when the sender closed.
    std::vector<uint8_t> ReadFrame(int nTimeoutMs)
    {
        std::vector<uint8_t> head = ReadN(5, nTimeoutMs);
        if (head.size() != 5) return {};
        const int nL = (head[3] << 8) | head[4];
        std::vector<uint8_t> rest = ReadN(nL + 2, nTimeoutMs);
        if (rest.size() != static_cast<size_t>(nL + 2)) return {};
        head.insert(head.end(), rest.begin(), rest.end());
        return head;
    }
    // True when the sender closed the connection within the time.
    bool SeesClose(int nTimeoutMs)
    {
        pollfd pfd{m_fdConn, POLLIN, 0};
        if (poll(&pfd, 1, nTimeoutMs) != 1) return false;
        char c;
        return recv(m_fdConn, &c, 1, 0) <= 0;
    }
    std::chrono::steady_clock::time_point Accepted() const { return m_tAccepted; }

    static std::string Text(const std::vector<uint8_t>& frame)
    {
        const size_t n = (frame.size() - 19) / 2;
        return std::string(frame.begin() + 17 + n, frame.begin() + 17 + 2 * n);
    }

private:
    std::vector<uint8_t> ReadN(size_t n, int nTimeoutMs)
    {
        std::vector<uint8_t> v;
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
        while (v.size() < n) {
            const auto nLeft = std::chrono::duration_cast<std::chrono::milliseconds>(tEnd - std::chrono::steady_clock::now()).count();
            pollfd pfd{m_fdConn, POLLIN, 0};
            if (nLeft <= 0 || poll(&pfd, 1, static_cast<int>(nLeft)) != 1) break;
            uint8_t buf[256];
            const ssize_t r = recv(m_fdConn, buf, std::min(sizeof(buf), n - v.size()), 0);
            if (r <= 0) break;
            v.insert(v.end(), buf, buf + r);
        }
        return v;
    }
    int m_fdListen = -1;
    int m_fdConn = -1;
    int m_nPort = 0;
    std::chrono::steady_clock::time_point m_tAccepted;
};

}  // namespace testsupport
