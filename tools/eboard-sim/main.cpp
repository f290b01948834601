// eboard-sim: a stand-in for the electronic display board, for tests and
// demonstrations. Prints what the board would show, or why a frame is wrong.
#include "EBoardCheck.h"
#include "EBoardOptions.h"
#include "SimNet.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <sys/socket.h>

using namespace eboardsim;

namespace {
// Prints one line whose format takes exactly one string, then flushes so a reader sees it at once;
// fixed lines pass "" for the %s.
void Line(const char* pszFmt, const std::string& str)
{
    std::printf(pszFmt, str.c_str());
    std::fflush(stdout);
}

// Why Serve returned: Stopped when the wait reports a stop, Done after --frames, Dropped after
// --drop-after, Closed by the server.
enum class ConnEnd { Stopped, Done, Dropped, Closed };

// Serves one connection; nTotal counts frames over the whole run.
ConnEnd Serve(int fd, const EBoardOptions& opt, long& nTotal)
{
    using Clock = std::chrono::steady_clock;
    CEBoardStream stream(opt.byAddr);
    std::vector<BoardEvent> events;
    // Counts frames on this connection only, for comparison with --drop-after.
    long nHere = 0;
    // Time the last bytes arrived; the incomplete-frame timeout is measured from here.
    auto tLast = Clock::now();
    uint8_t buf[4096];
    for (;;) {
        events.clear();
        // Every pass that is neither Ready nor Stopped falls through to the silence check below.
        sim::Wait w = sim::WaitReadable(fd, 100);
        if (w == sim::Wait::Stopped) return ConnEnd::Stopped;
        bool bClosed = false;
        if (w == sim::Wait::Ready) {
            ssize_t r = recv(fd, buf, sizeof buf, 0);
            // Interrupted or would-block reads are retried; any other error is treated like a read
            // of 0 bytes, as the end of the connection.
            if (r < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (r > 0) {
                tLast = Clock::now();
                stream.Feed(buf, static_cast<size_t>(r), events);
            } else {
                bClosed = true;
                // Events from the leftover bytes are printed below before the close is reported.
                stream.Flush("the connection closed", events);
            }
        } else if (stream.Pending() && Clock::now() - tLast >= std::chrono::milliseconds(opt.nIncompleteMs)) {
            stream.Flush("silence for " + std::to_string(opt.nIncompleteMs) + " ms", events);
        }
        for (const BoardEvent& ev : events) {
            if (ev.bValid)
                std::printf("board: %ld %ld %ld %ld\n", ev.nums[0], ev.nums[1], ev.nums[2], ev.nums[3]);
            else
                std::printf("malformed: %s\n", ev.strWhy.c_str());
            std::fflush(stdout);
            if (!ev.bFrame) continue;  // stray bytes are reported, not counted
            ++nHere;
            // --frames is checked before --drop-after, so a frame that reaches both ends the
            // program instead of accepting again, and any events after it go unprinted.
            if (opt.nFrames && ++nTotal >= opt.nFrames) return ConnEnd::Done;
            if (opt.nDropAfter && nHere >= opt.nDropAfter) {
                std::printf("eboard-sim: dropping connection after %ld frames\n", nHere);
                std::fflush(stdout);
                return ConnEnd::Dropped;
            }
        }
        if (bClosed) {
            Line("eboard-sim: connection closed by server%s\n", "");
            return ConnEnd::Closed;
        }
    }
}
}  // namespace

int main(int argc, char** argv)
{
    EBoardOptions opt;
    std::string strErr;
    // Exit status 0 for help and 2 for a usage error.
    switch (ParseEBoardOptions(argc, argv, opt, strErr)) {
    case ParseResult::Help: PrintEBoardHelp(stdout); return 0;
    case ParseResult::Error:
        std::fprintf(stderr, "eboard-sim: %s (see --help)\n", strErr.c_str());
        return 2;
    case ParseResult::Run: break;
    }
    sim::InstallStopHandlers();
    int fdListen = sim::ListenTcp(opt.strBind, opt.nPort, strErr);
    if (fdListen < 0) {
        std::fprintf(stderr, "eboard-sim: cannot listen on %s:%d: %s\n", opt.strBind.c_str(), opt.nPort, strErr.c_str());
        return 1;
    }
    // The port is printed from the listening socket rather than from nPort.
    Line("eboard-sim: listening on %s", opt.strBind);
    std::printf(":%d\n", sim::LocalPort(fdListen));
    std::fflush(stdout);

    long nTotal = 0;
    for (;;) {
        std::string strPeer;
        int fd = sim::AcceptWithStop(fdListen, strPeer);
        // A negative descriptor from the accept ends the run with exit status 0.
        if (fd < 0) break;
        Line("eboard-sim: connection from %s\n", strPeer);
        ConnEnd end = Serve(fd, opt, nTotal);
        sim::CloseFd(fd);
        // Dropped and Closed go back to accepting, while nTotal keeps counting across connections.
        if (end == ConnEnd::Stopped || end == ConnEnd::Done) break;
    }
    sim::CloseFd(fdListen);
    Line("eboard-sim: stopped%s\n", "");
    return 0;
}
