// ccm-sim: a stand-in for one CCM controller, for tests and demonstrations.
#include "CcmOptions.h"
#include "CcmSession.h"
#include "SiteConfig.h"
#include "SimNet.h"
#include "StatusModel.h"

#include <cstdio>
#include <fstream>
#include <iterator>

using namespace ccmsim;

namespace {
// Reads at most one byte beyond kPayloadSize, so an over-long file is rejected without reading it
// whole.
bool LoadPayloadFile(const std::string& strPath, Payload& payload, std::string& strErr)
{
    std::ifstream in(strPath, std::ios::binary);
    if (!in) return strErr = strPath + ": cannot open", false;
    std::vector<char> bytes;
    bytes.reserve(kPayloadSize + 1);
    char c;
    while (bytes.size() <= kPayloadSize && in.get(c)) bytes.push_back(c);
    if (bytes.size() > kPayloadSize) return strErr = strPath + ": longer than 890 bytes", false;
    // Zero-filling first means a shorter file leaves the rest of the payload zero, and an empty
    // file gives an all-zero payload.
    payload.fill(0);
    std::copy(bytes.begin(), bytes.end(), payload.begin());
    return true;
}
}  // namespace

int main(int argc, char** argv)
{
    CcmOptions opt;
    std::string strErr;
    // Help ends with 0 and bad arguments with 2; unreadable files below end with 1.
    switch (ParseCcmOptions(argc, argv, opt, strErr)) {
    case ParseResult::Help: PrintCcmHelp(stdout); return 0;
    case ParseResult::Error:
        std::fprintf(stderr, "ccm-sim: %s (see --help)\n", strErr.c_str());
        return 2;
    case ParseResult::Run: break;
    }

    if (!opt.strFile.empty()) {
        Payload payload{};
        if (!LoadPayloadFile(opt.strFile, payload, strErr)) {
            std::fprintf(stderr, "ccm-sim: %s\n", strErr.c_str());
            return 1;
        }
        // This must be set before the model is made at the next step, because the model keeps its
        // own StatusSettings.
        opt.status.filePayload = payload;
    }
    std::optional<SiteConfig> cfg;
    if (!opt.strConfig.empty()) {
        SiteConfig site;
        if (!LoadSiteConfig(opt.strConfig, opt.nCcm, site, strErr)) {
            std::fprintf(stderr, "ccm-sim: %s\n", strErr.c_str());
            return 1;
        }
        cfg = site;
    }

    sim::InstallStopHandlers();
    // The model is made once, outside the loop, so its state and change timer carry over across
    // reconnections.
    CStatusModel model(opt.status, cfg, Clock::now());
    bool bReportFailure = true;
    while (!sim::StopRequested()) {
        int fd = sim::ConnectTcp(opt.strHost, opt.Port(), strErr);
        if (fd < 0) {
            // Once per run of failures, so waiting for a server does not flood the output.
            if (bReportFailure)
                Say(opt, "cannot connect to %s:%d (%s), retrying every %d ms", opt.strHost.c_str(), opt.Port(), strErr.c_str(), opt.nRetryMs);
            bReportFailure = false;
            sim::SleepUnlessStopped(opt.nRetryMs);
            continue;
        }
        // After a successful connect, the next run of failures is reported once again.
        bReportFailure = true;
        Say(opt, "connected to %s:%d", opt.strHost.c_str(), opt.Port());
        SessionEnd end = RunSession(fd, opt, model);
        sim::CloseFd(fd);
        // The loop ends on a stop or when reconnecting was not asked for; otherwise it waits
        // nRetryMs before connecting again.
        if (end == SessionEnd::Stopped || !opt.bReconnect) break;
        sim::SleepUnlessStopped(opt.nRetryMs);
    }
    Say(opt, "stopped");
    return 0;
}
