#pragma once
// Runs a piece of a test as a user without privileges, so the cases that
// depend on permissions (a text that may not be read, a folder that may not
// be written, a file whose owner cannot be given away) are checked also
// when the tests run as root, as they do in CI. Root ignores permission
// bits, so such a case run as root would check nothing.
//
// The piece runs in a forked child: as user and group nobody (65534) when
// this process is root, with the supplementary groups given (none by
// default), as the current user otherwise (whose groups stay as they are). It returns an empty
// text when all is well, else what went wrong; the parent gets that text
// back (or why the child could not run or did not end normally). Only the
// calling thread lives on in the child: the piece must not wait for other
// threads of the test program.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

constexpr uid_t UNPRIVILEGED_UID = 65534;
constexpr gid_t UNPRIVILEGED_GID = 65534;

inline std::string RunUnprivileged(const std::function<std::string()>& fnPiece,
                                   const std::vector<gid_t>& groups = {})
{
    int fds[2];
    if (pipe(fds) != 0) return std::string("pipe: ") + std::strerror(errno);
    // What the test program still buffers is written once, not again by
    // the child (as a sanitizer's exit would).
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        const int nErrno = errno;
        close(fds[0]);
        close(fds[1]);
        return std::string("fork: ") + std::strerror(nErrno);
    }
    if (pid == 0) {
        close(fds[0]);
        std::string strResult;
        if (geteuid() == 0 && (setgroups(groups.size(), groups.data()) != 0 || setgid(UNPRIVILEGED_GID) != 0 ||
                               setuid(UNPRIVILEGED_UID) != 0 || geteuid() == 0))
            strResult = std::string("cannot drop to an unprivileged user: ") + std::strerror(errno);
        else
            strResult = fnPiece();
        size_t nDone = 0;
        while (nDone < strResult.size()) {
            const ssize_t n = write(fds[1], strResult.data() + nDone, strResult.size() - nDone);
            if (n <= 0) break;
            nDone += static_cast<size_t>(n);
        }
        close(fds[1]);
        // No exit handlers: they belong to the parent (test runner, sanitizers).
        _exit(0);
    }
    close(fds[1]);
    std::string strResult;
    char buf[512];
    for (;;) {
        const ssize_t n = read(fds[0], buf, sizeof(buf));
        if (n > 0) strResult.append(buf, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR) break;
    }
    close(fds[0]);
    int nStatus = 0;
    while (waitpid(pid, &nStatus, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(nStatus)) return "the unprivileged child ended with signal " + std::to_string(WTERMSIG(nStatus));
    // The child itself always ends with 0: any other status means the piece
    // never returned (a sanitizer's report, an exit() in the code it ran).
    if (WEXITSTATUS(nStatus) != 0)
        return "the unprivileged child exited with status " + std::to_string(WEXITSTATUS(nStatus)) + strResult;
    return strResult;
}

// The uid the piece runs as.
inline uid_t UnprivilegedUid() { return geteuid() == 0 ? UNPRIVILEGED_UID : geteuid(); }

// Lets the unprivileged child reach into a scratch folder that root made
// (mkdtemp gives 0700): the folder is handed to the child's user.
inline bool HandToUnprivileged(const std::string& strPath)
{
    if (geteuid() != 0) return true;
    return chown(strPath.c_str(), UNPRIVILEGED_UID, UNPRIVILEGED_GID) == 0;
}
