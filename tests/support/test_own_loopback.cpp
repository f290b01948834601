// The launcher every test runs under: a command gets a loopback of its own
// where the privilege allows, and runs as before where it does not.
//
// This program is also the command the launcher runs: with --report-network
// PORT it prints what it sees of its network (its namespace, whether its
// loopback is up, its ephemeral port range, whether PORT answers and whether
// it can listen there itself) instead of running the tests.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <linux/capability.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tools/TestSockets.h"

namespace {

std::string ReadText(const char* pszPath)
{
    std::string str;
    const int fd = open(pszPath, O_RDONLY | O_CLOEXEC);
    char buf[256];
    ssize_t n;
    while (fd >= 0 && (n = read(fd, buf, sizeof(buf))) > 0) str.append(buf, static_cast<size_t>(n));
    if (fd >= 0) close(fd);
    while (!str.empty() && str.back() == '\n') str.pop_back();
    return str;
}

std::string NamespaceOfThisProcess()
{
    char buf[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/ns/net", buf, sizeof(buf) - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("?");
}

bool ConnectsTo(int nPort) { return CFd(ConnectLoopback(nPort)).Get() >= 0; }

// A listener on 127.0.0.1:nPort itself; -1 when it cannot listen there.
int ListenOn(int nPort)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(nPort));
    if (fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0 && listen(fd, 4) == 0)
        return fd;
    if (fd >= 0) close(fd);
    return -1;
}

bool LoopbackIsUp()
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
    const bool bUp = fd >= 0 && ioctl(fd, SIOCGIFFLAGS, &ifr) == 0 && (ifr.ifr_flags & IFF_UP);
    if (fd >= 0) close(fd);
    return bUp;
}

int ReportNetwork(int nPort)
{
    std::printf("namespace %s\n", NamespaceOfThisProcess().c_str());
    std::printf("loopback %s\n", LoopbackIsUp() ? "up" : "down");
    std::printf("range %s\n", ReadText("/proc/sys/net/ipv4/ip_local_port_range").c_str());
    std::printf("port answers %s\n", ConnectsTo(nPort) ? "yes" : "no");
    const CFd listener(ListenOn(nPort));
    std::printf("port listens here %s\n", listener.Get() >= 0 && ConnectsTo(nPort) ? "yes" : "no");
    return 0;
}

// Takes from this process, and from whatever it runs, the privilege to make
// a network of its own, as a container or a user without it would have it.
// It stays root otherwise, so it can still reach a build tree only root may
// enter.
bool WithoutThePrivilege() { return prctl(PR_CAPBSET_DROP, CAP_SYS_ADMIN, 0, 0, 0) == 0; }

struct LauncherRun {
    int nStatus = -1;  // exit status, -1 when it did not exit normally
    std::string strOut;
    std::string strErr;
};

std::string g_strSelf;

// Runs the launcher on args in a child, after fnBefore (in the child, before
// the exec; it returns false when it could not do its part).
LauncherRun RunLauncher(const std::vector<std::string>& args, const std::function<bool()>& fnBefore = {})
{
    LauncherRun run;
    int fdOut[2], fdErr[2];
    if (pipe2(fdOut, O_CLOEXEC) != 0 || pipe2(fdErr, O_CLOEXEC) != 0) return run;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fdOut[1], 1);
        dup2(fdErr[1], 2);
        if (fnBefore && !fnBefore()) _exit(90);
        std::vector<char*> argv{const_cast<char*>(OWN_LOOPBACK_PATH)};
        for (const std::string& str : args) argv.push_back(const_cast<char*>(str.c_str()));
        argv.push_back(nullptr);
        execv(OWN_LOOPBACK_PATH, argv.data());
        _exit(91);
    }
    close(fdOut[1]);
    close(fdErr[1]);
    pollfd pfds[2] = {{fdOut[0], POLLIN, 0}, {fdErr[0], POLLIN, 0}};
    std::string* pTexts[2] = {&run.strOut, &run.strErr};
    for (int nOpen = 2; nOpen > 0 && poll(pfds, 2, 30000) > 0;) {
        for (int i = 0; i < 2; ++i) {
            if (pfds[i].fd < 0 || !(pfds[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[512];
            const ssize_t n = read(pfds[i].fd, buf, sizeof(buf));
            if (n > 0) {
                pTexts[i]->append(buf, static_cast<size_t>(n));
            } else {
                close(pfds[i].fd);
                pfds[i].fd = -1;
                --nOpen;
            }
        }
    }
    for (const pollfd& pfd : pfds)
        if (pfd.fd >= 0) close(pfd.fd);
    int nWait = 0;
    if (pid > 0 && waitpid(pid, &nWait, 0) == pid && WIFEXITED(nWait)) run.nStatus = WEXITSTATUS(nWait);
    return run;
}

class OwnLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (geteuid() != 0) GTEST_SKIP() << "a network of its own is made by root";
        int nPort = 0;
        m_held = ListenLoopback(nPort);
        ASSERT_GE(m_held.Get(), 0);
        m_strPort = std::to_string(nPort);
    }

    CFd m_held;  // a port this test listens on
    std::string m_strPort;
};

// Two tests listening on one port each hold their own; a port one test
// listens on is closed for the other.
TEST_F(OwnLoopback, TheCommandHasALoopbackOfItsOwn)
{
    const LauncherRun run = RunLauncher({g_strSelf, "--report-network", m_strPort});
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_EQ(run.strErr, "");
    EXPECT_EQ(run.strOut.find("namespace " + NamespaceOfThisProcess() + "\n"), std::string::npos) << run.strOut;
    EXPECT_NE(run.strOut.find("loopback up\n"), std::string::npos) << run.strOut;
    EXPECT_NE(run.strOut.find("port answers no\nport listens here yes\n"), std::string::npos) << run.strOut;
}

// A narrow range on the machine stays narrow in each test's own network.
TEST_F(OwnLoopback, TheCommandKeepsTheEphemeralPortRange)
{
    const LauncherRun run = RunLauncher({g_strSelf, "--report-network", m_strPort}, [] {
        const int fd = unshare(CLONE_NEWNET) == 0 ? open("/proc/sys/net/ipv4/ip_local_port_range", O_WRONLY) : -1;
        const bool bOk = fd >= 0 && write(fd, "40000 40999\n", 12) == 12;
        if (fd >= 0) close(fd);
        return bOk;
    });
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_NE(run.strOut.find("range 40000\t40999\n"), std::string::npos) << run.strOut;
}

// Without the privilege the command still runs, on the machine's loopback
// (where it meets this test's port), and says so once.
TEST_F(OwnLoopback, WithoutThePrivilegeTheCommandRunsAsBefore)
{
    const LauncherRun run = RunLauncher({g_strSelf, "--report-network", m_strPort}, WithoutThePrivilege);
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_EQ(run.strErr, "own-loopback: no network of its own (unshare: Operation not permitted); " + g_strSelf +
                              " shares this machine's loopback\n");
    EXPECT_NE(run.strOut.find("namespace " + NamespaceOfThisProcess() + "\n"), std::string::npos) << run.strOut;
    EXPECT_NE(run.strOut.find("port answers yes\nport listens here no\n"), std::string::npos) << run.strOut;
}

TEST(OwnLoopbackStatus, IsTheCommandsOrSaysWhyItCouldNotRun)
{
    struct Case {
        const char* pszName;
        std::vector<std::string> args;
        int nStatus;
        std::string strErr;
    };
    for (const Case& tc : {
             Case{"the command's own", {"/bin/sh", "-c", "exit 7"}, 7, ""},
             Case{"no such command", {"/nonexistent/cmd"}, 127,
                  "own-loopback: cannot run /nonexistent/cmd: No such file or directory\n"},
             Case{"not a program", {"/proc/self/ns"}, 126, "own-loopback: cannot run /proc/self/ns: Permission denied\n"},
             Case{"no command", {}, 2, "usage: own-loopback COMMAND [ARG...]\n"},
         }) {
        SCOPED_TRACE(tc.pszName);
        const LauncherRun run = RunLauncher(tc.args);
        EXPECT_EQ(run.nStatus, tc.nStatus);
        // Without the privilege, the note comes first.
        std::string strErr = run.strErr;
        if (strErr.rfind("own-loopback: no network of its own", 0) == 0) strErr.erase(0, strErr.find('\n') + 1);
        EXPECT_EQ(strErr, tc.strErr);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--report-network") == 0) return ReportNetwork(std::atoi(argv[2]));
    char buf[PATH_MAX] = {};
    if (readlink("/proc/self/exe", buf, sizeof(buf) - 1) > 0) g_strSelf = buf;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
