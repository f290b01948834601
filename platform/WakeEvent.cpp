/*
 * Wraps a non-blocking eventfd: Set adds 1 to its counter, Reset reads it back to zero, and
 * WaitFor polls it for readability.
 */
#include "platform/WakeEvent.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

// If eventfd fails, m_fd is -1 and the destructor skips the close.
CWakeEvent::CWakeEvent() : m_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

CWakeEvent::~CWakeEvent()
{
    if (m_fd >= 0) ::close(m_fd);
}

void CWakeEvent::Set()
{
    const uint64_t n = 1;
    // A counter already at its limit is set all the same.
    [[maybe_unused]] ssize_t r = ::write(m_fd, &n, sizeof(n));
}

void CWakeEvent::Reset()
{
    uint64_t n;
    // On an unset event the read fails with EAGAIN and changes nothing.
    [[maybe_unused]] ssize_t r = ::read(m_fd, &n, sizeof(n));
}

bool CWakeEvent::WaitFor(int nTimeoutMs) const
{
    pollfd pfd{m_fd, POLLIN, 0};
    int r;
    do {
        r = ::poll(&pfd, 1, nTimeoutMs);
    } while (r < 0 && errno == EINTR);
    return r > 0;
}
