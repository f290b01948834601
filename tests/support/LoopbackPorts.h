#pragma once
// Ports a test can rely on whatever else runs beside it.
//
// A port found free and closed again is anyone's to take, and a connect to a
// port with no listener can still succeed: another program may listen there
// by then, or the system may pick that very port as the connection's own and
// connect it to itself. So a test that needs a port nobody answers on holds
// one (CClosedPort), and a test that checks that the program closed its port
// asks this process's own sockets (ListensHere) instead of connecting.
#include <dirent.h>
#include <netinet/in.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

// A loopback port bound and never listened on, for as long as the object
// lives: a connect to it is refused. Bound without address reuse, it cannot
// be bound by anyone else, and the system never picks a bound port as a
// connection's own, so nothing connects to itself through it.
class CClosedPort {
public:
    CClosedPort()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_ANY);
        socklen_t nLen = sizeof(addr);
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &nLen) == 0)
            m_nPort = ntohs(addr.sin_port);
    }
    ~CClosedPort()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    CClosedPort(const CClosedPort&) = delete;
    CClosedPort& operator=(const CClosedPort&) = delete;
    // 0 when no port could be held.
    int Port() const { return m_nPort; }

private:
    int m_fd = -1;
    int m_nPort = 0;
};

// Whether a socket of this process listens on TCP port nPort (IPv4 or IPv6).
inline bool ListensHere(int nPort)
{
    DIR* pDir = ::opendir("/proc/self/fd");
    if (!pDir) {
        ADD_FAILURE() << "cannot look at this process's sockets in /proc/self/fd";
        return false;
    }
    bool bListens = false;
    while (const dirent* pEnt = ::readdir(pDir)) {
        const int fd = std::atoi(pEnt->d_name);
        if (pEnt->d_name[0] < '0' || pEnt->d_name[0] > '9' || fd == ::dirfd(pDir)) continue;
        int nAccepting = 0;
        socklen_t nLen = sizeof(nAccepting);
        if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &nAccepting, &nLen) != 0 || !nAccepting) continue;
        sockaddr_storage addr{};
        nLen = sizeof(addr);
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &nLen) != 0) continue;
        int nLocal = -1;
        if (addr.ss_family == AF_INET) nLocal = ntohs(reinterpret_cast<const sockaddr_in&>(addr).sin_port);
        if (addr.ss_family == AF_INET6) nLocal = ntohs(reinterpret_cast<const sockaddr_in6&>(addr).sin6_port);
        if (nLocal == nPort) bListens = true;
    }
    ::closedir(pDir);
    return bListens;
}
