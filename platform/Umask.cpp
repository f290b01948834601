#include "platform/Umask.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The "Umask:" line stands near the top; the whole account is far shorter.
constexpr size_t STATUS_BYTES = 8192;

// The umask as the status text at pszStatus gives it, or -1.
long UmaskFromStatus(const char* pszStatus)
{
    const int fd = open(pszStatus, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    char buf[STATUS_BYTES + 1];
    size_t nHave = 0;
    while (nHave < STATUS_BYTES) {
        const ssize_t n = read(fd, buf + nHave, STATUS_BYTES - nHave);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        nHave += static_cast<size_t>(n);
    }
    close(fd);
    buf[nHave] = '\0';
    constexpr char KEY[] = "Umask:";
    for (const char* p = buf; p; p = std::strchr(p, '\n') ? std::strchr(p, '\n') + 1 : nullptr) {
        if (std::strncmp(p, KEY, sizeof(KEY) - 1) != 0) continue;
        char* pEnd = nullptr;
        const long n = std::strtol(p + sizeof(KEY) - 1, &pEnd, 8);
        return pEnd == p + sizeof(KEY) - 1 || n < 0 || n > 0777 ? -1 : n;
    }
    return -1;
}

}  // namespace

unsigned CurrentUmaskFrom(const char* pszStatus)
{
    const long n = UmaskFromStatus(pszStatus);
    if (n >= 0) return static_cast<unsigned>(n);
    // Another thread creating a file in this instant would get 077; the
    // program's other threads create no files.
    const mode_t nOld = umask(077);
    umask(nOld);
    return nOld & 0777;
}

unsigned CurrentUmask() { return CurrentUmaskFrom("/proc/self/status"); }
