#pragma once
// Drawings that could not be saved while the program stops are not lost:
// nobody is there to answer a message, so the bytes the save would have
// written go into a new file beside the drawing file instead.
#include <string>

#include "model/InfoBDA.h"
#include "platform/TimeUtil.h"

// Writes the file's bytes for iBDA into a new file beside pszPath named
// "<name>.unsaved-YYYYMMDD-HHMMSS" from the time st, or with "-2", "-3", ...
// appended while that name is taken; an existing file is never touched.
// Returns 1 with the new file's path in strCopyPath once it is complete on
// disk; 0 with the system error in nErrno. The name appears only once the
// file is whole: a failure or a kill on the way leaves nothing under it.
int KeepUnsavedInfoBDA(const char* pszPath, const InfoBDAHeader& iBDA, const SYSTEMTIME& st,
                       std::string& strCopyPath, int& nErrno);
