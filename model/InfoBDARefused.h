#pragma once
// A drawing file that is there but refused at start is never lost: before
// anything can save over it, it is copied byte for byte beside itself, and
// the operator is told why it was refused and where the copy is.
#include <string>

#include "model/InfoBDA.h"
#include "platform/RegularFile.h"
#include "platform/TimeUtil.h"

// Copies the first nSize bytes of the open file fdIn (the refused file as
// it was when opened; read from its start, whatever its offset) into a new
// file beside pszPath named "<name>.damaged-YYYYMMDD-HHMMSS" from the time
// st, or with "-2", "-3", ... appended while that name is taken; an
// existing file is never touched. Returns 1 with the copy's path in
// strCopyPath once the copy is complete on disk; 0 with the system error in
// nErrno. The copy's name appears only once it is whole: a failure or a
// kill on the way leaves nothing under it.
int KeepRefusedInfoBDA(int fdIn, int64_t nSize, const char* pszPath, const SYSTEMTIME& st, std::string& strCopyPath,
                       int& nErrno);
// The same for the file at pszPath, opened here; only a regular file is
// copied (anything else: 0 with nErrno EINVAL).
int KeepRefusedInfoBDA(const char* pszPath, const SYSTEMTIME& st, std::string& strCopyPath, int& nErrno);

// Short operator text (UTF-8) naming why a file was refused.
const char* InfoBDARejectText(InfoBDAReject nReject);

// The operator's message (code page 949) for the refused file at pszPath:
// the reason, and where the copy is (strCopyPath) or, when it is empty,
// that no copy could be made and why (nCopyErrno). For INFOBDA_NOT_REGULAR
// kind says what stands there instead; nothing of it is copied.
std::string RefusedInfoBDAMessage(InfoBDAReject nReject, const char* pszPath, const std::string& strCopyPath,
                                  int nCopyErrno, FileKind kind = FileKind::Regular);
