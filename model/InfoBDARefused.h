#pragma once
// A drawing file that is there but refused at start is never lost: before
// anything can save over it, it is copied byte for byte beside itself, and
// the operator is told why it was refused and where the copy is.
#include <string>

#include "model/InfoBDA.h"
#include "platform/TimeUtil.h"

// Copies the file at pszPath into a new file beside it named
// "<name>.damaged-YYYYMMDD-HHMMSS" from the time st, or with "-2", "-3", ...
// appended while that name is taken; an existing file is never touched.
// Returns 1 with the copy's path in strCopyPath once the copy is complete
// on disk; 0 with the system error in nErrno, leaving no partial copy.
int KeepRefusedInfoBDA(const char* pszPath, const SYSTEMTIME& st, std::string& strCopyPath, int& nErrno);

// Short operator text (UTF-8) naming why a file was refused.
const char* InfoBDARejectText(InfoBDAReject nReject);

// The operator's message (code page 949) for the refused file at pszPath:
// the reason, and where the copy is (strCopyPath) or, when it is empty,
// that no copy could be made and why (nCopyErrno).
std::string RefusedInfoBDAMessage(InfoBDAReject nReject, const char* pszPath, const std::string& strCopyPath,
                                  int nCopyErrno);
