/*
 * Reads a site's configuration text into SiteConfig one line at a time. Lines starting with USM,
 * LGM or SCM switch how the following lines are read. A line in the SCM section chooses which SCM
 * the later USM and LGM lines belong to. Lines that do not scan, or whose identity is out of
 * range, are skipped without an error.
 */
#include "SiteConfig.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace ccmsim {

namespace {
enum class Section { Usm, Lgm, Scm };
}

bool LoadSiteConfig(const std::string& strPath, int nCcm, SiteConfig& cfg, std::string& strErr)
{
    std::string strFile = strPath;
    struct stat st {};
    // A directory is resolved to DebugData_CCM<n>.txt inside it. If stat fails, the path is used
    // as given.
    if (stat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        strFile = strPath + "/DebugData_CCM" + std::to_string(nCcm) + ".txt";

    FILE* fp = std::fopen(strFile.c_str(), "r");
    if (!fp) {
        strErr = strFile + ": " + std::strerror(errno);
        return false;
    }
    // Resetting before reading keeps no entries from an earlier load.
    cfg = SiteConfig{};
    Section sec = Section::Usm;
    // Devices listed before any SCM line are assigned to SCM 1, which is index 0.
    int idxScm = 0;
    // Lines longer than the buffer are read as several lines, as the server does.
    char szLine[1024];
    while (std::fgets(szLine, 1023, fp)) {
        if (std::strncmp(szLine, "USM", 3) == 0) { sec = Section::Usm; continue; }
        if (std::strncmp(szLine, "LGM", 3) == 0) { sec = Section::Lgm; continue; }
        if (std::strncmp(szLine, "SCM", 3) == 0) { sec = Section::Scm; continue; }
        int nId = 0, nSerial = 0, nSkip = 0, nLink = 0, nDist = 0, nAmp = 0, nSns = 0, nTx = 0;
        switch (sec) {
        case Section::Usm:
            // A USM line counts only if all eight fields scan, but only its identity is kept.
            if (std::sscanf(szLine, "%3d %8d %d %3d %3d %3d %2d %2d", &nId, &nSerial, &nSkip, &nLink, &nDist, &nAmp, &nSns, &nTx) == 8
                && nId >= 1 && nId <= kNumDev)
                cfg.scm[idxScm].bUsm[nId - 1] = true;
            break;
        case Section::Lgm:
            if (std::sscanf(szLine, "%3d %8d %d", &nId, &nSerial, &nSkip) == 3 && nId >= 129 && nId <= 255)
                cfg.scm[idxScm].bLgm[nId - 129] = true;
            break;
        case Section::Scm:
            if (std::sscanf(szLine, "%3d", &nId) == 1 && nId >= 1 && nId <= kNumScm) {
                idxScm = nId - 1;
                cfg.scm[idxScm].bUse = true;
            }
            break;
        }
    }
    std::fclose(fp);
    return true;
}

}  // namespace ccmsim
