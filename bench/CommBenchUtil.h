#pragma once
// Shared by the link benchmarks: a site of 16 CCMs with 15 SCMs each on a
// free port range, and the process's CPU time.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <vector>

#include "model/DevTable.h"

namespace commbench {

inline double ProcessCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

inline double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

inline int BindPort(int nPort)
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

// A base whose ports base + 1 .. base + 16 are free, so the benchmark never
// meets a running server on 7891..7906.
inline int FreePortBase()
{
    for (int nAttempt = 0; nAttempt < 100; ++nAttempt) {
        const int fd0 = BindPort(0);
        sockaddr_in addr{};
        socklen_t n = sizeof(addr);
        ::getsockname(fd0, reinterpret_cast<sockaddr*>(&addr), &n);
        const int nBase = ntohs(addr.sin_port) - 1;
        std::vector<int> fds{fd0};
        bool bFree = nBase + NUM_CCM <= 65535;
        for (int id = 2; bFree && id <= NUM_CCM; ++id) {
            const int fd = BindPort(nBase + id);
            if (fd < 0) bFree = false;
            else fds.push_back(fd);
        }
        for (int fd : fds) ::close(fd);
        if (bFree) return nBase;
    }
    return -1;
}

inline void ConfigureFullSite()
{
    ResetDevTable();
    for (int c = 0; c < NUM_CCM; ++c) {
        g_DevTable.stCCM[c].bUse = 1;
        for (int s = 0; s < NUM_SCM; ++s) g_DevTable.stSCM[c][s].bUse = 1;
    }
}

}  // namespace commbench
