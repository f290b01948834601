/*
 * Holds the one-copy lock as a bound socket descriptor: Acquire binds, Release closes, and the
 * kernel frees the name with the descriptor.
 */
#include "platform/InstanceLock.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

const char* g_pszInstanceName = INSTANCE_NAME_DEFAULT;

int CInstanceLock::Acquire()
{
    // A second Acquire by the holder reports success without binding again.
    if (m_fd >= 0) return 1;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Abstract: a leading NUL, then the name; no file is made anywhere.
    const size_t nName = std::strlen(g_pszInstanceName);
    // The name must fit after the leading NUL and must not be empty.
    if (nName == 0 || nName + 1 > sizeof(addr.sun_path)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(addr.sun_path + 1, g_pszInstanceName, nName);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // The length stops at the name's last byte, so trailing zeros of sun_path are not part of the
    // name.
    const auto nLen = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + nName);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), nLen) != 0) {
        // close may overwrite errno, so the bind error is saved first.
        const int nErr = errno;
        ::close(fd);
        errno = nErr;
        return nErr == EADDRINUSE ? 0 : -1;
    }
    m_fd = fd;
    return 1;
}

void CInstanceLock::Release()
{
    if (m_fd < 0) return;
    ::close(m_fd);
    m_fd = -1;
}
