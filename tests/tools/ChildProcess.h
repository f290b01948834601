#pragma once
// A program run as a child process with its standard output read line by
// line. The child is always reaped: the destructor asks it to stop (SIGTERM)
// and, should it not end in time, kills it.
#include <string>
#include <sys/types.h>
#include <vector>

// How the child starts, beyond this process's own state.
struct ChildOptions {
    // Blocked in the child's first signal mask, as a starter that blocks them
    // leaves it: the mask survives exec, and a signal sent meanwhile waits.
    std::vector<int> blockedSignals;
    // "NAME=value" entries set over this process's environment.
    std::vector<std::string> env;
};

class CChildProcess {
public:
    CChildProcess(const std::string& strExe, const std::vector<std::string>& args);
    // Returns once the child runs strExe (glibc's posix_spawn waits for the exec).
    CChildProcess(const std::string& strExe, const std::vector<std::string>& args, const ChildOptions& opt);
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    // The child's process id while it runs (and is not yet reaped).
    pid_t Pid() const { return m_pid; }

    // Reads lines until one contains strNeedle; returns it, or "" when the
    // deadline passes or the output ends first.
    std::string WaitLine(const std::string& strNeedle, int nTimeoutMs = 10000);

    // Every line read so far, for failure messages.
    std::string Transcript() const;

    // SIGTERM and reap; the exit status, or -1 when it did not exit normally.
    int Terminate();
    // Reap a child that ends by itself; -1 when it did not end normally in time.
    int WaitExit(int nTimeoutMs = 10000);

private:
    bool ReadMore(int nTimeoutMs);
    void ReadRest();

    pid_t m_pid = -1;
    int m_nExit = -1;  // kept once the child is reaped
    int m_fdOut = -1;
    std::string m_strPending;
    std::vector<std::string> m_lines;
    size_t m_idxNext = 0;
};
