#pragma once
// The status payload the simulated controller reports for each SCM: byte 0
// the SCM flag byte, bytes 1..127 the sensors (offset = identity), bytes
// 128..254 the guidance units (offset = identity - 1), the rest unused.
// Optionally the device states move on a timer, between free (1, 4) and
// parked (2, 3, 5, 6), so a demonstration shows markers and counts changing.
#include "CcmFrame.h"
#include "SiteConfig.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace ccmsim {

using Payload = std::array<uint8_t, kPayloadSize>;
using Clock = std::chrono::steady_clock;

struct StatusSettings {
    std::vector<uint8_t> pattern{1};     // repeated over the devices of an SCM
    std::optional<Payload> filePayload;  // used as it stands instead of the pattern
    uint8_t byFlag = 0;
    double dChangeSec = 0;               // 0 = states never change
    uint64_t nSeed = 1;
};

class CStatusModel {
public:
    CStatusModel(const StatusSettings& settings, const std::optional<SiteConfig>& cfg, Clock::time_point tStart);

    // The payload for SCM number nScm (1..15) as of tNow. Other numbers get
    // the pattern over every device.
    const Payload& For(int nScm, Clock::time_point tNow);

    // One round of state changes; public so a test or a caller can force it.
    void Step();

private:
    bool Animated(int idxScm, size_t nOffset) const;

    StatusSettings m_settings;
    std::optional<SiteConfig> m_cfg;
    std::array<Payload, kNumScm> m_scm{};
    Payload m_other{};
    Clock::time_point m_tNext;
    uint64_t m_nRng;
};

}  // namespace ccmsim
