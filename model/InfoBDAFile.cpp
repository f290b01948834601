// Byte-exact reading and writing of "InfoBDA.dat": little-endian, field by
// field, never a dump of an in-memory struct.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "model/DrawingLock.h"
#include "model/InfoBDA.h"
#include "model/KeptAccess.h"
#include "model/SiteFiles.h"
#include "platform/Cp949.h"
#include "platform/SystemErrorText.h"

namespace {

// ---- little-endian field access -------------------------------------------

inline void Put8(uint8_t*& p, uint8_t v) { *p++ = v; }
inline void Put16(uint8_t*& p, int16_t v)
{
    const auto u = static_cast<uint16_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p += 2;
}
inline void Put32(uint8_t*& p, int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
    p += 4;
}
inline void PutBytes(uint8_t*& p, const void* pSrc, size_t n)
{
    std::memcpy(p, pSrc, n);
    p += n;
}

inline uint8_t Get8(const uint8_t*& p) { return *p++; }
inline int16_t Get16(const uint8_t*& p)
{
    const auto u = static_cast<uint16_t>(p[0] | (p[1] << 8));
    p += 2;
    return static_cast<int16_t>(u);
}
inline int32_t Get32(const uint8_t*& p)
{
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
    p += 4;
    return static_cast<int32_t>(u);
}
inline void GetBytes(const uint8_t*& p, void* pDst, size_t n)
{
    std::memcpy(pDst, p, n);
    p += n;
}

// ---- the three blocks -----------------------------------------------------

void WriteHeader(uint8_t* p, const InfoBDAHeader& h)
{
    Put32(p, h.nMainBDI);
    for (int32_t v : h.nSubBDI) Put32(p, v);
    for (int32_t v : h.idxSlotMain) Put32(p, v);
    for (const auto& row : h.idxSlotSub)
        for (int32_t v : row) Put32(p, v);
    Put32(p, h.nSlotUsed);
    Put32(p, h.nSlotAlloc);
    Put32(p, 0);  // run-time record-array slot
}

void ReadHeader(const uint8_t* p, InfoBDAHeader& h)
{
    h.nMainBDI = Get32(p);
    for (int32_t& v : h.nSubBDI) v = Get32(p);
    for (int32_t& v : h.idxSlotMain) v = Get32(p);
    for (auto& row : h.idxSlotSub)
        for (int32_t& v : row) v = Get32(p);
    h.nSlotUsed = Get32(p);
    h.nSlotAlloc = Get32(p);
    h.pBDI = nullptr;  // the stored slot means nothing
}

void WriteRecord(uint8_t* p, const BDInfo& r)
{
    Put32(p, r.bUse);
    PutBytes(p, r.szName, sizeof(r.szName));
    PutBytes(p, r.szImgFilePath, sizeof(r.szImgFilePath));
    Put32(p, 0);  // tree item (run-time)
    Put32(p, 0);  // view (run-time)
    Put32(p, r.nDI);
    Put32(p, r.nDIAlloc);
    Put32(p, 0);  // placement array (run-time)
}

void ReadRecord(const uint8_t* p, BDInfo& r)
{
    r.bUse = Get32(p);
    GetBytes(p, r.szName, sizeof(r.szName));
    GetBytes(p, r.szImgFilePath, sizeof(r.szImgFilePath));
    p += 8;  // tree item and view slots
    r.nDI = Get32(p);
    r.nDIAlloc = Get32(p);
    r.hTreeItem = nullptr;
    r.pView = nullptr;
    r.pDI = nullptr;
}

void PutCorners(uint8_t*& p, const PT16 (&pt)[4])
{
    for (const PT16& c : pt) {
        Put16(p, c.x);
        Put16(p, c.y);
    }
}

void GetCorners(const uint8_t*& p, PT16 (&pt)[4])
{
    for (PT16& c : pt) {
        c.x = Get16(p);
        c.y = Get16(p);
    }
}

void WritePlacement(uint8_t* p, const DIInfo& d)
{
    Put8(p, d.byKind);
    Put8(p, d.idxCCM);
    Put8(p, d.idxSCM);
    Put8(p, d.idxDev);
    Put16(p, d.nWidth);
    Put16(p, d.nHeight);
    Put16(p, d.nAngle);
    Put16(p, d.nX);
    Put16(p, d.nY);
    PutCorners(p, d.ptDI);
    PutCorners(p, d.ptDISel);
    PutCorners(p, d.ptDIOut);
    PutBytes(p, d.byReserved, sizeof(d.byReserved));
    Put8(p, d.bLongTerm);
    Put8(p, d.byLTDays);
    Put8(p, d.byLTHours);
    Put8(p, d.byLTMinutes);
    Put8(p, d.bSelected);
    Put8(p, d.byReserved2);
}

void ReadPlacement(const uint8_t* p, DIInfo& d)
{
    d.byKind = Get8(p);
    d.idxCCM = Get8(p);
    d.idxSCM = Get8(p);
    d.idxDev = Get8(p);
    d.nWidth = Get16(p);
    d.nHeight = Get16(p);
    d.nAngle = Get16(p);
    d.nX = Get16(p);
    d.nY = Get16(p);
    GetCorners(p, d.ptDI);
    GetCorners(p, d.ptDISel);
    GetCorners(p, d.ptDIOut);
    GetBytes(p, d.byReserved, sizeof(d.byReserved));
    d.bLongTerm = Get8(p);
    d.byLTDays = Get8(p);
    d.byLTHours = Get8(p);
    d.byLTMinutes = Get8(p);
    d.bSelected = Get8(p);
    d.byReserved2 = Get8(p);
}

// ---- trust checks ---------------------------------------------------------

bool IsSlot(int32_t idxSlot, int32_t nSlotAlloc) { return idxSlot >= 0 && idxSlot < nSlotAlloc; }

// Counts within their limits and every slot a position names below the
// capacity; otherwise nothing in the file can be relied on.
InfoBDAReject CheckHeader(const InfoBDAHeader& h)
{
    if (h.nSlotAlloc < 0 || h.nSlotAlloc > MAX_SLOT) return INFOBDA_BAD_COUNT;
    if (h.nSlotUsed < 0 || h.nSlotUsed > h.nSlotAlloc) return INFOBDA_BAD_COUNT;
    if (h.nMainBDI < 0 || h.nMainBDI > MAX_MAIN_BDI) return INFOBDA_BAD_COUNT;
    for (int32_t k = 0; k < h.nMainBDI; ++k)
        if (h.nSubBDI[k] < 0 || h.nSubBDI[k] > MAX_SUB_BDI) return INFOBDA_BAD_COUNT;
    for (int32_t k = 0; k < h.nMainBDI; ++k) {
        if (!IsSlot(h.idxSlotMain[k], h.nSlotAlloc)) return INFOBDA_BAD_SLOT;
        for (int32_t j = 0; j < h.nSubBDI[k]; ++j)
            if (!IsSlot(h.idxSlotSub[k][j], h.nSlotAlloc)) return INFOBDA_BAD_SLOT;
    }
    return INFOBDA_TAKEN;
}

bool IsRecordTrustworthy(const BDInfo& r)
{
    return r.nDIAlloc >= 0 && r.nDIAlloc <= MAX_DI && r.nDI >= 0 && r.nDI <= r.nDIAlloc;
}

// INFOBDA_TAKEN when all n bytes came; nShort when the file ended first.
InfoBDAReject ReadExact(FILE* fp, void* pBuf, size_t n, InfoBDAReject nShort)
{
    if (n == 0 || std::fread(pBuf, 1, n, fp) == n) return INFOBDA_TAKEN;
    return std::ferror(fp) ? INFOBDA_READ_ERROR : nShort;
}

// Bytes left from the current position, or -1 when the stream cannot tell.
int64_t BytesLeft(FILE* fp)
{
    const long nPos = std::ftell(fp);
    if (nPos < 0 || std::fseek(fp, 0, SEEK_END) != 0) return -1;
    const long nEnd = std::ftell(fp);
    if (nEnd < 0 || std::fseek(fp, nPos, SEEK_SET) != 0) return -1;
    return static_cast<int64_t>(nEnd) - nPos;
}

void DeleteLoaded(InfoBDAHeader& h)
{
    if (h.pBDI) {
        for (int32_t i = 0; i < h.nSlotAlloc; ++i) delete[] h.pBDI[i].pDI;
        delete[] h.pBDI;
    }
    h.pBDI = nullptr;
}

// Reads the whole file into h (which owns nothing yet); anything but
// INFOBDA_TAKEN rejects it.
InfoBDAReject ReadAll(FILE* fp, InfoBDAHeader& h)
{
    std::vector<uint8_t> buf(INFOBDA_HEADER_BYTES);
    InfoBDAReject nReject = ReadExact(fp, buf.data(), buf.size(), INFOBDA_SHORT_HEADER);
    if (nReject != INFOBDA_TAKEN) return nReject;
    ReadHeader(buf.data(), h);
    if ((nReject = CheckHeader(h)) != INFOBDA_TAKEN) return nReject;
    if (h.nSlotAlloc == 0) return INFOBDA_TAKEN;

    const size_t nRecBytes = INFOBDA_RECORD_BYTES * static_cast<size_t>(h.nSlotAlloc);
    const int64_t nLeft = BytesLeft(fp);
    if (nLeft >= 0 && nLeft < static_cast<int64_t>(nRecBytes)) return INFOBDA_SHORT_RECORDS;
    buf.resize(nRecBytes);
    if ((nReject = ReadExact(fp, buf.data(), nRecBytes, INFOBDA_SHORT_RECORDS)) != INFOBDA_TAKEN) return nReject;

    h.pBDI = new (std::nothrow) BDInfo[h.nSlotAlloc]();
    if (!h.pBDI) return INFOBDA_NO_MEMORY;
    int64_t nPlacementBytes = 0;
    for (int32_t i = 0; i < h.nSlotAlloc; ++i) {
        BDInfo& r = h.pBDI[i];
        ReadRecord(buf.data() + INFOBDA_RECORD_BYTES * i, r);
        if (!IsRecordTrustworthy(r)) return INFOBDA_BAD_PLACEMENT_COUNT;
        nPlacementBytes += static_cast<int64_t>(INFOBDA_PLACEMENT_BYTES) * r.nDIAlloc;
    }
    // Refuse a file too short for its placements before allocating them.
    if (nLeft >= 0 && nLeft - static_cast<int64_t>(nRecBytes) < nPlacementBytes) return INFOBDA_SHORT_PLACEMENTS;

    for (int32_t i = 0; i < h.nSlotAlloc; ++i) {
        BDInfo& r = h.pBDI[i];
        if (r.nDIAlloc <= 0) continue;
        const size_t nBytes = INFOBDA_PLACEMENT_BYTES * static_cast<size_t>(r.nDIAlloc);
        buf.resize(nBytes);
        if ((nReject = ReadExact(fp, buf.data(), nBytes, INFOBDA_SHORT_PLACEMENTS)) != INFOBDA_TAKEN) return nReject;
        r.pDI = new (std::nothrow) DIInfo[r.nDIAlloc]();
        if (!r.pDI) return INFOBDA_NO_MEMORY;
        for (int32_t j = 0; j < r.nDIAlloc; ++j)
            ReadPlacement(buf.data() + INFOBDA_PLACEMENT_BYTES * j, r.pDI[j]);
    }
    return INFOBDA_TAKEN;
}

// Swaps the loaded content into the destination under the lock, then frees
// what the destination held.
void Install(InfoBDAHeader& iBDA, InfoBDAHeader& hNew)
{
    InfoBDAHeader* pOld = new InfoBDAHeader;
    {
        CDrawingDataLock lock;
        std::memcpy(pOld, &iBDA, sizeof(iBDA));
        std::memcpy(&iBDA, &hNew, sizeof(iBDA));
    }
    DeleteLoaded(*pOld);
    delete pOld;
}

bool WriteAll(FILE* fp, const InfoBDAHeader& h)
{
    std::vector<uint8_t> buf(INFOBDA_HEADER_BYTES);
    WriteHeader(buf.data(), h);
    if (std::fwrite(buf.data(), 1, buf.size(), fp) != buf.size()) return false;
    if (h.nSlotAlloc <= 0 || !h.pBDI) return true;

    buf.assign(INFOBDA_RECORD_BYTES * static_cast<size_t>(h.nSlotAlloc), 0);
    for (int32_t i = 0; i < h.nSlotAlloc; ++i)
        WriteRecord(buf.data() + INFOBDA_RECORD_BYTES * i, h.pBDI[i]);
    if (std::fwrite(buf.data(), 1, buf.size(), fp) != buf.size()) return false;

    for (int32_t i = 0; i < h.nSlotAlloc; ++i) {
        const BDInfo& r = h.pBDI[i];
        if (r.nDIAlloc <= 0) continue;
        buf.assign(INFOBDA_PLACEMENT_BYTES * static_cast<size_t>(r.nDIAlloc), 0);
        // A record without its array (never made by this system) is written
        // as zeroed placements so the file keeps the length its counts call for.
        if (r.pDI)
            for (int32_t j = 0; j < r.nDIAlloc; ++j)
                WritePlacement(buf.data() + INFOBDA_PLACEMENT_BYTES * j, r.pDI[j]);
        if (std::fwrite(buf.data(), 1, buf.size(), fp) != buf.size()) return false;
    }
    return true;
}

// The operator's reason for a failed save, in code page 949: what could not
// be done and the system's error, both in Korean.
std::string SaveErrorText(const char* pszWhatUtf8, int nErrno)
{
    std::string strCp949;
    Utf8ToCp949(std::string(pszWhatUtf8) + ": " + SystemErrorText(nErrno), strCp949);
    return strCp949;
}

}  // namespace

int LoadInfoBDAStream(FILE* fp, InfoBDAHeader& iBDA, InfoBDAReject* pnReject)
{
    auto pNew = std::make_unique<InfoBDAHeader>();
    std::memset(pNew.get(), 0, sizeof(InfoBDAHeader));
    const InfoBDAReject nReject = fp ? ReadAll(fp, *pNew) : INFOBDA_MISSING;
    if (pnReject) *pnReject = nReject;
    if (nReject != INFOBDA_TAKEN) {
        DeleteLoaded(*pNew);
        FreeInfoBDA(iBDA);
        return 0;
    }
    Install(iBDA, *pNew);
    return 1;
}

int LoadInfoBDAFd(int fd, InfoBDAHeader& iBDA, InfoBDAReject* pnReject)
{
    // The stream reads through its own duplicate; the caller keeps fd.
    const int fdStream = dup(fd);
    FILE* fp = fdStream >= 0 ? fdopen(fdStream, "rb") : nullptr;
    if (!fp && fdStream >= 0) close(fdStream);
    if (fp && std::fseek(fp, 0, SEEK_SET) != 0) {
        std::fclose(fp);
        fp = nullptr;
    }
    const int nResult = LoadInfoBDAStream(fp, iBDA, pnReject);
    if (fp) std::fclose(fp);
    else if (pnReject) *pnReject = INFOBDA_READ_ERROR;
    return nResult;
}

int LoadInfoBDAFile(const char* pszPath, InfoBDAHeader& iBDA, InfoBDAReject* pnReject)
{
    const OpenedFile file = OpenRegularFile(pszPath);
    if (file.fd >= 0) {
        const int nResult = LoadInfoBDAFd(file.fd, iBDA, pnReject);
        close(file.fd);
        return nResult;
    }
    FreeInfoBDA(iBDA);
    if (pnReject) *pnReject = InfoBDARejectOfOpen(file);
    return 0;
}

InfoBDAReject InfoBDARejectOfOpen(const OpenedFile& file)
{
    if (file.fd >= 0) return INFOBDA_TAKEN;
    if (file.kind != FileKind::Regular) return INFOBDA_NOT_REGULAR;
    if (file.nErrno == ENOENT || file.nErrno == ENOTDIR) return INFOBDA_MISSING;
    return INFOBDA_CANNOT_OPEN;
}

int SaveInfoBDAFile(const char* pszPath, const InfoBDAHeader& iBDA, std::string* pstrError)
{
    // A linked InfoBDA.dat stays a link: the file it leads to is replaced,
    // with the new file made in that file's folder so the rename stays on
    // one file system.
    std::string strFile;
    if (!ResolveLinks(pszPath, &strFile)) {
        if (pstrError) *pstrError = SaveErrorText("InfoBDA.dat 링크를 따라가지 못했습니다", errno);
        return 0;
    }
    const char* const pszReplaceFailed = "InfoBDA.dat 를 새 파일로 바꾸지 못했습니다";
    struct stat st;
    const bool bOld = stat(strFile.c_str(), &st) == 0;
    // Only a file is ever replaced: a pipe or a device the name leads to
    // (as root, a device node would go) stays. A folder fails at the rename.
    if (bOld && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        if (pstrError) {
            Utf8ToCp949(std::string(pszReplaceFailed) + ": " + NotRegularFileText(FileKindOfMode(st.st_mode)),
                        *pstrError);
        }
        return 0;
    }
    const bool bOldFile = bOld && S_ISREG(st.st_mode);
    // The file itself must let the saver write it: replacing it takes only
    // the folder's permission, which would let a saver who may only read
    // the file (by its mode or its access list) take it over. Root may
    // write any file.
    if (bOldFile && faccessat(AT_FDCWD, strFile.c_str(), W_OK, AT_EACCESS) != 0) {
        if (pstrError) *pstrError = SaveErrorText(pszReplaceFailed, errno);
        return 0;
    }

    CKeptAccess access(CKeptAccess::SAVE);
    if (bOldFile) access.TakeFrom(strFile, st);
    CNewSiteFile file;
    if (file.Create(strFile, 0600) < 0) {
        if (pstrError) *pstrError = SaveErrorText("InfoBDA.dat 옆에 새 파일을 만들지 못했습니다", errno);
        return 0;
    }
    access.GiveOwnerAndGroup(file.Fd());
    const bool bWritten = WriteInfoBDAFd(file.Fd(), iBDA) != 0;
    // Where the file system keeps no permissions the save goes on without them.
    if (bWritten) access.GiveAttributesAndMode(file.Fd());
    if (!bWritten || !file.Sync()) {
        if (pstrError) *pstrError = SaveErrorText("새 파일에 쓰지 못했습니다", errno);
        return 0;
    }
    if (!file.Replace()) {
        if (pstrError) *pstrError = SaveErrorText(pszReplaceFailed, errno);
        return 0;
    }
    access.LogNotKept();
    return 1;
}

int WriteInfoBDAFd(int fd, const InfoBDAHeader& iBDA)
{
    // The stream writes through its own duplicate, so fd stays the
    // caller's; the first failure's error is the one reported.
    const int fdStream = dup(fd);
    FILE* fp = fdStream >= 0 ? fdopen(fdStream, "wb") : nullptr;
    if (!fp) {
        const int nErr = errno;
        if (fdStream >= 0) close(fdStream);
        errno = nErr;
        return 0;
    }
    bool bOk = WriteAll(fp, iBDA) && std::fflush(fp) == 0;
    const int nErr = errno;
    if (std::fclose(fp) != 0 && bOk) return 0;
    errno = nErr;
    return bOk ? 1 : 0;
}
