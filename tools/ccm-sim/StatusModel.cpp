/*
 * Keeps a status payload for each of the kNumScm SCMs and changes it over time. The constructor
 * fills each payload from the file, or from the flag and the repeating pattern, masked by the site
 * configuration when one is given. For replays any state-change rounds that are due before
 * returning the requested payload. Step flips about a quarter of the animated devices between free
 * and parked codes, keeping each byte's high nibble.
 */
#include "StatusModel.h"

namespace ccmsim {

namespace {
constexpr size_t kFirstUsm = 1;    // offset of USM identity 1
constexpr size_t kFirstLgm = 128;  // offset of LGM identity 129
constexpr size_t kEndDev = 255;

void FillPattern(Payload& buf, const std::vector<uint8_t>& pattern, const ScmDevices* pDev)
{
    for (size_t i = 0; i < static_cast<size_t>(kNumDev); ++i) {
        // The pattern is never empty here, because the constructor adds a 1 when none was given.
        // For example, pattern {1,2} gives USM 1 = 1, USM 2 = 2 and USM 3 = 1.
        uint8_t byState = pattern[i % pattern.size()];
        buf[kFirstUsm + i] = (!pDev || pDev->bUsm[i]) ? byState : 0;
        buf[kFirstLgm + i] = (!pDev || pDev->bLgm[i]) ? byState : 0;
    }
}

uint64_t SplitMix(uint64_t& n)
{
    uint64_t z = (n += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}
}  // namespace

CStatusModel::CStatusModel(const StatusSettings& settings, const std::optional<SiteConfig>& cfg, Clock::time_point tStart)
    : m_settings(settings), m_cfg(cfg), m_nRng(settings.nSeed)
{
    // The default single value 1 keeps the modulo in FillPattern from dividing by zero.
    if (m_settings.pattern.empty()) m_settings.pattern.push_back(1);
    for (int s = 0; s < kNumScm; ++s) {
        Payload& buf = m_scm[s];
        if (m_settings.filePayload) {
            buf = *m_settings.filePayload;
            continue;
        }
        buf[0] = m_settings.byFlag;
        FillPattern(buf, m_settings.pattern, m_cfg ? &m_cfg->scm[s] : nullptr);
    }
    // m_other serves SCM numbers outside 1..kNumScm and is filled without the site mask.
    if (m_settings.filePayload) {
        m_other = *m_settings.filePayload;
    } else {
        m_other[0] = m_settings.byFlag;
        FillPattern(m_other, m_settings.pattern, nullptr);
    }
    // The first round falls due dChangeSec after tStart. With dChangeSec 0, For never steps.
    m_tNext = tStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(m_settings.dChangeSec));
}

bool CStatusModel::Animated(int idxScm, size_t nOffset) const
{
    // Without a site configuration, every device slot is animated.
    if (!m_cfg) return true;
    const ScmDevices& dev = m_cfg->scm[idxScm];
    // Offsets 1..127 are USMs and 128..254 are LGMs. For example, offset 130 is LGM 131, which is
    // index 2 in bLgm.
    return nOffset < kFirstLgm ? dev.bUsm[nOffset - kFirstUsm] : dev.bLgm[nOffset - kFirstLgm];
}

void CStatusModel::Step()
{
    static const uint8_t kFree[] = {1, 4};
    static const uint8_t kParked[] = {2, 3, 5, 6};
    for (int s = 0; s < kNumScm; ++s) {
        for (size_t nOff = kFirstUsm; nOff < kEndDev; ++nOff) {
            if (!Animated(s, nOff)) continue;
            uint64_t r = SplitMix(m_nRng);
            // r has both low bits zero for one value in four.
            if ((r & 3) != 0) continue;  // about one device in four changes per round
            uint8_t& by = m_scm[s][nOff];
            uint8_t byState = by & 0x0F;
            bool bFree = byState == 1 || byState == 4;
            // The bits from 8 up pick the new code. Only the low nibble is treated as the state;
            // the high nibble is kept. For example, 0x31, which is free, can become 0x32, 0x33,
            // 0x35 or 0x36.
            uint8_t byNew = bFree ? kParked[(r >> 8) % 4] : kFree[(r >> 8) % 2];
            by = static_cast<uint8_t>((by & 0xF0) | byNew);
        }
    }
}

const Payload& CStatusModel::For(int nScm, Clock::time_point tNow)
{
    if (m_settings.dChangeSec > 0) {
        auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(m_settings.dChangeSec));
        // A period too short to represent becomes one clock tick, so each round moves m_tNext
        // forward.
        if (period <= Clock::duration::zero()) period = Clock::duration(1);
        // Catch up round by round, but never spend long after a long idle spell.
        for (int nRounds = 0; tNow >= m_tNext; ++nRounds) {
            // After 64 rounds, the remaining due rounds are dropped and the schedule restarts from
            // tNow.
            if (nRounds == 64) {
                m_tNext = tNow + period;
                break;
            }
            Step();
            m_tNext += period;
        }
    }
    return (nScm >= 1 && nScm <= kNumScm) ? m_scm[nScm - 1] : m_other;
}

}  // namespace ccmsim
