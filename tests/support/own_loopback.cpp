// own-loopback COMMAND [ARG...]
//
// Runs COMMAND with a network of its own: a new network namespace whose only
// interface is its loopback, brought up. Every test runs under it, so tests
// that run side by side never meet on a loopback port: a port one test finds
// free stays free until it uses it, a port it finds closed is not another
// test's listener, and the program's own one-copy lock (an abstract socket,
// which belongs to the network namespace) is the test's alone. Whatever the
// command starts (the real program, the simulators) shares its network.
//
// The namespace gets the ephemeral port range of the one it came from, so a
// machine whose range is narrow still runs each test with that narrow range.
//
// A new namespace needs the privilege to make one (root, as CI and the test
// command run). Without it the command runs as before, on the machine's
// loopback, after one line on standard error that says so.
//
// Exit status: the command's own; 125 when the new loopback cannot be brought
// up, 126/127 when the command cannot be run.
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const PORT_RANGE = "/proc/sys/net/ipv4/ip_local_port_range";

std::string ReadSmallFile(const char* pszPath)
{
    std::string str;
    const int fd = open(pszPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return str;
    char buf[128];
    ssize_t n;
    while ((n = read(fd, buf, sizeof(buf))) > 0 && str.size() < 4096) str.append(buf, static_cast<size_t>(n));
    close(fd);
    return str;
}

bool WriteSmallFile(const char* pszPath, const std::string& str)
{
    const int fd = open(pszPath, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool bOk = write(fd, str.data(), str.size()) == static_cast<ssize_t>(str.size());
    return close(fd) == 0 && bOk;
}

// A new namespace's loopback is down; up, it has 127.0.0.1 and ::1.
bool BringLoopbackUp()
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
    bool bOk = ioctl(fd, SIOCGIFFLAGS, &ifr) == 0;
    if (bOk) {
        ifr.ifr_flags = static_cast<short>(ifr.ifr_flags | IFF_UP);
        bOk = ioctl(fd, SIOCSIFFLAGS, &ifr) == 0;
    }
    const int nErrno = errno;
    close(fd);
    errno = nErrno;
    return bOk;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: own-loopback COMMAND [ARG...]\n");
        return 2;
    }
    const std::string strRange = ReadSmallFile(PORT_RANGE);
    if (unshare(CLONE_NEWNET) != 0) {
        std::fprintf(stderr, "own-loopback: no network of its own (unshare: %s); %s shares this machine's loopback\n",
                     std::strerror(errno), argv[1]);
    } else {
        if (!BringLoopbackUp()) {
            std::fprintf(stderr, "own-loopback: cannot bring the new loopback up: %s\n", std::strerror(errno));
            return 125;
        }
        if (!strRange.empty() && !WriteSmallFile(PORT_RANGE, strRange))
            std::fprintf(stderr, "own-loopback: the port range stays the system's default (%s)\n",
                         std::strerror(errno));
    }
    execvp(argv[1], argv + 1);
    const int nErrno = errno;
    std::fprintf(stderr, "own-loopback: cannot run %s: %s\n", argv[1], std::strerror(nErrno));
    return nErrno == ENOENT ? 127 : 126;
}
