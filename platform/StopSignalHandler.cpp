#include "platform/StopSignalHandler.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "platform/StopRequest.h"

namespace {

// The writing end of the wake-up channel; -1 until the window thread has one.
std::atomic<int> s_fdWake{-1};
// A signal handler may only touch an atomic that needs no lock.
static_assert(std::atomic<int>::is_always_lock_free);

void OnStopSignal(int)
{
    // Only async-signal-safe steps, and errno left as the interrupted code
    // had it.
    const int nErrno = errno;
    RequestStop();
    const int fd = s_fdWake.load();
    if (fd >= 0) {
        // The channel does not block: when it is full (EAGAIN) a wake-up is
        // waiting already and this signal adds nothing to it.
        const char c = 1;
        [[maybe_unused]] const ssize_t n = ::write(fd, &c, 1);
    }
    errno = nErrno;
}

}  // namespace

void InstallStopSignalHandler()
{
    struct sigaction sa = {};
    sa.sa_handler = &OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // Only now: a stop already pending from the starter arrives at once and
    // finds the handler in place.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

int OpenStopWakeChannel()
{
    static const int s_fdRead = [] {
        int fds[2];
        if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return -1;
        s_fdWake.store(fds[1]);
        return fds[0];
    }();
    return s_fdRead;
}

bool DrainStopWakeChannel(int fd)
{
    bool bAny = false;
    char buf[512];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof(buf));
        if (n > 0) bAny = true;
        else if (n < 0 && errno == EINTR) continue;
        else return bAny;  // empty (EAGAIN)
    }
}
