/*
 * Runs a program with posix_spawn, sends its standard output into a pipe, reads that output as
 * complete lines, and reaps the child with waitpid under millisecond deadlines. ReadMore is the
 * one reader: it polls the pipe, appends to m_strPending and moves each newline-terminated piece
 * into m_lines. WaitLine scans m_lines from m_idxNext, so each line is matched at most once, while
 * Transcript shows every line. WaitExit drains output while it waits, sends SIGKILL once the
 * deadline passes, and then calls ReadRest to collect what is left. Terminate sends SIGTERM before
 * waiting, and the destructor calls it before closing the pipe.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Read at spawn time by MergedEnvironment, so the child sees the parent's environment as it is at
// that moment, including any earlier setenv or unsetenv.
extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;

// Clamped at zero because poll treats a negative timeout as an endless wait, while 0 means do not
// wait.
int MsLeft(Clock::time_point tEnd)
{
    auto n = std::chrono::duration_cast<std::chrono::milliseconds>(tEnd - Clock::now()).count();
    return n < 0 ? 0 : static_cast<int>(n);
}

// The environment of this process with the entries of env set over it.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& env)
{
    std::vector<std::string> merged;
    // The name is the text before the first '='; an entry without '=' counts as its whole text.
    auto name = [](const std::string& str) { return str.substr(0, str.find('=')); };
    for (char** pp = environ; *pp; ++pp) {
        const std::string str = *pp;
        bool bReplaced = false;
        // For example, an override "PATH=/x" drops the inherited PATH; all overrides are then
        // appended in their given order.
        for (const auto& e : env) bReplaced |= name(e) == name(str);
        if (!bReplaced) merged.push_back(str);
    }
    merged.insert(merged.end(), env.begin(), env.end());
    return merged;
}
}  // namespace

CChildProcess::CChildProcess(const std::string& strExe, const std::vector<std::string>& args)
    : CChildProcess(strExe, args, ChildOptions{})
{
}

CChildProcess::CChildProcess(const std::string& strExe, const std::vector<std::string>& args,
                             const ChildOptions& opt)
{
    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of the new program; the dup2 action below still gives it
    // a stdout copy without that flag. If pipe2 fails, no child is started and Started() is false.
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Only stdout is captured; stderr stays the parent's.
    posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (!opt.blockedSignals.empty()) {
        sigset_t set;
        sigemptyset(&set);
        for (int nSig : opt.blockedSignals) sigaddset(&set, nSig);
        posix_spawnattr_setsigmask(&attr, &set);
        // Without this flag posix_spawn ignores the mask set above.
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(strExe.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env = MergedEnvironment(opt.env);
    std::vector<char*> envp;
    // These pointers point into env, which stays alive until posix_spawn has returned.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    // On failure m_pid stays -1, but the read end is still kept below.
    if (posix_spawn(&pid, strExe.c_str(), &fa, &attr, argv.data(), envp.data()) == 0) m_pid = pid;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&fa);
    // The parent's write end must be closed, or read would never return 0 after the child exits,
    // because a writer would still be open.
    close(fds[1]);
    m_fdOut = fds[0];
}

CChildProcess::~CChildProcess()
{
    Terminate();
    if (m_fdOut >= 0) close(m_fdOut);
}

bool CChildProcess::ReadMore(int nTimeoutMs)
{
    // Returns true when it read bytes or poll was interrupted, and false on timeout, poll error,
    // end of file or read error.
    pollfd pfd{m_fdOut, POLLIN, 0};
    int rc = poll(&pfd, 1, nTimeoutMs);
    if (rc <= 0) return rc < 0 && errno == EINTR;
    char buf[4096];
    ssize_t n = read(m_fdOut, buf, sizeof buf);
    if (n <= 0) return false;
    m_strPending.append(buf, static_cast<size_t>(n));
    // An unfinished tail stays pending: after reading "a\nb", m_lines gains "a" and m_strPending
    // holds "b".
    for (size_t pos; (pos = m_strPending.find('\n')) != std::string::npos;) {
        m_lines.push_back(m_strPending.substr(0, pos));
        m_strPending.erase(0, pos + 1);
    }
    return true;
}

void CChildProcess::ReadRest()
{
    // What an ended child wrote last is still in the pipe.
    while (m_fdOut >= 0 && ReadMore(0)) {
    }
}

std::string CChildProcess::WaitLine(const std::string& strNeedle, int nTimeoutMs)
{
    auto tEnd = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    for (;;) {
        while (m_idxNext < m_lines.size()) {
            const std::string& str = m_lines[m_idxNext++];
            if (str.find(strNeedle) != std::string::npos) return str;
        }
        // With nTimeoutMs 0, MsLeft is already 0, so only lines read earlier are searched.
        if (m_fdOut < 0 || MsLeft(tEnd) == 0 || !ReadMore(MsLeft(tEnd))) {
            if (m_idxNext < m_lines.size()) continue;
            return "";
        }
    }
}

std::string CChildProcess::Transcript() const
{
    std::string str;
    for (const auto& s : m_lines) str += s + "\n";
    // The unterminated tail is shown too, without a trailing newline.
    return str + m_strPending;
}

int CChildProcess::WaitExit(int nTimeoutMs)
{
    // A child that was never started, or was already reaped, returns the stored status again.
    if (m_pid <= 0) return m_nExit;
    auto tEnd = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    int nStatus = 0;
    for (;;) {
        // WNOHANG lets the loop drain the pipe between checks.
        pid_t r = waitpid(m_pid, &nStatus, WNOHANG);
        if (r == m_pid) break;
        if (r < 0 && errno != EINTR) {
            m_pid = -1;
            return -1;
        }
        if (MsLeft(tEnd) == 0) {
            kill(m_pid, SIGKILL);
            // The blocking wait reaps the killed child; m_nExit stays -1.
            waitpid(m_pid, &nStatus, 0);
            m_pid = -1;
            ReadRest();
            return -1;
        }
        // Drain the output meanwhile so a chatty child never blocks on a full pipe.
        if (m_fdOut < 0 || !ReadMore(10)) poll(nullptr, 0, 10);
    }
    m_pid = -1;
    ReadRest();
    // A death by signal gives -1; a child that handles SIGTERM and exits with 0 gives 0.
    m_nExit = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    return m_nExit;
}

int CChildProcess::Terminate()
{
    if (m_pid <= 0) return m_nExit;
    kill(m_pid, SIGTERM);
    return WaitExit();
}
