#pragma once
// Which SCMs, sensors and guidance units stand behind one controller, read
// from the site's configuration text "DebugData_CCM<n>.txt" with the same
// line rules the server applies, so the simulator animates exactly the
// devices the server shows.
#include <array>
#include <string>

namespace ccmsim {

constexpr int kNumScm = 15;
constexpr int kNumDev = 127;

struct ScmDevices {
    bool bUse = false;                    // an SCM line named it
    std::array<bool, kNumDev> bUsm{};     // by USM identity - 1
    std::array<bool, kNumDev> bLgm{};     // by LGM identity - 129
};

struct SiteConfig {
    std::array<ScmDevices, kNumScm> scm{};
};

// strPath is the text itself, or a directory holding DebugData_CCM<nCcm>.txt.
// Returns false with a reason when the text cannot be read.
bool LoadSiteConfig(const std::string& strPath, int nCcm, SiteConfig& cfg, std::string& strErr);

}  // namespace ccmsim
