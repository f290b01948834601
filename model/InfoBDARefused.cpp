/*
 * Keeps a refused drawing file by copying it beside itself, and builds the operator's message
 * about the refusal. KeepRefusedInfoBDA takes the refused file's access into CKeptAccess and
 * creates a new 0600 file. It gives that file owner and group, copies the bytes with pread, then
 * gives attributes and mode before publishing it under a "damaged" name. The path overload opens
 * the file first. RefusedInfoBDAMessage builds the UTF-8 text from the reason and the copy's
 * outcome, then converts it to code page 949.
 */
#include "model/InfoBDARefused.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "model/KeptAccess.h"
#include "model/SiteFiles.h"
#include "platform/Cp949.h"
#include "platform/SystemErrorText.h"

namespace {

// Copies bytes [0, nSize) of fdIn; what the file gained after it was
// opened, or what a file that never ends would still give, is not copied.
bool CopyAll(int fdIn, int64_t nSize, int fdOut)
{
    char buf[65536];
    for (int64_t nPos = 0; nPos < nSize;) {
        // Each read asks for at most one buffer: with nSize 100000 the first asks 65536 bytes and
        // the second 34464.
        const size_t nWant = static_cast<size_t>(std::min<int64_t>(nSize - nPos, sizeof(buf)));
        // pread reads at an explicit offset, so fdIn's own offset is neither used nor moved and
        // the copy always starts from byte 0.
        const ssize_t nRead = pread(fdIn, buf, nWant, static_cast<off_t>(nPos));
        if (nRead == 0) return true;  // the file shrank meanwhile: what is there is copied
        if (nRead < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than asked, so this repeats until the whole chunk is out,
        // retrying on EINTR.
        for (ssize_t nDone = 0; nDone < nRead;) {
            const ssize_t nWritten = write(fdOut, buf + nDone, static_cast<size_t>(nRead - nDone));
            if (nWritten < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            nDone += nWritten;
        }
        nPos += nRead;
    }
    return true;
}

std::string CopyErrorText(int nErrno)
{
    // Every name tried was taken: only the copy meets this.
    if (nErrno == EEXIST) return "쓸 수 있는 이름이 남아 있지 않습니다";
    return SystemErrorText(nErrno);
}

std::string ComposeMessage(InfoBDAReject nReject, FileKind kind, const std::string& strPath,
                           const std::string& strCopyPath, int nCopyErrno)
{
    // For a non-regular file the reason names what stands there, from kind, instead of the generic
    // text.
    const std::string strReason =
        nReject == INFOBDA_NOT_REGULAR ? NotRegularFileText(kind) + "." : std::string(InfoBDARejectText(nReject));
    std::string str = "도면 파일을 읽을 수 없어 도면 없이 시작합니다.\n파일: " + strPath + "\n이유: " + strReason + "\n\n";
    if (nReject == INFOBDA_NOT_REGULAR) {
        // Nothing to keep, and a save never replaces it: it must be moved
        // away by hand before the drawing settings can be saved.
        str += "일반 파일이 아니므로 복사본은 만들지 않았습니다.\n이것을 치우기 전에는 배경 도면 설정을 "
               "저장할 수 없습니다.";
    } else if (!strCopyPath.empty()) {
        str += "원래 파일과 똑같은 복사본을 다음 위치에 보관했습니다:\n" + strCopyPath +
               "\n배경 도면 설정을 닫으면 원래 파일은 새 내용으로 바뀌지만 복사본은 그대로 남습니다.";
    } else {
        str += "이 파일의 복사본을 만들지 못했습니다 (" + CopyErrorText(nCopyErrno) +
               ").\n배경 도면 설정을 닫으면 이 파일을 덮어쓰므로, 그 전에 파일을 다른 곳에 직접 "
               "복사해 두십시오.";
    }
    return str;
}

}  // namespace

int KeepRefusedInfoBDA(int fdIn, int64_t nSize, const char* pszPath, const SYSTEMTIME& st, std::string& strCopyPath,
                       int& nErrno)
{
    strCopyPath.clear();
    nErrno = 0;
    // The copy is for whoever could use the refused file, never for more.
    CKeptAccess access(CKeptAccess::COPY);
    access.TakeFrom(fdIn, pszPath);
    CNewSiteFile copy;
    // Each later step runs only while every earlier one succeeded; bOk carries the first failure
    // through to the error report below.
    bool bOk = copy.Create(pszPath, 0600) >= 0;
    if (bOk) access.GiveOwnerAndGroup(copy.Fd());
    bOk = bOk && CopyAll(fdIn, nSize, copy.Fd());
    if (bOk) access.GiveAttributesAndMode(copy.Fd());
    if (!bOk || !copy.PublishBeside("damaged", st, strCopyPath)) {
        nErrno = errno;
        return 0;
    }
    access.LogNotKept();
    return 1;
}

int KeepRefusedInfoBDA(const char* pszPath, const SYSTEMTIME& st, std::string& strCopyPath, int& nErrno)
{
    const OpenedFile file = OpenRegularFile(pszPath);
    if (file.fd < 0) {
        strCopyPath.clear();
        // Anything that opens as other than a regular file is reported as EINVAL rather than the
        // open's own error.
        nErrno = file.kind != FileKind::Regular ? EINVAL : file.nErrno;
        return 0;
    }
    const int nResult = KeepRefusedInfoBDA(file.fd, file.nSize, pszPath, st, strCopyPath, nErrno);
    close(file.fd);
    return nResult;
}

const char* InfoBDARejectText(InfoBDAReject nReject)
{
    switch (nReject) {
    // INFOBDA_TAKEN is not a refusal, so it has no text.
    case INFOBDA_TAKEN: return "";
    case INFOBDA_MISSING: return "파일이 없습니다.";
    case INFOBDA_CANNOT_OPEN: return "파일을 열 수 없습니다.";
    case INFOBDA_NOT_REGULAR: return "일반 파일이 아닙니다.";
    case INFOBDA_READ_ERROR: return "파일을 읽는 중 오류가 났습니다.";
    case INFOBDA_SHORT_HEADER: return "파일이 너무 짧습니다 (머리 부분이 잘려 있습니다).";
    case INFOBDA_BAD_COUNT: return "도면 개수가 불가능한 값입니다 (음수이거나 한도를 넘습니다).";
    case INFOBDA_BAD_SLOT: return "도면 슬롯 번호가 범위를 벗어났습니다.";
    case INFOBDA_SHORT_RECORDS: return "파일이 너무 짧습니다 (도면 기록이 중간에 잘려 있습니다).";
    case INFOBDA_BAD_PLACEMENT_COUNT: return "장치 배치 개수가 불가능한 값입니다 (음수이거나 한도를 넘습니다).";
    case INFOBDA_SHORT_PLACEMENTS: return "파일이 너무 짧습니다 (장치 배치 기록이 중간에 잘려 있습니다).";
    case INFOBDA_NO_MEMORY: return "파일을 읽을 메모리가 부족합니다.";
    }
    // A value outside the listed enumerators falls out of the switch to this text.
    return "알 수 없는 이유입니다.";
}

std::string RefusedInfoBDAMessage(InfoBDAReject nReject, const char* pszPath, const std::string& strCopyPath,
                                  int nCopyErrno, FileKind kind)
{
    // An empty copy path stays empty, so ComposeMessage still tells that no copy was made.
    const std::string strCopy = strCopyPath.empty() ? strCopyPath : SitePathForMessage(strCopyPath);
    std::string strCp949;
    Utf8ToCp949(ComposeMessage(nReject, kind, SitePathForMessage(pszPath), strCopy, nCopyErrno), strCp949);
    return strCp949;
}
