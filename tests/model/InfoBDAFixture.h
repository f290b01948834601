#pragma once
// Small drawing tables built in memory for the drawing-file tests, and the
// routes by which a file written beside a site file gets its name.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "model/InfoBDA.h"
#include "model/SiteFiles.h"

inline void SetLe32(std::vector<unsigned char>& b, size_t off, int32_t v)
{
    for (int i = 0; i < 4; ++i) b[off + i] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i));
}

inline void WriteBytes(const std::string& strPath, const std::vector<unsigned char>& b)
{
    std::ofstream(strPath, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

// One base drawing "B1F" in slot 0 with one sub-drawing in slot 1 (and a
// freed slot 2 that keeps its name); slot 0 holds 3 placements in an array
// of 256 whose spare records carry leftovers.
inline void BuildSmallTable(InfoBDAHeader& h)
{
    FreeInfoBDA(h);
    GrowBDIArray(h);
    h.nMainBDI = 1;
    h.nSubBDI[0] = 1;
    h.idxSlotMain[0] = 0;
    h.idxSlotSub[0][0] = 1;
    h.idxSlotSub[5][7] = 2;  // stale entry beyond the counts
    h.nSlotUsed = 2;
    BDInfo& b0 = h.pBDI[0];
    b0.bUse = 1;
    std::strcpy(b0.szName, "B1F \xC1\xD6\xC2\xF7\xC0\xE5");  // "주차장"
    std::strcpy(b0.szImgFilePath, "/srv/plans/b1f.png");
    b0.szName[200] = 'x';  // bytes after the NUL travel too
    BDInfo& b1 = h.pBDI[1];
    b1.bUse = 1;
    std::strcpy(b1.szName, "B1F-east");
    BDInfo& b2 = h.pBDI[2];
    std::strcpy(b2.szName, "deleted");
    GrowDIArray(b0);
    b0.nDI = 3;
    for (int i = 0; i < 3; ++i) {
        DIInfo& d = b0.pDI[i];
        d.byKind = static_cast<uint8_t>(i == 2 ? DI_KIND_LGM : DI_KIND_USM);
        d.idxCCM = 2;
        d.idxSCM = static_cast<uint8_t>(13 + i % 2);
        d.idxDev = static_cast<uint8_t>(i == 2 ? 200 : 4 + i);  // 200: beyond the tables, kept
        d.nWidth = 32;
        d.nHeight = static_cast<int16_t>(16 + i);
        d.nAngle = static_cast<int16_t>(30 * i);
        d.nX = static_cast<int16_t>(-100 + 1000 * i);
        d.nY = 50;
        d.ptDI[1] = {-2, 300};
        d.byReserved[0] = 0xAB;
        d.bLongTerm = 1;
        d.byLTDays = 200;
        d.byLTHours = 23;
        d.byLTMinutes = 59;
        d.bSelected = static_cast<uint8_t>(i == 1);
        d.byReserved2 = 0xCD;
    }
    b0.pDI[100].nX = 1234;  // leftover beyond nDI
}

// Every way a new file (a save, a kept copy) gets its name, each made by
// failing one system call as the file system or the user would: unnamed
// and named through its descriptor (as root), or through /proc/self/fd (a
// user without CAP_DAC_READ_SEARCH); or under a temporary name where the
// file system has no unnamed files (each errno that says so), and renamed
// without replacing where it has no hard links either (FAT, exFAT, SMB).
struct WriteRoute {
    const char* pszName;
    SiteFileFaults faults;
};
inline const WriteRoute kWriteRoutes[] = {
    {"unnamed, linked by descriptor", {}},
    {"unnamed, linked through /proc/self/fd", {.nLinkEmptyPath = ENOENT}},
    {"temporary name (O_TMPFILE: EOPNOTSUPP)", {.nTmpFileOpen = EOPNOTSUPP}},
    {"temporary name (O_TMPFILE: EISDIR)", {.nTmpFileOpen = EISDIR}},
    {"temporary name (O_TMPFILE: EINVAL)", {.nTmpFileOpen = EINVAL}},
    {"temporary name, no hard links (link: EPERM)", {.nTmpFileOpen = EOPNOTSUPP, .nLink = EPERM}},
};

// Writes take the route for the guard's life.
class CWriteRouteGuard {
public:
    explicit CWriteRouteGuard(const WriteRoute& route) { g_siteFileFaults = route.faults; }
    ~CWriteRouteGuard() { g_siteFileFaults = {}; }
    CWriteRouteGuard(const CWriteRouteGuard&) = delete;
    CWriteRouteGuard& operator=(const CWriteRouteGuard&) = delete;
};
