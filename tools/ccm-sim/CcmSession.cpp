/*
 * Runs one connection of the simulator. RunSession waits on the socket in 100 ms steps, appends
 * whatever arrives to a receive buffer, and takes complete requests out of it with FindRequest.
 * Poll requests go to Answer, which builds a reply from the status model, or a NAK, then applies
 * the garbage-prefix and partial-send faults before sending. Other request codes are only logged.
 * The garbage generator's state is owned by RunSession and passed into each call, so its bytes
 * continue as one sequence across the answers of a connection.
 */
#include "CcmSession.h"

#include "CcmFrame.h"
#include "SimNet.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/socket.h>

namespace ccmsim {

namespace {
// Bytes kept while no complete request has turned up: enough for the
// largest frame LEN can describe, so a long frame is never cut.
constexpr size_t kMaxFrame = 0xFFFF + 12;

// Produces pseudo-random bytes. nState advances once per byte, so consecutive calls continue a
// single sequence rather than repeating it.
std::vector<uint8_t> Garbage(size_t n, uint32_t& nState)
{
    std::vector<uint8_t> buf(n);
    for (auto& by : buf) {
        nState = nState * 1103515245u + 12345u;
        by = static_cast<uint8_t>(nState >> 16);
        if (by == 'd') by = 'e';  // never the first byte of a start mark
    }
    return buf;
}

const char* ModeText(AnswerMode mode)
{
    // Answer returns before logging in silent mode, so only nak and reply are ever printed.
    return mode == AnswerMode::Nak ? "nak" : "reply";
}

// Answers one request; returns false when the link broke while sending.
bool Answer(int fd, const Request& req, const CcmOptions& opt, CStatusModel& model, uint32_t& nGarbageState)
{
    std::string strHead = "poll scm " + std::to_string(req.byP1) + " num " + std::to_string(req.byP2) + ": ";
    if (opt.mode == AnswerMode::Silent) {
        Say(opt, "%ssilent", strHead.c_str());
        return true;
    }
    std::vector<uint8_t> frame;
    uint8_t byCode = kResPoll;
    if (opt.mode == AnswerMode::Nak) {
        byCode = opt.byNakCode;
        // A NAK has LEN 3 and no payload, which makes a 15-byte frame.
        frame = BuildFrame(byCode, req.byP1, req.byP2, nullptr, 0);
    } else {
        // For first catches up on any state changes that are due by now, then returns that SCM's
        // payload.
        const Payload& payload = model.For(req.byP1, Clock::now());
        frame = BuildFrame(byCode, req.byP1, req.byP2, payload.data(), payload.size());
    }
    const size_t nFrame = frame.size();
    size_t nSend = nFrame;
    if (opt.bPartial) {
        nSend = opt.nPartialBytes ? static_cast<size_t>(opt.nPartialBytes) : nFrame / 2;
        // For example, --partial 2000 on a 905-byte reply sends 904 bytes.
        if (nSend >= nFrame) nSend = nFrame - 1;  // a partial frame is never complete
    }
    // The garbage comes first and is empty when nGarbage is 0. The first nSend bytes of the frame
    // follow it.
    std::vector<uint8_t> out = Garbage(static_cast<size_t>(opt.nGarbage), nGarbageState);
    out.insert(out.end(), frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(nSend));

    std::string strGarbage = opt.nGarbage ? std::to_string(opt.nGarbage) + " garbage bytes, " : "";
    std::string strPartial = opt.bPartial ? " partial " + std::to_string(nSend) + " of" : "";
    // The log reports the full frame size nFrame even when only nSend bytes go out.
    Say(opt, "%s%s%s 0x%02x,%s %zu bytes", strHead.c_str(), strGarbage.c_str(), ModeText(opt.mode), byCode,
        strPartial.c_str(), nFrame);
    return sim::SendAll(fd, out.data(), out.size());
}
}  // namespace

void Say(const CcmOptions& opt, const char* pszFmt, ...)
{
    if (opt.bQuiet) return;
    std::printf("ccm %d: ", opt.nCcm);
    va_list ap;
    va_start(ap, pszFmt);
    std::vprintf(pszFmt, ap);
    va_end(ap);
    std::putchar('\n');
    // Flushing after each line makes output appear line by line even when stdout is a pipe.
    std::fflush(stdout);
}

SessionEnd RunSession(int fd, const CcmOptions& opt, CStatusModel& model)
{
    std::vector<uint8_t> rx;
    uint8_t bufRead[4096];
    long nAnswered = 0;
    // The seed depends on the CCM number, so simulators running side by side emit different
    // garbage.
    uint32_t nGarbageState = static_cast<uint32_t>(opt.nCcm) * 7919u;
    for (;;) {
        sim::Wait w = sim::WaitReadable(fd, 100);
        if (w == sim::Wait::Stopped) return SessionEnd::Stopped;
        // A timeout just loops again. The 100 ms wait is what lets a stop request be noticed while
        // the link is idle.
        if (w == sim::Wait::Timeout) continue;
        ssize_t r = recv(fd, bufRead, sizeof bufRead, 0);
        // Interrupted or would-block reads are retried. A result of 0, or any other error, ends
        // the session.
        if (r < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (r <= 0) {
            Say(opt, "connection closed by server%s%s", r < 0 ? ": " : "", r < 0 ? std::strerror(errno) : "");
            return SessionEnd::ClosedByServer;
        }
        rx.insert(rx.end(), bufRead, bufRead + r);

        while (auto req = FindRequest(rx.data(), rx.size())) {
            // Erases the skipped bytes in front of the frame along with the frame itself.
            rx.erase(rx.begin(), rx.begin() + static_cast<std::ptrdiff_t>(req->nOffset + req->nLength));
            if (req->byCode != kCmdPoll) {
                Say(opt, "request code 0x%02x ignored", req->byCode);
                continue;
            }
            if (!Answer(fd, *req, opt, model, nGarbageState)) {
                if (sim::StopRequested()) return SessionEnd::Stopped;
                Say(opt, "connection closed by server while sending");
                return SessionEnd::ClosedByServer;
            }
            // Only answered polls count towards --disconnect-after; ignored codes do not.
            if (opt.nDisconnectAfter && ++nAnswered >= opt.nDisconnectAfter) {
                Say(opt, "disconnecting after %ld requests", nAnswered);
                return SessionEnd::DroppedByUs;
            }
        }
        // When more than two frames' worth of bytes holds no request, only the newest kMaxFrame
        // bytes are kept, so a frame still arriving at the tail survives.
        if (rx.size() > 2 * kMaxFrame) rx.erase(rx.begin(), rx.end() - static_cast<std::ptrdiff_t>(kMaxFrame));
    }
}

}  // namespace ccmsim
